/*
 * Opens a query or a table through a CADODatabase, reads all its rows into memory at once, and
 * then serves cursor moves and field reads from those copies. Changes collect in m_edit, with one
 * m_dirty byte per field. Update turns them into an INSERT or UPDATE built once for each set of
 * changed fields, kept in the plan hashes and prepared through the database's statement cache.
 * Rows are written and deleted by the field matching `id`; without that field, or without a single
 * table recognized, the recordset is read-only. Each failure is kept both here and as the
 * database's last error.
 */
#include "platform/AdoRecordset.h"

#include "platform/AdoDatabase.h"
#include "platform/AdoInternal.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// "SELECT <list> FROM [dbo.]table [[AS] alias] [WHERE ...|ORDER BY ...]":
// the only queries whose rows can be edited.
QString SingleTableOf(const QString &sql)
{
    // Example: "SELECT a, b FROM dbo.[orders] o WHERE x = 1" captures orders. "SELECT * FROM a
    // JOIN b ON ..." gives no match, because after the alias slot only the end, ';', WHERE or
    // ORDER BY may follow. Only the start of the text is checked; nothing after WHERE is looked
    // at.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*SELECT\s+(?:TOP\s*\(?\s*\d+\s*\)?\s+)?.+?\s+FROM\s+(?:dbo\.)?\[?([A-Za-z_]\w*)\]?)"
                       R"((?:\s+(?:AS\s+)?(?!WHERE\b|ORDER\b)[A-Za-z_]\w*)?\s*(?:$|;|WHERE\b|ORDER\s+BY\b))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

CADORecordset::CADORecordset(CADODatabase *db) : m_db(db) {}

CADORecordset::~CADORecordset()
{
    // Close drops a pending edit; destruction never stores it.
    Close();
}

void CADORecordset::SetDatabase(CADODatabase *db)
{
    // Rows, fields and plans built for the old database are dropped before switching.
    Close();
    m_db = db;
}

// Always returns false, so callers can write `return Fail(...)`. Reset leaves m_error alone, so
// the text outlives the reset that follows a failed open.
bool CADORecordset::Fail(const QString &text)
{
    m_error = text;
    if (m_db)
        m_db->Fail(text);
    return false;
}

QString CADORecordset::GetLastError() const
{
    return m_error;
}

// Clears everything but m_db and m_error, including both plan caches.
void CADORecordset::Reset()
{
    m_open = false;
    m_table.clear();
    m_keyField = -1;
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    m_pos = 0;
    m_afterDelete = false;
    m_editMode = dbEditNone;
    m_edit.clear();
    m_dirty.clear();
    m_insertPlans.clear();
    m_updatePlans.clear();
}

void CADORecordset::Close()
{
    Reset();
}

bool CADORecordset::Open(CADODatabase *db, const QString &source, int mode, const QVariantList &params)
{
    SetDatabase(db);
    return Open(source, mode, params);
}

bool CADORecordset::Open(const QString &source, int mode, const QVariantList &params)
{
    // Example: "dbo.[Orders]" becomes Orders for the table name. A query's own text still goes to
    // Translate untouched.
    Close();
    m_error.clear();
    if (!m_db || !m_db->EnsureOpen())
        return Fail(QStringLiteral("the database is not open"));
    QString name = source.trimmed();
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        name = name.mid(4);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // openUnknown becomes a table open only when the dialect calls the name plain.
    if (mode == openUnknown)
        mode = CSqlDialect::IsPlainName(name) ? openTable : openQuery;

    QString translated;
    if (mode == openTable) {
        const QString quoted = m_db->Dialect().QuoteName(name);
        // QuoteName gives an empty text for a name it will not quote.
        if (quoted.isEmpty())
            return Fail(QStringLiteral("not a table name"));
        translated = QStringLiteral("SELECT * FROM ") + quoted;
        m_table = name;
    } else {
        if (!m_db->Translate(source, translated))
            return false;
        // The editable table is taken from the source text, not from its translation.
        m_table = SingleTableOf(source);
    }

    bool ok;
    if (params.isEmpty()) {
        // One-off texts are not kept in the statement cache.
        QSqlQuery query(m_db->m_db);
        // ReadRows walks the result once, so a forward-only query is enough.
        query.setForwardOnly(true);
        if (!query.exec(translated)) {
            // Lets the database notice whether the connection is gone before the text is reported.
            m_db->NoteFailure(query.lastError());
            Fail(QStringLiteral("query failed: %1").arg(SqlErrorText(query.lastError())));
            // m_table was already set above, so it has to be cleared again.
            Reset();
            return false;
        }
        ok = ReadRows(query);
    } else {
        // Statements with values are prepared once and reused from the database's cache. On
        // failure, finish releases the result so the cached statement can run again.
        QSqlQuery *query = Statement(translated);
        ok = query && m_db->Run(*query, params, QStringLiteral("query"));
        if (ok)
            ok = ReadRows(*query);
        else if (query)
            query->finish();
    }
    if (!ok) {
        Reset();
        return false;
    }
    // Without an `id` column, edits could not find their row, so the recordset becomes read-only.
    // This also happens for a single-table query whose list leaves out id.
    m_keyField = FieldIndex(QStringLiteral("id"));
    if (m_keyField < 0)
        m_table.clear();
    m_open = true;
    m_pos = 0;
    return true;
}

// Each column is indexed under its name as given and in lower case, and the first column wins.
// Example: columns ID, Name, id give ID→0, id→0, Name→1, name→1, so the third column cannot be
// reached by name.
bool CADORecordset::ReadRows(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    const int count = record.count();
    for (int i = 0; i < count; ++i) {
        const QString name = record.fieldName(i);
        m_fields << name;
        if (!m_fieldIndex.contains(name))
            m_fieldIndex.insert(name, i);
        const QString lower = name.toLower();
        if (!m_fieldIndex.contains(lower))
            m_fieldIndex.insert(lower, i);
    }
    const int key = FieldIndex(QStringLiteral("id"));
    while (query.next()) {
        Row row;
        row.values.resize(count);
        for (int i = 0; i < count; ++i)
            row.values[i] = query.value(i);
        if (key >= 0)
            row.key = row.values[key].toLongLong();
        m_rows.push_back(std::move(row));
    }
    // next() returns false both at the end of the rows and on a failure; only lastError tells them
    // apart.
    const bool ok = !query.lastError().isValid();
    if (!ok) {
        m_db->NoteFailure(query.lastError());
        Fail(QStringLiteral("reading rows failed: %1").arg(SqlErrorText(query.lastError())));
    }
    query.finish();
    return ok;
}

QSqlQuery *CADORecordset::Statement(const QString &translated)
{
    return m_db ? m_db->Prepared(translated) : nullptr;
}

int CADORecordset::FieldIndex(const QString &name) const
{
    // An exact name is tried first, then its lower case. Example: "Id" misses, then "id" finds the
    // key.
    auto it = m_fieldIndex.constFind(name);
    if (it != m_fieldIndex.cend())
        return *it;
    it = m_fieldIndex.constFind(name.toLower());
    return it != m_fieldIndex.cend() ? *it : -1;
}

QString CADORecordset::GetFieldName(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index] : QString();
}

