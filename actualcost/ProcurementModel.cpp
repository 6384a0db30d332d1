/*
 * Reads and writes the procurement side of an estimate document. This covers its resources grouped
 * by name, kind, unit and variant, the items that use them, the item tree, the order periods, the
 * quantities ordered per period, and materials added by hand (kqn_id 0). Planned quantities and
 * sums of resources come from DfPlanResource, so they agree with the estimate's own figures. A
 * ProcurementGroup becomes a self-join of the resource table, with EB the row asked about and E
 * each member of its group. GroupJoin and GroupMembers supply that join to the loading, storing,
 * renaming and deleting queries alike.
 */
#include "actualcost/ProcurementModel.h"

#include "actualcost/DeFactoDb.h"
#include "actualcost/PlannedResource.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace {

// Quantity per resource row and order, keyed by doc_id, parent_id and zidezarir.
const char *const kQuantities = "tblDocsItemsExpensesIepirkumi";
// One row per document and order, keyed by doc_id and period, holding the order's details and its
// visible and locked flags.
const char *const kOrders = "tblIepirkumiPeriods";

// The ids of a row's group (parameters: the row id, the object id). A NULL
// unit or variant matches its like, as the alphabetical groups take them.
QString GroupJoin(ProcurementGroup group)
{
    // Single matches only the row itself. The other cases end in " AND ", so the shared test below
    // continues the condition. Whole starts empty and matches by that test alone, until a caller's
    // WHERE limits the document.
    QString on;
    switch (group) {
    case ProcurementGroup::Single:
        on = QStringLiteral("EB.[id] = E.[id]");
        break;
    case ProcurementGroup::SameCodeItem:
        on = QStringLiteral("EB.parent_id_w_code = E.parent_id_w_code AND ");
        break;
    case ProcurementGroup::SameItem:
        on = QStringLiteral("EB.parent_id = E.parent_id AND ");
        break;
    case ProcurementGroup::Whole:
        break;
    }
    if (group != ProcurementGroup::Single)
        on += QStringLiteral("EB.name_clx = E.name_clx AND EB.[type] = E.[type] AND "
                             "COALESCE(EB.[unit], '') = COALESCE(E.[unit], '') AND "
                             "COALESCE(EB.subitem_aux, 0) = COALESCE(E.subitem_aux, 0)");
    return QStringLiteral("dbo.tblDocsItemsExpenses EB INNER JOIN dbo.tblDocsItemsExpenses E ON ") + on;
}

QString GroupMembers(ProcurementGroup group)
{
    // Placeholders come in order: the row id, then the document id. Callers embed this as an IN
    // subquery and append those two values after their own.
    return QStringLiteral("SELECT E.[id] FROM ") + GroupJoin(group) +
           QStringLiteral(" WHERE EB.[id] = ? AND E.doc_id = ? AND E.[deleted] = 0");
}

} // namespace

// Rows arrive sorted by name and unit. Consecutive rows with the same name, unit text and
// NULL-ness of unit merge into one result row. The query leaves out resources with an empty
// name_clx and those of another kind or variant.
std::vector<ProcurementResourceRow> LoadResourceGroup(CADODatabase *db, int docId, int kind, bool auxiliary)
{
    std::vector<ProcurementResourceRow> rows;
    // Resource by resource, in the order of the groups: each resource's
    // planned quantity and sum depend on its own special value.
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT E.[id], E.name_clx, E.[unit], E.[price], E.[amount], E.[special], E.[kqn_id], "
                               "I.[amount] AS item_amount FROM dbo.tblDocsItemsExpenses E INNER JOIN "
                               "dbo.tblDocsItems I ON E.[parent_id] = I.[id] WHERE (E.[deleted] = 0) AND "
                               "(LENGTH(E.name_clx) > 0) AND (E.[doc_id] = ?) AND E.[type] = ? AND "
                               "COALESCE(E.[subitem_aux], 0) = ? ORDER BY E.name_clx, E.[unit]"),
                {docId, kind, auxiliary ? 1 : 0}))
        return rows;
    // Tracks whether the current group's unit is NULL, so a change in NULL-ness alone starts a new
    // group.
    bool unitNull = false;
    int prices = 0;
    double priceSum = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = DfTextField(rs, "name_clx");
        const QString unit = DfTextField(rs, "unit");
        const bool noUnit = DfIsNull(rs, "unit");
        if (rows.empty() || rows.back().name != name || rows.back().unit != unit || unitNull != noUnit) {
            ProcurementResourceRow row;
            row.name = name;
            row.unit = unit;
            row.custom = true;
            rows.push_back(std::move(row));
            unitNull = noUnit;
            prices = 0;
            priceSum = 0;
        }
        ProcurementResourceRow &row = rows.back();
        const int id = DfIntField(rs, "id");
        // 0 marks an unset minimum, so the first member's id always takes it.
        if (row.idMin == 0 || id < row.idMin)
            row.idMin = id;
        const double price = DfRealField(rs, "price");
        if (!DfIsNull(rs, "price")) {
            priceSum += price;
            // A running mean over members whose price is not NULL: prices 10, NULL, 14 give 10,
            // 10, then 12.
            row.unitPrice = priceSum / ++prices;
        }
        const DfPlannedResource plan =
            DfPlanResource(DfRealField(rs, "item_amount"), DfRealField(rs, "amount"), price, DfIntField(rs, "special"));
        row.amount += plan.quantity;
        row.plannedSum += plan.sum;
        // A single catalogue member (kqn_id not 0) makes the whole group non-custom.
        if (DfIntField(rs, "kqn_id") != 0)
            row.custom = false;
    }
    return rows;
}

