// The rows of a work's cost records in the detailed layouts, and the
// calculator's total lines under the body.
#include "scenarios/default/EstimateTableReport.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "core/LangModules.h"
#include "core/Numbers.h"
#include "core/PrintDictionary.h"
#include "core/TextHelpers.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "platform/AppServices.h"
#include "platform/Text.h"
#include "print/PrintStrings.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"
#include "scenarios/default/ReportDefaultStrings.h"

#include <algorithm>
#include <cstring>

namespace {
// Tags set in m_kind of the rows this file adds: 3 for a resource record row, 5 for the first and
// last total lines, 4 for the total lines between them.
constexpr int kResourceRowKind = 3;
constexpr int kTotalRowKind = 5;
constexpr int kMiddleTotalRowKind = 4;
// Bits tested against layoutFlags: detailed layout, summed layout, amounts layout, and units shown
// in the category variant.
constexpr int kFlagDetailed = 0x01;
constexpr int kFlagSummed = 0x02;
constexpr int kFlagAmounts = 0x04;
constexpr int kFlagCategoryUnits = 0x40;
constexpr int kCategoryVariant = 2;
// A print switch equal to kLeftOut drops every record of that kind. A special value of kFixedSum
// marks a record whose quantity already covers the whole work instead of one unit of it.
constexpr int kLeftOut = 2;
constexpr int kFixedSum = 2;
constexpr int kHoursDecimals = 4;
constexpr int kDefaultQuantityDecimals = 4;
// Only records with this m_nType can show hours in the lbn columns.
constexpr int kLabourKind = 32;
// Resource price modes: 0 a column of its own, 2 the corrected unit value,
// 3 the price in the unit block.
constexpr int kOwnPriceColumn = 0;
constexpr int kCorrectedValue = 2;
constexpr int kPriceInUnitBlock = 3;
// Total lines printed without a split by cost kind.
constexpr int kUnsplitKinds[] = {4, tlkVat, tlkGrandTotal};

// Cost kinds in the order of the detail positions, with their CCostAmounts
// components and generic names.
constexpr int kKinds[4] = {32, 64, 128, 256};
constexpr int kKindComponents[4] = {ccLabour, ccMaterials, ccMachinery, ccOther};
constexpr unsigned kKindNames[4] = {kIdsLabour, kIdsMaterials, kIdsMachinery, kIdsOtherCosts};

// Maps a cost kind to its slot in kKinds, for example 128 to 2. Any value not in the table, such
// as 512, falls into slot 3, the other-costs slot, so the result is always a valid index 0..3.
int KindIndex(int kind)
{
    for (int k = 0; k < 4; ++k)
        if (kKinds[k] == kind)
            return k;
    return 3;
}

// The kind index must be 0..3. KindIndex always returns an index in that range.
int PrintSwitch(const CItemFormat &format, int kindIndex)
{
    const int switches[4] = {format.prnSal, format.prnMat, format.prnAmo, format.prnOth};
    return switches[kindIndex];
}

// The style is applied only when the row returned a cell and the style is non-zero. Style 0 leaves
// the cell with whatever style it already has.
CPrintTableCell *SetCell(CPrintTableRow *row, int index, QStringView text, quint16 style = 0, int charset = -1)
{
    CPrintTableCell *cell = row->SetCellText(index, text, charset);
    if (cell && style)
        cell->m_style = style;
    return cell;
}
} // namespace

