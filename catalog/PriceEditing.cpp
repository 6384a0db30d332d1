/*
 * Edits the price catalogue through CCatalogCursor over a CDataSource: sections, resources, their
 * price rows and classifier types. Every write first refuses a null source or a read-only or
 * own-only net user mode. Changes that touch several records run inside a CSourceTransaction,
 * which opens a real transaction only on an SQL source and commits or rolls back in Finish. Orders
 * within a level are kept dense: deletes renumber or shift the later siblings down, adds make room
 * first, and moves swap or store two orders. ConvertNormPrice converts between a price and its
 * per-norm-unit price, and the cell edits, the recalculation and new rows that take a classifier
 * type's rate all rely on it.
 */
#include "catalog/PriceEditing.h"

#include "catalog/DropRules.h"
#include "catalog/PricesDialogRules.h"

#include "core/CatalogCursor.h"
#include "core/ClassifierCache.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Transaction.h"
#include "platform/XmlDom.h"

#include <algorithm>

namespace {

// Nests in the cursor's own transactions on a database source; an XML
// source has nothing to open.
class CSourceTransaction
{
public:
    // m_db is set only for a non-null source in SQL mode, and m_transaction is built from it. This
    // works because members are initialised in declaration order, so m_db must stay declared
    // before m_transaction.
    explicit CSourceTransaction(CDataSource *source)
        : m_db(source && source->GetMode() == DataSourceSql ? source->GetConnection() : nullptr), m_transaction(m_db)
    {
    }
    // On an XML source there is nothing to open, so the wrapper always counts as usable. On SQL it
    // is usable only when the transaction actually opened.
    bool Usable() const { return !m_db || m_transaction.IsOpen(); }
    // Without a database the flag passes through unchanged. Writes already made by the cursors on
    // an XML source are not rolled back here.
    bool Finish(bool ok) { return m_db ? m_transaction.Finish(ok) : ok; }
    CADODatabase *Db() const { return m_db; }

private:
    // Null for a null source or an XML source; Db() hands this out so callers can tell the two
    // cases apart.
    CADODatabase *m_db;
    CTransaction m_transaction;
};

// The type filter used in the cursor queries: the kind, with kAuxiliaryType ORed in for the
// auxiliary variant.
int TypeOf(int kind, bool aux)
{
    return (aux ? kAuxiliaryType : 0) | kind;
}

// The result of GetField is dropped, so an unreadable field comes back as an empty string.
QString Text(CCatalogCursor &cursor, const char *name)
{
    QString value;
    cursor.GetField(name, value);
    return value;
}

// A query that succeeds but finds nothing still counts as a failure, so callers can edit the
// cursor right away.
bool OpenById(CCatalogCursor &cursor, int kind, int id)
{
    return cursor.Query(kind, QueryById, id) && !cursor.IsEof();
}

// Deletes the listed records of a level and numbers the kept ones from 0,
// in one transaction.
bool DeleteAndRenumber(CDataSource *source, int kind, const std::vector<int> &all, const std::vector<int> &removed)
{
    // Works on every SQL and XML source alike. An id in all that cannot be opened stops the loop
    // and the transaction finishes as failed.
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    bool ok = true;
    int kept = 0;
    // all gives the level's order. Kept records are numbered by their position among the kept
    // ones: all {7,8,9} with removed {8} gives 7 order 0 and 9 order 1. Ids in removed that are
    // not in all are ignored.
    for (const int id : all) {
        CCatalogCursor row(source);
        if (!OpenById(row, kind, id)) {
            ok = false;
            break;
        }
        if (std::find(removed.begin(), removed.end(), id) != removed.end()) {
            ok = row.DeleteRecord();
        } else {
            row.Edit();
            ok = row.SetFieldInt("order", kept++) && row.Update();
        }
        if (!ok)
            break;
    }
    return transaction.Finish(ok);
}

// Two records exchange their orders, in one transaction. With
// ordersRequired a record without an order refuses the swap.
bool SwapOrders(CDataSource *source, int kind, int firstId, int secondId, bool ordersRequired)
{
    // Both orders are read first, in their own scope, so those cursors are gone before the
    // transaction opens.
    QString firstOrder, secondOrder;
    {
        CCatalogCursor first(source), second(source);
        if (!OpenById(first, kind, firstId) || !OpenById(second, kind, secondId))
            return false;
        const bool read = first.GetField("order", firstOrder) && second.GetField("order", secondOrder);
        // A failed read or an empty order refuses the swap only when ordersRequired is set. Price
        // rows require orders; classifier types do not.
        if (ordersRequired && (!read || firstOrder.isEmpty() || secondOrder.isEmpty()))
            return false;
    }
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    bool ok = true;
    // The first record takes the second's order and the second takes the first's. Each order is
    // read back from its text through LeadingInt.
    for (const auto &[id, order] : {std::pair{firstId, secondOrder}, std::pair{secondId, firstOrder}}) {
        CCatalogCursor row(source);
        ok = ok && OpenById(row, kind, id);
        if (!ok)
            break;
        row.Edit();
        ok = row.SetFieldInt("order", LeadingInt(order)) && row.Update();
    }
    return transaction.Finish(ok);
}

// Parent id 0 selects the type's top-level records. Any other id selects that parent's children of
// the type.
bool OpenLevel(CCatalogCursor &cursor, int recordKind, int type, int parentId)
{
    return parentId ? cursor.Query(recordKind, QueryChildren, parentId, type)
                    : cursor.Query(recordKind, QueryTopLevel, 0, type);
}

// The cursor to add a record below: the parent section, or the type's
// container at the top level.
bool OpenAddParent(CCatalogCursor &cursor, int recordKind, int type, int parentId)
{
    // The type goes with the parent too: the order shift of the new record
    // takes the cursor's type.
    return parentId ? cursor.Query(CatalogClassifier, QueryById, parentId, type) && !cursor.IsEof()
                    : cursor.Query(recordKind, QueryContainer, 0, type);
}

// A number typed with a comma or a point; an empty text is 0.
bool ParseTypedNumber(const QString &text, double &value)
{
    // Surrounding spaces are ignored and empty input counts as 0. So an empty field always passes
    // as a number.
    QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    // The comma becomes a decimal point, so "2,5" reads as 2.5. A text with both a thousands point
    // and a decimal comma, such as "1.234,5", then has two points and fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

// Gives the new record's id, or 0 when the source is read-only, the parent cannot be opened or any
// field write fails. Sections go to the classifier records and resources to the resource records.
int AddRecord(CDataSource *source, int kind, bool aux, bool section, int parentId, int order, bool complex,
              const PriceResourceFields &fields)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return 0;
    const int type = TypeOf(kind, aux);
    const int recordKind = section ? CatalogClassifier : CatalogResources;
    CCatalogCursor cursor(source);
    if (!OpenAddParent(cursor, recordKind, type, parentId) || !cursor.AddNew(recordKind, order))
        return 0;
    // An empty name is replaced by the loaded "unnamed" string. The type field holds the plain
    // kind, while the aux flag goes into subitem_aux.
    bool ok = cursor.SetName(fields.name.isEmpty() ? LoadString(kIdsUnnamed) : fields.name) &&
              cursor.SetFieldInt("type", kind) && cursor.SetFieldInt("subitem_aux", aux ? 1 : 0);
    if (ok && section && complex)
        ok = cursor.SetFieldInt("clx", 1);
    // unit_id is written only together with a unit. Code and amount formula are skipped when
    // empty, and clx is set only for complex sections.
    if (ok && !fields.unit.isEmpty())
        ok = cursor.SetField("unit", fields.unit) && cursor.SetField("unit_id", QString::number(fields.unitId));
    if (ok && !fields.code.isEmpty())
        ok = cursor.SetField("code", fields.code);
    if (ok && !fields.amountFormula.isEmpty())
        ok = cursor.SetField("amount_ex", fields.amountFormula);
    if (!ok || !cursor.Update())
        return 0;
    return LeadingInt(Text(cursor, "id"));
}

// The provider's other records of the kind and variant with their price
// rows; the aux condition stays in brackets so that no other record is hit.
bool DeleteProviderRecords(CADODatabase *db, int providerId, int kind, bool aux)
{
    // The same where clause and parameters serve both statements, so the price rows and their
    // records are chosen alike.
    const QString where =
        aux ? QStringLiteral("[provider_id]=? AND [type]=? AND ([subitem_aux]=1)")
            : QStringLiteral("[provider_id]=? AND [type]=? AND ([subitem_aux]=0 OR [subitem_aux] IS NULL)");
    const QVariantList params{providerId, kind};
    // The price rows are deleted before their records. Their subquery looks the records up in
    // tblExpenses and would find none once those are gone.
    return db->Execute(QStringLiteral("DELETE FROM [tblExpensesPrices] WHERE [parent_id] IN (SELECT [id] FROM "
                                      "[tblExpenses] WHERE ") +
                           where + QLatin1Char(')'),
                       params) &&
           db->Execute(QStringLiteral("DELETE FROM [tblExpenses] WHERE ") + where, params);
}

} // namespace

