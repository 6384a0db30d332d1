/*
 * Builds the employees' time report as a tree of persons, each person's objects and each object's
 * estimate items, filled on Expand. Each level goes through RunPasses, whose callback gets a
 * period pointer and a day range. AddPass calls the level's procedure and, only in the pass
 * without a period, adds rows from a shape and fills their texts and rate. Every pass writes hours
 * and cost into cells shifted by KeyOffset(period). The three level methods only supply the
 * procedure, its parameters, the row shape and a describe callback.
 */
#include "actualcost/ReportPersons.h"

#include "actualcost/ReportLevels.h"
#include "platform/StringTable.h"

#include <array>

namespace {

// Column indices. AddColumn picks a look by them, and colHours and colSum are also shifted by
// KeyOffset in each pass.
enum Column : int { colName = 0, colDetails = 1, colRate = 2, colHours = 3, colSum = 4 };

// Rate and sum are right-aligned and hours centred, per DfColumnLook's alignment codes.
constexpr std::array<DfColumnLook, 5> kLooks{{{0, 0, 250}, {0, 0, 150}, {1, 0, 65}, {2, 0, 100}, {1, 0, 65}}};

} // namespace

CDeFactoReportPersons::CDeFactoReportPersons(CADODatabase *db) : CDeFactoReport(db)
{
    m_nType = drtPersons;
    m_strName = LoadString(kIdsPersonsName);
    m_strDescription = LoadString(kIdsPersonsDescription);
}

bool CDeFactoReportPersons::CanChangeColor(const CDeFactoReportRow *row)
{
    // Only person rows can take a highlight colour.
    return row && row->kind == kindPerson;
}

bool CDeFactoReportPersons::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!CDeFactoReport::Prepare(data, params))
        return false;
    SetupColumns(data, kIdsPersonsColumns);
    return true;
}

bool CDeFactoReportPersons::SupportsFilter(int kind)
{
    // Filtering by partner and by work performance is not offered.
    return kind != drfPartner && kind != drfWorkPerformance;
}

bool CDeFactoReportPersons::IsColumnVisible(int index, int)
{
    // The short report hides the details and rate columns.
    return !m_params.shortReport || (index != colDetails && index != colRate);
}

// The month name is passed on, so split-by-month columns get captions such as "March | Hours". An
// index past kLooks gets a left-aligned look 65 wide.
int CDeFactoReportPersons::AddColumn(CDeFactoReportData *data, int index, const QString &caption, int,
                                     const QString *monthName)
{
    const DfColumnLook look =
        index >= 0 && size_t(index) < kLooks.size() ? kLooks[size_t(index)] : DfColumnLook{0, 0, 65};
    return DfAddReportColumn(data, caption, monthName, look);
}

void CDeFactoReportPersons::Expand(CDeFactoReportRow *row)
{
    CDeFactoReport::Expand(row);
    if (!row)
        return;
    // The root is recognised by its address. Object rows expand into items; item rows are leaves
    // and match no branch.
    if (GetData() && row == &GetData()->root)
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddPersons(row, p, from, to); });
    else if (row->kind == kindPerson)
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddPersonObjects(row, p, from, to); });
    else if (row->kind == kindObject)
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddPersonItems(row, p, from, to); });
}

void CDeFactoReportPersons::AddPass(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, const char *procedure,
                                    const QVariantList &params, const CDeFactoReportRow &shape,
                                    const std::function<void(CDeFactoReportRow *, const CDfRows &, int)> &describe)
{
    CDfRows rows;
    if (!DfCallReportProcedure(*this, procedure, params, rows))
        return;
    // The column shift for this pass's hours and sum cells.
    const int off = KeyOffset(period);
    for (int i = 0; i < rows.RowCount(); ++i) {
        const int id = ReadInt(rows, i, QStringLiteral("id"));
        // Only the pass without a period creates rows, each a copy of shape with the record's id.
        // In a period pass, records whose id has no row under row are skipped.
        if (!period) {
            CDeFactoReportRow added = shape;
            added.id = id;
            GetData()->AddRow(row, added);
        }
        // Writes go to the row found by id under row in the tree, not to the local added.
        CDeFactoReportRow *found = FindChildById(row, id);
        if (!found)
            continue;
        if (!period) {
            describe(found, rows, i);
            const double rateMin = ReadNumber(rows, i, QStringLiteral("rate_min"));
            const double rateMax = ReadNumber(rows, i, QStringLiteral("rate_max"));
            // Rates show like a price range: 12 and 15 give "12-15", and equal rates give one
            // amount.
            SetCellText(found, colRate,
                        rateMin == rateMax ? FormatAmount(rateMin)
                                           : FormatAmount(rateMin) + QLatin1Char('-') + FormatAmount(rateMax));
        }
        SetCellText(found, off + colHours,
                    FormatQuantity(ReadNumber(rows, i, QStringLiteral("amount_sum")), m_bCurrencyGrouping != 0));
        SetCellText(found, off + colSum, FormatAmount(ReadNumber(rows, i, QStringLiteral("sum"))));
    }
}

