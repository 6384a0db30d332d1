/*
 * Builds a price-catalogue listing: the categories and resources of one kind, numbered by their
 * place in the tree, each resource followed by its prices. Build picks the layout and column map,
 * then walks the catalogue from the top through AddCatalogRows, which recurses into each category.
 * On an SQL source ReadAhead first loads every category, resource and price grouped by parent id,
 * and the walk then reads from those maps instead of opening a cursor for each parent. m_columns
 * maps the ColumnId values to table columns, and SetCell skips any column the layout lacks. Empty
 * columns are removed after every row is in.
 */
#include "scenarios/dbtables/CatalogTableReport.h"

#include "core/CatalogCursor.h"
#include "core/ClassifierCache.h"
#include "core/DataSource.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "print/PrintTable.h"
#include "records/PrintStyles.h"
#include "scenarios/dbtables/DbTablesStrings.h"
#include "scenarios/dbtables/LayoutTables.h"

#include <algorithm>

namespace {
// Logical columns, resolved through the layout's column map; a layout may leave any of them out.
enum ColumnId {
    colNumber = 1,
    colName = 2,
    colCode = 3,
    colMotive = 4,
    colUnit = 5,
    colNorm = 6,
    colNormUnit = 7,
    colUnitUnit = 8,
    colAmount = 9,
    colAmountUnit = 10,
    colGroup = 11,
    colSource = 12,
    colDate = 13,
    colNotes = 15,
};

constexpr const char *kCategoryFields[] = {"code", "comment", "clx_type", "type", "subitem_aux"};
constexpr const char *kResourceFields[] = {"code",          "comment",       "clx_motive", "unit",       "clx_norm",
                                           "clx_norm_unit", "clx_unit_unit", "type",       "subitem_aux"};
constexpr const char *kPriceFields[] = {"amount", "amount_unit", "price_group", "source", "date_modified", "order"};

// The record at the cursor: categories by their interface-language name,
// resources by their plain name.
template <size_t N> CCatalogRecord ReadRecord(CCatalogCursor &cursor, const char *const (&fields)[N], bool languageName)
{
    CCatalogRecord record;
    record.hasId = cursor.GetField("id", record.id);
    record.hasName = languageName ? cursor.GetName(record.name) : cursor.GetField("name", record.name);
    // A field the cursor does not give is left out of the record instead of being stored empty.
    for (const char *field : fields) {
        QString value;
        if (cursor.GetField(field, value))
            record.fields.insert(field, value);
    }
    return record;
}

template <size_t N>
bool ReadGrouped(CCatalogCursor &cursor, const char *const (&fields)[N], bool languageName,
                 QHash<QString, std::vector<CCatalogRecord>> &groups)
{
    // Reads from the cursor's position to its end. A record whose parent id cannot be read goes
    // under the empty key, which is the key the top-level walk asks for.
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        QString parent;
        if (!cursor.GetParentId(parent))
            parent.clear();
        groups[parent.trimmed()].push_back(ReadRecord(cursor, fields, languageName));
    }
    return true;
}

// The XML catalogue gives a parent's children of every kind; SQL only
// those of the kind asked for.
bool OfKind(const CCatalogRecord &record, int kind, int auxiliary)
{
    // With kind 2 and auxiliary 0, a record matches when its trimmed type is 2 and its subitem_aux
    // is anything but 1; a nonzero auxiliary requires subitem_aux 1.
    return record.Field("type").trimmed().toInt() == kind &&
           (record.Field("subitem_aux").trimmed().toInt() == 1) == (auxiliary != 0);
}

QString Amount(const QString &text)
{
    // Reparsed and shown with two decimals, whatever precision the catalogue stores.
    return FormatFixed(ParseNumber(text), 2);
}
} // namespace

CCatalogTableReport::CCatalogTableReport() = default;

