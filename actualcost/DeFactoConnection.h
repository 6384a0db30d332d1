#pragma once

#include <QString>

class CADODatabase;

// The database of the actual-cost module: the main connection when the
// main source is on a database server, else the module's own database
// named by the local setting `de_facto_connection` (a connection
// description without password; empty means the SQLite file velm.sqlite in
// the user data folder), opened once and brought to the schema. Null when
// it does not open; a description that failed is tried again only after
// 30 seconds or a reset.
CADODatabase *DeFactoConnection();
// Whether the module's database is to be had, decided without opening it
// (menu states ask all the time): the main connection or the module's own
// database when open; else a description that did not fail in the last 30
// seconds and, for SQLite, names a file in a folder that exists.
bool DeFactoConnectionOffered();
// Closes the module's own database, so that the next call opens it again
// (a changed setting, tests).
void ResetDeFactoConnection();
// Why the last attempt to open the module's own database failed.
QString DeFactoConnectionError();
