/*
 * Builds the report of booked lines grouped by cost type, then by booked name, then by document,
 * then by line, loading each level with a stored procedure when its parent row is expanded. Every
 * call passes the object, partner and date filters from m_params. A name row carries its caption
 * and id down as the key for its documents. A document row carries its number and date down as the
 * key for its lines. The report refuses the month split and work performance filters, so it has no
 * period passes and no column offsets.
 */
#include "actualcost/ReportDocsByName.h"

#include "actualcost/ReportLevels.h"
#include "core/ResourceMatching.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// Column keys for the cells, in the same order as kLooks.
enum Column : int {
    colName = 0,
    colDate = 1,
    colUnit = 2,
    colAmount = 3,
    colPrice = 4,
    colDiscount = 5,
    colSum = 6,
    colObject = 7,
};

// One look per column. Indexes outside this table get {0, 0, 65} in AddColumn.
constexpr std::array<DfColumnLook, 8> kLooks{
    {{0, 0, 150}, {0, 0, 70}, {2, 0, 65}, {1, 0, 65}, {1, 0, 65}, {1, 0, 50}, {1, 0, 65}, {0, 0, 200}}};

// The only columns IsColumnVisible keeps when m_params.shortReport is set.
constexpr std::array<int, 4> kShortColumns{colName, colDate, colSum, colObject};

} // namespace

CDeFactoReportDocsByName::CDeFactoReportDocsByName(CADODatabase *db) : CDeFactoReport(db)
{
    m_nType = drtDocsByName;
    m_strName = LoadString(kIdsDocsByNameName);
    m_strDescription = m_strName;
}

bool CDeFactoReportDocsByName::CanChangeColor(const CDeFactoReportRow *row)
{
    // Only line rows may be recoloured. A null row gives false.
    return row && row->kind == kindLine;
}

bool CDeFactoReportDocsByName::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!CDeFactoReport::Prepare(data, params))
        return false;
    SetupColumns(data, kIdsDocsByNameColumns);
    return true;
}

bool CDeFactoReportDocsByName::SupportsFilter(int kind)
{
    // Without the month split or work performance, the report only ever has its fixed columns.
    return kind != drfSplitByMonths && kind != drfWorkPerformance;
}

bool CDeFactoReportDocsByName::IsColumnVisible(int index, int)
{
    return !m_params.shortReport || std::find(kShortColumns.begin(), kShortColumns.end(), index) != kShortColumns.end();
}

int CDeFactoReportDocsByName::AddColumn(CDeFactoReportData *data, int index, const QString &caption, int,
                                        const QString *)
{
    const DfColumnLook look =
        index >= 0 && size_t(index) < kLooks.size() ? kLooks[size_t(index)] : DfColumnLook{0, 0, 65};
    // No month name is passed, because this report has no period columns.
    return DfAddReportColumn(data, caption, nullptr, look);
}

void CDeFactoReportDocsByName::Expand(CDeFactoReportRow *row)
{
    CDeFactoReport::Expand(row);
    if (!row)
        return;
    // Expansion goes from root to types, then names, documents and lines. Lines add nothing
    // further.
    if (GetData() && row == &GetData()->root)
        AddTypes(row);
    else if (row->kind == kindType)
        AddNames(row);
    else if (row->kind == kindName)
        AddNameDocuments(row);
    else if (row->kind == kindDocument)
        AddNameDocumentLines(row);
}