// A multiplier for the three listed unit ids. Any other id gives 1, which leaves the value
// unchanged.
double ToolUnitFactor(int unitId)
{
    switch (unitId) {
    case 503:
        return 176;
    case 504:
        return 22;
    case 505:
        return 4.3;
    default:
        return 1;
    }
}

// Converts a price to the per-norm-unit price (towardNormUnit) or back. A zero divisor gives 0
// rather than failing. Kinds other than 32, 64 and 128 give false and leave *result untouched.
bool ConvertNormPrice(int kind, int aux, int unitId, double value, bool towardNormUnit, double norm, double normUnit,
                      double *result)
{
    if (!result)
        return false;
    // For kind 64, normUnit scales the value: value 10 with normUnit 4 gives 40 toward the norm
    // unit and 2.5 back.
    switch (kind) {
    case 64:
        *result = towardNormUnit ? value * normUnit : (normUnit == 0 ? 0 : value / normUnit);
        return true;
    case 32:
    case 128:
        // Only auxiliary kind 128 uses the unit factor m, and a zero norm gives 0 both ways. The
        // other branch divides by norm toward the unit: 10 with norm 4 gives 2.5 toward the unit
        // and 40 back.
        if (kind == 128 && aux) {
            const double m = ToolUnitFactor(unitId);
            *result = norm == 0 ? 0 : (towardNormUnit ? value * m * norm : value / norm / m);
        } else {
            *result = towardNormUnit ? (norm == 0 ? 0 : value / norm) : value * norm;
        }
        return true;
    default:
        return false;
    }
}

