// The report table: the layout template read, the columns left out, the
// calculator configured and walked, the header rows, the body, the totals,
// the lines between the cost groups and the footnotes.
#include "scenarios/default/EstimateTableReport.h"

#include "core/DocumentKind.h"
#include "core/LangModules.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "document/EstimateCalc.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"
#include "scenarios/default/ReportDefaultStrings.h"

#include <algorithm>

namespace {
// Passed unchanged to AddCustomTextBlocks: kCustomTextsBeforeTable before the table is added,
// kCustomTextsAfterTable after its lines and before the footnotes.
constexpr int kCustomTextsBeforeTable = 20;
constexpr int kCustomTextsAfterTable = 30;
// Kinds handed to AddTable for the report table and for the footnote table.
constexpr int kReportTableKind = 9;
constexpr int kFootnoteTableKind = 14;
// Row kinds set on the consumption total row and on every header row, including the numbers row.
constexpr int kTotalRowKind = 5;
constexpr int kHeaderRowKind = 1;
constexpr int kNumberColumnWidth = 120;
constexpr int kPriceProfileColumnWidth = 100;
constexpr int kFootnoteNumberWidth = 100;
// Minimum count of '/'-separated pieces in the layout string, because BuildTable reads pieces 2 to
// 6.
constexpr int kLayoutPieces = 7;
// Only this numbering setting keeps the number column; any other value sets noNumberColumn to 1,
// which every later column index subtracts.
constexpr int kNumberInColumn = 2;
// Layout flags and variants.
constexpr int kFlagDetailed = 0x01;
// Flag bits tested against layoutFlags, which is piece 5 of the layout string; the variants are
// compared with piece 6.
constexpr int kFlagSummed = 0x02;
constexpr int kFlagAmounts = 0x04;
constexpr int kFlagColumnsAt2 = 0x10;
constexpr int kFlagColumnsAt0 = 0x20;
constexpr int kFlagCategoryUnits = 0x40;
constexpr int kNoRemovalVariant = 1;
constexpr int kCategoryVariant = 2;
// Template field index of the resource price column, left out in AddColumnHeaderRows when its
// price is omitted and neither column flag is set.
constexpr int kResourcePriceColumn = 5;
// Caption visibility in a header row template.
constexpr int kSpansRows = 2;

// Labour, materials, machinery and other, in the order of the detail
// positions: their profile values and captions.
const char *const kDetailPositionKeys[4] = {"opt_details_col_pos_sal", "opt_details_col_pos_mat",
                                            "opt_details_col_pos_amo", "opt_details_col_pos_oth"};
// Indexed by cost kind in the same order as kDetailPositionKeys and detailColumnPos.
constexpr unsigned kLbnCaptions[4] = {kIdsLbnLabourCaption, kIdsLbnMaterialsCaption, kIdsLbnMachineryCaption,
                                      kIdsLbnOtherCaption};
constexpr unsigned kShortCaptions[4] = {kIdsLabourShort, kIdsMaterialsShort, kIdsMachineryShort, kIdsOtherCostsShort};

// One field of a header row template: visibility, caption, width (-1 none).
struct CHeaderField
{
    // Zero makes the field take the caption and width of a pending left-out field; kSpansRows
    // marks the written cell as spanning rows; any other non-zero value just writes the caption.
    int visibility = 0;
    QString caption;
    // Any negative width leaves the column width as it is.
    int width = -1;
};

// Splits one template field on '_' and reads visibility, caption and width in that order; missing
// parts keep their defaults, so "1" gives visibility 1, an empty caption and width -1.
CHeaderField ParseField(const QString &piece, const QString &currency)
{
    QStringList parts;
    SplitString(piece, parts, QLatin1Char('_'), currency);
    CHeaderField field;
    if (!parts.isEmpty())
        field.visibility = LeadingInt(parts[0]);
    if (parts.size() > 1)
        field.caption = parts[1];
    if (parts.size() > 2)
        field.width = LeadingInt(parts[2]);
    return field;
}
} // namespace

