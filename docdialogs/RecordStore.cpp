/*
 * Keeps saved records of estimators, customers, banks and print texts in memory, backed by an XML
 * document or a database table. One fixed column table drives both storages. Each column's field
 * names the XML attribute or SQL column, and a record's values line up with its kind's columns by
 * index. Load fills the records from storage, while Insert, Update and Remove change storage first
 * and the loaded copy only on success; on failure they leave a reason in the error text.
 * MakeRecordStore picks the storage for each kind.
 */
#include "docdialogs/RecordStore.h"

#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/AppServices.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QByteArray>
#include <algorithm>
#include <limits>

namespace {

const RecordEditor T = RecordEditor::Text;
const RecordEditor L = RecordEditor::DropDown;

// Kinds 5 and 6 share one bank block and kinds 7 and 8 one print-text block, so a document's
// records and the defaults' show the same columns. A column's position within its kind is the
// index into SavedRecord::values.
std::vector<RecordColumn> BuildColumns()
{
    std::vector<RecordColumn> columns = {
        {kRecordsEstimators, 2031, 150, T, "name", false},
        {kRecordsEstimators, 2030, 100, T, "phone", true},
        {kRecordsEstimators, 2032, 150, T, "sertif", true},
        {kRecordsCustomers, 2020, 100, T, "name", false},
        {kRecordsCustomers, 2021, 70, T, "number", true},
        {kRecordsCustomers, 2022, 100, T, "address", false},
        {kRecordsCustomers, 2023, 70, T, "phone", true},
        {kRecordsCustomers, 2024, 70, T, "bank", true},
        {kRecordsCustomers, 2025, 100, T, "boss", false},
        {kRecordsCustomers, 2026, 100, T, "bosstitle", false},
        {kRecordsCustomers, 2027, 70, T, "responsible", false},
        {kRecordsCustomers, 2028, 70, T, "responsibletitle", false},
    };
    for (int kind : {kRecordsDocBanks, kRecordsBanks}) {
        columns.push_back({kind, 238, 200, T, "name", false});
        columns.push_back({kind, 239, 70, T, "code", false});
        columns.push_back({kind, 240, 80, T, "account", false});
        columns.push_back({kind, 241, 80, T, "comment", false});
    }
    for (int kind : {kRecordsDocTexts, kRecordsPrintTexts}) {
        columns.push_back({kind, 2106, 100, L, "type", false});
        columns.push_back({kind, 2107, 80, L, "position", false});
        columns.push_back({kind, 2108, 120, T, "text", false});
        columns.push_back({kind, 2109, 80, L, "style", false});
        columns.push_back({kind, 2110, 50, T, "order", true});
    }
    return columns;
}

struct XmlPlace
{
    const char *container;
    const char *element;
};

// The container is an XPath that matches anywhere in the document, and the element is the child
// name under it. Unknown kinds give null names, which Load, Element and Insert test before use.
XmlPlace XmlPlaceOf(int kind)
{
    switch (kind) {
    case kRecordsEstimators:
        return {"//operators", "operator"};
    case kRecordsCustomers:
        return {"//customers", "customer"};
    case kRecordsDocBanks:
    case kRecordsBanks:
        return {"//general//company", "bank"};
    case kRecordsDocTexts:
    case kRecordsPrintTexts:
        return {"//print_custom_strings", "print_custom_string"};
    default:
        return {nullptr, nullptr};
    }
}

// The first entry of a value/text resource list.
void FirstChoice(unsigned id, QString &value, QString &text)
{
    QStringList pieces;
    SplitResString(id, pieces, QLatin1Char('/'));
    if (pieces.size() >= 2) {
        value = pieces[0];
        text = pieces[1];
    }
}

} // namespace

const std::vector<RecordColumn> &RecordColumnTable()
{
    // Built once on first use. The pointers RecordColumnsOf hands out stay valid for the program's
    // life.
    static const std::vector<RecordColumn> table = BuildColumns();
    return table;
}

std::vector<const RecordColumn *> RecordColumnsOf(int kind)
{
    std::vector<const RecordColumn *> out;
    for (const RecordColumn &column : RecordColumnTable())
        if (column.kind == kind)
            out.push_back(&column);
    return out;
}

