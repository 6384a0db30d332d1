/*
 * Holds the widget-free rules of the prices dialog: tree item images, the column table and its
 * column id mapping, which toolbar commands and page controls are on, the texts of tree and list
 * items, and the reads that fill the tree and the detail page. The readers run CCatalogCursor
 * queries, with classifier records as sections and resource records with their price rows. They
 * turn fields into PriceNodeEntry and PriceRecordDetails through the label and image helpers. The
 * column table's row order is the cell order: PriceColumnRows picks rows in table order,
 * ReadPriceRecordDetails builds cells in that order, and the per-set id arrays follow the same
 * order for column index lookups.
 */
#include "catalog/PricesDialogRules.h"

#include "catalog/DropRules.h"
#include "core/CatalogCursor.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <algorithm>

bool IsSectionKind(int kind)
{
    // These five kinds are treated as sections; the move up and move down rules compare neighbours
    // through this test.
    return kind == 101 || kind == 201 || kind == 204 || kind == 205 || kind == 206;
}

int TreeImageFor(bool section, bool priceRow, bool complex, int providerId, bool providerRoot)
{
    // A price row takes precedence over section, and providerRoot matters only for a section with
    // a provider. E.g. a complex section with a provider that is not a root gives 16, and a price
    // row with a provider gives 14.
    const bool provider = providerId != 0;
    if (priceRow)
        return provider ? 14 : 11;
    if (!section)
        return provider ? 12 : 9;
    if (!provider)
        return complex ? 15 : 10;
    if (providerRoot)
        return 17;
    return complex ? 16 : 13;
}

namespace {

// Unreadable fields read as 0 here, as empty text and 0.0 in the two helpers below.
int IntField(CCatalogCursor &cursor, const char *name)
{
    QString value;
    return cursor.GetField(name, value) ? LeadingInt(value) : 0;
}

QString TextField(CCatalogCursor &cursor, const char *name)
{
    QString value;
    cursor.GetField(name, value);
    return value;
}

double NumberField(CCatalogCursor &cursor, const char *name)
{
    QString value;
    return cursor.GetField(name, value) ? ParseNumber(value) : 0.0;
}

} // namespace