unsigned CCatalogTableReport::GetLayoutStringId()
{
    // Only profile 1 has a layout for each resource kind and auxiliary flag; any other profile, or
    // a kind not listed, keeps the basic layout.
    unsigned id = kIdsLayoutCatalogBasic;
    if (profileId == 1) {
        switch (resourceKind) {
        case ResourceMaterials:
            id = auxiliary ? kIdsLayoutMaterialsAux : kIdsLayoutMaterials;
            break;
        case ResourceLabour:
            id = auxiliary ? kIdsLayoutLabourAux : kIdsLayoutLabour;
            break;
        case ResourceMachinery:
            id = auxiliary ? kIdsLayoutMachineryAux : kIdsLayoutMachinery;
            break;
        case ResourceOther:
            id = auxiliary ? kIdsLayoutOtherAux : kIdsLayoutOther;
            break;
        default:
            break;
        }
    }
    // The column map is rebuilt here, so this must run before any SetCell of the build.
    m_columns = LayoutColumnMap(id, 1);
    // Labour categories name their classifier type.
    if (resourceKind == ResourceLabour)
        g_ClassifierCache.Reload(CClassifierCache::ReloadTypes);
    return id;
}

bool CCatalogTableReport::Build()
{
    const unsigned layout = GetLayoutStringId();
    std::vector<bool> alwaysShown;
    CPrintTable *data = AddLayoutTables(*this, layout, alwaysShown);
    // A layout that yields no data table leaves nothing to fill, and the report still counts as
    // built.
    if (!data)
        return true;
    SplitResString(kIdsPriceGroups, m_groups);
    m_dateFormat = GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_prn_date"), 0);
    // Cleared before the walk so that maps from an earlier build are never used; ReadAhead stores
    // new maps only on success, so after a failure the walk uses cursors.
    m_readAhead.reset();
    if (CDataSource *source = g_Settings.GetSource(DataSourceMain); source && source->GetMode() == DataSourceSql)
        ReadAhead();
    AddCatalogRows(*data, nullptr, QString(), 0, QString());
    m_readAhead.reset();
    // Columns marked in alwaysShown are kept even when every cell is empty.
    RemoveEmptyColumns(*data, alwaysShown);
    return true;
}

void CCatalogTableReport::SetCell(CPrintTableRow &row, int columnId, const QString &text, int style) const
{
    const auto it = m_columns.find(columnId);
    if (it == m_columns.end())
        return;
    // A style of 0 leaves the cell's style unset.
    if (CPrintTableCell *cell = row.SetCellText(it->second, text); cell && style)
        cell->m_style = quint16(style);
}

bool CCatalogTableReport::ReadAhead()
{
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    // The auxiliary bit is combined with the resource kind into the type the queries filter on.
    const int type = (auxiliary ? kAuxiliaryType : 0) | resourceKind;
    auto readAhead = std::make_unique<CReadAhead>();
    CCatalogCursor categories(source), resources(source), prices(source);
    // Any failed query drops the whole read-ahead; the partly filled maps are freed with the local
    // pointer and m_readAhead stays empty.
    if (!categories.Query(CatalogClassifier, QueryAll, 0, type) ||
        !ReadGrouped(categories, kCategoryFields, true, readAhead->categories) ||
        !resources.Query(CatalogResources, QueryAll, 0, type) ||
        !ReadGrouped(resources, kResourceFields, false, readAhead->resources) ||
        !prices.Query(CatalogPrices, QueryAll, 0, 0) || !ReadGrouped(prices, kPriceFields, false, readAhead->prices))
        return false;
    // The prices come as the table holds them: each resource's in the order
    // of its own query (no order first, then by order and id).
    for (std::vector<CCatalogRecord> &group : readAhead->prices) {
        // Prices A (no order, id 9), B (order 2, id 3) and C (order 1, id 7) sort as A, C, B;
        // equal orders fall back to the numeric id.
        std::stable_sort(group.begin(), group.end(), [](const CCatalogRecord &a, const CCatalogRecord &b) {
            const bool aOrdered = a.Has("order"), bOrdered = b.Has("order");
            if (aOrdered != bOrdered)
                return !aOrdered;
            const double aOrder = a.Field("order").toDouble(), bOrder = b.Field("order").toDouble();
            if (aOrder != bOrder)
                return aOrder < bOrder;
            return a.id.toLongLong() < b.id.toLongLong();
        });
    }
    m_readAhead = std::move(readAhead);
    return true;
}

