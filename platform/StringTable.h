#pragma once

#include <QHash>
#include <QString>
#include <memory>

// A table of texts by numeric id. The Latvian table is built into the
// program; a language module is another table laid over it.
//
// File form: one "<id><TAB><text>" per line, UTF-8; lines starting with '#'
// and empty lines are skipped; in the text \n, \t, \\ and \uXXXX are escapes.
class CStringTable
{
public:
    bool LoadFile(const QString &path, QString *error = nullptr);
    bool LoadText(const QByteArray &utf8, QString *error = nullptr);

    bool Contains(unsigned id) const { return m_strings.contains(id); }
    // Null text when the id is absent.
    QString Get(unsigned id) const { return m_strings.value(id); }
    void Set(unsigned id, const QString &text) { m_strings.insert(id, text); }
    int Count() const { return int(m_strings.size()); }
    const QHash<unsigned, QString> &All() const { return m_strings; }

private:
    QHash<unsigned, QString> m_strings;
};

// The built-in Latvian table.
const CStringTable &BuiltinStrings();
// Where the built-in table is read from: the program's own resource unless
// a module that carries a table of its own (a report plug-in, whose copy of
// this code would otherwise serve the program's) names its file before the
// first text is read. Tables read earlier stay valid.
void SetBuiltinStringsFile(const QString &path);

// The current resource module (a language table); null restores the built-in one.
void SetResourceStrings(std::shared_ptr<const CStringTable> module);
std::shared_ptr<const CStringTable> ResourceStrings();

// Text of a string id from the current module, falling back to Latvian;
// empty when neither has it.
QString LoadString(unsigned id);