// Looks up the norm figures on the resource whose id clxNameId carries, then converts. When no
// resource is found, norm and normUnit stay 0 and every supported kind comes out 0.
bool CalcNormUnitPrice(CDataSource *source, int kind, int aux, double value, bool towardNormUnit,
                       const QString &clxNameId, double *result)
{
    // Rejects unsupported kinds before any cursor is opened; ConvertNormPrice would refuse them
    // anyway.
    if (kind != 32 && kind != 64 && kind != 128)
        return false;
    double norm = 0, normUnit = 0;
    int unitId = 0;
    CCatalogCursor cursor(source);
    // The lookup is skipped for a null source or an empty id.
    if (source && !clxNameId.isEmpty() && OpenById(cursor, CatalogResources, LeadingInt(clxNameId))) {
        QString text;
        if (cursor.GetField("clx_norm", text))
            norm = ParseNumberBstr(text);
        if (cursor.GetField("clx_norm_unit", text))
            normUnit = ParseNumberBstr(text);
        if (kind == 128 && aux)
            unitId = LeadingInt(Text(cursor, "unit_id"));
    }
    return ConvertNormPrice(kind, aux, unitId, value, towardNormUnit, norm, normUnit, result);
}

// Parses a copy-paste block and gives the resources whose kind and aux variant match the target
// list. Text that does not parse as XML gives an empty list.
std::vector<PastedPriceResource> PastedPriceResources(const QString &blockText, int kind, int aux, bool withAmounts)
{
    std::vector<PastedPriceResource> pasted;
    const XmlDocPtr doc = MakeXmlDoc();
    if (!XmlLoadXml(doc.get(), blockText.toUtf8()))
        return pasted;
    // Every subitem at any depth is taken. A subitem without a name is skipped.
    for (const pugi::xpath_node &found : doc->select_nodes("//subitem")) {
        const pugi::xml_node subitem = found.node();
        QString type, name;
        // A missing type attribute counts as ResourceOther. Any subitem_aux other than 1 counts as
        // the plain variant.
        const int subitemKind = XmlGetAttr(subitem, "type", type) ? LeadingInt(type) : ResourceOther;
        const int subitemAux = LeadingInt(XmlAttr(subitem, "subitem_aux")) == 1 ? 1 : 0;
        if (subitemKind != kind || subitemAux != (aux ? 1 : 0) || !XmlGetAttr(subitem, "name", name))
            continue;
        PastedPriceResource r;
        r.fields.name = name;
        r.fields.code = XmlAttr(subitem, "code");
        r.fields.unit = XmlAttr(subitem, "unit");
        QString unitId;
        // A missing unit_id gives -1, so it stays apart from an explicit 0.
        r.fields.unitId = XmlGetAttr(subitem, "unit_id", unitId) ? LeadingInt(unitId) : -1;
        if (withAmounts) {
            QString amount;
            // count_ex is preferred over count. Neither is taken unless withAmounts is set.
            if (XmlGetAttr(subitem, "count_ex", amount) || XmlGetAttr(subitem, "count", amount))
                r.fields.amountFormula = amount;
        }
        r.price = ParseNumberBstr(XmlAttr(subitem, "price"));
        QString group;
        if (XmlGetAttr(subitem, "price_group", group))
            r.group = LeadingInt(group);
        pasted.push_back(r);
    }
    return pasted;
}

