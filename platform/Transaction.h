#pragma once

#include "platform/AdoDatabase.h"

// One transaction around a change of several statements; what is not
// committed is rolled back, so a failure leaves the tables as they were.
// Transactions nest (the connection counts them).
class CTransaction
{
public:
    explicit CTransaction(CADODatabase *db) : m_db(db), m_open(db && db->BeginTransaction()) {}
    ~CTransaction()
    {
        if (m_open)
            m_db->RollbackTransaction();
    }
    CTransaction(const CTransaction &) = delete;
    CTransaction &operator=(const CTransaction &) = delete;

    bool IsOpen() const { return m_open; }
    // Commits when ok, else rolls back; true only for a commit.
    bool Finish(bool ok)
    {
        if (!m_open)
            return false;
        m_open = false;
        if (!ok) {
            m_db->RollbackTransaction();
            return false;
        }
        return m_db->CommitTransaction();
    }

private:
    CADODatabase *m_db;
    bool m_open;
};
