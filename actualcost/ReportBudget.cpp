/*
 * Builds the budget report as a tree that grows as rows are expanded: objects, then their estimate
 * items (categories and items), then the resources of an item, then the actual-cost lines of a
 * resource, with a linked-documents row opening each object's and each item's children. Each Add
 * method calls one stored procedure for its level with the object id, the period bounds and the
 * partner id. In the pass without a period it creates the rows and writes names, codes and
 * whole-period figures. In a period pass it finds those rows again by id and writes only that
 * period's figures, shifted by the period's column offset. WriteTotals and KindColumns decide
 * which column each figure lands in.
 */
#include "actualcost/ReportBudget.h"

#include "actualcost/DeFactoReportIds.h"
#include "actualcost/DocProperties.h"
#include "core/Dates.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// Print style ids of the rows and cells.
enum : quint16 {
    styleItemRight = 802,
    styleCategory = 1040,
    styleCategoryRight = 1041,
    styleCategoryBgRight = 1043,
    styleCategoryCenter = 1044,
    styleItem = 1056,
    styleItemCenter = 1057,
    styleSubitem = 1552,
    styleSubitemCenter = 1568,
    styleSubitemLeft = 1584,
};

// Definition indexes of the columns that the code writes.
enum Column : int {
    colName = 0,
    colCode = 1,
    colAmount = 2,
    colUnit = 3,
    // Estimate parts are written as colEstimateMat + i for material, salary, amortisation and
    // other (4..7), and done parts likewise from colDoneMat (9..12). Booked parts run from
    // colBookedMat (14..17), and the ten other-cost groups fill colBookedOth1 + n (18..27).
    colEstimateMat = 4,
    colEstimateTotal = 8,
    colDoneMat = 9,
    colDoneOth = 12,
    colDoneTotal = 13,
    colBookedMat = 14,
    colBookedSal = 15,
    colBookedAmo = 16,
    colBookedOth = 17,
    colBookedOth1 = 18,
    colBookedSalTt = 28,
    colBookedTotal = 29,
    colRemainder = 30,
    colShare = 31,
    colRemainderDone = 32,
};

// How a column of one definition index looks in the report; AddColumn copies it onto the column it
// builds.
struct ColumnLook
{
    int alignment;
    int displayFlags;
    int width;
};

// Alignment (0 left, 1 right, 2 centre), display flags and width by definition index.
constexpr std::array<ColumnLook, 33> kLooks{{
    {0, 0, 200}, {0, 0, 65}, {0, 0, 50}, {2, 0, 50},                                      // 0-3
    {1, 1, 65},  {1, 1, 65}, {1, 1, 65}, {1, 1, 65}, {1, 3, 80},                          // 4-8
    {1, 1, 65},  {1, 1, 65}, {1, 1, 65}, {1, 1, 65}, {1, 3, 80},                          // 9-13
    {1, 0, 65},  {1, 0, 65}, {1, 0, 65}, {1, 0, 65},                                      // 14-17
    {1, 0, 65},  {1, 0, 65}, {1, 0, 65}, {1, 0, 65}, {1, 0, 65},                          // 18-22
    {1, 0, 65},  {1, 0, 65}, {1, 0, 65}, {1, 0, 65}, {1, 0, 65},                          // 23-27
    {1, 0, 65},  {1, 2, 80}, {1, 1, 80}, {1, 1, 80}, {1, 1, 80},                          // 28-32
}};

// The columns of the short report.
constexpr std::array<int, 8> kShortColumns{colName, colAmount, colUnit, colEstimateTotal, colDoneTotal,
                                           colBookedTotal, colRemainder, colRemainderDone};

// Properties that let the extra other-cost columns and the booked labour count.
constexpr int kPropertyBookedLabour = 10102;
// The property that counts other-cost group n (1 to 10) into the booked total: group 1 gives 20102
// and group 10 gives 21002.
int OtherGroupProperty(int group)
{
    return 20002 + 100 * group;
}

