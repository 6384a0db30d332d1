/*
 * Drives a report list control that shows the cost records (subitem nodes) of one estimate item.
 * SetupColumns builds the columns from the kColumns table for the list mode and layout.
 * BuildColumnMap fills a hash that maps each field to its column in that same order, so SetCell
 * and FieldOfColumn can address cells by field. InsertRow stores a document node id as each new
 * row's item data, RowNode resolves it through the document's node cache, SetRow fills the row's
 * cells from the node, and UpdateRowTotals derives the computed cells from the cached record and
 * its owning item. Inserts and deletions rewrite the XML order attribute of rows they shift to
 * their new row index, and the host is told after recalculating edits and after deletions.
 */
#include "view/CostRecordList.h"

#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"

#include <QHeaderView>

namespace {

// Per-column editor flags; SetupColumns hands each inserted column its row's value through
// SetColumnFlags.
constexpr unsigned kRO = 1;       // read-only
constexpr unsigned kEdit = 0x102; // edit box
constexpr unsigned kDrop = 0x202; // editable drop-down
constexpr unsigned kPick = 0x402; // pick-only drop-down list

// Neighbour flags of GetRowKind.
constexpr int kRowAbove = 256;
// Any other nonzero neighbour leaves the row unchanged in GetRowKind, though it still requires at
// least two rows.
constexpr int kRowBelow = 512;

// One field-to-column pair of a layout; AddEntries turns a list of these into column map keys.
struct MapEntry
{
    int field;
    int column;
};

// The key packs the list mode into the upper 16 bits, the layout bits 0x100 and 0x200, and the
// field in the low byte. Field ids stay below 256, so they never collide with the layout bits.
// Example: view mode 1, extended 0x200 and fCount 2 give key 0x10202, which maps to column 5.
void AddEntries(QHash<int, int> &map, int mode, int layout, std::initializer_list<MapEntry> entries)
{
    for (const MapEntry &e : entries)
        map.insert((mode << 16) | layout | e.field, e.column);
}

} // namespace

using F = CCostRecordList::Field;

// clang-format off
const CCostRecordList::ColumnDef CCostRecordList::kColumns[38] = {
    // ext  prof   cat    mask heading align width flags
    {false, false, false, 2, kIdsColRowNumber, 0, 50, kRO},
    {false, false, false, 2, kIdsColItemName, 0, 100, kEdit},
    {false, false, false, 2, kIdsColSection, 0, 100, kRO},
    {false, false, false, 5, kIdsColKind, 0, 50, kRO},
    {false, false, false, 5, kIdsColName, 0, 80, kEdit},
    {false, false, false, 0, kIdsColCount, 0, 50, kEdit},
    {false, false, false, 0, kIdsColUnit, 0, 50, kDrop},
    {false, false, false, 0, kIdsColUnitPrice, 1, 70, kDrop},
    {false, false, false, 0, kIdsColPriceGroup, 2, 40, kRO},
    {false, true, false, 0, kIdsColProfilePrice, 1, 70, kRO},
    {false, false, false, 0, kIdsColTotal, 1, 50, kRO},
    {false, false, false, 0, kIdsColTotalCount, 1, 50, kRO},
    {false, false, false, 0, kIdsColTotalPrice, 1, 50, kRO},
    {false, false, false, 0, kIdsColSpecial, 0, 100, kPick},
    {true, false, false, 2, kIdsColRowNumber, 0, 50, kRO},
    {true, false, false, 2, kIdsColItemName, 0, 100, kEdit},
    {true, false, false, 2, kIdsColSection, 0, 100, kRO},
    {true, false, false, 0, kIdsColClassifierType, 0, 80, kDrop},
    {true, false, false, 0, kIdsColClassifierCategory, 0, 80, kDrop},
    {true, false, false, 5, kIdsColName, 0, 80, kDrop},
    {true, false, false, 0, kIdsColNorm, 0, 70, kEdit},
    {true, false, false, 0, kIdsColNormUnit, 0, 50, kDrop},
    {true, false, false, 0, kIdsColCount, 0, 50, kEdit},
    {true, false, false, 0, kIdsColUnit, 0, 50, kDrop},
    {true, false, false, 0, kIdsColUnitPrice, 1, 70, kDrop},
    {true, false, false, 0, kIdsColPriceGroup, 2, 40, kRO},
    {true, true, false, 0, kIdsColProfilePrice, 1, 70, kRO},
    {true, false, false, 0, kIdsColTotal, 1, 50, kRO},
    {true, false, false, 0, kIdsColTotalCount, 1, 50, kRO},
    {true, false, false, 0, kIdsColTotalPrice, 1, 50, kRO},
    {true, false, false, 0, kIdsColSpecial, 0, 100, kPick},
    {false, false, true, 1, kIdsColSubcontractor, 0, 150, kRO},
    {false, false, true, 1, kIdsColTotal, 1, 80, kRO},
    {false, false, true, 1, kIdsColKindOfWork, 0, 150, kEdit},
    {false, true, true, 1, kIdsColLabourShort, 1, 50, kEdit},
    {false, true, true, 1, kIdsColMaterialsShort, 1, 50, kEdit},
    {false, true, true, 1, kIdsColMachineryShort, 1, 50, kEdit},
    {false, true, true, 1, kIdsColOtherShort, 1, 50, kEdit},
};
// clang-format on