// While a row is being added, neither EOF nor BOF holds, so field reads and writes go ahead. m_pos
// equal to the row count is past the end.
bool CADORecordset::IsEOF() const
{
    if (!m_open)
        return true;
    if (m_editMode == dbEditAdd)
        return false;
    return m_pos >= int(m_rows.size());
}

// m_pos becomes -1 only through MovePrevious from the first row. An empty recordset is both BOF
// and EOF.
bool CADORecordset::IsBOF() const
{
    if (!m_open)
        return true;
    if (m_editMode == dbEditAdd)
        return false;
    return m_rows.empty() || m_pos < 0;
}

// Right after Delete, m_pos already indexes the next row, but there is no current row until the
// cursor moves.
bool CADORecordset::HasCurrentRow() const
{
    return m_open && !m_afterDelete && m_pos >= 0 && m_pos < int(m_rows.size());
}

// A failed store blocks the move. Most failures in Update leave the edit pending.
bool CADORecordset::FlushEdit()
{
    return m_editMode == dbEditNone || Update();
}

bool CADORecordset::MoveFirst()
{
    if (!m_open || !FlushEdit())
        return false;
    m_afterDelete = false;
    m_pos = 0;
    return true;
}

bool CADORecordset::MoveNext()
{
    if (!m_open || !FlushEdit())
        return false;
    // Example: with five rows, deleting index 2 puts the old index 3 at 2. MoveNext then only
    // clears the flag and shows that row.
    if (m_afterDelete)
        m_afterDelete = false; // the row after the deleted one is already current
    else if (m_pos < int(m_rows.size()))
        ++m_pos;
    return true;
}

