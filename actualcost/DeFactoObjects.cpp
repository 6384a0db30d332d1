/*
 * Reads and edits the module's objects, the rows of tblDocs, and fills combo models with objects
 * or partners. Object rows go through ReadObjectRow, which drops rows without id or number and
 * normalises the name, visibility and dates. Combos are built first as lists of text and id
 * entries; FillComboModel then writes them into any QAbstractItemModel and picks the row to
 * select. Writes that take several statements run in one transaction. Property support expands the
 * property rows defined in a resource string and loads stored values into CDocProperty objects by
 * property id and kind.
 */
#include "actualcost/DeFactoObjects.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DocProperties.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Transaction.h"

#include <QAbstractItemModel>
#include <QHash>

namespace {

// A null argument means DeFactoConnection(), which may itself be null; DfOpen and DfExecute treat
// that as failure.
CADODatabase *Db(CADODatabase *db)
{
    return db ? db : DeFactoConnection();
}

// A date-time as text, the same on both engines.
QString DateTimeText(CADORecordset &rs, const QString &field)
{
    if (rs.IsFieldNull(field))
        return {};
    QVariant value;
    rs.GetFieldValue(field, value);
    // A QDateTime is formatted to seconds without milliseconds; a value of any other type is
    // passed on as its plain string.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

// Returns false for a row without id or number, so callers skip it. nameNull is kept apart from
// name because only a NULL name, not an empty one, is shown by DfObjectName as the unnamed
// caption. A NULL visible counts as visible, while any stored value other than 1 counts as hidden.
bool ReadObjectRow(CADORecordset &rs, DfObjectRecord &object)
{
    if (rs.IsFieldNull(QStringLiteral("id")) || rs.IsFieldNull(QStringLiteral("number")))
        return false;
    rs.GetFieldValue(QStringLiteral("id"), object.id);
    rs.GetFieldValue(QStringLiteral("number"), object.number);
    rs.GetFieldValue(QStringLiteral("date"), object.date);
    object.nameNull = rs.IsFieldNull(QStringLiteral("name_object"));
    rs.GetFieldValue(QStringLiteral("name_object"), object.name);
    rs.GetFieldValue(QStringLiteral("added_user"), object.addedUser);
    object.addedDate = DateTimeText(rs, QStringLiteral("added_date"));
    object.modifiedDate = DateTimeText(rs, QStringLiteral("modified_date"));
    int visible = 1;
    if (!rs.IsFieldNull(QStringLiteral("visible")))
        rs.GetFieldValue(QStringLiteral("visible"), visible);
    object.visible = visible == 1;
    return true;
}

// Has no WHERE clause; callers append their own filter, starting with a space.
const QString kObjectColumns = QStringLiteral(
    "SELECT [id], [number], [date], [name_object], [visible], [added_user], [added_date], [modified_date] FROM "
    "dbo.[tblDocs]");

// The value column of a property kind, from this fixed list only.
const char *ValueColumn(int kind)
{
    // Kinds 1, 2 and every kind not listed here share property_value.
    switch (kind) {
    case 3:
        return "property_value_txt";
    case 4:
        return "property_value_bin";
    case 5:
        return "property_value_float";
    default:
        return "property_value";
    }
}

} // namespace

bool ReadDfObjects(CADODatabase *db, std::vector<DfObjectRecord> &objects)
{
    // Clears the vector first, so it ends up holding only the live objects of this read, ordered
    // by number. On a failed query it stays empty.
    objects.clear();
    CADORecordset rs;
    if (!DfOpen(rs, Db(db), kObjectColumns + QStringLiteral(" WHERE [deleted]=0 ORDER BY [number]")))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        DfObjectRecord object;
        if (ReadObjectRow(rs, object))
            objects.push_back(std::move(object));
    }
    return true;
}

std::optional<DfObjectRecord> ReadDfObject(CADODatabase *db, int id)
{
    CADORecordset rs;
    DfObjectRecord object;
    // Gives nullopt for a failed query, a missing or deleted id, or a row whose number is NULL.
    if (!DfOpen(rs, Db(db), kObjectColumns + QStringLiteral(" WHERE [id]=? AND [deleted]=0"), {id}) || rs.IsEOF() ||
        !ReadObjectRow(rs, object))
        return std::nullopt;
    return object;
}

QString DfObjectName(const DfObjectRecord &object)
{
    return object.nameNull ? LoadString(kIdsObjectUnnamed) : object.name;
}