// Uses the same rules as the typed input, so an empty text is a valid price.
bool IsPriceNumber(const QString &text)
{
    double value = 0;
    return ParseTypedNumber(text, value);
}

// A null source counts as read-only, so every write that checks this refuses it.
bool IsPriceDatabaseReadOnly(CDataSource *source)
{
    const int mode = source ? source->Settings().GetNetUserMode() : NetUserReadOnly;
    return mode == NetUserReadOnly || mode == NetUserOwnOnly;
}

// Counts the records of one level by walking the cursor. A failed query also gives 0, the same as
// an empty level.
int CountPriceSiblings(CDataSource *source, int kind, bool aux, bool section, int parentId)
{
    CCatalogCursor cursor(source);
    if (!source || !OpenLevel(cursor, section ? CatalogClassifier : CatalogResources, TypeOf(kind, aux), parentId))
        return 0;
    int count = 0;
    for (; !cursor.IsEof(); cursor.MoveNext())
        ++count;
    return count;
}

// A section carries no fields, so it gets the loaded "unnamed" name, and no unit, code or amount
// formula is written.
int AddPriceSection(CDataSource *source, int kind, bool aux, int parentId, int order, bool complex)
{
    return AddRecord(source, kind, aux, true, parentId, order, complex, {});
}

int AddPriceResource(CDataSource *source, int kind, bool aux, int parentId, int order,
                     const PriceResourceFields &fields)
{
    return AddRecord(source, kind, aux, false, parentId, order, false, fields);
}

// Deletes a section or resource and closes the gap in its siblings' orders, all in one
// transaction.
bool DeletePriceRecord(CDataSource *source, int kind, bool aux, bool section, int id)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    const int recordKind = section ? CatalogClassifier : CatalogResources;
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, recordKind, id))
        return false;
    // A record that belongs to a provider may be deleted only at the provider root; any other
    // provider record is refused.
    const int providerId = LeadingInt(Text(cursor, "provider_id"));
    const bool providerRoot = providerId && LeadingInt(Text(cursor, "provider_root")) == 1;
    // providerRoot already requires a provider id, so this refuses exactly the non-root provider
    // records.
    if (providerId && !providerRoot)
        return false;
    const QString order = Text(cursor, "order");
    QString parent;
    cursor.GetParentId(parent);
    const int parentId = LeadingInt(parent);
    // The record goes first: a refused delete must leave the siblings' orders alone.
    bool ok = cursor.DeleteRecord();
    if (ok && providerRoot && transaction.Db())
        ok = DeleteProviderRecords(transaction.Db(), providerId, kind, aux);
    // The later siblings move down by one: deleting order 3 turns 4 and 5 into 3 and 4. A record
    // without an order shifts nothing. A root's other provider records are removed only on an SQL
    // source.
    if (ok && !order.isEmpty()) {
        CCatalogCursor shift(source);
        ok = shift.ShiftOrder(LeadingInt(order) + 1, -1, recordKind, parentId == 0, parentId, TypeOf(kind, aux));
    }
    return transaction.Finish(ok);
}

// Writes the two orders as given rather than swapping them. Sections and resources are told apart
// only by the section flag.
bool StorePriceOrders(CDataSource *source, bool section, int firstId, int firstOrder, int secondId, int secondOrder)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    bool ok = true;
    for (const auto &[id, order] : {std::pair{firstId, firstOrder}, std::pair{secondId, secondOrder}}) {
        CCatalogCursor cursor(source);
        ok = ok && OpenById(cursor, section ? CatalogClassifier : CatalogResources, id);
        if (!ok)
            break;
        cursor.Edit();
        ok = cursor.SetFieldInt("order", order) && cursor.Update();
    }
    return transaction.Finish(ok);
}

