// The body of the report table: one row per printed item in tree order,
// its children below it, and a category's total row when asked.
#include "scenarios/default/EstimateTableReport.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "print/PrintStrings.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"
#include "scenarios/default/ItemPrintName.h"
#include "scenarios/default/ReportDefaultStrings.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
// Name cells are indented by this much per tree level; level 2 gives 100.
constexpr int kIndentPerLevel = 50;
// Kind set on every body row and on category total rows.
constexpr int kBodyRowKind = 2;
// Values of an entry's type: work, category and subtotal.
constexpr int kWork = 0;
constexpr int kCategory = 1;
constexpr int kSubtotal = 2;
// Layout flags.
constexpr int kFlagDetailed = 0x01;
constexpr int kFlagSummed = 0x02;
constexpr int kFlagAmounts = 0x04;
constexpr int kFlagCategoryUnits = 0x40;
// The layoutVariant value that prints the category layout.
constexpr int kCategoryVariant = 2;
// Format flags of GetItemFormatFlags.
constexpr int kNotPrinted = 0x10;
constexpr int kAlternativeFlags = 0x60;
// Category totals: 1 a total row after the children, 2 none.
constexpr int kTotalRowAfterChildren = 1;
constexpr int kHoursDecimals = 4;
constexpr int kQuantityDecimals = 10;
constexpr int kRateDecimals = 4;
// The print switch that leaves a cost kind out of the consumption values.
constexpr int kLeftOut = 2;

// Cost kinds in the order of the detail positions: labour, materials,
// machinery, other; their components in CCostAmounts.
constexpr int kKindComponents[4] = {ccLabour, ccMaterials, ccMachinery, ccOther};

CPrintTableCell *SetCell(CPrintTableRow *row, int index, QStringView text, quint16 style = 0, int charset = -1)
{
    CPrintTableCell *cell = row->SetCellText(index, text, charset);
    if (cell && style)
        cell->m_style = style;
    return cell;
}

quint32 Colour(pugi::xml_node element, const char *name)
{
    return quint32(ParseIntUtf8(element.attribute(name).value()));
}
} // namespace

namespace {
// Subtotals always get the background styles, whatever detailed is; categories and works take the
// background ones only in detailed layouts, and the alternative set when asked.
CEstimateTableReport::CRowStyles ItemStyles(int type, bool detailed, bool alternative)
{
    using namespace PrintStyle;
    if (type == kCategory) {
        if (alternative)
            return {quint16(detailed ? CATEGORY_ALT_BG_RIGHT : CATEGORY_ALT_RIGHT),
                    quint16(detailed ? CATEGORY_ALT_BG : CATEGORY_ALT),
                    quint16(detailed ? CATEGORY_ALT_BG_CENTER : CATEGORY_ALT_CENTER)};
        return {quint16(detailed ? CATEGORY_BG_RIGHT : CATEGORY_RIGHT), quint16(detailed ? CATEGORY_BG : CATEGORY),
                quint16(detailed ? CATEGORY_BG_CENTER : CATEGORY_CENTER)};
    }
    if (type == kSubtotal) {
        if (alternative)
            return {SUMMARY_ALT_BG_RIGHT, SUMMARY_ALT_BG, SUMMARY_ALT_BG_CENTER};
        return {SUMMARY_BG_RIGHT, SUMMARY_BG, SUMMARY_BG_CENTER};
    }
    if (alternative)
        return {quint16(detailed ? ITEM_ALT_BG_RIGHT : ITEM_ALT_RIGHT), quint16(detailed ? ITEM_ALT_BG : ITEM_ALT),
                quint16(detailed ? ITEM_ALT_BG_CENTER : ITEM_ALT_CENTER)};
    return {quint16(detailed ? ITEM_BG_RIGHT : ITEM_RIGHT), quint16(detailed ? ITEM_BG : ITEM),
            quint16(detailed ? ITEM_BG_CENTER : ITEM_CENTER)};
}
} // namespace