bool CADORecordset::MovePrevious()
{
    if (!m_open || !FlushEdit())
        return false;
    m_afterDelete = false;
    // Stops at -1, which is BOF. After a delete, this lands on the row before the deleted one.
    if (m_pos >= 0)
        --m_pos;
    return true;
}

bool CADORecordset::MoveLast()
{
    if (!m_open || !FlushEdit())
        return false;
    m_afterDelete = false;
    // On an empty recordset this gives 0, which is EOF.
    m_pos = m_rows.empty() ? 0 : int(m_rows.size()) - 1;
    return true;
}

// Only rows stored by AddNew have empty values. Those exist only when m_table is set, and so when
// m_keyField is valid. Columns the recordset lacks are dropped, and its fields the table lacks
// stay null.
bool CADORecordset::ReloadRow(Row &row)
{
    const CSqlDialect &d = m_db->Dialect();
    const QString sql = QStringLiteral("SELECT * FROM ") + d.QuoteName(m_table) + QStringLiteral(" WHERE ") +
                        d.QuoteName(m_fields[m_keyField]) + QStringLiteral(" = ?");
    QSqlQuery *query = Statement(sql);
    if (!query || !m_db->Run(*query, {row.key}, QStringLiteral("reading a row")))
        return false;
    bool found = false;
    if (query->next()) {
        // The statement's columns follow the table, as the recordset's do
        // when it was opened on the table; map them by name otherwise.
        const QSqlRecord record = query->record();
        row.values = QVector<QVariant>(m_fields.size());
        for (int i = 0; i < record.count(); ++i) {
            const int field = FieldIndex(record.fieldName(i));
            if (field >= 0)
                row.values[field] = query->value(i);
        }
        found = true;
    }
    query->finish();
    if (!found)
        return Fail(QStringLiteral("the row is no longer in the table"));
    return true;
}

// The lookup order is: a changed field from the edit buffer, then a shared null for the unset
// fields of a row being added, then the current row, read back on first use.
const QVariant *CADORecordset::CurrentValue(int field)
{
    if (field < 0)
        return nullptr;
    if (m_editMode != dbEditNone && m_dirty[field])
        return &m_edit[field];
    if (m_editMode == dbEditAdd) {
        static const QVariant null;
        return &null;
    }
    if (!HasCurrentRow())
        return nullptr;
    Row &row = m_rows[size_t(m_pos)];
    if (row.values.isEmpty() && !ReloadRow(row))
        return nullptr;
    return &row.values[field];
}

bool CADORecordset::GetFieldValue(const QString &name, QVariant &value)
{
    const int field = FieldIndex(name);
    // The key of an added row is known from its INSERT, so reading `id` alone needs no extra
    // SELECT.
    if (field >= 0 && field == m_keyField && HasCurrentRow() && m_editMode != dbEditAdd &&
        m_rows[size_t(m_pos)].values.isEmpty()) {
        value = m_rows[size_t(m_pos)].key;
        return true;
    }
    const QVariant *v = CurrentValue(field);
    if (!v)
        return false;
    value = *v;
    return true;
}

bool CADORecordset::GetFieldValue(const QString &name, QString &value)
{
    QVariant v;
    if (!GetFieldValue(name, v))
        return false;
    value = CSqlDialect::ToText(v);
    return true;
}

bool CADORecordset::GetFieldValue(const QString &name, int &value)
{
    QVariant v;
    if (!GetFieldValue(name, v))
        return false;
    // A null reads as 0 here and as 0.0 below; only IsFieldNull tells it apart.
    value = v.isNull() ? 0 : v.toInt();
    return true;
}

bool CADORecordset::GetFieldValue(const QString &name, double &value)
{
    QVariant v;
    if (!GetFieldValue(name, v))
        return false;
    value = v.isNull() ? 0.0 : v.toDouble();
    return true;
}