// Returns 0 without input parameters or with a short layout string, otherwise 1, also for an empty
// change act, a failed AddTable or a thrown exception. Every path after the calculator is changed
// ends in CleanUpTable.
int CEstimateTableReport::BuildTable()
{
    if (!pInParam)
        return 0;
    AddCustomTextBlocks(kCustomTextsBeforeTable);
    // The footnote range is reset so the AddFootnotes call near the end prints only footnotes
    // gathered from here to m_endFootnote.
    m_firstFootnote = 0;
    m_endFootnote = 0;

    const unsigned layoutId = GetLayoutStringId();
    QStringList layout;
    // Fewer than seven pieces returns 0 before the calculator is touched, so there is nothing for
    // CleanUpTable to restore; pieces 2 to 6 are read just below.
    if (SplitResString(layoutId, layout, QLatin1Char('/'), Currency()) < kLayoutPieces)
        return 0;
    if (doc_changes)
        m_changeActBuilt[m_changeActSelection ? 1 : 0] = true;
    const int columns = LeadingInt(layout[2]);
    const int headerRows = LeadingInt(layout[3]);
    firstCostColumn = LeadingInt(layout[4]);
    layoutFlags = LeadingInt(layout[5]);
    layoutVariant = LeadingInt(layout[6]);
    m_layoutColumns = columns;
    // noNumberColumn is 0 or 1 and is used as a count in the column arithmetic below.
    noNumberColumn = printSettings.numbering != kNumberInColumn ? 1 : 0;

    const CPrintOptionsExStandard &options = ItemOptions();
    // Print modes are stored per cost kind in labour, materials, machinery, other order; amount
    // layouts take them from the amount options, or from the consumption variant of those options
    // when consumption is set.
    if (layoutFlags & kFlagAmounts) {
        if (consumption) {
            const CPrintOptionsExAmountConsumption &c = printSettings.ex_amount_consumption;
            m_detailPrintModes[0] = c.amount_consumption_details_print_mode_sal;
            m_detailPrintModes[1] = c.amount_consumption_details_print_mode_mat;
            m_detailPrintModes[2] = c.amount_consumption_details_print_mode_amo;
            m_detailPrintModes[3] = c.amount_consumption_details_print_mode_oth;
        } else {
            const CPrintOptionsExAmount &a = printSettings.ex_amount;
            m_detailPrintModes[0] = a.amount_details_print_mode_sal;
            m_detailPrintModes[1] = a.amount_details_print_mode_mat;
            m_detailPrintModes[2] = a.amount_details_print_mode_amo;
            m_detailPrintModes[3] = a.amount_details_print_mode_oth;
        }
    } else {
        m_detailPrintModes[0] = options.details_print_mode_sal;
        m_detailPrintModes[1] = options.details_print_mode_mat;
        m_detailPrintModes[2] = options.details_print_mode_amo;
        m_detailPrintModes[3] = options.details_print_mode_oth;
    }

    try {
        CEstimateCalc *calc = Calculator();
        if (calc) {
            // The calculator caches its values by its modes: a change drops them.
            m_savedCalcMode = int(calc->GetCalcMode());
            m_savedFixedSumMode = calc->GetFixedSumMode();
            calc->SetCalcMode(CalcMode(profitType));
            calc->SetFixedSumMode(noAmount);
            // Both caches are dropped only when a mode actually differs, so repeated builds with
            // the same settings keep the cached values.
            if (m_savedCalcMode != profitType || m_savedFixedSumMode != noAmount) {
                calc->InvalidateAll(CEstimateCalc::kPlainMode);
                calc->InvalidateAll(CEstimateCalc::kBudgetMode);
            }
            calc->SetPrintSelection(pInParam->pSubcontractorFilter);
            // A change act's positions are those its selection switches on or
            // off within its period.
            if (doc_changes)
                calc->SetDateFilter(m_changeActSelection, m_changeActFrom, m_changeActTo);
            else
                calc->ClearDateFilter();
            m_useOnDate = calc->GetIncomeLines().m_bIsOnDate;
            m_onDate = calc->GetIncomeLines().m_onDate;
            calc->Calculate(-1, pInParam->bBudgetPrices != 0);
            // Root sums are reset before the tree is numbered and summed, so a previous build's
            // sums do not carry into this one.
            rootItem.totalAmounts.Clear();
            rootItem.unitAmounts.Clear();
            rootItem.totalHours = 0;
            if (const IEstimateTree *tree = calc->GetTree()) {
                NumberItems(*tree, TVI_ROOT, 0, QString());
                SumItems(*tree, TVI_ROOT, nullptr, &rootItem, false);
            }
        }
        if (lbn_multiple)
            noCode = 1;
        // A change act with nothing to list for this selection.
        if (doc_changes && rootItem.totalAmounts.Total() == 0) {
            CleanUpTable();
            return 1;
        }

        // Each position defaults to the kind's own index, so without profile values labour is at
        // 0, materials at 1, machinery at 2 and other at 3.
        for (int k = 0; k < 4; ++k)
            detailColumnPos[k] = GetProfileInt(kLocalSettings, QLatin1String(kDetailPositionKeys[k]), k);
        shownCostKinds = 4;
        hiddenCostKinds = 0;

        // Cost kinds occupy two column groups, except in the category variant without the unit
        // flag. Each hidden kind removes one column per group: for example, two empty kinds with
        // two groups remove 4 columns.
        const int groups = layoutVariant != kCategoryVariant || (layoutFlags & kFlagCategoryUnits) ? 2 : 1;
        int costColumnsRemoved = 0;
        m_basisOmitted = m_codeOmitted = m_resourcePriceOmitted = false;
        // Variant 1 keeps every column; other variants may drop empty cost kinds, the basis column
        // and the code column when hideEmptyColumns is set.
        if (layoutVariant != kNoRemovalVariant) {
            if (hideEmptyColumns) {
                if (!(layoutFlags & (kFlagSummed | kFlagAmounts)) && !price_profiles) {
                    hiddenCostKinds = HideEmptyCostKinds();
                    shownCostKinds = 4 - hiddenCostKinds;
                    costColumnsRemoved = hiddenCostKinds * groups;
                }
                m_basisOmitted =
                    noMotive && layoutVariant != kCategoryVariant && !(layoutFlags & kFlagAmounts) && !price_profiles;
                m_codeOmitted = noCode != 0;
            }
            // The resource price column goes whenever resource prices have a print mode in a
            // detailed layout, whether or not empty columns are hidden.
            m_resourcePriceOmitted = options.resource_price_mode != 0 && (layoutFlags & kFlagDetailed);
        }

        const bool noHourCost = printSettings.ex_lbn501.lbn_no_hour_cost != 0;
        const bool hourRateOmitted =
            lbn && noHourCost && !(layoutFlags & kFlagSummed) && layoutVariant != kCategoryVariant;
        const CPrintOptionsExPriceProfiles &profiles = printSettings.ex_price_profiles;
        // One column per selected profile, plus one each for current prices and the delta; three
        // profiles with both options give 5.
        const int profileColumns = price_profiles ? int(priceProfileIds.size()) +
                                                        (profiles.price_profiles_include_active ? 1 : 0) +
                                                        (profiles.price_profiles_calculate_delta ? 1 : 0)
                                                  : 0;
        // The template columns plus one number column, less every removal. For example, 20
        // columns, number kept, two kinds hidden in two groups and no profiles give 20 + 1 - 4 =
        // 17.
        const int tableColumns = columns + 1 - noNumberColumn - m_resourcePriceOmitted - m_codeOmitted -
                                 m_basisOmitted - costColumnsRemoved - hourRateOmitted + profileColumns;
        const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
        CPrintTable *table = AddTable(tableColumns, width, kReportTableKind);
        if (!table) {
            CleanUpTable();
            return 1;
        }
        table->m_defaultStyle = (layoutFlags & kFlagDetailed) ? PrintStyle::ITEM_BG_RIGHT : PrintStyle::ITEM_RIGHT;
        table->m_noGrid = 0;
        // Adds one row per header template, then a numbers row, so the last two rows are the last
        // template row and the numbers row.
        AddColumnHeaderRows(layoutId, columns, headerRows, costColumnsRemoved, m_basisOmitted, m_codeOmitted,
                            m_resourcePriceOmitted, noNumberColumn != 0, table);

        // Count of columns missing before the cost columns, used to shift every template index to
        // a table index.
        const int omitted = noNumberColumn + m_resourcePriceOmitted + m_codeOmitted + m_basisOmitted;
        if (price_profiles && table->GetRowCount() >= 2) {
            CPrintTableRow *captions = table->GetRow(table->GetRowCount() - 2);
            CPrintTableRow *numbers = table->GetRow(table->GetRowCount() - 1);
            int k = columns - noNumberColumn - m_resourcePriceOmitted - m_codeOmitted + 1;
            // Writes a caption, the 1-based column number and the width at column k, then moves k
            // to the next profile column.
            const auto extra = [&](const QString &caption) {
                captions->SetCellText(k, caption);
                numbers->SetCellText(k, QString::number(k + 1));
                table->SetColumnWidth(k, kPriceProfileColumnWidth);
                ++k;
            };
            if (profiles.price_profiles_include_active)
                extra(LoadString(kIdsCurrentPrices));
            // Without a document or DOM the holder stays empty, so every profile id misses and
            // only advances k.
            pugi::xml_node holder;
            if (CVelmDoc *doc = Document(); doc && doc->GetDom())
                holder = GeneralElement(*doc->GetDom()).child("price_profiles");
            for (int id : priceProfileIds) {
                pugi::xml_node profile;
                for (pugi::xml_node p : holder.children("price_profile"))
                    if (p.attribute("id") && ParseIntUtf8(p.attribute("id").value()) == id) {
                        profile = p;
                        break;
                    }
                if (!profile) {
                    // Its column stays, without caption and number.
                    ++k;
                    continue;
                }
                // The profile type is recorded by id for later use in the report.
                priceProfileTypes.insert(id, ParseIntUtf8(profile.attribute("type").value()));
                extra(QString::fromUtf8(profile.attribute("name").value()));
            }
            if (profiles.price_profiles_calculate_delta)
                extra(LoadString(kIdsPriceProfileDelta));
        }

        // Cost kind captions are written into the last template row at their detail positions,
        // once per column group; hidden kinds have position -1 and are skipped.
        if (layoutVariant != kNoRemovalVariant && !(layoutFlags & (kFlagSummed | kFlagAmounts)) && !price_profiles &&
            table->GetRowCount() >= 2) {
            CPrintTableRow *captions = table->GetRow(table->GetRowCount() - 2);
            const bool lbnCaptions = lbn || lbn_summary;
            const bool reduced = noHourCost || layoutVariant == kCategoryVariant;
            // g and h shift the first and second group for lbn layouts. For example, not lbn,
            // firstCostColumn 6, position 1, omitted 1 and 4 shown kinds put the captions at
            // 6+1+0-1+1 = 7 and 6+4+1+0-1+2 = 12.
            const int g = lbn ? (reduced ? 1 : 2) : 0;
            const int h = lbn ? (reduced ? 2 : 3) : 0;
            // False exactly when groups above is 1, so the second caption is written only where
            // the second group exists.
            const bool amountGroup = !(layoutVariant == kCategoryVariant && !(layoutFlags & kFlagCategoryUnits));
            for (int k = 0; k < 4; ++k) {
                const int position = detailColumnPos[k];
                if (position < 0)
                    continue;
                const QString caption = LoadLangString(lbnCaptions ? kLbnCaptions[k] : kShortCaptions[k], Currency());
                captions->SetCellText(firstCostColumn + position + g - omitted + 1, caption);
                if (amountGroup)
                    captions->SetCellText(firstCostColumn + shownCostKinds + position + h - omitted + 2, caption);
            }
        }

        if (const IEstimateTree *tree = calc ? calc->GetTree() : nullptr) {
            CItemFormat first;
            // Nothing after the body adds up its rows: they may come later.
            const bool wait = bodyMayWait && !consumption && !price_profiles && !doc_changes && !pInParam->bActs &&
                              !pInParam->pSubcontractorFilter && !m_entries.empty();
            // The body is put off: the table, the tree, the insertion point right after the header
            // rows, and one frame over all entries. HasPendingBody then keeps CleanUpTable from
            // freeing the entry data that AddPendingBody needs.
            if (wait)
                m_pendingBody = {table, tree, table->GetRowCount(), {{0, int(m_entries.size()), first}}};
            else
                AddBodyRowsInParts(*tree, table, first);
        }
        m_endFootnote = int(footnotes.size());

        // Consumption reports get a single total row: "Total" in column 0, bodyTotal with two
        // decimals at columns - noNumberColumn - 3, and a blank cell next to it.
        if (consumption) {
            CPrintTableRow *total = table->AddRow();
            total->m_style = PrintStyle::TOTAL_LN_T_B;
            total->m_kind = kTotalRowKind;
            total->SetCellText(0, LoadLangString(kIdsTotal));
            total->SetCellText(columns - noNumberColumn - 3,
                               FormatFixed(bodyTotal, 2, printSettings.opt_currency_grouping != 0,
                                           printSettings.opt_currency_zero_mode));
            total->SetCellText(columns - noNumberColumn - 2, QStringLiteral(" "));
        } else {
            AddTotalLines(table);
            (doc_changes && m_changeActSelection ? m_includedTotal : m_excludedTotal) = reportTotals.Total();
        }

        const int c = costColumnsRemoved;
        // Gives a column a left line; GetColumn returning nothing for an index skips it.
        const auto line = [&](int index) {
            if (CPrintTableColumn *column = table->GetColumn(index))
                column->m_style = PrintStyle::COLUMN_LN_L;
        };
        const bool groupLines =
            layoutVariant == 0 || (layoutVariant == kCategoryVariant && (layoutFlags & kFlagCategoryUnits));
        if (groupLines && !(layoutFlags & (kFlagSummed | kFlagAmounts)) && !price_profiles) {
            // With 20 columns, nothing removed, not lbn and one omitted column, the two group
            // lines fall on columns 10 and 15, and the line below on 19.
            line(columns - c % 2 - (lbn ? 3 : 0) - omitted - 9);
            line(columns + c / 2 - (lbn ? (noHourCost ? 2 : 1) : 0) - omitted - c - 4);
        }
        if (!(layoutFlags & kFlagAmounts) && !price_profiles)
            line(columns - (lbn && noHourCost && layoutVariant != kCategoryVariant ? 1 : 0) - omitted - c);
        if (lbn_summary)
            line(columns - omitted - c - 3);

        AddCustomTextBlocks(kCustomTextsAfterTable);
        // Footnotes from m_firstFootnote up to m_endFootnote are printed, then the start moves up
        // so a later call does not repeat them.
        AddFootnotes(false, m_firstFootnote, m_endFootnote);
        m_firstFootnote = m_endFootnote;
    } catch (...) {
        // What was built stays; the calculator is set back below.
    }
    CleanUpTable();
    return 1;
}

