/*
 * Finds which stored price of a catalog resource applies to an estimate subitem, and stores a
 * typed subitem price back into the price rows of the main data source. Lookups walk a
 * CCatalogCursor over a resource's price rows and copy the chosen row's amount, group and provider
 * onto the subitem's attributes. AddSubitemToDatabase wraps its writes in CLookupTransaction: on
 * SQL they commit or roll back together, while on XML added rows or records are deleted by hand on
 * failure. The subitem and the optional pane are updated only after Finish succeeds. A test hook,
 * named by step, can force a write to fail.
 */
#include "catalog/PriceLookup.h"

#include "catalog/PriceEditing.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Text.h"
#include "platform/Transaction.h"

#include <optional>

namespace {

// The hook lives in a function-local static, so SetPriceLookupFault and Faulted share one
// instance; an empty function means no fault.
std::function<bool(const char *)> &Fault()
{
    static std::function<bool(const char *)> fault;
    return fault;
}

// True only when a hook is set and it answers true for this step name. AddSubitemToDatabase checks
// it just before Update, so a forced failure takes the same undo path as a real one.
bool Faulted(const char *step)
{
    return Fault() && Fault()(step);
}

// Empty when the field cannot be read, because value starts empty and GetField's result is
// ignored.
QString Text(CCatalogCursor &cursor, const char *name)
{
    QString value;
    cursor.GetField(name, value);
    return value;
}

CDataSource *MainSource()
{
    return g_Settings.GetSource(DataSourceMain);
}

struct RowValues
{
    double price = 0;
    int group = 0;
};

// The amount is parsed as a number, and the group is the leading integer of price_group.
RowValues ReadRow(CCatalogCursor &cursor)
{
    return {ParseNumber(Text(cursor, "amount")), LeadingInt(Text(cursor, "price_group"))};
}

// The row's group and provider go onto the subitem whose price it holds.
void TakeRowMarks(CCatalogCursor &row, pugi::xml_node subitem)
{
    QString value;
    // An empty group leaves the subitem's own price_group as it is, while a missing provider
    // removes the subitem's provider_id, so a provider never outlives the row it came from.
    if (row.GetField("price_group", value) && !value.isEmpty())
        XmlSetAttr(subitem, "price_group", value, true);
    if (row.GetField("provider_id", value) && !value.isEmpty())
        XmlSetAttr(subitem, "provider_id", value, true);
    else
        XmlRemoveAttr(subitem, "provider_id", true);
}

QString PriceText(double price)
{
    return FormatFixed(price, 2);
}

// Price row fields written by the lookups: the typed price is the
// selected one and the row takes the next typed price too.
bool WriteNewRow(CCatalogCursor &cursor, int order, double price, double unitPrice)
{
    // The calls short-circuit, so the first failed field stops the rest; a unit price of 0 skips
    // amount_unit and still counts as success.
    return cursor.SetFieldInt("order", order) && cursor.SetFieldInt("auto_value", 1) &&
           cursor.SetFieldInt("last_selected", 1) && cursor.SetFieldDouble("amount", price) &&
           (unitPrice == 0 || cursor.SetFieldDouble("amount_unit", unitPrice));
}

// The order of a new root resource of the type and variant: the count of
// such records in XML, one above their largest order in SQL.
int NewRootOrder(CDataSource *source, int type, bool aux)
{
    // XML sources count the matching default subitems, so with three such roots the new one gets
    // order 3; a missing settings DOM gives 0.
    if (source->GetMode() != DataSourceSql) {
        const XmlDocPtr settings = source->GetSettingsDom();
        if (!settings)
            return 0;
        const QString xpath =
            QStringLiteral("settings/defaults/subitem[@type=%1 and (%2) and (not(@category) or @category=0)]")
                .arg(type)
                .arg(aux ? QStringLiteral("@subitem_aux=1") : QStringLiteral("not(@subitem_aux) or @subitem_aux=0"));
        return int(XmlSelectNodes(*settings, xpath.toUtf8().constData()).size());
    }
    // The aux condition keeps its brackets: its OR must not take the rest along.
    CADOCommand command(
        source->GetConnection(),
        QStringLiteral("SELECT max([order]) FROM [tblExpenses] WHERE [type]=? AND (") +
            (aux ? QStringLiteral("[subitem_aux]=?") : QStringLiteral("[subitem_aux]=? OR [subitem_aux] IS NULL")) +
            QStringLiteral(") AND [parent_id] IS NULL AND [category]=0"));
    // Both SQL variants hold exactly two placeholders, bound in order: the type, then the aux flag
    // as 1 or 0.
    command.AddParameter(type);
    command.AddParameter(aux ? 1 : 0);
    if (!command.Execute())
        return 0;
    const QVariant result = command.GetResult();
    // No matching record gives a NULL max and order 0, and orders 0, 1 and 4 give 5; a failed
    // Execute also gives 0.
    return result.isNull() ? 0 : result.toInt() + 1;
}

// One transaction on a database source; XML has none to open.
class CLookupTransaction
{
public:
    // m_db is declared before m_transaction, so it is set first and the transaction is built on
    // the SQL connection, or on null for XML; reordering the members would break this.
    explicit CLookupTransaction(CDataSource *source)
        : m_db(source->GetMode() == DataSourceSql ? source->GetConnection() : nullptr), m_transaction(m_db)
    {
    }
    bool Usable() const { return !m_db || m_transaction.IsOpen(); }
    bool IsSql() const { return m_db != nullptr; }
    // For XML, Finish only passes ok through, so the caller must undo its own additions before
    // calling it.
    bool Finish(bool ok) { return m_db ? m_transaction.Finish(ok) : ok; }

private:
    CADODatabase *m_db;
    CTransaction m_transaction;
};

// An id of 0 returns false without a query.
bool RemoveRecord(CDataSource *source, int kind, int id)
{
    CCatalogCursor cursor(source);
    return id && cursor.Query(kind, QueryById, id) && !cursor.IsEof() && cursor.DeleteRecord();
}

} // namespace