bool CADORecordset::GetFieldValue(const QString &name, QDateTime &value)
{
    QVariant v;
    if (!GetFieldValue(name, v))
        return false;
    value = CSqlDialect::ToDateTime(v);
    return true;
}

bool CADORecordset::IsFieldNull(const QString &name)
{
    QVariant v;
    // A failed read also counts as null.
    return !GetFieldValue(name, v) || v.isNull();
}

bool CADORecordset::IsFieldEmpty(const QString &name)
{
    QVariant v;
    return !GetFieldValue(name, v) || v.isNull() || CSqlDialect::ToText(v).isEmpty();
}

bool CADORecordset::SetFieldVariant(const QString &name, const QVariant &value)
{
    // On a closed recordset this returns false without setting an error.
    if (!m_open)
        return false;
    const int field = FieldIndex(name);
    if (field < 0)
        return Fail(QStringLiteral("no field %1").arg(name));
    // The first write of a field begins an edit of the current row. Edit fails when there is none.
    if (m_editMode == dbEditNone && !Edit())
        return false;
    m_edit[field] = value;
    m_dirty[field] = 1;
    return true;
}

bool CADORecordset::SetFieldValue(const QString &name, const QString &value)
{
    // An empty text is stored as an empty text, not as NULL.
    return SetFieldVariant(name, value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value));
}

bool CADORecordset::SetFieldValue(const QString &name, int value)
{
    return SetFieldVariant(name, value);
}

bool CADORecordset::SetFieldValue(const QString &name, double value)
{
    return SetFieldVariant(name, value);
}

bool CADORecordset::SetFieldValue(const QString &name, const QDateTime &value)
{
    // An invalid date and time is stored as NULL.
    return SetFieldVariant(name, value.isValid() ? QVariant(value) : QVariant());
}

bool CADORecordset::SetFieldEmpty(const QString &name)
{
    return SetFieldVariant(name, QVariant());
}

void CADORecordset::StartEdit(int mode)
{
    // The buffers keep their storage from one row to the next.
    m_editMode = mode;
    // The mask is sized to the fields and becomes the plan caches' key.
    m_edit.fill(QVariant(), m_fields.size());
    m_dirty.fill(0, m_fields.size());
}

bool CADORecordset::AddNew()
{
    if (!m_open || !FlushEdit())
        return false;
    // AddNew leaves m_pos alone; the new row is appended only when Update succeeds.
    if (m_table.isEmpty())
        return Fail(QStringLiteral("rows cannot be added to this recordset"));
    m_afterDelete = false;
    StartEdit(dbEditAdd);
    return true;
}

bool CADORecordset::Edit()
{
    if (!m_open)
        return false;
    // Calling Edit again keeps the changes already made.
    if (m_editMode != dbEditNone)
        return true;
    if (!HasCurrentRow())
        return Fail(QStringLiteral("no current row to edit"));
    if (m_table.isEmpty())
        return Fail(QStringLiteral("this recordset cannot be edited"));
    StartEdit(dbEditInProgress);
    return true;
}

void CADORecordset::CancelUpdate()
{
    // The buffers keep their stale values; StartEdit refills them before they are used again.
    m_editMode = dbEditNone;
}

const CADORecordset::Plan *CADORecordset::PlanFor(bool insert)
{
    QHash<QByteArray, Plan> &plans = insert ? m_insertPlans : m_updatePlans;
    // Plans are keyed by which fields changed. Example: changing fields 1 and 3 reuses "UPDATE t
    // SET a = ?, c = ? WHERE id = ?" for every row with that set.
    const auto it = plans.constFind(m_dirty);
    if (it != plans.cend())
        return &*it;
    const CSqlDialect &d = m_db->Dialect();
    Plan plan;
    QStringList columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        // The key field is never written. plan.fields keeps the order in which values are bound.
        if (m_dirty[i] && i != m_keyField) {
            plan.fields << i;
            columns << m_fields[i];
        }
    }
    if (insert) {
        plan.sql = d.InsertReturningId(m_table, columns);
    } else {
        plan.sql = QStringLiteral("UPDATE ") + d.QuoteName(m_table) + QStringLiteral(" SET ");
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                plan.sql += QStringLiteral(", ");
            plan.sql += d.QuoteName(columns[i]) + QStringLiteral(" = ?");
        }
        plan.sql += QStringLiteral(" WHERE ") + d.QuoteName(m_fields[m_keyField]) + QStringLiteral(" = ?");
    }
    // Only InsertReturningId can yield an empty text here; the UPDATE text always has its prefix.
    if (plan.sql.isEmpty()) {
        Fail(QStringLiteral("field names that cannot be written"));
        return nullptr;
    }
    // The pointer lives in the hash and is used before the hash is changed again.
    return &*plans.insert(m_dirty, plan);
}

