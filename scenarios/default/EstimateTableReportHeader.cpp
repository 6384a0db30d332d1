// The document's identity before the report table: the title page or the
// approval stamp with the parties, the heading, the date lines and the
// information rows.
#include "scenarios/default/EstimateTableReport.h"

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "document/NodeInfo.h"
#include "print/PrintStrings.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintOptionsEx.h"
#include "records/PrintStyles.h"
#include "records/Signatures.h"
#include "scenarios/default/ReportDefaultStrings.h"

namespace {
// Passed to AddCustomTextBlocks in both branches of AddTitleBlock: inside the title-page branch
// before its closing table, and at the end of the stamp branch.
constexpr int kCustomTextsInHeader = 10;
// Table kinds of the blocks.
constexpr int kHeadingTableKind = 0;
constexpr int kTitlePageTableKind = 1;
constexpr int kInfoTableKind = 2;
// kTitleInfoTableKind holds only the title page's information rows and kInfoTableKind only the
// report header's. kPartiesTableKind is shared by the stamp table and the side-by-side parties
// table.
constexpr int kTitleInfoTableKind = 3;
constexpr int kPartiesTableKind = 4;
constexpr int kRequisitesTableKind = 5;
constexpr int kClosingTableKind = 7;
// The month form of "janvārī".
constexpr int kMonthLocative = 3;
// Charset for texts taken from language strings or computed here, such as labels and the execution
// time. Texts from the document's own fields pass header.charset instead.
constexpr int kPrintCharset = -1;

// One line of a party's requisites.
struct CPartyLine
{
    QString label;
    QString value;
    // partyLines sets GENERAL_B for the name line and GENERAL_SMALL for requisite lines. The
    // side-by-side layout reuses this style for the blank cells on the shorter side.
    quint16 style = 0;
};

// The row sets the text. The cell's style is overridden only when style is nonzero, so 0 keeps the
// style the cell already has. A null cell is returned untouched.
CPrintTableCell *SetCell(CPrintTableRow *row, int index, const QString &text, quint16 style = 0,
                         int charset = kPrintCharset)
{
    CPrintTableCell *cell = row->SetCellText(index, text, charset);
    if (cell && style)
        cell->m_style = style;
    return cell;
}

// The style goes on the row, not the cell, because SetCell gets 0. The table must not be null;
// every caller checks the result of AddTable first.
CPrintTableRow *AddLine(CPrintTable *table, const QString &text, quint16 style = 0, int charset = kPrintCharset)
{
    CPrintTableRow *row = table->AddRow();
    row->m_style = style;
    SetCell(row, 0, text, 0, charset);
    return row;
}

// pugixml gives an empty value for a missing attribute, so a missing "number" reads as an empty
// string. HeadingText treats that as "no act number".
QString AttrText(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}
} // namespace

// An unknown or invalid date yields the long blank instead of a formatted date. The result always
// fills the single argument of kIdsPreparedOn or kIdsLbnDateLine.
QString CEstimateTableReport::DocumentDate() const
{
    if (header.date_unknown || !header.date.isValid())
        return LoadLangString(kIdsLongBlank);
    return FormatDate(header.date, printSettings.opt_prn_date, kMonthLocative, g_nPrintLcid);
}

// Both ends must be valid. If only one end is valid, the whole range becomes the long blank rather
// than a half-printed range.
QString CEstimateTableReport::ExecutionTime() const
{
    if (header.cycle_time_unknown || !header.date_from.isValid() || !header.date_to.isValid())
        return LoadLangString(kIdsLongBlank);
    return FormatDate(header.date_from, printSettings.opt_prn_date, kMonthLocative, g_nPrintLcid) +
           QStringLiteral(" - ") + FormatDate(header.date_to, printSettings.opt_prn_date, kMonthLocative, g_nPrintLcid);
}

QString CEstimateTableReport::ActDateLine(pugi::xml_node act) const
{
    // A date the act does not carry is today's.
    const auto date = [&](const char *name) {
        const pugi::xml_attribute a = act.attribute(name);
        if (!a)
            return FormatDate(QDateTime::currentDateTime(), printSettings.opt_prn_date, kMonthLocative, g_nPrintLcid);
        // The attribute holds a day count, which is parsed as an integer and formatted with the
        // same print date option as the other dates.
        return FormatDateFromDays(ParseIntUtf8(a.value()), printSettings.opt_prn_date, kMonthLocative, g_nPrintLcid);
    };
    // The argument order must match the placeholders of kIdsChangeActDateLine: the act date, then
    // the period start, then the period end.
    return FillTextArguments(LoadLangString(kIdsChangeActDateLine),
                             {date("date"), date("period_from"), date("period_to")});
}

