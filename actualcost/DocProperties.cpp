/*
 * Reads, writes and formats numbered document properties stored as rows of tblDocsProperties, and
 * caches them per document. A property's kind (the id's last digit) picks both the column its
 * value lives in and the member it is read into. The cache keeps one map per document id.
 * GetProperty loads a property on first request and hands out a pointer that the cache keeps
 * owning until RemoveObject or RemoveAll.
 */
#include "actualcost/DocProperties.h"

#include "actualcost/DeFactoConnection.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/Transaction.h"

namespace {

// The column of a kind, from this fixed list only.
const char *ColumnOf(int kind)
{
    // Kinds 1, 2 and every unlisted kind share the plain column, so property 42 (kind 2) reads and
    // writes property_value.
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

// The kind is the remainder by ten: property 37 is kind 7 and loads into the text member. A
// negative id gives a negative remainder, which falls to the default column.
CDocProperty::CDocProperty(int docId, int propertyId)
    : m_nPropertyId(propertyId), m_nKind(propertyId % 10), m_nDocId(docId)
{
}

bool CDocProperty::Load(CADODatabase *db)
{
    if (!db)
        return false;
    const QString column = QLatin1String(ColumnOf(m_nKind));
    CADORecordset rs(db);
    // One document: a failed query or a missing, deleted or NULL row returns false and leaves
    // every value member untouched.
    if (m_nDocId != 0) {
        if (!rs.Open(QStringLiteral("SELECT [%1] AS [value] FROM dbo.[tblDocsProperties] WHERE [doc_id]=? AND "
                                    "[property_id]=? AND [deleted]=0")
                         .arg(column),
                     CADORecordset::openQuery, {m_nDocId, m_nPropertyId}) ||
            rs.IsEOF() || rs.IsFieldNull(QStringLiteral("value")))
            return false;
    } else {
        // Document 0: minimum and maximum over the rows of every visible, undeleted document, so
        // one shared value across documents comes back as both.
        if (!rs.Open(QStringLiteral("SELECT MIN(P.[%1]) AS [min_value], MAX(P.[%1]) AS [max_value] FROM "
                                    "dbo.[tblDocsProperties] AS P INNER JOIN dbo.[tblDocs] AS D ON P.[doc_id] = D.[id] "
                                    "WHERE (D.[visible] = 1 OR D.[visible] IS NULL) AND D.[deleted]=0 AND "
                                    "P.[deleted]=0 AND P.[property_id] = ?")
                         .arg(column),
                     CADORecordset::openQuery, {m_nPropertyId}) ||
            rs.IsEOF() || rs.IsFieldNull(QStringLiteral("min_value")) || rs.IsFieldNull(QStringLiteral("max_value")))
            return false;
    }
    const QString field = m_nDocId != 0 ? QStringLiteral("value") : QStringLiteral("min_value");
    QVariant value;
    rs.GetFieldValue(field, value);
    if (m_nDocId == 0) {
        QVariant high;
        rs.GetFieldValue(QStringLiteral("max_value"), high);
        // The values differ across documents. Whole numbers and numbers take the maximum, e.g. min
        // 3 and max 7 give 7. Text and bytes stay unset, yet Load still returns true.
        if (value.toString() != high.toString()) {
            if (m_nKind == 1 || m_nKind == 2)
                m_nValue = high.toString().toInt();
            else if (m_nKind == 5)
                m_dValue = ParseNumber(high.toString());
            return true;
        }
    }
    if (m_nKind == 1 || m_nKind == 2)
        m_nValue = value.toString().toInt();
    else if (m_nKind == 5)
        m_dValue = ParseNumber(value.toString());
    else if (m_nKind == 4)
        m_binValue = value.toByteArray();
    else
        m_strValue = value.toString();
    return true;
}

bool CDocProperty::Save(CADODatabase *db) const
{
    // Document 0 is the aggregate view and has no row of its own to write.
    if (m_nDocId == 0 || !db)
        return false;
    QVariant value;
    switch (m_nKind) {
    case 3:
        value = m_strValue;
        break;
    case 4:
        value = m_binValue;
        break;
    case 5:
        value = m_dValue;
        break;
    default:
        value = m_nValue;
        break;
    }
    // Delete and insert share one transaction and Save returns what Finish returns. The delete has
    // no deleted filter, so soft-deleted rows of the pair are removed as well.
    CTransaction transaction(db);
    bool ok = transaction.IsOpen() &&
              db->Execute(QStringLiteral("DELETE FROM dbo.[tblDocsProperties] WHERE [doc_id]=? AND [property_id]=?"),
                          {m_nDocId, m_nPropertyId}) &&
              db->Execute(QStringLiteral("INSERT INTO dbo.[tblDocsProperties] ([doc_id], [property_id], [%1], "
                                         "[added_user]) VALUES (?, ?, ?, ?)")
                              .arg(QLatin1String(ColumnOf(m_nKind))),
                          {m_nDocId, m_nPropertyId, value, g_Settings.GetNetUserName()});
    return transaction.Finish(ok);
}

QString CDocProperty::FormatValue() const
{
    // Kind 4 (bytes) and every unlisted kind show an empty string.
    switch (m_nKind) {
    case 1:
        return QString::number(m_nValue);
    case 2:
        return GetResPairText(kIdsYesNoPairs, m_nValue);
    case 3:
        return m_strValue;
    case 5:
        return FormatNumber(m_dValue, 4, false);
    default:
        return {};
    }
}

CDocPropertiesCache::CDocPropertiesCache(CADODatabase *db) : m_db(db) {}

CDocPropertiesCache::~CDocPropertiesCache()
{
    RemoveAll();
}

CADODatabase *CDocPropertiesCache::Database() const
{
    // With no database given to the constructor, each call asks DeFactoConnection again.
    return m_db ? m_db : DeFactoConnection();
}

CDocProperty *CDocPropertiesCache::GetProperty(int docId, int propertyId)
{
    // GetObjectMap creates the document's map when missing, so the lookup below always has a map
    // to search.
    CDocPropertyMap *map = GetObjectMap(docId);
    auto it = map->find(propertyId);
    if (it != map->end())
        return it->second.get();
    auto property = std::make_unique<CDocProperty>(docId, propertyId);
    // The load result is ignored. A property that could not be read is cached with default values
    // and is not read again until its document is removed.
    property->Load(Database());
    return map->emplace(propertyId, std::move(property)).first->second.get();
}

CDocPropertyMap *CDocPropertiesCache::GetObjectMap(int docId)
{
    // operator[] inserts an empty slot for a new id, which the next line fills.
    std::unique_ptr<CDocPropertyMap> &map = m_objects[docId];
    if (!map)
        map = std::make_unique<CDocPropertyMap>();
    return map.get();
}

void CDocPropertiesCache::RemoveObject(int docId)
{
    const auto it = m_objects.find(docId);
    // Only the records go; the map itself stays, so pointers from GetObjectMap remain valid. An
    // unknown id does nothing.
    if (it != m_objects.end())
        it->second->clear();
}

void CDocPropertiesCache::RemoveAll()
{
    m_objects.clear();
}
