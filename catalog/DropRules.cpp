/*
 * Decides drop effects for the prices dialog tree, the estimate grid and list, and the norms pane,
 * and checks tree-shape refusals for a dragged item. Each function maps a plain input struct to a
 * DropEffect value and keeps no state. PricesItemPage produces the page values that
 * PricesDropEffect compares for the target and the dragged item. DropRefusal works on model
 * indexes and returns a string id or 0.
 */
#include "catalog/DropRules.h"

#include "catalog/DragDropItem.h"
#include "platform/StringIds.h"

namespace {

bool IsProviderData(int kind)
{
    // A prices drop onto an item of kind 201, 202, 205 or 206 is always refused.
    return kind == 201 || kind == 202 || kind == 205 || kind == 206;
}

bool IsResourcePage(int page)
{
    return page == PricePageResource || page == PricePageSubResource;
}

bool ReadOnlyMode(int netUserMode)
{
    // Modes 1 and 3 count as read-only for the prices tree. The norms rules refuse only mode 1.
    return netUserMode == 1 || netUserMode == 3;
}

} // namespace

int PricesItemPage(int netUserMode, int kind, int parentKind)
{
    if (kind < 0)
        return PricePageNone;
    // Read-only mode gives PricePageNone, but the complex and parent checks below still apply. For
    // example, mode 1 with kind 204 still yields PricePageComplex.
    int page = ReadOnlyMode(netUserMode)      ? PricePageNone
               : (kind == 102 || kind == 202) ? PricePageResource
                                              : PricePageSection;
    const bool complex = kind == 204 || kind == 205;
    if (complex)
        page = PricePageComplex;
    // The parent test comes last and ignores the mode. Kind 102 under a 205 parent gives
    // PricePageSubResource, and kind 204 under a 204 parent gives PricePageSubComplex.
    if (parentKind == 204 || parentKind == 205)
        return complex ? PricePageSubComplex : PricePageSubResource;
    return page;
}

int PricesDropEffect(const PricesDropInput &in)
{
    if (ReadOnlyMode(in.netUserMode))
        return DropEffectNone;
    // With no item under the pointer, only a drop below the last item is accepted.
    if (!in.hasTarget)
        return in.belowLastItem ? DropEffectMove : DropEffectNone;
    if (IsProviderData(in.targetKind))
        return DropEffectNone;
    bool allowed = false;
    switch (in.targetPage) {
    case PricePageSection:
        // A section accepts every page except a sub-complex dragged in the kind64 view.
        allowed = !(in.draggedPage == PricePageSubComplex && in.kind64View);
        break;
    case PricePageComplex:
        // In the kind64 view, a complex target takes a sub-complex, or a complex or page-less item
        // that has no sub-complex child. Outside that view, it takes only resource pages.
        if (in.kind64View)
            allowed =
                in.draggedPage == PricePageSubComplex ||
                ((in.draggedPage == PricePageComplex || in.draggedPage == PricePageNone) && !in.draggedHasSubComplex);
        else
            allowed = IsResourcePage(in.draggedPage);
        break;
    case PricePageSubComplex:
        allowed = IsResourcePage(in.draggedPage) && in.kind64View;
        break;
    default:
        break;
    }
    // The prices tree only moves. It never answers with a copy.
    return allowed ? DropEffectMove : DropEffectNone;
}

int EstimateDropEffect(const EstimateDropInput &in)
{
    const bool overGrid = in.onGridItem || in.belowLastGridItem;
    if (in.sourceKind == DragSourcePrices) {
        // A complex section can only land on the cost-record list.
        const bool gridRefuses = in.draggedKind == 204 || in.draggedKind == 205 || !overGrid;
        const bool listRefuses = !in.listVisible || !in.onListRowOrEmpty;
        return gridRefuses && listRefuses ? DropEffectNone : KeyDropEffect(in.ctrl);
    }
    if (!overGrid)
        return DropEffectNone;
    // A view that is not the frame's active view always copies, whatever the keys.
    return in.activeView ? KeyDropEffect(in.ctrl) : DropEffectCopy;
}

NormsDropResult NormsDropEffect(const NormsDropInput &in)
{
    NormsDropResult result;
    const int effect = in.sourceKind == DragSourceNorms ? DropEffectMove : DropEffectCopy;
    const bool admin = in.netUserMode == 0;
    bool allowed = false;
    // Root group 202 or mode 1 refuses every norms drop.
    if (in.rootGroup == 202 || in.netUserMode == 1) {
        allowed = false;
    } else if (in.rootGroup == 101) {
        const int g = in.itemGroup;
        allowed = g == 0 || g == 1 || g == 2 || g == 101;
        // A non-admin drag inside the norms pane may land under group 101 only if it started below
        // the user's own norms.
        if (allowed && !admin && in.sourceKind == DragSourceNorms)
            allowed = in.dragFromOwnNorms;
    } else if (in.rootGroup == -1) {
        // With no item under the pointer, only an admin may drop.
        allowed = admin;
    } else {
        allowed = admin && in.itemGroup == 1;
    }
    result.effect = allowed ? effect : DropEffectNone;
    // Auto-expand holds for every root group except -1 and 202. For -1 it holds only when the drop
    // is accepted. It never holds for 202, because effect is always None there.
    result.autoExpand =
        in.rootGroup == 101 || (in.rootGroup != -1 && in.rootGroup != 202) || result.effect != DropEffectNone;
    return result;
}

int KeyDropEffect(bool ctrl)
{
    return ctrl ? DropEffectCopy : DropEffectMove;
}

unsigned DropRefusal(int effect, const QModelIndex &dragged, const QModelIndex &target)
{
    // Invalid indexes, or indexes from different models, are never refused.
    if (!dragged.isValid() || !target.isValid() || dragged.model() != target.model())
        return 0;
    if (target == dragged)
        return kIdsDropOntoItself;
    // A copy onto the dragged item's own parent is allowed. Only a move there is refused.
    if (effect == DropEffectMove && dragged.parent() == target)
        return kIdsDropMoveOntoParent;
    // Walks up the target's ancestors. If the dragged item is among them, the target lies inside
    // its subtree.
    for (QModelIndex up = target.parent(); up.isValid(); up = up.parent())
        if (up == dragged)
            return kIdsDropIntoSubtree;
    return 0;
}
