#pragma once

#include "shell/controls/PropertySheetBase.h"

#include <map>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The property sheet whose pages are chosen in a tree of their captions
// with their icons, the page in front under its caption. A caption
// "Parent::Child" puts the page under the node "Parent". In single-page
// mode the tree is not shown. Runs modally with OK, Cancel and Apply.
class CTreePropSheet : public CPropertySheetBase
{
    Q_OBJECT
public:
    explicit CTreePropSheet(unsigned captionId, QWidget *parent = nullptr, int startPage = 0);
    ~CTreePropSheet() override;

    void SetSinglePageMode(bool single = true) { m_bSinglePage = single; }
    bool IsSinglePageMode() const { return m_bSinglePage; }
    QTreeWidget *GetPageTree() const { return m_pTree; }
    QLabel *GetCaptionLabel() const { return m_pCaption; }
    // The tree item of a page; none before the sheet shows.
    QTreeWidgetItem *GetPageItem(int index) const;

protected:
    void OnInitDialog() override;
    void ShowPage(int index) override;
    void OnPageAdded(int index) override;
    void OnPageRemoved(int index, CPropertyPageVelm *page) override;

private:
    void InsertPageItem(int index);
    void OnTreeSelection();

    bool m_bSinglePage = false;
    QTreeWidget *m_pTree = nullptr;
    QLabel *m_pCaption = nullptr;
    QStackedWidget *m_pStack = nullptr;
    std::map<int, QTreeWidgetItem *> m_items;
};
