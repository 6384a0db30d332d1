#pragma once

// The reports of the actual-cost module: a base that turns procedure
// results into a lazily expanded tree of rows with fixed columns,
// optionally repeated for every month of the period.
#include "actualcost/DeFactoReportData.h"
#include "actualcost/Procedures.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CADODatabase;
class CDocPropertiesCache;

// The filter of one run, in the order the page fills it.
struct CDeFactoReportParams
{
    qint32 dateFrom = 0;       // first day (day number); 0 without dates
    qint32 dateTo = 65535;     // last day; 65535 without dates
    qint32 splitByMonths = 0;  // repeat the month columns for every calendar month
    qint32 objectId = 0;       // 0 = all objects
    qint32 partnerId = 0;      // 0 = all partners
    qint32 reserved1 = 0;
    qint32 reserved2 = 65535;
    qint32 shortReport = 0;
    qint32 workPerformance = 0;
};

// One whole calendar month of a split report.
struct CDeFactoReportPeriod
{
    int index = 0;
    int firstDay = 0;
    int lastDay = 0;
};
using CDeFactoReportPeriodList = std::vector<CDeFactoReportPeriod>;

// The whole calendar months that the filter's days touch; without dates
// (dateFrom 0) the current month; none when the first day is after the last.
CDeFactoReportPeriodList BuildReportPeriods(int dateFrom, int dateTo);

// Type ids of the reports.
enum DeFactoReportType : int {
    drtBudget = 1,
    drtDocsByPartner = 2,
    drtDocsByObject = 3,
    drtDocsByName = 4,
    drtByAccounts = 5,
    drtPersons = 6,
};

// Filter kinds a report is asked about.
enum DeFactoReportFilter : int {
    drfPartner = 1,
    drfSplitByMonths = 3,
    drfWorkPerformance = 5,
};

// Column definition flag bits.
enum DeFactoColumnFlag : int {
    dcfWorkPerformance = 1, // only with the work-performance data
    dcfMonthly = 2,         // repeated for every month period
};

class CDeFactoReport
{
public:
    // Statements go to the given database, or to the module's database.
    explicit CDeFactoReport(CADODatabase *db = nullptr);
    virtual ~CDeFactoReport();
    CDeFactoReport(const CDeFactoReport &) = delete;
    CDeFactoReport &operator=(const CDeFactoReport &) = delete;

    virtual bool CanShowDetails(const CDeFactoReportRow *row);
    virtual void ShowDetails(CDeFactoReportRow *row);
    virtual bool CanChangeColor(const CDeFactoReportRow *row);
    // Starts a run: clears the data, copies the filter, makes a new
    // properties cache and the period list. Subclasses call it and then
    // SetupColumns with their definition string.
    virtual bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params);
    // Adds the row's children (the top level for the data's root).
    virtual void Expand(CDeFactoReportRow *row);
    virtual void SetCurrencyGrouping(int grouping);
    virtual bool SupportsFilter(int kind);
    virtual bool IsColumnVisible(int index, int type);
    // Appends the output column of a definition; the month name is null for
    // a whole-period column. The number of columns appended.
    virtual int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                          const QString *monthName);

    int GetType() const { return m_nType; }
    // The title when asked for and not empty, else the list name.
    QString GetName(bool useTitle = false) const;
    QString GetDescription() const { return m_strDescription; }

    // Builds the output columns from the definition string (type/flags/
    // caption triples) and the column map from cell keys: a definition's
    // index for the whole period, plus 1000 x (period index + 1) for a
    // month copy.
    void SetupColumns(CDeFactoReportData *data, unsigned stringId);
    // The filter's object has the property set to 1.
    bool IsPropertySet(int propertyId);
    // The user's caption of an extra cost component, else "{kind caption}".
    QString GetCustomCaption(int objectId, int costKind);

    static CDeFactoReportRow *FindChildById(CDeFactoReportRow *row, int id);
    static CDeFactoReportRow *FindChildByCaption(CDeFactoReportRow *row, const QString &text);
    // Write by cell key; false without a row or for a key not in the map
    // (a hidden column).
    bool SetCellText(CDeFactoReportRow *row, int key, const QString &text);
    bool SetCellStyle(CDeFactoReportRow *row, int key, quint16 style);

    const CDeFactoReportParams &GetParams() const { return m_params; }
    const CDeFactoReportPeriodList &GetPeriods() const { return m_periods; }
    CDeFactoReportData *GetData() const { return m_pData; }
    CDocPropertiesCache *GetProperties() const { return m_pProperties.get(); }
    // The output column of a key; -1 when it is not shown.
    int GetColumnIndex(int key) const { return m_columnMap.value(key, -1); }

    // The cell-key offset of a month pass; 0 for the pass without a period.
    static int KeyOffset(const CDeFactoReportPeriod *period) { return period ? 1000 * (period->index + 1) : 0; }
    // Calls the level builder once for the whole filter (no period), then,
    // when split, once per period in order with its first and last day.
    void RunPasses(const std::function<void(const CDeFactoReportPeriod *period, int from, int to)> &builder) const;

    // The procedure call of every level: the named procedure with integer
    // (and text) parameters in order; false when it cannot run, and the
    // builder then adds nothing.
    bool CallProcedure(const QString &name, const QVariantList &params, CDfRows &rows) const;
    // Reading result columns: NULL keeps the default (0, empty); numbers
    // accept a decimal comma or point; ids, types and colours are decimal
    // integers (anything else 0).
    static double ReadNumber(const CDfRows &rows, int record, const QString &column);
    static int ReadInt(const CDfRows &rows, int record, const QString &column);
    static QString ReadText(const CDfRows &rows, int record, const QString &column);
    // The stored highlight of the record (`color`) onto the row; the
    // default colour when it is absent or NULL.
    static void ReadColour(const CDfRows &rows, int record, CDeFactoReportRow &row);

    // Money: 2 decimals, the currency grouping, a zero shown as 0.00.
    QString FormatAmount(double value) const;
    // Quantities: at most 4 decimals.
    static QString FormatQuantity(double value, bool grouping = false);
    // A share (ratio) as a percentage.
    static QString FormatShare(double ratio);

protected:
    CADODatabase *Database() const;

    int m_nType = 0;
    QString m_strName;
    QString m_strTitle;
    QString m_strDescription;
    CDeFactoReportParams m_params;
    std::unique_ptr<CDocPropertiesCache> m_pProperties;
    QHash<int, int> m_columnMap;
    int m_bCurrencyGrouping = 0;
    CDeFactoReportPeriodList m_periods;
    CDeFactoReportData *m_pData = nullptr;

private:
    CADODatabase *m_db;
};

// Creating a report by type id: one line per report in the table.
using DeFactoReportFactory = std::unique_ptr<CDeFactoReport> (*)(CADODatabase *db);
struct DeFactoReportEntry
{
    int type;
    DeFactoReportFactory create;
};
const std::vector<DeFactoReportEntry> &DeFactoReportTypes();
// None for an unknown type.
std::unique_ptr<CDeFactoReport> CreateDeFactoReport(int type, CADODatabase *db = nullptr);

// Highlight colours that the user gave report rows, one per report type,
// row kind and row id; the report procedures return them as `color`.
// Reads those of one report type and row kind (row id -> colour).
bool DfLoadHighlights(CADODatabase *db, int reportType, int rowKind, QHash<int, int> &colours);
// Stores a colour: report type, row kind, row id, colour (the default
// colour -16777216 clears the stored one). No rows.
bool spSetVisualize_Highlight(CADODatabase *db, const QVariantList &params, CDfRows &out);