// Works out where each block of cost columns starts for a record row. It starts from
// firstCostColumn, takes one away for each omitted price, basis or code column, and adds one for a
// number column. Example: firstCostColumn 6, nothing omitted, a number column, no lbn and 3 shown
// kinds give unitKinds 7, unitTotal 10, totalKinds 11 and total 14. Fields not set here keep the
// defaults of CItemColumns, which is why callers check resourcePrice and hourlyRate for >= 0.
CEstimateTableReport::CItemColumns CEstimateTableReport::ItemColumns() const
{
    CItemColumns c;
    int column = firstCostColumn - (m_resourcePriceOmitted ? 1 : 0) - (m_basisOmitted ? 1 : 0) -
                 (m_codeOmitted ? 1 : 0) + (noNumberColumn ? 0 : 1);
    if ((layoutFlags & kFlagDetailed) && !m_resourcePriceOmitted)
        c.resourcePrice = column - 1;
    if (lbn) {
        c.unitHours = column++;
        if (!printSettings.ex_lbn501.lbn_no_hour_cost)
            c.hourlyRate = column++;
    }
    c.unitKinds = column;
    column += shownCostKinds;
    c.unitTotal = column++;
    if (lbn)
        c.totalHours = column++;
    c.totalKinds = column;
    c.total = column + shownCostKinds;
    return c;
}

const QString &CEstimateTableReport::PrintedText(const char *value, int lcid, int type)
{
    // The document stays as it is while the report is built: its texts
    // can be the keys.
    bool made = false;
    // made is true only on the first lookup of a (value, lcid, type) key, so each text is
    // translated once per report build.
    QString &text = Scratch().printedTexts.Find(value, lcid, type, made);
    if (made)
        text = thePrintDictionary.Translate(QString::fromUtf8(value), lcid, g_nPrintLcid, type);
    return text;
}

const QString *CEstimateTableReport::UnitById(int unitId)
{
    // Misses are cached too. An id not found in the settings keeps an empty optional, so the
    // settings are not queried again and nullptr is returned.
    const auto [found, made] = Scratch().unitsById.try_emplace(unitId);
    if (made) {
        const XmlDocPtr settings = AppServices().GetSettingsXml();
        const pugi::xml_node unit =
            settings ? XmlSelectNode(*settings, "//units/unit[@id=$id]", {{"id", QString::number(unitId)}})
                     : pugi::xml_node();
        if (unit)
            XmlGetLocalizedName(unit, found->second.emplace(), true, "name");
    }
    return found->second ? &*found->second : nullptr;
}

const char *CEstimateTableReport::PrintSuffix()
{
    // Computed once. It is kept as Latin-1 bytes in the member so that the returned pointer stays
    // valid while m_printSuffix holds them.
    if (!m_printSuffix)
        m_printSuffix = LangAttrSuffix(g_nPrintLcid).toLatin1();
    return m_printSuffix->constData();
}

// A unit id wins when its leading integer is non-negative and names a unit in the settings.
// Otherwise the unit text is translated as type 2. Without either, a static empty string is
// returned so the reference never dangles.
const QString &CEstimateTableReport::ItemUnit(const CElementAttributes &attributes, int lcid)
{
    static const QString none;
    if (attributes.unitId) {
        if (const int id = LeadingInt(attributes.unitId); id >= 0)
            if (const QString *known = UnitById(id))
                return *known;
    }
    return attributes.unit ? PrintedText(attributes.unit, lcid, 2) : none;
}

void CEstimateTableReport::RecordTexts(pugi::xml_node record, CRecordTexts &texts)
{
    static const QString none;
    CElementAttributes attributes;
    attributes.Read(record, PrintSuffix());
    // A missing order attribute is parsed from an empty string instead of being passed through as
    // null.
    texts.order = ParseIntUtf8(attributes.order ? attributes.order : "");
    const int lcid = texts.lcid = attributes.Lcid();
    // With language modules present, a non-empty print name is used as given. It is copied into
    // ownName, and name points at that copy inside the same entry. Otherwise the name is
    // translated as type 1.
    if (HasLanguageModules() && attributes.printName && *attributes.printName) {
        texts.ownName = QString::fromUtf8(attributes.printName);
        texts.name = &texts.ownName;
    } else {
        texts.name = attributes.name ? &PrintedText(attributes.name, lcid, 1) : &none;
    }
    texts.unit = &ItemUnit(attributes, lcid);
}

