/*
 * Builds the costs-by-account report as a tree that grows only when the user expands a row, and
 * chooses what to load from the row's kind. Each level calls a stored procedure with the filters
 * in m_params (object, partner, dates, short report, work performance) and turns the result rows
 * into child rows through GetData()->AddRow. Account and resource levels go through RunPasses: the
 * pass without a period creates the rows, and each period pass fills that period's columns, which
 * are shifted by KeyOffset. Document and line levels are loaded once over the whole date range.
 * m_bCurrencyGrouping controls how quantities are formatted.
 */
#include "actualcost/ReportByAccounts.h"

#include "actualcost/DeFactoReportIds.h"
#include "actualcost/ReportLevels.h"
#include "core/ResourceMatching.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// Column keys for the cells, in the same order as kLooks. In period passes, the done, booked and
// done-remainder keys are shifted by KeyOffset(period).
enum Column : int {
    colName = 0,
    colUnit = 1,
    colAmount = 2,
    colPrice = 3,
    colDiscount = 4,
    colEstimate = 5,
    colDone = 6,
    colBooked = 7,
    colRemainder = 8,
    colRemainderDone = 9,
    colObject = 10,
};

// One look per Column value, in enum order. AddColumn indexes this array by column index, so a new
// column needs an entry here and a larger array size.
constexpr std::array<DfColumnLook, 11> kLooks{{{0, 0, 200},
                                               {2, 0, 56},
                                               {1, 0, 56},
                                               {1, 0, 50},
                                               {1, 0, 50},
                                               {1, 2, 80},
                                               {1, 2, 80},
                                               {1, 2, 80},
                                               {1, 3, 80},
                                               {1, 3, 80},
                                               {0, 0, 200}}};

// The only columns IsColumnVisible keeps when m_params.shortReport is set.
constexpr std::array<int, 6> kShortColumns{colName, colEstimate, colDone, colBooked, colRemainder, colRemainderDone};

} // namespace

CDeFactoReportByAccounts::CDeFactoReportByAccounts(CADODatabase *db) : CDeFactoReport(db)
{
    m_nType = drtByAccounts;
    m_strName = LoadString(kIdsByAccountsName);
    m_strDescription = m_strName;
}

// Only account rows and line rows may be recoloured. A null row gives false.
bool CDeFactoReportByAccounts::CanChangeColor(const CDeFactoReportRow *row)
{
    return row && (row->kind == kindAccount || row->kind == kindLine);
}

// Columns are set up from the string table only after the base Prepare succeeds. If it fails,
// false is returned and no columns are added.
bool CDeFactoReportByAccounts::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!CDeFactoReport::Prepare(data, params))
        return false;
    SetupColumns(data, kIdsByAccountsColumns);
    return true;
}

// This report accepts every filter, including the month split and work performance that the
// document reports refuse.
bool CDeFactoReportByAccounts::SupportsFilter(int)
{
    return true;
}

bool CDeFactoReportByAccounts::IsColumnVisible(int index, int)
{
    // The column type is ignored. Without the short report every column is visible.
    return !m_params.shortReport || std::find(kShortColumns.begin(), kShortColumns.end(), index) != kShortColumns.end();
}

int CDeFactoReportByAccounts::AddColumn(CDeFactoReportData *data, int index, const QString &caption, int,
                                        const QString *monthName)
{
    // An index outside kLooks, such as a negative one or one past colObject, gets the look {1, 0,
    // 56}. The month name is passed through so that period columns keep it.
    const DfColumnLook look =
        index >= 0 && size_t(index) < kLooks.size() ? kLooks[size_t(index)] : DfColumnLook{1, 0, 56};
    return DfAddReportColumn(data, caption, monthName, look);
}

void CDeFactoReportByAccounts::Expand(CDeFactoReportRow *row)
{
    // The base Expand runs before the null check, so it also receives a null row.
    CDeFactoReport::Expand(row);
    if (!row)
        return;
    // The root gets two account levels, both appended to the root: first the rows asked for with
    // parent -1, which carry booked sums only, then the ordinary top accounts.
    if (GetData() && row == &GetData()->root) {
        AddAccountLevel(row, true);
        AddAccountLevel(row, false);
        return;
    }
    // Line rows and unknown kinds add no children.
    switch (row->kind) {
    case kindAccount:
        AddAccountLevel(row, false);
        break;
    case kindLinkedResources:
        AddResourceLevel(row);
        break;
    case kindLinkedDocuments:
        AddAccountDocuments(row);
        break;
    case kindResource:
        AddResourceDocuments(row);
        break;
    case kindAccountDocument:
        AddAccountDocumentLines(row);
        break;
    case kindResourceDocument:
        AddResourceDocumentLines(row);
        break;
    default:
        break;
    }
}