// Can run more than once: modes are restored only while m_savedCalcMode is non-negative, and it is
// then set back to -1.
void CEstimateTableReport::CleanUpTable()
{
    if (CEstimateCalc *calc = Calculator()) {
        calc->ClearPrintSelection();
        calc->ClearPrintItem();
        calc->ClearDateFilter();
        // Restoring the saved modes drops both caches only if they differ from the modes in force
        // now, just as the change in BuildTable did.
        if (m_savedCalcMode >= 0) {
            const bool changed =
                m_savedCalcMode != int(calc->GetCalcMode()) || m_savedFixedSumMode != calc->GetFixedSumMode();
            calc->SetCalcMode(CalcMode(m_savedCalcMode));
            calc->SetFixedSumMode(m_savedFixedSumMode);
            if (changed) {
                calc->InvalidateAll(CEstimateCalc::kPlainMode);
                calc->InvalidateAll(CEstimateCalc::kBudgetMode);
            }
            m_savedCalcMode = m_savedFixedSumMode = -1;
        }
        // Item data and entries stay while a body is pending, because AddPendingBody still builds
        // rows from them.
        if (const IEstimateTree *tree = calc->GetTree(); tree && !HasPendingBody())
            FreeItemData(*tree, TVI_ROOT);
    }
    footnotes.clear();
    // The waiting body rows are made from these.
    if (HasPendingBody())
        return;
    m_entries.clear();
    m_recordValues.clear();
    m_askedValues.clear();
    m_entryById.clear();
    m_scratch.printedTexts.clear();
    m_scratch.unitsById.clear();
}