std::vector<DfComboEntry> ObjectComboEntries(CADODatabase *db, bool addUndefined, bool addAll, bool onlyVisible)
{
    std::vector<DfComboEntry> entries;
    // Both leading entries carry id 0, so when both are asked for, looking up 0 finds the
    // undefined entry first. On a failed query the leading entries are still returned.
    if (addUndefined)
        entries.push_back({LoadString(kIdsObjectUndefined), 0});
    if (addAll)
        entries.push_back({LoadString(kIdsAllObjects), 0});
    // Only the columns a combo shows: it is filled often, on many objects.
    CADORecordset rs;
    if (!DfOpen(rs, Db(db),
                QStringLiteral("SELECT [id], [number], [name_object], [visible] FROM dbo.[tblDocs] WHERE [deleted]=0 "
                               "ORDER BY [number]")))
        return entries;
    entries.reserve(entries.size() + size_t(rs.GetRecordCount()));
    const QString unnamed = LoadString(kIdsObjectUnnamed);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(QStringLiteral("id")) || rs.IsFieldNull(QStringLiteral("number")))
            continue;
        int visible = 1;
        if (!rs.IsFieldNull(QStringLiteral("visible")))
            rs.GetFieldValue(QStringLiteral("visible"), visible);
        if (onlyVisible && visible != 1)
            continue;
        int id = 0;
        QString number, name;
        rs.GetFieldValue(QStringLiteral("id"), id);
        rs.GetFieldValue(QStringLiteral("number"), number);
        if (rs.IsFieldNull(QStringLiteral("name_object")))
            name = unnamed;
        else
            rs.GetFieldValue(QStringLiteral("name_object"), name);
        // Number, a space and the name, trimmed, so an empty name leaves just the number.
        entries.push_back({QString(number + QLatin1Char(' ') + name).trimmed(), id});
    }
    return entries;
}

std::vector<DfComboEntry> PartnerComboEntries(CADODatabase *db, bool addAll)
{
    std::vector<DfComboEntry> entries;
    if (addAll)
        entries.push_back({LoadString(kIdsAllPartners), 0});
    CADORecordset rs;
    if (!DfOpen(rs, Db(db), QStringLiteral("SELECT [id], [name], [code] FROM dbo.[tblPPR_Partners] WHERE [deleted]=0")))
        return entries;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Partners without a code are left out; the others show as "name (code)".
        if (rs.IsFieldNull(QStringLiteral("id")) || rs.IsFieldNull(QStringLiteral("code")))
            continue;
        int id = 0;
        QString name, code;
        rs.GetFieldValue(QStringLiteral("id"), id);
        rs.GetFieldValue(QStringLiteral("name"), name);
        rs.GetFieldValue(QStringLiteral("code"), code);
        entries.push_back({QStringLiteral("%1 (%2)").arg(name, code), id});
    }
    return entries;
}

// Clears the model first and adds one column when it has none. With no entries the model stays
// empty and -1 is returned. Otherwise it returns the first row whose data equals selectId, or row
// 0 when none does. For example, the entries undefined (0), all (0) and object 12 give row 2 for
// selectId 12 and row 0 for selectId 0.
int FillComboModel(QAbstractItemModel &model, const std::vector<DfComboEntry> &entries, int selectId)
{
    model.removeRows(0, model.rowCount());
    if (entries.empty())
        return -1;
    if (model.columnCount() < 1)
        model.insertColumns(0, 1);
    model.insertRows(0, int(entries.size()));
    int selected = -1;
    for (int row = 0; row < int(entries.size()); ++row) {
        model.setItemData(model.index(row, 0),
                          {{Qt::DisplayRole, entries[row].text}, {Qt::UserRole, entries[row].data}});
        if (selected < 0 && entries[row].data == selectId)
            selected = row;
    }
    return selected < 0 ? 0 : selected;
}

// Returns the entry count, leading entries included, and writes the selected row through selected
// when that is given: -1 for an empty list.
int FillObjectCombo(QAbstractItemModel &model, int selectId, bool addUndefined, bool addAll, bool onlyVisible,
                    int *selected, CADODatabase *db)
{
    const std::vector<DfComboEntry> entries = ObjectComboEntries(db, addUndefined, addAll, onlyVisible);
    const int row = FillComboModel(model, entries, selectId);
    if (selected)
        *selected = row;
    return int(entries.size());
}

int FillPartnerCombo(QAbstractItemModel &model, int selectId, bool addAll, int *selected, CADODatabase *db)
{
    const std::vector<DfComboEntry> entries = PartnerComboEntries(db, addAll);
    const int row = FillComboModel(model, entries, selectId);
    if (selected)
        *selected = row;
    return int(entries.size());
}

// Stops at the first failed update and passes the result to Finish, so the visibility changes are
// all stored or none are. An empty list only opens and finishes the transaction.
bool SetDfObjectsVisible(CADODatabase *db, const std::vector<std::pair<int, bool>> &visibility)
{
    db = Db(db);
    CTransaction transaction(db);
    bool ok = transaction.IsOpen();
    for (const auto &[id, visible] : visibility) {
        if (!ok)
            break;
        ok = DfExecute(db, QStringLiteral("UPDATE dbo.[tblDocs] SET [visible]=? WHERE [id]=?"), {visible ? 1 : 0, id});
    }
    return transaction.Finish(ok);
}