void CEstimateTableReport::AddResourceRows(const CItemInfo *work, const CRecordValues *recordValues,
                                           CPrintTable *table, CPrintTableRow *workRow, const CItemFormat &format)
{
    if (!work || !table)
        return;
    const CPrintOptionsExStandard &options = ItemOptions();
    const bool amounts = layoutFlags & kFlagAmounts;
    const bool noMoney = options.no_money_data != 0;
    const int priceMode = options.resource_price_mode;
    const int currencyDecimals = SumDecimals(currencyDecPlaces);
    // A negative round_amount means no setting, and 4 decimals are used instead.
    const int quantityDecimals = printSettings.round_amount < 0 ? kDefaultQuantityDecimals : printSettings.round_amount;
    const bool alternative = format.alternative != 0;
    const quint16 rowStyle = alternative ? PrintStyle::SUBITEM_ALT : PrintStyle::SUBITEM;
    const quint16 centreStyle = alternative ? PrintStyle::SUBITEM_ALT_CENTER : PrintStyle::SUBITEM_CENTER;
    const quint16 notesStyle = alternative ? PrintStyle::SUBITEM_ALT_LEFT : PrintStyle::SUBITEM_LEFT;
    const double workQuantity = work->m_dQuantity;

    // Each record's order read once, not at every comparison; its texts and
    // values are at its place among the work's records.
    const size_t count = work->m_linked.size();
    CBodyScratch &scratch = Scratch();
    std::vector<CRecordTexts> &texts = scratch.recordTexts;
    // The scratch vector only grows. Entries past count are left over from earlier works and are
    // not read for this work.
    if (texts.size() < count)
        texts.resize(count);
    std::vector<size_t> &ordered = scratch.recordOrder;
    ordered.resize(count);
    // The sort is skipped when the orders are already non-decreasing. stable_sort keeps document
    // order among equal orders. Example: orders 2, 1, 1 visit indices 1, 2, 0.
    bool inOrder = true;
    for (size_t i = 0; i < count; ++i) {
        RecordTexts(work->m_linked[i]->m_node, texts[i]);
        ordered[i] = i;
        inOrder = inOrder && (i == 0 || texts[i - 1].order <= texts[i].order);
    }
    if (!inOrder)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](size_t a, size_t b) { return texts[a].order < texts[b].order; });
    // Records per kind are counted only when empty columns are hidden, since only the generic-name
    // check below reads the counts.
    int perKind[4] = {};
    if (hideEmptyColumns)
        for (const CSubitemInfo *record : work->m_linked)
            ++perKind[KindIndex(record->m_nType)];

    const CItemColumns columns = ItemColumns();
    // kindShown marks the kinds that wrote a value into a detail column. The work row is cleared
    // below only for those kinds.
    bool kindShown[4] = {};
    // Each number's text, written in place for its cell.
    CNumberText number;
    for (const size_t index : ordered) {
        const CSubitemInfo *record = work->m_linked[index];
        const pugi::xml_node element = record->m_node;
        // recordValues runs parallel to work->m_linked by index, so the original index is used
        // here, not the sorted position.
        const CRecordValues *values = recordValues ? &recordValues[index] : nullptr;
        const int k = KindIndex(record->m_nType);
        if (!element || !values || PrintSwitch(format, k) == kLeftOut)
            continue;
        const QString &name = *texts[index].name;
        const QString &unit = *texts[index].unit;
        const int charset = CharsetOf(texts[index].lcid);
        // The only record of its kind under the generic name, one per unit,
        // only repeats the work's own line.
        if (hideEmptyColumns && perKind[k] == 1 && record->m_dQuantity == 1 &&
            name.compare(LoadLangString(kKindNames[k]), Qt::CaseInsensitive) == 0)
            continue;

        const int special =
            record->HasCalcValue(CSubitemInfo::cvSpecial) ? record->m_nCalcSpecial : record->GetSpecial();
        // A fixed sum's amount is already that of the whole work.
        const bool fixedSum = special == kFixedSum;
        // How mulSubitems shapes the printed quantity, for work quantity 10 and record quantity 3.
        // Mode 0 prints 3 per unit, and a fixed sum of 50 prints 5. Mode 1 prints 30, while a
        // fixed sum stays 50. Mode 2 prints total/price, so a total of 120 at a price of 4 prints
        // 30, and a price of 0 falls back to the product. Any other mode prints the record
        // quantity.
        const double product = fixedSum ? record->m_dQuantity : workQuantity * record->m_dQuantity;
        double quantity = record->m_dQuantity;
        if (fixedSum && mulSubitems == 0)
            quantity = workQuantity != 0 ? record->m_dQuantity / workQuantity : 0.0;
        else if (mulSubitems == 1)
            quantity = product;
        else if (mulSubitems == 2)
            quantity = values->price != 0 ? values->total / values->price : product;

        CPrintTableRow *row = table->AddRow();
        row->m_kind = kResourceRowKind;
        row->m_style = rowStyle;
        int cell = 0;
        // The leading cells are written in column order even when empty, so that name, unit and
        // quantity land at their header columns.
        if (!noNumberColumn)
            SetCell(row, cell++, QString());
        if (!hideEmptyColumns || !noCode)
            SetCell(row, cell++, QString());
        SetCell(row, cell++, name, 0, charset);
        if (!amounts && (!hideEmptyColumns || !noMotive))
            SetCell(row, cell++, QString());
        SetCell(row, cell++, unit, centreStyle, charset);
        SetCell(row, cell++, FormatQuantity(number, quantity, quantityDecimals), centreStyle);

        if (amounts) {
            // In the consumption layout each kind's coefficient is a percentage. Example: 80 turns
            // a unit value of 12.50 into 10.00, and the total is then 10.00 × work quantity
            // rounded to 2 decimals. A fixed sum scales its own total instead. The total also adds
            // to bodyTotal.
            if (consumption) {
                const CPrintOptionsExAmountConsumption &c = printSettings.ex_amount_consumption;
                const int coefficients[4] = {c.amount_consumption_coef_sal, c.amount_consumption_coef_mat,
                                             c.amount_consumption_coef_amo, c.amount_consumption_coef_oth};
                const int coefficient = coefficients[k];
                const auto scaled = [&](double value) {
                    return coefficient == 100 ? value : RoundTo(coefficient * value * 0.01, currencyDecimals);
                };
                const double unitValue = scaled(values->unitValue);
                // A fixed sum is the work's whole amount, not one per unit.
                const double total =
                    special == kFixedSum ? RoundTo(scaled(values->total), 2) : RoundTo(unitValue * workQuantity, 2);
                bodyTotal += total;
                SetCell(row, cell++, FormatAmount(scaled(values->price), currencyDecimals));
                SetCell(row, cell++, FormatAmount(unitValue, currencyDecimals));
                SetCell(row, cell++, FormatAmount(total, 2));
            }
            SetCell(row, cell++, QString());
            SetCell(row, cell++, QString());
            SetCell(row, cell, QString(), notesStyle);
            // The amounts layout ends with three empty cells and skips the cost-column block
            // below.
            continue;
        }

        // With no_money_data set, money cells are still written but left empty.
        const auto money = [&](int index, QStringView text) { SetCell(row, index, noMoney ? QStringView() : text); };
        if (priceMode == kOwnPriceColumn && columns.resourcePrice >= 0)
            money(columns.resourcePrice, FormatAmount(number, values->price, 2));
        if (lbn) {
            // The hours of a labour record in hours, as the work's are counted.
            const bool hours = record->m_nType == kLabourKind && IsHourUnit(record->m_strUnit) && special != 1;
            const double unitHours = !hours ? 0.0
                                     : special == kFixedSum
                                         ? (workQuantity != 0 ? record->m_dQuantity / workQuantity : 0.0)
                                         : record->m_dQuantity;
            SetCell(row, columns.unitHours, hours ? FormatHours(number, unitHours, kHoursDecimals) : QStringView());
            if (columns.hourlyRate >= 0)
                money(columns.hourlyRate,
                      hours ? FormatAmount(number, values->price, currencyDecimals) : QStringView());
            SetCell(row, columns.totalHours,
                    hours ? FormatHours(number, special == kFixedSum ? record->m_dQuantity : unitHours * workQuantity,
                                        kHoursDecimals)
                          : QStringView());
        }
        const int position = detailColumnPos[k];
        // The other kinds' cells stay empty; the record's own are written
        // below.
        for (int kind = 0; kind < 4; ++kind) {
            if (detailColumnPos[kind] < 0 || kind == k)
                continue;
            SetCell(row, columns.unitKinds + detailColumnPos[kind], QStringView());
            SetCell(row, columns.totalKinds + detailColumnPos[kind], QStringView());
        }
        if (position >= 0) {
            kindShown[k] = true;
            double unitValue = values->unitValue;
            // Mode 3 shows the price. Mode 2 spreads the total over the work quantity, for example
            // 100 / 3 = 33.3333 with 4 quantity decimals, then 33.33. Other modes keep the unit
            // value.
            if (priceMode == kPriceInUnitBlock) {
                unitValue = values->price;
            } else if (priceMode == kCorrectedValue) {
                // Nothing to spread over a quantity of 0.
                unitValue =
                    workQuantity != 0 ? RoundTo(RoundTo(values->total / workQuantity, quantityDecimals), 2) : 0.0;
            }
            const bool hidden = noMoney || (special == kFixedSum && noAmount == 1);
            SetCell(row, columns.unitKinds + position,
                    hidden ? QStringView() : FormatAmount(number, unitValue, currencyDecimals));
            money(columns.totalKinds + position, FormatAmount(number, values->total, 2));
        }
        // Record rows leave the work-level unit total and total cells empty.
        SetCell(row, columns.unitTotal, QStringView());
        SetCell(row, columns.total, QStringView());
    }

    // With hide_details_totals, the work row's kind cells are cleared for each kind a record row
    // showed, leaving those amounts only on the records. This is not done in the amounts layout.
    if (options.hide_details_totals && workRow && !amounts) {
        for (int k = 0; k < 4; ++k) {
            if (!kindShown[k] || detailColumnPos[k] < 0)
                continue;
            for (int index : {columns.unitKinds + detailColumnPos[k], columns.totalKinds + detailColumnPos[k]})
                if (CPrintTableCell *cell = workRow->GetCell(index))
                    cell->m_text.clear();
        }
    }
}