QString CEstimateTableReport::HeadingText(const CPrintOptionsEx *options, pugi::xml_node act, bool titlePageRules) const
{
    const QString title = options ? options->title : QString();
    // A title from the print options replaces the default document word in every branch below.
    // Without options the title is empty and the language string is used.
    const auto word = [&](unsigned defaultId) { return title.isEmpty() ? LoadLangString(defaultId) : title; };
    const QString nr = header.number;
    const QString shortBlank = LoadLangString(kIdsShortBlank);
    const bool emptyLines = printSettings.empty_lines != 0;
    // A change act takes precedence over the title-page rules and every lbn flag.
    if (doc_changes) {
        const QString actNumber = AttrText(act, "number");
        // If the act has no number, the heading gets a short blank only when empty lines are on.
        // Otherwise the empty result makes the callers skip the heading line.
        if (actNumber.isEmpty())
            return emptyLines ? FillTextArguments(LoadLangString(kIdsHeading), {word(kIdsChangeActWord), shortBlank})
                              : QString();
        // When the estimate number is also known, the longer heading names both numbers, e.g. the
        // act "3" for estimate "12".
        if (!nr.isEmpty())
            return FillTextArguments(LoadLangString(kIdsChangeActHeading), {word(kIdsChangeActWord), actNumber, nr});
        return FillTextArguments(LoadLangString(kIdsHeading), {word(kIdsChangeActWord), actNumber});
    }
    // Only the title page names multi and object documents by their own words. AddReportHeader
    // passes false, so they fall through to the ordinary estimate heading there.
    if (titlePageRules && (documentKind == dkMulti || documentKind == dkObject)) {
        if (nr.isEmpty() && !emptyLines)
            return {};
        return FillTextArguments(LoadLangString(kIdsHeading),
                                 {word(documentKind == dkMulti ? kIdsSummaryEstimateWord : kIdsObjectEstimateWord),
                                  nr.isEmpty() ? shortBlank : nr});
    }
    // The lbn summary and multiple reports always get a heading. An empty number selects the
    // variant string without a number, whatever the empty-lines setting is.
    if (lbn_summary || lbn_multiple) {
        const QString typeWord = word(lbn_summary ? kIdsLbnSummaryWord : kIdsLbnMultipleWord);
        if (nr.isEmpty())
            return FillTextArguments(LoadLangString(kIdsHeadingWithoutNumber), {typeWord});
        return FillTextArguments(LoadLangString(kIdsHeading), {typeWord, nr});
    }
    // A plain lbn heading is printed even without a number, using the short blank. Example: lbn
    // false, nr "12" gives kIdsHeading with the estimate word and "12".
    if (nr.isEmpty() && !emptyLines && !lbn)
        return {};
    return FillTextArguments(LoadLangString(kIdsHeading),
                             {word(lbn ? kIdsLbnEstimateWord : kIdsEstimateWord), nr.isEmpty() ? shortBlank : nr});
}

