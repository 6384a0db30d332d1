/*
 * Keeps one running copy per user and profile folder by pairing a lock file with a local socket
 * server. Claim tries the lock first. The holder listens under a name built from the user id and a
 * hash of the folder. Any other start connects, sends its file list as a length-prefixed frame and
 * waits for a one-byte acknowledgement. The listening side parses frames per connection and queues
 * each request. Deliver hands queued requests to the receiver callbacks once both are set, so
 * requests that arrive before SetReceiver wait in the queue.
 */
#include "shell/app/SingleInstance.h"

#include "platform/Profile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <unistd.h>

namespace {

// A request: the byte length, then the file names as a string list.
QByteArray EncodeRequest(const QStringList &files)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << files;
    // The body is written first so that its size is known. The quint32 uses QDataStream's default
    // big-endian encoding, which is how OnReadyRead reads it back.
    QByteArray frame;
    QDataStream header(&frame, QIODevice::WriteOnly);
    header << quint32(body.size());
    return frame + body;
}

constexpr char kAck = '1';

} // namespace

CSingleInstance::CSingleInstance(const QString &profileFolder, QObject *parent) : QObject(parent)
{
    const QString folder = QDir(profileFolder.isEmpty() ? ProfileFolder() : profileFolder).absolutePath();
    QDir().mkpath(folder);
    // Hashing the absolute path gives each profile folder its own socket name, and 16 hex digits
    // of the SHA-1 keep the name short. The uid keeps two users with equal folders apart.
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = QStringLiteral("velm-%1-%2").arg(uint(getuid())).arg(QString::fromLatin1(digest));
    m_lockPath = folder + QStringLiteral("/velm-instance.lock");
}

CSingleInstance::~CSingleInstance()
{
    if (m_server)
        m_server->close();
}

// Each pass retries the lock before asking, so the lock can still be won during the wait. A holder
// that is not listening yet makes the connect fail, and the pass is repeated every 50 ms until the
// deadline.
CSingleInstance::Start CSingleInstance::Claim(const QStringList &files, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (TryLock())
            return Listen() ? Start::First : Start::Alone;
        if (SendRequest(files, int(deadline.remainingTime())))
            return Start::HandedOver;
        if (deadline.hasExpired())
            return Start::Alone;
        // The first is starting and does not listen yet.
        QThread::msleep(50);
    }
}

bool CSingleInstance::TryLock()
{
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(m_lockPath);
        // Held for the whole run: stale only when its owner is dead.
        m_lock->setStaleLockTime(0);
    }
    // isLocked lets repeated calls after a success return true without locking again. tryLock(0)
    // returns at once instead of waiting for the holder.
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool CSingleInstance::Listen()
{
    if (m_server)
        return true;
    // The lock is ours, so a socket left by a dead owner may go.
    QLocalServer::removeServer(m_serverName);
    // The server stays in the unique_ptr until listen succeeds. A failed listen therefore deletes
    // it and leaves m_server null, so IsFirst stays false and Claim reports Alone.
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    if (!server->listen(m_serverName))
        return false;
    m_server = server.release();
    return true;
}

bool CSingleInstance::SendRequest(const QStringList &files, int timeoutMs)
{
    if (timeoutMs <= 0)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    // The 500 ms cap sends Claim back to its lock retry and sleep instead of spending the whole
    // deadline on one connect.
    if (!socket.waitForConnected(qMin(timeoutMs, 500)))
        return false;
    socket.write(EncodeRequest(files));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!deadline.hasExpired()) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(deadline.remainingTime()))) {
            char answer = 0;
            return socket.getChar(&answer) && answer == kAck;
        }
        if (socket.state() != QLocalSocket::ConnectedState)
            return false;
    }
    return false;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket *socket)
{
    constexpr qint64 header = sizeof(quint32);
    if (socket->bytesAvailable() < header)
        return;
    quint32 length = 0;
    // peek leaves the bytes in the socket, so an incomplete frame stays buffered and the next
    // readyRead parses from the header again.
    QDataStream(socket->peek(header)) >> length;
    // Nothing honest is that long; a stranger's bytes end the talk.
    if (length > 16u * 1024 * 1024) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < header + qint64(length))
        return;
    socket->read(header);
    QStringList files;
    QDataStream in(socket->read(length));
    in >> files;
    if (in.status() != QDataStream::Ok) {
        socket->abort();
        return;
    }
    // Acknowledged once kept: the sender may end now, the request is not lost.
    m_pending.push_back(files);
    socket->putChar(kAck);
    socket->flush();
    Deliver();
}

void CSingleInstance::SetReceiver(std::function<void(const QString &)> openFile, std::function<void()> activate)
{
    m_openFile = std::move(openFile);
    m_activate = std::move(activate);
    Deliver();
}

// Nothing is delivered until both callbacks are set. Requests leave the queue in arrival order,
// each before its callbacks run. A list of three names calls openFile three times and activate not
// at all.
void CSingleInstance::Deliver()
{
    if (!m_openFile || !m_activate)
        return;
    while (!m_pending.empty()) {
        const QStringList files = m_pending.front();
        m_pending.erase(m_pending.begin());
        if (files.isEmpty())
            m_activate();
        for (const QString &file : files)
            m_openFile(file);
    }
}
