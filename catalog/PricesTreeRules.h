#pragma once

// The enabling of the prices dialog tree's context menu, a pure function of
// the user mode and the selected item.
struct PricesMenuInput
{
    int netUserMode = 0;
    bool hasItem = false;
    int kind = -1;       // node kind of the item
    int page = 0;        // PricesItemPage of the item
    int parentKind = -1; // node kind of its parent
    int resourceKind = 64;
    bool auxiliary = false;
    bool previousSameClass = false; // a previous sibling that is a section exactly when the item is
    bool nextSameClass = false;
};
struct PricesMenuFlags
{
    bool newCostUnit = false;
    bool newSection = false;
    bool newComplexSection = false;
    bool newSubCostUnit = false;
    bool newSubsection = false;
    bool newComplexSubsection = false;
    bool renameDelete = false;
    bool moveUp = false;
    bool moveDown = false;
};
PricesMenuFlags PricesTreeMenuFor(const PricesMenuInput &in);

// Sections of a price database: own, provider, complex and provider roots.
bool IsPriceSectionKind(int kind);
// The prices tree starts drags of own sections, resources, complex sections
// and provider roots.
bool IsPricesDragKind(int kind);