// Returns 0 only when there are no input parameters, otherwise 1. The title-page branch returns on
// its own and skips the stamp branch below.
int CEstimateTableReport::AddTitleBlock(const CSignatureBlock *block, const CPrintOptionsEx *options,
                                        pugi::xml_node act)
{
    if (!pInParam)
        return 0;
    // A null block falls back to the print settings' own signature block, so block is non-null
    // from here on.
    if (!block)
        block = &printSettings.signatures;
    // Without a page rectangle the tables are added with width 0.
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    const bool emptyLines = printSettings.empty_lines != 0;
    const QString longBlank = LoadLangString(kIdsLongBlank);
    // With empty lines on, an empty value still gets a row, and shown prints the long blank in it.
    const auto present = [&](const QString &value) { return !value.isEmpty() || emptyLines; };
    const auto shown = [&](const QString &value) { return value.isEmpty() ? longBlank : value; };
    const int docCharset = header.charset;
    const CCompanyInfo &customer = header.customer_record;

    if (printSettings.title_page) {
        // The stamp table is added whether or not approved_top is set; only its two lines depend
        // on it.
        if (CPrintTable *stamp = AddTable(1, width, kTitlePageTableKind); stamp && printSettings.approved_top) {
            AddLine(stamp, LoadLangString(kIdsApprovedLine), PrintStyle::ACCEPTED_TOP_FP);
            AddLine(stamp, LoadLangString(kIdsApprovedDateLine), PrintStyle::ACCEPTED_TOP_FP);
        }
        if (CPrintTable *heading = AddTable(1, width, kTitlePageTableKind)) {
            const QString text = HeadingText(options, act, true);
            if (!text.isEmpty())
                AddLine(heading, text, PrintStyle::TITLE);
            // A change act shows its date line in place of the prepared-on line and the spacer
            // row.
            if (doc_changes) {
                AddLine(heading, ActDateLine(act), PrintStyle::SUBTITLE);
            } else if (!header.date_unknown || emptyLines) {
                AddLine(heading, FillTextArguments(LoadLangString(kIdsPreparedOn), {DocumentDate()}),
                        PrintStyle::SUBTITLE);
                AddLine(heading, QString());
            }
        }
        if (CPrintTable *info = AddTable(3, width, kTitleInfoTableKind)) {
            info->SetColumnWidth(0, 0);
            info->SetColumnWidth(1, 0);
            info->m_defaultStyle = PrintStyle::GENERAL_FP;
            const auto line = [&](unsigned label, const QString &value, int charset) {
                if (!present(value))
                    return;
                CPrintTableRow *row = info->AddRow();
                SetCell(row, 0, LoadLangString(label));
                SetCell(row, 1, shown(value), 0, charset);
            };
            line(kIdsWorkTitle, header.title, docCharset);
            line(kIdsWorkObject, header.object, docCharset);
            line(kIdsObjectAddress, header.location, docCharset);
            // The unknown flag is checked first. When empty lines are on, ExecutionTime returns
            // the long blank, which present accepts.
            if (!header.cycle_time_unknown || emptyLines)
                line(kIdsExecutionTime, ExecutionTime(), kPrintCharset);
            line(kIdsComment, header.comment, docCharset);
            // A trailing empty row separates the information rows from the next table.
            info->AddRow()->SetCellText(0, QString());
        }
        if (block->properties || block->properties_customer) {
            if (CPrintTable *requisites = AddTable(3, width, kRequisitesTableKind)) {
                requisites->m_defaultStyle = PrintStyle::GENERAL_FP;
                requisites->m_noGrid = 0;
                const bool withCustomer = block->properties_customer != 0;
                const bool withContractor = block->properties != 0;
                // Without the customer column, the contractor moves to cell 1 so no empty column
                // is left. Example: contractor only uses cells 0 and 1; both sides use cells 0, 1
                // and 2.
                const int contractorCell = withCustomer ? 2 : 1;
                CPrintTableRow *caption = requisites->AddRow();
                caption->m_style = PrintStyle::GENERAL_FP_B;
                SetCell(caption, 0, QString());
                if (withCustomer)
                    SetCell(caption, 1, LoadLangString(kIdsCustomer));
                if (withContractor)
                    SetCell(caption, contractorCell, LoadLangString(kIdsContractor));
                const struct
                {
                    unsigned label;
                    QString customerValue;
                    QString contractorValue;
                } lines[] = {{kIdsCompanyName, header.customer_text, company.name},
                             {kIdsRegistrationNumber, customer.number, company.number},
                             {kIdsAddress, customer.address, company.address},
                             {kIdsPhone, customer.phone, company.phone},
                             {kIdsBankDetails, customer.bank, company.bank},
                             {kIdsHead, customer.boss, company.boss},
                             {kIdsResponsiblePerson, customer.responsible, company.responsible}};
                for (const auto &l : lines) {
                    // A row is kept if any shown side has a value. Values are printed as they are,
                    // so unlike the information rows an empty side stays empty, not blanked.
                    const bool any = (withCustomer && !l.customerValue.isEmpty()) ||
                                     (withContractor && !l.contractorValue.isEmpty());
                    if (!any && !emptyLines)
                        continue;
                    CPrintTableRow *row = requisites->AddRow();
                    SetCell(row, 0, LoadLangString(l.label));
                    if (withCustomer)
                        SetCell(row, 1, l.customerValue);
                    if (withContractor)
                        SetCell(row, contractorCell, l.contractorValue);
                }
            }
        }
        AddCustomTextBlocks(kCustomTextsInHeader);
        if (CPrintTable *closing = AddTable(1, width, kClosingTableKind)) {
            closing->m_defaultStyle = PrintStyle::GENERAL_FP;
            closing->AddRow()->SetCellText(0, QString());
            const QString currency = Currency();
            QString text;
            // Multi and object documents use a closing text without the VAT arguments. The KQN_
            // markers are written literally, not as values.
            if (documentKind == dkMulti || documentKind == dkObject)
                text = FillTextArguments(
                    LoadLangString(kIdsTitlePageClosingSummary),
                    {LoadLangString(documentKind == dkMulti ? kIdsSummaryEstimateWord : kIdsObjectEstimateWord),
                     QStringLiteral("KQN_PAGES"), QStringLiteral("KQN_SUM"), currency});
            else
                text = FillTextArguments(LoadLangString(kIdsTitlePageClosing),
                                         {QStringLiteral("KQN_PAGES"), QStringLiteral("KQN_SUM"), currency,
                                          QStringLiteral("KQN_VAT"), QStringLiteral("KQN_VAT1"), currency});
            CPrintTableRow *row = closing->AddRow();
            row->SetCellText(0, text);
            // The row holding the markers is recorded in the input parameters.
            pInParam->pPlaceholderRow = row;
        }
        // Only a plain estimate gets a signature block on its title page, and that block has
        // m_pageBreakAfter set.
        if (documentKind == dkEstimate)
            if (CPrintTable *signatures = AddSignatureBlock(nullptr))
                signatures->m_pageBreakAfter = 1;
        return 1;
    }

    if (printSettings.approved_top || block->properties || block->properties_customer) {
        // This table carries the stamp lines. In the non-parallel layout it also carries both
        // parties' lines, so if AddTable fails those lines are dropped.
        CPrintTable *first = AddTable(3, width, kPartiesTableKind);
        if (first) {
            first->SetColumnWidth(0, 0);
            first->SetColumnWidth(1, 0);
            if (printSettings.approved_top) {
                AddLine(first, LoadLangString(kIdsApprovedLine), PrintStyle::ACCEPTED_TOP);
                AddLine(first, LoadLangString(kIdsApprovedDateLine), PrintStyle::ACCEPTED_TOP);
            }
        }
        // Builds the name line with the caption as its label, followed by only the number,
        // address, phone and bank lines; present decides which lines appear.
        const auto partyLines = [&](const QString &caption, const QString &name, const CCompanyInfo &party) {
            std::vector<CPartyLine> lines;
            if (present(name))
                lines.push_back({caption, shown(name), PrintStyle::GENERAL_B});
            const std::pair<unsigned, QString> requisites[] = {{kIdsRegistrationNumber, party.number},
                                                               {kIdsAddress, party.address},
                                                               {kIdsPhone, party.phone},
                                                               {kIdsBankDetails, party.bank}};
            for (const auto &[label, value] : requisites)
                if (present(value))
                    lines.push_back({LoadLangString(label), shown(value), PrintStyle::GENERAL_SMALL});
            return lines;
        };
        std::vector<CPartyLine> customerLines, contractorLines;
        // A custom caption in the block replaces the default customer word; the contractor caption
        // below works the same way.
        if (block->properties_customer)
            customerLines = partyLines(block->title_cust.isEmpty() ? LoadLangString(kIdsCustomer) : block->title_cust,
                                       header.customer_text, customer);
        if (block->properties)
            contractorLines =
                partyLines(block->title_comp.isEmpty() ? LoadLangString(kIdsContractor) : block->title_comp,
                           company.name, company);
        if (block->prop_par) {
            if (CPrintTable *parties = AddTable(6, width, kPartiesTableKind)) {
                for (int c : {0, 1, 3, 4})
                    parties->SetColumnWidth(c, 0);
                // The row count follows the longer list. Example: 3 customer lines and 5
                // contractor lines give 5 rows, and rows 4 and 5 are blank on the customer side.
                const size_t count = std::max(customerLines.size(), contractorLines.size());
                for (size_t i = 0; i < count; ++i) {
                    CPrintTableRow *row = parties->AddRow();
                    const CPartyLine *left = i < customerLines.size() ? &customerLines[i] : nullptr;
                    const CPartyLine *right = i < contractorLines.size() ? &contractorLines[i] : nullptr;
                    // A shorter list keeps its cells, blank, in the other side's style.
                    const auto write = [&](int c, const CPartyLine *line, const CPartyLine *other) {
                        if (line) {
                            SetCell(row, c, line->label, line->style);
                            SetCell(row, c + 1, line->value, line->style, docCharset);
                        } else {
                            // other is never null here, because i is below the size of at least
                            // one of the two lists.
                            SetCell(row, c, QStringLiteral(" "), other->style);
                            SetCell(row, c + 1, QStringLiteral(" "), other->style);
                        }
                    };
                    // The customer pair goes to cells 0 and 1 and the contractor pair to cells 3
                    // and 4; cells 2 and 5 get no text.
                    write(0, left, right);
                    write(3, right, left);
                }
            }
        } else if (first) {
            // Customer lines come first, then contractor lines, all in the stamp table's first two
            // columns.
            for (const auto *lines : {&customerLines, &contractorLines})
                for (const CPartyLine &line : *lines) {
                    CPrintTableRow *row = first->AddRow();
                    row->m_style = line.style;
                    SetCell(row, 0, line.label);
                    SetCell(row, 1, line.value, 0, docCharset);
                }
        }
    }
    AddCustomTextBlocks(kCustomTextsInHeader);
    return 1;
}