// Renumbers a level from 0 by name, ignoring case. Records whose name or id cannot be read are
// left out and keep their old orders.
bool SortPriceLevel(CDataSource *source, int kind, bool aux, bool section, int parentId)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    struct Entry
    {
        int id;
        QString name;
    };
    std::vector<Entry> entries;
    const int recordKind = section ? CatalogClassifier : CatalogResources;
    {
        CCatalogCursor cursor(source);
        if (!OpenLevel(cursor, recordKind, TypeOf(kind, aux), parentId))
            return false;
        for (; !cursor.IsEof(); cursor.MoveNext()) {
            QString name, id;
            if (cursor.GetName(name) && cursor.GetField("id", id) && !id.isEmpty())
                entries.push_back({LeadingInt(id), name});
        }
    }
    // The sort is stable, so equal names keep their order within the level.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    bool ok = true;
    // On an SQL source one UPDATE is run per entry by id; otherwise each record is opened through
    // a cursor.
    if (CADODatabase *db = transaction.Db()) {
        // One statement text: the connection prepares it once.
        for (size_t i = 0; ok && i < entries.size(); ++i)
            ok =
                db->Execute(QStringLiteral("UPDATE [tblExpenses] SET [order]=? WHERE [id]=?"), {int(i), entries[i].id});
    } else {
        for (size_t i = 0; ok && i < entries.size(); ++i) {
            CCatalogCursor cursor(source);
            ok = OpenById(cursor, recordKind, entries[i].id) && cursor.SetFieldInt("order", int(i));
        }
    }
    return transaction.Finish(ok);
}

// The name is trimmed first, so "  Pipes " is stored as "Pipes". An empty result is refused.
bool RenamePriceRecord(CDataSource *source, bool section, int id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!source || IsPriceDatabaseReadOnly(source) || trimmed.isEmpty())
        return false;
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, section ? CatalogClassifier : CatalogResources, id))
        return false;
    // Records that belong to a provider keep their names.
    if (LeadingInt(Text(cursor, "provider_id")) != 0)
        return false;
    cursor.Edit();
    return cursor.SetName(trimmed) && cursor.Update();
}

// The ids of a resource's price rows, in the order the cursor walks them. The list is empty when
// the source or the resource cannot be opened.
std::vector<int> PriceRowIds(CDataSource *source, int resourceId)
{
    std::vector<int> ids;
    CCatalogCursor resource(source);
    CCatalogCursor rows(source);
    if (!source || !OpenById(resource, CatalogResources, resourceId) || !rows.OpenChildren(resource, CatalogPrices, 0))
        return ids;
    for (; !rows.IsEof(); rows.MoveNext())
        ids.push_back(LeadingInt(Text(rows, "id")));
    return ids;
}

namespace {

// The hourly rate of the classifier type that the section names, when it
// names a known one.
const ClassifierType *SectionType(CDataSource *source, int sectionId)
{
    // Gives null for section id 0, a missing section, a clx_type of 0 or a type the cache does not
    // hold.
    CCatalogCursor section(source);
    if (!sectionId || !OpenById(section, CatalogClassifier, sectionId))
        return nullptr;
    const int typeId = LeadingInt(Text(section, "clx_type"));
    return typeId ? g_ClassifierCache.FindType(typeId) : nullptr;
}

} // namespace

// Adds a price row under a resource and gives its id, or 0 on any failure.
int AddPriceRow(CDataSource *source, int resourceId, int order, double amount, int group, const PriceRowRate *rate)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return 0;
    double amountUnit = 0;
    bool fromType = false;
    // Only for labour or non-auxiliary machinery, in a section that names a known type: the type's
    // norm becomes amount_unit, and amount becomes that norm converted back from the norm unit,
    // replacing the amount passed in.
    if (rate && (rate->kind == ResourceLabour || (rate->kind == ResourceMachinery && !rate->aux)))
        if (const ClassifierType *type = SectionType(source, rate->sectionId)) {
            double converted = 0;
            if (ConvertNormPrice(rate->kind, rate->aux, rate->unitId, type->norm, false, rate->norm, rate->normUnit,
                                 &converted)) {
                amount = converted;
                amountUnit = type->norm;
                fromType = true;
            }
        }
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, CatalogResources, resourceId))
        return 0;
    cursor.m_bStampModified = true;
    if (!cursor.AddNew(CatalogPrices, order) || !cursor.SetFieldDouble("amount", amount))
        return 0;
    if (fromType && !cursor.SetFieldDouble("amount_unit", amountUnit))
        return 0;
    // A group below -1 leaves price_group unwritten.
    if (group >= -1 && !cursor.SetFieldInt("price_group", group))
        return 0;
    if (!cursor.Update())
        return 0;
    return LeadingInt(Text(cursor, "id"));
}

// The rows of the resource that are kept are renumbered from 0 in their current order.
bool DeletePriceRows(CDataSource *source, int resourceId, const std::vector<int> &rowIds)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    return DeleteAndRenumber(source, CatalogPrices, PriceRowIds(source, resourceId), rowIds);
}

bool SwapPriceOrder(CDataSource *source, int firstRowId, int secondRowId)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    return SwapOrders(source, CatalogPrices, firstRowId, secondRowId, true);
}

