#pragma once

// Shared by the database layer's classes; not for its callers.

#include <QString>

class QSqlError;

// The database's own text of an error, else the driver's.
QString SqlErrorText(const QSqlError &error);