// Returns 0 only without input parameters. The heading lines go to the first table; everything
// after AddHeaderInfoRows goes to the information table it creates.
int CEstimateTableReport::AddReportHeader(const CPrintOptionsEx *options, pugi::xml_node act)
{
    if (!pInParam)
        return 0;
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    const bool emptyLines = printSettings.empty_lines != 0;
    const bool lbnReport = lbn || lbn_summary || lbn_multiple;
    const QString longBlank = LoadLangString(kIdsLongBlank);
    CPrintTable *current = AddTable(1, width, kHeadingTableKind);
    if (current) {
        // Title-page rules are off here, so multi and object documents get the ordinary estimate
        // heading.
        const QString heading = HeadingText(options, act, false);
        if (!heading.isEmpty())
            AddLine(current, heading, PrintStyle::TITLE);
        if (doc_changes)
            AddLine(current, ActDateLine(act), PrintStyle::SUBTITLE);
        else if (!lbnReport && (!header.date_unknown || emptyLines))
            AddLine(current, FillTextArguments(LoadLangString(kIdsPreparedOn), {DocumentDate()}), PrintStyle::SUBTITLE);
        // lbn_multiple is excluded, so its work title is printed neither here nor in the
        // information rows.
        if ((lbn || lbn_summary) && (!header.title.isEmpty() || emptyLines)) {
            AddLine(current, header.title.isEmpty() ? longBlank : header.title, PrintStyle::SUBTITLE, header.charset);
            if (header.title.isEmpty())
                AddLine(current, LoadLangString(kIdsLbnWorkTitleCaption), PrintStyle::SIGNATURE_SMALL);
        }
    }
    // current is passed by reference and replaced with the information table, which may be null.
    // The heading table receives no more rows after this call.
    AddHeaderInfoRows(options, current);
    if (!current)
        return 1;
    // The text sits in column 1, right-aligned, with column 0 left empty. The returned cell lets
    // callers keep it.
    const auto rightLine = [&](const QString &text) {
        CPrintTableRow *row = current->AddRow();
        return SetCell(row, 1, text, PrintStyle::ITEM_RIGHT);
    };
    if (lbn || lbn_summary) {
        // The two strings take their arguments in different orders: the summary takes the currency
        // first, the estimate takes the blank first. The kept cells start out holding the long
        // blank.
        lbnTotalCell =
            lbn_summary ? rightLine(FillTextArguments(LoadLangString(kIdsLbnSummaryTotal), {Currency(), longBlank}))
                        : rightLine(FillTextArguments(LoadLangString(kIdsLbnEstimateCosts), {longBlank, Currency()}));
        if (lbn_summary)
            lbnLabourCell = rightLine(FillTextArguments(LoadLangString(kIdsLbnTotalLabour), {longBlank}));
    }
    if (lbnReport && (!header.date_unknown || emptyLines))
        rightLine(FillTextArguments(LoadLangString(kIdsLbnDateLine), {DocumentDate()}));
    if (const SubcontractorSelection *filter = pInParam->pSubcontractorFilter) {
        QStringList texts;
        // Empty entries are dropped before joining. Example: "A", "" and "B" give "A; B", and an
        // all-empty filter adds no row.
        for (const QString &text : *filter)
            if (!text.isEmpty())
                texts << text;
        const QString joined = texts.join(QStringLiteral("; "));
        if (!joined.isEmpty()) {
            CPrintTableRow *row = current->AddRow();
            SetCell(row, 0, LoadLangString(kIdsDataFilter));
            SetCell(row, 1, joined);
        }
    }
    // The budget note is a single text in column 0.
    if (pInParam->bBudgetPrices)
        current->AddRow()->SetCellText(0, LoadLangString(kIdsBudgetPricesNote));
    return 1;
}