// Lists the items that use the group of resourceId (EB). With codes, a resource counts toward its
// coded item (parent_id_w_code), but its quantity is scaled by its own parent item's amount (IP).
// Lines are ordered by item id, so one item's resources merge into one row. Without codes, each
// resource line is its own row.
std::vector<ProcurementUseRow> LoadResourceUses(CADODatabase *db, int docId, int resourceId, bool withCodes)
{
    std::vector<ProcurementUseRow> rows;
    const QString sameGroup = QStringLiteral(
        "E.name_clx = EB.name_clx AND E.[type] = EB.[type] AND COALESCE(E.[unit], '') = COALESCE(EB.[unit], '') AND "
        "COALESCE(E.subitem_aux, 0) = COALESCE(EB.subitem_aux, 0)");
    // Resource by resource; with codes the resources of one coded item are
    // added up here.
    const QString sql =
        withCodes
            ? QStringLiteral("SELECT I.[id], I.[type], I.npk, I.[name], I.code, E.[id] AS expenses_id, E.[amount], "
                             "E.[special], IP.[amount] AS item_amount FROM dbo.tblDocsItemsExpenses E INNER JOIN "
                             "dbo.tblDocsItems I ON E.parent_id_w_code = I.[id] INNER JOIN dbo.tblDocsItems IP ON "
                             "E.parent_id = IP.[id] INNER JOIN dbo.tblDocsItemsExpenses EB ON ") +
                  sameGroup +
                  QStringLiteral(" WHERE (I.doc_id = ?) AND (E.[deleted] = 0) AND (I.[deleted] = 0) AND (EB.[id] = ?) "
                                 "ORDER BY I.[id], E.[id]")
            : QStringLiteral("SELECT I.[id], I.[type], I.npk, I.[name], I.code, E.[id] AS expenses_id, E.[amount], "
                             "E.[special], I.[amount] AS item_amount FROM dbo.tblDocsItemsExpenses E INNER JOIN "
                             "dbo.tblDocsItems I ON E.parent_id = I.[id] INNER JOIN dbo.tblDocsItemsExpenses EB ON ") +
                  sameGroup +
                  QStringLiteral(" WHERE (E.[deleted] = 0) AND (I.doc_id = ?) AND (I.[deleted] = 0) AND (EB.[id] = ?) "
                                 "ORDER BY I.[id], E.[id]");
    CADORecordset rs(db);
    if (!DfOpen(rs, db, sql, {docId, resourceId}))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int id = DfIntField(rs, "id");
        // Without codes a new row always starts, so one item may appear once per resource line.
        // With codes, the names and linkId come from the item's first line.
        if (!withCodes || rows.empty() || rows.back().id != id) {
            ProcurementUseRow row;
            row.id = id;
            row.type = DfIntField(rs, "type");
            row.npk = DfTextField(rs, "npk");
            row.name = DfTextField(rs, "name");
            row.code = DfTextField(rs, "code");
            row.linkId = DfIntField(rs, "expenses_id");
            rows.push_back(std::move(row));
        }
        // Only the quantity is used, so the price is passed as 0. An item amount of 5 with an
        // amount of 2 adds 10, or 2 when special is fixed.
        rows.back().amount +=
            DfPlanResource(DfRealField(rs, "item_amount"), DfRealField(rs, "amount"), 0, DfIntField(rs, "special"))
                .quantity;
    }
    return rows;
}

