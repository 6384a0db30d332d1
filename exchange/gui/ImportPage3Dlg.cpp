/*
 * Builds the import target page: a tree of the estimate's categories copied from the view's grid,
 * whose current item's id becomes m_nTarget. A new-subsection box forwards its text to the
 * parameters page's model. The tree is built the first time the page shows and kept afterwards.
 */
#include "exchange/gui/ImportPage3Dlg.h"

#include "core/TreeItemKinds.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ImportPage2Dlg.h"
#include "platform/AppServices.h"
#include "platform/StringTable.h"
#include "shell/controls/PropertySheetVelm.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Text(int n)
{
    return LoadString(kIdsImportTargetPage + unsigned(n));
}

} // namespace

CImportPage3Dlg::CImportPage3Dlg(CTreeListItemsCtrl *grid, QWidget *parent)
    : CPropertyPageVelm(Text(0), parent), m_pGrid(grid)
{
    setObjectName(QString::number(kIddImportTarget));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(Text(1), this);
    layout->addWidget(label);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(kIdcImportTargetTree));
    m_pTree->setHeaderHidden(true);
    label->setBuddy(m_pTree);
    layout->addWidget(m_pTree, 1);
    auto *sectionLabel = new QLabel(Text(2), this);
    layout->addWidget(sectionLabel);
    m_pNewSection = new QLineEdit(this);
    m_pNewSection->setObjectName(QString::number(kIdcImportNewSection));
    m_pNewSection->setMaxLength(255);
    // Nothing asks for a new subsection yet: the box stays disabled.
    m_pNewSection->setEnabled(false);
    sectionLabel->setBuddy(m_pNewSection);
    layout->addWidget(m_pNewSection);
    auto *help = new QLabel(Text(3), this);
    help->setObjectName(QString::number(kIdcImportHelp));
    help->setWordWrap(true);
    layout->addWidget(help);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { m_nTarget = item ? item->data(0, Qt::UserRole).toInt() : 0; });
    connect(m_pNewSection, &QLineEdit::editingFinished, this, &CImportPage3Dlg::OnNewSectionEdited);
}

bool CImportPage3Dlg::OnSetActive()
{
    if (auto *sheet = qobject_cast<CPropertySheetVelm *>(GetSheet()))
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    // Later visits keep the built tree and the selection. Without a grid the tree stays empty and
    // the target stays 0.
    if (m_bBuilt || !m_pGrid)
        return true;
    m_bBuilt = true;
    int busy = 0;
    CWaitCursor wait(busy);
    // The root entry stands for the local estimate and carries id 0.
    auto *root = new QTreeWidgetItem(m_pTree, QStringList(LoadString(kIdsLocalEstimate)));
    root->setData(0, Qt::UserRole, 0);
    CopyCategories(m_pGrid->invisibleRootItem(), root);
    m_pTree->expandAll();
    return true;
}

void CImportPage3Dlg::CopyCategories(QTreeWidgetItem *from, QTreeWidgetItem *to)
{
    // An item is accepted when its image is this value or the next; only accepted items are
    // recursed into.
    const int category = 8 * NodeKindIndex(1);
    for (int i = 0; i < from->childCount(); ++i) {
        QTreeWidgetItem *child = from->child(i);
        const int image = GetTreeItemImage(m_pGrid->IndexOf(child));
        // Only categories, and only where their parents are categories too.
        if (image != category && image != category + 1)
            continue;
        auto *copy = new QTreeWidgetItem(to, QStringList(m_pGrid->GetItemCaption(child, true)));
        // The copy carries the grid item's data, cast to int, as the element id returned by
        // GetTarget.
        copy->setData(0, Qt::UserRole, int(m_pGrid->GetItemData(child)));
        CopyCategories(child, copy);
    }
}

void CImportPage3Dlg::OnNewSectionEdited()
{
    // Expects the parameters page at sheet index 1; otherwise the text is dropped.
    auto *params = GetSheet() ? qobject_cast<CImportPage2Dlg *>(GetSheet()->GetPage(1)) : nullptr;
    if (params)
        params->Model().SetNewSection(m_pNewSection->text());
}