CCostRecordList::CCostRecordList(int listMode, CVelmDoc *doc, ICostRecordHost *host, CListCtrlEx *list)
    : m_nListMode(listMode), m_pDoc(doc), m_pHost(host), m_pList(list)
{
    // Without a host the display mode stays 0 (standard) until SetContext or SetDisplayMode
    // changes it. The column map depends only on the list mode, which is fixed here, so it is
    // built once.
    if (m_pHost)
        m_nDisplayMode = m_pHost->GetCostListDisplay();
    BuildColumnMap();
}

// Only stores the values; columns are rebuilt at the next SetupColumns, while the new grouping and
// precision take effect at the next SetRow or UpdateRowTotals.
void CCostRecordList::SetContext(QTreeWidgetItem *item, bool priceProfiles, int displayMode, bool grouping,
                                 int precisionMode)
{
    m_currentItem = item;
    m_bPriceProfiles = priceProfiles;
    m_nDisplayMode = displayMode;
    m_bCurrencyGrouping = grouping;
    m_nPrecisionMode = precisionMode;
}

// Each mode's four layouts list fields in the order in which SetupColumns appends the kColumns
// rows for that mode, so a field's column here is the index its heading gets in the list. Category
// layouts have no entries.
void CCostRecordList::BuildColumnMap()
{
    m_columnMap.clear();
    const int mode = m_nListMode;
    const int ext = kLayoutExtended;
    const int prof = kLayoutProfiles;
    // View and templates modes share these layouts; prices mode puts row number, item name and
    // section at the front instead of the kind and name columns.
    if (mode & (kModeView | kModeTemplates)) {
        AddEntries(m_columnMap, mode, 0,
                   {{F::fName, 1},
                    {F::fCount, 2},
                    {F::fUnit, 3},
                    {F::fPrice, 4},
                    {F::fPriceGroup, 5},
                    {F::fUnitTotal, 6},
                    {F::fTotalCount, 7},
                    {F::fTotalPrice, 8},
                    {F::fSpecial, 9}});
        AddEntries(m_columnMap, mode, prof,
                   {{F::fName, 1},
                    {F::fCount, 2},
                    {F::fUnit, 3},
                    {F::fPrice, 4},
                    {F::fPriceGroup, 5},
                    {F::fProfilePrices, 6},
                    {F::fUnitTotal, 7},
                    {F::fTotalCount, 8},
                    {F::fTotalPrice, 9},
                    {F::fSpecial, 10}});
        // Extended layouts have no fName; the classifier name column takes its place.
        AddEntries(m_columnMap, mode, ext,
                   {{F::fClassifierType, 0},
                    {F::fClassifierCategory, 1},
                    {F::fClassifierName, 2},
                    {F::fNorm, 3},
                    {F::fNormUnit, 4},
                    {F::fCount, 5},
                    {F::fUnit, 6},
                    {F::fPrice, 7},
                    {F::fPriceGroup, 8},
                    {F::fUnitTotal, 9},
                    {F::fTotalCount, 10},
                    {F::fTotalPrice, 11},
                    {F::fSpecial, 12}});
        AddEntries(m_columnMap, mode, ext | prof,
                   {{F::fClassifierType, 0},
                    {F::fClassifierCategory, 1},
                    {F::fClassifierName, 2},
                    {F::fNorm, 3},
                    {F::fNormUnit, 4},
                    {F::fCount, 5},
                    {F::fUnit, 6},
                    {F::fPrice, 7},
                    {F::fPriceGroup, 8},
                    {F::fProfilePrices, 9},
                    {F::fUnitTotal, 10},
                    {F::fTotalCount, 11},
                    {F::fTotalPrice, 12},
                    {F::fSpecial, 13}});
    } else if (mode == kModePrices) {
        AddEntries(m_columnMap, mode, 0,
                   {{F::fRowNumber, 0},
                    {F::fItemName, 1},
                    {F::fSection, 2},
                    {F::fCount, 3},
                    {F::fUnit, 4},
                    {F::fPrice, 5},
                    {F::fPriceGroup, 6},
                    {F::fUnitTotal, 7},
                    {F::fTotalCount, 8},
                    {F::fTotalPrice, 9},
                    {F::fSpecial, 10}});
        AddEntries(m_columnMap, mode, prof,
                   {{F::fRowNumber, 0},
                    {F::fItemName, 1},
                    {F::fSection, 2},
                    {F::fCount, 3},
                    {F::fUnit, 4},
                    {F::fPrice, 5},
                    {F::fPriceGroup, 6},
                    {F::fProfilePrices, 7},
                    {F::fUnitTotal, 8},
                    {F::fTotalCount, 9},
                    {F::fTotalPrice, 10},
                    {F::fSpecial, 11}});
        // Prices mode's extended layouts lack fClassifierName because the table's name row is
        // masked 5, which prices mode (2) fails. This is why SetRow skips that cell in prices
        // mode.
        AddEntries(m_columnMap, mode, ext,
                   {{F::fRowNumber, 0},
                    {F::fItemName, 1},
                    {F::fSection, 2},
                    {F::fClassifierType, 3},
                    {F::fClassifierCategory, 4},
                    {F::fNorm, 5},
                    {F::fNormUnit, 6},
                    {F::fCount, 7},
                    {F::fUnit, 8},
                    {F::fPrice, 9},
                    {F::fPriceGroup, 10},
                    {F::fUnitTotal, 11},
                    {F::fTotalCount, 12},
                    {F::fTotalPrice, 13},
                    {F::fSpecial, 14}});
        AddEntries(m_columnMap, mode, ext | prof,
                   {{F::fRowNumber, 0},
                    {F::fItemName, 1},
                    {F::fSection, 2},
                    {F::fClassifierType, 3},
                    {F::fClassifierCategory, 4},
                    {F::fNorm, 5},
                    {F::fNormUnit, 6},
                    {F::fCount, 7},
                    {F::fUnit, 8},
                    {F::fPrice, 9},
                    {F::fPriceGroup, 10},
                    {F::fProfilePrices, 11},
                    {F::fUnitTotal, 12},
                    {F::fTotalCount, 13},
                    {F::fTotalPrice, 14},
                    {F::fSpecial, 15}});
    }
}