// Lists only the direct children of parentId, ordered by order then id; with codes, a child with
// an empty code is skipped.
std::vector<ProcurementItemRow> LoadEstimateItems(CADODatabase *db, int docId, int parentId, bool withCodes)
{
    std::vector<ProcurementItemRow> rows;
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT * FROM [tblDocsItems] WHERE [deleted]=0 AND [doc_id]=? AND [parent_id]=? "
                               "ORDER BY [order], [id]"),
                {docId, parentId}))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ProcurementItemRow row;
        row.code = DfTextField(rs, "code");
        if (withCodes && row.code.isEmpty())
            continue;
        row.id = DfIntField(rs, "id");
        row.type = DfIntField(rs, "type");
        row.npk = DfTextField(rs, "npk");
        row.name = DfTextField(rs, "name");
        row.unit = DfTextField(rs, "unit");
        row.amount = DfRealField(rs, "amount");
        row.codeItemId = DfIntField(rs, "parent_id_w_code");
        rows.push_back(std::move(row));
    }
    return rows;
}

// Without codes, the item's own resources are listed one row each in kind and name order; the key
// below is then read but never compared.
std::vector<ProcurementItemResourceRow> LoadItemResources(CADODatabase *db, int docId, int itemId, bool withCodes)
{
    std::vector<ProcurementItemResourceRow> rows;
    // With codes the item's subtree: the items whose number is the item's
    // or starts with it and a point, so that 1.1 never takes in 1.10. Read
    // resource by resource in the order of the groups (kind, name, unit,
    // price, variant, origin, coded item) and added up here.
    const QString sql =
        withCodes
            ? QStringLiteral(
                  "SELECT E.[id], E.subitem_aux, E.[type], E.name_clx, E.[amount], E.[special], "
                  "IP.[amount] AS item_amount, E.[unit], E.[price] AS unit_price, "
                  "CASE WHEN E.kqn_id = 0 THEN 1 ELSE 0 END AS custom_item, I.code AS parent_code FROM "
                  "dbo.tblDocsItemsExpenses E INNER JOIN dbo.tblDocsItems I ON E.parent_id_w_code = I.[id] "
                  "INNER JOIN dbo.tblDocsItems I_SRC ON I.doc_id = I_SRC.doc_id AND (I.npk = I_SRC.npk OR "
                  "SUBSTR(I.npk, 1, LENGTH(I_SRC.npk) + 1) = I_SRC.npk || '.') "
                  "INNER JOIN dbo.tblDocsItems IP ON E.parent_id = IP.[id] WHERE (E.[deleted] = 0) AND "
                  "(E.doc_id = ?) AND (I_SRC.[id] = ?) AND (I.[deleted] = 0) ORDER BY E.[type], E.name_clx, "
                  "E.[unit], E.[price], E.subitem_aux, CASE WHEN E.kqn_id = 0 THEN 1 ELSE 0 END, I.code, E.[id]")
            : QStringLiteral("SELECT E.[id], CASE WHEN E.kqn_id = 0 THEN 1 ELSE 0 END AS custom_item, "
                             "E.name_clx, E.[type], E.[unit], E.[price] AS unit_price, E.subitem_aux, E.[amount], "
                             "E.[special], I.[amount] AS item_amount, '' AS parent_code FROM "
                             "dbo.[tblDocsItemsExpenses] E INNER JOIN dbo.[tblDocsItems] I ON E.parent_id = I.[id] "
                             "WHERE E.[deleted]=0 AND E.[doc_id]=? AND E.[parent_id]=? AND (I.[deleted] = 0) "
                             "ORDER BY E.[type], E.name_clx");
    CADORecordset rs(db);
    if (!DfOpen(rs, db, sql, {docId, itemId}))
        return rows;
    // The group's values as read, NULLs apart, as the database groups them.
    QVariantList lastKey;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList key;
        // The key fields follow the coded query's ORDER BY, so equal keys arrive next to each
        // other and a change of key starts a group.
        for (const char *field :
             {"type", "name_clx", "unit", "unit_price", "subitem_aux", "custom_item", "parent_code"})
            key << (DfIsNull(rs, field) ? QVariant() : QVariant(DfTextField(rs, field)));
        if (!withCodes || rows.empty() || key != lastKey) {
            ProcurementItemResourceRow row;
            row.minId = DfIntField(rs, "id");
            row.custom = DfIntField(rs, "custom_item") == 1;
            row.name = DfTextField(rs, "name_clx");
            row.type = DfIntField(rs, "type");
            row.unit = DfTextField(rs, "unit");
            row.unitPrice = DfRealField(rs, "unit_price");
            row.auxiliary = DfIntField(rs, "subitem_aux") == 1;
            row.parentCode = DfTextField(rs, "parent_code");
            rows.push_back(std::move(row));
            lastKey = key;
        }
        ProcurementItemResourceRow &row = rows.back();
        row.minId = std::min(row.minId, DfIntField(rs, "id"));
        // row.unitPrice is the first member's price. Because price is part of the key, every
        // member of a coded group shares it.
        const DfPlannedResource plan = DfPlanResource(DfRealField(rs, "item_amount"), DfRealField(rs, "amount"),
                                                      row.unitPrice, DfIntField(rs, "special"));
        row.totalAmount += plan.quantity;
        row.plannedSum += plan.sum;
    }
    return rows;
}

