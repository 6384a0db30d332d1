/*
 * Builds the account and resource tree of one estimate section from the database, with no window
 * involved. ReadSectionScope first collects the section's item ids and quantities by walking
 * parent links. ReadNameTotals then sums each resource name's estimate, ordered and booked figures
 * over those items, and ReadCostKindTotals sums the lines booked on whole cost kinds.
 * ReadResourceTree and ReadResourceTreeAccount join these into rows. Both always build the
 * cost-kind rows before the resource rows, and each query failure only clears the returned flag,
 * so later reads still run.
 */
#include "actualcost/ResourceTreeModel.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DocProperties.h"
#include "actualcost/PlannedResource.h"
#include "actualcost/Procedures.h"
#include "core/ResourceMatching.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QHash>
#include <QMultiHash>

namespace {

CADODatabase *Db(CADODatabase *db)
{
    // A null argument falls back to the module's own connection, which may itself be null; callers
    // check the result.
    return db ? db : DeFactoConnection();
}

double Number(CADORecordset &rs, const QString &field)
{
    // A NULL field reads as 0, so a missing amount or id adds nothing to a sum.
    double value = 0;
    if (!rs.IsFieldNull(field))
        rs.GetFieldValue(field, value);
    return value;
}

int Int(CADORecordset &rs, const QString &field)
{
    int value = 0;
    if (!rs.IsFieldNull(field))
        rs.GetFieldValue(field, value);
    return value;
}

// The items of the section: the section and its descendants by the items'
// parent links, so that a number prefix ("1.1" and "1.10") never decides.
struct SectionScope
{
    // Set only when the section id is a live item of the document; otherwise items stays empty.
    bool found = false;
    // The items of the section with their quantities.
    QHash<int, double> items;
};

// Loads every live item of the document once, builds a parent-to-children index in memory, and
// walks it depth-first from the section. The section itself is included with its own amount.
SectionScope ReadSectionScope(CADODatabase *db, int docId, int sectionId)
{
    SectionScope scope;
    CADORecordset rs(db);
    if (!rs.Open(QStringLiteral("SELECT [id], [parent_id], [amount] FROM dbo.[tblDocsItems] WHERE [doc_id]=? AND "
                                "[deleted]=0"),
                 CADORecordset::openQuery, {docId}))
        return scope;
    // Keyed by parent id; top-level items land under whatever parent_id they store, typically 0.
    QMultiHash<int, int> children;
    QHash<int, double> amounts;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int id = Int(rs, QStringLiteral("id"));
        children.insert(Int(rs, QStringLiteral("parent_id")), id);
        amounts.insert(id, Number(rs, QStringLiteral("amount")));
    }
    // A deleted or foreign section yields found == false, which makes the callers skip every
    // section-bound query.
    if (!amounts.contains(sectionId))
        return scope;
    scope.found = true;
    std::vector<int> pending{sectionId};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        // Skips ids already taken, so a parent link that loops back still terminates and each item
        // is counted once.
        if (scope.items.contains(id))
            continue;
        // Example: section 5 has children 8 and 9, and 9 has child 12; items becomes {5, 8, 9, 12}
        // with their own amounts.
        scope.items.insert(id, amounts.value(id));
        for (auto it = children.constFind(id); it != children.constEnd() && it.key() == id; ++it)
            pending.push_back(it.value());
    }
    return scope;
}

struct NameTotals
{
    // The smallest expense id seen under this name; 0 until the first row.
    int idMin = 0;
    int accountId = 0;
    QString accountName;
    double estimateAmount = 0;
    double estimateSum = 0;
    double ordered = 0;
    double bookedAmount = 0;
    double bookedSum = 0;
};