// Only kinds 1 and 2 have tables; MakeRecordStore reads an empty name as "keep in XML".
QString RecordSqlTable(int kind)
{
    if (kind == kRecordsEstimators)
        return QStringLiteral("tblEmployees");
    if (kind == kRecordsCustomers)
        return QStringLiteral("tblCustomers");
    return {};
}

bool IsPrintTextKind(int kind)
{
    return kind == kRecordsDocTexts || kind == kRecordsPrintTexts;
}

// Trace for " -12ab": the space is skipped, the sign is read, and the digits 1 and 2 give 12, so
// the result is -12. Once the value would pass the maximum, each later digit keeps it at the
// maximum, and a leading '-' yields the negated maximum.
qint64 LeadingInt64(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

int CompareRecords(const SavedRecord &a, const SavedRecord &b, int column, bool numeric)
{
    // A column past a record's values compares as an empty text. Binding the temporary to the
    // reference keeps it alive for the function.
    const QString &x = column < a.values.size() ? a.values[column] : QString();
    const QString &y = column < b.values.size() ? b.values[column] : QString();
    if (numeric) {
        const qint64 u = LeadingInt64(x), v = LeadingInt64(y);
        // Numeric columns put "9" before "10", where the text comparison would put "10" first.
        return u < v ? -1 : (v < u ? 1 : 0);
    }
    return x.compare(y, Qt::CaseInsensitive);
}

CRecordStore::CRecordStore(int kind) : m_kind(kind), m_columns(RecordColumnsOf(kind)) {}

CRecordStore::~CRecordStore() = default;

// The index is within this kind's columns, not the whole table; -1 means the kind has no such
// field.
int CRecordStore::ColumnOf(const char *field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (qstrcmp(m_columns[i]->field, field) == 0)
            return int(i);
    return -1;
}

const SavedRecord *CRecordStore::Find(qint64 id) const
{
    for (const SavedRecord &record : m_records)
        if (record.id == id)
            return &record;
    return nullptr;
}

SavedRecord *CRecordStore::FindMutable(qint64 id)
{
    return const_cast<SavedRecord *>(Find(id));
}

// Drops every loaded record with that id, leaving the storage alone.
void CRecordStore::Forget(qint64 id)
{
    m_records.erase(
        std::remove_if(m_records.begin(), m_records.end(), [id](const SavedRecord &record) { return record.id == id; }),
        m_records.end());
}

// Returns false so callers can fail and return in one statement.
bool CRecordStore::Fail(const QString &error)
{
    m_error = error;
    return false;
}

// XML ------------------------------------------------------------------

CXmlRecordStore::CXmlRecordStore(int kind, XmlDocPtr document, bool markModified)
    : CRecordStore(kind), m_document(std::move(document)), m_markModified(markModified)
{
}

bool CXmlRecordStore::Load()
{
    m_records.clear();
    m_error.clear();
    const XmlPlace place = XmlPlaceOf(m_kind);
    if (!m_document || !place.element)
        return Fail(QStringLiteral("no document"));
    // Only the container's records: a document also holds bank blocks of
    // its parties, which are not the company's.
    const pugi::xml_node container = XmlSelectFirst(*m_document, place.container);
    // A document without the container holds no records of the kind; that is not an error.
    if (!container)
        return true;
    for (pugi::xml_node element = container.child(place.element); element;
         element = element.next_sibling(place.element)) {
        QString idText;
        // Elements without an id are skipped. A non-numeric id text becomes 0 through toLongLong.
        if (!XmlGetAttr(element, "id", idText))
            continue;
        SavedRecord record;
        record.id = idText.toLongLong();
        for (const RecordColumn *column : m_columns)
            record.values << XmlAttr(element, column->field);
        m_records.push_back(std::move(record));
    }
    return true;
}

pugi::xml_node CXmlRecordStore::Element(qint64 id) const
{
    const XmlPlace place = XmlPlaceOf(m_kind);
    if (!m_document || !place.element)
        return {};
    // If the container is missing, the loop starts from a null node and finds nothing. Ids are
    // matched as text, so 42 matches "42" but not "042".
    const pugi::xml_node container = XmlSelectFirst(*m_document, place.container);
    for (pugi::xml_node element = container.child(place.element); element;
         element = element.next_sibling(place.element))
        if (XmlAttr(element, "id") == QString::number(id))
            return element;
    return {};
}

qint64 CXmlRecordStore::Insert()
{
    m_error.clear();
    const XmlPlace place = XmlPlaceOf(m_kind);
    if (!m_document || !place.element)
        return 0;
    const pugi::xml_node container = XmlSelectFirst(*m_document, place.container);
    if (!container)
        return 0;
    pugi::xml_node element = XmlCreateElement(container, place.element, QString(), m_markModified);
    if (!element)
        return 0;
    // Print texts start with the first type and first position from their resource lists. A style
    // is added only when the settings hold that custom style with a localized description.
    if (IsPrintTextKind(m_kind)) {
        QString value, text;
        FirstChoice(kIdsPrintTextTypes, value, text);
        XmlSetAttr(element, "type", text, m_markModified);
        XmlSetAttr(element, "type_id", value, m_markModified);
        FirstChoice(kIdsPrintTextPositions, value, text);
        XmlSetAttr(element, "position", text, m_markModified);
        XmlSetAttr(element, "position_id", value, m_markModified);
        if (XmlDocPtr settings = AppServices().GetSettingsXml()) {
            // The style id is bound as an XPath variable rather than written into the expression.
            const pugi::xml_node style =
                XmlSelectNode(*settings, "//style[@id=$id and @custom=1]", {{"id", QStringLiteral("20000")}});
            QString description;
            if (style && XmlGetLocalizedName(style, description, false, "description")) {
                XmlSetAttr(element, "style", description, m_markModified);
                XmlSetAttr(element, "style_id", QStringLiteral("20000"), m_markModified);
            }
        }
    }
    SavedRecord record;
    record.id = XmlAttr(element, "id").toLongLong();
    // Reading the attributes back captures whatever defaults were just written, plus the id given
    // to the new element.
    for (const RecordColumn *column : m_columns)
        record.values << XmlAttr(element, column->field);
    m_records.push_back(record);
    return record.id;
}

bool CXmlRecordStore::Update(qint64 id, int column, const QString &text)
{
    m_error.clear();
    SavedRecord *record = FindMutable(id);
    const pugi::xml_node element = Element(id);
    // Both the loaded record and its element must exist. A record whose element left the document
    // fails here even though it is still loaded.
    if (!record || !element || column < 0 || column >= int(m_columns.size()))
        return Fail(QStringLiteral("record %1 not found").arg(id));
    if (!XmlSetAttr(element, m_columns[column]->field, text, m_markModified))
        return Fail(QStringLiteral("attribute not written"));
    // The loaded copy changes only after the attribute was written.
    record->values[column] = text;
    return true;
}

bool CXmlRecordStore::StoreChoice(qint64 id, int column, const QString &text, const QString &value)
{
    if (!Update(id, column, text))
        return false;
    // The value lives beside the text, so column "type" keeps its value in "type_id", as Insert
    // writes it.
    const QByteArray valueAttr = QByteArray(m_columns[column]->field) + "_id";
    const pugi::xml_node element = Element(id);
    if (value.isEmpty()) {
        // The attribute is removed only when present, so an unchanged record does not mark the
        // document modified.
        if (element.attribute(valueAttr.constData()))
            XmlRemoveAttr(element, valueAttr.constData(), m_markModified);
        return true;
    }
    return XmlSetAttr(element, valueAttr.constData(), value, m_markModified);
}

bool CXmlRecordStore::Remove(qint64 id)
{
    m_error.clear();
    const pugi::xml_node element = Element(id);
    if (!element)
        return Fail(QStringLiteral("record %1 not found").arg(id));
    if (!XmlRemoveChild(element.parent(), element, m_markModified))
        return Fail(QStringLiteral("record %1 not removed").arg(id));
    Forget(id);
    return true;
}

// SQL ------------------------------------------------------------------

CSqlRecordStore::CSqlRecordStore(int kind, CADODatabase *db, const QString &userName)
    : CRecordStore(kind), m_db(db), m_table(RecordSqlTable(kind)), m_user(userName)
{
}

bool CSqlRecordStore::Load()
{
    m_records.clear();
    m_error.clear();
    // Kinds without a table (every kind but 1 and 2) cannot load from the database.
    if (!m_db || m_table.isEmpty())
        return Fail(QStringLiteral("no database"));
    CADORecordset rs(m_db);
    if (!rs.Open(QStringLiteral("SELECT * FROM dbo.[") + m_table + QLatin1Char(']'), CADORecordset::openQuery))
        return Fail(rs.GetLastError());
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // Rows with a null id are skipped and not loaded.
        if (rs.IsFieldNull(QStringLiteral("id")))
            continue;
        QVariant id;
        rs.GetFieldValue(QStringLiteral("id"), id);
        SavedRecord record;
        record.id = id.toLongLong();
        for (const RecordColumn *column : m_columns) {
            QString text;
            rs.GetFieldValue(QLatin1String(column->field), text);
            record.values << text;
        }
        m_records.push_back(std::move(record));
    }
    return true;
}

