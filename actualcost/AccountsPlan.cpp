/*
 * Reads and edits the chart of accounts in tblAccountsPlan, a tree whose rows keep a 0-based order
 * among the live children of their parent. Every read goes through ReadWhere, which puts the fixed
 * column list in front of a WHERE clause and turns each row with a non-null id into a
 * DfAccountRecord. Add, delete and move follow one pattern. Each opens a transaction, reads the
 * live sibling ids in stored order and edits that id list in memory. It then rewrites parent and
 * order for every entry with Renumber and hands the combined result to Finish. Rename and property
 * updates are single statements with no transaction.
 */
#include "actualcost/AccountsPlan.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/Transaction.h"

#include <QStringList>
#include <algorithm>

namespace {

// Every public function passes its argument through here, so a null database means
// DeFactoConnection(). That can itself be null when the module database does not open, which
// ReadWhere reports as a failed read.
CADODatabase *Db(CADODatabase *db)
{
    return db ? db : DeFactoConnection();
}

// Ends in a space so that callers can append their WHERE clause directly; the filter on [deleted]
// lives in those clauses, not here.
const QString kSelect = QStringLiteral("SELECT [id], [parent_id], [order], [name], [code], [active], [account_d], "
                                       "[account_k], [comment] FROM dbo.[tblAccountsPlan] ");

// Only an active value of exactly 1 reads as true, so 0, 2 or any other stored number gives an
// inactive account.
DfAccountRecord ReadRecord(CADORecordset &rs)
{
    DfAccountRecord a;
    rs.GetFieldValue(QStringLiteral("id"), a.id);
    rs.GetFieldValue(QStringLiteral("parent_id"), a.parentId);
    rs.GetFieldValue(QStringLiteral("order"), a.order);
    rs.GetFieldValue(QStringLiteral("name"), a.name);
    rs.GetFieldValue(QStringLiteral("code"), a.code);
    int active = 0;
    rs.GetFieldValue(QStringLiteral("active"), active);
    a.active = active == 1;
    rs.GetFieldValue(QStringLiteral("account_d"), a.accountD);
    rs.GetFieldValue(QStringLiteral("account_k"), a.accountK);
    rs.GetFieldValue(QStringLiteral("comment"), a.comment);
    return a;
}

// Appends to accounts rather than clearing it, so callers pass an empty vector. It returns false
// for a null database or a failed query, and true with nothing added when no row matches. Rows
// whose id is NULL are skipped.
bool ReadWhere(CADODatabase *db, const QString &where, const QVariantList &params,
               std::vector<DfAccountRecord> &accounts)
{
    CADORecordset rs(db);
    if (!db || !rs.Open(kSelect + where, CADORecordset::openQuery, params))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
        if (!rs.IsFieldNull(QStringLiteral("id")))
            accounts.push_back(ReadRecord(rs));
    return true;
}

// The live siblings as stored; the id breaks ties of a damaged order.
bool ReadSiblingIds(CADODatabase *db, int parentId, std::vector<int> &ids)
{
    std::vector<DfAccountRecord> siblings;
    if (!ReadWhere(db, QStringLiteral("WHERE [parent_id]=? AND [deleted]=0 ORDER BY [order], [id]"), {parentId},
                   siblings))
        return false;
    for (const DfAccountRecord &s : siblings)
        ids.push_back(s.id);
    return true;
}

// Gives each account of the list its position as order (and the parent).
bool Renumber(CADODatabase *db, int parentId, const std::vector<int> &ids)
{
    // Rewrites both columns for every id, not only the ones that moved. The order is the index in
    // the list, so the list {7, 3, 9} gives orders 0, 1, 2, and a re-parented account gets its new
    // parent_id in the same statement. It stops at the first failing UPDATE and leaves the earlier
    // ones to the caller's transaction.
    for (size_t i = 0; i < ids.size(); ++i)
        if (!db->Execute(QStringLiteral("UPDATE dbo.[tblAccountsPlan] SET [parent_id]=?, [order]=? WHERE [id]=?"),
                         {parentId, int(i), ids[i]}))
            return false;
    return true;
}

// Goes depth-first: the live children of id are read as the siblings under that parent, and each
// subtree is marked before the account itself. The recursion is as deep as the branch.
bool MarkBranchDeleted(CADODatabase *db, int id)
{
    std::vector<int> children;
    if (!ReadSiblingIds(db, id, children))
        return false;
    for (const int child : children)
        if (!MarkBranchDeleted(db, child))
            return false;
    return DfSoftDelete(db, "tblAccountsPlan", {{"id", id}});
}

} // namespace

// For example, accountD "20", an empty accountK and the comment "x" give "D:20; x"; three empty
// fields give an empty string.
QString DfAccountDetails(const DfAccountRecord &account)
{
    QStringList parts;
    if (!account.accountD.isEmpty())
        parts << QStringLiteral("D:") + account.accountD;
    if (!account.accountK.isEmpty())
        parts << QStringLiteral("K:") + account.accountK;
    if (!account.comment.isEmpty())
        parts << account.comment;
    return parts.join(QStringLiteral("; "));
}

QString DfAccountCaption(const QString &name, const QString &code)
{
    return code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')');
}

bool ReadDfAccounts(CADODatabase *db, int parentId, std::vector<DfAccountRecord> &accounts)
{
    return ReadWhere(Db(db), QStringLiteral("WHERE [parent_id]=? AND [deleted]=0 ORDER BY [order], [id]"),
                     {parentId}, accounts);
}

