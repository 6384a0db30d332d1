/*
 * Implements a scripted HTTP server for tests that runs on a worker thread. The Worker lives on
 * m_thread and accepts loopback connections. It buffers each socket's bytes until a full head and
 * a Content-Length body arrive, then asks the owner's ScriptFor for an answer. ScriptFor records
 * the request under the mutex and returns either the handler's result, the latest matching script
 * or a 404. Answer writes the reply in the script's Send mode: in parts spread over event-loop
 * timers, one byte at a time, or through a duplicated descriptor handed to a blocking writer
 * thread that the destructor stops.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray HttpRecorded::Header(const QByteArray &name) const
{
    const QList<QByteArray> lines = head.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // colon > 0 skips lines without a name; the first matching header wins.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray HttpRecorded::Operation() const
{
    QByteArray action = Header("SOAPAction");
    // "\"urn:x/Calc\"" becomes urn:x/Calc here and Calc below; without a slash the whole unquoted
    // value is returned.
    if (action.startsWith('"') && action.endsWith('"') && action.size() >= 2)
        action = action.mid(1, action.size() - 2);
    const int slash = action.lastIndexOf('/');
    return slash >= 0 ? action.mid(slash + 1) : action;
}

namespace {

QByteArray ReasonOf(int status)
{
    // Only the statuses used here get their standard reason phrase; any other status gets the
    // placeholder word "Status".
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Writes the parts in turn, one event-loop pass apart, then closes.
void WriteParts(QPointer<QTcpSocket> socket, QList<QByteArray> parts, bool close)
{
    // The socket may have been deleted after a disconnect between passes; the QPointer then reads
    // null and the chain stops.
    if (!socket)
        return;
    if (parts.isEmpty()) {
        if (close)
            socket->disconnectFromHost();
        return;
    }
    socket->write(parts.takeFirst());
    socket->flush();
    // The timer uses the socket as its context, so it is dropped if the socket goes; each pass
    // captures the remaining list by value.
    QTimer::singleShot(1, socket, [socket, parts, close] { WriteParts(socket, parts, close); });
}

// Writes one byte per pass, intervalMs apart, and disconnects when nothing is left: a 10-byte body
// at 1000 ms takes about 10 seconds.
void WriteTrickle(QPointer<QTcpSocket> socket, QByteArray rest, int intervalMs)
{
    if (!socket)
        return;
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(rest.left(1));
    socket->flush();
    rest.remove(0, 1);
    QTimer::singleShot(intervalMs, socket, [socket, rest, intervalMs] { WriteTrickle(socket, rest, intervalMs); });
}

void Answer(QTcpSocket *socket, const HttpScript &script, CLoopbackHttpServer &owner)
{
    using Send = HttpScript::Send;
    // NoAnswer leaves the connection open and silent until the client times out or closes it.
    if (script.send == Send::NoAnswer)
        return;
    if (script.send == Send::CloseAtOnce) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(script.status) + ' ' + ReasonOf(script.status) + "\r\n";
    for (const auto &h : script.headers)
        head += h.first + ": " + h.second + "\r\n";
    const bool endless = script.send == Send::Endless || script.send == Send::EndlessChunked;
    // Chunked modes announce chunking. Endless announces announcedLength only when it is positive.
    // CloseDelimited, and the endless modes otherwise, send no length. Every other mode sends the
    // body's real size, Truncated included, so its half body falls short of the announced length.
    if (script.send == Send::Chunked || script.send == Send::EndlessChunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (script.send == Send::Endless && script.announcedLength > 0)
        head += "Content-Length: " + QByteArray::number(script.announcedLength) + "\r\n";
    else if (script.send != Send::CloseDelimited && !endless)
        head += "Content-Length: " + QByteArray::number(script.body.size()) + "\r\n";
    // Every answer closes the connection, so each connection serves one request.
    head += "Connection: close\r\n\r\n";
    if (endless) {
        // The connection lives on in the copy of its descriptor.
        const int descriptor = dup(int(socket->socketDescriptor()));
        socket->abort();
        // If dup fails, the connection is simply dropped by the abort.
        if (descriptor >= 0)
            owner.WriteEndlessly(descriptor, head, script.send == Send::EndlessChunked);
        return;
    }
    if (script.send == Send::Trickle) {
        socket->write(head);
        socket->flush();
        // An interval below 1 is raised to 1 ms.
        WriteTrickle(socket, script.body, qMax(1, script.intervalMs));
        return;
    }

    QList<QByteArray> parts{head};
    // A pieceSize below 1 is treated as 1 so the loops below always advance.
    const int piece = qMax(1, script.pieceSize);
    switch (script.send) {
    case Send::Chunked:
        for (qsizetype at = 0; at < script.body.size(); at += piece) {
            const QByteArray chunk = script.body.mid(at, piece);
            // Each chunk is its size in hex, CRLF, the data and CRLF. A 20-byte body with
            // pieceSize 8 gives chunks of 8, 8 and 4 bytes, then the terminating zero chunk.
            parts << QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        parts << "0\r\n\r\n";
        break;
    case Send::Pieces:
        for (qsizetype at = 0; at < script.body.size(); at += piece)
            parts << script.body.mid(at, piece);
        break;
    case Send::Truncated:
        // Half by integer division: a 7-byte body sends 3 bytes after announcing 7.
        parts << script.body.left(script.body.size() / 2);
        break;
    default:
        parts << script.body;
        break;
    }
    // The head and each part are written one timer pass apart rather than in a single write.
    WriteParts(socket, parts, true);
}

} // namespace

class CLoopbackHttpServer::Worker : public QObject
{
public:
    explicit Worker(CLoopbackHttpServer &owner) : m_owner(owner) {}

    quint16 Listen()
    {
        // Port 0 lets the system pick a free port; returning 0 on failure makes IsListening false.
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection per signal, since one signal may stand for several
            // connections.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // The buffer entry goes with the socket; deleteLater defers the deletion until
                    // control returns to the event loop.
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
        return m_server->serverPort();
    }

private:
    void Read(QTcpSocket *socket)
    {
        // Bytes accumulate per socket until a whole request is present; a partial head or body
        // returns and waits for the next readyRead.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpRecorded request;
        request.head = buffer.left(end);
        // A missing Content-Length gives 0, so a request without a body is complete once the blank
        // line arrives. With the head ending at 50 and a length of 12, 66 bytes are needed.
        const qsizetype length = request.Header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        // Only this request's bytes are removed; any bytes that follow stay in the buffer for a
        // later readyRead.
        buffer.remove(0, end + 4 + length);
        // The request line "POST /svc HTTP/1.1" gives method POST and path /svc; missing fields
        // give empty arrays.
        const QList<QByteArray> line = request.head.left(request.head.indexOf('\r')).split(' ');
        request.method = line.value(0);
        request.path = line.value(1);
        // ScriptFor runs here on the server thread and takes the owner's mutex itself.
        const HttpScript script = m_owner.ScriptFor(request);
        // The delay timer may fire after the client has left; the QPointer keeps Answer away from
        // a deleted socket.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(script.delayMs, this, [this, guarded, script] {
            if (guarded)
                Answer(guarded, script, m_owner);
        });
    }

    CLoopbackHttpServer &m_owner;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// The worker is created on the constructing thread and moved to m_thread before start, so its
// slots and timers run there; finished deletes it on that thread.
CLoopbackHttpServer::CLoopbackHttpServer() : m_thread(std::make_unique<QThread>())
{
    m_worker = new Worker(*this);
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // BlockingQueuedConnection waits until Listen has run on the already started server thread, so
    // m_port is set when the constructor returns.
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->Listen(); }, Qt::BlockingQueuedConnection);
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    // Stopping the event loop first means no new endless writer can be added while the list is
    // walked.
    m_thread->quit();
    m_thread->wait();
    // A writer blocked on a client that reads no more wakes to the shutdown.
    for (Endless &endless : m_endless) {
        // shutdown makes a blocked send fail, so the writer leaves its loop; the descriptor is
        // closed only after join, so no send can use a closed descriptor.
        shutdown(endless.descriptor, SHUT_RDWR);
        endless.writer.join();
        close(endless.descriptor);
    }
}

void CLoopbackHttpServer::WriteEndlessly(int descriptor, const QByteArray &head, bool chunked)
{
    // The block is built once from 16 pieces of 64 KiB, so each pass writes 1 MiB of 'x', plus the
    // chunk headers "10000" when chunked.
    constexpr int kChunk = 64 * 1024;
    QByteArray block;
    for (int i = 0; i < 16; ++i)
        block += chunked ? QByteArray::number(kChunk, 16) + "\r\n" + QByteArray(kChunk, 'x') + "\r\n"
                         : QByteArray(kChunk, 'x');
    // Blocking writes from here on.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    const auto sendAll = [descriptor](const QByteArray &bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that would end the test program.
            const ssize_t sent = send(descriptor, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            // An interrupted send is retried; any other error, or a zero return, ends the writer.
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            at += sent;
        }
        return true;
    };
    // The writer ends when the client goes (or the server with the shutdown).
    std::thread writer([sendAll, head, block] {
        if (sendAll(head))
            while (sendAll(block)) {
            }
    });
    // Appended under the mutex that guards the server's shared lists.
    QMutexLocker lock(&m_mutex);
    m_endless.push_back({descriptor, std::move(writer)});
}

QString CLoopbackHttpServer::BaseUrl() const
{
    // Uses the numeric loopback address the server listens on, not a host name.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void CLoopbackHttpServer::Serve(const QByteArray &operationOrMethod, const HttpScript &script)
{
    QMutexLocker lock(&m_mutex);
    // Scripts are appended; ScriptFor searches from the back, so a later Serve for the same key
    // overrides an earlier one.
    m_scripts.append({operationOrMethod, script});
}

void CLoopbackHttpServer::SetHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    // While a handler is set, it answers every request and the scripts are not consulted.
    m_handler = std::move(handler);
}

QList<HttpRecorded> CLoopbackHttpServer::Requests() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy taken under the mutex, so the test thread can read it while the server thread
    // appends.
    return m_requests;
}

void CLoopbackHttpServer::ClearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

HttpScript CLoopbackHttpServer::ScriptFor(const HttpRecorded &request)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        // Each request is recorded before its answer is chosen, whatever answers it.
        m_requests.append(request);
        handler = m_handler;
        // With a SOAPAction the key is its operation; otherwise it is the request method, such as
        // GET or POST.
        const QByteArray key = request.Header("SOAPAction").isEmpty() ? request.method : request.Operation();
        if (!handler)
            for (auto it = m_scripts.crbegin(); it != m_scripts.crend(); ++it)
                if (it->first == key)
                    return it->second;
    }
    // The handler is called outside the lock, so it may itself call Serve, Requests or other
    // members that lock without deadlocking.
    if (handler)
        return handler(request);
    // Unmatched requests get a 404 with a short body, sent in Whole mode.
    HttpScript missing;
    missing.status = 404;
    missing.body = "not scripted";
    return missing;
}
