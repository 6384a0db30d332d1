#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CADODatabase;

// The kinds of saved records: where they live and which columns they show.
enum RecordKind : int {
    kRecordsEstimators = 1,
    kRecordsCustomers = 2,
    kRecordsDocBanks = 5,   // banks of the open document's company
    kRecordsBanks = 6,      // banks of the defaults' company
    kRecordsDocTexts = 7,   // additional print texts of the open document
    kRecordsPrintTexts = 8, // additional print texts of the defaults
};

enum class RecordEditor { Text, DropDown };

// One column of a kind: caption string, default width, in-place editor,
// the XML attribute or SQL column, and whether it sorts as a number.
struct RecordColumn
{
    int kind;
    unsigned caption;
    int width;
    RecordEditor editor;
    const char *field;
    bool numeric;
};

// The fixed table of all kinds' columns, a block per kind; SQL names of
// tables and columns come from here alone.
const std::vector<RecordColumn> &RecordColumnTable();
std::vector<const RecordColumn *> RecordColumnsOf(int kind);
// The table of kinds kept on the database server; empty for the others.
QString RecordSqlTable(int kind);
bool IsPrintTextKind(int kind);

// One saved record as loaded: its id and a text per column of its kind.
struct SavedRecord
{
    qint64 id = 0;
    QStringList values;
};

// An optional sign and the digits up to the first other character; 0 when
// there are none. Saturates instead of overflowing.
qint64 LeadingInt64(const QString &text);
// Order of two records by one column: leading integers for numeric
// columns, otherwise the texts without regard to case.
int CompareRecords(const SavedRecord &a, const SavedRecord &b, int column, bool numeric);

// All records of one kind, loaded into memory; every change goes to the
// storage at once and, when it succeeded, to the loaded copy.
class CRecordStore
{
public:
    explicit CRecordStore(int kind);
    virtual ~CRecordStore();
    CRecordStore(const CRecordStore &) = delete;
    CRecordStore &operator=(const CRecordStore &) = delete;

    int Kind() const { return m_kind; }
    virtual bool IsSql() const = 0;
    const std::vector<const RecordColumn *> &Columns() const { return m_columns; }
    int ColumnOf(const char *field) const;

    // Reads every record again; the records read before a failure stay.
    virtual bool Load() = 0;
    const std::vector<SavedRecord> &Records() const { return m_records; }
    const SavedRecord *Find(qint64 id) const;

    // A new record with an empty (SQL) or default (XML) name; its id, or 0
    // when none was made.
    virtual qint64 Insert() = 0;
    // Stores one column's text. On failure the loaded value stays and the
    // reason is in LastError().
    virtual bool Update(qint64 id, int column, const QString &text) = 0;
    virtual bool Remove(qint64 id) = 0;
    QString LastError() const { return m_error; }

protected:
    SavedRecord *FindMutable(qint64 id);
    void Forget(qint64 id);
    bool Fail(const QString &error);

    int m_kind;
    std::vector<const RecordColumn *> m_columns;
    std::vector<SavedRecord> m_records;
    QString m_error;
};

// Records as elements of an XML document under a container element. The
// writes go through the XML helpers; markModified is set for the open
// document's kinds, so that document (and no other) counts as changed.
class CXmlRecordStore : public CRecordStore
{
public:
    CXmlRecordStore(int kind, XmlDocPtr document, bool markModified);
    bool IsSql() const override { return false; }
    bool Load() override;
    qint64 Insert() override;
    bool Update(qint64 id, int column, const QString &text) override;
    bool Remove(qint64 id) override;

    // The element of a record; null when it is gone.
    pugi::xml_node Element(qint64 id) const;
    XmlDocPtr Document() const { return m_document; }
    bool MarksModified() const { return m_markModified; }
    // Stores a drop-down choice of a print text: its text, and its value or
    // (with none) no value attribute. Marks the document when it changed.
    bool StoreChoice(qint64 id, int column, const QString &text, const QString &value);

private:
    XmlDocPtr m_document;
    bool m_markModified;
};

// Records as rows of a table on the database; every value is bound.
class CSqlRecordStore : public CRecordStore
{
public:
    CSqlRecordStore(int kind, CADODatabase *db, const QString &userName);
    bool IsSql() const override { return true; }
    bool Load() override;
    qint64 Insert() override;
    bool Update(qint64 id, int column, const QString &text) override;
    bool Remove(qint64 id) override;

private:
    CADODatabase *m_db;
    QString m_table;
    QString m_user;
};

// The store of a kind as the program keeps it: kinds 1 and 2 on the
// database when contacts live there, kinds 5 and 7 in the given document
// (null without one: they are only opened from a document), the rest in
// the settings document.
std::unique_ptr<CRecordStore> MakeRecordStore(int kind, XmlDocPtr activeDocument);
