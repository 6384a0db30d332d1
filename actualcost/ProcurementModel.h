#pragma once

#include "actualcost/DeFactoTreeItem.h"

#include <QString>
#include <map>
#include <vector>

class CADODatabase;

// The procurement of an object's resources in numbered orders (0, 1, ...):
// what the procurement page and the procurement-order view read and write,
// as functions over the module's connection. No widgets.

// A resource group of one kind in the alphabetical view: the live
// resources of the object with one name and unit.
struct ProcurementResourceRow
{
    QString name;
    QString unit;
    double unitPrice = 0;
    // The group's smallest resource row id: the row that stands for it.
    int idMin = 0;
    // The planned quantity and sum of the group's resources.
    double amount = 0;
    double plannedSum = 0;
    // Every row of the group was added in the module.
    bool custom = false;
};
std::vector<ProcurementResourceRow> LoadResourceGroup(CADODatabase *db, int docId, int kind, bool auxiliary);

// An estimate item that uses a resource group (alphabetical view, below
// the group's row).
struct ProcurementUseRow
{
    int id = 0;
    int type = 0;
    QString npk, name, code;
    // The item's quantity of the resource.
    double amount = 0;
    // The resource row joining item and group.
    int linkId = 0;
};
std::vector<ProcurementUseRow> LoadResourceUses(CADODatabase *db, int docId, int resourceId, bool withCodes);

// An estimate item below a parent (0: the top level).
struct ProcurementItemRow
{
    int id = 0;
    int type = 0;
    QString npk, name, code, unit;
    double amount = 0;
    int codeItemId = 0;
};
std::vector<ProcurementItemRow> LoadEstimateItems(CADODatabase *db, int docId, int parentId, bool withCodes);

// A resource under an estimate item (by-estimate view): the item's own
// resources, or with codes those of the item and every item below it.
struct ProcurementItemResourceRow
{
    int minId = 0;
    bool custom = false;
    QString name;
    int type = 0;
    QString unit;
    double unitPrice = 0;
    bool auxiliary = false;
    // The planned quantity and sum.
    double totalAmount = 0;
    double plannedSum = 0;
    QString parentCode;
};
std::vector<ProcurementItemResourceRow> LoadItemResources(CADODatabase *db, int docId, int itemId, bool withCodes);

// The object's orders: their number, and which are shown in the orders
// and which are closed, by order number.
struct ProcurementPeriods
{
    int count = 0;
    std::map<int, int> visible;
    std::map<int, int> closed;
};
ProcurementPeriods LoadPeriods(CADODatabase *db, int docId);

// What a resource row has procured per order and how much of it the
// actual-cost lines have accounted.
class CProcuredAmounts : public CDeFactoAmounts
{
public:
    std::map<int, double> m_amounts;
    double m_dAccounted = 0;
};

// Which rows a resource row stands for: the members of its group are the
// live resources of the object with its name, kind, unit and variant,
// further limited to those of the same code item or the same item.
enum class ProcurementGroup { Whole, SameCodeItem, SameItem, Single };

// Fills the amounts of the row id's group: each order's quantity is the
// sum over the members, the accounted quantity the sum of the members'
// live actual-cost lines. Orders at or above the order count are left out.
bool LoadProcuredAmounts(CADODatabase *db, int docId, int rowId, ProcurementGroup group, int orderCount,
                         CProcuredAmounts &amounts);
// The same for several rows of one grouping in two statements (the rows a
// list shows at once).
struct ProcuredTarget
{
    int rowId = 0;
    CProcuredAmounts *amounts = nullptr;
};
bool LoadProcuredAmounts(CADODatabase *db, int docId, const std::vector<ProcuredTarget> &targets,
                         ProcurementGroup group, int orderCount);

// The 110 % rule: the procured total of a row may reach 110 % of its
// estimate quantity; clearing or zeroing a quantity is always allowed.
bool ExceedsProcurementLimit(double estimateAmount, double procuredTotal, double oldValue, double newValue);

// Stores the quantity of one order on the target row, 0 removing it; with
// a group other than Single, first removes that order's quantities from the
// group's other members (the group built on the row id). One transaction:
// false, with nothing changed, when any of it fails.
bool StoreProcuredAmount(CADODatabase *db, int docId, int rowId, ProcurementGroup group, int targetId, int order,
                         double value);

// Closes or reopens an order on its own row, making the row when there is
// none.
bool SetOrderClosed(CADODatabase *db, int docId, int order, bool closed);
// Only an administrator (network user mode 0) reopens a closed order.
bool MayReopenOrder(int netUserMode);

// A material added in the module under an estimate item: kind bit, the
// quantity per unit of the item, the unit; listed by its name, which it
// gets as name_clx too. The new row's id, 0 on failure.
int InsertAddedMaterial(CADODatabase *db, int docId, int itemId, int codeItemId, int kind, double perUnit,
                        const QString &unit, const QString &name);
// The quantity per unit of the item for an entered total.
double AddedMaterialPerUnit(double total, double itemAmount);
// Renames and deletes the module's own rows of the row id's group (never a
// resource of the estimate). Deleting is refused while any of them has a
// procured quantity.
bool RenameAddedMaterial(CADODatabase *db, int docId, int rowId, ProcurementGroup group, const QString &name);
enum class MaterialDelete { Deleted, Procured, Failed };
MaterialDelete DeleteAddedMaterial(CADODatabase *db, int docId, int rowId, ProcurementGroup group);

// The orders dialog's data: one order's row.
struct ProcurementOrderRow
{
    bool exists = false;
    int date = 0;
    bool hasDate = false;
    QString company;
    bool defaultCompany = false;
    int partnerId = 0;
    QString partnerName;
    QString deliveryAddress;
    QString comments;
    bool visible = false;
};
// The object's number of orders; fallback when it has none stored.
int LoadOrderCount(CADODatabase *db, int docId, int fallback);
ProcurementOrderRow LoadOrderRow(CADODatabase *db, int docId, int order);
// Stores the order's data, making its row when there is none.
bool SaveOrderRow(CADODatabase *db, int docId, int order, const ProcurementOrderRow &row);
// A ticked order gets its row when it has none; an unticked one without a
// row needs none.
bool SetOrderVisible(CADODatabase *db, int docId, int order, bool visible);
bool SetOrderCount(CADODatabase *db, int docId, int count);

// The work items an added material may go under, in the estimate's order,
// each category followed by what it holds.
struct ProcurementChoiceRow
{
    int id = 0;
    int type = 0;
    QString npk, name, unit;
    double amount = 0;
    int codeItemId = 0;
};
std::vector<ProcurementChoiceRow> LoadItemChoices(CADODatabase *db, int docId);
