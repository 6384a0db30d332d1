/*
 * The prices tree's decisions go to shared rule functions: the page an item opens, and the menu
 * flags built from the current item's kind, its parent's kind and whether its neighbours share its
 * class (section or not). The kind and auxiliary flag are mirrored into widget properties so the
 * drop target can read them. A drag started by Qt goes through BeginDrag, which needs the dialog's
 * data exchange to pass and the item's kind to be draggable.
 */
#include "catalog/gui/PricesTreeCtrl.h"

#include "catalog/DragDropItem.h"
#include "catalog/DropRules.h"
#include "catalog/gui/TreeDropTarget.h"
#include "core/GlobalSettings.h"
#include "core/TreeItemKinds.h"

// Starts as kind 64, not auxiliary, through the setters so both properties exist before any drop.
CPricesTreeCtrl::CPricesTreeCtrl(QWidget *parent) : CTreeDragDropCtrl(parent)
{
    setDragEnabled(true);
    SetKind(64);
    SetAuxiliary(false);
}

void CPricesTreeCtrl::SetKind(int kind)
{
    m_kind = kind;
    setProperty("resourceKind", kind);
}

void CPricesTreeCtrl::SetAuxiliary(bool auxiliary)
{
    m_auxiliary = auxiliary;
    setProperty("auxiliary", auxiliary);
}

int CPricesTreeCtrl::GetItemPage(QTreeWidgetItem *item) const
{
    if (!item)
        return PricePageNone;
    const QModelIndex index = IndexOf(item);
    // The page depends on the net user mode as well as the item's kind and its parent's kind; a
    // top-level item passes -1 as the parent kind.
    return PricesItemPage(g_Settings.GetNetUserMode(), GetTreeItemKind(index),
                          index.parent().isValid() ? GetTreeItemKind(index.parent()) : -1);
}

PricesMenuFlags CPricesTreeCtrl::GetMenuFlags() const
{
    PricesMenuInput in;
    in.netUserMode = g_Settings.GetNetUserMode();
    in.resourceKind = m_kind;
    in.auxiliary = m_auxiliary;
    QTreeWidgetItem *item = currentItem();
    in.hasItem = item != nullptr;
    if (item) {
        const QModelIndex index = IndexOf(item);
        in.kind = GetTreeItemKind(index);
        in.page = GetItemPage(item);
        in.parentKind = index.parent().isValid() ? GetTreeItemKind(index.parent()) : -1;
        const bool section = IsPriceSectionKind(in.kind);
        // The neighbours are the rows above and below under the same parent; row -1 or one past
        // the end gives an invalid index, so the first item has no previous and the last no next
        // of the same class.
        const QModelIndex previous = index.sibling(index.row() - 1, 0);
        const QModelIndex next = index.sibling(index.row() + 1, 0);
        in.previousSameClass = previous.isValid() && IsPriceSectionKind(GetTreeItemKind(previous)) == section;
        in.nextSameClass = next.isValid() && IsPriceSectionKind(GetTreeItemKind(next)) == section;
    }
    return PricesTreeMenuFor(in);
}

bool CPricesTreeCtrl::BeginDrag(QTreeWidgetItem *item)
{
    // When a data exchange is set and fails, no drag starts, so the record fields are saved before
    // the item can leave; without one the check is skipped.
    if (!item || (m_dataExchange && !m_dataExchange()))
        return false;
    if (!IsPricesDragKind(GetTreeItemKind(IndexOf(item))))
        return false;
    BeginCatalogDrag(DragSourceTree, this, item);
    return true;
}

QPoint CPricesTreeCtrl::MenuPoint(const QPoint &pointer) const
{
    // Any negative coordinate counts as no pointer position; the menu is then placed at the
    // current item, or at the viewport's top-left when none is current.
    if (pointer.x() >= 0 && pointer.y() >= 0)
        return pointer;
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return viewport()->mapToGlobal(QPoint(0, 0));
    const QRect rect = visualItemRect(item);
    const QPoint middle(qMax(0, rect.left() + rect.height() / 2), qMax(0, rect.top() + rect.height() / 2));
    return viewport()->mapToGlobal(middle);
}

void CPricesTreeCtrl::startDrag(Qt::DropActions)
{
    // The offered drop actions are ignored; BeginDrag checks the item and starts the drag itself.
    BeginDrag(currentItem());
}