// Keeps a group on one row at most. The chosen row takes the group and clears auto_value, and any
// other row holding the same group is reset to -1. For example, rows A(2) and B(-1) with B set to
// 2 give A -1 and B 2.
bool StorePriceGroup(CDataSource *source, int resourceId, int rowId, int group)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    const std::vector<int> all = PriceRowIds(source, resourceId);
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    bool ok = true;
    for (const int id : all) {
        CCatalogCursor row(source);
        if (!OpenById(row, CatalogPrices, id)) {
            ok = false;
            break;
        }
        if (id == rowId) {
            row.m_bStampModified = true;
            row.Edit();
            ok = row.SetFieldInt("price_group", group) && row.SetFieldInt("auto_value", 0) && row.Update();
        } else {
            QString held;
            // Rows with an empty or unreadable group are left untouched.
            if (row.GetField("price_group", held) && !held.isEmpty() && LeadingInt(held) == group) {
                row.Edit();
                ok = row.SetFieldInt("price_group", -1) && row.Update();
            }
        }
        if (!ok)
            break;
    }
    return transaction.Finish(ok);
}

// Storing a source text also clears auto_value, just as the other manual price edits do.
bool StorePriceSource(CDataSource *source, int rowId, const QString &text)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    CCatalogCursor row(source);
    if (!OpenById(row, CatalogPrices, rowId))
        return false;
    row.m_bStampModified = true;
    row.Edit();
    return row.SetField("source", text) && row.SetFieldInt("auto_value", 0) && row.Update();
}

// Stores a typed amount or per-unit amount into a price row. The result is filled only after a
// successful Update.
bool StorePriceCell(CDataSource *source, int rowId, const QString &text, const PriceCellInput &in,
                    PriceCellResult *result)
{
    double typed = 0;
    if (!source || IsPriceDatabaseReadOnly(source) || !ParseTypedNumber(text, typed))
        return false;
    PriceCellResult r;
    // The typed value is brought to two decimals by formatting it and reading it back, so the
    // stored value matches what the cell shows.
    r.value = ParseNumber(FormatFixed(typed, 2));
    CCatalogCursor row(source);
    if (!OpenById(row, CatalogPrices, rowId))
        return false;
    row.m_bStampModified = true;
    row.Edit();
    bool ok = row.SetFieldDouble(in.unitColumn ? "amount_unit" : "amount", r.value) && row.SetFieldInt("auto_value", 0);
    // For a sub-resource the other column is derived. Editing the per-unit column converts back to
    // the amount, and editing the amount converts toward the per-unit column. A conversion that
    // fails writes 0.
    if (ok && in.subResource) {
        double other = 0;
        if (!ConvertNormPrice(in.kind, in.aux, in.unitId, r.value, !in.unitColumn, in.norm, in.normUnit, &other))
            other = 0;
        r.other = RoundTo(other, 2);
        ok = row.SetFieldDouble(in.unitColumn ? "amount" : "amount_unit", r.other);
    }
    if (!ok || !row.Update())
        return false;
    if (result)
        *result = r;
    return true;
}

// Rewrites the derived column of each listed row from its base column, rounded to two decimals.
// The values are handed back only when the transaction commits.
bool RecalcPriceRows(CDataSource *source, const std::vector<int> &rowIds, bool fromAmountUnit, const PriceCellInput &in,
                     std::vector<double> *values)
{
    double probe = 0;
    // This zero-value call checks only that the kind can be converted, so an unsupported kind is
    // refused before any row is touched.
    if (!source || IsPriceDatabaseReadOnly(source) || !ConvertNormPrice(in.kind, in.aux, 0, 0, true, 0, 0, &probe))
        return false;
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return false;
    std::vector<double> computed;
    bool ok = true;
    for (const int id : rowIds) {
        CCatalogCursor row(source);
        if (!OpenById(row, CatalogPrices, id)) {
            ok = false;
            break;
        }
        // With fromAmountUnit the per-unit amount is read and the amount is written; otherwise it
        // is the other way round.
        const double base = ParseNumberBstr(Text(row, fromAmountUnit ? "amount_unit" : "amount"));
        double other = 0;
        ConvertNormPrice(in.kind, in.aux, in.unitId, base, !fromAmountUnit, in.norm, in.normUnit, &other);
        other = RoundTo(other, 2);
        row.m_bStampModified = true;
        row.Edit();
        ok = row.SetFieldDouble(fromAmountUnit ? "amount" : "amount_unit", other) && row.Update();
        if (!ok)
            break;
        computed.push_back(other);
    }
    if (!transaction.Finish(ok))
        return false;
    if (values)
        *values = computed;
    return true;
}

