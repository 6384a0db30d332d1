/*
 * Builds the documents-by-partner report as a tree that fills one level at a time: expanding the
 * root adds partner rows, a partner row adds its documents, and a document row adds its lines.
 * Each level calls one report procedure through DfCallReportProcedure with the filter held in
 * m_params. It turns every returned record into a row with styles and cell texts and hands the row
 * to GetData()->AddRow. A document row's caption and id carry the number and day that the lines
 * level queries with.
 */
#include "actualcost/ReportDocsByPartner.h"

#include "actualcost/ReportLevels.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// Column indices. AddColumn picks the look by the same index, and every SetCellText and
// SetCellStyle call addresses cells by them.
enum Column : int {
    colName = 0,
    colUnit = 1,
    colAmount = 2,
    colPrice = 3,
    colDiscount = 4,
    colSum = 5,
    colObject = 6,
};

// One look per Column value, given as alignment, display flags and width. Only the sum column is
// right-aligned, and the name column is the widest.
constexpr std::array<DfColumnLook, 7> kLooks{
    {{0, 0, 200}, {0, 0, 65}, {0, 0, 65}, {0, 0, 65}, {0, 0, 65}, {1, 0, 65}, {0, 0, 100}}};

// The columns that IsColumnVisible keeps in the short report.
constexpr std::array<int, 3> kShortColumns{colName, colSum, colObject};

} // namespace

CDeFactoReportDocsByPartner::CDeFactoReportDocsByPartner(CADODatabase *db) : CDeFactoReport(db)
{
    m_nType = drtDocsByPartner;
    m_strName = LoadString(kIdsDocsByPartnerName);
    m_strDescription = m_strName;
}

bool CDeFactoReportDocsByPartner::CanChangeColor(const CDeFactoReportRow *row)
{
    // Partner and line rows can take a highlight colour; document rows and a null row cannot.
    return row && (row->kind == kindPartner || row->kind == kindLine);
}

bool CDeFactoReportDocsByPartner::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!CDeFactoReport::Prepare(data, params))
        return false;
    SetupColumns(data, kIdsDocsByPartnerColumns);
    return true;
}

bool CDeFactoReportDocsByPartner::SupportsFilter(int kind)
{
    // Every filter is offered except splitting by months and work performance.
    return kind != drfSplitByMonths && kind != drfWorkPerformance;
}

bool CDeFactoReportDocsByPartner::IsColumnVisible(int index, int)
{
    // The full report shows every column; the short one shows only name, sum and object, so for
    // example the price column, index 3, is hidden.
    return !m_params.shortReport || std::find(kShortColumns.begin(), kShortColumns.end(), index) != kShortColumns.end();
}

int CDeFactoReportDocsByPartner::AddColumn(CDeFactoReportData *data, int index, const QString &caption, int,
                                           const QString *)
{
    // An index outside kLooks falls back to a left-aligned look 65 wide. Passing nullptr drops the
    // month name, so captions never get a month prefix.
    const DfColumnLook look =
        index >= 0 && size_t(index) < kLooks.size() ? kLooks[size_t(index)] : DfColumnLook{0, 0, 65};
    return DfAddReportColumn(data, caption, nullptr, look);
}

void CDeFactoReportDocsByPartner::Expand(CDeFactoReportRow *row)
{
    // The base expansion runs first, even for a null row.
    CDeFactoReport::Expand(row);
    if (!row)
        return;
    // The root is recognised by its address, not by its kind. Line rows match no branch, so they
    // get no children.
    if (GetData() && row == &GetData()->root)
        AddPartners(row);
    else if (row->kind == kindPartner)
        AddPartnerDocuments(row);
    else if (row->kind == kindDocument)
        AddPartnerDocumentLines(row);
}

