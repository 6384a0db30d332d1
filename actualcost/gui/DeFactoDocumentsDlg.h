#pragma once

#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>
#include <memory>
#include <vector>

class CDocPropertiesCache;
class CDocProperty;
class CListCtrlEx;
class CTreeListCtrl;
struct CDeFactoObjectRow;
struct InPlaceEditNotify;
class QAction;
class QToolBar;
class QTreeWidgetItem;

// The objects page of the actual-cost sheet (1595): the live objects in a
// tree-list, the selected object's properties in an editable list, each
// edit stored at once, and the deletion of an object with its items and
// resources.
class CDeFactoDocumentsDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1595;
    static constexpr int kIdcTreeList = 1426;
    static constexpr int kIdcSplitter = 1151;
    static constexpr int kIdcListLabel = 1674;
    static constexpr int kIdcList = 1673;
    static constexpr int kIdcToolbar = 1058;
    static constexpr int kCmdDeleteObject = 33104;
    static constexpr int kCmdSpare = 33105;

    explicit CDeFactoDocumentsDlg(QWidget *parent = nullptr);
    ~CDeFactoDocumentsDlg() override;

    // The main frame's cache: other pages read the properties through it.
    void SetPropertiesCache(CDocPropertiesCache *cache) { m_pCache = cache; }
    CDocPropertiesCache *GetPropertiesCache() const { return m_pCache; }

    CTreeListCtrl *GetTreeList() const { return m_treeList; }
    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QWidget *GetEditor() const { return m_editor; }
    // The property record of a list row.
    CDocProperty *GetProperty(int row) const;

    void FillTree();
    void FillProperties();
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(const InPlaceEditNotify &notify);
    void OnDeleteObject();
    void UpdateToolbar();

protected:
    void showEvent(QShowEvent *event) override;

private:
    const CDeFactoObjectRow *SelectedObject() const;
    void OnSelectionChanged();

    CDocPropertiesCache *m_pCache = nullptr;
    CTreeListCtrl *m_treeList = nullptr;
    CListCtrlEx *m_list = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_deleteAction = nullptr;
    QPointer<QWidget> m_editor;
    bool m_filled = false;
    // The object whose properties the list shows; 0 for none.
    int m_nShownId = 0;
    std::vector<std::unique_ptr<CDeFactoObjectRow>> m_objects;
    std::vector<std::unique_ptr<CDocProperty>> m_properties;
};