// One pointer at namespace scope, so every budget report in the process shares the opener last
// set; while it is null, ShowDetails does nothing.
CDeFactoReportBudget::DetailsOpener g_detailsOpener = nullptr;

// Empty names are shown as the string table's unnamed text, so an object, item or resource row
// never has a blank caption.
QString Named(const QString &text)
{
    return text.isEmpty() ? LoadString(kIdsReportUnnamed) : text;
}

} // namespace

CDeFactoReportBudget::CDeFactoReportBudget(CADODatabase *db) : CDeFactoReport(db)
{
    // The report's type, name, title and description all come from the string table.
    m_nType = drtBudget;
    m_strName = LoadString(kIdsBudgetReportName);
    m_strTitle = LoadString(kIdsBudgetReportTitle);
    m_strDescription = LoadString(kIdsBudgetReportDescription);
}

void CDeFactoReportBudget::SetDetailsOpener(DetailsOpener opener)
{
    g_detailsOpener = opener;
}

bool CDeFactoReportBudget::CanShowDetails(const CDeFactoReportRow *row)
{
    return row && (row->kind == kindItem || row->kind == kindResource || row->kind == kindLinkedDocuments ||
                   row->kind == kindLine);
}

// Details always open on an estimate item. A resource or linked-documents row uses its parent and
// a line uses its grandparent, so a linked-documents row directly under an object opens nothing.
void CDeFactoReportBudget::ShowDetails(CDeFactoReportRow *row)
{
    if (!row)
        return;
    CDeFactoReportRow *item = row;
    if (row->kind == kindResource || row->kind == kindLinkedDocuments)
        item = row->parent;
    else if (row->kind == kindLine)
        item = row->parent ? row->parent->parent : nullptr;
    if (item && item->kind == kindItem && g_detailsOpener)
        g_detailsOpener(item, GetProperties());
}

bool CDeFactoReportBudget::CanChangeColor(const CDeFactoReportRow *row)
{
    return row && (row->kind == kindObject || row->kind == kindItem || row->kind == kindResource ||
                   row->kind == kindLine);
}

// The columns are set up only after the base preparation succeeds; on failure the data keeps no
// budget columns.
bool CDeFactoReportBudget::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!CDeFactoReport::Prepare(data, params))
        return false;
    SetupColumns(data, kIdsBudgetColumns);
    return true;
}

bool CDeFactoReportBudget::SupportsFilter(int)
{
    return true;
}

// In the short report only the eight kShortColumns indexes show. A column with a nonzero type also
// needs its property set, whatever the report length.
bool CDeFactoReportBudget::IsColumnVisible(int index, int type)
{
    if (m_params.shortReport && std::find(kShortColumns.begin(), kShortColumns.end(), index) == kShortColumns.end())
        return false;
    return type == 0 || IsPropertySet(type);
}

// Returns 1 after adding one column and 0 when there is no data to add it to.
int CDeFactoReportBudget::AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                                    const QString *monthName)
{
    if (!data)
        return 0;
    QString text = caption;
    // A column with a property type can carry a caption of its own, stored for the object under
    // the type plus 10001; an empty one keeps the default caption.
    if (type > 0 && GetProperties()) {
        const QString custom = GetProperties()->GetProperty(m_params.objectId, type + 10001)->m_strValue;
        if (!custom.isEmpty())
            text = custom;
    }
    CDeFactoReportColumn column;
    // Indexes outside kLooks fall back to a right-aligned column 65 wide with no display flags.
    const ColumnLook look = index >= 0 && size_t(index) < kLooks.size() ? kLooks[size_t(index)] : ColumnLook{1, 0, 65};
    column.alignment = look.alignment;
    column.displayFlags = look.displayFlags;
    column.width = look.width;
    column.plainCaption = text;
    // In a month's group the caption reads "month | text" and the month becomes the group caption;
    // plainCaption keeps the bare text either way.
    if (monthName) {
        column.caption = *monthName + QStringLiteral(" | ") + text;
        column.groupCaption = *monthName;
    } else {
        column.caption = text;
    }
    data->columns.push_back(column);
    return 1;
}