void CEstimateTableReport::AddTotalLines(CPrintTable *table)
{
    // reportTotals starts as the root's totals and, after the loop, holds the amounts of the last
    // printed line. With no calculator or no lines it keeps the root totals.
    reportTotals = rootItem.totalAmounts;
    CEstimateCalc *calc = Calculator();
    if (!calc || !table)
        return;
    const CPrintOptionsExStandard &options = ItemOptions();
    const bool noMoney = options.no_money_data != 0;
    const bool summed = layoutFlags & kFlagSummed;
    // Null lines are dropped first, so first and last refer to printed lines. A single line is
    // both.
    std::vector<const CTotalLine *> lines;
    for (const auto &line : calc->GetTotalLines())
        if (line)
            lines.push_back(line.get());

    for (size_t i = 0; i < lines.size(); ++i) {
        const CTotalLine &line = *lines[i];
        const bool first = i == 0;
        const bool outer = first || i + 1 == lines.size();
        CPrintTableRow *row = table->AddRow();
        row->m_style = outer ? PrintStyle::TOTAL_LN_T_B : PrintStyle::TOTAL;
        row->m_kind = outer ? kTotalRowKind : kMiddleTotalRowKind;
        // Each total line is kept with the next row.
        row->m_keepWithNext = 1;
        row->SetCellText(0, line.m_strCaption);
        // Lines whose kind is in kUnsplitKinds write empty text into the kind cells instead of
        // per-kind amounts.
        const bool split =
            std::find(std::begin(kUnsplitKinds), std::end(kUnsplitKinds), line.m_nKind) == std::end(kUnsplitKinds);
        const QString total = noMoney ? QString() : FormatAmountTotal(line.m_a, 2);

        // g starts at the first cost column, plus one for a number column. The lbn hour columns
        // add 1 or 2, and the lbn summary layout has one column less.
        int g = firstCostColumn + (noNumberColumn ? 0 : 1);
        if (lbn && !summed && layoutVariant != kCategoryVariant)
            g += printSettings.ex_lbn501.lbn_no_hour_cost ? 1 : 2;
        if (lbn_summary)
            --g;

        if (price_profiles) {
            const CPrintOptionsExPriceProfiles &profiles = printSettings.ex_price_profiles;
            if (hideEmptyColumns && noCode)
                --g;
            // The active total comes first when included. Each profile's sum is printed only on
            // the first line, and later lines get empty cells.
            if (profiles.price_profiles_include_active)
                row->SetCellText(g++, total);
            QHash<int, double> byType;
            for (int id : priceProfileIds) {
                const double sum = priceProfileTotals.value(id);
                row->SetCellText(g++, first && !noMoney ? FormatAmount(sum, 2) : QString());
                // If two profiles share a type, the later profile's sum is the one used for the
                // delta.
                byType[priceProfileTypes.value(id)] = sum;
            }
            // Example: delta types whose sums are 500 and 450 print 50.
            if (profiles.price_profiles_calculate_delta)
                row->SetCellText(g, first && !noMoney ? FormatAmount(byType.value(profiles.price_profiles_delta_1) -
                                                                         byType.value(profiles.price_profiles_delta_2),
                                                                     2)
                                                      : QString());
        } else if (layoutFlags & kFlagAmounts) {
            row->SetCellText(g, QString());
            row->SetCellText(g + 1, QString());
        } else {
            // g is shifted past the columns in front of the totals block: the resource price and
            // motive columns when shown, the unit kind cells unless summed, and the unit total.
            if (layoutVariant != kCategoryVariant) {
                g -= m_resourcePriceOmitted ? 1 : 0;
                g -= hideEmptyColumns && noMotive ? 1 : 0;
                g += summed ? 0 : shownCostKinds;
                g += 1;
            } else if (layoutFlags & kFlagCategoryUnits) {
                g += shownCostKinds + 1;
            }
            if (hideEmptyColumns && noCode)
                --g;
            if (lbn_summary)
                row->SetCellText(g++, total);
            if (!summed) {
                // Every line writes the cells of the hours and of the kinds,
                // empty where it has no value, so that its caption never
                // spans into the totals block: a horizontal page may then
                // begin there when the table is wider than the page.
                if (lbn) {
                    // Hours are shown only on the first line, with 2 decimals.
                    row->SetCellText(g, first ? FormatHours(rootItem.totalHours, 2) : QString());
                    ++g;
                }
                for (int k = 0; k < 4; ++k) {
                    if (detailColumnPos[k] < 0)
                        continue;
                    QString text;
                    if (split)
                        text = line.m_bShow[k] && !noMoney ? FormatAmount(line.m_a[kKindComponents[k]], 2)
                                                           : QStringLiteral(" ");
                    row->SetCellText(g + detailColumnPos[k], text);
                }
                g += shownCostKinds;
            }
            // In the lbn summary the total was already written ahead of the kind cells, and this
            // last cell holds the hours instead.
            if (lbn_summary) {
                row->SetCellText(g, first ? FormatHours(rootItem.totalHours, 2) : QString());
            } else {
                row->SetCellText(g, total);
            }
        }
        reportTotals = line.m_a;
    }
}
