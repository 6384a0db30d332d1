// The estimate view: a work found in the norms catalogues added after the
// current item.

#include "view/VelmView.h"

#include "core/CatalogCursor.h"
#include "core/CatalogFields.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "shell/common/AppHelpers.h"
#include "view/AddItemFindDlg.h"
#include "view/treelist/TreeListItemsCtrl.h"

bool CVelmView::AddWorkFromCatalogue(int kind, int sourceId, int recordId)
{
    CTreeListItemsCtrl *tree = GetTree();
    CVelmDoc *doc = GetDocument();
    // A record id of 0 is refused.
    if (!tree || !doc || !doc->GetDom() || recordId == 0)
        return false;
    // The source with this id is looked up; the main source is used otherwise.
    CDataSource *source = g_Settings.GetSourceOrMain(uint32_t(sourceId));
    CCatalogCursor cursor(source);
    if (!cursor.Query(kind, QueryById, recordId) || cursor.IsEof())
        return false;
    XmlDocPtr holder;
    pugi::xml_node element;
    // The holder keeps the built XML alive while it is copied into the document.
    if (!cursor.ToItemXml(element, &holder) || !element)
        return false;
    // The name, count and price are decrypted with the source before the copy is made.
    ResolveCryptedFields(source, element, CryptedName | CryptedCount | CryptedPrice, true);

    // The last selected row is the anchor. A single selected row that is not the anchor becomes
    // the anchor and is selected.
    QTreeWidgetItem *anchor = KeepLastSelectedItem(tree);
    if (tree->GetSelectedCount() == 1 && tree->GetFirstSelectedItem() != anchor) {
        anchor = tree->GetFirstSelectedItem();
        tree->SelectItem(anchor);
    }
    QTreeWidgetItem *treeParent = anchor ? anchor->parent() : nullptr;
    // The new work goes under the anchor's parent element, or under the document root at the top
    // level.
    pugi::xml_node parent = doc->GetDom()->document_element();
    if (treeParent)
        parent = doc->GetItemById(int(tree->GetItemData(treeParent)));
    if (!parent)
        return false;

    // One step, so that an undo and a redo keep the work and closing asks to save it.
    CEditScope scope(*doc, uaAddWork, CurrentId());
    m_bKeepUndoItem = true;
    const pugi::xml_node node = doc->InsertNodeCopy(element, parent, true);
    // The row goes after the anchor, or last when there is none.
    QTreeWidgetItem *row = node ? tree->InsertItemNode(node, treeParent, anchor ? anchor : TVI_LAST) : nullptr;
    if (!row) {
        m_bKeepUndoItem = false;
        return false;
    }
    const TreeItem treeItem = CTreeListItemsCtrl::ToTreeItem(row);
    m_calc.CheckSubcontractors(treeItem, false);
    m_calc.UpdateSubcontractors(treeItem);
    QTreeWidgetItem *siblings = treeParent ? treeParent : tree->invisibleRootItem();
    // Only the orders from the new row down change; the rows before it keep their indexes.
    for (int i = siblings->indexOfChild(row); i < siblings->childCount(); ++i) {
        if (const pugi::xml_node sibling = doc->GetItemById(int(tree->GetItemData(siblings->child(i)))))
            XmlSetAttr(sibling, "order", QString::number(i), false);
    }
    tree->RenumberChildren(treeParent, nullptr, true);
    tree->viewport()->repaint();
    tree->SelectItem(row);
    if (m_hCurrentItem != row)
        OnItemSelChanged(row, nullptr);
    RecalcItem();
    UpdateCostSummary();
    UpdateInfoList(4);
    // The scope records the new row's id.
    scope.SetData(int(tree->GetItemData(row)), 0);
    const bool committed = scope.Commit();
    m_bKeepUndoItem = false;
    if (committed)
        doc->SetModifiedFlag(true);
    return committed;
}

void CVelmView::OnAddWorkFromNorms()
{
    CAddItemFindDlg dialog(this);
    if (dialog.DoModal() != QDialog::Accepted || dialog.m_nRecordId == 0)
        return;
    AddWorkFromCatalogue(dialog.m_nKind, dialog.m_nSourceId, dialog.m_nRecordId);
}