// Each value replaces the next %s in turn, and the search resumes after the inserted text, so a
// value containing %s is not expanded again. Surplus values are ignored and surplus markers stay:
// "%s of %s" with the one value a gives "a of %s".
QString FillPercentS(QString format, const QStringList &values)
{
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

int TreeImageOfRecord(CCatalogCursor *cursor, bool section, bool priceRow)
{
    // A missing, closed or exhausted cursor gives the plain section or resource image, without
    // provider or complex marks.
    if (!cursor || !cursor->IsOpen() || cursor->IsEof())
        return section ? 10 : 9;
    return TreeImageFor(section, priceRow, IntField(*cursor, "clx") == 1, IntField(*cursor, "provider_id"),
                        IntField(*cursor, "provider_root") == 1);
}

// Columns.

const std::array<PriceColumnRow, kPriceColumnRowCount> &PriceColumnTable()
{
    // Each row holds set, kind (0 for any), aux (-1 for any), string id, width, editor flags and
    // column id. For every kind and aux pair, set 0x2000 has exactly one amount row and one
    // amount_unit row, e.g. kind 128 with aux 1 matches rows 8 and 13, so its cells follow
    // kSet2000Ids. Set 0x3000 rows carry their column index 0 to 9 as column id.
    constexpr unsigned text = kPriceColumnTextEditor | 0x2;
    constexpr unsigned list = kPriceColumnListEditor | 0x2;
    constexpr unsigned fixed = kPriceColumnReadOnly;
    static const std::array<PriceColumnRow, kPriceColumnRowCount> table = {{
        {0x1000, 0, -1, kIdsPriceColumnPrice, 60, text, PriceColumnAmount},
        {0x1000, 0, -1, kIdsPriceColumnGroup, 50, list, PriceColumnGroup},
        {0x1000, 0, -1, kIdsPriceColumnSource, 90, text, PriceColumnSource},
        {0x1000, 0, -1, kIdsPriceColumnDate, 90, fixed, PriceColumnDate},
        {0x1000, 0, -1, kIdsPriceColumnNote, 90, fixed, PriceColumnLastSelected},
        {0x2000, 64, -1, kIdsPriceColumnUnitPrice, 60, text, PriceColumnAmount},
        {0x2000, 32, -1, kIdsPriceColumnMeasurePrice, 60, text, PriceColumnAmount},
        {0x2000, 128, 0, kIdsPriceColumnMeasurePrice, 60, text, PriceColumnAmount},
        {0x2000, 128, 1, kIdsPriceColumnMeasurePrice, 60, text, PriceColumnAmount},
        {0x2000, 256, -1, kIdsPriceColumnPrice, 60, text, PriceColumnAmount},
        {0x2000, 64, -1, kIdsPriceColumnPackPrice, 60, text, PriceColumnAmountUnit},
        {0x2000, 32, -1, kIdsPriceColumnHourPrice, 60, text, PriceColumnAmountUnit},
        {0x2000, 128, 0, kIdsPriceColumnHourPrice, 60, text, PriceColumnAmountUnit},
        {0x2000, 128, 1, kIdsPriceColumnToolPrice, 60, text, PriceColumnAmountUnit},
        {0x2000, 256, -1, kIdsPriceColumnPrice, 60, text, PriceColumnAmountUnit},
        {0x2000, 0, -1, kIdsPriceColumnGroup, 50, list, PriceColumnGroup},
        {0x2000, 0, -1, kIdsPriceColumnSource, 90, text, PriceColumnSource},
        {0x2000, 0, -1, kIdsPriceColumnDate, 90, fixed, PriceColumnDate},
        {0x2000, 0, -1, kIdsPriceColumnNote, 90, fixed, PriceColumnLastSelected},
        // The estimate's resources by cost keep their rows here, though no
        // page shows them through this table.
        {0x3000, 0, -1, kIdsPriceColumnCode, 60, fixed, 0},
        {0x3000, 0, -1, kIdsPriceColumnName, 150, fixed, 1},
        {0x3000, 0, -1, kIdsPriceColumnUnit, 50, fixed, 2},
        {0x3000, 0, -1, kIdsPriceColumnQuantity, 60, fixed, 3},
        {0x3000, 0, -1, kIdsPriceColumnPrice, 60, text, 4},
        {0x3000, 0, -1, kIdsPriceColumnSum, 70, fixed, 5},
        {0x3000, 0, -1, kIdsPriceColumnGroup, 50, list, 6},
        {0x3000, 0, -1, kIdsPriceColumnSource, 90, text, 7},
        {0x3000, 0, -1, kIdsPriceColumnDate, 90, fixed, 8},
        {0x3000, 0, -1, kIdsPriceColumnNote, 90, fixed, 9},
    }};
    return table;
}

std::vector<int> PriceColumnRows(int set, int kind, int aux)
{
    // Indices come back in table order, which fixes the cell order; set 0x2000 with kind 128 and
    // aux 1 gives 8, 13, 15, 16, 17 and 18.
    std::vector<int> rows;
    const auto &table = PriceColumnTable();
    for (int i = 0; i < kPriceColumnRowCount; ++i) {
        const PriceColumnRow &row = table[size_t(i)];
        if (row.set == set && (row.kind == 0 || row.kind == kind) && (row.aux == -1 || row.aux == aux))
            rows.push_back(i);
    }
    return rows;
}

namespace {

// Ids by column index of the two shown sets.
constexpr int kSet1000Ids[] = {PriceColumnAmount, PriceColumnGroup, PriceColumnSource, PriceColumnDate,
                               PriceColumnLastSelected};
constexpr int kSet2000Ids[] = {PriceColumnAmount, PriceColumnAmountUnit, PriceColumnGroup,
                               PriceColumnSource, PriceColumnDate,       PriceColumnLastSelected};

std::pair<const int *, int> IdsOf(int set)
{
    // Only the two shown sets have id arrays; any other set gives none, so both lookups below
    // return -1.
    if (set == PricePageResource)
        return {kSet1000Ids, int(std::size(kSet1000Ids))};
    if (set == PricePageSubResource)
        return {kSet2000Ids, int(std::size(kSet2000Ids))};
    return {nullptr, 0};
}

} // namespace

int PriceColumnOfId(int set, int columnId)
{
    // Gives the first index holding the id, the inverse of PriceIdOfColumn; e.g. amount_unit in
    // the sub resource set is column 1.
    const auto [ids, count] = IdsOf(set);
    for (int i = 0; i < count; ++i)
        if (ids[i] == columnId)
            return i;
    return -1;
}

int PriceIdOfColumn(int set, int column)
{
    const auto [ids, count] = IdsOf(set);
    return column >= 0 && column < count ? ids[column] : -1;
}

QString PriceColumnWidthKey(unsigned parentId, unsigned listId, int set, int row)
{
    // Ids are printed as eight hex digits, and set and row with at least two digits: parent 0x10,
    // list 0x20, set 1 and row 3 give 0x00000010_0x00000020_01_03.
    return QString::asprintf("0x%08lx_0x%08lx_%02i_%02i", static_cast<unsigned long>(parentId),
                             static_cast<unsigned long>(listId), set, row);
}

// Toolbars.

bool PricesToolbarEnabled(const PricesToolbarInput &in, int command)
{
    // Print and export ignore mode and network mode and depend only on printRight. Recalculating
    // groups is never enabled here, and any non-zero mode disables every other command.
    if (command == kCmdPricesPrint || command == kCmdPricesExport)
        return in.printRight != 2;
    if (command == kCmdPricesRecalcGroups || in.mode != 0)
        return false;
    if (in.netUserMode == 1 || in.netUserMode == 3)
        return false;
    // Without an item the kind is -1, and the page switch falls to its default, which keeps the
    // top-level new commands and allows a new row.
    const int k = in.hasItem ? in.kind : -1;
    // Resources of kind 256 get no complex on the default page and no subcomplex on a section
    // page.
    const bool notOther = in.resourceKind != 256;
    bool costUnit = true, section = true, complex = notOther, subCostUnit = false, subsection = false,
         subComplex = false, newRow = false;
    switch (in.hasItem ? in.page : PricePageNone) {
    case PricePageSubResource:
        section = complex = false;
        newRow = true;
        break;
    case PricePageSection:
        subCostUnit = subsection = true;
        subComplex = notOther;
        break;
    // Inside a complex, kind 64 and auxiliary kind 128 nest further complexes; other kinds get sub
    // cost units instead.
    case PricePageComplex:
        if (in.resourceKind == 64 || (in.resourceKind == 128 && in.auxiliary))
            subComplex = true;
        else
            subCostUnit = true;
        break;
    case PricePageSubComplex:
        section = costUnit = false;
        subCostUnit = true;
        break;
    default:
        newRow = true;
        break;
    }
    bool moveUp = false, moveDown = false;
    // A provider item (kind 201, 202 or 205, or any item under a 206) can add none of the three
    // top-level records and cannot be moved.
    const bool provider = k == 201 || k == 202 || k == 205 || in.parentKind == 206;
    if (provider) {
        costUnit = section = complex = false;
    } else if (in.hasItem) {
        // Moves are allowed only towards a neighbour of the same class: both section kinds, or
        // both 102. E.g. a 101 between a 204 and a 102 can move up but not down.
        const auto sameClass = [k](int other) {
            return (IsSectionKind(k) && IsSectionKind(other)) || (k == 102 && other == 102);
        };
        moveUp = sameClass(in.previousKind);
        moveDown = sameClass(in.nextKind);
    }
    // Provider kinds and 206 also lose whatever sub-record commands their page allowed.
    if (k == 201 || k == 202 || k == 205 || k == 206)
        subComplex = subCostUnit = subsection = false;
    switch (command) {
    case kCmdPricesNewCostUnit:
        return costUnit;
    case kCmdPricesNewSection:
        return section;
    case kCmdPricesNewComplex:
        return complex;
    case kCmdPricesNewSubCostUnit:
        return subCostUnit;
    case kCmdPricesNewSubsection:
        return subsection;
    case kCmdPricesNewSubComplex:
        return subComplex;
    case kCmdPricesNewRow:
        return newRow;
    case kCmdPricesDeleteItem:
        // Only these four kinds can be deleted.
        return k == 101 || k == 102 || k == 204 || k == 206;
    case kCmdPricesMoveUp:
        return moveUp;
    case kCmdPricesMoveDown:
        return moveDown;
    case kCmdPricesDeleteRow:
        return in.selectedRows > 0;
    case kCmdPricesRowUp:
        // Row moves need exactly one selected row and a row beyond it in that direction: with
        // three rows, row 2 can move up but not down.
        return in.selectedRows == 1 && in.rowCount > 1 && in.selectedRow > 0;
    case kCmdPricesRowDown:
        return in.selectedRows == 1 && in.rowCount > 1 && in.selectedRow >= 0 && in.selectedRow + 1 < in.rowCount;
    default:
        return false;
    }
}

// Pages.

PricesControlState PricesPageControlState(int page, int kind, bool auxiliary, int control)
{
    PricesControlState s;
    // shown sets the visibility and returns a copy of s, so an enabled flag set just before it is
    // kept; otherwise enabled keeps its default.
    const auto shown = [&s](bool on) {
        s.shown = on;
        return s;
    };
    // Kind 32, and kind 128 when not auxiliary, count as plain rate resources for the per-day and
    // type controls.
    const bool plainRate = kind == 32 || (kind == 128 && !auxiliary);
    switch (page) {
    case PricePageResource:
        switch (control) {
        // On the resource page the norm fields stay visible but cannot be edited.
        case kIdcPricesNorm:
        case kIdcPricesNormUnit:
            s.enabled = false;
            return shown(true);
        case kIdcPricesCodeLabel:
        case kIdcPricesCode:
        case kIdcPricesMotiveLabel:
        case kIdcPricesMotive:
        case kIdcPricesUnitLabel:
        case kIdcPricesUnit:
        case kIdcPricesAmountLabel:
        case kIdcPricesAmount:
        case kIdcPricesList:
        case kIdcPricesListToolbar:
        case kIdcPricesTab:
            return shown(true);
        default:
            return shown(false);
        }
    case PricePageSubResource:
        switch (control) {
        case kIdcPricesCodeLabel:
        case kIdcPricesCode:
        case kIdcPricesMotiveLabel:
        case kIdcPricesMotive:
        case kIdcPricesUnitLabel:
        case kIdcPricesUnit:
        case kIdcPricesAmountLabel:
        case kIdcPricesAmount:
        case kIdcPricesList:
        case kIdcPricesListToolbar:
        case kIdcPricesTab:
            return shown(true);
        case kIdcPricesNormLabel:
            // Kind 64 hides the norm label and disables the norm field, which itself stays shown.
            return shown(kind != 64);
        case kIdcPricesNorm:
            s.enabled = kind != 64;
            return shown(true);
        case kIdcPricesNormUnitLabel:
            return shown(!(kind == 128 && auxiliary));
        case kIdcPricesNormUnit:
            s.enabled = !(kind == 128 && auxiliary);
            return shown(true);
        case kIdcPricesIcon:
        case kIdcPricesPerDay:
        case kIdcPricesPerDayLabel:
            return shown(plainRate);
        case kIdcPricesRateInfo:
            return shown(kind == 32 || kind == 128);
        case kIdcPricesMonthLabel:
            return shown(kind == 128 && auxiliary);
        case kIdcPricesNormUnitCombo:
            s.enabled = !(kind == 128 && auxiliary);
            return shown(kind == 64);
        default:
            return shown(false);
        }
    case PricePageSection:
        return shown(control == kIdcPricesCodeLabel || control == kIdcPricesCode || control == kIdcPricesTab);
    case PricePageComplex:
    case PricePageSubComplex:
        if (control == kIdcPricesCodeLabel || control == kIdcPricesCode || control == kIdcPricesTab)
            return shown(true);
        if (control == kIdcPricesTypeLabel)
            return shown(plainRate);
        // The type field and the More command appear only on a complex page, not on a subcomplex
        // one, and only for plain rate kinds; the label shows on both pages.
        if (control == kIdcPricesType || control == kCmdPricesMore)
            return shown(plainRate && page == PricePageComplex);
        return shown(false);
    default:
        return shown(false);
    }
}

bool IsPriceSectionPage(int page)
{
    return page == PricePageSection || page == PricePageComplex || page == PricePageSubComplex;
}

bool IsPriceResourcePage(int page)
{
    return page == PricePageResource || page == PricePageSubResource;
}

// Labels.

QString PriceSectionLabel(const QString &name, const QString &code)
{
    // The code is added in brackets unless it is empty or already in the name: Walls and A1 give
    // Walls [A1], while Walls A1 and A1 give the name alone.
    if (code.isEmpty() || name.contains(code))
        return name;
    return name + QStringLiteral(" [") + code + QLatin1Char(']');
}

QString PriceResourceLabel(const QString &name, const QString &unit, const QString &code)
{
    // The unit goes in round brackets, then the code in square brackets under the same rule:
    // Brick, pcs and B2 give Brick (pcs) [B2].
    QString label = name;
    if (!unit.isEmpty())
        label += QStringLiteral(" (") + unit + QLatin1Char(')');
    if (!code.isEmpty() && !name.contains(code))
        label += QStringLiteral(" [") + code + QLatin1Char(']');
    return label;
}

QString PriceGroupLabel(const QStringList &labels, int group)
{
    // Labels come as value and text pairs, so group g's text sits at 2g+1: group 1 needs at least
    // four entries and reads index 3. Negative or out-of-range groups give empty text.
    if (group < 0 || labels.size() < 2 * group + 2)
        return {};
    return labels.at(2 * group + 1);
}

QString PriceRowLabel(double amount, int group, const QString &source, const QStringList &labels)
{
    // Parts are joined with |: the two-decimal amount, then the group's text when the group is
    // above 0 and labelled, then the source when it is not empty.
    QString label = FormatFixed(amount, 2);
    if (group > 0) {
        const QString text = PriceGroupLabel(labels, group);
        if (!text.isEmpty())
            label += QLatin1Char('|') + text;
    }
    if (!source.isEmpty())
        label += QLatin1Char('|') + source;
    return label;
}

QString PriceExtendedName(int kind, bool grandparentComplex, const QString &grandparent, const QString &parent,
                          const QString &item)
{
    // Kind 64 names join all three levels, and only under a complex grandparent; otherwise they
    // are empty. Other kinds join parent and item.
    if (kind == 64) {
        if (!grandparentComplex)
            return {};
        return grandparent + QLatin1Char(' ') + parent + QLatin1Char(' ') + item;
    }
    return parent + QLatin1Char(' ') + item;
}

QString PricePerDayLabel(const QString &unitText)
{
    return unitText + LoadString(kIdsPricesPerDaySuffix);
}

QString PriceRateInfo(int kind, bool auxiliary, double typeNorm)
{
    // Only non-auxiliary kinds 32 and 128 have rate info. The format's markers get the norm, the
    // norm times 176 and the value 8, e.g. a norm of 10 gives 10 and 1760 with two decimals.
    if (auxiliary || (kind != 32 && kind != 128))
        return {};
    const QString format = LoadString(kind == 32 ? kIdsPricesLabourRate : kIdsPricesMachineRate);
    return FillPercentS(format, {FormatFixed(typeNorm, 2), FormatFixed(typeNorm * 176, 2), FormatNumber(8, 1)});
}

// Reads.

std::vector<PriceNodeEntry> ReadPriceLevel(CDataSource *source, int kind, bool auxiliary, int parentId,
                                           CCatalogCursor *parent, bool withPriceRows)
{
    std::vector<PriceNodeEntry> entries;
    if (!source)
        return entries;
    // The auxiliary bit is or-ed into the kind for every query of this level.
    const int type = (auxiliary ? kAuxiliaryType : 0) | kind;
    QStringList groups;
    // Group labels are loaded only when price rows are read, the only place they are used.
    if (withPriceRows)
        SplitResString(kIdsPriceGroups, groups);
    // Sections are read before resources, so the returned list holds all sections of the level
    // first.
    for (const int recordKind : {int(CatalogClassifier), int(CatalogResources)}) {
        const bool section = recordKind == CatalogClassifier;
        CCatalogCursor cursor(source);
        bool open = false;
        // A parent cursor wins over a parent id; with neither, top-level records are read.
        if (parent)
            open = cursor.OpenChildren(*parent, recordKind, type);
        else if (parentId)
            open = cursor.Query(recordKind, QueryChildren, parentId, type);
        else
            open = cursor.Query(recordKind, QueryTopLevel, 0, type);
        // A query that does not open skips its record kind without stopping the other one.
        if (!open)
            continue;
        for (; !cursor.IsEof(); cursor.MoveNext()) {
            PriceNodeEntry entry;
            QString id;
            // Sections take their name through GetName and resources from the name field; records
            // without a name or an id are left out.
            const bool named = section ? cursor.GetName(entry.name) : cursor.GetField("name", entry.name);
            if (!named || entry.name.isEmpty() || !cursor.GetField("id", id))
                continue;
            entry.id = LeadingInt(id);
            entry.section = section;
            entry.image = TreeImageOfRecord(&cursor, section, false);
            const QString code = TextField(cursor, "code");
            if (section) {
                entry.label = PriceSectionLabel(entry.name, code);
                entry.expanded = IntField(cursor, "item_expanded") == 1;
            } else {
                entry.label = PriceResourceLabel(entry.name, TextField(cursor, "unit"), code);
            }
            // Each resource's price rows are read through a second cursor opened on it. Rows
            // without an amount or an id are skipped, and a missing group reads as 0, so it gets
            // no group text.
            if (!section && withPriceRows) {
                CCatalogCursor prices(source);
                if (prices.OpenChildren(cursor, CatalogPrices, 0)) {
                    for (; !prices.IsEof(); prices.MoveNext()) {
                        QString amount, rowId;
                        if (!prices.GetField("amount", amount) || !prices.GetField("id", rowId))
                            continue;
                        QString groupText;
                        const int group = prices.GetField("price_group", groupText) ? LeadingInt(groupText) : 0;
                        entry.prices.push_back(
                            {LeadingInt(rowId),
                             TreeImageFor(false, true, false, IntField(prices, "provider_id"), false),
                             PriceRowLabel(ParseNumber(amount), group, TextField(prices, "source"), groups)});
                    }
                }
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

bool StoreSectionExpanded(CDataSource *source, int sectionId, bool expanded)
{
    CCatalogCursor cursor(source);
    if (!cursor.Query(CatalogClassifier, QueryById, sectionId) || cursor.IsEof())
        return false;
    cursor.Edit();
    // The flag is stored as the text 1 or 0; false when the section is not found or the write
    // fails.
    return cursor.SetField("item_expanded", expanded ? QStringLiteral("1") : QStringLiteral("0")) && cursor.Update();
}

PriceRecordDetails ReadPriceRecordDetails(CDataSource *source, int page, int kind, bool auxiliary, int recordId)
{
    PriceRecordDetails d;
    const bool sectionPage = IsPriceSectionPage(page);
    // Pages other than section and resource pages return the defaults, with found false.
    if (!source || (!sectionPage && !IsPriceResourcePage(page)))
        return d;
    CCatalogCursor cursor(source);
    if (!cursor.Query(sectionPage ? CatalogClassifier : CatalogResources, QueryById, recordId) || cursor.IsEof())
        return d;
    d.found = true;
    d.code = TextField(cursor, "code");
    d.comment = TextField(cursor, "comment");
    // Newlines become CRLF, and the second replace collapses the CR doubled in text that already
    // had CRLF: a\r\nb becomes a\r\r\nb and then a\r\nb again.
    d.comment.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    d.comment.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    d.commentHtml = TextField(cursor, "comment_html");
    d.nameLv = TextField(cursor, "name_1062");
    d.nameEn = TextField(cursor, "name_1033");
    d.nameRu = TextField(cursor, "name_1049");
    // Section pages stop here with the complex type; the rest is for resources only.
    if (sectionPage) {
        d.clxType = IntField(cursor, "clx_type");
        return d;
    }
    QStringList groups;
    SplitResString(kIdsPriceGroups, groups);
    // The page is used as the column set, so the rows are the column table entries of that page.
    const std::vector<int> columns = PriceColumnRows(page, kind, auxiliary ? 1 : 0);
    const auto &table = PriceColumnTable();
    CCatalogCursor prices(source);
    if (prices.OpenChildren(cursor, CatalogPrices, 0)) {
        for (; !prices.IsEof(); prices.MoveNext()) {
            PriceRecordDetails::Row row;
            row.id = IntField(prices, "id");
            // Each column gets one cell in table order; cases that find nothing still append an
            // empty cell, so cells stay aligned with columns.
            for (const int tableRow : columns) {
                QString cell;
                switch (table[size_t(tableRow)].columnId) {
                case PriceColumnAmount:
                    cell = FormatFixed(NumberField(prices, "amount"), 2);
                    break;
                case PriceColumnAmountUnit:
                    cell = FormatFixed(NumberField(prices, "amount_unit"), 2);
                    break;
                case PriceColumnSource:
                    cell = TextField(prices, "source");
                    break;
                case PriceColumnLastSelected:
                    if (IntField(prices, "last_selected") == 1)
                        cell = LoadString(kIdsPricesLastSelected);
                    break;
                case PriceColumnDate:
                    // A zero or unreadable date leaves the cell empty.
                    if (int days = 0; prices.GetFieldDays("date_modified", days) && days)
                        cell = FormatDateFromDays(days, dsDayMonthYear0);
                    break;
                case PriceColumnGroup: {
                    QString group;
                    if (prices.GetField("price_group", group))
                        cell = PriceGroupLabel(groups, LeadingInt(group));
                    break;
                }
                default:
                    break;
                }
                row.cells << cell;
            }
            d.rows.push_back(std::move(row));
        }
    }
    d.amountFormula = TextField(cursor, "amount_ex");
    d.unit = TextField(cursor, "unit");
    d.unitId = IntField(cursor, "unit_id");
    // The norm fields are read only for the sub resource page.
    if (page == PricePageSubResource) {
        d.norm = NumberField(cursor, "clx_norm");
        d.normUnit = NumberField(cursor, "clx_norm_unit");
        d.motive = TextField(cursor, "clx_motive");
        d.normUnitUnit = TextField(cursor, "clx_unit_unit");
        d.normUnitUnitId = IntField(cursor, "clx_unit_unit_id");
    }
    return d;
}
