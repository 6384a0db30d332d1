/*
 * Checks the per-thread error record. Two reports on the main thread leave only the second. A new
 * thread starts with no record and sees only its own. A read takes the record, so the next read
 * finds nothing.
 */
#include "platform/ErrorInfo.h"

#include <QThread>
#include <gtest/gtest.h>

// The error record belongs to the thread that set it, and reading takes it.
TEST(ErrorInfo, IsPerThreadAndTakenByTheReader)
{
    const QUuid iid = QUuid::fromString(QLatin1String("{BDE3FE61-4575-405A-B40D-92F18A5C1C48}"));
    // Clears any record earlier tests left on this thread, so the two reports below start from
    // nothing.
    GetErrorInfo(nullptr, nullptr);
    EXPECT_EQ(ReportError(iid, QStringLiteral("pirmā")), E_FAIL);
    EXPECT_EQ(ReportError(iid, QStringLiteral("otrā")), E_FAIL);

    bool seenThere = true;
    QString textThere;
    QThread *other = QThread::create([&] {
        seenThere = GetErrorInfo(nullptr, nullptr);
        SetErrorInfo(QUuid(), QStringLiteral("citā pavedienā"));
        GetErrorInfo(nullptr, &textThere);
    });
    other->start();
    ASSERT_TRUE(other->wait(10000));
    delete other;
    EXPECT_FALSE(seenThere);
    EXPECT_EQ(textThere, QStringLiteral("citā pavedienā"));

    QUuid readIid;
    QString text;
    ASSERT_TRUE(GetErrorInfo(&readIid, &text));
    EXPECT_EQ(readIid, iid);
    EXPECT_EQ(text, QStringLiteral("otrā"));
    EXPECT_FALSE(GetErrorInfo(&readIid, &text));
}
