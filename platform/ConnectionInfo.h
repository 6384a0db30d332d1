#pragma once

#include "platform/SqlDialect.h"

#include <QString>

// A connection description as the profile keeps it:
//   "driver=sqlite;database=/home/anna/.local/share/Velm/velm.sqlite"
//   "driver=postgresql;host=db.local;port=5432;dbname=velm;user=anna"
// Keys are case-insensitive; a value may be put in double quotes. It never
// carries a password: the server's password file or peer authentication
// supplies it, so a description with one is refused.
struct CConnectionInfo
{
    SqlEngine engine = SqlEngine::SQLite;
    QString database; // file (SQLite) or database name
    QString host;
    int port = 0;
    QString user;
    QString sslMode;

    bool Parse(const QString &text, QString *error = nullptr);
    QString ToString() const;
};
