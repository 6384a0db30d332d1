/*
 * A scripted web service for tests: the constructor points the ws_server profile value at a
 * loopback HTTP server for the object's lifetime and routes every request to Answer. Tests fill
 * providers, the info message, per-operation failures and a chunk hook through setters that take
 * m_mutex; Answer, run on the server's thread, takes the same lock while it turns that state into
 * SOAP envelopes. Calls and LastElement read back the requests the server recorded, and Element,
 * Soap and Escaped build and pick apart the XML by plain text search.
 */
#pragma once

// The maker's web service as the loopback server plays it: GetProviders
// with a list of providers, GetProviderData with each provider's archive
// in Base64 chunks, GetInfoMsg with a message. The test sets the answers
// before the calls; the server thread reads them under a lock.
#include "common/LoopbackHttpServer.h"
#include "common/ScopedProfileValue.h"
#include "exchange/WebService.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct ServedProvider
{
    uint32_t id = 0;
    QString name;
    int date = 45200;
    int type = 64;
    int status = 1;
    QString descriptionLt;
    QString descriptionHtml;
    QList<QByteArray> chunks; // Base64 texts
};

struct ServedInfoMessage
{
    int status = 1;
    int id = 7;
    int year = 2030, month = 1, day = 1;
    QString message;
    bool complete = true; // false: the Message element is left out
};

class CWebServiceScript
{
public:
    CWebServiceScript()
    {
        // Set in the body, since m_server is declared after m_endpoint and would not yet be
        // constructed in the initialiser list; the old profile value comes back when the script
        // object goes.
        m_endpoint = std::make_unique<ScopedProfileValue>(QStringLiteral("ws_server"), m_server.BaseUrl(),
                                                          QString::fromLatin1(kWebServiceSection));
        m_server.SetHandler([this](const HttpRecorded &request) { return Answer(request); });
    }

    bool IsListening() const { return m_server.IsListening(); }
    CLoopbackHttpServer &Server() { return m_server; }

    // The archive cut into that many Base64 chunks.
    static QList<QByteArray> Chunks(const QByteArray &archive, int count)
    {
        QList<QByteArray> out;
        // Ceiling division: 10 bytes in 3 chunks gives step 4 and pieces of 4, 4 and 2 bytes; 2
        // bytes in 3 chunks gives step 1 and an empty last chunk; a count of 0 or less gives an
        // empty list.
        const int step = count > 0 ? int((archive.size() + count - 1) / count) : 0;
        for (int i = 0; i < count; ++i)
            out << archive.mid(i * step, step).toBase64();
        return out;
    }

    void SetProviders(const QList<ServedProvider> &providers, int status = 1)
    {
        QMutexLocker lock(&m_mutex);
        m_providers = providers;
        m_providersStatus = status;
    }
    void SetInfoMessage(const ServedInfoMessage &message)
    {
        QMutexLocker lock(&m_mutex);
        m_info = message;
    }
    // Answers this HTTP status to every call of the operation (200: as scripted).
    void SetFailure(const QByteArray &operation, int status)
    {
        QMutexLocker lock(&m_mutex);
        // Storing 200 keeps the entry but makes Answer pass it over.
        m_failures[operation] = status;
    }
    // Changes the answer of one chunk (id, chunk number).
    void SetChunkHook(std::function<void(uint32_t, int, HttpScript &)> hook)
    {
        QMutexLocker lock(&m_mutex);
        m_hook = std::move(hook);
    }

    int Calls(const QByteArray &operation) const
    {
        int n = 0;
        for (const HttpRecorded &r : m_server.Requests())
            n += r.Operation() == operation;
        return n;
    }
    // The text of an element of the last request of the operation.
    QByteArray LastElement(const QByteArray &operation, const QByteArray &name) const
    {
        QByteArray body;
        // The body of the last matching request wins; with none the body stays empty and so does
        // the result.
        for (const HttpRecorded &r : m_server.Requests())
            if (r.Operation() == operation)
                body = r.body;
        return Element(body, name);
    }

