/*
 * Builds the report of booked documents grouped by object, then by document, then by line, loading
 * each level with a stored procedure when its parent row is expanded. Only the object level uses
 * the object filter from m_params. The levels below take the object id from the expanded row, and
 * each call passes the partner filter and date range. A document row carries its number and date
 * down as the key for its lines. The month split and work performance filters are refused, so
 * there are no period passes.
 */
#include "actualcost/ReportDocsByObject.h"

#include "actualcost/DeFactoReportIds.h"
#include "actualcost/ReportLevels.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// Column keys for the cells. colNumber holds the object's number, the document's number, or a
// line's resource, depending on the level.
enum Column : int {
    colNumber = 0,
    colDate = 1,
    colName = 2,
    colUnit = 3,
    colAmount = 4,
    colPrice = 5,
    colDiscount = 6,
    colSum = 7,
    colLine = 8,
};

// One look per column, in enum order. Indexes outside this table get {0, 0, 65} in AddColumn.
constexpr std::array<DfColumnLook, 9> kLooks{
    {{0, 0, 150}, {0, 0, 70}, {0, 0, 150}, {2, 0, 65}, {2, 0, 65}, {1, 0, 65}, {1, 0, 50}, {1, 0, 65}, {0, 0, 200}}};

// The only columns IsColumnVisible keeps when m_params.shortReport is set.
constexpr std::array<int, 5> kShortColumns{colNumber, colDate, colName, colSum, colLine};

} // namespace

CDeFactoReportDocsByObject::CDeFactoReportDocsByObject(CADODatabase *db) : CDeFactoReport(db)
{
    m_nType = drtDocsByObject;
    m_strName = LoadString(kIdsDocsByObjectName);
    m_strDescription = m_strName;
}

bool CDeFactoReportDocsByObject::CanChangeColor(const CDeFactoReportRow *row)
{
    // Object rows and line rows may be recoloured, but document rows may not. A null row gives
    // false.
    return row && (row->kind == kindObject || row->kind == kindLine);
}

bool CDeFactoReportDocsByObject::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!CDeFactoReport::Prepare(data, params))
        return false;
    SetupColumns(data, kIdsDocsByObjectColumns);
    return true;
}

bool CDeFactoReportDocsByObject::SupportsFilter(int kind)
{
    // Without the month split or work performance, the report only ever has its fixed columns.
    return kind != drfSplitByMonths && kind != drfWorkPerformance;
}

bool CDeFactoReportDocsByObject::IsColumnVisible(int index, int)
{
    return !m_params.shortReport || std::find(kShortColumns.begin(), kShortColumns.end(), index) != kShortColumns.end();
}

int CDeFactoReportDocsByObject::AddColumn(CDeFactoReportData *data, int index, const QString &caption, int,
                                          const QString *)
{
    const DfColumnLook look =
        index >= 0 && size_t(index) < kLooks.size() ? kLooks[size_t(index)] : DfColumnLook{0, 0, 65};
    return DfAddReportColumn(data, caption, nullptr, look);
}

void CDeFactoReportDocsByObject::Expand(CDeFactoReportRow *row)
{
    CDeFactoReport::Expand(row);
    if (!row)
        return;
    if (GetData() && row == &GetData()->root)
        AddObjects(row);
    else if (row->kind == kindObject)
        AddObjectDocuments(row);
    else if (row->kind == kindDocument)
        AddObjectDocumentLines(row);
}