// Climbs from an item, resource or linked-documents row to its object row. A line, the root or a
// null row gives 0.
int CDeFactoReportBudget::GetObjectId(const CDeFactoReportRow *row)
{
    if (!row)
        return 0;
    if (row->kind == kindObject)
        return row->id;
    if (row->kind == kindItem || row->kind == kindResource || row->kind == kindLinkedDocuments)
        return GetObjectId(row->parent);
    return 0;
}

void CDeFactoReportBudget::Expand(CDeFactoReportRow *row)
{
    if (!row)
        return;
    // The root is checked first because it is not a child row. A category item (image 3) lists the
    // items below it, an item with image 1 that is not a leaf lists its resources, and resource
    // and linked-documents rows list their lines.
    if (GetData() && row == &GetData()->root)
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddObjects(row, p, from, to); });
    else if (row->kind == kindObject || (row->kind == kindItem && row->image == 3))
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddItems(row, p, from, to); });
    else if (row->kind == kindItem && row->image == 1 && !row->leaf)
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddResources(row, p, from, to); });
    else if (row->kind == kindResource || row->kind == kindLinkedDocuments)
        RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddLines(row, p, from, to); });
}

void CDeFactoReportBudget::AddLinkedDocuments(CDeFactoReportRow *parent)
{
    CDeFactoReportRow row;
    row.kind = kindLinkedDocuments;
    row.image = 8;
    row.style = styleSubitemLeft;
    const int index = GetData()->AddRow(parent, row);
    // The new row's text is set through the parent's children at the index AddRow returned.
    SetCellText(parent->children[size_t(index)].get(), colName, LoadString(kIdsLinkedDocuments));
}

// Reads one record's estimate, booked and done parts. The estimate total always sums its four
// parts, while the booked total counts an other-cost group or the labour sum only when its
// property is set; the separate cells still show every part. off shifts the per-period columns.
void CDeFactoReportBudget::WriteTotals(CDeFactoReportRow *row, const CDfRows &rows, int record, bool wholePeriod,
                                       int off)
{
    static const char *const kEstimate[] = {"mat", "sal", "amo", "oth"};
    static const char *const kBooked[] = {"sum_mat", "sum_sal", "sum_amo", "sum_oth"};
    static const char *const kDone[] = {"done_mat", "done_sal", "done_amo", "done_oth"};

    double estimate = 0;
    double estimates[4];
    for (int i = 0; i < 4; ++i)
        estimate += estimates[i] = ReadNumber(rows, record, QLatin1String(kEstimate[i]));
    double booked = 0;
    double bookedParts[4];
    for (int i = 0; i < 4; ++i)
        booked += bookedParts[i] = ReadNumber(rows, record, QLatin1String(kBooked[i]));
    double others[10];
    for (int n = 1; n <= 10; ++n) {
        others[n - 1] = ReadNumber(rows, record, QStringLiteral("sum_oth%1").arg(n));
        if (IsPropertySet(OtherGroupProperty(n)))
            booked += others[n - 1];
    }
    const double bookedLabour = ReadNumber(rows, record, QStringLiteral("sum_sal_tt"));
    if (IsPropertySet(kPropertyBookedLabour))
        booked += bookedLabour;

    // Estimate, remainder and share belong only to the whole period and are written without
    // offset. Example: estimate 1000 and booked 250 give remainder 750 and share 0.25; nothing
    // booked leaves both empty, and a zero estimate leaves the share empty.
    if (wholePeriod) {
        for (int i = 0; i < 4; ++i)
            SetCellText(row, colEstimateMat + i, FormatAmount(estimates[i]));
        SetCellText(row, colEstimateTotal, FormatAmount(estimate));
        if (booked > 0) {
            SetCellText(row, colRemainder, FormatAmount(estimate - booked));
            if (estimate > 0)
                SetCellText(row, colShare, FormatShare(booked / estimate));
        }
    }
    if (m_params.workPerformance) {
        double done = 0;
        for (int i = 0; i < 4; ++i) {
            const double part = ReadNumber(rows, record, QLatin1String(kDone[i]));
            done += part;
            SetCellText(row, off + colDoneMat + i, FormatAmount(part));
        }
        SetCellText(row, off + colDoneTotal, FormatAmount(done));
        // The done remainder is done minus booked, written only when something is booked.
        if (booked > 0)
            SetCellText(row, off + colRemainderDone, FormatAmount(done - booked));
    }
    for (int i = 0; i < 4; ++i)
        SetCellText(row, off + colBookedMat + i, FormatAmount(bookedParts[i]));
    for (int n = 0; n < 10; ++n)
        SetCellText(row, off + colBookedOth1 + n, FormatAmount(others[n]));
    SetCellText(row, off + colBookedSalTt, FormatAmount(bookedLabour));
    SetCellText(row, off + colBookedTotal, FormatAmount(booked));
}