qint64 CSqlRecordStore::Insert()
{
    m_error.clear();
    if (!m_db || m_table.isEmpty())
        return 0;
    // The new row gets only the adding user, bound as a parameter. The statement's result is the
    // new id, and a null result counts as failure.
    CADOCommand insert(m_db, m_db->Dialect().InsertReturningId(m_table, {QStringLiteral("added_user")}));
    insert.AddParameter(m_user);
    if (!insert.Execute() || insert.GetResult().isNull()) {
        Fail(insert.GetLastError());
        return 0;
    }
    SavedRecord record;
    record.id = insert.GetResult().toLongLong();
    // Every other column of the new row is unset, so the loaded copy starts with empty texts.
    for (size_t i = 0; i < m_columns.size(); ++i)
        record.values << QString();
    m_records.push_back(record);
    return record.id;
}

bool CSqlRecordStore::Update(qint64 id, int column, const QString &text)
{
    m_error.clear();
    SavedRecord *record = FindMutable(id);
    if (!m_db || !record || column < 0 || column >= int(m_columns.size()))
        return Fail(QStringLiteral("record %1 not found").arg(id));
    const QString sql = QStringLiteral("UPDATE dbo.[") + m_table + QStringLiteral("] SET [") +
                        QLatin1String(m_columns[column]->field) + QStringLiteral("]=? WHERE [id]=?");
    // The text and id are bound, while the column name comes from the fixed column table.
    if (!m_db->Execute(sql, {text, id}))
        return Fail(m_db->GetLastError());
    // A statement that succeeds but touches no row means the id is gone from the table, and the
    // loaded value stays.
    if (m_db->GetRecordsAffected() < 1)
        return Fail(QStringLiteral("record %1 not found").arg(id));
    record->values[column] = text;
    return true;
}

