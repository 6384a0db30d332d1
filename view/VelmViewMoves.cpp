// The estimate view: quantity formulas of the current item, moving items
// in the grid and renaming them.

#include "view/VelmView.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "shell/controls/LabelEdit.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// Returns the item `step` places away under the same parent, or nullptr when there is no item or
// the index falls outside the parent's children. For example, the first child with step -1 gives
// index -1, so the result is nullptr. The item must belong to a tree widget.
QTreeWidgetItem *Sibling(QTreeWidgetItem *item, int step)
{
    if (!item)
        return nullptr;
    // Top-level items have no parent(), so the invisible root stands in for it; otherwise
    // indexOfChild could not find them.
    QTreeWidgetItem *parent = item->parent() ? item->parent() : item->treeWidget()->invisibleRootItem();
    const int index = parent->indexOfChild(item) + step;
    return index >= 0 && index < parent->childCount() ? parent->child(index) : nullptr;
}

} // namespace

// --- formulas -----------------------------------------------------------------

bool CVelmView::RecalcNode(CItemInfo *info, bool silent)
{
    // Gives false without a document or formulas object. Otherwise the recalculation uses the
    // entries' decimal places and the silent flag.
    if (!GetDocument() || !m_formulas)
        return false;
    return m_formulas->RecalcNode(*GetDocument(), info, m_nEntriesDecPlaces, silent);
}

// Without a formulas object every text evaluates to 0.0.
double CVelmView::EvaluateAmountText(const QString &text)
{
    return m_formulas ? m_formulas->EvaluateAmountText(text) : 0.0;
}

void CVelmView::RecalcItem(QTreeWidgetItem *item)
{
    CTreeListItemsCtrl *tree = GetTree();
    // A null item means the current row.
    QTreeWidgetItem *target = item ? item : m_hCurrentItem;
    if (!tree || !GetDocument() || !target)
        return;
    // The row's item data is the element id, which is looked up in the document's node cache.
    CNodeInfo *cached = GetDocument()->FindCachedNode(int(tree->GetItemData(target)));
    // Subitems are left alone; only item nodes are treated as CItemInfo.
    if (!cached || cached->m_bSubitem)
        return;
    RecalcNode(static_cast<CItemInfo *>(cached), false);
    // The grid's totals of the item and its parents follow its new values.
    m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(target), true, false, CEstimateCalc::kPlainMode);
    // The cost records and the amount field are refreshed only for the current row, and only when
    // a DOM is loaded.
    if (target != m_hCurrentItem || !GetDocument()->GetDom())
        return;
    SetCostContext();
    if (m_pCostRecords)
        m_pCostRecords->RefreshRows(true);
    // The amount field is rewritten only when the recalculated quantity differs from the shown
    // amount.
    if (cached->m_dQuantity != m_dAmount) {
        m_dAmount = cached->m_dQuantity;
        m_editAmount->setText(FormatNumber(m_dAmount, SumDecimals(m_nEntriesDecPlaces)));
    }
    tree->viewport()->update();
}

void CVelmView::EvaluateAmountField()
{
    if (!m_pCurrentNode || !m_hCurrentItem || !GetDocument())
        return;
    const int decimals = SumDecimals(m_nEntriesDecPlaces);
    // Type 0 is an item that stores its quantity. Any other type only shows the evaluated value
    // and records no undo step.
    if (m_nCurrentType != 0) {
        // Categories and subtotals keep no amount: the value is only shown.
        if (!UpdateData(true))
            return;
        // Rounded to SumDecimals(m_nEntriesDecPlaces) places before it is shown.
        m_dAmount = RoundTo(EvaluateAmountText(m_editAmountFormula->text()), decimals);
        m_editAmount->setText(FormatNumber(m_dAmount, decimals));
        return;
    }
    // Only a typed text is evaluated: leaving the field unchanged records nothing.
    if (!m_bFieldsDirty)
        return;
    // The scope is opened before the fields are stored, so the stored formula and the recalculated
    // quantity commit as one uaItemEdit step. Commit is reached only if both UpdateData calls
    // succeed.
    CEditScope scope(*GetDocument(), uaItemEdit, CurrentId());
    if (!UpdateData(true))
        return;
    // The recalculation reads the formula text that UpdateData just stored.
    RecalcItem(m_hCurrentItem);
    // The cached node now holds the new quantity; a missing node gives 0.0.
    const CNodeInfo *info = GetDocument()->FindCachedNode(CurrentId());
    m_dAmount = info ? info->m_dQuantity : 0.0;
    m_editAmount->setText(FormatNumber(m_dAmount, decimals));
    m_bFieldsDirty = true;
    if (!UpdateData(true))
        return;
    scope.Commit();
    m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(m_hCurrentItem), true, false, CEstimateCalc::kPlainMode);
    StoreItemFields(0x01, true);
    UpdateCostSummary();
    UpdateInfoList(4);
    if (GetTree())
        GetTree()->viewport()->update();
    if (GetDocument()->GetDom())
        UpdateCostRecordTotals();
}