// Gives 8 divided by the value, rounded to four decimals: 3 gives 2.6667, and 0 gives 0 instead of
// a division by zero.
double PerDayCounterpart(double value)
{
    return value == 0 ? 0 : RoundTo(8 / value, 4);
}

// Gives 0 when the input is acceptable, otherwise the code of the first failing check. The lengths
// of code and comment are checked first.
int ValidatePriceRecordInput(const PriceRecordInput &in, int page, int kind, int aux)
{
    if (in.code.size() > kPriceTextLimit)
        return 1003;
    if (in.comment.size() > kPriceTextLimit)
        return 1004;
    // Only the sub-resource page checks the norms. Materials skip the norm and auxiliary machinery
    // skips the norm unit, and an empty text passes as 0.
    if (page == PricePageSubResource) {
        double value = 0;
        if (kind != ResourceMaterials && !ParseTypedNumber(in.norm, value))
            return 1328;
        if (!(kind == ResourceMachinery && aux) && !ParseTypedNumber(in.normUnit, value))
            return 1329;
    }
    return 0;
}

// The same kind conditions guard putNumber below, so every number it writes has already passed
// validation.
bool StorePriceRecordFields(CDataSource *source, int page, int kind, int aux, int id, const PriceRecordInput &in)
{
    if (!source || IsPriceDatabaseReadOnly(source) || ValidatePriceRecordInput(in, page, kind, aux) != 0)
        return false;
    // A page that is neither a section page nor a resource page is refused.
    const bool sectionPage = IsPriceSectionPage(page);
    if (!sectionPage && !IsPriceResourcePage(page))
        return false;
    CCatalogCursor cursor(source);
    if (!OpenById(cursor, sectionPage ? CatalogClassifier : CatalogResources, id))
        return false;
    cursor.Edit();
    // Only what differs is written: an exchange runs on every selection change.
    bool ok = true, changed = false;
    const auto put = [&](const char *name, const QString &value) {
        if (ok && Text(cursor, name) != value) {
            ok = cursor.SetField(name, value);
            changed = true;
        }
    };
    const auto putInt = [&](const char *name, int value) {
        if (ok && LeadingInt(Text(cursor, name)) != value) {
            ok = cursor.SetFieldInt(name, value);
            changed = true;
        }
    };
    // The typed text is compared as a number, so "2,50" against a stored 2.5 writes nothing.
    const auto putNumber = [&](const char *name, const QString &text) {
        double value = 0;
        ParseTypedNumber(text, value);
        if (ok && ParseNumberBstr(Text(cursor, name)) != value) {
            ok = cursor.SetFieldDouble(name, value);
            changed = true;
        }
    };
    put("code", in.code);
    // Line ends compare alike: the edit shows line feeds, records hold either.
    const auto lineFeeds = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    if (lineFeeds(Text(cursor, "comment")) != lineFeeds(in.comment)) {
        ok = cursor.SetField("comment", in.comment);
        changed = true;
    }
    put("name_1062", in.names[0]);
    put("name_1033", in.names[1]);
    put("name_1049", in.names[2]);
    // The same kinds that AddPriceRow lets take a type's rate: labour and non-auxiliary machinery.
    if (page == PricePageComplex && (kind == ResourceLabour || (kind == ResourceMachinery && !aux)))
        putInt("clx_type", in.clxType);
    if (!sectionPage) {
        put("amount_ex", in.amountFormula);
        put("unit", in.unit);
        putInt("unit_id", in.unitId);
        if (page == PricePageSubResource) {
            put("clx_motive", in.motive);
            if (kind == ResourceLabour || kind == ResourceMachinery)
                putNumber("clx_norm", in.norm);
            if (kind == ResourceLabour || kind == ResourceMaterials || (kind == ResourceMachinery && !aux))
                putNumber("clx_norm_unit", in.normUnit);
            if (kind != ResourceOther) {
                put("clx_unit_unit", in.normUnitUnit);
                putInt("clx_unit_unit_id", in.normUnitUnitId);
            }
        }
    }
    // When nothing differs, Update is skipped and the call still succeeds.
    if (!ok || !changed)
        return ok;
    return cursor.Update();
}

namespace {

// The type filter used by the classifier type queries, built from kind and aux the same way as for
// the price records.
int ClassifierTypeFilter(int kind, bool aux)
{
    return TypeOf(kind, aux);
}

} // namespace

