/*
 * Provides the shared machinery of the actual-cost reports. Prepare resets the output data, copies
 * the filter, makes a fresh properties cache and, when the report is split by months, builds the
 * period list. SetupColumns then turns a string of type/flags/caption triples into output columns
 * and a key-to-column map: whole-period columns first, then each monthly column once per period.
 * Level builders use RunPasses and CallProcedure to query the whole range and each month, read
 * columns with the Read helpers, and write cells by key. Highlights live in tblVisualize_Highlight
 * and are replaced inside a transaction.
 */
#include "actualcost/DeFactoReport.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoReportIds.h"
#include "actualcost/DocProperties.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/ResourceStrings.h"
#include "platform/AdoDatabase.h"
#include "platform/StringTable.h"
#include "platform/Transaction.h"

#include <QDate>

namespace {

int FirstOfMonth(const QDate &date)
{
    return DayNumber(QDate(date.year(), date.month(), 1));
}

CDeFactoReportPeriod Month(int index, const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    // The last day is the day before the next month's first day. For February 2024, addMonths(1)
    // gives 1 March, so lastDay is the day number of 29 February.
    return {index, DayNumber(first), DayNumber(first.addMonths(1)) - 1};
}

// A column read as a decimal integer; NULL, absent or not a number: 0.
int DecimalInt(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    // Text is trimmed so padded values parse. A value such as "12.5" fails toLongLong, so ok stays
    // false and the result is 0.
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    return ok ? int(number) : 0;
}

} // namespace

CDeFactoReportPeriodList BuildReportPeriods(int dateFrom, int dateTo)
{
    CDeFactoReportPeriodList periods;
    // Without dates the range is only the current month, and dateTo is ignored.
    if (dateFrom == 0) {
        periods.push_back(Month(0, QDate::currentDate()));
        return periods;
    }
    if (dateFrom > dateTo)
        return periods;
    // Every day's month in turn is the same as every month whose first
    // day is not after the last day, starting with the first day's month.
    QDate month = DateFromDayNumber(dateFrom);
    month = QDate(month.year(), month.month(), 1);
    // Each month is listed while its first day is not after dateTo. From 15 January to 3 March
    // this gives January (index 0), February (1) and March (2); 1 April is past 3 March, so the
    // loop stops.
    for (int index = 0; index == 0 || FirstOfMonth(month) <= dateTo; ++index) {
        periods.push_back(Month(index, month));
        month = month.addMonths(1);
    }
    return periods;
}

CDeFactoReport::CDeFactoReport(CADODatabase *db) : m_db(db) {}

CDeFactoReport::~CDeFactoReport() = default;

CADODatabase *CDeFactoReport::Database() const
{
    // The pointer given at construction wins; a null one falls back to the module connection on
    // every call.
    return m_db ? m_db : DeFactoConnection();
}

bool CDeFactoReport::CanShowDetails(const CDeFactoReportRow *)
{
    return false;
}

void CDeFactoReport::ShowDetails(CDeFactoReportRow *) {}

bool CDeFactoReport::CanChangeColor(const CDeFactoReportRow *)
{
    return false;
}

bool CDeFactoReport::Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params)
{
    if (!data || !params)
        return false;
    // The data is not owned. It must outlive the run, because the builders reach it through
    // GetData.
    m_pData = data;
    data->columns.clear();
    data->root.children.clear();
    data->root.texts.clear();
    data->root.styles.clear();
    data->root.colour = kDeFactoDefaultColour;
    data->title = GetName(true);
    // The filter is copied before the periods are built, since BuildReportPeriods reads the copy.
    // The column map and periods are cleared here so SetupColumns starts from nothing.
    m_params = *params;
    // The cache gets the constructor's pointer, not Database()'s fallback.
    m_pProperties = std::make_unique<CDocPropertiesCache>(m_db);
    m_columnMap.clear();
    m_periods.clear();
    if (m_params.splitByMonths)
        m_periods = BuildReportPeriods(m_params.dateFrom, m_params.dateTo);
    return true;
}

void CDeFactoReport::Expand(CDeFactoReportRow *) {}

void CDeFactoReport::SetCurrencyGrouping(int grouping)
{
    m_bCurrencyGrouping = grouping;
}

bool CDeFactoReport::SupportsFilter(int)
{
    return false;
}

bool CDeFactoReport::IsColumnVisible(int, int)
{
    return false;
}

