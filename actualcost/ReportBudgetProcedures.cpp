/*
 * Fills the report's row sets level by level: objects, the items directly below a parent item, the
 * resources of an item, and the document lines behind a row. Each function clears its output and
 * sets its columns first, then returns false with no rows on a null database, too few parameters
 * or a failed query. The object and item levels load booked lines, time-sheet labour and
 * performance records for the days, sort line sums into buckets by cost kind, and write them
 * through AppendAmounts in the order AmountColumns names. At the item level each figure rolls up
 * to the parent's direct child.
 */
#include "actualcost/ReportBudgetProcedures.h"

#include "actualcost/DeFactoReport.h"
#include "actualcost/PlannedResource.h"
#include "actualcost/Procedures.h"
#include "actualcost/ReportBudget.h"
#include "core/ResourceMatching.h"
#include "platform/AdoDatabase.h"
#include "platform/StringTable.h"

#include <QHash>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Booked amounts by component: materials, labour, machinery, other, then
// other 1 to other 10, then the booked labour of the time sheet.
enum Bucket : int { bMat, bSal, bAmo, bOth, bOth1, bSalTt = bOth1 + 10, bCount };
using Sums = std::array<double, bCount>;

// One column name per Bucket, indexed by it, so its 15 entries must follow the enum order;
// AppendAmounts writes the booked values in this same order.
const char *const kSumColumns[bCount] = {"sum_mat",  "sum_sal",  "sum_amo",  "sum_oth",  "sum_oth1",
                                         "sum_oth2", "sum_oth3", "sum_oth4", "sum_oth5", "sum_oth6",
                                         "sum_oth7", "sum_oth8", "sum_oth9", "sum_oth10", "sum_sal_tt"};
// Work-performed columns, in the order LoadItemPerformance fills its four sums.
const char *const kDoneColumns[4] = {"done_mat", "done_sal", "done_amo", "done_oth"};
// Estimate columns read from the item table; index 0 to 3 lines up with bMat to bOth.
const char *const kEstimateColumns[4] = {"mat", "sal", "amo", "oth"};

// Maps a cost kind to its bucket. 64, 32 and 128 are matched exactly; a multiple of 256 from 512
// to 2816 selects one of the ten other-N buckets, e.g. 512 gives bOth1 + 2 - 2 = bOth1 and 2816
// gives bOth1 + 11 - 2, the tenth; anything else, 256 included, falls to bOth.
Bucket BucketOfKind(int kind)
{
    switch (kind) {
    case 64:
        return bMat;
    case 32:
        return bSal;
    case 128:
        return bAmo;
    default:
        return kind >= 512 && kind <= 2816 && kind % 256 == 0 ? Bucket(bOth1 + kind / 256 - 2) : bOth;
    }
}

// The cost kind a line books: minus a negative target, else the type of
// its resource, 256 when that is unknown.
int LineKind(int expensesId, const QVariant &resourceType)
{
    // A negative target books the line to a cost kind directly, e.g. -64 yields kind 64 whatever
    // the joined type is.
    if (expensesId < 0)
        return -expensesId;
    // A null type comes from the LEFT OUTER JOIN finding no resource, so such a line lands in the
    // bOth bucket.
    return resourceType.isNull() ? 256 : resourceType.toInt();
}

// Rounds to cents, e.g. 3.14159 becomes round(314.159) / 100 = 3.14; applied when cells are
// written, after the sums are built unrounded.
double Round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// One booked document line, reduced to what the object and item levels aggregate.
struct Line
{
    int id = 0;
    int doc = 0;
    // The item the line is booked to; ChildOf lifts it to the row it counts under.
    int item = 0;
    // Resource id, negative for a line booked to a whole cost kind.
    int expenses = 0;
    // Replaced by LineKind for every loaded line.
    int kind = 256;
    // PprLineSum of the line's price, discount and amount.
    double sum = 0;
};