// Reads the current display mode and profiles flag, so map lookups follow SetContext at once, even
// before the columns are rebuilt.
int CCostRecordList::LayoutBits() const
{
    return (Extended() ? kLayoutExtended : 0) | (m_bPriceProfiles ? kLayoutProfiles : 0);
}

// A field missing from the current layout returns column 0.
int CCostRecordList::ColumnOfField(int field) const
{
    return m_columnMap.value((m_nListMode << 16) | LayoutBits() | field, 0);
}

// Linear scan over the hash, matching the mode and layout prefix. Example: prices mode, extended,
// gives prefix 0x20200, and column 3 yields fClassifierType (18). Returns 0 (fKind) when no field
// sits in the column.
int CCostRecordList::FieldOfColumn(int column) const
{
    const int prefix = (m_nListMode << 16) | LayoutBits();
    for (auto it = m_columnMap.cbegin(); it != m_columnMap.cend(); ++it) {
        if (it.value() == column && (it.key() & ~0xFF) == prefix)
            return it.key() & 0xFF;
    }
    return 0;
}

// Example: in view mode (1) without extended display or category, rows masked 2 (row number, item
// name, section) fail because 2 & 1 is 0. Rows masked 5 pass, and the profile price row passes
// only with profiles on.
bool CCostRecordList::IsColumnUsed(const ColumnDef &def, int listMode, bool extended, bool profiles, bool category)
{
    return def.extended == extended && (!def.profiles || profiles) && def.category == category &&
           (def.modeMask == 0 || (def.modeMask & listMode) != 0);
}