// The order count comes from the document; a missing or deleted document returns the
// default-constructed periods. Each live order row with a period then sets visible and closed only
// where its flag is 1. A failing second query returns the count with empty maps.
ProcurementPeriods LoadPeriods(CADODatabase *db, int docId)
{
    ProcurementPeriods periods;
    CADORecordset doc(db);
    if (!DfOpen(doc, db,
                QStringLiteral("SELECT D.iepirkumi_periods FROM dbo.tblDocs D WHERE (D.[deleted] = 0) AND "
                               "(D.[id] = ?)"),
                {docId}) ||
        doc.IsEOF())
        return periods;
    periods.count = DfIntField(doc, "iepirkumi_periods");
    // An order's closed flag lives on its own row, shown in the orders or not.
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT P.[period], P.[visible], P.[locked] FROM dbo.tblIepirkumiPeriods P WHERE "
                               "P.doc_id = ? AND P.[deleted] = 0 ORDER BY P.[period]"),
                {docId}))
        return periods;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (DfIsNull(rs, "period"))
            continue;
        const int period = DfIntField(rs, "period");
        if (DfIntField(rs, "visible") == 1)
            periods.visible[period] = 1;
        if (DfIntField(rs, "locked") == 1)
            periods.closed[period] = 1;
    }
    return periods;
}

bool LoadProcuredAmounts(CADODatabase *db, int docId, int rowId, ProcurementGroup group, int orderCount,
                         CProcuredAmounts &amounts)
{
    // A single-target form of the batch load below.
    return LoadProcuredAmounts(db, docId, {{rowId, &amounts}}, group, orderCount);
}