bool CADORecordset::Update()
{
    if (!m_open)
        return false;
    if (m_editMode == dbEditNone)
        return true;

    if (m_editMode == dbEditAdd) {
        const Plan *plan = PlanFor(true);
        QSqlQuery *query = plan ? Statement(plan->sql) : nullptr;
        if (!query)
            return false;
        for (int k = 0; k < plan->fields.size(); ++k)
            query->bindValue(k, CSqlDialect::ToParameter(m_edit[plan->fields[k]]));
        if (!m_db->Exec(*query, QStringLiteral("adding a row")))
            return false;
        Row row;
        // The first column of the INSERT's result row is taken as the new id.
        const bool ok = query->next();
        if (ok)
            row.key = query->value(0).toLongLong();
        query->finish();
        if (!ok)
            return Fail(QStringLiteral("the new row's id did not come back"));
        // Only the key is kept; the rest is read back when someone asks.
        m_rows.push_back(std::move(row));
        // The new row becomes current, and its other values are read back on first access.
        m_pos = int(m_rows.size()) - 1;
        CancelUpdate();
        return true;
    }

    if (!HasCurrentRow()) {
        CancelUpdate();
        return Fail(QStringLiteral("no current row to update"));
    }
    Row &row = m_rows[size_t(m_pos)];
    bool anyField = false;
    // If only the key changed, nothing is sent and the edit just ends.
    for (int i = 0; i < m_fields.size() && !anyField; ++i)
        anyField = m_dirty[i] && i != m_keyField;
    if (anyField) {
        const Plan *plan = PlanFor(false);
        QSqlQuery *query = plan ? Statement(plan->sql) : nullptr;
        if (!query)
            return false;
        int k = 0;
        for (; k < plan->fields.size(); ++k)
            query->bindValue(k, CSqlDialect::ToParameter(m_edit[plan->fields[k]]));
        // The key is bound last, to the WHERE's '?'.
        query->bindValue(k, row.key);
        const bool ok = m_db->Exec(*query, QStringLiteral("updating a row"));
        query->finish();
        if (!ok)
            return false;
        // A loaded row takes the written values as given instead of reading them back. A row not
        // yet loaded reads them later anyway.
        if (!row.values.isEmpty()) {
            for (int field : plan->fields)
                row.values[field] = m_edit[field];
        }
    }
    CancelUpdate();
    return true;
}

bool CADORecordset::Delete()
{
    if (!m_open)
        return false;
    // Deleting during AddNew only discards the unsaved row.
    if (m_editMode == dbEditAdd) {
        CancelUpdate();
        return true;
    }
    // A pending edit of the current row is dropped before the delete.
    CancelUpdate();
    if (!HasCurrentRow())
        return Fail(QStringLiteral("no current row to delete"));
    if (m_table.isEmpty())
        return Fail(QStringLiteral("rows cannot be deleted from this recordset"));
    const CSqlDialect &d = m_db->Dialect();
    const QString sql = QStringLiteral("DELETE FROM ") + d.QuoteName(m_table) + QStringLiteral(" WHERE ") +
                        d.QuoteName(m_fields[m_keyField]) + QStringLiteral(" = ?");
    QSqlQuery *query = Statement(sql);
    if (!query)
        return false;
    const bool ok = m_db->Run(*query, {m_rows[size_t(m_pos)].key}, QStringLiteral("deleting a row"));
    query->finish();
    if (!ok)
        return false;
    // m_pos now indexes the following row, or the row count when the last row was deleted, which
    // is EOF.
    m_rows.erase(m_rows.begin() + m_pos);
    m_afterDelete = true;
    return true;
}