// --- moves ----------------------------------------------------------------------

bool CVelmView::SelectionHasCommonParent() const
{
    // An empty selection returns true. Top-level rows all have a null parent, so they count as
    // sharing one.
    CTreeListItemsCtrl *tree = GetTree();
    QTreeWidgetItem *first = tree ? tree->GetFirstSelectedItem() : nullptr;
    for (QTreeWidgetItem *item = first; item; item = tree->GetNextSelectedItem(item)) {
        if (item->parent() != first->parent())
            return false;
    }
    return true;
}

// The kinds, as MoveItems uses them, are: 0 moves out to the grandparent, 1 moves into the
// previous sibling, 2 moves up one place and 3 moves down one place. Any other kind is refused.
bool CVelmView::CanMove(int kind) const
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || !GetDocument() || !SelectionHasCommonParent())
        return false;
    QTreeWidgetItem *first = tree->GetFirstSelectedItem();
    if (!first)
        return false;
    switch (kind) {
    case 0:
        return first->parent() != nullptr;
    case 1: {
        QTreeWidgetItem *before = Sibling(first, -1);
        // Moving in needs a previous sibling whose tree-item group is 1.
        return before && GetTreeItemGroup(tree->IndexOf(before)) == 1;
    }
    case 2:
        return Sibling(first, -1) != nullptr;
    case 3: {
        // The last selected row in selection order decides whether a row follows to swap with.
        QTreeWidgetItem *last = first;
        for (QTreeWidgetItem *next = first; next; next = tree->GetNextSelectedItem(next))
            last = next;
        return Sibling(last, 1) != nullptr;
    }
    default:
        return false;
    }
}