bool CSqlRecordStore::Remove(qint64 id)
{
    m_error.clear();
    if (!m_db)
        return Fail(QStringLiteral("no database"));
    if (!m_db->Execute(QStringLiteral("DELETE FROM dbo.[") + m_table + QStringLiteral("] WHERE [id]=?"), {id}))
        return Fail(m_db->GetLastError());
    // The loaded record is forgotten only after a row was actually deleted.
    if (m_db->GetRecordsAffected() < 1)
        return Fail(QStringLiteral("record %1 not found").arg(id));
    Forget(id);
    return true;
}

std::unique_ptr<CRecordStore> MakeRecordStore(int kind, XmlDocPtr activeDocument)
{
    // Kinds without columns, such as 3 or 4, get no store.
    if (RecordColumnsOf(kind).empty())
        return nullptr;
    // Kind 2 goes to the database only when the settings keep contacts there; kind 6 always uses
    // the settings document.
    if (!RecordSqlTable(kind).isEmpty() && g_Settings.IsContactsInSql())
        return std::make_unique<CSqlRecordStore>(kind, g_Settings.GetMainConnection(), g_Settings.GetNetUserName());
    // Only these document kinds mark their document modified. The settings store below passes
    // false.
    if (kind == kRecordsDocBanks || kind == kRecordsDocTexts)
        return activeDocument ? std::make_unique<CXmlRecordStore>(kind, std::move(activeDocument), true) : nullptr;
    return std::make_unique<CXmlRecordStore>(kind, g_Settings.GetSettingsDom(), false);
}
