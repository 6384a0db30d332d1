#pragma once

// The procedures of the budget report, in the form of the module's
// procedure table (Procedures.h). Each returns one record per object,
// item, resource or document line, with `color` the highlight stored for
// it. Booked amounts are the lines' net sums; objects, items and resources
// that no longer live are left out.
#include <QVariantList>

class CADODatabase;
class CDfRows;

// Objects: object filter (0 = all visible), first day, last day, partner
// filter (0 = all).
bool spDF_Rep_Budget_Doc(CADODatabase *db, const QVariantList &params, CDfRows &out);
// Items under an item (0: the object's top level): object, parent item,
// first day, last day, partner filter (0 = all).
bool spDF_Rep_Budget_DocItem(CADODatabase *db, const QVariantList &params, CDfRows &out);
// Resources of an item: object, item, first day, last day, partner filter.
// A resource's `amount` and `price` are its planned quantity and sum in the
// whole item.
bool spDF_Rep_Budget_DocSubitem(CADODatabase *db, const QVariantList &params, CDfRows &out);
// Document lines: object, item, resource, first day, last day, partner
// filter. A resource id above 0: the lines booked to that resource of the
// item; 0: the lines booked to the item itself; -1: the lines of the item
// that no live resource of it takes (with item 0: the object's lines that
// no live item takes).
bool spDF_Rep_Budget_DocItem_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