int CVelmView::MoveItems(int kind)
{
    CTreeListItemsCtrl *tree = GetTree();
    // Always gives 0; the work only happens when the move is allowed and a DOM is loaded.
    if (!CanMove(kind) || !GetDocument()->GetDom())
        return 0;
    // Open in-place edits and field values are stored before rows move.
    EndInPlaceEdits();
    if (!UpdateData(true))
        return 0;
    std::vector<QTreeWidgetItem *> selected;
    for (QTreeWidgetItem *item = tree->GetFirstSelectedItem(); item; item = tree->GetNextSelectedItem(item))
        selected.push_back(item);
    // CanMove found a first selected row, so the list is not empty.
    QTreeWidgetItem *first = selected.front();
    const int firstId = int(tree->GetItemData(first));
    auto idOf = [tree](QTreeWidgetItem *item) { return int(tree->GetItemData(item)); };
    // Sets each child's "order" attribute to its row index under the given parent; a null parent
    // means the top level.
    auto writeOrders = [this, tree, &idOf](QTreeWidgetItem *parent) {
        const int count = tree->GetChildCount(parent);
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *child = parent ? parent->child(i) : tree->topLevelItem(i);
            if (const pugi::xml_node element = GetDocument()->GetItemById(idOf(child)))
                XmlSetAttr(element, "order", QString::number(i), true);
        }
    };

    // Set while the scope is open and cleared on every return after it.
    m_bKeepUndoItem = true;
    CEditScope scope(*GetDocument(), uaMoveItem, firstId);
    if (kind == 2 || kind == 3) {
        QTreeWidgetItem *parent = first->parent();
        // Moving down starts with the lowest row. For rows 2 and 3 above row 4: row 3 swaps with
        // row 4 first, then row 2 swaps with the row now below it and ends at 3. In top-down
        // order, row 2 would swap with the selected row 3.
        if (kind == 3)
            std::reverse(selected.begin(), selected.end());
        for (QTreeWidgetItem *x : selected) {
            const int i = tree->GetItemIndex(x);
            QTreeWidgetItem *n = Sibling(x, kind == 2 ? -1 : 1);
            if (!n)
                continue;
            // The moved row takes index i-1 or i+1, and its neighbour takes i.
            XmlSetAttr(GetDocument()->GetItemById(idOf(x)), "order", QString::number(kind == 2 ? i - 1 : i + 1), true);
            XmlSetAttr(GetDocument()->GetItemById(idOf(n)), "order", QString::number(i), true);
            if (kind == 2) {
                tree->MoveItem(parent, n, x, false);
            } else {
                // Moving down puts the neighbour just before x, after x's previous sibling, or
                // first when x has none.
                QTreeWidgetItem *before = Sibling(x, -1);
                tree->MoveItem(parent, n, before ? before : TVI_FIRST, false);
            }
        }
        tree->RenumberChildren(parent, nullptr, true);
        scope.Commit();
        m_bKeepUndoItem = false;
        return 0;
    }

    // p, g and s are the old parent, grandparent and previous sibling. Their ids are kept so the
    // rows can be found again after moves recreate them.
    QTreeWidgetItem *p = first->parent();
    QTreeWidgetItem *g = p ? p->parent() : nullptr;
    QTreeWidgetItem *s = Sibling(first, -1);
    const int pId = p ? idOf(p) : 0;
    const int gId = g ? idOf(g) : 0;
    const int sId = s ? idOf(s) : 0;
    pugi::xml_node newParent;
    // Moving in targets the previous sibling's element. Moving out targets the grandparent's
    // element, or the document root when the parent is top-level.
    if (kind == 1)
        newParent = s ? GetDocument()->GetItemById(sId) : pugi::xml_node();
    else
        newParent = g ? GetDocument()->GetItemById(gId) : GetDocument()->GetDom()->document_element();
    // Without a target element nothing has changed, and the scope is left uncommitted.
    if (!newParent) {
        m_bKeepUndoItem = false;
        return 0;
    }
    std::vector<int> ids;
    for (QTreeWidgetItem *item : selected)
        ids.push_back(idOf(item));
    tree->SelectItem(kind == 1 ? s : p);

    // The grid follows the element's move with a fresh row; it is put in
    // its place by id, as the rows before may have gone with it.
    std::vector<int> movedIds;
    // Moving out inserts each row after the old parent, then after the row moved before it, so the
    // selection keeps its order.
    QTreeWidgetItem *after = tree->FindItem(pId);
    for (int id : ids) {
        const pugi::xml_node element = GetDocument()->GetItemById(id);
        // An item whose element is missing or fails to copy keeps its row and is not counted as
        // moved.
        if (!element || !XmlAppendNodeCopy(element, newParent, true, true, false, false))
            continue;
        QTreeWidgetItem *row = tree->FindItem(id);
        if (!row)
            continue;
        if (kind == 1) {
            // Moving in appends each row as the last child of the former previous sibling.
            row = tree->MoveItem(tree->FindItem(sId), row, TVI_LAST, false);
        } else {
            row = tree->MoveItem(tree->FindItem(gId), row, after, false);
            after = row;
        }
        if (row)
            movedIds.push_back(id);
    }

    // The rows are looked up again by id, since the earlier pointers may be stale.
    p = tree->FindItem(pId);
    g = tree->FindItem(gId);
    s = tree->FindItem(sId);
    // The old parent's orders are rewritten when moving in, or when moving out leaves it with
    // children.
    if (kind == 1 || (p && p->childCount() > 0))
        writeOrders(p);
    writeOrders(kind == 1 ? s : g);
    tree->RenumberChildren(g, nullptr, true);

    // The category the items left keeps its totals without them.
    if (kind == 0 && p)
        m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(p), true, false, CEstimateCalc::kPlainMode);
    // The first moved row is selected. In a multi-select tree the rest are added to the selection.
    // In a single-select tree each row replaces the last, so the last one stays selected.
    bool firstSelected = true;
    for (int id : movedIds) {
        QTreeWidgetItem *row = tree->FindItem(id);
        if (!row)
            continue;
        const TreeItem handle = CTreeListItemsCtrl::ToTreeItem(row);
        m_calc.InvalidateItem(handle, true, false, CEstimateCalc::kPlainMode);
        m_calc.UpdateSubcontractors(handle);
        // Only moving in checks the row's subcontractors against its new parent.
        if (kind == 1)
            m_calc.CheckSubcontractors(handle, true);
        if (tree->IsMultiSelect() && !firstSelected)
            tree->SetItemState(row, TVIS_SELECTED, TVIS_SELECTED);
        else
            tree->SelectItem(row);
        firstSelected = false;
    }
    UpdateInfoList(4);
    scope.Commit();
    m_bKeepUndoItem = false;
    return 0;
}