void CDeFactoReportByAccounts::AddAccountLevel(CDeFactoReportRow *row, bool withoutAccount)
{
    if (!row)
        return;
    // RunPasses calls the lambda once per pass with that pass's period (or null) and its day
    // range.
    RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddAccounts(row, withoutAccount, p, from, to); });
}

void CDeFactoReportByAccounts::AddAccounts(CDeFactoReportRow *row, bool withoutAccount,
                                           const CDeFactoReportPeriod *period, int from, int to)
{
    const int object = m_params.objectId, partner = m_params.partnerId;
    // Group rows are added only in the pass without a period and only for a row whose id is not 0.
    // They appear only when the count procedure returns a non-null first value above 0; a count of
    // 0 or null adds no groups.
    if (row->id != 0 && !period) {
        CDfRows count;
        if (DfCallReportProcedure(*this, "spDF_Rep_ByAccounts_PPR_Count", {row->id, object, partner, from, to},
                                  count) &&
            count.RowCount() > 0 && !count.Columns().isEmpty() && !count.Value(0, count.Columns().first()).isNull() &&
            ReadInt(count, 0, count.Columns().first()) > 0) {
            // The two group rows keep the default id. Expand tells them apart by kind alone.
            for (const auto &[kind, text] : {std::pair{int(kindLinkedResources), LoadString(kIdsLinkedResources)},
                                             std::pair{int(kindLinkedDocuments), LoadString(kIdsLinkedDocuments)}}) {
                CDeFactoReportRow group;
                group.kind = kind;
                group.image = 8;
                group.style = dfsSubitemLeft;
                SetCellText(&group, colName, text);
                GetData()->AddRow(row, group);
            }
        }
    }
    // An account of its own id below 0 gathers what has no account: it has
    // no sub-accounts.
    if (row->id < 0)
        return;
    CDfRows rows;
    if (!DfCallReportProcedure(*this, "spDF_Rep_ByAccounts_Accounts",
                               {withoutAccount ? -1 : row->id, object, partner, from, to}, rows))
        return;
    // The shift for this period's cells. Name, estimate and remainder are written only in the pass
    // without a period and are never shifted.
    const int off = KeyOffset(period);
    for (int i = 0; i < rows.RowCount(); ++i) {
        const int id = ReadInt(rows, i, QStringLiteral("id"));
        const double booked = ReadNumber(rows, i, QStringLiteral("ppr_sum"));
        // Rows are created only in the pass without a period. A period pass only fills accounts
        // that FindChildById finds, so an id returned only by a period pass is skipped.
        if (!period) {
            CDeFactoReportRow account;
            account.id = id;
            account.kind = kindAccount;
            account.image = 11;
            account.style = dfsCategoryBg;
            GetData()->AddRow(row, account);
        }
        // Cells are written to the row found in the tree, not to the local row that was passed to
        // AddRow.
        CDeFactoReportRow *account = FindChildById(row, id);
        if (!account)
            continue;
        if (period) {
            SetCellStyle(account, off + colBooked, dfsItemBgRight);
        } else {
            QString name = ReadText(rows, i, QStringLiteral("name"));
            // A null name is shown as the unnamed caption in braces.
            if (rows.Value(i, QStringLiteral("name")).isNull())
                name = QStringLiteral("{%1}").arg(LoadString(kIdsReportUnnamed));
            SetCellStyle(account, colBooked, dfsCategoryBgRight);
            SetCellText(account, colName, name);
            if (!withoutAccount) {
                const double estimate = ReadNumber(rows, i, QStringLiteral("doc_sum"));
                SetCellText(account, colEstimate, FormatAmount(estimate));
                // Example: estimate 1000 and booked 400 give a remainder of 600. With booked at 0
                // or below, the cell stays empty.
                if (booked > 0)
                    SetCellText(account, colRemainder, FormatAmount(estimate - booked));
            }
        }
        // Done amounts are shown only when work performance is requested and never on rows without
        // an account. They are written at the period's offset, so each period gets its own cells.
        if (m_params.workPerformance && !withoutAccount) {
            const double done = ReadNumber(rows, i, QStringLiteral("done_sum"));
            SetCellText(account, off + colDone, FormatAmount(done));
            if (booked > 0)
                SetCellText(account, off + colRemainderDone, FormatAmount(done - booked));
        }
        SetCellText(account, off + colBooked, FormatAmount(booked));
    }
}