// Marks the object, then its items and their expenses by doc_id. The && chain stops at the first
// failure, and Finish gets the combined result.
bool DeleteDfObject(CADODatabase *db, int id)
{
    db = Db(db);
    CTransaction transaction(db);
    const bool ok = transaction.IsOpen() && DfSoftDelete(db, "tblDocs", {{"id", id}}) &&
                    DfSoftDelete(db, "tblDocsItems", {{"doc_id", id}}) &&
                    DfSoftDelete(db, "tblDocsItemsExpenses", {{"doc_id", id}});
    return transaction.Finish(ok);
}

bool UpdateDfObjectField(CADODatabase *db, int id, DfObjectField field, const QVariant &value)
{
    // The spliced column name comes only from this three-way choice, so it is always number, date
    // or name_object; any field other than Number or Date writes name_object.
    const char *column = field == DfObjectField::Number ? "number"
                         : field == DfObjectField::Date ? "date"
                                                        : "name_object";
    return DfExecute(Db(db), QStringLiteral("UPDATE dbo.[tblDocs] SET [%1]=? WHERE [id]=?").arg(QLatin1String(column)),
                     {value, id});
}

std::optional<int> ReadDfObjectDate(CADODatabase *db, int id)
{
    CADORecordset rs;
    // Gives nullopt when the query fails, no row matches or the date is NULL. This query does not
    // filter on [deleted].
    if (!DfOpen(rs, Db(db), QStringLiteral("SELECT [date] FROM dbo.[tblDocs] WHERE [id]=?"), {id}) || rs.IsEOF() ||
        rs.IsFieldNull(QStringLiteral("date")))
        return std::nullopt;
    int date = 0;
    rs.GetFieldValue(QStringLiteral("date"), date);
    return date;
}

// The resource string splits into alternating id and caption pieces, and a trailing unpaired piece
// is ignored. Ids from 20000 up to 39999 are templates, each expanded into ten rows: the id plus
// 100 times n for n from 1 to 10, with %i in the caption replaced by n. For example, 20005 with
// "Item %i" gives 20105 "Item 1" through 21005 "Item 10".
std::vector<DfPropertyRow> DfObjectPropertyRows()
{
    std::vector<DfPropertyRow> rows;
    QStringList pieces;
    SplitResString(kIdsObjectProperties, pieces);
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        const int id = pieces[i].toInt();
        const QString &caption = pieces[i + 1];
        if (id < 20000 || id >= 40000) {
            rows.push_back({id, caption});
            continue;
        }
        for (int n = 1; n <= 10; ++n)
            rows.push_back({id + 100 * n, QString(caption).replace(QLatin1String("%i"), QString::number(n))});
    }
    return rows;
}

// Maps the given properties by property id, skipping null entries and letting a later duplicate id
// replace an earlier one. Each live stored row then fills only the property with its id, reading
// the column chosen by that property's kind. Properties with no stored row, or with a NULL in
// their column, keep their previous values.
bool LoadDocProperties(CADODatabase *db, int docId, const std::vector<CDocProperty *> &properties)
{
    CADORecordset rs;
    if (!DfOpen(rs, Db(db),
                QStringLiteral("SELECT [property_id], [property_value], [property_value_txt], [property_value_float], "
                               "[property_value_bin] FROM dbo.[tblDocsProperties] WHERE [doc_id]=? AND [deleted]=0"),
                {docId}))
        return false;
    QHash<int, CDocProperty *> byId;
    for (CDocProperty *property : properties)
        if (property)
            byId.insert(property->m_nPropertyId, property);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        int id = 0;
        rs.GetFieldValue(QStringLiteral("property_id"), id);
        CDocProperty *property = byId.value(id);
        // For an unknown id the column name is empty, but the continue below runs before it is
        // used.
        const QString column = QLatin1String(property ? ValueColumn(property->m_nKind) : "");
        if (!property || rs.IsFieldNull(column))
            continue;
        QVariant value;
        rs.GetFieldValue(column, value);
        switch (property->m_nKind) {
        case 1:
        case 2:
            // Text that is not an integer converts to 0.
            property->m_nValue = value.toString().toInt();
            break;
        case 4:
            property->m_binValue = value.toByteArray();
            break;
        case 5:
            // The value goes through its string form, so parsing follows ParseNumber's rules
            // rather than the driver's numeric type.
            property->m_dValue = ParseNumber(value.toString());
            break;
        default:
            property->m_strValue = value.toString();
            break;
        }
    }
    return true;
}