// An XML source hands out every type whatever the filter, so the fields
// decide; the orders sort.
std::vector<ClassifierTypeRow> ReadClassifierTypes(CDataSource *source, int kind, bool aux)
{
    std::vector<ClassifierTypeRow> rows;
    CCatalogCursor cursor(source);
    if (!source || !cursor.Query(CatalogClxTypes, QueryAll, 0, ClassifierTypeFilter(kind, aux)))
        return rows;
    std::vector<std::pair<int, ClassifierTypeRow>> ordered;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        const QString id = Text(cursor, "id");
        // Rows without an id, or of another kind or variant, are skipped.
        if (id.isEmpty() || LeadingInt(Text(cursor, "type")) != kind ||
            (LeadingInt(Text(cursor, "subitem_aux")) == 1) != aux)
            continue;
        ClassifierTypeRow row;
        // A new type has an empty name until it is given one.
        if (!cursor.GetName(row.name))
            row.name.clear();
        row.id = LeadingInt(id);
        row.norm = ParseNumberBstr(Text(cursor, "norm"));
        row.normCalc = ParseNumberBstr(Text(cursor, "norm_calc"));
        if (!cursor.GetFieldDays("date_modified", row.dateModified))
            row.dateModified = 0;
        // A missing order reads through LeadingInt. The stable sort keeps equal orders in the
        // sequence the cursor gave them.
        ordered.emplace_back(LeadingInt(Text(cursor, "order")), row);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &entry : ordered)
        rows.push_back(entry.second);
    return rows;
}

// Inserts an empty-named type of the kind and variant at the given order and gives its id, or 0 on
// failure.
int AddClassifierType(CDataSource *source, int kind, bool aux, int order)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return 0;
    const std::vector<ClassifierTypeRow> types = ReadClassifierTypes(source, kind, aux);
    CSourceTransaction transaction(source);
    if (!transaction.Usable())
        return 0;
    // The later types of the kind make room; the others keep their orders.
    bool ok = true;
    // The types from index order onward are renumbered to their index plus one, so gaps after that
    // position close. With three types and order 1, the types at indexes 1 and 2 get orders 2 and
    // 3.
    for (size_t i = size_t(std::max(order, 0)); ok && i < types.size(); ++i) {
        CCatalogCursor row(source);
        ok = OpenById(row, CatalogClxTypes, types[i].id);
        if (ok) {
            row.Edit();
            ok = row.SetFieldInt("order", int(i) + 1) && row.Update();
        }
    }
    CCatalogCursor cursor(source);
    int id = 0;
    if (ok && cursor.Query(CatalogClxTypes, QueryContainer, 0, ClassifierTypeFilter(kind, aux))) {
        cursor.m_bStampModified = true;
        ok = cursor.AddNew(CatalogClxTypes) && cursor.SetFieldInt("order", order) &&
             cursor.SetFieldInt("subitem_aux", aux ? 1 : 0) && cursor.SetFieldInt("type", kind) &&
             cursor.SetField("name", QString()) && cursor.Update();
        if (ok)
            id = LeadingInt(Text(cursor, "id"));
    } else {
        ok = false;
    }
    // An id of 0 counts as a failure, so the transaction finishes as failed and 0 is returned.
    return transaction.Finish(ok && id != 0) ? id : 0;
}

// The remaining types of the kind are renumbered from 0 in their current order.
bool DeleteClassifierTypes(CDataSource *source, int kind, bool aux, const std::vector<int> &ids)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    std::vector<int> all;
    for (const ClassifierTypeRow &type : ReadClassifierTypes(source, kind, aux))
        all.push_back(type.id);
    return DeleteAndRenumber(source, CatalogClxTypes, all, ids);
}

// Unlike price rows, a type without an order may still swap.
bool SwapClassifierTypeOrder(CDataSource *source, int firstId, int secondId)
{
    if (!source || IsPriceDatabaseReadOnly(source))
        return false;
    return SwapOrders(source, CatalogClxTypes, firstId, secondId, false);
}

// Column 0 is the name, taken as typed; column 1 is norm and column 2 is norm_calc, both parsed as
// typed numbers. Any other column is refused.
bool StoreClassifierTypeCell(CDataSource *source, int id, int column, const QString &text, QString *shown)
{
    if (!source || IsPriceDatabaseReadOnly(source) || column < 0 || column > 2)
        return false;
    double value = 0;
    if (column > 0 && !ParseTypedNumber(text, value))
        return false;
    CCatalogCursor row(source);
    if (!OpenById(row, CatalogClxTypes, id))
        return false;
    row.m_bStampModified = true;
    row.Edit();
    // *shown gets the text for the name, or the stored number formatted back for the two norm
    // columns.
    const bool ok = column == 0 ? row.SetName(text) : row.SetFieldDouble(column == 1 ? "norm" : "norm_calc", value);
    if (!ok || !row.Update())
        return false;
    if (shown)
        *shown = column == 0 ? text : FormatNumber(value, 10);
    return true;
}
