#pragma once

#include <QString>
#include <optional>
#include <vector>

class CADODatabase;

// The chart of accounts (tblAccountsPlan): a tree of accounts, each with
// its 0-based order among the live accounts of its parent. Every change
// that takes several statements runs in one transaction, so the stored
// orders stay 0..n-1 among siblings or nothing changes. A null database
// stands for the module's connection.

struct DfAccountRecord
{
    int id = 0;
    int parentId = 0;
    int order = 0;
    QString name;
    QString code;
    bool active = false;
    QString accountD;
    QString accountK;
    QString comment;
};

// "D:debit; K:credit; comment", each part only when not empty.
QString DfAccountDetails(const DfAccountRecord &account);
// "name (code)", or the name alone without a code.
QString DfAccountCaption(const QString &name, const QString &code);

// The live children of a parent (0: the top level) in their order.
bool ReadDfAccounts(CADODatabase *db, int parentId, std::vector<DfAccountRecord> &accounts);
// Every live account of the chart, at any depth, in their order.
bool ReadAllDfAccounts(CADODatabase *db, std::vector<DfAccountRecord> &accounts);
std::optional<DfAccountRecord> ReadDfAccount(CADODatabase *db, int id);

// Inserts an account under the parent at the position, the later siblings
// moved one place on; the new id, or 0 when nothing was stored.
int AddDfAccount(CADODatabase *db, int parentId, int position, const QString &name);
bool RenameDfAccount(CADODatabase *db, int id, const QString &name);
// Marks the account and its whole branch deleted and closes the gap in
// its siblings' orders.
bool DeleteDfAccountBranch(CADODatabase *db, int id);
bool UpdateDfAccountProperties(CADODatabase *db, int id, bool active, const QString &accountD,
                               const QString &accountK, const QString &comment);

// Moves among the siblings (up: one place earlier), or one level in (under
// the previous sibling, as its last child) or out (just after the parent).
// Refused (false, nothing written) when there is no such place.
enum class DfAccountMove { Up, Down, In, Out };
bool MoveDfAccount(CADODatabase *db, int id, DfAccountMove move);