// Loads, for each target, the ordered quantity per order and the quantity already accounted in
// cost-document lines, both summed over the row's group.
bool LoadProcuredAmounts(CADODatabase *db, int docId, const std::vector<ProcuredTarget> &targets,
                         ProcurementGroup group, int orderCount)
{
    if (targets.empty())
        return true;
    QStringList marks;
    QVariantList ids;
    std::multimap<int, CProcuredAmounts *> byRow;
    for (const ProcuredTarget &target : targets) {
        // Each target is reset before the query, so a failure, or a group with nothing recorded,
        // leaves empty amounts and 0 accounted.
        target.amounts->m_amounts.clear();
        target.amounts->m_dAccounted = 0;
        // Duplicate row ids get one placeholder, but every target of that id is filled through the
        // multimap. Targets 7, 7, 9 give marks "?,?" and ids 7, 9.
        if (byRow.count(target.rowId) == 0) {
            marks << QStringLiteral("?");
            ids << target.rowId;
        }
        byRow.emplace(target.rowId, target.amounts);
    }
    // Joins, not subqueries, and the quantities found by their resource
    // alone: both engines then walk the indexes from the few rows asked for
    // instead of every quantity of the object.
    const QString from = QStringLiteral(" FROM ") + GroupJoin(group);
    const QString where = QStringLiteral(" WHERE EB.[id] IN (") + marks.join(QLatin1Char(',')) +
                          QStringLiteral(") AND E.doc_id = ? AND E.[deleted] = 0");
    QVariantList params = ids;
    params << docId;
    // One statement for both sums: the quantities by order (kind 0) and
    // the accounted quantity (kind 1) of each row's group.
    CADORecordset rs(db);
    // from and where appear twice, once per half of the UNION ALL, so the parameters are bound
    // twice: 7, 9, doc, 7, 9, doc. The accounted half uses 0 as its order, so GROUP BY leaves one
    // sum per row.
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT X.row_id, X.kind, X.zidezarir, SUM(X.amount) AS amount FROM (SELECT EB.[id] AS "
                               "row_id, 0 AS kind, EI.zidezarir AS zidezarir, EI.[amount] AS amount") +
                    from + QStringLiteral(" INNER JOIN dbo.tblDocsItemsExpensesIepirkumi EI ON EI.parent_id = E.[id]") +
                    where + QStringLiteral(" AND EI.[deleted] = 0 UNION ALL SELECT EB.[id], 1, 0, P.[amount]") + from +
                    QStringLiteral(" INNER JOIN dbo.tblPPR P ON P.expenses_id = E.[id]") + where +
                    QStringLiteral(" AND P.[deleted] = 0) X GROUP BY X.row_id, X.kind, X.zidezarir"),
                params + params))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const auto range = byRow.equal_range(DfIntField(rs, "row_id"));
        const double amount = DfRealField(rs, "amount");
        // The tblPPR sum is set on every target of the row.
        if (DfIntField(rs, "kind") == 1) {
            for (auto it = range.first; it != range.second; ++it)
                it->second->m_dAccounted = amount;
            continue;
        }
        if (DfIsNull(rs, "zidezarir"))
            continue;
        const int order = DfIntField(rs, "zidezarir");
        // Orders outside 0..orderCount-1 are dropped, so orderCount bounds the map keys.
        if (order < 0 || order >= orderCount)
            continue;
        for (auto it = range.first; it != range.second; ++it)
            it->second->m_amounts[order] = amount;
    }
    return true;
}

// The cap is 110% of the estimate, measured on the total after oldValue is replaced with newValue.
// Zero never exceeds, so clearing a quantity is always allowed. With an estimate of 10 and 8
// procured, including an old 3: a new 6 makes 11 and is allowed; 6.1 makes 11.1 and is refused.
bool ExceedsProcurementLimit(double estimateAmount, double procuredTotal, double oldValue, double newValue)
{
    if (newValue == 0)
        return false;
    // A small tolerance: 10 * 1.1 is 11.000000000000002 in binary.
    return estimateAmount * 1.1 + 1e-9 < newValue + (procuredTotal - oldValue);
}

// With a group, the same order's live quantities on the group's other members are soft-deleted
// first, so the group's amount for that order lives on targetId alone. Then targetId's quantity is
// upserted, or soft-deleted when the value is 0. Both steps share one CTransaction, finished with
// whether both succeeded.
bool StoreProcuredAmount(CADODatabase *db, int docId, int rowId, ProcurementGroup group, int targetId, int order,
                         double value)
{
    CTransaction transaction(db);
    bool ok = transaction.IsOpen();
    // Placeholders are the user, document, order and targetId, then the GroupMembers pair rowId
    // and docId.
    if (ok && group != ProcurementGroup::Single)
        ok = DfExecute(db,
                       QStringLiteral("UPDATE dbo.tblDocsItemsExpensesIepirkumi SET [deleted]=1, [deleted_user]=?, "
                                      "[deleted_date]=GETDATE() WHERE [deleted] = 0 AND doc_id = ? AND zidezarir = ? "
                                      "AND parent_id <> ? AND parent_id IN (") +
                           GroupMembers(group) + QStringLiteral(")"),
                       {g_Settings.GetNetUserName(), docId, order, targetId, rowId, docId});
    if (ok) {
        const DfValues key{{"doc_id", docId}, {"parent_id", targetId}, {"zidezarir", order}};
        // The upsert's result counts as success when it is nonzero.
        ok = value != 0 ? DfUpsert(db, kQuantities, key, {{"amount", value}}) != 0 : DfSoftDelete(db, kQuantities, key);
    }
    return transaction.Finish(ok);
}

