// The older wizard's downloader against the loopback server.
#include "common/LoopbackHttpServer.h"
#include "exchange/HttpDownloader.h"

#include <gtest/gtest.h>

// The same loopback server is re-scripted for each case, and a new downloader is made for each
// case, so no downloader state carries from one case to the next. The server's recorded requests
// do accumulate over all four cases and are checked after the loop.
TEST(HttpDownloader, BodyStatusAndHeadersFromTheServer)
{
    CLoopbackHttpServer server;
    // Without a bound socket every case would fail to connect, so the test stops here rather than
    // report four misleading failures.
    ASSERT_TRUE(server.IsListening());
    // One row per server behaviour: the status and send mode the server uses, then what Download
    // returns, what GetStatusCode reports and whether GetLastError is non-empty.
    struct Case
    {
        const char *name;
        int status;
        HttpScript::Send send;
        int result;
        int statusCode;
        bool lastError;
    };
    // The body is about 11,000 bytes. Its non-ASCII letters let the byte comparison on success
    // show that the body arrives unchanged.
    const QByteArray body = QByteArray("<providers><provider id=\"1\" name=\"Ēķis\"/></providers>").repeated(200);
    // A 404 that arrives whole still counts as a download (result 1, status kept, no error). Only
    // a body cut short gives result 0, status 0 and an error text.
    const Case cases[] = {
        {"whole", 200, HttpScript::Send::Whole, 1, 200, false},
        {"in pieces", 200, HttpScript::Send::Chunked, 1, 200, false},
        {"not found is an answer", 404, HttpScript::Send::Whole, 1, 404, false},
        {"closed before its announced length", 200, HttpScript::Send::Truncated, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpScript script;
        script.status = c.status;
        script.body = body;
        script.send = c.send;
        script.pieceSize = 1000;
        // This custom header is checked for verbatim, with its CRLF, in the raw header text on
        // success.
        script.headers = {{"X-Price-List", "7"}};
        server.Serve("GET", script);
        CHttpDownloader downloader;
        downloader.SetReload(true);
        downloader.SetDataReceiveTimeout(5000);
        // The buffer is filled in advance, so the equality check on success shows that Download
        // replaces its contents rather than appending to them.
        QByteArray received = "stale";
        QStringList texts;
        // The path has an empty parameter and a bare one. The recorded-request checks after the
        // loop confirm that it reaches the server unchanged and that the third argument is sent as
        // User-Agent.
        EXPECT_EQ(downloader.Download(server.BaseUrl() + QStringLiteral("/price_data/prices.asp?p=5&c=&i"), received,
                                      QStringLiteral("Velm"), [&](const QString &t) { texts << t; }),
                  c.result);
        EXPECT_EQ(downloader.GetStatusCode(), c.statusCode);
        EXPECT_EQ(!downloader.GetLastError().isEmpty(), c.lastError);
        if (c.result) {
            EXPECT_EQ(received, body);
            EXPECT_TRUE(downloader.GetRawHeaders().contains(QStringLiteral("X-Price-List: 7\r\n")));
            EXPECT_TRUE(downloader.GetRawHeaders().startsWith(QStringLiteral("HTTP/1.1 %1").arg(c.status)));
            // On success the last status text is empty, while on failure it is not. At least one
            // progress text mentioning "Read " appears.
            EXPECT_TRUE(texts.last().isEmpty());
            EXPECT_TRUE(texts.filter(QStringLiteral("Read ")).size() >= 1);
        } else {
            EXPECT_FALSE(texts.last().isEmpty());
        }
    }
    // The first recorded request comes from the "whole" case.
    const QList<HttpRecorded> requests = server.Requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].path, "/price_data/prices.asp?p=5&c=&i");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Velm");
}

// A body that ends before the length its head announced is no download,
// whether the connection closes early or the chunks end early; the caller's
// body stays as it was.
TEST(HttpDownloader, ShorterThanAnnouncedIsAFailure)
{
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    struct Case
    {
        const char *name;
        HttpScript::Send send;
        qsizetype size;
        QByteArray announced; // a Content-Length of the script's own; empty: the body's
    };
    const Case cases[] = {
        {"closed early, small", HttpScript::Send::Truncated, 10000, {}},
        {"closed early, past the network layer's buffer", HttpScript::Send::Truncated, 8 << 20, {}},
        {"chunks ending early", HttpScript::Send::Chunked, 10000, "20000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpScript script;
        script.body = QByteArray(c.size, 'p');
        script.send = c.send;
        script.pieceSize = 64 * 1024;
        // The header is set only when a row announces its own length; otherwise the body's length
        // is what is announced.
        if (!c.announced.isEmpty())
            script.headers = {{"Content-Length", c.announced}};
        server.Serve("GET", script);
        CHttpDownloader downloader;
        downloader.SetDataReceiveTimeout(5000);
        QByteArray received = "as it was";
        QString last;
        EXPECT_EQ(downloader.Download(server.BaseUrl() + QStringLiteral("/list"), received, QStringLiteral("Velm"),
                                      [&](const QString &t) { last = t; }),
                  0);
        EXPECT_EQ(received, QByteArray("as it was"));
        EXPECT_FALSE(last.isEmpty());
        EXPECT_FALSE(downloader.GetLastError().isEmpty());
    }
}

TEST(HttpDownloader, NoServerIsAnOpenError)
{
    // The port is taken from a server that is destroyed at the end of the inner block, so nothing
    // listens on it when Download runs.
    quint16 port = 0;
    {
        CLoopbackHttpServer gone;
        port = gone.Port();
    }
    CHttpDownloader downloader;
    QByteArray received;
    QString last;
    EXPECT_EQ(downloader.Download(QStringLiteral("http://127.0.0.1:%1/x").arg(port), received, QStringLiteral("Velm"),
                                  [&](const QString &t) { last = t; }),
              0);
    EXPECT_FALSE(last.isEmpty());
    // A failed connection leaves GetLastError empty and the status code 0, with only the status
    // text reporting it. This separates it from the read failures above, which do set an error.
    EXPECT_TRUE(downloader.GetLastError().isEmpty());
    EXPECT_EQ(downloader.GetStatusCode(), 0);
}