void SetPriceLookupFault(std::function<bool(const char *step)> fault)
{
    Fault() = std::move(fault);
}

// Each candidate keeps the last row that matches it, because later rows overwrite it. Example:
// rows (5, group 1), (8, last selected), (7, group 0) with wanted price 7 and group 2 match no
// group, so the selected row wins with 8 and group 0, ahead of the price match.
bool PickPriceRow(CCatalogCursor *prices, double wantedPrice, int wantedGroup, double &price, int &group)
{
    if (!prices || !prices->IsOpen() || prices->IsEof())
        return false;
    price = 0.0;
    group = 0;
    std::optional<RowValues> byGroup, bySelection, byPrice;
    bool first = true;
    for (; !prices->IsEof(); prices->MoveNext()) {
        const RowValues row = ReadRow(*prices);
        if (first) {
            price = row.price;
            group = row.group;
            first = false;
        }
        // A wanted group of 0 or below never matches, since a row only counts when its group is
        // above 0.
        if (row.group > 0 && row.group == wantedGroup)
            byGroup = row;
        if (LeadingInt(Text(*prices, "last_selected")) == 1)
            bySelection = row;
        // This is an exact double comparison against the parsed stored amount.
        if (row.price == wantedPrice)
            byPrice = row;
    }
    const std::optional<RowValues> &chosen = byGroup ? byGroup : bySelection ? bySelection : byPrice;
    if (chosen) {
        price = chosen->price;
        group = chosen->group;
    }
    return true;
}

bool SeekLastSelectedPrice(CCatalogCursor *resource, CCatalogCursor *prices)
{
    // With both cursors, the price cursor is reopened on the resource's rows; a null prices cursor
    // falls through to the false return below.
    if (resource && prices && !prices->OpenChildren(*resource, CatalogPrices, 0))
        return false;
    if (!prices || !prices->IsOpen() || prices->IsEof())
        return false;
    for (; !prices->IsEof(); prices->MoveNext())
        if (LeadingInt(Text(*prices, "last_selected")) == 1)
            return true;
    // When no row is marked, the cursor goes back to the first row, and the result is MoveFirst's.
    return prices->MoveFirst();
}

bool FillSubitemPrice(pugi::xml_node subitem, bool force)
{
    if (!subitem)
        return false;
    // A missing price reads as "0" and an empty one parses to 0, so only those pass both tests; a
    // stored "0" is kept because it is present and not empty.
    if (!force) {
        if (ParseNumber(XmlAttr(subitem, "price", QStringLiteral("0"))) != 0)
            return false;
        QString price;
        if (XmlGetAttr(subitem, "price", price) && !price.isEmpty())
            return false;
    }
    CCatalogCursor prices(MainSource());
    int recordId = 0;
    // When any step of the lookup fails, the subitem is left untouched but true is still returned.
    if (prices.GetSource() && FindCatalogResources(subitem, &prices, recordId) &&
        SeekLastSelectedPrice(nullptr, &prices)) {
        // The amount's text is copied as stored, not reformatted, and price_ex is dropped so the
        // looked-up price is the one that counts.
        XmlSetAttr(subitem, "price", Text(prices, "amount"), true);
        QString group;
        if (prices.GetField("price_group", group) && !group.isEmpty())
            XmlSetAttr(subitem, "price_group", group, true);
        XmlSetAttr(subitem, "id_db_exp", QString::number(recordId), true);
        QString provider;
        if (prices.GetField("provider_id", provider) && !provider.isEmpty())
            XmlSetAttr(subitem, "provider_id", provider, true);
        else
            XmlRemoveAttr(subitem, "provider_id", true);
        XmlRemoveAttr(subitem, "price_ex", true);
    }
    return true;
}