// An upsert, so closing an order that has no row yet creates one.
bool SetOrderClosed(CADODatabase *db, int docId, int order, bool closed)
{
    return DfUpsert(db, kOrders, {{"doc_id", docId}, {"period", order}}, {{"locked", closed ? 1 : 0}}) != 0;
}

// Only the admin network user mode may reopen a closed order.
bool MayReopenOrder(int netUserMode)
{
    return netUserMode == NetUserAdmin;
}

// kqn_id 0 marks the row as added by hand, which the loaders read as custom. Both name and
// name_clx take the name, and amount is per unit of the item (see AddedMaterialPerUnit). Returns
// the new id as an int.
int InsertAddedMaterial(CADODatabase *db, int docId, int itemId, int codeItemId, int kind, double perUnit,
                        const QString &unit, const QString &name)
{
    return int(DfInsert(db, "tblDocsItemsExpenses",
                        {{"doc_id", docId},
                         {"parent_id", itemId},
                         {"parent_id_w_code", codeItemId},
                         {"kqn_id", 0},
                         {"order", 0},
                         {"type", kind},
                         {"subitem_aux", 0},
                         {"name", name},
                         {"name_clx", name},
                         {"amount", perUnit},
                         {"unit", unit}}));
}

double AddedMaterialPerUnit(double total, double itemAmount)
{
    // Undoes DfPlanResource's multiplication: a total of 30 on an item of amount 6 stores 5. An
    // item amount of 0 keeps the total, so nothing divides by zero.
    return itemAmount != 0 ? total / itemAmount : total;
}

// Only hand-added rows (kqn_id 0) of the group are renamed; the result is false when no row
// changed.
bool RenameAddedMaterial(CADODatabase *db, int docId, int rowId, ProcurementGroup group, const QString &name)
{
    // The members are found before the rename changes their name.
    return DfExecute(db,
                     QStringLiteral("UPDATE dbo.tblDocsItemsExpenses SET [name]=?, [name_clx]=? WHERE doc_id = ? AND "
                                    "kqn_id = 0 AND [deleted] = 0 AND [id] IN (") +
                         GroupMembers(group) + QStringLiteral(")"),
                     {name, name, docId, rowId, docId}) &&
           db->GetRecordsAffected() > 0;
}

// Returns Procured while any live quantity points at a member of the group; otherwise soft-deletes
// the group's hand-added rows. Failed covers a failing query and a group with no such row left to
// delete.
MaterialDelete DeleteAddedMaterial(CADODatabase *db, int docId, int rowId, ProcurementGroup group)
{
    const QString members = GroupMembers(group);
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT COUNT(*) AS n FROM dbo.tblDocsItemsExpensesIepirkumi EI WHERE EI.[deleted] = 0 "
                               "AND EI.doc_id = ? AND EI.parent_id IN (") +
                    members + QStringLiteral(")"),
                {docId, rowId, docId}) ||
        rs.IsEOF())
        return MaterialDelete::Failed;
    if (DfIntField(rs, "n") > 0)
        return MaterialDelete::Procured;
    if (!DfExecute(db,
                   QStringLiteral("UPDATE dbo.tblDocsItemsExpenses SET [deleted]=1, [deleted_user]=?, "
                                  "[deleted_date]=GETDATE() WHERE doc_id = ? AND kqn_id = 0 AND [deleted] = 0 AND [id] "
                                  "IN (") +
                       members + QStringLiteral(")"),
                   {g_Settings.GetNetUserName(), docId, rowId, docId}) ||
        db->GetRecordsAffected() == 0)
        return MaterialDelete::Failed;
    return MaterialDelete::Deleted;
}

// Returns fallback for a missing or deleted document, or for a NULL count.
int LoadOrderCount(CADODatabase *db, int docId, int fallback)
{
    CADORecordset rs(db);
    if (!DfOpen(
            rs, db,
            QStringLiteral("SELECT D.iepirkumi_periods FROM dbo.tblDocs D WHERE (D.[deleted] = 0) AND (D.[id] = ?)"),
            {docId}) ||
        rs.IsEOF() || DfIsNull(rs, "iepirkumi_periods"))
        return fallback;
    return DfIntField(rs, "iepirkumi_periods");
}

