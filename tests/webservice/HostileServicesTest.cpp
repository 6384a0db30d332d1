// Services that misbehave: an endless answer, one announcing gigabytes, one
// trickling a byte at a time. Each runs in a child process under an
// address-space and a time limit; every call fails as a broken transfer
// does and leaves the caller's answer as it was.
#include "common/BoundedChild.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScopedProfileValue.h"
#include "exchange/HttpDownloader.h"
#include "exchange/WebService.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const QString kSection = QString::fromLatin1(kWebServiceSection);

struct CHostileCase
{
    const char *name;
    HttpScript script;
};

HttpScript Endless(qint64 announced)
{
    HttpScript script;
    script.send = HttpScript::Send::Endless;
    script.announcedLength = announced;
    return script;
}

TEST(HostileServices, AnswersWithoutEndMeetTheLimit)
{
    if (!InBoundedChild()) {
        ExpectPassesBounded({512ll << 20, 30});
        return;
    }
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    ScopedProfileValue endpoint(QStringLiteral("ws_server"), server.BaseUrl(), kSection);
    const CHostileCase cases[] = {
        {"endless", Endless(0)},
        {"announcing 8 GB", Endless(8ll << 30)},
    };
    for (const CHostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve("Op", c.script);
        server.Serve("GET", c.script);
        QString answer = QStringLiteral("as it was");
        EXPECT_FALSE(CallWebService(QStringLiteral("Op"), {}, answer));
        EXPECT_EQ(answer, QStringLiteral("as it was"));
        QString text = QStringLiteral("as it was");
        EXPECT_FALSE(CallWebServiceText(QStringLiteral("Op"), {}, text));
        EXPECT_EQ(text, QStringLiteral("as it was"));
        // The probe needs no more than the status.
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(IsWebServiceReachable());
        EXPECT_LT(clock.elapsed(), 5000);

        CHttpDownloader downloader;
        QByteArray body = "as it was";
        QString last;
        EXPECT_EQ(downloader.Download(server.BaseUrl() + QStringLiteral("/list"), body, QStringLiteral("Velm"),
                                      [&](const QString &t) { last = t; }),
                  0);
        EXPECT_EQ(body, QByteArray("as it was"));
        EXPECT_FALSE(last.isEmpty());
    }
}

TEST(HostileServices, TrickleMeetsTheDeadline)
{
    if (!InBoundedChild()) {
        ExpectPassesBounded({512ll << 20, 30});
        return;
    }
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    ScopedProfileValue endpoint(QStringLiteral("ws_server"), server.BaseUrl(), kSection);
    HttpScript trickle;
    trickle.send = HttpScript::Send::Trickle;
    trickle.body = QByteArray(200, 'x');
    trickle.intervalMs = 200;
    server.Serve("Op", trickle);
    server.Serve("GET", trickle);

    // A byte well within the time-out without progress, but no end.
    WebCallOptions options;
    options.timeoutMs = 5000;
    options.deadlineMs = 1500;
    QString answer = QStringLiteral("as it was");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(CallWebService(QStringLiteral("Op"), {}, answer, options));
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(answer, QStringLiteral("as it was"));

    CHttpDownloader downloader;
    downloader.SetDataReceiveTimeout(5000);
    downloader.SetDeadline(1500);
    QByteArray body = "as it was";
    clock.restart();
    EXPECT_EQ(downloader.Download(server.BaseUrl() + QStringLiteral("/list"), body, QStringLiteral("Velm")), 0);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(body, QByteArray("as it was"));
    EXPECT_FALSE(downloader.GetLastError().isEmpty());
}

} // namespace