void CDeFactoReportByAccounts::AddResourceLevel(CDeFactoReportRow *row)
{
    // The row is the linked-resources group. Its parent is the account whose id is passed to the
    // procedure.
    if (!row || !row->parent)
        return;
    RunPasses([&](const CDeFactoReportPeriod *p, int from, int to) { AddResources(row, p, from, to); });
}

void CDeFactoReportByAccounts::AddResources(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, int from,
                                            int to)
{
    CDfRows rows;
    if (!DfCallReportProcedure(*this, "spDF_Rep_ByAccounts_Resources",
                               {row->parent->id, m_params.objectId, m_params.partnerId, from, to}, rows))
        return;
    const int off = KeyOffset(period);
    for (int i = 0; i < rows.RowCount(); ++i) {
        // A resource with a null name is keyed by its cost type and stores it as its id. A named
        // resource has id 0 and is found by its caption.
        const bool nameless = rows.Value(i, QStringLiteral("name")).isNull();
        QString name = ReadText(rows, i, QStringLiteral("name"));
        const int key = nameless ? ReadInt(rows, i, QStringLiteral("type")) : 0;
        const double booked = ReadNumber(rows, i, QStringLiteral("ppr_sum"));
        if (!period) {
            CDeFactoReportRow resource;
            resource.id = key;
            resource.caption = name;
            resource.kind = kindResource;
            resource.image = 11;
            resource.style = dfsCategory;
            GetData()->AddRow(row, resource);
        }
        // The lookup matches how the row was created: by id for nameless rows, by caption for
        // named ones.
        CDeFactoReportRow *resource = key ? FindChildById(row, key) : FindChildByCaption(row, name);
        if (!resource)
            continue;
        if (!period) {
            SetCellStyle(resource, colBooked, dfsCategoryRight);
            // A nameless resource of type 3, for example, is titled with the cost-kind caption for
            // 3 in braces.
            if (key)
                name = QStringLiteral("{%1}").arg(LoadString(GetCostKindCaptionId(key, false, false)));
            SetCellText(resource, colName, name);
            // Estimate, remainder and done are filled only for named resources.
            if (!key) {
                const double estimate = ReadNumber(rows, i, QStringLiteral("doc_sum"));
                SetCellText(resource, colEstimate, FormatAmount(estimate));
                if (booked > 0)
                    SetCellText(resource, colRemainder, FormatAmount(estimate - booked));
            }
        }
        if (m_params.workPerformance && !key) {
            const double done = ReadNumber(rows, i, QStringLiteral("done_sum"));
            SetCellText(resource, off + colDone, FormatAmount(done));
            if (booked > 0)
                SetCellText(resource, off + colRemainderDone, FormatAmount(done - booked));
        }
        SetCellText(resource, off + colBooked, FormatAmount(booked));
    }
}

