// Services that misbehave: an endless answer sent as fast as the machine
// moves bytes (in chunks, or without a length), one announcing gigabytes, one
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
#include <ostream>

namespace {

const QString kSection = QString::fromLatin1(kWebServiceSection);

HttpScript Endless(HttpScript::Send send, qint64 announced = 0)
{
    HttpScript script;
    script.send = send;
    script.announcedLength = announced;
    return script;
}

struct CEndlessServer
{
    const char *name;
    HttpScript script;
};

const CEndlessServer kEndlessServers[] = {
    {"chunked", Endless(HttpScript::Send::EndlessChunked)},
    {"without_length", Endless(HttpScript::Send::Endless)},
    {"announcing_8_GB", Endless(HttpScript::Send::Endless, 8ll << 30)},
};

enum class EndlessCall { Service, Reachability, Download };

struct CEndlessCase
{
    CEndlessServer server;
    EndlessCall call;
};

const char *NameOf(EndlessCall call)
{
    switch (call) {
    case EndlessCall::Service:
        return "service_call";
    case EndlessCall::Reachability:
        return "reachability_check";
    case EndlessCall::Download:
        return "download";
    }
    return "";
}

void PrintTo(const CEndlessCase &c, std::ostream *out)
{
    *out << c.server.name << ' ' << NameOf(c.call);
}

class EndlessAnswer : public ::testing::TestWithParam<CEndlessCase>
{
};

// However fast the server sends, the network layer holds no more than a
// few times the answer's limit before the call gives up; the reachability
// check gives up at the status.
TEST_P(EndlessAnswer, FailsWithinAFewTimesTheLimit)
{
    if (!InBoundedChild()) {
        ExpectPassesBounded({512ll << 20, 30});
        return;
    }
    const CEndlessCase &c = GetParam();
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    ScopedProfileValue endpoint(QStringLiteral("ws_server"), server.BaseUrl(), kSection);
    server.Serve("Op", c.server.script);
    server.Serve("GET", c.server.script);
    const CPeakMemory peak;
    QElapsedTimer clock;
    clock.start();
    switch (c.call) {
    case EndlessCall::Service: {
        QString answer = QStringLiteral("as it was");
        EXPECT_FALSE(CallWebService(QStringLiteral("Op"), {}, answer));
        EXPECT_EQ(answer, QStringLiteral("as it was"));
        QString text = QStringLiteral("as it was");
        EXPECT_FALSE(CallWebServiceText(QStringLiteral("Op"), {}, text));
        EXPECT_EQ(text, QStringLiteral("as it was"));
        break;
    }
    case EndlessCall::Reachability:
        // The check needs no more than the status.
        EXPECT_TRUE(IsWebServiceReachable());
        EXPECT_LT(clock.elapsed(), 5000);
        break;
    case EndlessCall::Download: {
        CHttpDownloader downloader;
        QByteArray body = "as it was";
        QString last;
        EXPECT_EQ(downloader.Download(server.BaseUrl() + QStringLiteral("/list"), body, QStringLiteral("Velm"),
                                      [&](const QString &t) { last = t; }),
                  0);
        EXPECT_EQ(body, QByteArray("as it was"));
        EXPECT_FALSE(last.isEmpty());
        break;
    }
    }
    const qint64 limit =
        c.call == EndlessCall::Download ? CHttpDownloader::kDefaultMaxBytes : kWebServiceMaxAnswerBytes;
    // The check reads nothing of the body; a call holds the answer as far
    // as the limit, and no more than that ahead of it.
    const qint64 bound = c.call == EndlessCall::Reachability ? limit : 4 * limit;
    EXPECT_LT(peak.Growth(), bound) << "the peak grew by " << (peak.Growth() >> 20) << " MB";
}

std::vector<CEndlessCase> EndlessCases()
{
    std::vector<CEndlessCase> cases;
    for (const CEndlessServer &server : kEndlessServers)
        for (EndlessCall call : {EndlessCall::Service, EndlessCall::Reachability, EndlessCall::Download})
            cases.push_back({server, call});
    return cases;
}

std::string EndlessCaseName(const ::testing::TestParamInfo<CEndlessCase> &info)
{
    return std::string(info.param.server.name) + "_" + NameOf(info.param.call);
}

INSTANTIATE_TEST_SUITE_P(Servers, EndlessAnswer, ::testing::ValuesIn(EndlessCases()), EndlessCaseName);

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