// Adds deferred body rows depth first from a stack of frames, stopping once at least rows rows
// have been added or the stack is empty. A single entry's rows may overshoot the count.
void CEstimateTableReport::AddPendingBody(int rows)
{
    CPendingBody &body = m_pendingBody;
    if (!body.table)
        return;
    CPrintTable &table = *body.table;
    const int before = table.GetRowCount();
    while (!body.frames.empty() && table.GetRowCount() - before < rows) {
        CPendingFrame &frame = body.frames.back();
        // An exhausted frame adds its category's total row if it asked for one, then is popped so
        // its parent continues.
        if (frame.next >= frame.end) {
            if (frame.totalRow) {
                const CEntry &entry = m_entries[size_t(frame.entry)];
                AddCategoryTotalRow(&table, static_cast<const CItemInfo *>(entry.node), entry.data, frame.alternative);
            }
            body.frames.pop_back();
            continue;
        }
        // The entry's own rows; those below it follow as its children.
        const int i = frame.next;
        const int end = m_entries[size_t(i)].end;
        frame.next = end;
        const CItemFormat format = frame.format;
        // m_descendEntry tells AddBodyRows which entry to report on through m_descended; it is
        // reset to -1 afterwards.
        m_descendEntry = i;
        m_descended = {};
        AddBodyRows(*body.tree, i, end, &table, format);
        m_descendEntry = -1;
        // A reached entry gets its own frame: from i + 1 when its children are shown, otherwise
        // the empty range end..end, which at once yields only its total row.
        if (m_descended.reached)
            body.frames.push_back({m_descended.childrenShown ? i + 1 : end, end, m_descended.format, i,
                                   m_descended.totalRow, m_descended.alternative});
    }
    // The new rows were appended after the totals: they go before them.
    const int added = table.GetRowCount() - before;
    // Example: headers fill rows 0 to 4 (place 5), totals fill 5 to 7, and new rows arrive at 8 to
    // 10. The rotate puts them at 5 to 7 ahead of the totals, and place becomes 8 for the next
    // call.
    std::rotate(table.m_rows.begin() + body.place, table.m_rows.begin() + before, table.m_rows.end());
    body.place += added;
    // Once every frame is done the pending body is released and the entry data CleanUpTable left
    // behind is cleared here.
    if (!body.frames.empty())
        return;
    body.table = nullptr;
    body.tree = nullptr;
    m_entries.clear();
    m_recordValues.clear();
    m_askedValues.clear();
    m_entryById.clear();
    m_scratch.printedTexts.clear();
    m_scratch.unitsById.clear();
}