// Each aggregate (estimate, orders, booked lines) is summed on its own per
// resource and only then joined by name, so that k order rows and m booked
// lines of one resource never multiply each other's totals.
bool ReadNameTotals(CADODatabase *db, const SectionScope &scope, int docId, std::map<QString, NameTotals> &totals)
{
    // The live assignments to live accounts of the chart; any other
    // resource is undetermined. Read apart and joined here: a few rows each.
    QHash<QString, std::pair<int, QString>> accountOf;
    // With several live accounts for one name, QHash::insert keeps the last row read.
    CADORecordset assigned(db);
    if (!assigned.Open(QStringLiteral("SELECT A.[expenses_name], AP.[id], AP.[name] FROM dbo.[tblAccounts] AS A INNER "
                                      "JOIN dbo.[tblAccountsPlan] AS AP ON AP.[id]=A.[account_id] WHERE A.[doc_id]=? "
                                      "AND A.[deleted]=0 AND AP.[deleted]=0"),
                       CADORecordset::openQuery, {docId}))
        return false;
    for (; !assigned.IsEOF(); assigned.MoveNext()) {
        QString name;
        QString accountName;
        assigned.GetFieldValue(QStringLiteral("expenses_name"), name);
        assigned.GetFieldValue(QStringLiteral("name"), accountName);
        accountOf.insert(name, {Int(assigned, QStringLiteral("id")), accountName});
    }
    CADORecordset rs(db);
    if (!rs.Open(QStringLiteral("SELECT [id], [parent_id], [name_clx], [special], [amount], [price] FROM "
                                "dbo.[tblDocsItemsExpenses] WHERE [doc_id]=? AND [deleted]=0 AND [name_clx] IS NOT "
                                "NULL"),
                 CADORecordset::openQuery, {docId}))
        return false;
    // Maps each in-scope expense id to its name's totals. Pointers into std::map stay valid when
    // later names are inserted, so the order and booked loops can add through them.
    QHash<int, NameTotals *> byResource;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // An expense counts only when its parent item lies in the section scope.
        const auto item = scope.items.constFind(Int(rs, QStringLiteral("parent_id")));
        if (item == scope.items.constEnd())
            continue;
        const int id = Int(rs, QStringLiteral("id"));
        QString name;
        rs.GetFieldValue(QStringLiteral("name_clx"), name);
        NameTotals &t = totals[name];
        byResource.insert(id, &t);
        if (t.idMin == 0 || id < t.idMin)
            t.idMin = id;
        if (const auto account = accountOf.constFind(name); account != accountOf.constEnd()) {
            t.accountId = account->first;
            t.accountName = account->second;
        }
        // The planned quantity and sum derive from the item's quantity in the scope together with
        // the resource's own amount, price and special flag.
        const DfPlannedResource plan =
            DfPlanResource(*item, Number(rs, QStringLiteral("amount")), Number(rs, QStringLiteral("price")),
                           Int(rs, QStringLiteral("special")));
        t.estimateAmount += plan.quantity;
        t.estimateSum += plan.sum;
    }

    CADORecordset ordered(db);
    // Grouped per expense over the whole document; rows of expenses outside the section find no
    // entry in byResource and are dropped.
    if (!ordered.Open(QStringLiteral("SELECT E.[id], SUM(EI.[amount]) AS [ordered] FROM dbo.[tblDocsItemsExpenses] AS E "
                                     "INNER JOIN dbo.[tblDocsItemsExpensesIepirkumi] AS EI ON EI.[parent_id]=E.[id] "
                                     "WHERE E.[doc_id]=? AND E.[deleted]=0 AND EI.[deleted]=0 GROUP BY E.[id]"),
                      CADORecordset::openQuery, {docId}))
        return false;
    for (; !ordered.IsEOF(); ordered.MoveNext())
        if (NameTotals *t = byResource.value(Int(ordered, QStringLiteral("id"))))
            t->ordered += Number(ordered, QStringLiteral("ordered"));

    // Line by line: a booked sum is net of the line's discount, as the
    // document counts it.
    CADORecordset booked(db);
    if (!booked.Open(QStringLiteral("SELECT P.[expenses_id], P.[amount], P.[price], P.[discount] FROM "
                                    "dbo.[tblDocsItemsExpenses] AS E INNER JOIN dbo.[tblPPR] AS P ON "
                                    "P.[expenses_id]=E.[id] WHERE E.[doc_id]=? AND E.[deleted]=0 AND P.[deleted]=0"),
                     CADORecordset::openQuery, {docId}))
        return false;
    for (; !booked.IsEOF(); booked.MoveNext()) {
        if (NameTotals *t = byResource.value(Int(booked, QStringLiteral("expenses_id")))) {
            const double amount = Number(booked, QStringLiteral("amount"));
            t->bookedAmount += amount;
            t->bookedSum +=
                PprLineSum(Number(booked, QStringLiteral("price")), Number(booked, QStringLiteral("discount")), amount);
        }
    }
    return true;
}

// Sums and quantities of the lines that book a whole cost kind on items of
// the section, keyed by minus the kind's bit.
bool ReadCostKindTotals(CADODatabase *db, const SectionScope &scope, int docId, std::map<int, double> &sums,
                        std::map<int, double> &quantities)
{
    CADORecordset rs(db);
    if (!rs.Open(QStringLiteral("SELECT [doc_item_id], [expenses_id], [amount], [price], [discount] FROM "
                                "dbo.[tblPPR] WHERE [doc_id]=? AND [deleted]=0 AND [expenses_id]<0"),
                 CADORecordset::openQuery, {docId}))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (!scope.items.contains(Int(rs, QStringLiteral("doc_item_id"))))
            continue;
        // Negative ids stand for whole cost kinds, so the key is minus the kind's bit, e.g. -32
        // for bit 32.
        const int key = Int(rs, QStringLiteral("expenses_id"));
        const double amount = Number(rs, QStringLiteral("amount"));
        sums[key] += PprLineSum(Number(rs, QStringLiteral("price")), Number(rs, QStringLiteral("discount")), amount);
        quantities[key] += amount;
    }
    return true;
}

