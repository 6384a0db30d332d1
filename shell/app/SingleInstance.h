#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running program per user and profile. The first start takes a lock
// file (stale only when its owner is dead) and then listens on a local
// socket; a later start hands it the files it names, or asks it to come to
// the front, waits for the acknowledgement and ends. Names derive from the
// user and the profile folder, so a redirected profile never meets the
// real one.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Start {
        First,      // this is the running program now
        HandedOver, // the running program took the request
        Alone,      // the running program does not answer: start without it
    };

    explicit CSingleInstance(const QString &profileFolder = QString(), QObject *parent = nullptr);
    ~CSingleInstance() override;

    // Becomes the first instance, or hands the request over. A first that
    // holds the lock but does not listen yet (it is starting) is waited for
    // up to the timeout; then this start goes on Alone.
    Start Claim(const QStringList &files, int timeoutMs = 5000);
    bool IsFirst() const { return m_server != nullptr; }
    // The two halves of becoming the first: the lock, then the socket.
    bool TryLock();
    bool Listen();

    // Where requests go from now on; those that came earlier are delivered
    // at once, in their order: each named file to openFile (which brings
    // the program to the front), a request without files to activate.
    void SetReceiver(std::function<void(const QString &)> openFile, std::function<void()> activate);
    // Requests received and not yet delivered.
    int PendingCount() const { return int(m_pending.size()); }

    QString ServerName() const { return m_serverName; }
    QString LockFilePath() const { return m_lockPath; }

private:
    bool SendRequest(const QStringList &files, int timeoutMs);
    void OnNewConnection();
    void OnReadyRead(QLocalSocket *socket);
    void Deliver();

    QString m_serverName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::vector<QStringList> m_pending;
    std::function<void(const QString &)> m_openFile;
    std::function<void()> m_activate;
};