// --- renaming -------------------------------------------------------------------

bool CVelmView::SetItemName(const QString &name, QTreeWidgetItem *item)
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || !GetDocument() || !item)
        return false;
    pugi::xml_node element;
    // The current row uses the node the view holds; any other row goes through the node cache.
    if (item == m_hCurrentItem)
        element = m_pCurrentNode;
    else if (const CNodeInfo *info = GetDocument()->FindCachedNode(int(tree->GetItemData(item))))
        element = info->m_node;
    // Both the localized name and the language id must be written, or false is returned.
    if (!element || !XmlSetLocalizedName(element, name, true) || !XmlSetLcid(element, true))
        return false;
    if (item == m_hCurrentItem) {
        m_strName = name;
        // Refreshing the fields from members keeps the earlier dirty flag, so a rename neither
        // clears nor adds pending field edits.
        const bool dirty = m_bFieldsDirty;
        DoDataExchange(false);
        m_bFieldsDirty = dirty;
        ShowInLanguageBar(element, 2);
    }
    // The grid's layout is recalculated after the name is written, whichever row was renamed.
    m_grid->RecalcLayout();
    tree->viewport()->update();
    return true;
}

void CVelmView::OnRenameItem()
{
    CTreeListItemsCtrl *tree = GetTree();
    EndInPlaceEdits();
    // Nothing happens without a caret row.
    if (tree && tree->GetCaretItem())
        tree->EditLabel(tree->GetCaretItem());
}

void CVelmView::OnBeginLabelEdit(QTreeWidgetItem *item, QString *text, bool *cancel)
{
    EndInPlaceEdits();
    *cancel = false;
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || !item)
        return;
    // The number before the first blank is not edited.
    QString caption = tree->GetItemCaption(item, true);
    // For example, "12 Walls" is edited as "Walls". A caption without a blank is edited whole.
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        caption = caption.mid(blank + 1);
    *text = caption;
}

void CVelmView::OnEndLabelEdit(QTreeWidgetItem *item, const QString &text, bool *accept)
{
    // The row keeps its number as its label: the name is the element's.
    *accept = false;
    // The label is never replaced by the typed text. Empty text or an unchanged name records
    // nothing.
    if (!GetDocument() || !GetDocument()->GetDom() || text.isEmpty() || !item)
        return;
    CTreeListItemsCtrl *tree = GetTree();
    const int id = int(tree->GetItemData(item));
    const pugi::xml_node element = GetDocument()->GetItemById(id);
    if (!element)
        return;
    QString current;
    XmlGetLocalizedName(element, current, false);
    if (current == text)
        return;
    m_bKeepUndoItem = true;
    CEditScope scope(*GetDocument(), uaItemName, id);
    // The uaItemName step is committed only when the name was written.
    if (SetItemName(text, item))
        scope.Commit();
    m_bKeepUndoItem = false;
}

bool CVelmView::OnGridKeyDown(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int command = 0;
    switch (event->key()) {
    case Qt::Key_Delete:
        command = kCmdDeleteItems;
        break;
    case Qt::Key_F2:
        command = kCmdRenameItem;
        break;
    case Qt::Key_Up:
        command = ctrl ? kCmdMoveItemUp : 0;
        break;
    case Qt::Key_Down:
        command = ctrl ? kCmdMoveItemDown : 0;
        break;
    case Qt::Key_Left:
        command = ctrl ? kCmdMoveItemOut : 0;
        break;
    case Qt::Key_Right:
        command = ctrl ? kCmdMoveItemIn : 0;
        break;
    default:
        break;
    }
    // Keys handled here return true even when the command is disabled, so the grid does not act on
    // them itself.
    if (!command)
        return false;
    if (CommandEnabled(command).value_or(false))
        RunCommand(command);
    // After a move in or out, the horizontal scroll goes back to the left and the bar is hidden.
    if (command == kCmdMoveItemIn || command == kCmdMoveItemOut) {
        GetTree()->horizontalScrollBar()->setValue(0);
        GetTree()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return true;
}
