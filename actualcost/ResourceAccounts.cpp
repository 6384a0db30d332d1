/*
 * Reads and writes the per-object rows of tblAccounts that tie a resource name to a chart account
 * and a note. ReadResourceAccountRows joins three reads in memory: the object's tblAccounts rows
 * keyed by name, the whole chart keyed by id, and the object's distinct live resources, then sorts
 * the result itself. Each writer runs in its own transaction. It first finds or inserts the name's
 * row through EnsureAccountRow, then updates that row. Each function that takes a database passes
 * it through Db first.
 */
#include "actualcost/ResourceAccounts.h"

#include "actualcost/AccountsPlan.h"
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Transaction.h"

#include <QHash>
#include <algorithm>

namespace {

CADODatabase *Db(CADODatabase *db)
{
    return db ? db : DeFactoConnection();
}

// The fields of one tblAccounts row that the readers need; hasComment keeps a NULL comment apart
// from an empty one.
struct AccountRow
{
    int id = 0;
    bool deleted = false;
    int accountId = 0;
    bool hasComment = false;
    QString comment;
};

// The row of each resource name of the object: the live one, else the
// latest kept one.
bool ReadAccountRows(CADODatabase *db, int docId, const QString *name, QHash<QString, AccountRow> &rows)
{
    CADORecordset rs(db);
    QString sql = QStringLiteral("SELECT [id], [expenses_name], [account_id], [comment], [deleted] FROM "
                                 "dbo.[tblAccounts] WHERE [doc_id]=?");
    QVariantList params{docId};
    if (name) {
        sql += QStringLiteral(" AND [expenses_name]=?");
        params << *name;
    }
    if (!rs.Open(sql + QStringLiteral(" ORDER BY [deleted] DESC, [id]"), CADORecordset::openQuery, params))
        return false;
    // Deleted rows first, so that a live row, then the latest one, wins.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        AccountRow row;
        QString key;
        rs.GetFieldValue(QStringLiteral("id"), row.id);
        rs.GetFieldValue(QStringLiteral("expenses_name"), key);
        int deleted = 0;
        rs.GetFieldValue(QStringLiteral("deleted"), deleted);
        // Only a stored 1 counts as deleted.
        row.deleted = deleted == 1;
        rs.GetFieldValue(QStringLiteral("account_id"), row.accountId);
        row.hasComment = !rs.IsFieldNull(QStringLiteral("comment"));
        rs.GetFieldValue(QStringLiteral("comment"), row.comment);
        // QHash::insert replaces the earlier value of the same key. Deleted rows 3 and 5 with live
        // row 4 come in as 3, 5, 4, and 4 stays; with only 3 and 5, 5 stays.
        rows.insert(key, row);
    }
    return true;
}

// The name's row id, made when there is none (live, without account); 0
// on failure. Runs inside the caller's transaction.
int EnsureAccountRow(CADODatabase *db, int docId, const QString &name)
{
    QHash<QString, AccountRow> rows;
    if (!ReadAccountRows(db, docId, &name, rows))
        return 0;
    // A kept deleted row is returned as it is. AssignResourceAccount then revives or re-marks it,
    // while SetResourceAccountComment stores the note and leaves it deleted.
    if (const auto found = rows.constFind(name); found != rows.constEnd())
        return found->id;
    return int(DfInsert(db, "tblAccounts", {{"doc_id", docId}, {"expenses_name", name}}));
}

} // namespace