void CDeFactoReportByAccounts::AddAccountDocuments(CDeFactoReportRow *row)
{
    // The row is the linked-documents group, and its parent account's id leads the parameters.
    // This level and those below it use the whole date range in one call, with no passes.
    if (!row || !row->parent)
        return;
    CDfRows rows;
    if (DfCallReportProcedure(
            *this, "spDF_Rep_ByAccounts_PPR",
            {row->parent->id, m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        AddDocumentRows(row, rows, kindAccountDocument);
}

void CDeFactoReportByAccounts::AddResourceDocuments(CDeFactoReportRow *row)
{
    // The row is a resource under the linked-resources group. The procedure gets the resource's
    // caption and its id (its cost type, or 0 when named).
    if (!row || !row->parent || !row->parent->parent)
        return;
    CDfRows rows;
    if (DfCallReportProcedure(
            *this, "spDF_Rep_ByAccounts_Resources_PPR",
            {row->caption, row->id, m_params.objectId, m_params.partnerId, m_params.dateFrom, m_params.dateTo}, rows))
        AddDocumentRows(row, rows, kindResourceDocument);
}

void CDeFactoReportByAccounts::AddDocumentRows(CDeFactoReportRow *row, const CDfRows &rows, int kind)
{
    for (int i = 0; i < rows.RowCount(); ++i) {
        CDeFactoReportRow document;
        // A document row keeps its date in id and its number in caption. The line procedures get
        // this pair back to pick the document's lines.
        document.id = ReadInt(rows, i, QStringLiteral("ppr_date"));
        document.caption = ReadText(rows, i, QStringLiteral("ppr_number"));
        document.kind = kind;
        document.image = 9;
        document.style = dfsItem;
        SetCellStyle(&document, colUnit, dfsItemCenter);
        for (int key : {colAmount, colPrice, colDiscount, colBooked})
            SetCellStyle(&document, key, dfsItemRight);
        QString text = QStringLiteral("%1 (%2)").arg(document.caption, DfDayText(document.id));
        const QString partner = ReadText(rows, i, QStringLiteral("partner_name"));
        // The partner is added only when no partner filter is set and the name is not empty,
        // giving, for example, "N (day); partner".
        if (m_params.partnerId == 0 && !partner.isEmpty())
            text += QStringLiteral("; ") + partner;
        SetCellText(&document, colName, text);
        DfFillDocumentCells(*this, &document, rows, i, {colUnit, colAmount, colPrice, colDiscount, colBooked},
                            m_bCurrencyGrouping != 0);
        GetData()->AddRow(row, document);
    }
}

void CDeFactoReportByAccounts::AddAccountDocumentLines(CDeFactoReportRow *row)
{
    // The row is a document under a linked-documents group. Its grandparent is the account whose
    // id comes first.
    if (!row || !row->parent || !row->parent->parent)
        return;
    CDfRows rows;
    if (DfCallReportProcedure(*this, "spDF_Rep_ByAccounts_PPR_Lines",
                              {row->parent->parent->id, row->caption, row->id, m_params.objectId, m_params.partnerId,
                               m_params.dateFrom, m_params.dateTo},
                              rows))
        AddLineRows(row, rows);
}

void CDeFactoReportByAccounts::AddResourceDocumentLines(CDeFactoReportRow *row)
{
    // The row is a document under a resource. The resource's caption and id follow the document's
    // number and date.
    if (!row || !row->parent || !row->parent->parent)
        return;
    CDfRows rows;
    if (DfCallReportProcedure(*this, "spDF_Rep_ByAccounts_Resources_PPR_Lines",
                              {row->caption, row->id, row->parent->caption, row->parent->id, m_params.objectId,
                               m_params.partnerId, m_params.dateFrom, m_params.dateTo},
                              rows))
        AddLineRows(row, rows);
}

void CDeFactoReportByAccounts::AddLineRows(CDeFactoReportRow *row, const CDfRows &rows)
{
    const bool grouping = m_bCurrencyGrouping != 0;
    for (int i = 0; i < rows.RowCount(); ++i) {
        // A null expenses_type counts as 256.
        const int type = rows.Value(i, QStringLiteral("expenses_type")).isNull()
                             ? 256
                             : ReadInt(rows, i, QStringLiteral("expenses_type"));
        CDeFactoReportRow line;
        line.id = ReadInt(rows, i, QStringLiteral("id"));
        line.kind = kindLine;
        line.image = DfKindImage(type);
        line.leaf = 1;
        line.style = dfsSubitem;
        SetCellStyle(&line, colName, dfsSubitemLeft);
        SetCellStyle(&line, colUnit, dfsSubitemCenter);
        SetCellStyle(&line, colObject, dfsSubitemLeft);
        const QString own = ReadText(rows, i, QStringLiteral("expenses_name_ex"));
        QString name;
        // Example: type 300 with its own name "Bolts" gives "custom caption | Bolts". Type 256
        // with "Bolts" gives just "Bolts". An empty own name always uses the custom caption.
        if (type > 256 || own.isEmpty())
            name = GetCustomCaption(ReadInt(rows, i, QStringLiteral("doc_id")), type);
        if (!own.isEmpty())
            name = name.isEmpty() ? own : name + QStringLiteral(" | ") + own;
        SetCellText(&line, colName, name);
        SetCellText(&line, colUnit, ReadText(rows, i, QStringLiteral("ppr_unit")));
        SetCellText(&line, colAmount, FormatQuantity(ReadNumber(rows, i, QStringLiteral("ppr_amount")), grouping));
        SetCellText(&line, colPrice, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_price"))));
        const double discount = ReadNumber(rows, i, QStringLiteral("ppr_discount"));
        // A discount of 0 leaves the cell empty.
        if (discount != 0)
            SetCellText(&line, colDiscount, FormatQuantity(discount, grouping));
        SetCellText(&line, colBooked, FormatAmount(ReadNumber(rows, i, QStringLiteral("ppr_sum"))));
        // The multi-argument arg fills all four markers in one pass, so a % inside a name is not
        // read as a marker.
        SetCellText(&line, colObject,
                    QStringLiteral("%1 (%2); %3 %4")
                        .arg(ReadText(rows, i, QStringLiteral("doc_name")),
                             ReadText(rows, i, QStringLiteral("doc_number")),
                             ReadText(rows, i, QStringLiteral("doc_item_npk")),
                             ReadText(rows, i, QStringLiteral("doc_item_name"))));
        GetData()->AddRow(row, line);
    }
}