// options is not used. current always ends up as the new table, including null when AddTable
// fails, and the result is 1 in that case too.
int CEstimateTableReport::AddHeaderInfoRows(const CPrintOptionsEx *options, CPrintTable *&current)
{
    Q_UNUSED(options);
    if (!pInParam)
        return 0;
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    CPrintTable *info = AddTable(3, width, kInfoTableKind);
    current = info;
    if (!info)
        return 1;
    info->SetColumnWidth(0, 0);
    info->SetColumnWidth(1, 0);
    info->m_defaultStyle = PrintStyle::GENERAL;
    const bool emptyLines = printSettings.empty_lines != 0;
    const bool lbnReport = lbn || lbn_summary || lbn_multiple;
    const QString longBlank = LoadLangString(kIdsLongBlank);
    const QString shortBlank = LoadLangString(kIdsShortBlank);
    const int docCharset = header.charset;
    // Same rule as present and shown in AddTitleBlock: an empty value is skipped unless empty
    // lines are on, and is then printed as the long blank.
    const auto line = [&](unsigned label, const QString &value, int charset) {
        if (value.isEmpty() && !emptyLines)
            return;
        CPrintTableRow *row = info->AddRow();
        SetCell(row, 0, LoadLangString(label));
        SetCell(row, 1, value.isEmpty() ? longBlank : value, 0, charset);
    };
    // For lbn and lbn_summary, AddReportHeader already printed header.title as a subtitle.
    if (!lbnReport)
        line(kIdsWorkTitle, header.title, docCharset);
    line(kIdsBuilding, header.building, docCharset);
    if (!lbn_multiple)
        line(lbn || lbn_summary ? kIdsLbnObjectName : kIdsWorkObject, header.object, docCharset);
    line(lbn_multiple ? kIdsLbnBuildingAddress : kIdsObjectAddress, header.location, docCharset);
    if (!lbnReport && (!header.cycle_time_unknown || emptyLines))
        line(kIdsExecutionTime, ExecutionTime(), kPrintCharset);
    line(kIdsOrderNumber, header.order, docCharset);
    // The price level line appears only for plain estimates and lbn. Either part is built on its
    // own, so one present part is enough for the line.
    if (!lbn_summary && !lbn_multiple &&
        (!header.price_year.isEmpty() || !header.drawing_part.isEmpty() || emptyLines)) {
        QString partOne, partTwo;
        if (!header.price_year.isEmpty() || emptyLines)
            partOne = FillTextArguments(LoadLangString(kIdsPriceYear),
                                        {header.price_year.isEmpty() ? shortBlank : header.price_year});
        if (!header.drawing_part.isEmpty() || emptyLines)
            partTwo = FillTextArguments(LoadLangString(kIdsDrawingPart),
                                        {header.drawing_part.isEmpty() ? shortBlank : header.drawing_part});
        // The separator is added only between two non-empty parts. Example: only a price year set
        // and empty lines off gives partOne alone, with an empty separator and partTwo.
        const QString separator = !partOne.isEmpty() && !partTwo.isEmpty() ? QStringLiteral(", ") : QString();
        // The whole price level text goes into column 0 as one line, in the document's charset.
        AddLine(info, FillTextArguments(LoadLangString(kIdsPriceLevelLine), {partOne, separator, partTwo}), 0,
                docCharset);
    }
    line(kIdsComment, header.comment, docCharset);
    return 1;
}