void CDeFactoReportDocsByName::AddTypes(CDeFactoReportRow *root)
{
    CDfRows rows;
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByName_Types",
                               {m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow type;
        // The row id is the cost type returned by the procedure. Its caption comes from
        // GetCustomCaption with the object filter and that type.
        type.id = ReadInt(rows, i, QStringLiteral("type"));
        type.kind = kindType;
        type.image = DfKindImage(type.id);
        type.style = dfsCategoryBg;
        SetCellStyle(&type, colSum, dfsCategoryBgRight);
        SetCellText(&type, colName, GetCustomCaption(m_params.objectId, type.id));
        SetCellText(&type, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        GetData()->AddRow(root, type);
    }
}

void CDeFactoReportDocsByName::AddNames(CDeFactoReportRow *row)
{
    CDfRows rows;
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByName_Names",
                               {row->id, m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo},
                               rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        // A null name gives a row whose id is the parent's cost type, with image 8. A named row
        // has id 0 and image 11. Both keep the read text as caption.
        const bool nameless = rows.Value(i, QStringLiteral("name")).isNull();
        CDeFactoReportRow name;
        name.id = nameless ? row->id : 0;
        name.caption = ReadText(rows, i, QStringLiteral("name"));
        name.kind = kindName;
        name.image = name.id ? 8 : 11;
        name.style = dfsCategoryBg;
        SetCellStyle(&name, colSum, dfsCategoryBgRight);
        SetCellText(&name, colName,
                    name.id ? QStringLiteral("{%1}").arg(LoadString(GetCostKindCaptionId(name.id, false, false)))
                            : name.caption);
        const QString unit = ReadText(rows, i, QStringLiteral("ppr_unit_min"));
        // The unit is shown only when ppr_unit_min equals ppr_unit_max. Otherwise the cell stays
        // blank.
        if (unit == ReadText(rows, i, QStringLiteral("ppr_unit_max")))
            SetCellText(&name, colUnit, unit);
        const double priceMin = ReadNumber(rows, i, QStringLiteral("ppr_price_min"));
        const double priceMax = ReadNumber(rows, i, QStringLiteral("ppr_price_max"));
        // Named rows always show the price range. Nameless rows show it only when min equals max,
        // so a nameless row with prices 10 and 12 leaves the price blank.
        if (priceMin == priceMax || !name.id)
            SetCellText(&name, colPrice, DfPriceRange(*this, priceMin, priceMax));
        SetCellText(&name, colAmount,
                    FormatQuantity(ReadNumber(rows, i, QStringLiteral("ppr_amount_sum")), m_bCurrencyGrouping != 0));
        SetCellText(&name, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        GetData()->AddRow(row, name);
    }
}

void CDeFactoReportDocsByName::AddNameDocuments(CDeFactoReportRow *row)
{
    // The row is a name. Its caption and id, the cost type for nameless rows, select the
    // documents.
    if (!row->parent)
        return;
    CDfRows rows;
    if (!DfCallReportProcedure(
            *this, "spDF_Rep_DocsByName_PPR",
            {row->caption, row->id, m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow document;
        // A document row keeps its date in id and its number in caption. The day text is also
        // shown in colDate.
        document.id = ReadInt(rows, i, QStringLiteral("ppr_date"));
        document.caption = ReadText(rows, i, QStringLiteral("ppr_number"));
        document.kind = kindDocument;
        document.image = 9;
        document.style = dfsItem;
        SetCellStyle(&document, colUnit, dfsItemCenter);
        for (int key : {colAmount, colPrice, colDiscount, colSum})
            SetCellStyle(&document, key, dfsItemRight);
        const QString day = DfDayText(document.id);
        QString text = QStringLiteral("%1 (%2)").arg(document.caption, day);
        const QString partner = ReadText(rows, i, QStringLiteral("partner_name"));
        // The partner is added only when no partner filter is set and the name is not empty.
        if (m_params.partnerId == 0 && !partner.isEmpty())
            text += QStringLiteral("; ") + partner;
        SetCellText(&document, colName, text);
        SetCellText(&document, colDate, day);
        DfFillDocumentCells(*this, &document, rows, i, {colUnit, colAmount, colPrice, colDiscount, colSum},
                            m_bCurrencyGrouping != 0);
        GetData()->AddRow(row, document);
    }
}

void CDeFactoReportDocsByName::AddNameDocumentLines(CDeFactoReportRow *row)
{
    // The row is a document, its parent the name and its grandparent the cost type. The procedure
    // gets the document's number and date, then the name's caption and id.
    if (!row->parent || !row->parent->parent)
        return;
    CDfRows rows;
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByName_PPR_Lines",
                               {row->caption, row->id, row->parent->caption, row->parent->id, m_params.objectId,
                                m_params.partnerId, m_params.dateFrom, m_params.dateTo},
                               rows))
        return;
    const bool grouping = m_bCurrencyGrouping != 0;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow line;
        line.id = ReadInt(rows, i, QStringLiteral("id"));
        line.kind = kindLine;
        line.image = 10;
        line.leaf = 1;
        line.style = dfsSubitem;
        // The line's stored highlight is read onto the row, since lines are the only rows here
        // that can be recoloured.
        ReadColour(rows, i, line);
        SetCellStyle(&line, colName, dfsSubitemLeft);
        SetCellStyle(&line, colUnit, dfsSubitemCenter);
        SetCellStyle(&line, colObject, dfsSubitemLeft);
        SetCellText(&line, colName, ReadText(rows, i, QStringLiteral("expenses_name_ex")));
        SetCellText(&line, colUnit, ReadText(rows, i, QStringLiteral("ppr_unit")));
        SetCellText(&line, colAmount, FormatQuantity(ReadNumber(rows, i, QStringLiteral("ppr_amount")), grouping));
        SetCellText(&line, colPrice, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_price"))));
        const double discount = ReadNumber(rows, i, QStringLiteral("ppr_discount"));
        if (discount != 0)
            SetCellText(&line, colDiscount, FormatQuantity(discount, grouping));
        SetCellText(&line, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        // A deleted flag counts only when it equals 1.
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