int CDeFactoReport::AddColumn(CDeFactoReportData *, int, const QString &, int, const QString *)
{
    return 0;
}

QString CDeFactoReport::GetName(bool useTitle) const
{
    return useTitle && !m_strTitle.isEmpty() ? m_strTitle : m_strName;
}

void CDeFactoReport::SetupColumns(CDeFactoReportData *data, unsigned stringId)
{
    if (!data)
        return;
    QStringList pieces;
    SplitResString(stringId, pieces);
    // A split report needs a second header row for the month group captions.
    data->headerRows = m_params.splitByMonths ? 2 : 1;

    struct Definition
    {
        int type;
        int flags;
        QString caption;
    };
    std::vector<Definition> definitions;
    // Only complete triples are read. With 7 pieces, i stops at 3, so there are 2 definitions and
    // the last piece is ignored.
    for (qsizetype i = 0; i + 2 < pieces.size(); i += 3)
        definitions.push_back({pieces[i].toInt(), pieces[i + 1].toInt(), pieces[i + 2]});

    const auto present = [this](const Definition &definition) {
        // A work-performance column appears only when the filter asks for work performance.
        return !(definition.flags & dcfWorkPerformance) || m_params.workPerformance;
    };
    int count = 0;
    for (size_t index = 0; index < definitions.size(); ++index) {
        const Definition &definition = definitions[index];
        if (present(definition) && IsColumnVisible(int(index), definition.type)) {
            // The key maps to the first output column of the definition; AddColumn reports how
            // many columns it added.
            m_columnMap.insert(int(index), count);
            count += AddColumn(data, int(index), definition.caption, definition.type, nullptr);
        }
    }
    if (!m_params.splitByMonths)
        return;

    QStringList months;
    SplitResString(kIdsMonthShortNames, months);
    for (const CDeFactoReportPeriod &period : m_periods) {
        const int month = DateFromDayNumber(period.firstDay).month();
        // Month names sit at odd positions after their numbers, so March (3) reads position 5. A
        // missing name gives an empty one.
        const QString name = 2 * month - 1 < months.size() ? months[2 * month - 1] : QString();
        for (size_t index = 0; index < definitions.size(); ++index) {
            const Definition &definition = definitions[index];
            if (present(definition) && (definition.flags & dcfMonthly) &&
                IsColumnVisible(int(index), definition.type)) {
                // The key is the definition index plus the period offset. Definition 4 in period
                // index 2 gets key 4 + 3000 = 3004.
                m_columnMap.insert(int(index) + KeyOffset(&period), count);
                count += AddColumn(data, int(index), definition.caption, definition.type, &name);
            }
        }
    }
}

bool CDeFactoReport::IsPropertySet(int propertyId)
{
    if (!m_pProperties)
        return false;
    // Only a stored value of exactly 1 counts as set.
    return m_pProperties->GetProperty(m_params.objectId, propertyId)->m_nValue == 1;
}

QString CDeFactoReport::GetCustomCaption(int objectId, int costKind)
{
    if (m_pProperties && costKind > 256) {
        // For cost kind 768 this reads property 768/256*100 + 29903 = 30203. Integer division
        // drops the low byte, so kinds 768 through 1023 share that property.
        const QString text = m_pProperties->GetProperty(objectId, costKind / 256 * 100 + 29903)->m_strValue;
        if (!text.isEmpty())
            return text;
    }
    // Used when no user caption is stored or the kind is 256 or less.
    return QStringLiteral("{%1}").arg(LoadString(GetCostKindCaptionId(costKind, false, false)));
}

CDeFactoReportRow *CDeFactoReport::FindChildById(CDeFactoReportRow *row, int id)
{
    if (!row)
        return nullptr;
    for (const auto &child : row->children)
        if (child->id == id)
            return child.get();
    return nullptr;
}

CDeFactoReportRow *CDeFactoReport::FindChildByCaption(CDeFactoReportRow *row, const QString &text)
{
    if (!row)
        return nullptr;
    for (const auto &child : row->children)
        if (child->caption.compare(text, Qt::CaseSensitive) == 0)
            return child.get();
    return nullptr;
}

bool CDeFactoReport::SetCellText(CDeFactoReportRow *row, int key, const QString &text)
{
    const auto it = m_columnMap.constFind(key);
    if (!row || it == m_columnMap.cend())
        return false;
    // A mapped key with a negative column still reports success but writes nothing.
    if (*it >= 0)
        row->texts[*it] = text;
    return true;
}