bool ReadAllDfAccounts(CADODatabase *db, std::vector<DfAccountRecord> &accounts)
{
    return ReadWhere(Db(db), QStringLiteral("WHERE [deleted]=0 ORDER BY [order], [id]"), {}, accounts);
}

// A missing id, a deleted account and a failed query all give nullopt, so callers cannot tell them
// apart.
std::optional<DfAccountRecord> ReadDfAccount(CADODatabase *db, int id)
{
    std::vector<DfAccountRecord> found;
    if (!ReadWhere(Db(db), QStringLiteral("WHERE [id]=? AND [deleted]=0"), {id}, found) || found.empty())
        return std::nullopt;
    return found.front();
}

// The order stored with the insert is only provisional; Renumber then rewrites every sibling, the
// new one included. The transaction keeps the insert and the renumbering together.
int AddDfAccount(CADODatabase *db, int parentId, int position, const QString &name)
{
    db = Db(db);
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return 0;
    std::vector<int> siblings;
    if (!ReadSiblingIds(db, parentId, siblings))
        return 0;
    // With 3 siblings, a position of -1 puts the account first (order 0) and 10 puts it last
    // (order 3).
    position = std::clamp(position, 0, int(siblings.size()));
    const qint64 id = DfInsert(db, "tblAccountsPlan", {{"parent_id", parentId}, {"name", name}, {"order", position}});
    if (id == 0)
        return 0;
    // Inserting the id at position shifts each later sibling one index on, which Renumber stores
    // as its old order plus one.
    siblings.insert(siblings.begin() + position, int(id));
    // Finish gets Renumber's result, so a failed renumbering returns 0 even though DfInsert
    // produced an id.
    if (!transaction.Finish(Renumber(db, parentId, siblings)))
        return 0;
    return int(id);
}

bool RenameDfAccount(CADODatabase *db, int id, const QString &name)
{
    return DfExecute(Db(db), QStringLiteral("UPDATE dbo.[tblAccountsPlan] SET [name]=? WHERE [id]=?"), {name, id});
}

// The account is read first to learn its parent. After the branch is marked, the parent's
// remaining live children are read again and renumbered, which closes the gap: deleting order 1 of
// orders 0, 1, 2 leaves 0, 1.
bool DeleteDfAccountBranch(CADODatabase *db, int id)
{
    db = Db(db);
    const std::optional<DfAccountRecord> account = ReadDfAccount(db, id);
    if (!account)
        return false;
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return false;
    std::vector<int> siblings;
    bool ok = MarkBranchDeleted(db, id) && ReadSiblingIds(db, account->parentId, siblings) &&
              Renumber(db, account->parentId, siblings);
    return transaction.Finish(ok);
}

bool UpdateDfAccountProperties(CADODatabase *db, int id, bool active, const QString &accountD,
                               const QString &accountK, const QString &comment)
{
    return DfExecute(Db(db),
                     QStringLiteral("UPDATE dbo.[tblAccountsPlan] SET [active]=?, [account_d]=?, [account_k]=?, "
                                    "[comment]=? WHERE [id]=?"),
                     {active ? 1 : 0, accountD, accountK, comment, id});
}

// Every move works on the sibling id list in stored order and renumbers each list it changed, all
// inside one transaction.
bool MoveDfAccount(CADODatabase *db, int id, DfAccountMove move)
{
    db = Db(db);
    const std::optional<DfAccountRecord> account = ReadDfAccount(db, id);
    if (!account)
        return false;
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return false;
    std::vector<int> siblings;
    if (!ReadSiblingIds(db, account->parentId, siblings))
        return false;
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    if (at == siblings.end())
        return false;
    const int position = int(at - siblings.begin());
    bool ok = false;
    switch (move) {
    case DfAccountMove::Up:
    case DfAccountMove::Down: {
        const int other = move == DfAccountMove::Up ? position - 1 : position + 1;
        // Up from position 0 gives -1 and Down from the last position gives size; both are
        // refused.
        if (other < 0 || other >= int(siblings.size()))
            return false;
        std::swap(siblings[size_t(position)], siblings[size_t(other)]);
        ok = Renumber(db, account->parentId, siblings);
        break;
    }
    // The previous sibling becomes the parent and the account goes after its existing children.
    // Its own children follow it, since only its parent_id changes. Siblings A, B, C with B moved
    // in give A, C (orders 0, 1), and B becomes A's last child.
    case DfAccountMove::In: {
        if (position == 0)
            return false;
        const int newParent = siblings[size_t(position - 1)];
        std::vector<int> children;
        if (!ReadSiblingIds(db, newParent, children))
            return false;
        siblings.erase(at);
        children.push_back(id);
        ok = Renumber(db, account->parentId, siblings) && Renumber(db, newParent, children);
        break;
    }
    case DfAccountMove::Out: {
        // A top-level account has no outer level to move to.
        if (account->parentId == 0)
            return false;
        const std::optional<DfAccountRecord> parent = ReadDfAccount(db, account->parentId);
        if (!parent)
            return false;
        std::vector<int> outer;
        if (!ReadSiblingIds(db, parent->parentId, outer))
            return false;
        const auto parentAt = std::find(outer.begin(), outer.end(), parent->id);
        if (parentAt == outer.end())
            return false;
        // The account lands just after its old parent: an outer list P, Q with the account under P
        // becomes P, X, Q. Renumbering the outer list also sets the account's parent_id to the
        // grandparent.
        outer.insert(parentAt + 1, id);
        siblings.erase(at);
        ok = Renumber(db, account->parentId, siblings) && Renumber(db, parent->parentId, outer);
        break;
    }
    }
    return transaction.Finish(ok);
}