void CDeFactoReportBudget::AddObjects(CDeFactoReportRow *root, const CDeFactoReportPeriod *period, int from, int to)
{
    CDfRows rows;
    if (!CallProcedure(QStringLiteral("spDF_Rep_Budget_Doc"), {m_params.objectId, from, to, m_params.partnerId}, rows))
        return;
    // A row exists only if the pass without a period created it. When FindChildById finds no row,
    // that record's figures are dropped.
    const int off = KeyOffset(period);
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int id = ReadInt(rows, r, QStringLiteral("id"));
        if (!period) {
            CDeFactoReportRow record;
            record.id = id;
            record.kind = kindObject;
            record.image = 0;
            record.style = styleCategoryBgRight;
            ReadColour(rows, r, record);
            GetData()->AddRow(root, record);
        }
        CDeFactoReportRow *row = FindChildById(root, id);
        if (!row)
            continue;
        if (!period) {
            SetCellStyle(row, colName, styleCategoryBgRight);
            SetCellStyle(row, colCode, styleCategoryBgRight);
            SetCellText(row, colName, Named(ReadText(rows, r, QStringLiteral("name_object"))));
            SetCellText(row, colCode, ReadText(rows, r, QStringLiteral("number")));
        }
        WriteTotals(row, rows, r, !period, off);
    }
}

void CDeFactoReportBudget::AddItems(CDeFactoReportRow *parent, const CDeFactoReportPeriod *period, int from, int to)
{
    // The linked-documents row is added first, so it stands before the items.
    if (!period)
        AddLinkedDocuments(parent);
    CDfRows rows;
    // The item id is passed only when the parent is an item (a category); for an object it is 0,
    // which lists the object's top level.
    if (!CallProcedure(QStringLiteral("spDF_Rep_Budget_DocItem"),
                       {GetObjectId(parent), parent->kind == kindItem ? parent->id : 0, from, to,
                        m_params.partnerId},
                       rows))
        return;
    const int off = KeyOffset(period);
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int id = ReadInt(rows, r, QStringLiteral("id"));
        const int type = ReadInt(rows, r, QStringLiteral("type"));
        if (!period) {
            CDeFactoReportRow record;
            record.id = id;
            record.kind = kindItem;
            // Type 1 rows become categories (image 3), which expand into items. Type 2 rows are
            // leaves and never expand, so only other items list their resources.
            record.image = type == 1 ? 3 : 1;
            record.leaf = type == 2 ? 1 : 0;
            record.style = type == 1 ? styleCategoryRight : styleItemRight;
            ReadColour(rows, r, record);
            GetData()->AddRow(parent, record);
        }
        CDeFactoReportRow *row = FindChildById(parent, id);
        if (!row)
            continue;
        if (!period) {
            const quint16 style = type == 1 ? styleCategory : styleItem;
            SetCellStyle(row, colName, style);
            SetCellStyle(row, colCode, style);
            SetCellStyle(row, colUnit, type == 1 ? styleCategoryCenter : styleItemCenter);
            SetCellText(row, colName,
                        QStringLiteral("%1 %2").arg(ReadText(rows, r, QStringLiteral("npk")),
                                                    Named(ReadText(rows, r, QStringLiteral("name")))));
            SetCellText(row, colCode, ReadText(rows, r, QStringLiteral("code")));
            SetCellText(row, colAmount, FormatQuantity(ReadNumber(rows, r, QStringLiteral("amount"))));
            SetCellText(row, colUnit, ReadText(rows, r, QStringLiteral("unit")));
        }
        WriteTotals(row, rows, r, !period, off);
    }
}

