// The web-service client against the loopback server: endpoint, envelope,
// reading the answer whole, the answer node rules, time-out and stop.
#include "common/LoopbackHttpServer.h"
#include "common/ScopedProfileValue.h"
#include "core/XmlHelpers.h"
#include "exchange/WebService.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Profile section of the web-service settings, read and written by every test here.
const QString kSection = QString::fromLatin1(kWebServiceSection);

// Wraps an inner body in a UTF-8 SOAP 1.1 envelope with the standard envelope namespace, so tests
// can build answers whose byte size they can count.
QByteArray SoapAnswer(const QByteArray &inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
}

// The client pointed at a loopback server for one test.
class WebServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asserting here stops the test before ws_server is pointed at a server that is not
        // listening.
        ASSERT_TRUE(m_server.IsListening());
        // The optional lets the profile value be built only after the check above; it is held for
        // the fixture's lifetime, so each test calls the loopback server by default.
        m_serverValue.emplace(QStringLiteral("ws_server"), m_server.BaseUrl(), kSection);
    }

    // Declared before m_serverValue, so it is destroyed after the profile value.
    CLoopbackHttpServer m_server;
    std::optional<ScopedProfileValue> m_serverValue;
};

} // namespace

TEST(WebServiceUrl, EndpointFromTheProfile)
{
    const QString section = kSection;
    struct Case
    {
        const char *name;
        const char *server; // null: absent
        const char *service;
        QString expected;
    };
    // Defaults give the https host with /services/KQN.asmx. A path service replaces only the path,
    // and a bare host is HTTPS. A numeric service becomes both port and path, as in
    // example.invalid:8443/8443, an http address stays plain HTTP, and an address's own port beats
    // the numeric service while the path is still the number.
    const Case cases[] = {
        {"defaults", nullptr, nullptr, QStringLiteral("https://ws.velm.lv/services/KQN.asmx")},
        {"path text keeps the default port", nullptr, "data/Other.asmx", QStringLiteral("https://ws.velm.lv/data/Other.asmx")},
        {"a host alone is HTTPS", "example.invalid", nullptr, QStringLiteral("https://example.invalid/services/KQN.asmx")},
        {"a numeric service is the port too", "example.invalid", "8443",
         QStringLiteral("https://example.invalid:8443/8443")},
        {"an http address is plain HTTP", "http://127.0.0.1", nullptr, QStringLiteral("http://127.0.0.1/services/KQN.asmx")},
        {"the address's own port wins", "http://127.0.0.1:9000", "8443", QStringLiteral("http://127.0.0.1:9000/8443")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared before each case so a value from the case before cannot leak into
        // this one.
        ProfileRemoveValue(section, QStringLiteral("ws_server"));
        ProfileRemoveValue(section, QStringLiteral("ws_service"));
        if (c.server)
            WriteProfileString(section, QStringLiteral("ws_server"), QString::fromUtf8(c.server));
        if (c.service)
            WriteProfileString(section, QStringLiteral("ws_service"), QString::fromUtf8(c.service));
        EXPECT_EQ(WebServiceUrl().toString(), c.expected);
    }
    // Leaves the profile without either key after the table.
    ProfileRemoveValue(section, QStringLiteral("ws_server"));
    ProfileRemoveValue(section, QStringLiteral("ws_service"));
}

TEST(WebServiceEnvelope, ElementTextsAreEscaped)
{
    ScopedProfileValue mode(QStringLiteral("ws_mode"), 3, kSection);
    // The expected output shows the default list is Mode, Version, Param, so index 2 is Param; it
    // gets characters that must be escaped, and ProviderID is appended after it.
    ServiceParams params = BuildServiceParams(false);
    params[2].second = QStringLiteral("a<&b");
    params.append({QStringLiteral("ProviderID"), QStringLiteral("310001")});
    // The envelope has no XML declaration and uses single-quoted namespace attributes; `<` and `&`
    // in element text come out as `&lt;` and `&amp;`.
    EXPECT_EQ(BuildSoapEnvelope(QStringLiteral("GetProviderData"), params),
              QByteArray("<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/' "
                         "xmlns:xs='http://www.w3.org/2001/XMLSchema' "
                         "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><soap:Body>"
                         "<GetProviderData xmlns='http://velm.lv/webservices'><Mode>3</Mode><Version>90901</Version>"
                         "<Param>a&lt;&amp;b</Param><ProviderID>310001</ProviderID></GetProviderData>"
                         "</soap:Body></soap:Envelope>"));
    // The feature-use report goes into Param when asked for.
    EXPECT_FALSE(BuildServiceParams(true).value(2).second.isEmpty());
}

TEST_F(WebServiceTest, RequestBytesAndHeadersAsSent)
{
    // Scripted answer for the GetProviders operation only.
    HttpScript ok;
    ok.body = SoapAnswer("<GetProvidersResponse><GetProvidersResult>x</GetProvidersResult></GetProvidersResponse>");
    m_server.Serve("GetProviders", ok);
    const ServiceParams params = BuildServiceParams(false);
    QString answer;
    ASSERT_TRUE(CallWebService(QStringLiteral("GetProviders"), params, answer));
    const QList<HttpRecorded> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1);
    const HttpRecorded &r = requests[0];
    // The same envelope is rebuilt so the recorded body can be compared byte for byte and
    // Content-Length checked against its size.
    const QByteArray envelope = BuildSoapEnvelope(QStringLiteral("GetProviders"), params);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/services/KQN.asmx");
    EXPECT_EQ(r.body, envelope);
    EXPECT_EQ(r.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(r.Header("Content-Length"), QByteArray::number(envelope.size()));
    // SOAPAction is the service namespace followed by the operation name, inside double quotes.
    EXPECT_EQ(r.Header("SOAPAction"), "\"http://velm.lv/webservices/GetProviders\"");
    EXPECT_EQ(r.Header("User-Agent"), "KQN Web Service Client");
    EXPECT_TRUE(envelope.startsWith("<soap:Envelope xmlns:soap='"));
    EXPECT_TRUE(envelope.endsWith("</GetProviders></soap:Body></soap:Envelope>"));
}

TEST_F(WebServiceTest, AnswersAsTheServerSendsThem)
{
    // Multi-byte UTF-8 letters check that the answer is decoded as UTF-8 whether it arrives whole
    // or one byte at a time.
    const QByteArray latvian = "Ēķis Būvmateriāli ŠČŅ";
    QByteArray exact = SoapAnswer("<R><Result>");
    const QByteArray tail = "</Result></R></soap:Body></soap:Envelope>";
    // Drops the envelope's closing text so the body can be padded to an exact size.
    exact.chop(int(strlen("</soap:Body></soap:Envelope>")));
    // The padding is 2048 minus the bytes so far minus the tail, so the whole answer is exactly
    // 2048 bytes.
    exact += QByteArray(2048 - exact.size() - tail.size(), 'z') + tail;
    ASSERT_EQ(exact.size(), 2048);
    // The number of 'z' characters inside Result: the total size minus the offset of "<Result>",
    // minus its 8 characters, minus the tail.
    const QString exactText(exact.size() - exact.indexOf("<Result>") - 8 - tail.size(), QLatin1Char('z'));
    using Send = HttpScript::Send;
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        Send send;
        int piece;
        bool call;          // CallWebService
        QByteArray answer;  // its answer, when it succeeds
        bool parsed;        // CallWebServiceText and Xml
        QString text;
    };
    const QByteArray withResult = SoapAnswer("<R><Result>" + latvian + "</Result></R>");
    // Truncated, status 500 and closed-at-once answers fail all three calls. An empty body,
    // non-XML, a response without Result and a foreign envelope namespace succeed as raw calls but
    // fail parsing, and an empty Result parses to empty text.
    const Case cases[] = {
        {"exactly 2048 bytes", 200, exact, Send::Whole, 0, true, exact, true, exactText},
        {"one byte at a time", 200, withResult, Send::Pieces, 1, true, withResult, true, QString::fromUtf8(latvian)},
        {"chunked", 200, exact, Send::Chunked, 100, true, exact, true, exactText},
        {"ended by closing", 200, withResult, Send::CloseDelimited, 0, true, withResult, true, QString::fromUtf8(latvian)},
        {"cut short", 200, withResult, Send::Truncated, 0, false, {}, false, {}},
        {"status 500", 500, withResult, Send::Whole, 0, false, {}, false, {}},
        {"closed without answer", 200, {}, Send::CloseAtOnce, 0, false, {}, false, {}},
        {"empty body", 200, {}, Send::Whole, 0, true, {}, false, {}},
        {"not XML", 200, "<soap:Envelope", Send::Whole, 0, true, "<soap:Envelope", false, {}},
        {"response without result", 200, SoapAnswer("<R></R>"), Send::Whole, 0, true, SoapAnswer("<R></R>"), false, {}},
        {"empty result", 200, SoapAnswer("<R><Result/></R>"), Send::Whole, 0, true, SoapAnswer("<R><Result/></R>"),
         true, QString()},
        {"another envelope namespace", 200,
         "<s:Envelope xmlns:s=\"urn:other\"><s:Body><R><Result>1</Result></R></s:Body></s:Envelope>", Send::Whole, 0,
         true, "<s:Envelope xmlns:s=\"urn:other\"><s:Body><R><Result>1</Result></R></s:Body></s:Envelope>", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpScript script;
        script.status = c.status;
        script.body = c.body;
        script.send = c.send;
        script.pieceSize = c.piece;
        // Serving "Op" again replaces the previous case's script.
        m_server.Serve("Op", script);
        // Starting from "stale" shows that a failed call leaves the caller's answer untouched.
        QString answer = QStringLiteral("stale");
        EXPECT_EQ(CallWebService(QStringLiteral("Op"), {}, answer), c.call);
        // A failed call leaves the caller's answer as it was.
        EXPECT_EQ(answer, c.call ? QString::fromUtf8(c.answer) : QStringLiteral("stale"));
        QString text = QStringLiteral("stale");
        EXPECT_EQ(CallWebServiceText(QStringLiteral("Op"), {}, text), c.parsed);
        if (c.parsed)
            EXPECT_EQ(text, c.text);
        pugi::xml_document holder;
        // The document owns the parent node; on success the Result element is appended as its
        // first child.
        const pugi::xml_node parent = holder.append_child("answers");
        EXPECT_EQ(CallWebServiceXml(QStringLiteral("Op"), {}, parent), c.parsed);
        if (c.parsed)
            EXPECT_STREQ(parent.first_child().name(), "Result");
    }
}

TEST_F(WebServiceTest, NumericServiceIsThePort)
{
    ScopedProfileValue server(QStringLiteral("ws_server"), QStringLiteral("http://127.0.0.1"), kSection);
    // A numeric service set to the server's port gives both the port and the path.
    ScopedProfileValue service(QStringLiteral("ws_service"), QString::number(m_server.Port()), kSection);
    HttpScript ok;
    ok.body = "fine";
    m_server.Serve("Op", ok);
    QString answer;
    EXPECT_TRUE(CallWebService(QStringLiteral("Op"), {}, answer));
    EXPECT_EQ(answer, QStringLiteral("fine"));
    ASSERT_EQ(m_server.Requests().size(), 1);
    // The request path is "/" followed by that port number.
    EXPECT_EQ(m_server.Requests()[0].path, "/" + QByteArray::number(m_server.Port()));
}

TEST_F(WebServiceTest, ProbeCountsAnyAnswer)
{
    // Nothing scripted: the server answers 404.
    EXPECT_TRUE(IsWebServiceReachable());
    ASSERT_EQ(m_server.Requests().size(), 1);
    EXPECT_EQ(m_server.Requests()[0].method, "GET");
    EXPECT_EQ(m_server.Requests()[0].Header("Accept"), "*/*");

    // Takes the port of a server destroyed at the end of the block, so the probe aims at a port
    // the test no longer listens on.
    quint16 deadPort = 0;
    {
        CLoopbackHttpServer gone;
        deadPort = gone.Port();
    }
    ScopedProfileValue dead(QStringLiteral("ws_server"), QStringLiteral("http://127.0.0.1:%1").arg(deadPort), kSection);
    EXPECT_FALSE(IsWebServiceReachable());
}

TEST_F(WebServiceTest, SilentServerEndsAtTheTimeOutAndAStopEndsAWait)
{
    HttpScript silent;
    silent.send = HttpScript::Send::NoAnswer;
    m_server.Serve("Op", silent);
    WebCallOptions options;
    options.timeoutMs = 300;
    QString answer;
    QElapsedTimer clock;
    clock.start();
    // The server never answers, so only the 300 ms time-out ends the call.
    EXPECT_FALSE(CallWebService(QStringLiteral("Op"), {}, answer, options));
    // 250 rather than 300 allows for timer granularity.
    EXPECT_GE(clock.elapsed(), 250);

    std::atomic<bool> stop{false};
    // Here the stop flag, set by another thread after 150 ms, is what ends the wait.
    options.timeoutMs = 0;
    options.stop = &stop;
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        QThread::msleep(150);
        stop = true;
    }));
    stopper->start();
    EXPECT_FALSE(CallWebService(QStringLiteral("Op"), {}, answer, options));
    // The thread is joined before the checks so the flag it writes by reference outlives the
    // lambda.
    stopper->wait();
    // The answer stays empty because neither call succeeded.
    EXPECT_TRUE(answer.isEmpty());
}

TEST_F(WebServiceTest, WorksFromAWorkerThread)
{
    HttpScript ok;
    ok.body = SoapAnswer("<R><Result>Ēķis</Result></R>");
    // 7-byte chunks may split the two-byte UTF-8 letters across chunk boundaries.
    ok.send = HttpScript::Send::Chunked;
    ok.pieceSize = 7;
    m_server.Serve("Op", ok);
    QString text;
    bool result = false;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = CallWebServiceText(QStringLiteral("Op"), BuildServiceParams(true), text); }));
    worker->start();
    // Joining before the checks makes result and text, captured by reference, final.
    worker->wait();
    EXPECT_TRUE(result);
    EXPECT_EQ(text, QStringLiteral("Ēķis"));
}