void FillItemPrices(pugi::xml_node element, bool force)
{
    if (!element)
        return;
    for (const pugi::xpath_node &x : XmlSelectNodes(element, ".//subitem"))
        FillSubitemPrice(x.node(), force);
}

void AddSubitemToDatabase(pugi::xml_node subitem, IPricePaneDisplay *pane)
{
    CDataSource *source = MainSource();
    // Read-only databases, a null subitem or a missing main source end here, before anything
    // changes.
    if (!subitem || !source || IsPriceDatabaseReadOnly(source))
        return;
    QString name, typeText, priceText;
    if (!XmlGetLocalizedName(subitem, name, false) || !XmlGetAttr(subitem, "type", typeText) ||
        !XmlGetAttr(subitem, "price", priceText))
        return;
    // The group is dropped from the subitem first, even if a later step returns early; a matched
    // row puts its own group back through TakeRowMarks.
    XmlRemoveAttr(subitem, "price_group", true);
    const bool aux = XmlAttr(subitem, "subitem_aux") == u"1";
    const int type = LeadingInt(typeText);
    const double price = ParseNumber(priceText);
    double unitPrice = 0;
    // A failed unit price calculation leaves 0, which the rewrite and WriteNewRow treat as no unit
    // price.
    if (!CalcNormUnitPrice(source, type, aux ? 1 : 0, price, true, XmlAttr(subitem, "clx_name_id"), &unitPrice))
        unitPrice = 0;

    CLookupTransaction transaction(source);
    if (!transaction.Usable())
        return;
    CCatalogCursor rows(source);
    int recordId = 0;
    // recordId must be non-zero to count as known; otherwise the subitem becomes a new root record
    // below.
    if (FindCatalogResources(subitem, &rows, recordId) && recordId) {
        // The typed price may be one the resource has already.
        int count = 0;
        bool matched = false;
        // Every row is edited: the one with the same amount becomes last selected and all others
        // lose the mark. count ends as the number of rows and becomes the order of an appended
        // row.
        for (; rows.IsOpen() && !rows.IsEof(); rows.MoveNext(), ++count) {
            rows.Edit();
            if (ParseNumber(Text(rows, "amount")) == price) {
                rows.SetFieldInt("last_selected", 1);
                TakeRowMarks(rows, subitem);
                matched = true;
            } else {
                rows.SetFieldInt("last_selected", 0);
            }
            rows.Update();
        }
        // On a match nothing else is written, the pane is not told, and the commit result is not
        // checked.
        if (matched) {
            transaction.Finish(true);
            return;
        }
        // The row that takes typed prices, stamped.
        if (rows.IsOpen() && rows.MoveFirst()) {
            for (; !rows.IsEof(); rows.MoveNext()) {
                // Only rows with auto_value 1 and an id qualify; a failed write moves on to the
                // next such row.
                if (LeadingInt(Text(rows, "auto_value")) != 1 || Text(rows, "id").isEmpty())
                    continue;
                // The stamp flag is raised only around this one write.
                rows.m_bStampModified = true;
                rows.Edit();
                const bool ok = rows.SetFieldInt("last_selected", 1) && rows.SetFieldDouble("amount", price) &&
                                (unitPrice == 0 || rows.SetFieldDouble("amount_unit", unitPrice)) && rows.Update();
                rows.m_bStampModified = false;
                if (!ok)
                    continue;
                // The subitem marks and the pane change only after the commit succeeds.
                if (!transaction.Finish(true))
                    return;
                TakeRowMarks(rows, subitem);
                if (pane)
                    pane->SetPriceRowText(LeadingInt(Text(rows, "id")), PriceText(price));
                return;
            }
        }
        // A new row, last.
        CCatalogCursor record(source);
        if (!record.Query(CatalogResourcesAny, QueryById, recordId) || record.IsEof())
            return;
        record.m_bStampModified = true;
        // -1 appends the row after the existing ones; its order is the row count from the first
        // loop.
        const bool added = record.AddNew(CatalogPrices, -1);
        bool ok = added && WriteNewRow(record, count, price, unitPrice) && !Faulted("row") && record.Update();
        const int rowId = ok ? LeadingInt(Text(record, "id")) : 0;
        // On SQL the rollback discards the row; on XML it must be deleted here, and only when
        // AddNew succeeded.
        if (!ok && !transaction.IsSql() && added)
            record.DeleteRecord();
        if (!transaction.Finish(ok))
            return;
        if (pane && rowId) {
            pane->AddPriceRowItem(recordId, rowId, PriceText(price));
            pane->Redraw();
        }
        // The subitem now points at the resource, and provider_id goes because the new row has
        // none.
        XmlSetAttr(subitem, "id_db_exp", QString::number(recordId), true);
        XmlRemoveAttr(subitem, "provider_id", true);
        return;
    }

    // A resource the database does not know: a new root record.
    const int order = NewRootOrder(source, type, aux);
    CCatalogCursor record(source);
    // The container query selects the type with the auxiliary bit, and AddNew adds the new record
    // to it.
    if (!record.Query(CatalogResources, QueryContainer, 0, type | (aux ? kAuxiliaryType : 0)) ||
        !record.AddNew(CatalogResources, -1))
        return;
    bool ok = record.SetFieldInt("type", type) && record.SetField("name", name) && record.SetFieldInt("order", order) &&
              (!aux || record.SetFieldInt("subitem_aux", 1));
    // Localized names are copied only when language modules are present, and only for the variants
    // the subitem has.
    if (ok && HasLanguageModules())
        for (const char *variant : {"name_1062", "name_1033", "name_1049"}) {
            QString value;
            if (XmlGetAttr(subitem, variant, value))
                ok = ok && record.SetField(variant, value);
        }
    QString unit, value;
    const bool hasUnit = XmlGetAttr(subitem, "unit", unit);
    if (ok && hasUnit)
        ok = record.SetField("unit", unit);
    for (const char *field : {"unit_id", "unit_category"})
        if (ok && XmlGetAttr(subitem, field, value))
            ok = record.SetField(field, value);
    // The subitem's count_ex is stored as the record's amount_ex.
    if (ok && XmlGetAttr(subitem, "count_ex", value))
        ok = record.SetField("amount_ex", value);
    ok = ok && !Faulted("record") && record.Update();
    const int newId = ok ? LeadingInt(Text(record, "id")) : 0;
    // A zero id after Update counts as failure, since the price row must hang under a real record.
    ok = ok && newId != 0;

    // Its first price row, stamped.
    int rowId = 0;
    if (ok) {
        CCatalogCursor rowCursor(source);
        // The new record is queried again by id, so the price row is added as its child with order
        // 0.
        ok = rowCursor.Query(CatalogResources, QueryById, newId) && !rowCursor.IsEof();
        rowCursor.m_bStampModified = true;
        ok = ok && rowCursor.AddNew(CatalogPrices, -1) && WriteNewRow(rowCursor, 0, price, unitPrice) &&
             !Faulted("row") && rowCursor.Update();
        rowId = ok ? LeadingInt(Text(rowCursor, "id")) : 0;
        ok = ok && rowId != 0;
    }
    // On XML the half-made record is removed by newId, or by the id the cursor holds when newId
    // was never read.
    if (!ok && !transaction.IsSql())
        RemoveRecord(source, CatalogResources, newId ? newId : LeadingInt(Text(record, "id")));
    if (!transaction.Finish(ok))
        return;

    XmlRemoveAttr(subitem, "provider_id", true);
    if (pane) {
        // The tree item shows the name with the unit in brackets when the subitem had a unit, e.g.
        // Brick (pcs).
        const QString text = hasUnit ? name + QStringLiteral(" (%1)").arg(unit) : name;
        // The price row item is added only when the resource item was, since the pane finds it
        // under that item.
        if (pane->AddRootResourceItem(type, aux, newId, text))
            pane->AddPriceRowItem(newId, rowId, PriceText(price));
    }
    XmlSetAttr(subitem, "id_db_exp", QString::number(newId), true);
    // Order 0 means no earlier root of this type and variant was found, and only then is the pane
    // redrawn.
    if (pane && order == 0)
        pane->Redraw();
}
