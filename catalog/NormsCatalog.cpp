/*
 * Reads and edits norm catalogue records through CCatalogCursor, and derives labels and menu
 * permissions from the user mode and the root and item groups. The readers turn cursor rows into
 * NormRecordEntry and NormResourceEntry values with deciphered name, price and count. The writers
 * first open a CScopedTransaction, so that on a database source the record change and the shifting
 * of sibling orders commit or roll back together. Copy and paste move a record as item XML,
 * wrapped in the items copy-paste block.
 */
#include "catalog/NormsCatalog.h"

#include "core/CatalogCursor.h"
#include "core/CatalogFields.h"
#include "core/CopyPasteBlock.h"
#include "core/DataSource.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Transaction.h"

namespace {

// Nests in the cursor's own transactions on a database source and rolls
// back unless finished; an XML source has nothing to open.
class CScopedTransaction
{
public:
    explicit CScopedTransaction(CDataSource *source)
        : m_db(source && source->GetMode() == DataSourceSql ? source->GetConnection() : nullptr), m_transaction(m_db)
    {
    }
    // An XML source is always usable, and Finish just passes ok back for it.
    bool Usable() const { return !m_db || m_transaction.IsOpen(); }
    bool Finish(bool ok) { return m_db ? m_transaction.Finish(ok) : ok; }

private:
    CADODatabase *m_db;
    CTransaction m_transaction;
};

QString Field(CCatalogCursor &cursor, const char *name)
{
    QString value;
    cursor.GetField(name, value);
    return value;
}

bool OpenById(CCatalogCursor &cursor, int kind, int id)
{
    return cursor.Query(kind, QueryById, id) && !cursor.IsEof();
}

// Example: code "A1", code_norms "N2", name "Wall" and unit "m2" give "A1; N2 Wall (m2)". Without
// a code the label is "N2 Wall (m2)". The unit is left out when the name could not be read.
QString RecordLabel(CCatalogCursor &cursor, const QString &name, bool nameRead)
{
    const QString code = Field(cursor, "code");
    const QString codeNorms = Field(cursor, "code_norms");
    QString label = code;
    if (!code.isEmpty() && !codeNorms.isEmpty())
        label += QStringLiteral("; ") + codeNorms;
    else if (code.isEmpty())
        label = codeNorms;
    if (!label.isEmpty())
        label += QLatin1Char(' ');
    label += name;
    const QString unit = Field(cursor, "unit");
    if (nameRead && !unit.isEmpty())
        label += QStringLiteral(" (%1)").arg(unit);
    return label;
}

} // namespace

int NormsKindOfRoot(int rootGroup)
{
    return rootGroup == 101 ? CatalogOwnNorms : CatalogNorms;
}

// Example: "Sand", price "10", currency "EUR", no count and unit "t" give "Sand (10 EUR | t)".
// With count "5" the result is "Sand (10 EUR | 5 t)", and with price, count and unit all empty it
// is just "Sand".
QString FormatResourceLabel(const QString &name, const QString &price, const QString &currency, const QString &count,
                            const QString &unit)
{
    if (price.isEmpty() && count.isEmpty() && unit.isEmpty())
        return name;
    QString label = name + QStringLiteral(" (");
    if (!price.isEmpty())
        label += price + QLatin1Char(' ') + currency;
    if (!count.isEmpty()) {
        if (!price.isEmpty())
            label += QStringLiteral(" | ");
        label += count;
    }
    if (!unit.isEmpty()) {
        if (!count.isEmpty())
            label += QLatin1Char(' ');
        else if (!price.isEmpty())
            label += QStringLiteral(" | ");
        label += unit;
    }
    return label + QLatin1Char(')');
}

bool ReadNormRecord(CCatalogCursor &cursor, NormRecordEntry &entry)
{
    QString id, type, name;
    // A record lacking id, type or name is skipped by the readers.
    if (!cursor.GetField("id", id) || !cursor.GetField("type", type) || !cursor.GetField("name", name))
        return false;
    entry.id = LeadingInt(id);
    entry.type = LeadingInt(type);
    // The value read is made plain in place when the record marks it enciphered.
    QString plain = name;
    entry.nameRead = GetCatalogFieldPlain(cursor, CryptedName, plain);
    entry.label = RecordLabel(cursor, plain, entry.nameRead);
    return true;
}

