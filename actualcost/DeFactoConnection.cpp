#include "actualcost/DeFactoConnection.h"

#include "core/DatabaseSchema.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"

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

} // namespace

CADODatabase *DeFactoConnection()
{
    if (CADODatabase *main = g_Settings.GetMainConnection())
        return main;
    std::unique_ptr<CADODatabase> &own = OwnDatabase();
    if (own && own->IsOpen())
        return own.get();
    QString connection = GetProfileString(kLocalSettings, QStringLiteral("de_facto_connection")).trimmed();
    if (connection.isEmpty())
        connection = QStringLiteral("driver=sqlite;database=") + GetUserDataPath(QStringLiteral("velm.sqlite"));
    auto db = std::make_unique<CADODatabase>();
    QString error;
    if (!db->Open(connection)) {
        LastError() = db->GetLastError();
        return nullptr;
    }
    if (!EnsureSchema(*db, &error)) {
        LastError() = error;
        return nullptr;
    }
    LastError().clear();
    own = std::move(db);
    return own.get();
}

void ResetDeFactoConnection()
{
    OwnDatabase().reset();
}

QString DeFactoConnectionError()
{
    return LastError();
}
