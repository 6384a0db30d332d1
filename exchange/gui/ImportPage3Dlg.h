#pragma once

#include "shell/controls/PropertyPageVelm.h"

class CTreeListItemsCtrl;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "Importēt uz": the category of the estimate under which the imported
// items go; the last page of the estimate import. The tree is the
// estimate's categories as the view's grid showed them when the page
// first showed.
class CImportPage3Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CImportPage3Dlg(CTreeListItemsCtrl *grid, QWidget *parent = nullptr);

    // The element id of the chosen category; 0 for the document's root.
    int GetTarget() const { return m_nTarget; }

    bool OnSetActive() override;

private:
    void CopyCategories(QTreeWidgetItem *from, QTreeWidgetItem *to);
    void OnNewSectionEdited();

    CTreeListItemsCtrl *m_pGrid;
    QTreeWidget *m_pTree = nullptr;
    QLineEdit *m_pNewSection = nullptr;
    int m_nTarget = 0;
    bool m_bBuilt = false;
};