void CDeFactoReportPersons::AddPersons(CDeFactoReportRow *root, const CDeFactoReportPeriod *period, int from, int to)
{
    CDeFactoReportRow shape;
    shape.kind = kindPerson;
    shape.image = 5;
    shape.style = dfsCategoryBg;
    AddPass(root, period, "spDF_Rep_Persons_Persons", {m_params.objectId, from, to}, shape,
            [this](CDeFactoReportRow *person, const CDfRows &rows, int i) {
                ReadColour(rows, i, *person);
                SetCellStyle(person, colRate, dfsCategoryBgRight);
                SetCellStyle(person, colSum, dfsCategoryBgRight);
                SetCellStyle(person, colHours, dfsCategoryBgCenter);
                SetCellText(person, colName,
                            ReadText(rows, i, QStringLiteral("name")) + QLatin1Char(' ') +
                                ReadText(rows, i, QStringLiteral("surname")));
                const QString code = ReadText(rows, i, QStringLiteral("code"));
                const QString comment = ReadText(rows, i, QStringLiteral("comment"));
                // Details read "code; comment", with the separator only when both exist: code "E7"
                // with no comment gives "E7".
                SetCellText(person, colDetails,
                            code + (!code.isEmpty() && !comment.isEmpty() ? QStringLiteral("; ") : QString()) +
                                comment);
            });
}

void CDeFactoReportPersons::AddPersonObjects(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, int from,
                                             int to)
{
    CDeFactoReportRow shape;
    shape.kind = kindObject;
    shape.image = 0;
    shape.style = dfsCategory;
    // Parameters: this person's id, the object filter and the pass's day range.
    AddPass(row, period, "spDF_Rep_Persons_Doc", {row->id, m_params.objectId, from, to}, shape,
            [this](CDeFactoReportRow *object, const CDfRows &rows, int i) {
                SetCellStyle(object, colRate, dfsCategoryRight);
                SetCellStyle(object, colSum, dfsCategoryRight);
                SetCellStyle(object, colHours, dfsCategoryCenter);
                // The name cell reads "number - date text".
                SetCellText(object, colName,
                            ReadText(rows, i, QStringLiteral("doc_number")) + QStringLiteral(" - ") +
                                DfDayText(ReadInt(rows, i, QStringLiteral("doc_date"))));
                SetCellText(object, colDetails, ReadText(rows, i, QStringLiteral("doc_name")));
            });
}

void CDeFactoReportPersons::AddPersonItems(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, int from, int to)
{
    // The person's id comes from the parent row; without a parent nothing is added.
    if (!row->parent)
        return;
    CDeFactoReportRow shape;
    shape.kind = kindItem;
    shape.image = 1;
    shape.leaf = 1;
    shape.style = dfsItem;
    // Parameters: the person, this object's id and the pass's day range.
    AddPass(row, period, "spDF_Rep_Persons_DocItem", {row->parent->id, row->id, from, to}, shape,
            [this](CDeFactoReportRow *item, const CDfRows &rows, int i) {
                SetCellStyle(item, colRate, dfsItemRight);
                SetCellStyle(item, colSum, dfsItemRight);
                SetCellStyle(item, colHours, dfsItemCenter);
                // The name cell reads "npk name" of the estimate item.
                SetCellText(item, colName,
                            ReadText(rows, i, QStringLiteral("doc_item_npk")) + QLatin1Char(' ') +
                                ReadText(rows, i, QStringLiteral("doc_item_name")));
                SetCellText(item, colDetails, ReadText(rows, i, QStringLiteral("expenses_name")));
            });
}
