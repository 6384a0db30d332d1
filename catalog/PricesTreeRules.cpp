/*
 * Decides which commands of the prices tree's context menu are offered, from the selected node's
 * kind, page, parent and neighbours, and tells section kinds and draggable kinds apart. Network
 * user modes 1 and 3 get the default flags; otherwise creation commands are granted by page, then
 * withdrawn by the item's and parent's kinds.
 */
#include "catalog/PricesTreeRules.h"

#include "catalog/DropRules.h"

bool IsPriceSectionKind(int kind)
{
    return kind == 101 || kind == 201 || kind == 204 || kind == 205 || kind == 206;
}

bool IsPricesDragKind(int kind)
{
    return kind == 101 || kind == 102 || kind == 204 || kind == 206;
}

PricesMenuFlags PricesTreeMenuFor(const PricesMenuInput &in)
{
    PricesMenuFlags f;
    if (in.netUserMode == 1 || in.netUserMode == 3)
        return f;
    const bool notOther = in.resourceKind != 256;
    // Kind 128 in its auxiliary variant is handled like kind 64.
    const bool kind64View = in.resourceKind == 64 || (in.resourceKind == 128 && in.auxiliary);
    f.newCostUnit = true;
    f.newSection = true;
    f.newComplexSection = notOther;
    // With no selected item only the top-level creation flags set above apply.
    if (!in.hasItem)
        return f;
    switch (in.page) {
    case PricePageSection:
        f.newSubsection = true;
        f.newSubCostUnit = true;
        f.newComplexSubsection = notOther;
        break;
    case PricePageSubResource:
        f.newComplexSection = false;
        f.newSection = false;
        break;
    case PricePageComplex:
        if (kind64View)
            f.newComplexSubsection = notOther;
        else
            f.newSubCostUnit = true;
        break;
    case PricePageSubComplex:
        f.newCostUnit = false;
        f.newSection = false;
        f.newSubCostUnit = true;
        break;
    default:
        break;
    }
    const int k = in.kind;
    f.renameDelete = k == 101 || k == 102 || k == 204 || k == 206;
    // Kinds 201, 205, 202 and children of 206 lose these creation commands and never move; other
    // sections and kind 102 move only towards a same-class neighbour.
    if (k == 201 || k == 205 || k == 202 || in.parentKind == 206) {
        f.newSubCostUnit = false;
        f.newComplexSection = false;
        f.newCostUnit = false;
    } else {
        const bool movable = IsPriceSectionKind(k) || k == 102;
        f.moveUp = movable && in.previousSameClass;
        f.moveDown = movable && in.nextSameClass;
    }
    // Kind 206 itself also loses every sub-creation command.
    if (k == 201 || k == 205 || k == 202 || k == 206) {
        f.newComplexSubsection = false;
        f.newSubsection = false;
        f.newSubCostUnit = false;
    }
    return f;
}
