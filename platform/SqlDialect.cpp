/*
 * Rewrites statements that use brackets, TOP, GETDATE(), N'' literals and dbo. so they run on
 * SQLite or PostgreSQL, and builds the few statements, types and expressions that differ between
 * the two. Translate walks the text once: it copies quoted parts unchanged, drops comments, and
 * turns a TOP n of the outer SELECT into a trailing LIMIT. QuoteName accepts only names that pass
 * IsPlainName and returns empty otherwise; the builders then return empty too. The static helpers
 * turn dates into parameter text and read them back.
 */
#include "platform/SqlDialect.h"

#include <QMetaType>

namespace {

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Index of the first non-space character at or after i.
qsizetype SkipSpaces(const QString &s, qsizetype i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

} // namespace

// Trims and lower-cases first, so " QPSQL " gives PostgreSQL. An unknown name returns false and
// leaves engine as it was.
bool SqlEngineFromName(const QString &name, SqlEngine &engine)
{
    const QString n = name.trimmed().toLower();
    if (n == u"sqlite" || n == u"sqlite3" || n == u"qsqlite") {
        engine = SqlEngine::SQLite;
        return true;
    }
    if (n == u"postgresql" || n == u"postgres" || n == u"pgsql" || n == u"qpsql") {
        engine = SqlEngine::PostgreSQL;
        return true;
    }
    return false;
}

QString CSqlDialect::DriverName() const
{
    // Every engine but PostgreSQL uses the SQLite driver.
    return m_engine == SqlEngine::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

bool CSqlDialect::IsPlainName(QStringView name)
{
    // Only ASCII letters, digits and underscores, not starting with a digit: Order_2 passes, while
    // 2nd and a name with an accented letter fail.
    if (name.isEmpty() || name.size() > 63 || name[0].isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

QString CSqlDialect::QuoteName(const QString &name) const
{
    if (!IsPlainName(name))
        return {};
    // PostgreSQL folds unquoted names to lower case, so lowering here lets [Orders] find a table
    // created unquoted as Orders. SQLite keeps the name as written and compares
    // case-insensitively.
    const QString n = m_engine == SqlEngine::PostgreSQL ? name.toLower() : name;
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool CSqlDialect::Translate(const QString &sql, QString &out, QString *error) const
{
    out.clear();
    out.reserve(sql.size() + 16);
    // limit holds the TOP number until the end, and selectCount tells the outer SELECT from later
    // ones. lastWord and wordBefore are the last two words copied, in capitals.
    QString limit;
    int selectCount = 0;
    QString lastWord, wordBefore;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name goes through as it stands.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped one, so 'it''s' passes whole. A quote that is
                    // never closed makes the statement fail.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n) {
                SetError(error, QStringLiteral("unterminated quote in the statement"));
                return false;
            }
            out += QStringView(sql).mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            // The newline itself is kept, so the words around the comment stay apart.
            i = end < 0 ? n : end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            // A space replaces the comment so the words on either side do not join. An unclosed
            // comment runs to the end.
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype end = sql.indexOf(QLatin1Char(']'), i + 1);
            // Without a closing bracket the name is empty, which QuoteName refuses.
            const QString name = end < 0 ? QString() : sql.mid(i + 1, end - i - 1);
            const QString quoted = QuoteName(name);
            if (quoted.isEmpty()) {
                SetError(error, QStringLiteral("bracketed name is not a plain name"));
                return false;
            }
            out += quoted;
            wordBefore = lastWord;
            lastWord = name.toUpper();
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char(';')) {
            // A trailing semicolon is dropped. Anything but spaces after it is a second statement
            // and is refused.
            if (SkipSpaces(sql, i + 1) < n) {
                SetError(error, QStringLiteral("one statement at a time"));
                return false;
            }
            break;
        }
        if (IsNameChar(c)) {
            qsizetype j = i;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString upper = word.toUpper();
            const bool startsName = i == 0 || !IsNameChar(sql[i - 1]);
            // An N right before a quote is dropped, and the literal then goes through the quote
            // branch: N'abc' becomes 'abc'.
            if (upper == u"N" && j < n && sql[j] == QLatin1Char('\'') && startsName) {
                // N'...' is SQL Server's wide literal; both engines store Unicode anyway.
                i = j;
                continue;
            }
            // dbo. is removed, so dbo.Orders becomes Orders.
            if (upper == u"DBO" && j < n && sql[j] == QLatin1Char('.')) {
                i = j + 1;
                continue;
            }
            if (upper == u"GETDATE") {
                const qsizetype open = SkipSpaces(sql, j);
                // Spaces are allowed before and inside the parentheses. GETDATE without an empty
                // pair is copied as a plain word.
                const qsizetype close = open < n && sql[open] == QLatin1Char('(') ? SkipSpaces(sql, open + 1) : n;
                if (close < n && sql[close] == QLatin1Char(')')) {
                    out += NowExpression();
                    wordBefore = lastWord;
                    lastWord = upper;
                    i = close + 1;
                    continue;
                }
            }
            if (upper == u"SELECT")
                ++selectCount;
            if (upper == u"TOP") {
                // Accepted only right after SELECT or SELECT DISTINCT, while just one SELECT has
                // been seen, and only once: SELECT TOP 5 a FROM t gives SELECT a FROM t LIMIT 5.
                const bool afterSelect = lastWord == u"SELECT" || (lastWord == u"DISTINCT" && wordBefore == u"SELECT");
                if (!afterSelect || selectCount != 1 || !limit.isEmpty()) {
                    SetError(error, QStringLiteral("TOP only in the outer SELECT"));
                    return false;
                }
                qsizetype k = SkipSpaces(sql, j);
                const bool paren = k < n && sql[k] == QLatin1Char('(');
                if (paren)
                    k = SkipSpaces(sql, k + 1);
                // Only digits count: SELECT TOP (10) * FROM t gives SELECT * FROM t LIMIT 10,
                // while TOP @n or TOP (5+1) fails.
                qsizetype d = k;
                while (d < n && sql[d].isDigit())
                    ++d;
                if (d == k) {
                    SetError(error, QStringLiteral("TOP needs a number"));
                    return false;
                }
                limit = sql.mid(k, d - k);
                if (paren) {
                    d = SkipSpaces(sql, d);
                    if (d >= n || sql[d] != QLatin1Char(')')) {
                        SetError(error, QStringLiteral("TOP needs a number"));
                        return false;
                    }
                    ++d;
                }
                // TOP and its number leave nothing in out, and TOP is not recorded as a word.
                i = SkipSpaces(sql, d);
                continue;
            }
            out += word;
            wordBefore = lastWord;
            lastWord = upper;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    // Trailing spaces are removed so that LIMIT follows after exactly one space.
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    if (!limit.isEmpty())
        out += QStringLiteral(" LIMIT ") + limit;
    return true;
}

QString CSqlDialect::InsertReturningId(const QString &table, const QStringList &columns) const
{
    QString sql = InsertReturningRow(table, columns);
    if (sql.isEmpty())
        return sql;
    // Drops the final '*' of RETURNING *, giving RETURNING "id".
    sql.chop(1);
    return sql + QuoteName(QStringLiteral("id"));
}

QString CSqlDialect::InsertReturningRow(const QString &table, const QStringList &columns) const
{
    const QString t = QuoteName(table);
    if (t.isEmpty())
        return {};
    QString sql = QStringLiteral("INSERT INTO ") + t;
    // With no columns, a row of defaults is inserted.
    if (columns.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES RETURNING *");
    QString names, marks;
    for (const QString &column : columns) {
        const QString q = QuoteName(column);
        // One name that cannot be quoted empties the whole statement.
        if (q.isEmpty())
            return {};
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        names += q;
        // One placeholder per column, in the columns' order, for the caller to bind.
        marks += QLatin1Char('?');
    }
    return sql + QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + QStringLiteral(") RETURNING *");
}

QString CSqlDialect::NowExpression() const
{
    return m_engine == SqlEngine::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP(0)")
                                             : QStringLiteral("datetime('now', 'localtime')");
}

QString CSqlDialect::TodayDayNumberExpression() const
{
    // Whole days since the base date written in the expression, the same number on both engines.
    // The SQLite form starts from the start of today and casts the difference to an integer.
    return m_engine == SqlEngine::PostgreSQL ? QStringLiteral("CURRENT_DATE - DATE '1899-12-30'")
                                             : QStringLiteral("CAST(julianday('now', 'localtime', 'start of day') - "
                                                              "julianday('1899-12-30') AS INTEGER)");
}

QString CSqlDialect::ColumnTypeSql(SqlColumnType type) const
{
    const bool pg = m_engine == SqlEngine::PostgreSQL;
    switch (type) {
    case SqlColumnType::Identity:
        // Ids are never reused, as with an identity column of the original server.
        return pg ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case SqlColumnType::Integer:
        return QStringLiteral("INTEGER");
    case SqlColumnType::Real:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case SqlColumnType::Text:
        return QStringLiteral("TEXT");
    case SqlColumnType::DateTime:
        return pg ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("DATETIME");
    case SqlColumnType::Blob:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    // A value outside the enumeration gives an empty type.
    return {};
}

QString CSqlDialect::TableExistsSql() const
{
    // Compared with lower(?) because QuoteName lowers names on PostgreSQL; SQLite matches
    // case-insensitively instead. The one parameter is the table name.
    if (m_engine == SqlEngine::PostgreSQL)
        return QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND table_name = lower(?)");
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
}

QString CSqlDialect::DateTimeText(const QDateTime &value)
{
    // Seconds precision and no zone; ToDateTime tries this layout first when reading text back.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant CSqlDialect::ToParameter(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // An invalid date or time becomes a null parameter, not empty text.
        return value.toDateTime().isValid() ? QVariant(DateTimeText(value.toDateTime())) : QVariant();
    case QMetaType::QDate:
        return value.toDate().isValid() ? QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    default:
        return value;
    }
}

QDateTime CSqlDialect::ToDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Formats are tried in order and the first valid parse wins. A date alone gives its midnight,
    // and text matching none gives an invalid QDateTime.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QString CSqlDialect::ToText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray:
        // Bytes are read as UTF-8.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}