// Example: view mode, extended, no category or profiles gives 65536 + 8 + 1 = 65545.
int CCostRecordList::LayoutId(int listMode, bool category, bool profiles, bool extended)
{
    return (listMode << 16) + (category ? 2 : 0) + (profiles ? 4 : 0) + (extended ? 8 : 0) + 1;
}

void CCostRecordList::SetupColumns(bool category)
{
    if (!m_pList)
        return;
    // The key mirrors the layout bits plus 0x400 for a category. m_nLastLayout starts at -1, so
    // the first call always builds. Prices mode rebuilds on every call, even when the key is
    // unchanged.
    const int key = (category ? 0x400 : 0) + (Extended() ? 0x200 : 0) + (m_bPriceProfiles ? 0x100 : 0);
    if (m_nListMode != kModePrices && key == m_nLastLayout)
        return;
    m_nLastLayout = key;

    m_pList->SetListStyle(0, 0);
    const unsigned exStyle = m_pList->GetExtendedStyle();
    m_pList->SetExtendedStyle(Extended() ? (exStyle | LVS_EX_GRIDLINES) : (exStyle & ~LVS_EX_GRIDLINES));

    // Widths are saved before the columns go; deleting from the last column keeps the lower
    // indices valid during the loop.
    m_pList->SaveColumnWidths();
    for (int column = m_pList->GetColumnCount() - 1; column >= 0; --column)
        m_pList->DeleteColumn(column);

    // Prices mode leaves the empty-list text and context menu untouched; a category summary gets
    // no context menu (0).
    if (m_nListMode != kModePrices) {
        m_pList->SetEmptyText(category ? kIdsSubcontractorSummaryEmpty : kIdsCostRecordsEmpty);
        m_pList->SetContextMenu(category ? 0 : (Extended() ? kIdMenuCostRecordsExtended : kIdMenuCostRecords));
    }
    m_pList->SetLayoutId(LayoutId(m_nListMode, category, m_bPriceProfiles, Extended()));

    // Columns are appended in table order (index = current count), which is the order
    // BuildColumnMap assumes.
    for (const ColumnDef &def : kColumns) {
        if (!IsColumnUsed(def, m_nListMode, Extended(), m_bPriceProfiles, category))
            continue;
        const int column = m_pList->GetColumnCount();
        // align 1 is right, 2 centre, anything else left.
        const int format = def.align == 1 ? LVCFMT_RIGHT : def.align == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
        // The list reads the stored width (at least 5) under its layout id.
        const int index = m_pList->InsertColumn(column, LoadString(def.heading), format, def.width);
        if (index >= 0)
            m_pList->SetColumnFlags(index, def.flags);
    }
    m_pList->RestoreColumnOrder();
}

pugi::xml_node CCostRecordList::RowNode(int row) const
{
    // Item data holds the record's node id; an out-of-range row or an id missing from the document
    // cache yields a null node.
    if (!m_pList || !m_pDoc || row < 0 || row >= m_pList->GetItemCount())
        return {};
    const CNodeInfo *info = m_pDoc->FindCachedNode(int(m_pList->GetItemData(row)));
    return info ? info->m_node : pugi::xml_node();
}