// Picks the estimate, booked and done columns for a resource kind. Kind 64 goes to the first part
// columns, 32 to the second and 128 to the third; the short report puts every kind in the total
// columns.
void CDeFactoReportBudget::KindColumns(int type, int &estimate, int &booked, int &done) const
{
    if (m_params.shortReport) {
        estimate = colEstimateTotal;
        booked = colBookedTotal;
        done = colDoneTotal;
        return;
    }
    switch (type) {
    case 64:
        estimate = colEstimateMat, booked = colBookedMat, done = colDoneMat;
        return;
    case 32:
        estimate = colEstimateMat + 1, booked = colBookedSal, done = colDoneMat + 1;
        return;
    case 128:
        estimate = colEstimateMat + 2, booked = colBookedAmo, done = colDoneMat + 2;
        return;
    default:
        estimate = colEstimateMat + 3, done = colDoneOth;
        // Other-cost kinds that are multiples of 256 from 512 to 2816 get their own booked column.
        // For example, 512 gives 18 + 2 - 2 = 18 (colBookedOth1) and 2816 gives 27; any other kind
        // books to colBookedOth.
        booked = type >= 512 && type <= 2816 && type % 256 == 0 ? colBookedOth1 + type / 256 - 2 : colBookedOth;
    }
}

void CDeFactoReportBudget::AddResources(CDeFactoReportRow *item, const CDeFactoReportPeriod *period, int from,
                                        int to)
{
    if (!period)
        AddLinkedDocuments(item);
    CDfRows rows;
    if (!CallProcedure(QStringLiteral("spDF_Rep_Budget_DocSubitem"),
                       {GetObjectId(item), item->id, from, to, m_params.partnerId}, rows))
        return;
    const int off = KeyOffset(period);
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int id = ReadInt(rows, r, QStringLiteral("id"));
        const int type = ReadInt(rows, r, QStringLiteral("type"));
        if (!period) {
            CDeFactoReportRow record;
            record.id = id;
            record.kind = kindResource;
            record.image = type == 64 ? 4 : type == 32 ? 5 : type == 128 ? 6 : 7;
            record.style = styleSubitem;
            ReadColour(rows, r, record);
            GetData()->AddRow(item, record);
        }
        CDeFactoReportRow *row = FindChildById(item, id);
        if (!row)
            continue;
        const double price = ReadNumber(rows, r, QStringLiteral("price"));
        const double sum = ReadNumber(rows, r, QStringLiteral("sum"));
        if (!period) {
            SetCellStyle(row, colName, styleSubitemLeft);
            SetCellStyle(row, colCode, styleSubitemLeft);
            SetCellStyle(row, colUnit, styleSubitemCenter);
            SetCellText(row, colName, Named(ReadText(rows, r, QStringLiteral("name"))));
            SetCellText(row, colCode, ReadText(rows, r, QStringLiteral("code")));
            SetCellText(row, colAmount, FormatQuantity(ReadNumber(rows, r, QStringLiteral("amount"))));
            SetCellText(row, colUnit, ReadText(rows, r, QStringLiteral("unit")));
            // The price serves as the resource's estimate, so the remainder is price minus sum and
            // the share is sum over price. Example: price 400 and sum 100 give 300 and 0.25.
            if (sum > 0) {
                SetCellText(row, colRemainder, FormatAmount(price - sum));
                if (price > 0)
                    SetCellText(row, colShare, FormatShare(sum / price));
            }
        }
        int estimate = 0, booked = 0, done = 0;
        KindColumns(type, estimate, booked, done);
        // Price, sum and done sum each go only into the columns of the resource's kind, with the
        // period offset.
        SetCellText(row, off + estimate, FormatAmount(price));
        SetCellText(row, off + booked, FormatAmount(sum));
        if (m_params.workPerformance) {
            const double doneSum = ReadNumber(rows, r, QStringLiteral("done_sum"));
            SetCellText(row, off + done, FormatAmount(doneSum));
            SetCellText(row, off + colRemainderDone, FormatAmount(doneSum - sum));
        }
    }
}