void CDeFactoReportDocsByPartner::AddPartners(CDeFactoReportRow *root)
{
    CDfRows rows;
    // A failed call leaves the partner level empty; DfCallReportProcedure logs the failure.
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByPartner_Partners",
                               {m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow partner;
        partner.id = ReadInt(rows, i, QStringLiteral("partner_id"));
        partner.kind = kindPartner;
        partner.image = 11;
        partner.style = dfsCategoryBg;
        ReadColour(rows, i, partner);
        SetCellStyle(&partner, colSum, dfsCategoryBgRight);
        QString text = ReadText(rows, i, QStringLiteral("partner_name"));
        const QString code = ReadText(rows, i, QStringLiteral("partner_code"));
        // Name and code combine as "name (code)", e.g. "Alpha" and "A1" give "Alpha (A1)". When
        // only one of them is present, that one is shown alone.
        if (!code.isEmpty())
            text = text.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(text, code);
        SetCellText(&partner, colName, text);
        SetCellText(&partner, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        GetData()->AddRow(root, partner);
    }
}

void CDeFactoReportDocsByPartner::AddPartnerDocuments(CDeFactoReportRow *row)
{
    CDfRows rows;
    // row->id is the partner id that the partner level read from partner_id.
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByPartner_PPR",
                               {m_params.objectId, row->id, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow document;
        // The document row keeps its day number as id and its number as caption. The lines level
        // sends both back as the document's key.
        document.id = ReadInt(rows, i, QStringLiteral("ppr_date"));
        document.caption = ReadText(rows, i, QStringLiteral("ppr_number"));
        document.kind = kindDocument;
        document.image = 9;
        document.style = dfsItem;
        SetCellStyle(&document, colUnit, dfsItemCenter);
        for (int key : {colAmount, colPrice, colDiscount, colSum})
            SetCellStyle(&document, key, dfsItemRight);
        SetCellText(&document, colName, QStringLiteral("%1 (%2)").arg(document.caption, DfDayText(document.id)));
        // The cells go in DfDocumentKeys order: unit, amount, price, discount, sum. The grouping
        // flag only affects how amounts and discounts are formatted.
        DfFillDocumentCells(*this, &document, rows, i, {colUnit, colAmount, colPrice, colDiscount, colSum},
                            m_bCurrencyGrouping != 0);
        GetData()->AddRow(row, document);
    }
}

void CDeFactoReportDocsByPartner::AddPartnerDocumentLines(CDeFactoReportRow *row)
{
    // Without the partner row above there is no partner id to query with, so nothing is added.
    if (!row->parent)
        return;
    CDfRows rows;
    // Parameters in the order the procedure reads them: document number, day, object, partner,
    // then the period.
    if (!DfCallReportProcedure(
            *this, "spDF_Rep_DocsByPartner_PPR_Lines",
            {row->caption, row->id, m_params.objectId, row->parent->id, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    const bool grouping = m_bCurrencyGrouping != 0;
    for (int i = 0; i < rows.RowCount(); ++i) {
        // A NULL type is treated as 256, which DfKindImage maps to its default image 7.
        const int type = rows.Value(i, QStringLiteral("expenses_type")).isNull()
                             ? 256
                             : ReadInt(rows, i, QStringLiteral("expenses_type"));
        CDeFactoReportRow line;
        line.id = ReadInt(rows, i, QStringLiteral("id"));
        line.kind = kindLine;
        line.image = DfKindImage(type);
        // Lines are leaves; Expand adds nothing under them.
        line.leaf = 1;
        line.style = dfsSubitem;
        ReadColour(rows, i, line);
        SetCellStyle(&line, colObject, dfsSubitemLeft);
        const int resource = ReadInt(rows, i, QStringLiteral("expenses_id"));
        // A negative expenses_id marks a line without a resource. Its text then comes from
        // GetCustomCaption with the object and the negated id, e.g. -64 asks for caption 64.
        QString text = resource < 0 ? GetCustomCaption(ReadInt(rows, i, QStringLiteral("doc_id")), -resource)
                                    : ReadText(rows, i, QStringLiteral("expenses_name"));
        const QString own = ReadText(rows, i, QStringLiteral("expenses_name_ex"));
        // The line's own name follows after " | ", e.g. "Brick | red"; when it is the only name,
        // it stands alone.
        if (!own.isEmpty())
            text = text.isEmpty() ? own : text + QStringLiteral(" | ") + own;
        if (ReadInt(rows, i, QStringLiteral("expenses_deleted")) == 1)
            text = DfDeletedText(text);
        SetCellText(&line, colName, text);
        SetCellText(&line, colUnit, ReadText(rows, i, QStringLiteral("ppr_unit")));
        SetCellText(&line, colAmount, FormatQuantity(ReadNumber(rows, i, QStringLiteral("ppr_amount")), grouping));
        SetCellText(&line, colPrice, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_price"))));
        const double discount = ReadNumber(rows, i, QStringLiteral("ppr_discount"));
        // A zero discount leaves its cell empty.
        if (discount != 0)
            SetCellText(&line, colDiscount, FormatQuantity(discount, grouping));
        SetCellText(&line, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        // The object cell combines the object and estimate item texts, each marked when deleted.
        SetCellText(&line, colObject,
                    DfObjectItemText(ReadText(rows, i, QStringLiteral("doc_name")),
                                     ReadText(rows, i, QStringLiteral("doc_number")),
                                     ReadInt(rows, i, QStringLiteral("doc_deleted")) == 1,
                                     ReadText(rows, i, QStringLiteral("doc_item_npk")),
                                     ReadText(rows, i, QStringLiteral("doc_item_name")),
                                     ReadInt(rows, i, QStringLiteral("doc_item_deleted")) == 1));
        GetData()->AddRow(row, line);
    }
}
