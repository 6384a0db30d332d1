#include "actualcost/DeFactoConnection.h"

#include "core/DatabaseSchema.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/ConnectionInfo.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <memory>

namespace {

std::unique_ptr<CADODatabase> &OwnDatabase()
{
    static std::unique_ptr<CADODatabase> db;
    return db;
}

QString &LastError()
{
    static QString error;
    return error;
}

// The description that failed last and when: command updates ask for the
// connection all the time, and a server that does not answer must not
// stall each of them.
struct FailedAttempt
{
    QString connection;
    QElapsedTimer since;
};
FailedAttempt &LastFailure()
{
    static FailedAttempt failure;
    return failure;
}
constexpr qint64 kRetryAfterMs = 30000;

CADODatabase *Failed(const QString &connection, const QString &error)
{
    LastError() = error;
    LastFailure().connection = connection;
    LastFailure().since.start();
    return nullptr;
}

// The module's own database as the local setting describes it.
QString OwnConnection()
{
    QString connection = GetProfileString(kLocalSettings, QStringLiteral("de_facto_connection")).trimmed();
    if (connection.isEmpty())
        connection = QStringLiteral("driver=sqlite;database=") + GetUserDataPath(QStringLiteral("velm.sqlite"));
    return connection;
}

bool FailedLately(const QString &connection)
{
    const FailedAttempt &failure = LastFailure();
    return failure.connection == connection && failure.since.isValid() && !failure.since.hasExpired(kRetryAfterMs);
}

} // namespace

CADODatabase *DeFactoConnection()
{
    if (CADODatabase *main = g_Settings.GetMainConnection())
        return main;
    std::unique_ptr<CADODatabase> &own = OwnDatabase();
    if (own && own->IsOpen())
        return own.get();
    const QString connection = OwnConnection();
    if (FailedLately(connection))
        return nullptr;
    auto db = std::make_unique<CADODatabase>();
    QString error;
    if (!db->Open(connection))
        return Failed(connection, db->GetLastError());
    if (!EnsureSchema(*db, &error))
        return Failed(connection, error);
    LastError().clear();
    LastFailure() = {};
    own = std::move(db);
    // Closed with the application object: among the statics at exit, Qt's
    // SQL module may already be gone and could not free what the prepared
    // statements hold.
    static const bool closedWithTheApplication = [] {
        qAddPostRoutine(ResetDeFactoConnection);
        return true;
    }();
    (void)closedWithTheApplication;
    return own.get();
}

bool DeFactoConnectionOffered()
{
    if (g_Settings.GetMainConnection())
        return true;
    const std::unique_ptr<CADODatabase> &own = OwnDatabase();
    if (own && own->IsOpen())
        return true;
    const QString connection = OwnConnection();
    CConnectionInfo info;
    if (FailedLately(connection) || !info.Parse(connection))
        return false;
    // A server is tried when the module opens; SQLite makes a missing file.
    return info.engine != SqlEngine::SQLite || QFileInfo(info.database).absoluteDir().exists();
}

void ResetDeFactoConnection()
{
    OwnDatabase().reset();
    LastFailure() = {};
}

QString DeFactoConnectionError()
{
    return LastError();
}