void CDeFactoReportDocsByObject::AddObjects(CDeFactoReportRow *root)
{
    CDfRows rows;
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByObject_Objects",
                               {m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow object;
        // The object id stored here is what AddObjectDocuments passes to its procedure.
        object.id = ReadInt(rows, i, QStringLiteral("id"));
        object.kind = kindObject;
        object.image = 0;
        object.style = dfsCategoryBg;
        ReadColour(rows, i, object);
        SetCellStyle(&object, colSum, dfsCategoryBgRight);
        SetCellText(&object, colNumber, ReadText(rows, i, QStringLiteral("doc_number")));
        SetCellText(&object, colDate, DfDayText(ReadInt(rows, i, QStringLiteral("doc_date"))));
        SetCellText(&object, colName, ReadText(rows, i, QStringLiteral("doc_name")));
        SetCellText(&object, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        GetData()->AddRow(root, object);
    }
}

void CDeFactoReportDocsByObject::AddObjectDocuments(CDeFactoReportRow *row)
{
    CDfRows rows;
    // The expanded object's id takes the place of the object filter.
    if (!DfCallReportProcedure(*this, "spDF_Rep_DocsByObject_PPR",
                               {row->id, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow document;
        // A document row keeps its date in id and its number in caption. Its lines are looked up
        // by this pair.
        document.id = ReadInt(rows, i, QStringLiteral("ppr_date"));
        document.caption = ReadText(rows, i, QStringLiteral("ppr_number"));
        document.kind = kindDocument;
        document.image = 9;
        document.style = dfsItem;
        SetCellStyle(&document, colUnit, dfsItemCenter);
        for (int key : {colAmount, colPrice, colDiscount, colSum})
            SetCellStyle(&document, key, dfsItemRight);
        SetCellText(&document, colNumber, document.caption);
        SetCellText(&document, colDate, DfDayText(document.id));
        // A null partner is shown as the unnamed caption in braces.
        SetCellText(&document, colName,
                    rows.Value(i, QStringLiteral("partner_name")).isNull()
                        ? QStringLiteral("{%1}").arg(LoadString(kIdsReportUnnamed))
                        : ReadText(rows, i, QStringLiteral("partner_name")));
        DfFillDocumentCells(*this, &document, rows, i, {colUnit, colAmount, colPrice, colDiscount, colSum},
                            m_bCurrencyGrouping != 0);
        GetData()->AddRow(row, document);
    }
}

void CDeFactoReportDocsByObject::AddObjectDocumentLines(CDeFactoReportRow *row)
{
    // The row is a document. The procedure gets its number and date and the parent object's id.
    if (!row->parent)
        return;
    CDfRows rows;
    if (!DfCallReportProcedure(
            *this, "spDF_Rep_DocsByObject_PPR_Lines",
            {row->caption, row->id, row->parent->id, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        return;
    const bool grouping = m_bCurrencyGrouping != 0;
    for (int i = 0; i < rows.RowCount(); ++i) {
        // A null expenses_type counts as 256 and sets the line's image.
        const int type = rows.Value(i, QStringLiteral("expenses_type")).isNull()
                             ? 256
                             : ReadInt(rows, i, QStringLiteral("expenses_type"));
        CDeFactoReportRow line;
        line.id = ReadInt(rows, i, QStringLiteral("id"));
        line.kind = kindLine;
        line.image = DfKindImage(type);
        line.leaf = 1;
        line.style = dfsSubitem;
        ReadColour(rows, i, line);
        SetCellStyle(&line, colName, dfsSubitemLeft);
        SetCellStyle(&line, colLine, dfsSubitemLeft);
        SetCellStyle(&line, colUnit, dfsSubitemCenter);
        SetCellStyle(&line, colAmount, dfsSubitemCenter);
        const int resource = ReadInt(rows, i, QStringLiteral("expenses_id"));
        // A negative expenses_id is a cost kind rather than a resource, so -4, for example, takes
        // the custom caption for kind 4 of the line's doc_id. Otherwise the resource name is used.
        QString text = resource < 0 ? GetCustomCaption(ReadInt(rows, i, QStringLiteral("doc_id")), -resource)
                                    : ReadText(rows, i, QStringLiteral("expenses_name"));
        // A resource whose deleted flag is 1 has its text passed through DfDeletedText.
        if (ReadInt(rows, i, QStringLiteral("expenses_deleted")) == 1)
            text = DfDeletedText(text);
        SetCellText(&line, colNumber, text);
        SetCellText(&line, colName, ReadText(rows, i, QStringLiteral("expenses_name_ex")));
        SetCellText(&line, colUnit, ReadText(rows, i, QStringLiteral("ppr_unit")));
        SetCellText(&line, colAmount, FormatQuantity(ReadNumber(rows, i, QStringLiteral("ppr_amount")), grouping));
        SetCellText(&line, colPrice, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_price"))));
        const double discount = ReadNumber(rows, i, QStringLiteral("ppr_discount"));
        if (discount != 0)
            SetCellText(&line, colDiscount, FormatQuantity(discount, grouping));
        SetCellText(&line, colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        // A deleted item gives "[2 Walls] - " followed by the deleted mark, for npk 2 and name
        // Walls. A live item gives "2 Walls".
        const bool itemDeleted = ReadInt(rows, i, QStringLiteral("doc_item_deleted")) == 1;
        const QString deleted = QStringLiteral("] - ") + LoadString(kIdsDeletedMark);
        SetCellText(&line, colLine,
                    QStringLiteral("%1%2 %3%4")
                        .arg(itemDeleted ? QStringLiteral("[") : QString(),
                             ReadText(rows, i, QStringLiteral("doc_item_npk")),
                             ReadText(rows, i, QStringLiteral("doc_item_name")), itemDeleted ? deleted : QString()));
        GetData()->AddRow(row, line);
    }
}