// Each header row comes from string resource layoutId + r for r from 1 to headerRows; a string
// with fewer than columns fields is skipped. The numbers row is added last.
void CEstimateTableReport::AddColumnHeaderRows(unsigned layoutId, int columns, int headerRows, int costColumnsRemoved,
                                               bool basisOmitted, bool codeOmitted, bool resourcePriceOmitted,
                                               bool numberOmitted, CPrintTable *table)
{
    if (!table)
        return;
    const QString currency = Currency();
    const bool lbnReport = lbn || lbn_summary || lbn_multiple;
    for (int r = 1; r <= headerRows; ++r) {
        QStringList fields;
        SplitResString(layoutId + unsigned(r), fields, QLatin1Char('/'), currency);
        if (fields.size() < columns)
            continue;
        CPrintTableRow *row = table->AddRow();
        row->m_style = PrintStyle::ITEM_TITLE;
        row->m_kind = kHeaderRowKind;
        // Template rows repeat on each page only by setting; the numbers row is always marked as a
        // header.
        row->m_isHeader = printSettings.opt_prn_repeat_table_header ? 1 : 0;
        int out = 0;
        if (!numberOmitted) {
            if (r == 1) {
                row->SetCellText(0, LoadLangString(lbnReport ? kIdsLbnNumberCaption : kIdsNumberCaption));
                table->SetColumnWidth(0, kNumberColumnWidth);
            } else {
                row->SetCellText(0, QString());
            }
            out = 1;
        }
        int pending = -1;
        CHeaderField pendingField;
        for (int i = 0; i < columns; ++i) {
            const CHeaderField field = ParseField(fields[i], currency);
            bool left = false;
            // A non-zero result from IsColumnVisible leaves the field out of this row.
            if (hideEmptyColumns)
                left = IsColumnVisible(i, basisOmitted, codeOmitted, resourcePriceOmitted) != 0;
            else
                left = i == kResourcePriceColumn && resourcePriceOmitted &&
                       !(layoutFlags & (kFlagColumnsAt2 | kFlagColumnsAt0));
            // A left-out cost field with a visibility is held as pending; the next shown field
            // whose visibility is 0 takes its caption and width instead.
            if (left) {
                if (field.visibility > 0 && i >= firstCostColumn) {
                    pending = i;
                    pendingField = field;
                }
                continue;
            }
            const CHeaderField *used = &field;
            if (field.visibility == 0) {
                if (pending >= 0) {
                    row->SetCellText(out, pendingField.caption);
                    used = &pendingField;
                    pending = -1;
                }
            } else {
                CPrintTableCell *cell = row->SetCellText(out, field.caption);
                if (cell && field.visibility == kSpansRows)
                    cell->m_spansRows = 1;
            }
            if (used->width >= 0)
                table->SetColumnWidth(out, used->width);
            ++out;
        }
    }
    CPrintTableRow *numbers = table->AddRow();
    numbers->m_style = PrintStyle::ITEM_TITLE_LN_B;
    numbers->m_kind = kHeaderRowKind;
    numbers->m_isHeader = 1;
    // One number per table column. For example, 20 template columns with nothing removed or
    // omitted give 20 + 4 - 3 = 21, numbered 1 to 21.
    const int n = columns - costColumnsRemoved + (1 - int(numberOmitted)) + (1 - int(basisOmitted)) +
                  (1 - int(codeOmitted)) + (1 - int(resourcePriceOmitted)) - 3;
    for (int i = 0; i < n; ++i)
        numbers->SetCellText(i, QString::number(i + 1));
}

