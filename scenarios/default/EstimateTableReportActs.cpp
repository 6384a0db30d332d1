// The acts printed through the default scenarios: a construction change act
// (the positions it switches on and off and the estimate's total before and
// after it) and a handover-acceptance act (its amounts, closing text and the
// parties' signatures).
#include "scenarios/default/EstimateTableReport.h"

#include "core/Dates.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "print/PrintStrings.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintOptionsEx.h"
#include "records/PrintStyles.h"
#include "records/Signatures.h"
#include "scenarios/default/ReportDefaultStrings.h"

namespace {
// Kind numbers handed to AddTable for the tables the acts add; the closing text of an acceptance
// act reuses the heading kind.
constexpr int kHeadingTableKind = 0;
constexpr int kInfoTableKind = 2;
constexpr int kSelectionTableKind = 3;
constexpr int kSummaryTableKind = 9;
constexpr int kSignatureTableKind = 12;
// Width given to the fourth column of the signature table, the one left empty between the name and
// the stamp place.
constexpr int kStampColumnWidth = 50;
// Values of a signature block's sign_mode: user-defined prints the block's own list, no-signatures
// prints nothing, and any other value prints the two-party table.
constexpr int kUserDefined = 1;
constexpr int kNoSignatures = 2;
// Values of form_2_no_period: 1 leaves the period line out, 2 lists the period's months, and any
// other value prints a from–to line.
constexpr int kNoPeriodLine = 1;
constexpr int kMonthList = 2;
// Month forms: "janvāra" after "no", "janvārim" after "līdz", "janvārī".
constexpr int kMonthGenitive = 1;
constexpr int kMonthDative = 2;
constexpr int kMonthLocative = 3;
// "%i.%i.%i", the year first.
constexpr int kDotDate = dsYearMonthDay;
// Decimals allowed when a VAT rate is printed, in the acts' suffixes and in the closing text.
constexpr int kRateDecimals = 10;
// Passed to SetCellText whenever the caller names no charset of its own.
constexpr int kPrintCharset = -1;

// A missing attribute gives pugixml's empty value, so the result is an empty QString rather than a
// failure.
QString AttrText(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// A style of 0 leaves the cell's own style untouched, and a null cell from SetCellText is passed
// back without being styled.
CPrintTableCell *SetCell(CPrintTableRow *row, int index, const QString &text, quint16 style = 0,
                         int charset = kPrintCharset)
{
    CPrintTableCell *cell = row->SetCellText(index, text, charset);
    if (cell && style)
        cell->m_style = style;
    return cell;
}

// A single-cell row; the row style applies to the whole line.
CPrintTableRow *AddLine(CPrintTable *table, const QString &text, quint16 style = 0)
{
    CPrintTableRow *row = table->AddRow();
    row->m_style = style;
    SetCell(row, 0, text);
    return row;
}

// The grand-total line, else the given fallback kind, else none.
const CTotalLine *TotalLine(const CEstimateCalc *calc, int fallbackKind)
{
    if (!calc)
        return nullptr;
    if (const CTotalLine *line = calc->FindTotalLine(tlkGrandTotal))
        return line;
    if (fallbackKind >= 0)
        return calc->FindTotalLine(fallbackKind);
    const auto &lines = calc->GetTotalLines();
    return lines.empty() ? nullptr : lines.back().get();
}

// Both calculation modes are cleared, so the next Calculate starts fresh whichever mode it runs
// in.
void InvalidateAll(CEstimateCalc *calc)
{
    calc->InvalidateAll(CEstimateCalc::kPlainMode);
    calc->InvalidateAll(CEstimateCalc::kBudgetMode);
}

// The act's amounts: estimate total, previous periods, this period, remaining.
struct CActAmounts
{
    double total = 0;
    double previous = 0;
    double current = 0;
    double remaining = 0;
};

// As the act states them, in its header and in its closing text alike:
// the estimate's grand total, this act's sum, the sums of the acts dated
// before it, and what remains.
CActAmounts ActAmounts(const CEstimateCalc *calc, pugi::xml_node acts, pugi::xml_node act)
{
    CActAmounts a;
    if (const CTotalLine *line = TotalLine(calc, tlkWorks))
        a.total = line->m_a.Total();
    a.current = ParseNumberBstr(AttrText(act, "sum"));
    const QDate actDate = XmlGetDate(act, "date").date();
    for (pugi::xml_node other : acts.children("t_o_certificate"))
        if (XmlGetDate(other, "date").date() < actDate)
            a.previous += ParseNumberBstr(AttrText(other, "sum"));
    a.remaining = a.total - (a.previous + a.current);
    return a;
}
} // namespace

// Returns 0 only without input parameters or an act, else 1, even when the summary is not printed.
int CEstimateTableReport::AddChangeActTables(pugi::xml_node act)
{
    if (!pInParam || !act)
        return 0;
    // A missing period bound falls back to today's day number, and so does a missing "date" in the
    // summary line.
    const int today = DayNumber(QDate::currentDate());
    const auto day = [&](const char *name) {
        const pugi::xml_attribute a = act.attribute(name);
        return a ? ParseIntUtf8(a.value()) : today;
    };
    const int from = day("period_from");
    const int to = day("period_to");
    // The period is kept in members so the rest of the report sees the same from and to days.
    m_changeActFrom = uint32_t(from);
    m_changeActTo = uint32_t(to);
    m_includedTotal = m_excludedTotal = 0;

    double before = 0;
    double after = 0;
    // The income lines' on-date switch, the calculation mode and the fixed-sum mode are saved here
    // and put back after both totals, so the estimate calculates afterwards as it did before.
    if (CEstimateCalc *calc = Calculator()) {
        CIncomeLines &income = calc->GetIncomeLines();
        const bool savedOnDate = income.m_bIsOnDate;
        const QDate savedDate = income.m_onDate;
        const CalcMode savedMode = calc->GetCalcMode();
        const int savedFixedSums = calc->GetFixedSumMode();
        // The estimate as it stood on a day: the items switched on or off by
        // then count as the calculation date makes them.
        const auto totalOn = [&](int onDay) {
            income.m_bIsOnDate = true;
            income.m_onDate = DateFromDayNumber(onDay);
            InvalidateAll(calc);
            calc->SetCalcMode(CalcMode(profitType));
            calc->SetFixedSumMode(noAmount);
            calc->SetPrintSelection(pInParam->pSubcontractorFilter);
            calc->ClearDateFilter();
            calc->Calculate(-1, pInParam->bBudgetPrices != 0);
            const CTotalLine *line = TotalLine(calc, -1);
            return line ? line->m_a.Total() : 0.0;
        };
        // The start day is calculated first, then the end day; each result is the total line found
        // without a fallback kind.
        before = totalOn(from);
        after = totalOn(to);
        income.m_bIsOnDate = savedOnDate;
        income.m_onDate = savedDate;
        calc->SetCalcMode(savedMode);
        calc->SetFixedSumMode(savedFixedSums);
        // The print selection set inside totalOn is dropped, and the caches cleared, so later
        // calculations don't reuse the on-date results.
        calc->ClearPrintSelection();
        InvalidateAll(calc);
    }

    // Without a page rectangle the tables get width 0.
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    // Cleared before the two builds, so that only flags set during these builds decide whether the
    // summary below prints.
    m_changeActBuilt[0] = m_changeActBuilt[1] = false;
    const struct
    {
        unsigned heading;
        int selection;
    } selections[] = {{kIdsIncludedPositions, 1}, {kIdsExcludedPositions, 0}};
    for (const auto &s : selections) {
        if (CPrintTable *heading = AddTable(1, width, kSelectionTableKind)) {
            heading->m_defaultStyle = PrintStyle::TITLE;
            heading->AddRow()->SetCellText(0, LoadLangString(s.heading));
        }
        m_changeActSelection = s.selection;
        // The calculation is cleared before each build, because the selection changes what it
        // sums.
        if (CEstimateCalc *calc = Calculator())
            InvalidateAll(calc);
        BuildTable();
    }
    // Put back to 0 so tables built after the act see no selection.
    m_changeActSelection = 0;

    // No summary unless both position tables were built; the method still returns 1.
    if (!m_changeActBuilt[0] || !m_changeActBuilt[1])
        return 1;
    CPrintTable *summary = AddTable(1, width, kSummaryTableKind);
    if (!summary)
        return 1;
    summary->m_defaultStyle = PrintStyle::CATEGORY;
    // The code itself, not the currency's name: the act names money as the
    // contract does.
    const QString code = printSettings.currency_code;
    // Dates are printed year first with dots, whatever the print date style is.
    const auto date = [&](int days) { return FormatDateFromDays(days, kDotDate, 0, g_nPrintLcid); };
    // A blank row sets the summary apart from the positions above it.
    summary->AddRow()->SetCellText(0, QStringLiteral(" "));
    summary->AddRow()->SetCellText(
        0, FillTextArguments(LoadLangString(kIdsTotalBeforeChanges), {date(from), FormatAmount(before, 2), code}));
    summary->AddRow()->SetCellText(
        0, FillTextArguments(LoadLangString(kIdsTotalWithChangeAct),
                             {AttrText(act, "number"), date(day("date")), FormatAmount(after, 2), code}));
    // The difference of the two totals as printed above: the positions' own
    // totals would count the estimate's percentage and fixed-sum lines again.
    const double change = RoundTo(after, 2) - RoundTo(before, 2);
    summary->AddRow()->SetCellText(0,
                                   FillTextArguments(LoadLangString(kIdsTotalChange), {FormatAmount(change, 2), code}));
    return 1;
}

// The header and the closing text are asked for independently, so one call can print either or
// both. Returns 0 only without input parameters.
int CEstimateTableReport::AddActBlock(pugi::xml_node acts, pugi::xml_node act, bool headerPart, bool closingPart,
                                      const CPrintOptionsEx *options, const CPrintOptionsExF2 *actOptions)
{
    if (!pInParam)
        return 0;
    CEstimateCalc *calc = Calculator();
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    const bool emptyLines = printSettings.empty_lines != 0;
    const QString longBlank = LoadLangString(kIdsLongBlank);
    // Without a calculator both rates are 0 and the VAT suffixes stay empty.
    const CIncomeLines *income = calc ? &calc->GetIncomeLines() : nullptr;
    const double firstRate = income ? income->m_dVat : 0.0;
    const double secondRate = income ? income->m_dLoadedVat : 0.0;

    if (headerPart) {
        const CActAmounts a = ActAmounts(calc, acts, act);

        const QString number = AttrText(act, "num");
        // The title line prints when the act has a number or empty lines are wanted; in the second
        // case the long blank stands in for the missing number.
        const bool headed = !number.isEmpty() || emptyLines;
        if (CPrintTable *heading = AddTable(1, width, kHeadingTableKind)) {
            if (headed) {
                // A title set in the print options replaces the default act word.
                const QString word =
                    options && !options->title.isEmpty() ? options->title : LoadLangString(kIdsAcceptanceActWord);
                AddLine(heading,
                        FillTextArguments(LoadLangString(kIdsAcceptanceActHeading),
                                          {word, number.isEmpty() ? longBlank : number}),
                        PrintStyle::TITLE);
            }
            // Without act options the mode is 0, which prints the from–to line.
            const int periodMode = actOptions ? actOptions->form_2_no_period : 0;
            const QDate start = XmlGetDate(act, "period_from").date();
            const QDate end = XmlGetDate(act, "period_to").date();
            if (periodMode == kMonthList) {
                QStringList months;
                int month = 0;
                // Walks day by day from start to end and adds a month only when it is first
                // reached, starting with the start's month because month begins at 0. For example,
                // 15 January to 10 March gives three names. An invalid start adds none, and only
                // the start's year is printed.
                for (QDate d = start; d.isValid() && d <= end; d = d.addDays(1)) {
                    if (d.month() == month)
                        continue;
                    month = d.month();
                    QStringList forms;
                    // Each month's string splits into its forms, and the locative one is taken; a
                    // string with fewer forms gives an empty name.
                    SplitString(LoadLangString(kIdsMonthNamesJanuary + unsigned(month - 1)), forms);
                    months << forms.value(kMonthLocative);
                }
                AddLine(heading,
                        FillTextArguments(LoadLangString(headed ? kIdsActMonthsLine : kIdsWorksOfMonthsLine),
                                          {QString::number(start.year()), months.join(QStringLiteral(", "))}),
                        PrintStyle::TITLE);
            } else if (periodMode != kNoPeriodLine) {
                const int dateStyle = printSettings.opt_prn_date;
                AddLine(
                    heading,
                    FillTextArguments(LoadLangString(headed ? kIdsActPeriodLine : kIdsWorksOfPeriodLine),
                                      {FormatDate(QDateTime(start, QTime()), dateStyle, kMonthGenitive, g_nPrintLcid),
                                       FormatDate(QDateTime(end, QTime()), dateStyle, kMonthDative, g_nPrintLcid)}),
                    PrintStyle::TITLE);
            }
        }

        CPrintTable *info = AddTable(3, width, kInfoTableKind);
        // Returning here also skips the closing part of this call.
        if (!info)
            return 1;
        info->SetColumnWidth(0, 0);
        info->SetColumnWidth(1, 0);
        info->m_defaultStyle = PrintStyle::GENERAL;
        const int docCharset = header.charset;
        // An empty value is left out unless empty lines are wanted, in which case the long blank
        // fills it. The label always takes the default charset, and the value takes the one given.
        const auto line = [&](unsigned label, const QString &value, int charset) {
            if (value.isEmpty() && !emptyLines)
                return;
            CPrintTableRow *row = info->AddRow();
            SetCell(row, 0, LoadLangString(label));
            SetCell(row, 1, value.isEmpty() ? longBlank : value, 0, charset);
        };
        QStringList contract;
        // The contract line joins only the parts that are present, so a missing date leaves no
        // stray comma.
        for (const char *name : {"agreement", "agreement_date", "agreement_description"})
            if (const QString part = AttrText(acts, name); !part.isEmpty())
                contract << part;
        line(kIdsContract, contract.join(QStringLiteral(", ")), docCharset);
        line(kIdsWorkTitle, header.title, docCharset);
        line(kIdsBuilding, header.building, docCharset);
        line(kIdsWorkObject, header.object, docCharset);
        line(kIdsObjectAddress, header.location, docCharset);
        line(kIdsOrderNumber, header.order, docCharset);
        // One line holds the price year and the drawing part. The short blank fills a missing part
        // only when empty lines are wanted, and the comma appears only when both parts are
        // present.
        if (!header.price_year.isEmpty() || !header.drawing_part.isEmpty() || emptyLines) {
            const QString shortBlank = LoadLangString(kIdsShortBlank);
            QString partOne, partTwo;
            if (!header.price_year.isEmpty() || emptyLines)
                partOne = FillTextArguments(LoadLangString(kIdsPriceYear),
                                            {header.price_year.isEmpty() ? shortBlank : header.price_year});
            if (!header.drawing_part.isEmpty() || emptyLines)
                partTwo = FillTextArguments(LoadLangString(kIdsDrawingPart),
                                            {header.drawing_part.isEmpty() ? shortBlank : header.drawing_part});
            const QString separator = !partOne.isEmpty() && !partTwo.isEmpty() ? QStringLiteral(", ") : QString();
            SetCell(info->AddRow(), 0,
                    FillTextArguments(LoadLangString(kIdsPriceLevelLine), {partOne, separator, partTwo}), 0,
                    docCharset);
        }
        line(kIdsComment, header.comment, docCharset);

        // The suffixes stay empty when VAT is off. The first rate goes with the estimate total and
        // the second with this period and what remains.
        QString suffixA, suffixB;
        if (income && income->m_nVatOn != vatNone) {
            suffixA = FillTextArguments(LoadLangString(kIdsIncludingVat), {FormatNumber(firstRate, kRateDecimals)});
            suffixB = FillTextArguments(LoadLangString(kIdsIncludingVat), {FormatNumber(secondRate, kRateDecimals)});
        }
        const QString currency = Currency();
        const auto amountLine = [&](unsigned label, const QString &suffix, double value, quint16 valueStyle) {
            CPrintTableRow *row = info->AddRow();
            SetCell(row, 0, FillTextArguments(LoadLangString(label), {suffix}));
            SetCell(row, 1, FormatAmount(value, 2) + QLatin1Char(' ') + currency, valueStyle);
        };
        amountLine(kIdsActEstimateTotal, suffixA, a.total, 0);
        // The previous-periods row appears only for a positive sum, and it carries a suffix only
        // when both suffixes read alike, ignoring case.
        if (a.previous > 0)
            amountLine(kIdsActPreviousPeriods, suffixA.compare(suffixB, Qt::CaseInsensitive) == 0 ? suffixA : QString(),
                       a.previous, 0);
        // Only the count of payment-document children matters here.
        int paymentDocuments = 0;
        for (pugi::xml_node doc : act.children("t_o_certificate_fin_doc")) {
            Q_UNUSED(doc);
            ++paymentDocuments;
        }
        // Without payment documents the period sum is the bold amount to pay; with them it prints
        // plain, and a bold amount-to-pay row showing the total follows what remains.
        if (paymentDocuments == 0)
            amountLine(kIdsActToPayForPeriod, suffixB, a.current, PrintStyle::GENERAL_B);
        else
            amountLine(kIdsActForPeriod, suffixB, a.current, 0);
        amountLine(kIdsActRemaining, suffixB, a.remaining, 0);
        if (paymentDocuments > 0)
            amountLine(kIdsActAmountToPay, suffixB, a.total, PrintStyle::GENERAL_B);
        // The labour value cell is left empty here, and its pointer is kept in lbnLabourCell.
        if (actOptions && actOptions->form_2_work_hours) {
            CPrintTableRow *row = info->AddRow();
            SetCell(row, 0, LoadLangString(kIdsActLabour));
            lbnLabourCell = SetCell(row, 1, QString());
        }

        // The filter's non-empty texts are joined into one row; an all-empty filter adds no row.
        if (const SubcontractorSelection *filter = pInParam->pSubcontractorFilter) {
            QStringList texts;
            for (const QString &text : *filter)
                if (!text.isEmpty())
                    texts << text;
            if (const QString joined = texts.join(QStringLiteral("; ")); !joined.isEmpty()) {
                CPrintTableRow *row = info->AddRow();
                SetCell(row, 0, LoadLangString(kIdsDataFilter));
                SetCell(row, 1, joined);
            }
        }
        if (pInParam->bBudgetPrices)
            info->AddRow()->SetCellText(0, LoadLangString(kIdsBudgetPricesNote));
    }

    // An empty body text prints nothing, and the amounts are worked out again from the same act
    // data as in the header.
    if (closingPart) {
        QString text = AttrText(acts, "body_text");
        if (text.isEmpty())
            return 1;
        const CActAmounts a = ActAmounts(calc, acts, act);
        // Each placeholder is replaced in its exact upper and lower case spellings only, so a
        // mixed-case spelling stays in the text. The rate is the first VAT rate, and the other
        // three are the previous, remaining and current amounts.
        const struct
        {
            const char *upper;
            const char *lower;
            QString value;
        } placeholders[] = {{"%PVN%", "%pvn%", FormatNumber(firstRate, kRateDecimals)},
                            {"%KOPA%", "%kopa%", FormatAmount(a.previous, 2)},
                            {"%ATLIKUMS%", "%atlikums%", FormatAmount(a.remaining, 2)},
                            {"%PERIODS%", "%periods%", FormatAmount(a.current, 2)}};
        for (const auto &p : placeholders) {
            text.replace(QLatin1String(p.upper), p.value);
            text.replace(QLatin1String(p.lower), p.value);
        }
        if (CPrintTable *closing = AddTable(1, width, kHeadingTableKind)) {
            closing->m_defaultStyle = PrintStyle::GENERAL;
            // An empty row separates the closing text from the tables above it.
            closing->AddRow()->SetCellText(0, QString());
            closing->AddRow()->SetCellText(0, text);
        }
    }
    return 1;
}

// A null block counts as mode 0 and gets the two-party table. Returns the table added, or null
// when nothing is printed.
CPrintTable *CEstimateTableReport::AddActSignatures(pugi::xml_node acts, pugi::xml_node act,
                                                    const CSignatureBlock *block)
{
    if (!pInParam)
        return nullptr;
    const int mode = block ? block->sign_mode : 0;
    if (mode == kUserDefined)
        return AddSignatureList(block->list, block->sign_par != 0);
    if (mode == kNoSignatures)
        return nullptr;
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    CPrintTable *table = AddTable(5, width, kSignatureTableKind);
    if (!table)
        return nullptr;
    // The first three columns get width 0 and the fourth the stamp width; the table is kept
    // together and styled as signatures.
    for (int c = 0; c < 3; ++c)
        table->SetColumnWidth(c, 0);
    table->SetColumnWidth(3, kStampColumnWidth);
    table->m_keepTogether = 1;
    table->m_defaultStyle = PrintStyle::SIGNATURE;

    // Which sides sign is the common block's choice, whatever block gave
    // the mode.
    const CSignatureBlock &common = printSettings.signatures;
    // A party with a title gets a blank line, its label line and then a row that starts with the
    // company name; without a title the label starts the signature row itself. Below it a caption
    // row follows, with the name caption only when no person is named.
    const auto party = [&](const QString &title, unsigned label, const QString &companyName, const QString &person) {
        CPrintTableRow *row = nullptr;
        if (!title.isEmpty()) {
            AddLine(table, QStringLiteral(" "), PrintStyle::SIGNATURE_TITLE);
            AddLine(table, LoadLangString(label), PrintStyle::SIGNATURE_TITLE);
            row = table->AddRow();
            row->m_style = PrintStyle::SIGNATURE_TITLE;
            SetCell(row, 0, companyName, PrintStyle::SIGNATURE_TITLE_SMALL);
        } else {
            row = table->AddRow();
            SetCell(row, 0, LoadLangString(label));
        }
        SetCell(row, 1, LoadLangString(kIdsLongBlank));
        SetCell(row, 2, person.isEmpty() ? LoadLangString(kIdsNameBlank) : person);
        SetCell(row, 3, QString());
        SetCell(row, 4, LoadLangString(kIdsStampPlace));
        CPrintTableRow *caption = table->AddRow();
        caption->m_style = PrintStyle::SIGNATURE_SMALL;
        SetCell(caption, 0, title, PrintStyle::SIGNATURE_TITLE_SMALL);
        SetCell(caption, 1, LoadLangString(kIdsSignatureCaption));
        SetCell(caption, 2, person.isEmpty() ? LoadLangString(kIdsNameCaption) : QString());
        SetCell(caption, 3, QString());
    };
    // A missing attribute means the act's date prints; a value of 0 switches to the persons' own
    // date texts.
    const pugi::xml_attribute fromActAttribute = acts.attribute("t_o_date_from_akts");
    const bool dateFromAct = !fromActAttribute || ParseIntUtf8(fromActAttribute.value()) != 0;
    // The handing-over side prints when the common block's signature switch is set, followed by
    // its own date when dates don't come from the act.
    if (common.signature)
        party(AttrText(acts, "from_person_title"), kIdsHandsOver, company.name, AttrText(acts, "from_person"));
    if (!dateFromAct && !AttrText(acts, "from_person_date").isEmpty())
        AddLine(table, AttrText(acts, "from_person_date"));
    if (common.signature_customer)
        party(AttrText(acts, "to_person_title"), kIdsAccepts, header.customer_text, AttrText(acts, "to_person"));
    // The act's date prints once, after both parties and only when prepared is set, with the month
    // in its locative form.
    if (dateFromAct) {
        if (common.prepared)
            AddLine(table,
                    FormatDate(XmlGetDate(act, "date"), printSettings.opt_prn_date, kMonthLocative, g_nPrintLcid));
    } else if (!AttrText(acts, "to_person_date").isEmpty()) {
        AddLine(table, AttrText(acts, "to_person_date"));
    }
    return table;
}