int CCostRecordList::InsertRow(pugi::xml_node node, int row)
{
    // Returns -1 for a node without an id or type attribute, so such nodes never get a row.
    if (!node || !m_pList)
        return -1;
    const pugi::xml_attribute id = node.attribute("id");
    const pugi::xml_attribute typeAttr = node.attribute("type");
    if (!id || !typeAttr)
        return -1;
    const int type = LeadingInt(typeAttr.value());
    const bool aux = LeadingInt(node.attribute("subitem_aux").value()) == 1;
    // Only the standard display (0) writes the kind caption into the first cell; the image from
    // CostKindIndex is set in every display.
    const QString text = m_nDisplayMode == 0 ? LoadString(GetCostKindCaptionId(type, true, aux)) : QString();
    const int newRow = m_pList->InsertItem(row, text, CostKindIndex(type, aux));
    if (newRow < 0)
        return -1;
    // The node id becomes the item data used by RowNode and the cache lookups. SetRow runs without
    // recalculation, so inserting alone does not notify the host.
    m_pList->SetItemData(newRow, LeadingInt(id.value()));
    SetRow(node, newRow, false);
    // Rows below the new one moved down by one, so their order attributes are rewritten to their
    // new indices; rows above keep theirs.
    for (int i = newRow + 1; i < m_pList->GetItemCount(); ++i) {
        if (const pugi::xml_node later = RowNode(i))
            XmlSetAttr(later, "order", QString::number(i), true);
    }
    return newRow;
}

void CCostRecordList::SetCell(int row, int field, const QString &text)
{
    m_pList->SetItemText(row, ColumnOfField(field), text);
}

namespace {
// Appends the formula after an equals sign when its attribute is non-empty. Example: count 3 with
// count_ex a*2 shows as 3=a*2.
QString WithFormula(QString text, pugi::xml_node node, const char *formulaAttr)
{
    const QString formula = XmlAttr(node, formulaAttr);
    if (!formula.isEmpty())
        text += QLatin1Char('=') + formula;
    return text;
}
} // namespace

void CCostRecordList::SetRow(pugi::xml_node node, int row, bool recalculate)
{
    if (!m_pList || !m_pDoc || row < 0 || row >= m_pList->GetItemCount())
        return;
    // The row must resolve in the cache even when a node is passed, because the cached info
    // supplies the subitem flag and the full name below.
    const CNodeInfo *cached = m_pDoc->FindCachedNode(int(m_pList->GetItemData(row)));
    if (!cached)
        return;
    if (!node)
        node = cached->m_node;

    QString name;
    XmlGetLocalizedName(node, name, false);
    QString unit;
    XmlGetUnitName(node, unit, false);

    if (m_bFollowRows)
        m_pList->EnsureVisible(row, false);
    SetCell(row, fCount, WithFormula(XmlAttr(node, "count"), node, "count_ex"));
    SetCell(row, fUnit, WithFormula(unit, node, "unit_ex"));
    // The price cell always has two decimals and no grouping, unlike the computed totals, which
    // follow the precision mode and grouping.
    SetCell(row, fPrice, WithFormula(FormatFixed(XmlAttrNumber(node, "price"), 2, false, 0), node, "price_ex"));
    // Without a price_group attribute the cell keeps its old text, whereas a missing special
    // attribute clears its cell.
    if (node.attribute("price_group"))
        SetCell(row, fPriceGroup,
                GetResListTextByValue(kIdsPriceGroups, LeadingInt(node.attribute("price_group").value())));
    // The profile prices stay dormant: no host sets the flag.
    const pugi::xml_attribute special = node.attribute("special");
    SetCell(row, fSpecial, special ? GetResListTextByValue(kIdsSpecialMarks, LeadingInt(special.value())) : QString());
    if (Extended()) {
        // Prices layouts have no classifier name column, so the name is written only in view and
        // templates modes.
        if (m_nListMode != kModePrices)
            SetCell(row, fClassifierName, name);
        SetCell(row, fClassifierCategory, XmlAttr(node, "clx_cat"));
        SetCell(row, fClassifierType, XmlAttr(node, "clx_type"));
        SetCell(row, fNorm, WithFormula(XmlAttr(node, "clx_norm"), node, "clx_norm_ex"));
        SetCell(row, fNormUnit, WithFormula(XmlAttr(node, "clx_unit"), node, "clx_unit_ex"));
    } else if (m_nListMode & (kModeView | kModeTemplates)) {
        // For a subitem the full name is preferred, with the localized name as fallback when it is
        // empty. Prices mode without the extended display writes no name cell.
        const QString full = cached->m_bSubitem
                                 ? GetSubitemFullName(static_cast<const CSubitemInfo *>(cached), false, false)
                                 : QString();
        SetCell(row, fName, full.isEmpty() ? name : full);
    }
    // Totals are recomputed for this row only; the host hears of the change only when the caller
    // asked to recalculate.
    UpdateRowTotals(row, false);
    if (recalculate && m_pHost)
        m_pHost->OnCostRecordChanged(m_currentItem);
}