    static QByteArray Element(const QByteArray &body, const QByteArray &name)
    {
        const QByteArray open = "<" + name + ">";
        // Only a bare tag matches: "<Chunk>" is found, "<Chunk attr>" is not. With body "<a>x</a>"
        // and name "a", start is 3, the close tag sits at 4 and the result is "x".
        const int from = int(body.indexOf(open));
        if (from < 0)
            return {};
        const int start = from + int(open.size());
        const QByteArray close = "</" + name + ">";
        return body.mid(start, body.indexOf(close, start) - start);
    }
    static QByteArray Soap(const QByteArray &operation, const QByteArray &inner)
    {
        // For "GetInfoMsg" the inner text sits in GetInfoMsgResult inside GetInfoMsgResponse
        // inside the SOAP body.
        return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" + operation +
               "Response><" + operation + "Result>" + inner + "</" + operation + "Result></" + operation +
               "Response></soap:Body></soap:Envelope>";
    }
    static QByteArray Escaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

private:
    HttpScript Answer(const HttpRecorded &request)
    {
        QMutexLocker lock(&m_mutex);
        HttpScript answer;
        const QByteArray operation = request.Operation();
        // A scripted failure for the operation wins over every scripted answer, and nothing else
        // of the answer is filled in.
        if (const int status = m_failures.value(operation, 200); status != 200) {
            answer.status = status;
            return answer;
        }
        if (operation == "GetProviders") {
            QByteArray inner = "<result><status>" + QByteArray::number(m_providersStatus) + "</status>";
            for (const ServedProvider &p : std::as_const(m_providers))
                inner += "<provider><id>" + QByteArray::number(p.id) + "</id><name>" + Escaped(p.name) +
                         "</name><date>" + QByteArray::number(p.date) + "</date><type>" + QByteArray::number(p.type) +
                         "</type><aux>0</aux><description_lt>" + Escaped(p.descriptionLt) +
                         "</description_lt><description_lt_html>" + Escaped(p.descriptionHtml) +
                         "</description_lt_html><chunks>" + QByteArray::number(p.chunks.size()) + "</chunks><status>" +
                         QByteArray::number(p.status) + "</status></provider>";
            answer.body = Soap(operation, inner + "</result>");
        } else if (operation == "GetProviderData") {
            // A missing element gives empty text, which converts to 0, so a request without
            // ProviderID asks for id 0.
            const uint32_t id = Element(request.body, "ProviderID").toUInt();
            const int chunk = Element(request.body, "Chunk").toInt();
            // The hook runs first and may fill the body or set a status; only when it left the
            // body empty and the status at 200 is the scripted chunk served, and a chunk number
            // outside the list serves an empty result.
            if (m_hook)
                m_hook(id, chunk, answer);
            if (answer.body.isEmpty() && answer.status == 200)
                for (const ServedProvider &p : std::as_const(m_providers))
                    if (p.id == id)
                        answer.body = Soap(operation, p.chunks.value(chunk));
        } else if (operation == "GetInfoMsg") {
            // Read while the lock is still held, so a concurrent SetInfoMessage cannot change it
            // half way.
            const ServedInfoMessage &m = m_info;
            answer.body =
                Soap(operation, "<result><status>" + QByteArray::number(m.status) + "</status><InfoMsgID>" +
                                    QByteArray::number(m.id) + "</InfoMsgID><ExpireYear>" + QByteArray::number(m.year) +
                                    "</ExpireYear><ExpireMonth>" + QByteArray::number(m.month) +
                                    "</ExpireMonth><ExpireDay>" + QByteArray::number(m.day) + "</ExpireDay>" +
                                    (m.complete ? "<Message>" + Escaped(m.message) + "</Message>" : QByteArray()) +
                                    "</result>");
        } else {
            // The reachability probe: any answer will do.
            answer.body = "ok";
        }
        return answer;
    }

    std::unique_ptr<ScopedProfileValue> m_endpoint;
    // Guards the scripted answers below it, which the test thread writes and the server thread
    // reads.
    QMutex m_mutex;
    QList<ServedProvider> m_providers;
    int m_providersStatus = 1;
    ServedInfoMessage m_info;
    QHash<QByteArray, int> m_failures;
    std::function<void(uint32_t, int, HttpScript &)> m_hook;
    // Last: its thread stops before anything it reads goes.
    CLoopbackHttpServer m_server;
};
