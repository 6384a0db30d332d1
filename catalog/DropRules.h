#pragma once

#include <QModelIndex>

// The effect rules of the drop targets, as pure functions of what lies
// under the pointer and what is dragged. DropEffect values (DragDropItem.h).

// Pages of the prices dialog tree.
enum PricePage {
    PricePageNone = 0,
    PricePageResource = 0x1000,
    PricePageSubResource = 0x2000,
    PricePageSection = 0x4000,
    PricePageComplex = 0x5000,
    PricePageSubComplex = 0x6000,
};

// The page of a prices-tree item of node kind `kind` whose parent has node
// kind `parentKind` (-1 without one); PricePageNone for no item (kind -1).
int PricesItemPage(int netUserMode, int kind, int parentKind);

struct PricesDropInput
{
    int netUserMode = 0;
    bool hasTarget = false;     // an item under the pointer
    bool belowLastItem = false; // no item, and the pointer below the last one
    int targetKind = -1;
    int targetPage = PricePageNone;
    int draggedPage = PricePageNone;
    bool draggedHasSubComplex = false; // a child of the dragged item is a sub-complex
    bool kind64View = false;           // materials, or auxiliary machinery
};
// The prices dialog moves, whatever the keys.
int PricesDropEffect(const PricesDropInput &in);

struct EstimateDropInput
{
    int sourceKind = 0;
    int draggedKind = -1; // node kind of a dragged price
    bool onGridItem = false;
    bool belowLastGridItem = false;
    bool listVisible = false;
    bool onListRowOrEmpty = false; // a cost-record row or the list's empty area
    bool activeView = true;        // the target is the frame's active view
    bool ctrl = false;
};
int EstimateDropEffect(const EstimateDropInput &in);

struct NormsDropInput
{
    int sourceKind = 1;
    int rootGroup = -1; // group of the top-level ancestor; -1 without an item
    int itemGroup = -1;
    int netUserMode = 0;
    bool dragFromOwnNorms = false; // a pane drag that started below "Mani normatīvi"
};
struct NormsDropResult
{
    int effect = 0;
    bool autoExpand = false;
};
NormsDropResult NormsDropEffect(const NormsDropInput &in);

// The price pane accepts nothing; its highlight still follows the pointer.
inline int PricePaneDropEffect()
{
    return 0;
}

// Ctrl copies, otherwise a drop moves.
int KeyDropEffect(bool ctrl);

// 0 when the dragged item may go onto the target with the effect, else the
// string id of the refusal: onto itself, a move onto its own parent, into
// its own subtree. Items of different models never refuse each other.
unsigned DropRefusal(int effect, const QModelIndex &dragged, const QModelIndex &target);