// Walks the siblings from begin to end, jumping by each entry's end so a skipped item drops its
// whole subtree, and recurses into children. It returns the rows added, resource rows included,
// and 0 without a document or table.
int CEstimateTableReport::AddBodyRows(const IEstimateTree &tree, int begin, int end, CPrintTable *table,
                                      const CItemFormat &parentFormat)
{
    if (!Document() || !table)
        return 0;
    const CPrintOptionsExStandard &options = ItemOptions();
    const bool filtered = pInParam->pSubcontractorFilter != nullptr;
    const bool detailed = layoutFlags & kFlagDetailed;
    const bool firstLevelOnly = lbn_multiple || options.first_level;
    // The name composer is made on first use; AddBodyRowsInParts makes it before its threads
    // start.
    if (!m_itemNames)
        m_itemNames.emplace(printSettings);
    const CItemPrintName &names = *m_itemNames;
    int rows = 0;
    for (int i = begin; i < end; i = m_entries[size_t(i)].end) {
        const CEntry &entry = m_entries[size_t(i)];
        const TreeItem t = entry.item;
        CNodeInfo *node = entry.node;
        const CReportItemData *data = &entry.data;
        // Sub-item nodes never get a row of their own here.
        if (node->m_bSubitem)
            continue;
        auto *item = static_cast<CItemInfo *>(node);
        const pugi::xml_node element = item->m_node;
        const CElementAttributes &attributes = entry.attributes;
        const int type = entry.type;
        CItemFormat format = parentFormat;
        format.ReadElement(attributes);

        // Only accepted works and categories, and categories that aren't subcontractors but hold
        // filtered work, pass the filter; subtotals never pass under it.
        if (filtered) {
            const bool accepted = (type == kWork || type == kCategory) && FilterAccepts(item);
            const bool holdsAccepted = type == kCategory && !item->m_bSubcontractor && HasFilteredWork(tree, t);
            if (!accepted && !holdsAccepted)
                continue;
        }

        // A change act lists the items it switches on or off; below such an
        // item everything belongs to the act, elsewhere only the children
        // are looked at.
        if (doc_changes && !parentFormat.changeAct) {
            if (!InChangeAct(element, false)) {
                rows += AddBodyRows(tree, i + 1, entry.end, table, format);
                continue;
            }
            format.changeAct = 1;
        }

        const int lcid = attributes.Lcid();
        const int charset = CharsetOf(lcid);
        QString name = names.Compose(element, attributes);
        // With numbering 0 the name also starts with the item's number.
        if (printSettings.numbering == 0)
            name = data->number + QLatin1Char(' ') + name;
        if (data->noteIndex)
            name += FillTextArguments(LoadLangString(kIdsFootnoteReference), {QString::number(data->noteIndex)});
        bool alternative = format.alternative != 0;
        // Item details apply only outside change acts; the comments added are the ones the item's
        // format enables, the off comment only for switched-off items.
        if (!doc_changes && pInParam->bItemDetails) {
            const int flags = entry.formatFlags;
            if (flags & kNotPrinted)
                continue;
            if (flags & kAlternativeFlags)
                alternative = true;
            QStringList comments;
            const auto comment = [&](const char *attribute) {
                if (const char *text = element.attribute(attribute).value(); *text)
                    comments << QString::fromUtf8(text);
            };
            if (format.itemFmt & CItemFormat::kAltComment)
                comment("item_fmt_alt_comment");
            if (format.itemFmt & CItemFormat::kOnComment)
                comment("item_fmt_tim_on_comment");
            if ((format.itemFmt & CItemFormat::kOffComment) && (flags & iffSwitchedOff))
                comment("item_fmt_tim_off_is_comment");
            if (!comments.isEmpty())
                name += QStringLiteral(" (") + comments.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        // Stored in the format so the children, which get this format, inherit the alternative
        // styles.
        format.alternative = alternative ? 1 : 0;

        // Every row added through here counts in rows, and takes the item's colours and page break
        // when its format asks for them.
        const auto newRow = [&](quint16 style) {
            CPrintTableRow *row = table->AddRow();
            row->m_kind = kBodyRowKind;
            row->m_style = style;
            if (format.itemFmt & CItemFormat::kTextColour)
                row->m_textColor = Colour(element, "item_fmt_clr");
            if (format.itemFmt & CItemFormat::kBackColour)
                row->m_backColor = Colour(element, "item_fmt_bgr");
            if (format.itemFmt & CItemFormat::kPageBreak)
                row->m_pageBreakBefore = 1;
            ++rows;
            return row;
        };
        // Number, code and name: the cells every row starts with.
        const auto leftCells = [&](CPrintTableRow *row, const CRowStyles &styles, bool withCode) {
            int cell = 0;
            if (!noNumberColumn)
                SetCell(row, cell++, data->number, styles.name, charset);
            if (withCode && (!hideEmptyColumns || !noCode))
                SetCell(row, cell++, GetItemCodeText(attributes), styles.code, charset);
            if (CPrintTableCell *nameCell = SetCell(row, cell++, name, styles.name, charset))
                nameCell->m_indentX = kIndentPerLevel * data->level;
            return cell;
        };

        bool ownRow = true;
        // A heading item prints only its number and name, with no values and no total row.
        if (format.itemFmt & CItemFormat::kHeading) {
            const quint16 style = type == kCategory ? PrintStyle::CATEGORY : PrintStyle::ITEM;
            leftCells(newRow(style), {style, style, style}, false);
            ownRow = false;
        } else if (price_profiles) {
            // Under price profiles a row prints only for items with a code, unless items without
            // codes are included too.
            if (!GetItemCodeText(attributes).isEmpty() ||
                !printSettings.ex_price_profiles.price_profiles_with_codes_only) {
                const CRowStyles styles = ItemStyles(type, detailed, alternative);
                CPrintTableRow *row = newRow(styles.row);
                int cell = leftCells(row, styles, true);
                AddPriceProfileCells(row, cell, item, *data, data->level);
            }
            ownRow = false;
        } else if (layoutVariant == kCategoryVariant) {
            // In the category variant only categories get a row, unless the summary is printed
            // with profile 0, in which case every item does.
            const bool allItems = lbn_summary && profileId == 0;
            if (type == kCategory || allItems) {
                CRowStyles styles{PrintStyle::ITEM_RIGHT, PrintStyle::ITEM, PrintStyle::ITEM_CENTER};
                if (alternative)
                    styles = {PrintStyle::ITEM_ALT_RIGHT, PrintStyle::ITEM_ALT, PrintStyle::ITEM_ALT_CENTER};
                if (allItems && (type == kCategory || type == kSubtotal))
                    styles = ItemStyles(type, false, alternative);
                CPrintTableRow *row = newRow(styles.row);
                AddCategoryLayoutCells(row, leftCells(row, styles, true), item, *data, styles, alternative);
            }
            ownRow = false;
        }
        if (ownRow) {
            const CRowStyles styles = ItemStyles(type, detailed, alternative);
            CPrintTableRow *row = newRow(styles.row);
            int cell = leftCells(row, styles, true);
            if (layoutFlags & kFlagAmounts) {
                if (type == kWork) {
                    SetCell(row, cell++, ItemUnit(attributes, lcid), styles.code, charset);
                    SetCell(row, cell++, FormatQuantity(item->m_dQuantity, kQuantityDecimals), styles.code, charset);
                }
                AddAmountLayoutCells(row, cell, item, *data, format, styles.name);
            } else {
                // The basis cell advances whenever its column is shown, while unit and quantity go
                // at cell and cell+1; values always start at cell+2, so every row keeps the same
                // columns.
                const bool unitCells = type == kWork || (type == kCategory && pInParam->bItemDetails);
                const bool categoryNoUnits = type == kCategory && options.category_no_unit_data;
                if (unitCells && (!hideEmptyColumns || !noMotive)) {
                    QString basis;
                    if (type == kWork && attributes.motive)
                        basis = QString::fromUtf8(attributes.motive);
                    SetCell(row, cell, basis, styles.code, charset);
                }
                if (!hideEmptyColumns || !noMotive)
                    ++cell;
                if (unitCells && (!categoryNoUnits || options.use_frames_on_empty_lines)) {
                    SetCell(row, cell, categoryNoUnits ? QString() : ItemUnit(attributes, lcid), styles.code, charset);
                    SetCell(row, cell + 1,
                            categoryNoUnits ? QString() : FormatQuantity(item->m_dQuantity, kQuantityDecimals),
                            styles.code, charset);
                }
                AddItemLayoutCells(row, cell + 2, item, *data, format, alternative, type);
            }
            if (type == kWork && RecordRowsShown()) {
                const int before = table->GetRowCount();
                // Record values come from the precomputed list when the entry has one, else are
                // read for valued items, else are null.
                const CRecordValues *values = entry.firstRecord >= 0 ? &m_recordValues[size_t(entry.firstRecord)]
                                              : entry.valued         ? RecordValues(item)
                                                                     : nullptr;
                AddResourceRows(item, values, table, row, format);
                rows += table->GetRowCount() - before;
            }
        }

        // Children are hidden in the category variant with first level only, or when prnExp is 1.
        const bool childrenShown = !(layoutVariant == kCategoryVariant && firstLevelOnly) && format.prnExp != 1;
        const bool totalRow = ownRow && type == kCategory && !(layoutFlags & kFlagAmounts) &&
                              options.category_totals_mode == kTotalRowAfterChildren;
        // For the entry being planned in parts, only its own rows are made here; whether children
        // and a total row follow, and the format they use, are handed back through m_descended.
        if (i == m_descendEntry) {
            // The rows that wait go below the item an entry at a time.
            m_descended = {true, childrenShown, totalRow, alternative, format};
            continue;
        }
        if (childrenShown)
            rows += AddBodyRows(tree, i + 1, entry.end, table, format);
        if (totalRow) {
            AddCategoryTotalRow(table, item, *data, alternative);
            ++rows;
        }
    }
    return rows;
}

// Bodies with fewer entries than this are built on one thread.
int CEstimateTableReport::s_bodyPartsFrom = 2048;
// Smallest number of entries a part is built from.
int CEstimateTableReport::s_bodyPartEntries = 256;
// 0 means the hardware's thread count, at most 8.
int CEstimateTableReport::s_bodyThreads = 0;
// Set for the duration of each worker's loop and cleared after it.
thread_local CEstimateTableReport::CBodyScratch *CEstimateTableReport::s_threadScratch = nullptr;

// Builds the same rows as AddBodyRows, in the same order, but in parts spread over threads. Modes
// that add into report members during rows, such as bodyTotal under consumption and
// priceProfileTotals under price profiles, fall back to one thread, as do small bodies and a
// planning already under way. bodyParts stays 0 then.
void CEstimateTableReport::AddBodyRowsInParts(const IEstimateTree &tree, CPrintTable *table, const CItemFormat &format)
{
    bodyParts = 0;
    const int count = int(m_entries.size());
    const int threads =
        s_bodyThreads > 0 ? s_bodyThreads : std::min(8, int(std::max(1u, std::thread::hardware_concurrency())));
    const bool addsUp =
        consumption || price_profiles || doc_changes || pInParam->bActs || pInParam->pSubcontractorFilter != nullptr;
    if (!table || addsUp || count < s_bodyPartsFrom || threads < 2 || m_descendEntry >= 0) {
        AddBodyRows(tree, 0, count, table, format);
        return;
    }
    // What the rows read but make on first use is made before the threads.
    if (!m_itemNames)
        m_itemNames.emplace(printSettings);
    PrintSuffix();

    // The parts in the body's order: runs of sibling entries, made by the
    // threads, and the own rows and total row of an entry too large for a
    // part, made here while the parts are found.
    struct CPart
    {
        int begin = 0;
        int end = 0;
        CItemFormat format;
        // The sibling run a part of entries belongs to.
        int run = 0;
        bool made = false;
        std::unique_ptr<CPrintTable> rows;
    };
    std::vector<CPart> parts;
    // For example, 10000 entries on 8 threads give 10000/32 = 312 entries a part, which is above
    // 256.
    const int partSize = std::max(std::max(1, s_bodyPartEntries), count / (threads * 4));
    const auto newTable = [&] {
        return std::make_unique<CPrintTable>(table->GetColumnCount(), table->m_width, table->m_kind);
    };
    int runs = 0;
    // Each sibling run gets its own number, so only adjacent entries of the same run and format
    // merge into one part. A subtree too large for a part has its own rows made at once through
    // m_descendEntry; its children are then planned as a new run, and its total row gets a part
    // after them, keeping the parts in body order.
    const auto plan = [&](const auto &self, int begin, int end, const CItemFormat &siblingFormat) -> void {
        const int run = runs++;
        for (int i = begin; i < end; i = m_entries[size_t(i)].end) {
            const int next = m_entries[size_t(i)].end;
            if (next - i <= partSize) {
                CPart *last = parts.empty() ? nullptr : &parts.back();
                if (last && !last->made && last->run == run && last->end == i && next - last->begin <= partSize)
                    last->end = next;
                else
                    parts.push_back({i, next, siblingFormat, run, false, nullptr});
                continue;
            }
            CPrintTable *own = parts.emplace_back(CPart{i, next, siblingFormat, run, true, newTable()}).rows.get();
            m_descendEntry = i;
            m_descended = {};
            AddBodyRows(tree, i, next, own, siblingFormat);
            m_descendEntry = -1;
            const CDescended descended = m_descended;
            // Not reached means AddBodyRows skipped the item, so nothing of its subtree prints.
            if (!descended.reached)
                continue;
            if (descended.childrenShown)
                self(self, i + 1, next, descended.format);
            if (descended.totalRow) {
                CPrintTable *total =
                    parts.emplace_back(CPart{i, next, siblingFormat, run, true, newTable()}).rows.get();
                const CEntry &entry = m_entries[size_t(i)];
                AddCategoryTotalRow(total, static_cast<const CItemInfo *>(entry.node), entry.data,
                                    descended.alternative);
            }
        }
    };
    plan(plan, 0, count, format);

    // Each thread takes the next unclaimed part index, so no part is built twice.
    std::atomic<size_t> nextPart{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        CBodyScratch scratch;
        s_threadScratch = &scratch;
        try {
            for (size_t p; (p = nextPart.fetch_add(1)) < parts.size();) {
                CPart &part = parts[p];
                // Parts already made during planning are left as they are.
                if (part.made)
                    continue;
                part.rows = newTable();
                AddBodyRows(tree, part.begin, part.end, part.rows.get(), part.format);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            // The others stop at their next part.
            nextPart = parts.size();
        }
        s_threadScratch = nullptr;
    };
    std::vector<std::thread> helpers;
    // The calling thread works too, so threads - 1 helpers are started.
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            // Fewer threads do the same work.
            break;
        }
    }
    work();
    // All helpers are joined before any rethrow, so no thread still touches the parts.
    for (std::thread &helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
    // Parts are appended in plan order, which is the body's order.
    for (CPart &part : parts)
        table->AppendRowsOf(*part.rows);
    bodyParts = int(parts.size());
}

bool CEstimateTableReport::RecordRowsShown() const
{
    return (layoutFlags & kFlagDetailed) || ((layoutFlags & kFlagAmounts) && layoutVariant == 0);
}

// cell advances past each cell written. Each profile's price sums, over the four record types
// listed, the price of the first record of that type that carries the profile; a type without one
// adds nothing. Only first-level items add into priceProfileTotals. The delta takes the values of
// two profile types, with 0 for a missing one, and a later profile of the same type replaces an
// earlier one.
void CEstimateTableReport::AddPriceProfileCells(CPrintTableRow *row, int &cell, const CItemInfo *item,
                                                const CReportItemData &data, int level)
{
    const CPrintOptionsExPriceProfiles &options = printSettings.ex_price_profiles;
    const pugi::xml_node element = item->m_node;
    if (options.price_profiles_include_active)
        SetCell(row, cell++, FormatAmountTotal(data.totalAmounts, 2));
    // The price of each profile: over the cost kinds, the first record of
    // the kind with a price of the profile.
    QHash<int, double> byType;
    for (int id : priceProfileIds) {
        double sum = 0;
        for (int kind : {32, 64, 128, 256}) {
            bool found = false;
            for (pugi::xml_node record : element.children("subitem")) {
                if (ParseIntUtf8(record.attribute("type").value()) != kind)
                    continue;
                for (pugi::xml_node price : record.children("price_profile")) {
                    if (ParseIntUtf8(price.attribute("profile_id").value()) == id) {
                        sum += ParseNumberUtf8(price.attribute("price").value());
                        found = true;
                        break;
                    }
                }
                if (found)
                    break;
            }
        }
        SetCell(row, cell++, FormatAmount(sum, 2));
        if (level == 0)
            priceProfileTotals[id] += sum;
        byType[priceProfileTypes.value(id)] = sum;
    }
    if (options.price_profiles_calculate_delta)
        SetCell(row, cell++,
                FormatAmount(
                    byType.value(options.price_profiles_delta_1) - byType.value(options.price_profiles_delta_2), 2));
}

// With category units, per-unit values are the totals divided by the quantity, printed only with
// item details and a nonzero quantity; for example, 500 over quantity 4 gives 125. Their block is
// still skipped either way. Hours come before the kinds without the summary and after them with
// it, and without money data only the amounts are blanked.
void CEstimateTableReport::AddCategoryLayoutCells(CPrintTableRow *row, int cell, const CItemInfo *item,
                                                  const CReportItemData &data, const CRowStyles &styles,
                                                  bool alternative)
{
    const bool noMoney = ItemOptions().no_money_data != 0;
    const auto amount = [&](int index, const QString &text) { SetCell(row, index, noMoney ? QString() : text); };
    const int currencyDecimals = SumDecimals(currencyDecPlaces);
    if (layoutFlags & kFlagCategoryUnits) {
        const quint16 unitStyle = alternative ? PrintStyle::ITEM_ALT_CENTER : PrintStyle::ITEM_CENTER;
        QString unit;
        XmlGetUnitName(item->m_node, unit, true);
        SetCell(row, cell++, unit, unitStyle);
        SetCell(row, cell++, FormatQuantity(item->m_dQuantity, kQuantityDecimals), unitStyle);
        const double quantity = item->m_dQuantity;
        if (pInParam->bItemDetails && quantity != 0) {
            for (int k = 0; k < 4; ++k)
                if (detailColumnPos[k] >= 0)
                    amount(cell + detailColumnPos[k],
                           FormatAmount(data.totalAmounts[kKindComponents[k]] / quantity, currencyDecimals));
            amount(cell + shownCostKinds, FormatAmount(data.totalAmounts.Total() / quantity, currencyDecimals));
        }
        cell += shownCostKinds + 1;
    }
    if (lbn_summary)
        amount(cell++, FormatAmountTotal(data.totalAmounts, 2));
    if (!(layoutFlags & kFlagSummed)) {
        if (lbn)
            SetCell(row, cell++, FormatHours(data.totalHours, kHoursDecimals));
        for (int k = 0; k < 4; ++k)
            if (detailColumnPos[k] >= 0)
                amount(cell + detailColumnPos[k], FormatAmount(data.totalAmounts[kKindComponents[k]], 2));
        cell += shownCostKinds;
        if (lbn_summary)
            SetCell(row, cell++, FormatHours(data.totalHours, kHoursDecimals));
    }
    if (!lbn_summary)
        amount(cell, FormatAmountTotal(data.totalAmounts, 2));
    Q_UNUSED(styles);
}

// The start column is computed from firstCostColumn, so the cell argument has no effect. The unit
// block comes before the total block. A detailed category with a quantity shows its totals divided
// by the quantity in the unit block, without an hourly rate; for example, 300 over quantity 3
// gives 100.
void CEstimateTableReport::AddItemLayoutCells(CPrintTableRow *row, int cell, const CItemInfo *item,
                                              const CReportItemData &data, const CItemFormat &format, bool alternative,
                                              int type)
{
    Q_UNUSED(cell);
    Q_UNUSED(format);
    Q_UNUSED(alternative);
    const CPrintOptionsExStandard &options = ItemOptions();
    const bool noMoney = options.no_money_data != 0;
    const bool frames = options.use_frames_on_empty_lines != 0;
    const bool noHourCost = printSettings.ex_lbn501.lbn_no_hour_cost != 0;
    const int currencyDecimals = SumDecimals(currencyDecPlaces);

    // Which blocks show values.
    bool unitValues = false;
    bool totalValues = false;
    CCostAmounts unitAmounts = data.unitAmounts;
    double unitHours = data.unitHours;
    bool rateShown = true;
    if (type == kWork) {
        unitValues = totalValues = true;
    } else if (type == kSubtotal) {
        totalValues = true;
    } else if (type == kCategory) {
        const bool noAmounts = options.category_no_unit_data || options.category_totals_mode != 0;
        totalValues = !noAmounts;
        if (!noAmounts && pInParam->bItemDetails && item->m_dQuantity != 0) {
            unitValues = true;
            unitAmounts = data.totalAmounts;
            unitAmounts.Divide(item->m_dQuantity);
            unitHours = data.totalHours / item->m_dQuantity;
            rateShown = false;
        }
    }
    // A block without values is framed by empty cells, or left unwritten;
    // its numbers are formatted only when they print.
    CNumberText number;
    // Texts are callables so numbers are formatted only when they print; a money cell is blank
    // without money data, and a block without values writes empty cells only when frames are used.
    const auto put = [&](bool values, int index, auto &&text, bool money) {
        if (values)
            SetCell(row, index, money && noMoney ? QStringView() : QStringView(text()));
        else if (frames)
            SetCell(row, index, QStringView());
    };

    int column = firstCostColumn - (m_resourcePriceOmitted ? 1 : 0) - (m_basisOmitted ? 1 : 0) -
                 (m_codeOmitted ? 1 : 0) + (noNumberColumn ? 0 : 1);
    // The summed layout has only the unit total and, one column on, the total.
    if (layoutFlags & kFlagSummed) {
        put(
            unitValues, column, [&] { return FormatAmount(number, unitAmounts.Total(), currencyDecimals); }, true);
        put(
            totalValues, column + 1, [&] { return FormatAmount(number, data.totalAmounts.Total(), 2); }, true);
        return;
    }
    if (lbn) {
        put(
            unitValues, column++, [&] { return FormatHours(number, unitHours, kHoursDecimals); }, false);
        if (!noHourCost) {
            const auto rate = [&] {
                number.clear();
                if (rateShown)
                    FormatNumber(number, data.hourlyRate, kRateDecimals);
                const int zeroMode = printSettings.opt_currency_zero_mode;
                // Under zero modes 2 to 4 a rate that formats as "0" prints blank.
                if (number.View() == u"0" && zeroMode >= 2 && zeroMode <= 4)
                    number.clear();
                return number.View();
            };
            put(unitValues, column++, rate, true);
        }
    }
    for (int k = 0; k < 4; ++k)
        if (detailColumnPos[k] >= 0)
            put(
                unitValues, column + detailColumnPos[k],
                [&] { return FormatAmount(number, unitAmounts[kKindComponents[k]], currencyDecimals); }, true);
    column += shownCostKinds;
    put(
        unitValues, column++, [&] { return FormatAmount(number, unitAmounts.Total(), currencyDecimals); }, true);

    if (lbn)
        put(
            totalValues, column++, [&] { return FormatHours(number, data.totalHours, kHoursDecimals); }, false);
    for (int k = 0; k < 4; ++k)
        if (detailColumnPos[k] >= 0)
            put(
                totalValues, column + detailColumnPos[k],
                [&] { return FormatAmount(number, data.totalAmounts[kKindComponents[k]], 2); }, true);
    column += shownCostKinds;
    put(
        totalValues, column, [&] { return FormatAmount(number, data.totalAmounts.Total(), 2); }, true);
}

// Whether the item is work is read from its type attribute. Non-work rows fill two more cells in
// each case, the two where the caller wrote a work row's unit and quantity, so every row reaches
// the notes cell at the same column.
void CEstimateTableReport::AddAmountLayoutCells(CPrintTableRow *row, int cell, const CItemInfo *item,
                                                const CReportItemData &data, const CItemFormat &format,
                                                quint16 notesStyle)
{
    const bool work = ParseIntUtf8(item->m_node.attribute("type").value()) == kWork;
    const auto empty = [&](int count) {
        for (int i = 0; i < count; ++i)
            SetCell(row, cell++, QString());
    };
    if (!consumption) {
        if (!work)
            empty(2);
    } else if (profileId == 0) {
        if (work) {
            const CPrintOptionsExAmountConsumption &coefficients = printSettings.ex_amount_consumption;
            const int currencyDecimals = SumDecimals(currencyDecPlaces);
            const struct
            {
                int component;
                int prn;
                int coefficient;
            } kinds[] = {{ccLabour, format.prnSal, coefficients.amount_consumption_coef_sal},
                         {ccMaterials, format.prnMat, coefficients.amount_consumption_coef_mat},
                         {ccMachinery, format.prnAmo, coefficients.amount_consumption_coef_amo},
                         {ccOther, format.prnOth, coefficients.amount_consumption_coef_oth}};
            double perUnit = 0;
            for (const auto &kind : kinds) {
                if (kind.prn == kLeftOut)
                    continue;
                const double value = data.unitAmounts[kind.component];
                // A coefficient of 100 keeps the value exactly; any other scales and rounds it, so
                // 10.00 at 50 gives 5.00 with two currency decimals. The rounded total is added to
                // bodyTotal.
                perUnit += kind.coefficient == 100 ? value : RoundTo(value * kind.coefficient * 0.01, currencyDecimals);
            }
            const double total = RoundTo(perUnit * item->m_dQuantity, 2);
            bodyTotal += total;
            SetCell(row, cell++, FormatAmount(perUnit, currencyDecimals));
            SetCell(row, cell++, FormatAmount(total, 2));
        } else {
            empty(4);
        }
    } else {
        if (work) {
            for (int i = 0; i < 3; ++i)
                SetCell(row, cell++, QStringLiteral(" "));
        } else {
            empty(5);
        }
    }
    empty(2);
    SetCell(row, cell, QString(), notesStyle);
}

// The category's name goes into the total text, indented one level deeper than the category, with
// empty number and code cells.
void CEstimateTableReport::AddCategoryTotalRow(CPrintTable *table, const CItemInfo *item, const CReportItemData &data,
                                               bool alternative)
{
    const bool detailed = layoutFlags & kFlagDetailed;
    const CRowStyles styles = ItemStyles(kCategory, detailed, alternative);
    CPrintTableRow *row = table->AddRow();
    row->m_kind = kBodyRowKind;
    row->m_style = styles.row;
    int cell = 0;
    if (!noNumberColumn)
        SetCell(row, cell++, QString());
    if (!hideEmptyColumns || !noCode)
        SetCell(row, cell++, QString());
    QString name;
    XmlGetLocalizedName(item->m_node, name, true);
    if (CPrintTableCell *nameCell = SetCell(row, cell, FillTextArguments(LoadLangString(kIdsCategoryTotal), {name}),
                                            styles.name, Charset(item->m_node)))
        nameCell->m_indentX = kIndentPerLevel * (data.level + 1);

    const bool noMoney = ItemOptions().no_money_data != 0;
    const auto amount = [&](int index, const QString &text) { SetCell(row, index, noMoney ? QString() : text); };
    // Starts from the same column as AddItemLayoutCells and skips the width of its unit block,
    // plus total hours, so these amounts land under the items' total block; no hours are printed
    // here.
    int column = firstCostColumn - (m_resourcePriceOmitted ? 1 : 0) - (m_basisOmitted ? 1 : 0) -
                 (m_codeOmitted ? 1 : 0) + (noNumberColumn ? 0 : 1);
    if (layoutFlags & kFlagSummed) {
        amount(column + 1, FormatAmountTotal(data.totalAmounts, 2));
        return;
    }
    if (lbn)
        column += printSettings.ex_lbn501.lbn_no_hour_cost ? 1 : 2;
    column += shownCostKinds + 1;
    if (lbn)
        ++column;
    for (int k = 0; k < 4; ++k)
        if (detailColumnPos[k] >= 0)
            amount(column + detailColumnPos[k], FormatAmount(data.totalAmounts[kKindComponents[k]], 2));
    amount(column + shownCostKinds, FormatAmountTotal(data.totalAmounts, 2));
}
