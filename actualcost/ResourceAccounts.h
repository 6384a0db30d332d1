#pragma once

#include <QString>
#include <optional>
#include <vector>

class CADODatabase;

// The accounts and notes of an object's resources (tblAccounts): one row
// per object and resource name, kept when the account is taken away
// (marked deleted) and revived when one is given again. A null database
// stands for the module's connection.

// One resource of the object (name, kind) with its row of tblAccounts.
struct DfResourceAccountRow
{
    QString name;
    int type = 0;
    int subitemAux = 0;
    // The tblAccounts row; 0 while the name has none.
    int rowId = 0;
    bool rowDeleted = false;
    bool hasAccount = false; // the row's account exists in the chart
    int accountId = 0;
    QString accountName;
    QString accountCode;
    bool accountDeleted = false;
    bool hasComment = false;
    QString comment;
};

// The object's live resources, one row per name and kind, by kind, variant
// and name. Two kinds of one name share their tblAccounts row.
bool ReadResourceAccountRows(CADODatabase *db, int docId, std::vector<DfResourceAccountRow> &rows);
// What the accounts page shows as the account: "name (code)"; "[…] - dzēsts"
// for an account deleted in the chart; empty without a live assignment.
QString DfResourceAccountText(const DfResourceAccountRow &row);
// The account of a live row; 0 for a row without account or a deleted
// row; none when the row could not be read.
std::optional<int> ReadAssignedAccount(CADODatabase *db, int rowId);

// Gives the object's resource name the account (0: none, the row marked
// deleted), creating its row or reviving the one kept, all in one
// transaction; the row's id, or 0 when nothing was stored.
int AssignResourceAccount(CADODatabase *db, int docId, const QString &name, int accountId);
// Stores the note of the name's row, creating the row (without account)
// when the name has none; the row's id, or 0.
int SetResourceAccountComment(CADODatabase *db, int docId, const QString &name, const QString &comment);
