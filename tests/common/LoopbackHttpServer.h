#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QThread;

// One scripted answer of the loopback server.
struct HttpScript
{
    enum class Send {
        Whole,          // with Content-Length
        Chunked,        // Transfer-Encoding: chunked, pieceSize bytes a chunk
        Pieces,         // with Content-Length, written pieceSize bytes at a time
        CloseDelimited, // no length: the end of the body is the closed connection
        Truncated,      // Content-Length of the whole body, half of it, then closed
        CloseAtOnce,    // the connection closed without an answer
        NoAnswer,       // the request is read and never answered
        Endless,        // body bytes without end, as fast as the machine moves them
        EndlessChunked, // chunks without end, as fast as the machine moves them
        Trickle,        // with Content-Length, one byte of the body every intervalMs
    };
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Send send = Send::Whole;
    int pieceSize = 1;
    int delayMs = 0; // before the answer starts
    qint64 announcedLength = 0; // Endless: the Content-Length sent (0: none)
    int intervalMs = 1000;      // Trickle
};

// One request as it arrived.
struct HttpRecorded
{
    QByteArray method;
    QByteArray path;
    QByteArray head; // request line and headers, as sent
    QByteArray body;
    // The value of a header (name without regard to case); empty when absent.
    QByteArray Header(const QByteArray &name) const;
    // The SOAPAction's operation: what follows its last slash, unquoted.
    QByteArray Operation() const;
};

// A small HTTP server on 127.0.0.1 with a port of its own, running on a
// thread of its own so that a client may block the test's thread. Answers
// are scripted per SOAP operation (or per method for requests without
// SOAPAction), or by a handler; everything unscripted gets 404.
class CLoopbackHttpServer
{
public:
    using Handler = std::function<HttpScript(const HttpRecorded &)>;

    CLoopbackHttpServer();
    ~CLoopbackHttpServer();
    CLoopbackHttpServer(const CLoopbackHttpServer &) = delete;
    CLoopbackHttpServer &operator=(const CLoopbackHttpServer &) = delete;

    bool IsListening() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString BaseUrl() const;

    void Serve(const QByteArray &operationOrMethod, const HttpScript &script);
    void SetHandler(Handler handler);
    QList<HttpRecorded> Requests() const;
    void ClearRequests();

    // For the server thread.
    HttpScript ScriptFor(const HttpRecorded &request);
    // Takes the connection off the event loop: a thread of its own writes
    // the head, then the body without end with blocking writes, so that
    // nothing but the client's socket sets the pace.
    void WriteEndlessly(int descriptor, const QByteArray &head, bool chunked);

private:
    class Worker;
    std::unique_ptr<QThread> m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QPair<QByteArray, HttpScript>> m_scripts;
    Handler m_handler;
    QList<HttpRecorded> m_requests;
    struct Endless
    {
        int descriptor;
        std::thread writer;
    };
    std::vector<Endless> m_endless;
};
