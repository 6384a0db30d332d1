/*
 * Reads and writes the semicolon-separated key=value text that describes a database connection.
 * Parse walks the text part by part, normalizes each key, unquotes the value and fills the fields,
 * refusing the whole text at the first bad part. ToString writes the fields back in a fixed order,
 * using key names Parse accepts and quoting values that could not be read back bare.
 */
#include "platform/ConnectionInfo.h"

namespace {

// Stores the message only when the caller asked for one and always returns false, so each failing
// branch of Parse can return it directly.
bool SetParseError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Starts from a default object, so nothing of an earlier parse survives; on failure the fields
// read before the bad part stay set.
bool CConnectionInfo::Parse(const QString &text, QString *error)
{
    *this = CConnectionInfo();
    bool engineGiven = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // No '=' before the next ';' means this part has no key, so it must be blank: ";;" or a
        // trailing ';' pass, while "abc;" fails.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // Only white space may stand between separators.
            const QString rest = text.mid(i, semi < 0 ? n - i : semi - i).trimmed();
            if (!rest.isEmpty())
                return SetParseError(error, QStringLiteral("connection description: a part without '='"));
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        // Keys compare without case, spaces or underscores, so "Initial Catalog" and
        // "initial_catalog" both become "initialcatalog".
        const QString key = text.mid(i, eq - i).trimmed().toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
        qsizetype j = eq + 1;
        while (j < n && text[j].isSpace())
            ++j;
        QString value;
        // A quoted value keeps ';' and outer spaces, and a doubled quote stands for one:
        // user="a""b;c" gives a"b;c.
        if (j < n && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            if (j >= n)
                return SetParseError(error, QStringLiteral("connection description: unterminated quote"));
            // After the closing quote, only white space may come before the next ';' or the end.
            const qsizetype end = text.indexOf(QLatin1Char(';'), j + 1);
            if (!text.mid(j + 1, end < 0 ? n - j - 1 : end - j - 1).trimmed().isEmpty())
                return SetParseError(error, QStringLiteral("connection description: text after a quoted value"));
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, end < 0 ? n - j : end - j).trimmed();
            i = end < 0 ? n : end + 1;
        }

        if (key == u"password" || key == u"pwd" || key == u"passwd") {
            // The value is not echoed anywhere.
            return SetParseError(error, QStringLiteral("connection description must not carry a password; "
                                                       "use the server's password file"));
        }
        if (key == u"driver" || key == u"provider" || key == u"engine") {
            if (!SqlEngineFromName(value, engine))
                return SetParseError(error, QStringLiteral("connection description: unknown driver \"%1\"").arg(value));
            engineGiven = true;
        } else if (key == u"database" || key == u"dbname" || key == u"file" || key == u"initialcatalog") {
            database = value;
        } else if (key == u"host" || key == u"server" || key == u"datasource") {
            host = value;
        } else if (key == u"port") {
            bool ok = false;
            // toInt fails on text such as "54a", and only 1 to 65535 pass, so "port=0" is refused
            // too.
            port = value.toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                return SetParseError(error, QStringLiteral("connection description: bad port"));
        } else if (key == u"user" || key == u"userid" || key == u"uid" || key == u"username") {
            user = value;
        } else if (key == u"sslmode") {
            // The value is compared with case, as it is not lowered, so "Require" fails.
            static const QStringList modes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
            if (!modes.contains(value))
                return SetParseError(error, QStringLiteral("connection description: bad sslmode"));
            sslMode = value;
        } else {
            return SetParseError(error, QStringLiteral("connection description: unknown key \"%1\"").arg(key));
        }
    }
    // Without a driver key, a host implies PostgreSQL; otherwise the default SQLite stays, and it
    // needs a database file.
    if (!engineGiven && !host.isEmpty())
        engine = SqlEngine::PostgreSQL;
    if (database.isEmpty() && engine == SqlEngine::SQLite)
        return SetParseError(error, QStringLiteral("connection description: no database file"));
    return true;
}

QString CConnectionInfo::ToString() const
{
    // A value stays bare unless it holds ';', '"' or outer white space; then it is quoted with
    // inner quotes doubled, the form Parse reads back: a;b becomes "a;b".
    const auto quoted = [](const QString &v) -> QString {
        if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) && v.trimmed() == v)
            return v;
        QString q = v;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QStringList parts;
    // Any engine other than PostgreSQL is written as sqlite. The port appears only when positive,
    // and sslmode goes unquoted because Parse accepts only fixed words for it.
    parts << (engine == SqlEngine::PostgreSQL ? QStringLiteral("driver=postgresql") : QStringLiteral("driver=sqlite"));
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + quoted(host);
    if (port > 0)
        parts << QStringLiteral("port=%1").arg(port);
    if (!database.isEmpty())
        parts << QStringLiteral("database=") + quoted(database);
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + quoted(user);
    if (!sslMode.isEmpty())
        parts << QStringLiteral("sslmode=") + sslMode;
    return parts.join(QLatin1Char(';'));
}
