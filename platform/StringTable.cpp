/*
 * Parses files of id, tab and text into hash tables, and serves texts from two process-wide
 * tables, each guarded by its own mutex. One is a replaceable language module held by shared
 * pointer; the other is a built-in table loaded on first use from the file named by
 * SetBuiltinStringsFile. LoadString asks the module first and falls back to the built-in table, so
 * ids the module lacks still resolve.
 */
#include "platform/StringTable.h"

#include <QFile>
#include <QMutex>

namespace {
QString Unescape(QStringView s, bool *ok)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('\\') || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (e == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (e == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else if (e == QLatin1Char('u') && i + 4 < s.size()) {
            bool hexOk = false;
            const ushort code = s.mid(i + 1, 4).toUShort(&hexOk, 16);
            if (!hexOk) {
                *ok = false;
                return {};
            }
            out += QChar(code);
            // This skips the four hex digits; the loop's ++i then moves past the last one.
            i += 4;
        } else {
            *ok = false;
            return {};
        }
    }
    return out;
}

QMutex g_moduleMutex;
std::shared_ptr<const CStringTable> g_module;

QMutex g_builtinMutex;
QString g_builtinFile = QStringLiteral(":/velm/strings/strings_1062.txt");
const CStringTable *g_builtin = nullptr;
} // namespace

bool CStringTable::LoadFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return LoadText(f.readAll(), error);
}

bool CStringTable::LoadText(const QByteArray &utf8, QString *error)
{
    const QString text = QString::fromUtf8(utf8);
    const QStringView all(text);
    int lineNo = 0;
    // lineNo counts every line, comments and blank ones too, so an error names the line as the
    // file numbers it.
    for (QStringView line : all.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool idOk = false;
        // An id needs at least one character before a tab, so a line with no tab or a leading tab
        // fails.
        const unsigned id = tab > 0 ? line.left(tab).toUInt(&idOk) : 0;
        bool textOk = true;
        const QString value = idOk ? Unescape(line.mid(tab + 1), &textOk) : QString();
        if (!idOk || !textOk) {
            if (error)
                *error = QStringLiteral("line %1: not \"<id><TAB><text>\"").arg(lineNo);
            return false;
        }
        // A repeated id keeps the text of its last line, and the table is not cleared first, so
        // loading twice merges both files.
        m_strings.insert(id, value);
    }
    return true;
}

const CStringTable &BuiltinStrings()
{
    QMutexLocker lock(&g_builtinMutex);
    if (!g_builtin) {
        // Never freed: modules and callers keep references to it.
        auto *table = new CStringTable;
        const bool ok = table->LoadFile(g_builtinFile);
        Q_ASSERT(ok);
        Q_UNUSED(ok);
        g_builtin = table;
    }
    return *g_builtin;
}

void SetBuiltinStringsFile(const QString &path)
{
    QMutexLocker lock(&g_builtinMutex);
    if (path == g_builtinFile)
        return;
    g_builtinFile = path;
    // The old table is not deleted, so references handed out earlier stay valid; the next
    // BuiltinStrings call loads the new file.
    g_builtin = nullptr;
}

void SetResourceStrings(std::shared_ptr<const CStringTable> module)
{
    QMutexLocker lock(&g_moduleMutex);
    g_module = std::move(module);
}

std::shared_ptr<const CStringTable> ResourceStrings()
{
    QMutexLocker lock(&g_moduleMutex);
    return g_module;
}

QString LoadString(unsigned id)
{
    // A null text from the module means the id is absent there, and only then is the built-in
    // table asked.
    if (auto module = ResourceStrings()) {
        const QString s = module->Get(id);
        if (!s.isNull())
            return s;
    }
    const QString s = BuiltinStrings().Get(id);
    return s.isNull() ? QString(QLatin1String("")) : s;
}