// Slot 3 stays 0; the slots follow the order listed on DfResourceTreeRow.
DfResourceTreeRow ResourceRow(const QString &name, const NameTotals &t)
{
    DfResourceTreeRow row;
    row.id = t.idMin;
    row.caption = name;
    row.value[0] = t.estimateAmount;
    row.value[1] = t.ordered;
    row.value[2] = t.bookedAmount;
    row.value[4] = t.estimateSum;
    row.value[5] = t.bookedSum;
    return row;
}

// The rows of the undetermined account that precede its resources.
bool AppendCostKindRows(CADODatabase *db, const SectionScope &scope, int docId, CDocPropertiesCache *cache,
                        std::vector<DfResourceTreeRow> &rows)
{
    std::map<int, double> sums;
    std::map<int, double> quantities;
    // With no section found nothing is read and ok stays true, yet every cost-kind row is still
    // appended with zero values.
    const bool ok = !scope.found || ReadCostKindTotals(db, scope, docId, sums, quantities);
    // Rows follow the order of kDfCostKindBits; DfCostKindRow may drop a kind.
    for (const int bit : kDfCostKindBits)
        if (std::optional<DfResourceTreeRow> row = DfCostKindRow(docId, bit, cache, sums, quantities))
            rows.push_back(std::move(*row));
    return ok;
}

} // namespace

std::optional<DfResourceTreeRow> DfCostKindRow(int docId, int bit, CDocPropertiesCache *cache,
                                               const std::map<int, double> &sums,
                                               const std::map<int, double> &quantities)
{
    // Only bits above 256 consult the properties; for 512, n is 2 and the ids asked for are 20102
    // and 20103. Bit 256 itself gets n == 1 but takes the string-table caption.
    const int n = bit / 256;
    QString caption;
    if (cache && bit > 256) {
        // A zero property value hides that group entirely, even if lines are booked on it.
        if (cache->GetProperty(docId, n * 100 + 19902)->m_nValue == 0)
            return std::nullopt;
        caption = cache->GetProperty(docId, n * 100 + 29903)->m_strValue;
    }
    // Without a cached caption, or with an empty one, the built-in caption is used in braces.
    if (caption.isEmpty())
        caption = QLatin1Char('{') + LoadString(GetCostKindCaptionId(bit, false, false)) + QLatin1Char('}');
    DfResourceTreeRow row;
    // The row id is negative, the same key ReadCostKindTotals uses, so the sums and quantities
    // match by -bit.
    row.id = -bit;
    row.caption = caption;
    if (const auto sum = sums.find(-bit); sum != sums.end())
        row.value[5] = sum->second;
    if (const auto quantity = quantities.find(-bit); quantity != quantities.end())
        row.value[2] = quantity->second;
    return row;
}

bool ReadResourceTree(CADODatabase *db, int docId, int sectionId, CDocPropertiesCache *cache,
                      std::vector<DfResourceTreeAccount> &accounts)
{
    db = Db(db);
    if (!db)
        return false;
    // Even an unknown section still yields the undetermined account with its cost-kind rows.
    const SectionScope scope = ReadSectionScope(db, docId, sectionId);
    DfResourceTreeAccount undetermined;
    undetermined.caption = LoadString(kIdsUndeterminedAccount);
    bool ok = AppendCostKindRows(db, scope, docId, cache, undetermined.rows);
    std::map<QString, NameTotals> totals;
    // ReadNameTotals is called before ok is tested, so an earlier failure does not stop the
    // resource rows from loading.
    if (scope.found)
        ok = ReadNameTotals(db, scope, docId, totals) && ok;
    // Accounts by name; the resources of each by name (the map's order).
    std::map<std::pair<QString, int>, DfResourceTreeAccount> named;
    for (const auto &[name, t] : totals) {
        // Resources without a live account follow the cost-kind rows under the undetermined
        // account.
        if (t.accountId == 0) {
            undetermined.rows.push_back(ResourceRow(name, t));
            continue;
        }
        DfResourceTreeAccount &account = named[{t.accountName, t.accountId}];
        account.id = t.accountId;
        account.caption = t.accountName;
        account.rows.push_back(ResourceRow(name, t));
    }
    // The undetermined account is pushed even when it has no rows.
    accounts.push_back(std::move(undetermined));
    for (auto &entry : named)
        accounts.push_back(std::move(entry.second));
    return ok;
}

bool ReadResourceTreeAccount(CADODatabase *db, int accountId, int docId, int sectionId, CDocPropertiesCache *cache,
                             std::vector<DfResourceTreeRow> &rows)
{
    db = Db(db);
    if (!db)
        return false;
    const SectionScope scope = ReadSectionScope(db, docId, sectionId);
    // Only the undetermined account (id 0) gets the cost-kind rows; the short-circuit skips their
    // queries otherwise.
    bool ok = accountId != 0 || AppendCostKindRows(db, scope, docId, cache, rows);
    std::map<QString, NameTotals> totals;
    if (scope.found)
        ok = ReadNameTotals(db, scope, docId, totals) && ok;
    // Filtering by accountId == 0 yields exactly the resources without a live account.
    for (const auto &[name, t] : totals)
        if (t.accountId == accountId)
            rows.push_back(ResourceRow(name, t));
    return ok;
}