void CCatalogTableReport::AddCategoryRow(CPrintTable &table, const CCatalogRecord &record, int depth,
                                         const QString &number, bool newPage) const
{
    // One leading space per level: a record at depth 2 gets two.
    QString text = QString(depth, QLatin1Char(' ')) + record.name;
    const QString typeText = record.Field("clx_type");
    // A type number the classifier cache does not hold adds nothing to the text.
    if (!typeText.isEmpty())
        if (const ClassifierType *clxType = g_ClassifierCache.FindType(typeText.toInt()))
            text += QStringLiteral(" (") + clxType->name + QLatin1Char(')');
    const QString comment = record.Field("comment");
    if (!comment.isEmpty())
        text += QStringLiteral(" (") + comment + QLatin1Char(')');

    CPrintTableRow *row = table.AddRow();
    row->m_style = PrintStyle::CATEGORY_BG;
    row->m_kind = kRowKindBody;
    // Each top-level category after the first starts a new page.
    row->m_pageBreakBefore = newPage ? 1 : 0;
    SetCell(*row, colNumber, number);
    SetCell(*row, colName, text);
    if (record.Has("code")) {
        // An empty cell after the code keeps it from spreading over the
        // next column.
        const auto it = m_columns.find(colCode);
        if (it != m_columns.end()) {
            row->SetCellText(it->second, record.Field("code"));
            // The empty cell is written only when the code is not already in the last column.
            if (it->second + 1 < table.GetColumnCount())
                row->SetCellText(it->second + 1, QString());
        }
    }
}

// The row is returned so that the first price can be written on the resource's own row.
CPrintTableRow *CCatalogTableReport::AddResourceRow(CPrintTable &table, const CCatalogRecord &record, int depth,
                                                    const QString &number) const
{
    QString text = QString(depth, QLatin1Char(' ')) + record.name;
    const QString comment = record.Field("comment");
    if (!comment.isEmpty())
        text += QStringLiteral(" (") + comment + QLatin1Char(')');
    CPrintTableRow *row = table.AddRow();
    row->m_style = PrintStyle::ITEM;
    row->m_kind = kRowKindBody;
    SetCell(*row, colNumber, number);
    SetCell(*row, colName, text);
    SetCell(*row, colCode, record.Field("code"));
    SetCell(*row, colMotive, record.Field("clx_motive"));
    SetCell(*row, colUnit, record.Field("unit"));
    SetCell(*row, colNormUnit, record.Field("clx_norm_unit"));
    SetCell(*row, colUnitUnit, record.Field("clx_unit_unit"));
    SetCell(*row, colNorm, record.Field("clx_norm"));
    return row;
}

void CCatalogTableReport::AddCatalogRows(CPrintTable &table, CCatalogCursor *parent, const QString &parentId, int depth,
                                         const QString &prefix)
{
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    if (!source)
        return;
    const int type = (auxiliary ? kAuxiliaryType : 0) | resourceKind;
    // One counter serves categories and resources of the same parent, categories first: after two
    // categories, the first resource is numbered 3.
    int counter = 0;
    bool firstCategory = true;
    const auto category = [&](const CCatalogRecord &record, CCatalogCursor *cursor) {
        if (!record.hasName || !record.hasId)
            return;
        // Numbers nest by prefix: the third entry under "2." is "2.3.".
        const QString number = QStringLiteral("%1%2.").arg(prefix).arg(++counter);
        AddCategoryRow(table, record, depth, number, depth == 0 && !firstCategory);
        firstCategory = false;
        // The child key is the trimmed id, the same form ReadGrouped files children under; the
        // cursor is passed so the non-read-ahead path can open the children.
        AddCatalogRows(table, cursor, record.id.trimmed(), depth + 1, number);
    };
    const auto resource = [&](const CCatalogRecord &record, CCatalogCursor *cursor) {
        // A record that cannot be printed still uses up its number.
        ++counter;
        if (!record.hasName || !record.hasId)
            return;
        CPrintTableRow *row = AddResourceRow(table, record, depth, QStringLiteral("%1%2.").arg(prefix).arg(counter));
        AddPriceRows(table, *row, cursor, record.id.trimmed());
    };

    // Read-ahead is used only on an SQL source, whose queries already return just this kind, so
    // OfKind is not applied here.
    if (m_readAhead) {
        for (const CCatalogRecord &record : m_readAhead->categories.value(parentId))
            category(record, nullptr);
        for (const CCatalogRecord &record : m_readAhead->resources.value(parentId))
            resource(record, nullptr);
        return;
    }
    CCatalogCursor categories(source);
    // The top level is queried directly; below it, children are opened from the parent's cursor.
    const bool categoriesOpen = parent ? categories.OpenChildren(*parent, CatalogClassifier, type)
                                       : categories.Query(CatalogClassifier, QueryTopLevel, 0, type);
    // All categories of a parent are written, with their whole subtrees, before its resources.
    for (; categoriesOpen && !categories.IsEof(); categories.MoveNext())
        if (const CCatalogRecord record = ReadRecord(categories, kCategoryFields, true);
            OfKind(record, resourceKind, auxiliary))
            category(record, &categories);
    CCatalogCursor resources(source);
    const bool resourcesOpen = parent ? resources.OpenChildren(*parent, CatalogResources, type)
                                      : resources.Query(CatalogResources, QueryTopLevel, 0, type);
    for (; resourcesOpen && !resources.IsEof(); resources.MoveNext())
        if (const CCatalogRecord record = ReadRecord(resources, kResourceFields, false);
            OfKind(record, resourceKind, auxiliary))
            resource(record, &resources);
}