void CDeFactoReportBudget::AddLines(CDeFactoReportRow *parent, const CDeFactoReportPeriod *period, int from, int to)
{
    // A resource gives its item and its own id. A linked-documents row under an item gives that
    // item, with 0 for a category and -1 for an item; under an object it passes item 0 and
    // resource -1.
    int item = 0, resource = 0;
    if (parent->kind == kindResource) {
        item = parent->parent ? parent->parent->id : 0;
        resource = parent->id;
    } else if (parent->parent && parent->parent->kind == kindItem) {
        item = parent->parent->id;
        resource = parent->parent->image == 3 ? 0 : -1;
    } else {
        resource = -1;
    }
    CDfRows rows;
    if (!CallProcedure(QStringLiteral("spDF_Rep_Budget_DocItem_PPR"),
                       {GetObjectId(parent), item, resource, from, to, m_params.partnerId}, rows))
        return;
    const int off = KeyOffset(period);
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int id = ReadInt(rows, r, QStringLiteral("id"));
        if (!period) {
            CDeFactoReportRow record;
            record.id = id;
            record.kind = kindLine;
            record.image = 10;
            record.leaf = 1;
            record.style = styleSubitem;
            ReadColour(rows, r, record);
            GetData()->AddRow(parent, record);
        }
        CDeFactoReportRow *row = FindChildById(parent, id);
        if (!row)
            continue;
        if (!period) {
            SetCellStyle(row, colName, styleSubitemLeft);
            SetCellStyle(row, colCode, styleSubitemLeft);
            SetCellStyle(row, colUnit, styleSubitemCenter);
            QString name = ReadText(rows, r, QStringLiteral("name"));
            // The line's actual-cost name, when present, follows the name after " | ".
            const QString actual = ReadText(rows, r, QStringLiteral("expenses_name_ex"));
            if (!actual.isEmpty())
                name += QStringLiteral(" | ") + actual;
            SetCellText(row, colName, name);
            // The code cell reads "number (date)", the date being a day count formatted by the
            // profile's date style.
            SetCellText(row, colCode,
                        QStringLiteral("%1 (%2)").arg(ReadText(rows, r, QStringLiteral("number")),
                                                      FormatDateFromDays(ReadInt(rows, r, QStringLiteral("date")),
                                                                         dsFromProfile)));
            SetCellText(row, colAmount,
                        QStringLiteral("%1 x %2").arg(FormatQuantity(ReadNumber(rows, r, QStringLiteral("amount"))),
                                                      FormatAmount(ReadNumber(rows, r, QStringLiteral("price")))));
            SetCellText(row, colUnit, ReadText(rows, r, QStringLiteral("unit")));
        }
        int estimate = 0, booked = 0, done = 0;
        // A line fills only the booked column of its expense kind; it writes no estimate or done
        // figures.
        KindColumns(ReadInt(rows, r, QStringLiteral("expenses_type")), estimate, booked, done);
        SetCellText(row, off + booked, FormatAmount(ReadNumber(rows, r, QStringLiteral("sum"))));
    }
}