bool CDeFactoReport::SetCellStyle(CDeFactoReportRow *row, int key, quint16 style)
{
    const auto it = m_columnMap.constFind(key);
    if (!row || it == m_columnMap.cend())
        return false;
    if (*it >= 0)
        row->styles[*it] = style;
    return true;
}

void CDeFactoReport::RunPasses(
    const std::function<void(const CDeFactoReportPeriod *period, int from, int to)> &builder) const
{
    // The whole-range pass always runs first with the filter's own dates, so month passes come
    // after it in period order.
    builder(nullptr, m_params.dateFrom, m_params.dateTo);
    if (!m_params.splitByMonths)
        return;
    for (const CDeFactoReportPeriod &period : m_periods)
        builder(&period, period.firstDay, period.lastDay);
}

bool CDeFactoReport::CallProcedure(const QString &name, const QVariantList &params, CDfRows &rows) const
{
    return DfCallProcedure(Database(), name, params, rows);
}

double CDeFactoReport::ReadNumber(const CDfRows &rows, int record, const QString &column)
{
    const QVariant value = rows.Value(record, column);
    return value.isNull() ? 0.0 : ParseNumberBstr(value.toString());
}

int CDeFactoReport::ReadInt(const CDfRows &rows, int record, const QString &column)
{
    return DecimalInt(rows.Value(record, column));
}

QString CDeFactoReport::ReadText(const CDfRows &rows, int record, const QString &column)
{
    const QVariant value = rows.Value(record, column);
    return value.isNull() ? QString() : value.toString();
}

void CDeFactoReport::ReadColour(const CDfRows &rows, int record, CDeFactoReportRow &row)
{
    const QVariant value = rows.Value(record, QStringLiteral("color"));
    // A colour that is not a decimal integer becomes 0, not the default colour.
    row.colour = value.isNull() ? kDeFactoDefaultColour : quint32(DecimalInt(value));
}

QString CDeFactoReport::FormatAmount(double value) const
{
    return FormatFixed(value, 2, m_bCurrencyGrouping != 0, 0);
}

QString CDeFactoReport::FormatQuantity(double value, bool grouping)
{
    return FormatNumber(value, 4, grouping);
}

QString CDeFactoReport::FormatShare(double ratio)
{
    // A ratio of 0.125 is passed on as 12.5.
    return FormatPercent(ratio * 100.0);
}

bool DfLoadHighlights(CADODatabase *db, int reportType, int rowKind, QHash<int, int> &colours)
{
    // The hash is cleared first, so it is empty whenever false is returned.
    colours.clear();
    CADORecordset rows(db);
    if (!db || !rows.Open(QStringLiteral("SELECT [row_id], [color] FROM dbo.[tblVisualize_Highlight] WHERE "
                                         "[deleted]=0 AND [report_type]=? AND [row_kind]=?"),
                          CADORecordset::openQuery, {reportType, rowKind}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int id = 0, colour = 0;
        rows.GetFieldValue(QStringLiteral("row_id"), id);
        rows.GetFieldValue(QStringLiteral("color"), colour);
        colours.insert(id, colour);
    }
    return true;
}

bool spSetVisualize_Highlight(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (!db || params.size() < 4)
        return false;
    const int type = params[0].toInt(), kind = params[1].toInt(), id = params[2].toInt();
    // The colour is read through a 64-bit value, so it can arrive as an unsigned COLORREF such as
    // 0xFF000000. It is then compared as an int with the default, -16777216.
    const int colour = int(params[3].toLongLong());
    CTransaction transaction(db);
    // Deleting first keeps at most one row per report type, row kind and row id.
    bool ok = transaction.IsOpen() &&
              db->Execute(QStringLiteral("DELETE FROM dbo.[tblVisualize_Highlight] WHERE [report_type]=? AND "
                                         "[row_kind]=? AND [row_id]=?"),
                          {type, kind, id});
    // The default colour is no highlight: nothing stays stored.
    if (ok && colour != int(kDeFactoDefaultColour))
        ok = db->Execute(QStringLiteral("INSERT INTO dbo.[tblVisualize_Highlight] ([report_type], [row_kind], "
                                        "[row_id], [color]) VALUES (?, ?, ?, ?)"),
                         {type, kind, id, colour});
    // ok decides how the transaction is finished, and Finish's result is what the call returns.
    return transaction.Finish(ok);
}