bool ReadNormResource(CCatalogCursor &cursor, NormResourceEntry &entry)
{
    QString name = Field(cursor, "name");
    QString price = Field(cursor, "price");
    QString count = Field(cursor, "count");
    // A resource whose price or count cannot be made plain is left out. A name that cannot be made
    // plain falls back to the stored field value.
    if (!GetCatalogFieldPlain(cursor, CryptedPrice, price) || !GetCatalogFieldPlain(cursor, CryptedCount, count))
        return false;
    if (!GetCatalogFieldPlain(cursor, CryptedName, name))
        name = Field(cursor, "name");
    entry.id = LeadingInt(Field(cursor, "id"));
    const int index = SubitemTypeFromMask(LeadingInt(Field(cursor, "type")));
    // Negative kind indexes from SubitemTypeFromMask are clamped to 0.
    entry.kindIndex = index > 0 ? index : 0;
    entry.auxiliary = LeadingInt(Field(cursor, "subitem_aux")) == 1;
    entry.label = FormatResourceLabel(name, price, GetCurrencyName(), count, Field(cursor, "unit"));
    return true;
}

std::vector<NormRecordEntry> ReadNormChildren(CDataSource *source, int kind, int parentId)
{
    std::vector<NormRecordEntry> entries;
    CCatalogCursor cursor(source);
    // A parentId of 0 means the top level of the catalogue.
    const bool open = parentId ? cursor.Query(kind, QueryChildren, parentId) : cursor.Query(kind, QueryTopLevel);
    if (!open)
        return entries;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        NormRecordEntry entry;
        if (ReadNormRecord(cursor, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<NormResourceEntry> ReadNormResources(CDataSource *source, int kind, int normId)
{
    std::vector<NormResourceEntry> entries;
    CCatalogCursor norm(source);
    if (!OpenById(norm, kind, normId))
        return entries;
    CCatalogCursor cursor(source);
    // The resources come from a second cursor, opened as children of the norm record.
    if (!cursor.OpenChildren(norm, CatalogNormExpenses, 0))
        return entries;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        NormResourceEntry entry;
        if (ReadNormResource(cursor, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}

// Mode 1 and root group 202 never allow changes, and neither do item groups -1 and 101. Otherwise
// root group 101 allows changes in any other mode, while other roots allow them only in mode 0.
bool CanChangeNormsItem(int netUserMode, int rootGroup, int itemGroup)
{
    if (netUserMode == 1 || rootGroup == 202 || itemGroup == -1 || itemGroup == 101)
        return false;
    return rootGroup == 101 || netUserMode == 0;
}

// A 202 root allows only copying items of group 0, plus a new section on a 202 item in mode 0. A
// 101 item allows new subsections and paste. Editable items get every action, but new subsections
// only on group 1. Everything else may only be copied.
NormsMenuState NormsMenuFor(int netUserMode, int rootGroup, int itemGroup, bool clipboardBlock)
{
    NormsMenuState state;
    const bool admin = netUserMode == 0;
    if (itemGroup == -1 || netUserMode == 1)
        return state;
    if (rootGroup == 202) {
        state.newSection = itemGroup == 202 && admin;
        state.copy = itemGroup == 0;
        return state;
    }
    if (itemGroup == 101) {
        state.newSection = admin;
        state.newSubsection = true;
        state.paste = clipboardBlock;
        return state;
    }
    if (rootGroup == 101 || admin) {
        state.newSection = true;
        state.newSubsection = itemGroup == 1;
        state.renameDelete = true;
        state.moves = true;
        state.copy = true;
        state.paste = clipboardBlock;
        return state;
    }
    state.copy = true;
    return state;
}

bool DeleteNormRecord(CDataSource *source, int kind, int id, bool topLevel, int parentId)
{
    CScopedTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, kind, id))
        return false;
    QString order;
    const bool hasOrder = cursor.GetField("order", order) && !order.isEmpty();
    // The record goes first: a refused delete must leave the siblings' orders alone.
    if (!cursor.DeleteRecord())
        return transaction.Finish(false);
    bool ok = true;
    if (hasOrder) {
        CCatalogCursor shift(source);
        // Closes the gap: with order 3, the siblings from order 4 up move down by one, so 4 and 5
        // become 3 and 4.
        ok = shift.ShiftOrder(LeadingInt(order) + 1, -1, kind, topLevel, parentId);
    }
    return transaction.Finish(ok);
}

bool StoreNormOrders(CDataSource *source, int kind, int firstId, int firstOrder, int secondId, int secondOrder)
{
    CScopedTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    bool ok = true;
    // Both orders are written in one transaction. A failed open or update stops the loop, and on a
    // database source both writes roll back.
    for (const auto &[id, order] : {std::pair{firstId, firstOrder}, std::pair{secondId, secondOrder}}) {
        CCatalogCursor cursor(source);
        ok = ok && OpenById(cursor, kind, id);
        if (!ok)
            break;
        cursor.Edit();
        ok = cursor.SetFieldInt("order", order) && cursor.Update();
    }
    return transaction.Finish(ok);
}

int AddNormSection(CDataSource *source, int kind, int parentId, int position)
{
    CCatalogCursor cursor(source);
    // A parentId of 0 adds the record under the container query. The new record gets the unnamed
    // name and type 1. The result is its id, or 0 on any failure.
    const bool open = parentId ? OpenById(cursor, kind, parentId) : cursor.Query(kind, QueryContainer);
    if (!open || !cursor.AddNew(0, position))
        return 0;
    if (!cursor.SetName(LoadString(kIdsUnnamed)) || !cursor.SetFieldInt("type", 1) || !cursor.Update())
        return 0;
    return LeadingInt(Field(cursor, "id"));
}

bool RenameNormRecord(CDataSource *source, int kind, int id, const QString &name, QString *label)
{
    // An empty or unchanged name returns false without editing anything.
    if (name.isEmpty())
        return false;
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, kind, id))
        return false;
    QString old;
    if (cursor.GetName(old) && old == name)
        return false;
    cursor.Edit();
    if (!cursor.SetName(name) || !cursor.Update())
        return false;
    if (label)
        *label = RecordLabel(cursor, name, true);
    return true;
}

QByteArray MakeCopyPasteBlock(const QString &elementXml)
{
    return MakeItemsCopyPasteBlock(1, elementXml);
}

bool ReadCopyPasteBlock(const QByteArray &block, QString &text)
{
    QString read;
    if (!ReadItemsCopyPasteBlock(block, &read))
        return false;
    // Text after a zero character inside the block is not the element's.
    const qsizetype end = read.indexOf(QChar(0));
    if (end >= 0)
        read.truncate(end);
    text = read;
    return true;
}

bool NormRecordToXml(CDataSource *source, int kind, int id, QString &xml)
{
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, kind, id))
        return false;
    pugi::xml_node element;
    // holder keeps alive the document that owns element until the XML has been serialized.
    XmlDocPtr holder;
    if (!cursor.ToItemXml(element, &holder) || !element)
        return false;
    // Name, count and price are resolved before serializing; if that fails, the copy fails.
    if (!ResolveCryptedFields(source, element, CryptedName | CryptedCount | CryptedPrice, true))
        return false;
    xml = QString::fromUtf8(XmlToUtf8(element));
    return true;
}

bool InsertNormElement(CDataSource *source, int kind, int parentId, bool topLevel, int position, pugi::xml_node element,
                       NormRecordEntry *entry)
{
    if (!element)
        return false;
    CScopedTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    // A parent without children has nothing to make room in.
    CCatalogCursor shift(source);
    shift.ShiftOrder(position, 1, kind, topLevel, parentId);
    CCatalogCursor cursor(source);
    // Top-level inserts go under the container. The new row then takes the freed position, and its
    // entry is read back for the tree. On a database source any failure also rolls back the shift.
    const bool open = topLevel ? cursor.Query(kind, QueryContainer) : OpenById(cursor, kind, parentId);
    if (!open || !cursor.FromItemXml(element, kind))
        return transaction.Finish(false);
    cursor.Edit();
    if (!cursor.SetFieldInt("order", position) || !cursor.Update())
        return transaction.Finish(false);
    NormRecordEntry read;
    if (!ReadNormRecord(cursor, read))
        return transaction.Finish(false);
    if (entry)
        *entry = read;
    return transaction.Finish(true);
}