// Prints footnotes from first up to end, where a negative end means all, with both clamped to the
// list. Numbers follow the index in the whole list, so index 3 prints as "4)". Returns the full
// footnote count, 0 when there are none.
int CEstimateTableReport::AddFootnotes(bool pageBreakAfter, int first, int end)
{
    if (footnotes.isEmpty())
        return 0;
    const int width = pInParam && pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    CPrintTable *table = AddTable(2, width, kFootnoteTableKind);
    // Without a table the count is still returned, so callers cannot tell that nothing was
    // printed.
    if (!table)
        return int(footnotes.size());
    table->m_defaultStyle = PrintStyle::FOOTNOTE;
    table->SetColumnWidth(0, kFootnoteNumberWidth);
    if (end < 0)
        end = int(footnotes.size());
    for (int i = qMax(first, 0); i < end && i < footnotes.size(); ++i) {
        CPrintTableRow *row = table->AddRow();
        row->SetCellText(0, QStringLiteral("%1)").arg(i + 1));
        row->SetCellText(1, footnotes[i]);
    }
    if (pageBreakAfter)
        table->m_pageBreakAfter = 1;
    return int(footnotes.size());
}

// Marks each empty cost kind with position -1, closes the gaps left in positions 0 to 3, and
// returns how many kinds were hidden.
int CEstimateTableReport::HideEmptyCostKinds()
{
    const int empty[4] = {noLabour, noMaterials, noMachinery, noOther};
    int hidden = 0;
    for (int k = 0; k < 4; ++k) {
        if (empty[k]) {
            detailColumnPos[k] = -1;
            ++hidden;
        }
    }
    // Close up the gaps, from the highest free position down.
    for (int p = 3; p >= 0; --p) {
        bool held = false;
        for (int k = 0; k < 4; ++k)
            held = held || detailColumnPos[k] == p;
        if (held)
            continue;
        for (int k = 0; k < 4; ++k)
            if (detailColumnPos[k] > p)
                --detailColumnPos[k];
    }
    return hidden;
}