void CCatalogTableReport::WritePriceCells(CPrintTableRow &row, const CCatalogRecord &price) const
{
    SetCell(row, colAmount, Amount(price.Field("amount")), PrintStyle::ITEM_RIGHT);
    const QString unitAmount = price.Field("amount_unit");
    // A missing unit amount leaves the cell blank instead of being passed through Amount.
    SetCell(row, colAmountUnit, unitAmount.isEmpty() ? QString() : Amount(unitAmount), PrintStyle::ITEM_RIGHT);
    bool ok = false;
    const int group = price.Field("price_group").trimmed().toInt(&ok);
    // Group 3 takes entry 7 of the split price-group string; values that are not numbers or fall
    // outside 1 to 10 leave the cell empty.
    SetCell(row, colGroup, ok && group >= 1 && group <= 10 ? m_groups.value(2 * group + 1) : QString(),
            PrintStyle::ITEM_CENTER);
    SetCell(row, colSource, price.Field("source"));
    const QString date = price.Field("date_modified");
    const int days = DayNumberOfValue(date);
    // A negative day number means the date could not be used, so the cell stays empty.
    SetCell(row, colDate, days < 0 ? QString() : FormatDateFromDays(days, m_dateFormat));
    SetCell(row, colNotes, QString());
}

void CCatalogTableReport::AddPriceRows(CPrintTable &table, CPrintTableRow &resourceRow, CCatalogCursor *resource,
                                       const QString &resourceId)
{
    std::vector<CCatalogRecord> read;
    const std::vector<CCatalogRecord> *prices = &read;
    if (m_readAhead) {
        const auto it = m_readAhead->prices.constFind(resourceId);
        // A resource with no prices keeps its row alone.
        if (it == m_readAhead->prices.constEnd())
            return;
        prices = &*it;
    } else {
        CCatalogCursor cursor(resource ? resource->GetSource() : nullptr);
        // Without a resource cursor its prices cannot be opened, so none are added.
        if (!resource || !cursor.OpenChildren(*resource, CatalogPrices, 0))
            return;
        for (; !cursor.IsEof(); cursor.MoveNext())
            read.push_back(ReadRecord(cursor, kPriceFields, false));
    }
    const auto amountColumn = m_columns.find(colAmount);
    // When the amount sits in column 0, the blank first cell is not needed, since the amount
    // itself fills it.
    const bool amountFirst = amountColumn != m_columns.end() && amountColumn->second == 0;
    bool first = true;
    for (const CCatalogRecord &price : *prices) {
        // A skipped price does not use up the resource row; the next valid price is still written
        // on it.
        if (!price.hasId || !price.Has("amount"))
            continue;
        // The first valid price shares the resource's row; each later one gets its own row of
        // price kind.
        CPrintTableRow *row = &resourceRow;
        if (!first) {
            row = table.AddRow();
            row->m_style = PrintStyle::ITEM;
            row->m_kind = kRowKindPrice;
            // An empty first cell keeps the price cells from spreading left.
            if (!amountFirst)
                row->SetCellText(0, QString());
        }
        first = false;
        WritePriceCells(*row, price);
    }
}
