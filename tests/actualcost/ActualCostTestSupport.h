/*
 * Provides a test base that opens a scratch database through ScratchDatabaseTest and then makes
 * sure the program's schema exists, so each test starts on a database with the tables in place. It
 * also gives two small query helpers for checking what a test has written.
 */
#pragma once

// A scratch database of either engine with the program's tables.
#include "common/TestDatabase.h"
#include "core/DatabaseSchema.h"
#include "platform/AdoDatabase.h"

#include <gtest/gtest.h>

class ActualCostDbTest : public ScratchDatabaseTest
{
protected:
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        // A schema that cannot be ensured ends the test, and the error text goes into the failure
        // message.
        ASSERT_TRUE(EnsureSchema(m_db, &error)) << qPrintable(error);
    }

    // Live rows of a table matching a condition of bound values.
    int Count(const QString &table, const QString &where = QStringLiteral("1=1"), const QVariantList &params = {})
    {
        CADORecordset rs(&m_db);
        // The table name and the where clause are pasted into the SQL text and only the params are
        // bound, so the callers provide both table and clause. A query that fails to open returns
        // -1, which a caller can tell apart from a count of 0.
        if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS [n] FROM [%1] WHERE %2").arg(table, where),
                     CADORecordset::openQuery, params))
            return -1;
        int n = -1;
        rs.GetFieldValue(QStringLiteral("n"), n);
        return n;
    }
    QVariant Field(const QString &sql, const QVariantList &params, const QString &field)
    {
        CADORecordset rs(&m_db);
        QVariant value;
        // Only the first row is read. A failed query or an empty result both give a null QVariant.
        if (rs.Open(sql, CADORecordset::openQuery, params) && !rs.IsEOF())
            rs.GetFieldValue(field, value);
        return value;
    }
};