// A missing order row returns the row as default-constructed, before exists is set. hasDate keeps
// a NULL date apart from day 0, and the partner's name comes through a left join.
ProcurementOrderRow LoadOrderRow(CADODatabase *db, int docId, int order)
{
    ProcurementOrderRow row;
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT IP.*, PP.[name] AS partner_name, PP.code AS partner_code FROM "
                               "dbo.tblIepirkumiPeriods IP LEFT OUTER JOIN dbo.tblPPR_Partners PP ON IP.partner_id = "
                               "PP.[id] WHERE IP.[doc_id]=? AND IP.[period]=? AND IP.[deleted]=0"),
                {docId, order}) ||
        rs.IsEOF())
        return row;
    row.exists = true;
    row.hasDate = !DfIsNull(rs, "date");
    row.date = DfIntField(rs, "date");
    row.defaultCompany = DfIntField(rs, "default_company") != 0;
    row.company = DfTextField(rs, "company");
    row.partnerId = DfIntField(rs, "partner_id");
    row.partnerName = DfTextField(rs, "partner_name");
    row.deliveryAddress = DfTextField(rs, "delivery_address");
    row.comments = DfTextField(rs, "comments");
    row.visible = DfIntField(rs, "visible") == 1;
    return row;
}

// Writes the order's details but not visible or locked, so those flags survive a save; the upsert
// creates the row when none exists.
bool SaveOrderRow(CADODatabase *db, int docId, int order, const ProcurementOrderRow &row)
{
    return DfUpsert(db, kOrders, {{"doc_id", docId}, {"period", order}},
                    {{"date", row.date},
                     {"company", row.company},
                     {"default_company", row.defaultCompany ? 1 : 0},
                     {"partner_id", row.partnerId},
                     {"delivery_address", row.deliveryAddress},
                     {"comments", row.comments}}) != 0;
}

bool SetOrderVisible(CADODatabase *db, int docId, int order, bool visible)
{
    // Showing upserts, creating the order row if needed. Hiding only updates a live row, so hiding
    // an order without a row changes nothing.
    if (visible)
        return DfUpsert(db, kOrders, {{"doc_id", docId}, {"period", order}}, {{"visible", 1}}) != 0;
    return DfExecute(db,
                     QStringLiteral("UPDATE dbo.[tblIepirkumiPeriods] SET [visible]=0 WHERE [doc_id]=? AND "
                                    "[period]=? AND [deleted]=0"),
                     {docId, order});
}

// Sets the document's order count, which LoadPeriods and LoadOrderCount read.
bool SetOrderCount(CADODatabase *db, int docId, int count)
{
    return DfExecute(db, QStringLiteral("UPDATE dbo.[tblDocs] SET [iepirkumi_periods]=? WHERE [id]=? AND [deleted]=0"),
                     {count, docId});
}

namespace {

// Depth-first: each item is followed by its subtree, recursing into items of type 1, and nothing
// is read beyond depth 64. A whole level is collected before any recursion.
void AddChoices(CADODatabase *db, int docId, int parentId, std::vector<ProcurementChoiceRow> &rows, int depth)
{
    CADORecordset rs(db);
    if (depth > 64 || !DfOpen(rs, db,
                              QStringLiteral("SELECT * FROM [tblDocsItems] WHERE [deleted]=0 AND [doc_id]=? AND "
                                             "[parent_id]=? ORDER BY [order], [id]"),
                              {docId, parentId}))
        return;
    std::vector<ProcurementChoiceRow> level;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ProcurementChoiceRow row;
        row.id = DfIntField(rs, "id");
        row.type = DfIntField(rs, "type");
        row.npk = DfTextField(rs, "npk");
        row.name = DfTextField(rs, "name");
        row.unit = DfTextField(rs, "unit");
        row.amount = DfRealField(rs, "amount");
        row.codeItemId = DfIntField(rs, "parent_id_w_code");
        level.push_back(std::move(row));
    }
    for (ProcurementChoiceRow &row : level) {
        const bool category = row.type == 1;
        // id is copied before the move empties row.
        const int id = row.id;
        rows.push_back(std::move(row));
        if (category)
            AddChoices(db, docId, id, rows, depth + 1);
    }
}

} // namespace

std::vector<ProcurementChoiceRow> LoadItemChoices(CADODatabase *db, int docId)
{
    std::vector<ProcurementChoiceRow> rows;
    // Parent 0 is the root, so the whole tree is listed in display order.
    AddChoices(db, docId, 0, rows, 0);
    return rows;
}