// Live lines of the days (and of an object and a partner, when not 0).
bool LoadLines(CADODatabase *db, int object, int from, int to, int partner, std::vector<Line> &lines)
{
    CADORecordset rows(db);
    // Each filter has the form ?=0 OR column=?, so passing 0 for object or partner drops that
    // filter; the bound values must follow the placeholders: from, to, object twice, partner
    // twice. Deleted lines are skipped and both ends of the date range are inclusive.
    if (!db || !rows.Open(QStringLiteral("SELECT P.[id], P.[doc_id], P.[doc_item_id], P.[expenses_id], E.[type] AS "
                                         "[etype], P.[amount], P.[price], P.[discount] FROM dbo.[tblPPR] P LEFT "
                                         "OUTER JOIN dbo.[tblDocsItemsExpenses] E ON P.[expenses_id]=E.[id] WHERE "
                                         "P.[deleted]=0 AND P.[date]>=? AND P.[date]<=? AND (?=0 OR "
                                         "P.[doc_id]=?) AND (?=0 OR P.[partner_id]=?)"),
                          CADORecordset::openQuery, {from, to, object, object, partner, partner}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        Line line;
        QVariant type;
        double amount = 0, price = 0, discount = 0;
        rows.GetFieldValue(QStringLiteral("id"), line.id);
        rows.GetFieldValue(QStringLiteral("doc_id"), line.doc);
        rows.GetFieldValue(QStringLiteral("doc_item_id"), line.item);
        rows.GetFieldValue(QStringLiteral("expenses_id"), line.expenses);
        rows.GetFieldValue(QStringLiteral("etype"), type);
        rows.GetFieldValue(QStringLiteral("amount"), amount);
        rows.GetFieldValue(QStringLiteral("price"), price);
        rows.GetFieldValue(QStringLiteral("discount"), discount);
        line.kind = LineKind(line.expenses, type);
        line.sum = PprLineSum(price, discount, amount);
        lines.push_back(line);
    }
    return true;
}

// Booked labour of the time sheet (hours times the employee's rate), for
// the periods dated within the days: by object, and by resource when asked.
bool LoadTimeSheetLabour(CADODatabase *db, int object, int from, int to, QHash<int, double> *byResource,
                         QHash<int, double> &byObject)
{
    CADORecordset rows(db);
    // Without a resource map the select list holds a constant 0 and grouping is by object alone;
    // with one, the resource id is selected and added to GROUP BY through %2.
    const QString resource = byResource ? QStringLiteral("A.[parent_id]") : QStringLiteral("0");
    // The periods as a semi-join: the planner then reads each table once.
    if (!db ||
        !rows.Open(QStringLiteral("SELECT H.[doc_id], %1 AS [resource], SUM(H.[amount]*A.[rate]) AS [money] FROM "
                                  "dbo.[tblDocsItemsExpensesTimeTable] H INNER JOIN "
                                  "dbo.[tblDocsItemsExpensesTimeTablePersons] A ON H.[parent_id]=A.[id] WHERE "
                                  "H.[deleted]=0 AND A.[deleted]=0 AND (?=0 OR H.[doc_id]=?) AND EXISTS (SELECT 1 "
                                  "FROM dbo.[tblTimeTablePeriods] T WHERE T.[doc_id]=H.[doc_id] AND "
                                  "T.[period]=H.[period] AND T.[deleted]=0 AND T.[date]>=? AND T.[date]<=?) GROUP "
                                  "BY H.[doc_id]%2")
                       .arg(resource, byResource ? QStringLiteral(", A.[parent_id]") : QString()),
                   CADORecordset::openQuery, {object, object, from, to}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int doc = 0, id = 0;
        double money = 0;
        rows.GetFieldValue(QStringLiteral("doc_id"), doc);
        rows.GetFieldValue(QStringLiteral("resource"), id);
        rows.GetFieldValue(QStringLiteral("money"), money);
        // Every row also adds to the object total, so byObject holds the same money whether or not
        // the resource split is asked for.
        if (byResource)
            (*byResource)[id] += money;
        byObject[doc] += money;
    }
    return true;
}

// Work performed by item (or by object), for the performance records
// ending within the days.
bool LoadItemPerformance(CADODatabase *db, int object, int from, int to, bool byObject,
                         QHash<int, std::array<double, 4>> &sums)
{
    CADORecordset rows(db);
    // Grouping by doc_id gives object totals, by parent_id the totals of each item.
    const QString key = byObject ? QStringLiteral("[doc_id]") : QStringLiteral("[parent_id]");
    if (!db || !rows.Open(QStringLiteral("SELECT %1 AS [owner], SUM([done_sum_mat]) AS [m], SUM([done_sum_sal]) AS "
                                         "[s], SUM([done_sum_amo]) AS [a], SUM([done_sum_oth]) AS [o] FROM "
                                         "dbo.[tblDocsItemsPerf] WHERE [deleted]=0 AND [date_to]>=? AND "
                                         "[date_to]<=? AND (?=0 OR [doc_id]=?) GROUP BY %1")
                                  .arg(key),
                          CADORecordset::openQuery, {from, to, object, object}))
        return false;
    // Aliases of the four sums, in the materials, labour, machinery, other order of kDoneColumns.
    static const char *const columns[4] = {"m", "s", "a", "o"};
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int owner = 0;
        rows.GetFieldValue(QStringLiteral("owner"), owner);
        // QHash operator[] inserts a value-initialised, zeroed array for a new owner, so += starts
        // from 0.
        std::array<double, 4> &sum = sums[owner];
        for (int i = 0; i < 4; ++i) {
            double value = 0;
            rows.GetFieldValue(QLatin1String(columns[i]), value);
            sum[size_t(i)] += value;
        }
    }
    return true;
}

// An item's place in the estimate tree; the object level reads its estimate from items with parent
// 0.
struct ItemNode
{
    int parent = 0;
    int doc = 0;
};

// Live items (of one object, or of all) by id, with their parents.
bool LoadItemTree(CADODatabase *db, int object, std::unordered_map<int, ItemNode> &items)
{
    CADORecordset rows(db);
    if (!db || !rows.Open(QStringLiteral("SELECT [id], [parent_id], [doc_id] FROM dbo.[tblDocsItems] WHERE "
                                         "[deleted]=0 AND (?=0 OR [doc_id]=?)"),
                          CADORecordset::openQuery, {object, object}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int id = 0;
        ItemNode node;
        rows.GetFieldValue(QStringLiteral("id"), id);
        rows.GetFieldValue(QStringLiteral("parent_id"), node.parent);
        rows.GetFieldValue(QStringLiteral("doc_id"), node.doc);
        // A duplicate id keeps the last row read.
        items[id] = node;
    }
    return true;
}

// Of the item's ancestors (itself included), the one whose parent is the
// given parent; 0 when the item is not below that parent.
int ChildOf(const std::unordered_map<int, ItemNode> &items, int item, int parent)
{
    // A broken parent chain must not loop.
    for (size_t steps = 0; item && steps <= items.size(); ++steps) {
        // An item missing from the map, such as a deleted one, breaks the chain and yields 0.
        const auto it = items.find(item);
        if (it == items.end())
            return 0;
        // Example: with item 7 under 3 and 3 under 0, ChildOf(items, 7, 0) moves from 7 to 3 and
        // returns 3, while ChildOf(items, 7, 3) returns 7 at once.
        if (it->second.parent == parent)
            return item;
        item = it->second.parent;
    }
    return 0;
}

// An uncoloured row gets a null value rather than 0.
QVariant Colour(const QHash<int, int> &colours, int id)
{
    const auto it = colours.constFind(id);
    return it == colours.cend() ? QVariant() : QVariant(*it);
}

// The booked, work-performed and estimate columns that objects and items share.
void AppendAmounts(QVariantList &values, const double estimate[4], const Sums &booked,
                   const std::array<double, 4> &done)
{
    // Estimates pass through unrounded; the booked and performed sums are rounded to cents.
    for (int i = 0; i < 4; ++i)
        values << estimate[i];
    for (int i = 0; i < bCount; ++i)
        values << Round2(booked[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        values << Round2(done[size_t(i)]);
}

// Column names for AppendAmounts, in the same three groups and order.
QStringList AmountColumns()
{
    QStringList columns;
    for (const char *name : kEstimateColumns)
        columns << QLatin1String(name);
    for (const char *name : kSumColumns)
        columns << QLatin1String(name);
    for (const char *name : kDoneColumns)
        columns << QLatin1String(name);
    return columns;
}

} // namespace

// Parameters: object (0 for all visible objects), first and last day, and optionally a partner.
// One row per live object, ordered by number then id.
bool spDF_Rep_Budget_Doc(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    // Columns are set before the parameter check, so even a failed call leaves the layout in
    // place.
    out.SetColumns(QStringList{QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("name_object")} +
                   AmountColumns() + QStringList{QStringLiteral("color")});
    if (!db || params.size() < 3)
        return false;
    const int object = params[0].toInt(), from = params[1].toInt(), to = params[2].toInt();
    // The object's totals are those of the lines its rows below show.
    const int partner = params.size() > 3 ? params[3].toInt() : 0;

    std::vector<Line> lines;
    QHash<int, double> labourByObject;
    QHash<int, std::array<double, 4>> doneByObject;
    QHash<int, int> colours;
    // The four loads run in order and the first failure returns false before any row is written.
    if (!LoadLines(db, object, from, to, partner, lines) ||
        !LoadTimeSheetLabour(db, object, from, to, nullptr, labourByObject) ||
        !LoadItemPerformance(db, object, from, to, true, doneByObject) ||
        !DfLoadHighlights(db, drtBudget, CDeFactoReportBudget::kindObject, colours))
        return false;
    // Booked sums by object: each line adds its sum to the bucket of its kind, e.g. a line of kind
    // 768 adds to bOth1 + 1.
    QHash<int, Sums> booked;
    for (const Line &line : lines)
        booked[line.doc][size_t(BucketOfKind(line.kind))] += line.sum;

    CADORecordset rows(db);
    // The estimate sums only top-level items (parent_id 0); the item conditions sit in ON, so an
    // object with no such items still yields a row.
    if (!rows.Open(QStringLiteral("SELECT D.[id], D.[number], D.[name_object], SUM(I.[mat]) AS [mat], SUM(I.[sal]) "
                                  "AS [sal], SUM(I.[amo]) AS [amo], SUM(I.[oth]) AS [oth] FROM dbo.[tblDocs] D LEFT "
                                  "OUTER JOIN dbo.[tblDocsItems] I ON I.[doc_id]=D.[id] AND I.[deleted]=0 AND "
                                  "I.[parent_id]=0 WHERE D.[deleted]=0 AND (D.[visible] IS NULL OR D.[visible]=1) "
                                  "AND (?=0 OR D.[id]=?) GROUP BY D.[id], D.[number], D.[name_object] ORDER BY "
                                  "D.[number], D.[id]"),
                   CADORecordset::openQuery, {object, object}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int id = 0;
        QVariant number, name;
        double estimate[4] = {0, 0, 0, 0};
        rows.GetFieldValue(QStringLiteral("id"), id);
        rows.GetFieldValue(QStringLiteral("number"), number);
        rows.GetFieldValue(QStringLiteral("name_object"), name);
        for (int i = 0; i < 4; ++i)
            rows.GetFieldValue(QLatin1String(kEstimateColumns[i]), estimate[i]);
        // An object with no booked line gets all-zero buckets.
        Sums sums = booked.value(id, Sums{});
        // The time-sheet slot is set, not added to: no line reaches bSalTt, because BucketOfKind
        // returns nothing above bOth1 + 9.
        sums[bSalTt] = labourByObject.value(id);
        QVariantList values{id, number, name};
        AppendAmounts(values, estimate, sums, doneByObject.value(id, std::array<double, 4>{}));
        values << Colour(colours, id);
        out.AddRow(values);
    }
    return true;
}

// Parameters: object, parent item (0 for the top level), first and last day, partner. One row per
// live child of the parent, in the estimate's order, each carrying the totals of its whole
// subtree.
bool spDF_Rep_Budget_DocItem(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns(QStringList{QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("npk"),
                               QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("unit"),
                               QStringLiteral("amount")} +
                   AmountColumns() + QStringList{QStringLiteral("color")});
    if (!db || params.size() < 5)
        return false;
    const int object = params[0].toInt(), parent = params[1].toInt(), from = params[2].toInt(),
              to = params[3].toInt(), partner = params[4].toInt();
    // No object means no item tree to show, so an empty set counts as success.
    if (!object)
        return true;

    std::vector<Line> lines;
    std::unordered_map<int, ItemNode> items;
    QHash<int, double> labourByResource, labourByObject;
    QHash<int, std::array<double, 4>> done;
    QHash<int, int> colours;
    if (!LoadLines(db, object, from, to, partner, lines) || !LoadItemTree(db, object, items) ||
        !LoadTimeSheetLabour(db, object, from, to, &labourByResource, labourByObject) ||
        !LoadItemPerformance(db, object, from, to, false, done) ||
        !DfLoadHighlights(db, drtBudget, CDeFactoReportBudget::kindItem, colours))
        return false;
    // Lines on items outside the parent's subtree, or with no item (ChildOf gives 0 for both), are
    // dropped; the rest add to the child they descend from.
    QHash<int, Sums> booked;
    for (const Line &line : lines)
        if (const int child = ChildOf(items, line.item, parent))
            booked[child][size_t(BucketOfKind(line.kind))] += line.sum;
    // Performance records are keyed by item, so they roll up to the parent's children the same
    // way.
    QHash<int, std::array<double, 4>> doneByChild;
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        if (const int child = ChildOf(items, it.key(), parent))
            for (int i = 0; i < 4; ++i)
                doneByChild[child][size_t(i)] += it.value()[size_t(i)];
    // The time sheet books labour to resources; a resource belongs to its item.
    QHash<int, double> labourByChild;
    // The resource query is skipped when the time sheet booked nothing in the days.
    if (!labourByResource.isEmpty()) {
        CADORecordset resources(db);
        if (!resources.Open(QStringLiteral("SELECT [id], [parent_id] FROM dbo.[tblDocsItemsExpenses] WHERE "
                                           "[doc_id]=? AND [deleted]=0"),
                            CADORecordset::openQuery, {object}))
            return false;
        for (; !resources.IsEOF(); resources.MoveNext()) {
            int id = 0, item = 0;
            resources.GetFieldValue(QStringLiteral("id"), id);
            resources.GetFieldValue(QStringLiteral("parent_id"), item);
            // Resources of items outside the subtree add nothing; a resource without labour adds
            // 0.
            if (const int child = ChildOf(items, item, parent))
                labourByChild[child] += labourByResource.value(id);
        }
    }

    // Only the direct children are listed, though their totals include the deeper items gathered
    // above.
    CADORecordset rows(db);
    if (!rows.Open(QStringLiteral("SELECT [id], [type], [npk], [name], [code], [unit], [amount], [mat], [sal], "
                                  "[amo], [oth] FROM dbo.[tblDocsItems] WHERE [doc_id]=? AND [parent_id]=? AND "
                                  "[deleted]=0 ORDER BY [order], [id]"),
                   CADORecordset::openQuery, {object, parent}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int id = 0;
        QVariant type, npk, name, code, unit, amount;
        double estimate[4] = {0, 0, 0, 0};
        rows.GetFieldValue(QStringLiteral("id"), id);
        rows.GetFieldValue(QStringLiteral("type"), type);
        rows.GetFieldValue(QStringLiteral("npk"), npk);
        rows.GetFieldValue(QStringLiteral("name"), name);
        rows.GetFieldValue(QStringLiteral("code"), code);
        rows.GetFieldValue(QStringLiteral("unit"), unit);
        rows.GetFieldValue(QStringLiteral("amount"), amount);
        for (int i = 0; i < 4; ++i)
            rows.GetFieldValue(QLatin1String(kEstimateColumns[i]), estimate[i]);
        Sums sums = booked.value(id, Sums{});
        sums[bSalTt] = labourByChild.value(id);
        QVariantList values{id, type, npk, name, code, unit, amount};
        AppendAmounts(values, estimate, sums, doneByChild.value(id, std::array<double, 4>{}));
        values << Colour(colours, id);
        out.AddRow(values);
    }
    return true;
}

// Parameters: object, item, first and last day, partner. One row per live resource of the item,
// with that resource's booked and performed sums.
bool spDF_Rep_Budget_DocSubitem(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("code"),
                    QStringLiteral("unit"), QStringLiteral("amount"), QStringLiteral("price"), QStringLiteral("sum"),
                    QStringLiteral("done_sum"), QStringLiteral("color")});
    if (!db || params.size() < 5)
        return false;
    const int object = params[0].toInt(), item = params[1].toInt(), from = params[2].toInt(),
              to = params[3].toInt(), partner = params[4].toInt();

    // Booked sums by resource; expenses_id > 0 leaves out lines booked to a whole cost kind or to
    // no resource, and the partner filter applies.
    QHash<int, double> booked;
    {
        // The braces end this recordset's lifetime before the next query creates its own.
        CADORecordset rows(db);
        if (!rows.Open(QStringLiteral("SELECT [expenses_id], [amount], [price], [discount] FROM dbo.[tblPPR] WHERE "
                                      "[deleted]=0 AND [doc_item_id]=? AND [expenses_id]>0 AND [date]>=? AND "
                                      "[date]<=? AND (?=0 OR [partner_id]=?)"),
                       CADORecordset::openQuery, {item, from, to, partner, partner}))
            return false;
        for (; !rows.IsEOF(); rows.MoveNext()) {
            int resource = 0;
            double amount = 0, price = 0, discount = 0;
            rows.GetFieldValue(QStringLiteral("expenses_id"), resource);
            rows.GetFieldValue(QStringLiteral("amount"), amount);
            rows.GetFieldValue(QStringLiteral("price"), price);
            rows.GetFieldValue(QStringLiteral("discount"), discount);
            booked[resource] += PprLineSum(price, discount, amount);
        }
    }
    QHash<int, double> done;
    {
        CADORecordset rows(db);
        // Performance is found through the resource's item: only records of resources whose parent
        // is this item and whose period ends within the days count; no partner filter applies
        // here.
        if (!rows.Open(QStringLiteral("SELECT F.[parent_id], F.[done_sum] FROM dbo.[tblDocsItemsExpensesPerf] F INNER "
                                      "JOIN dbo.[tblDocsItemsExpenses] E ON F.[parent_id]=E.[id] WHERE "
                                      "F.[deleted]=0 AND E.[parent_id]=? AND F.[date_to]>=? AND F.[date_to]<=?"),
                       CADORecordset::openQuery, {item, from, to}))
            return false;
        for (; !rows.IsEOF(); rows.MoveNext()) {
            int resource = 0;
            double sum = 0;
            rows.GetFieldValue(QStringLiteral("parent_id"), resource);
            rows.GetFieldValue(QStringLiteral("done_sum"), sum);
            done[resource] += sum;
        }
    }
    QHash<int, int> colours;
    if (!DfLoadHighlights(db, drtBudget, CDeFactoReportBudget::kindResource, colours))
        return false;

    CADORecordset rows(db);
    // Joining the item supplies its quantity, which DfPlanResource needs.
    if (!rows.Open(QStringLiteral(
                       "SELECT E.[id], E.[type], E.[name], E.[unit], E.[amount], E.[price], E.[special], "
                       "I.[amount] AS [item_amount] FROM dbo.[tblDocsItemsExpenses] E INNER JOIN dbo.[tblDocsItems] "
                       "I ON E.[parent_id]=I.[id] WHERE E.[doc_id]=? AND E.[parent_id]=? AND "
                       "E.[deleted]=0 ORDER BY E.[order], E.[id]"),
                   CADORecordset::openQuery, {object, item}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int id = 0, special = 0;
        QVariant type, name, unit;
        double amount = 0, price = 0, itemAmount = 0;
        rows.GetFieldValue(QStringLiteral("id"), id);
        rows.GetFieldValue(QStringLiteral("type"), type);
        rows.GetFieldValue(QStringLiteral("name"), name);
        rows.GetFieldValue(QStringLiteral("unit"), unit);
        rows.GetFieldValue(QStringLiteral("amount"), amount);
        rows.GetFieldValue(QStringLiteral("price"), price);
        rows.GetFieldValue(QStringLiteral("special"), special);
        rows.GetFieldValue(QStringLiteral("item_amount"), itemAmount);
        // The resource's quantity and amount in the whole item.
        const DfPlannedResource plan = DfPlanResource(itemAmount, amount, price, special);
        // A null resource type is shown as 256, the kind LineKind uses when none is known; the
        // code column has no source at this level and stays null.
        out.AddRow({id, type.isNull() ? QVariant(256) : type, name, QVariant(), unit, plan.quantity, plan.sum,
                    Round2(booked.value(id)), Round2(done.value(id)), Colour(colours, id)});
    }
    return true;
}

// Parameters: object, item, resource, first and last day, partner. Lists the document lines behind
// a row, by date, number and id, each with its kind, resource name, amount, price and computed
// sum.
bool spDF_Rep_Budget_DocItem_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("expenses_type"), QStringLiteral("number"),
                    QStringLiteral("date"), QStringLiteral("name"), QStringLiteral("expenses_name_ex"),
                    QStringLiteral("unit"), QStringLiteral("amount"), QStringLiteral("price"), QStringLiteral("sum"),
                    QStringLiteral("color")});
    if (!db || params.size() < 6)
        return false;
    const int object = params[0].toInt(), item = params[1].toInt(), resource = params[2].toInt(),
              from = params[3].toInt(), to = params[4].toInt(), partner = params[5].toInt();

    QString where;
    // Bound in placeholder order: the date range, partner twice and the object, then whatever the
    // chosen filter below needs.
    QVariantList values{from, to, partner, partner, object};
    // The resource parameter picks the filter: a positive id gives the item's lines booked to that
    // resource, 0 all lines of the item, a negative value with an item the item's lines booked to
    // no live resource of it (kind-level or resource-less lines included), and a negative value
    // with no item the object's lines on no live item.
    if (resource > 0) {
        where = QStringLiteral("P.[doc_item_id]=? AND P.[expenses_id]=?");
        values << item << resource;
    } else if (resource == 0) {
        where = QStringLiteral("P.[doc_item_id]=?");
        values << item;
    } else if (item) {
        where = QStringLiteral("P.[doc_item_id]=? AND COALESCE(P.[expenses_id], 0) NOT IN (SELECT R.[id] FROM "
                               "dbo.[tblDocsItemsExpenses] R WHERE R.[parent_id]=? AND R.[deleted]=0)");
        // The item id is bound twice: once for the line filter and once for the subquery's parent.
        values << item << item;
    } else {
        where = QStringLiteral("COALESCE(P.[doc_item_id], 0) NOT IN (SELECT I.[id] FROM dbo.[tblDocsItems] I WHERE "
                               "I.[doc_id]=? AND I.[deleted]=0)");
        // COALESCE keeps lines with a null item in the set, since NOT IN against a null value
        // would otherwise drop them.
        values << object;
    }
    QHash<int, int> colours;
    if (!DfLoadHighlights(db, drtBudget, CDeFactoReportBudget::kindLine, colours))
        return false;
    CADORecordset rows(db);
    if (!rows.Open(QStringLiteral("SELECT P.[id], P.[expenses_id], E.[type] AS [etype], E.[name] AS [ename], "
                                  "P.[number], P.[date], P.[expenses_name_ex], P.[unit], P.[amount], P.[price], "
                                  "P.[discount] FROM dbo.[tblPPR] P LEFT OUTER JOIN dbo.[tblDocsItemsExpenses] E ON "
                                  "P.[expenses_id]=E.[id] WHERE P.[deleted]=0 AND P.[date]>=? AND P.[date]<=? AND "
                                  "(?=0 OR P.[partner_id]=?) AND P.[doc_id]=? AND ") +
                       where + QStringLiteral(" ORDER BY P.[date], P.[number], P.[id]"),
                   CADORecordset::openQuery, values))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int id = 0, expenses = 0;
        QVariant type, name, number, date, actual, unit;
        double amount = 0, price = 0, discount = 0;
        rows.GetFieldValue(QStringLiteral("id"), id);
        rows.GetFieldValue(QStringLiteral("expenses_id"), expenses);
        rows.GetFieldValue(QStringLiteral("etype"), type);
        rows.GetFieldValue(QStringLiteral("ename"), name);
        rows.GetFieldValue(QStringLiteral("number"), number);
        rows.GetFieldValue(QStringLiteral("date"), date);
        rows.GetFieldValue(QStringLiteral("expenses_name_ex"), actual);
        rows.GetFieldValue(QStringLiteral("unit"), unit);
        rows.GetFieldValue(QStringLiteral("amount"), amount);
        rows.GetFieldValue(QStringLiteral("price"), price);
        rows.GetFieldValue(QStringLiteral("discount"), discount);
        // Same kind rule as the aggregates, so a line shown here counts under the matching bucket
        // of the levels above.
        const int kind = LineKind(expenses, type);
        // A line booked to a whole cost kind is named by the kind.
        if (name.isNull() || name.toString().isEmpty())
            name = QStringLiteral("{%1}").arg(LoadString(GetCostKindCaptionId(kind, false, false)));
        // The sum here is left unrounded, unlike the totals of the levels above.
        out.AddRow({id, kind, number, date, name, actual, unit, amount, price, PprLineSum(price, discount, amount),
                    Colour(colours, id)});
    }
    return true;
}
