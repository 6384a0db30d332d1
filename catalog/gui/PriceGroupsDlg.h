#pragma once

#include "catalog/PriceGroupChange.h"
#include "shell/controls/ImageList.h"

#include <QDialog>
#include <pugixml.hpp>

class CColorLabel;
class CListCtrlEx;
class CVelmDoc;
class QComboBox;
class QLabel;

// "Cenu grupu maiņa" (251): moves the resources of one cost kind of the
// estimate, or of one item, from one price group to another after a
// preview. The opener refreshes the view and records the undo step when
// it ends with OK.
class CPriceGroupsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 251;

    explicit CPriceGroupsDlg(CVelmDoc *doc, QWidget *parent = nullptr);

    // The element whose subtree is processed; null for the whole document.
    void SetScopeNode(pugi::xml_node node) { m_change.SetScopeNode(node); }
    // Data 1 of the undo step that the writing records (the selected item).
    void SetUndoData(int data) { m_undoData = data; }
    const CPriceGroupChange &GetChange() const { return m_change; }
    CListCtrlEx *GetList() const { return m_list; }

public slots:
    void OnPreview();
    void OnOK();

private:
    // The three choices into the walk; false when one has no selection.
    bool SaveExchange();

    CVelmDoc *m_doc;
    int m_undoData = 0;
    CPriceGroupChange m_change;
    CImageList m_images;
    QComboBox *m_kind = nullptr;
    QComboBox *m_source = nullptr;
    QComboBox *m_target = nullptr;
    CListCtrlEx *m_list = nullptr;
    QLabel *m_noticeIcon = nullptr;
    CColorLabel *m_notice = nullptr;
};