void CCostRecordList::RefreshRows(bool recalculate)
{
    if (!m_pList || !m_pDoc)
        return;
    // Rows whose cached node is missing or not a subitem keep their cells.
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        const CNodeInfo *cached = m_pDoc->FindCachedNode(int(m_pList->GetItemData(row)));
        if (cached && cached->m_bSubitem)
            SetRow(cached->m_node, row, recalculate);
    }
}

void CCostRecordList::UpdateRowTotals(int row, bool skipTotal)
{
    // Totals are shown only while the host's current item is a work item (type 0); without a host
    // they are skipped.
    if (!m_pHost || !m_pList || !m_pDoc || m_pHost->GetCurrentItemType() != 0)
        return;
    // Precision mode 1 gives 4 decimals, any other mode 2.
    const int decimals = m_nPrecisionMode == 1 ? 4 : 2;
    // A negative row means every row; otherwise just that row, if it exists.
    const int last = row < 0 ? m_pList->GetItemCount() - 1 : row;
    for (int r = std::max(row, 0); r <= last && r < m_pList->GetItemCount(); ++r) {
        const CNodeInfo *cached = m_pDoc->FindCachedNode(int(m_pList->GetItemData(r)));
        if (!cached || !cached->m_bSubitem)
            continue;
        const auto *record = static_cast<const CSubitemInfo *>(cached);
        const CItemInfo *item = record->m_pOwner;
        if (!item)
            continue;
        const pugi::xml_node node = record->m_node;
        if (!skipTotal) {
            // The unit total comes from the XML count and price attributes, while the total count
            // and total price below use the cached record values.
            const double product = XmlAttrNumber(node, "count") * XmlAttrNumber(node, "price");
            SetCell(r, fUnitTotal, FormatFixed(product, decimals, m_bCurrencyGrouping, 0));
        }
        const int special = LeadingInt(node.attribute("special").value());
        // Special 2 ignores the item's quantity (multiplier 1), and special 1 leaves the total
        // price blank. Example: item quantity 3, record quantity 2.5, price 10.004, precision 0
        // give total count 7.5 and total price round(25.01, 2) × 3 = 75.03. With special 2 they
        // are 2.5 and 25.01.
        const double m = special == 2 ? 1.0 : item->m_dQuantity;
        SetCell(r, fTotalCount, FormatNumber(m * record->m_dQuantity, 4, false));
        SetCell(r, fTotalPrice,
                special == 1 ? QString()
                             : FormatFixed(RoundTo(record->m_dPrice * record->m_dQuantity, decimals) * m, 2,
                                           m_bCurrencyGrouping, 0));
    }
}

int CCostRecordList::GetRowKind(int row, int neighbour) const
{
    if (!m_pList || m_pList->GetItemCount() == 0)
        return -1;
    // A negative row stands for the selection, which must be exactly one row.
    if (row < 0) {
        if (m_pList->GetSelectedCount() != 1)
            return -1;
        row = m_pList->GetFirstSelectedItem();
    }
    // A neighbour past either end resolves to a null node and so to -1.
    if (neighbour) {
        if (m_pList->GetItemCount() < 2)
            return -1;
        row += neighbour == kRowAbove ? -1 : neighbour == kRowBelow ? 1 : 0;
    }
    const pugi::xml_node node = RowNode(row);
    const pugi::xml_attribute type = node.attribute("type");
    return type ? LeadingInt(type.value()) : -1;
}