bool ReadResourceAccountRows(CADODatabase *db, int docId, std::vector<DfResourceAccountRow> &rows)
{
    db = Db(db);
    if (!db)
        return false;
    QHash<QString, AccountRow> accountRows;
    // A null name reads the rows of every name of the object.
    if (!ReadAccountRows(db, docId, nullptr, accountRows))
        return false;
    struct ChartAccount
    {
        QString name;
        QString code;
        bool deleted = false;
    };
    // The whole chart is read, deleted accounts included, so that a row pointing at a deleted
    // account can still show it marked.
    QHash<int, ChartAccount> chart;
    {
        CADORecordset rs(db);
        if (!rs.Open(QStringLiteral("SELECT [id], [name], [code], [deleted] FROM dbo.[tblAccountsPlan]"),
                     CADORecordset::openQuery))
            return false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            int id = 0;
            ChartAccount a;
            rs.GetFieldValue(QStringLiteral("id"), id);
            rs.GetFieldValue(QStringLiteral("name"), a.name);
            rs.GetFieldValue(QStringLiteral("code"), a.code);
            int deleted = 0;
            rs.GetFieldValue(QStringLiteral("deleted"), deleted);
            a.deleted = deleted == 1;
            chart.insert(id, a);
        }
    }
    CADORecordset rs(db);
    // One name may come back once per kind and variant. All of those records share the single
    // tblAccounts row found by name below.
    if (!rs.Open(QStringLiteral("SELECT DISTINCT [name_clx], [type], [subitem_aux] FROM dbo.[tblDocsItemsExpenses] "
                                "WHERE [doc_id]=? AND [deleted]=0 AND [name_clx] IS NOT NULL ORDER BY [type], "
                                "[subitem_aux], [name_clx]"),
                 CADORecordset::openQuery, {docId}))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        DfResourceAccountRow row;
        rs.GetFieldValue(QStringLiteral("name_clx"), row.name);
        rs.GetFieldValue(QStringLiteral("type"), row.type);
        rs.GetFieldValue(QStringLiteral("subitem_aux"), row.subitemAux);
        if (const auto found = accountRows.constFind(row.name); found != accountRows.constEnd()) {
            row.rowId = found->id;
            row.rowDeleted = found->deleted;
            row.accountId = found->accountId;
            row.hasComment = found->hasComment;
            row.comment = found->comment;
            // hasAccount is set only when the row's account id is in the chart, so an account id
            // of 0 or one missing from the chart leaves it false.
            if (const auto account = chart.constFind(found->accountId); account != chart.constEnd()) {
                row.hasAccount = true;
                row.accountName = account->name;
                row.accountCode = account->code;
                row.accountDeleted = account->deleted;
            }
        }
        rows.push_back(std::move(row));
    }
    // The same order on both engines, whatever their collation.
    std::stable_sort(rows.begin(), rows.end(), [](const DfResourceAccountRow &a, const DfResourceAccountRow &b) {
        if (a.type != b.type)
            return a.type < b.type;
        if (a.subitemAux != b.subitemAux)
            return a.subitemAux < b.subitemAux;
        // Records equal in kind, variant and name keep the query's order, since the sort is
        // stable.
        return a.name.localeAwareCompare(b.name) < 0;
    });
    return true;
}

QString DfResourceAccountText(const DfResourceAccountRow &row)
{
    // Empty when the name has no row, its row is deleted, or its account is missing from the
    // chart.
    if (row.rowId == 0 || row.rowDeleted || !row.hasAccount)
        return {};
    const QString text = DfAccountCaption(row.accountName, row.accountCode);
    // A chart-deleted account shows as "[name (code)] - " followed by the deleted mark.
    if (row.accountDeleted)
        return QLatin1Char('[') + text + QStringLiteral("] - ") + LoadString(kIdsDeletedMark);
    return text;
}

std::optional<int> ReadAssignedAccount(CADODatabase *db, int rowId)
{
    CADORecordset rs(Db(db));
    if (!rs.Open(QStringLiteral("SELECT [account_id] FROM dbo.[tblAccounts] WHERE [id]=? AND [deleted]=0"),
                 CADORecordset::openQuery, {rowId}))
        return std::nullopt;
    int account = 0;
    // No matching live row leaves 0, the same as a live row without account; only a failed query
    // gives no value.
    if (!rs.IsEOF())
        rs.GetFieldValue(QStringLiteral("account_id"), account);
    return account;
}

int AssignResourceAccount(CADODatabase *db, int docId, const QString &name, int accountId)
{
    db = Db(db);
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return 0;
    const int id = EnsureAccountRow(db, docId, name);
    bool ok = id != 0;
    // A nonzero account clears the deleted fields, reviving a kept row, and sets the account.
    // Account 0 marks the row deleted with the user and time, leaving its account_id and comment
    // in place.
    if (ok && accountId != 0)
        ok = db->Execute(QStringLiteral("UPDATE dbo.[tblAccounts] SET [deleted]=0, [deleted_user]=NULL, "
                                        "[deleted_date]=NULL, [account_id]=? WHERE [id]=?"),
                         {accountId, id});
    else if (ok)
        ok = db->Execute(QStringLiteral("UPDATE dbo.[tblAccounts] SET [deleted]=1, [deleted_user]=?, "
                                        "[deleted_date]=GETDATE() WHERE [id]=?"),
                         {g_Settings.GetNetUserName(), id});
    // The id is returned only when Finish succeeds; a failed step passes false to it.
    return transaction.Finish(ok) ? id : 0;
}

int SetResourceAccountComment(CADODatabase *db, int docId, const QString &name, const QString &comment)
{
    db = Db(db);
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return 0;
    const int id = EnsureAccountRow(db, docId, name);
    // The update runs only when the row was found or made.
    const bool ok = id != 0 && db->Execute(QStringLiteral("UPDATE dbo.[tblAccounts] SET [comment]=? WHERE [id]=?"),
                                           {comment, id});
    return transaction.Finish(ok) ? id : 0;
}