bool CCostRecordList::IsRowAuxiliary(int row) const
{
    if (!m_pList || m_pList->GetItemCount() == 0)
        return false;
    if (row < 0) {
        if (m_pList->GetSelectedCount() != 1)
            return false;
        row = m_pList->GetFirstSelectedItem();
    }
    return LeadingInt(RowNode(row).attribute("subitem_aux").value()) == 1;
}

int CCostRecordList::FindInsertRow(int type, bool auxiliary) const
{
    if (!m_pList)
        return -1;
    const QList<int> selected = m_pList->GetSelectedItems();
    // Reads the auxiliary flag through the document cache rather than the XML attribute; an
    // uncached row counts as main.
    auto auxOf = [this](int row) {
        const CNodeInfo *cached = m_pDoc ? m_pDoc->FindCachedNode(int(m_pList->GetItemData(row))) : nullptr;
        return cached ? cached->GetSubitemAux() == 1 : false;
    };
    // The highest selected row wins when its kind and auxiliary flag both match.
    if (!selected.isEmpty()) {
        const int last = *std::max_element(selected.begin(), selected.end());
        if (GetRowKind(last, 0) == type && auxOf(last) == auxiliary)
            return last;
    }
    // Scans upward for the last row of a lower kind, or of the same kind where an auxiliary record
    // may follow any row but a main one only a main row. Example: kinds [0, 0, 1 aux, 2] with a
    // main kind-1 record skip rows 3 and 2 and return 1; an auxiliary one returns 2.
    for (int row = m_pList->GetItemCount() - 1; row >= 0; --row) {
        const int kind = GetRowKind(row, 0);
        if (kind < type || (kind == type && (auxiliary || !auxOf(row))))
            return row;
    }
    return -1;
}

pugi::xml_node CCostRecordList::CreateRecordNode(int type, bool auxiliary, pugi::xml_node item)
{
    if (!m_pDoc || !item)
        return {};
    // Creates the subitem element under the given item, captioned by GetCostKindCaptionId with its
    // second argument false; no row is added here.
    return m_pDoc->CreateNode(item, "subitem", LoadString(GetCostKindCaptionId(type, false, auxiliary)));
}

bool CCostRecordList::DeleteSelected()
{
    if (!m_pList || !m_pDoc || m_pList->GetItemCount() == 0)
        return false;
    bool ok = true;
    int lastDeleted = -1;
    int i = 0;
    // i advances only past kept rows, because deleting row i moves the next row into index i. Kept
    // rows are renumbered to their new index as they pass, and the loop stops at the first failed
    // delete or renumber.
    while (i < m_pList->GetItemCount() && ok) {
        if (m_pList->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            m_pList->SetItemState(i, 0, LVIS_SELECTED);
            ok = m_pDoc->DeleteNode(int(m_pList->GetItemData(i))) && m_pList->DeleteItem(i);
            // Example: five rows with 1 and 3 selected delete at i = 1 and then at i = 2, leaving
            // three rows numbered 0 to 2 and lastDeleted 2.
            lastDeleted = i;
        } else {
            const pugi::xml_node node = RowNode(i);
            ok = node && XmlSetAttr(node, "order", QString::number(i), true);
            ++i;
        }
    }
    // The host is notified even after a failure, since earlier records may already be gone.
    if (m_pHost)
        m_pHost->OnCostRecordsDeleted(m_currentItem);
    const int count = m_pList->GetItemCount();
    // Selects the row now at the last deleted index, clamped to the final row; nothing is selected
    // when the list is empty or nothing was deleted.
    if (count > 0 && lastDeleted >= 0)
        ListCtrlSelectItem(m_pList, std::min(lastDeleted, count - 1), false);
    return ok;
}
