/*
 * Implements the module's report procedures as plain functions over the ADO database, reachable by
 * name. A static table pairs each name with its function and exact parameter count.
 * DfCallProcedure clears the output, checks both, and dispatches; DfProcedures exposes the same
 * functions without the counts. Each procedure sets its result columns on CDfRows first, then adds
 * rows in that column order. The cost-document procedures read tblPPR, treat -1 as no filter for
 * object and resource, take dates as day numbers from kDayZero, and group lines in memory, sorted
 * by std::set or std::map.
 */
#include "actualcost/Procedures.h"
#include "actualcost/ReportProcedures.h"

#include "actualcost/DeFactoReport.h"
#include "actualcost/ReportBudgetProcedures.h"

#include "platform/AdoDatabase.h"

#include <QDate>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

// Day numbers count from 30 December 1899.
const QDate kDayZero(1899, 12, 30);

// The count is compared with params.size() for equality, so extra parameters are refused as well
// as missing ones.
struct Signature
{
    DfProcedure function;
    int parameters;
};

const QHash<QString, Signature> &Table()
{
    // A function-local static, built on first use and shared by DfProcedures and DfCallProcedure.
    static const QHash<QString, Signature> table{
        {QStringLiteral("spDF_Rep_ByAccounts_Accounts"), {&spDF_Rep_ByAccounts_Accounts, 5}},
        {QStringLiteral("spDF_Rep_ByAccounts_PPR_Count"), {&spDF_Rep_ByAccounts_PPR_Count, 5}},
        {QStringLiteral("spDF_Rep_ByAccounts_Resources"), {&spDF_Rep_ByAccounts_Resources, 5}},
        {QStringLiteral("spDF_Rep_ByAccounts_PPR"), {&spDF_Rep_ByAccounts_PPR, 5}},
        {QStringLiteral("spDF_Rep_ByAccounts_Resources_PPR"), {&spDF_Rep_ByAccounts_Resources_PPR, 6}},
        {QStringLiteral("spDF_Rep_ByAccounts_PPR_Lines"), {&spDF_Rep_ByAccounts_PPR_Lines, 7}},
        {QStringLiteral("spDF_Rep_ByAccounts_Resources_PPR_Lines"), {&spDF_Rep_ByAccounts_Resources_PPR_Lines, 8}},
        {QStringLiteral("spDF_Rep_DocsByName_Types"), {&spDF_Rep_DocsByName_Types, 4}},
        {QStringLiteral("spDF_Rep_DocsByName_Names"), {&spDF_Rep_DocsByName_Names, 5}},
        {QStringLiteral("spDF_Rep_DocsByName_PPR"), {&spDF_Rep_DocsByName_PPR, 6}},
        {QStringLiteral("spDF_Rep_DocsByName_PPR_Lines"), {&spDF_Rep_DocsByName_PPR_Lines, 8}},
        {QStringLiteral("spDF_Rep_DocsByObject_Objects"), {&spDF_Rep_DocsByObject_Objects, 4}},
        {QStringLiteral("spDF_Rep_DocsByObject_PPR"), {&spDF_Rep_DocsByObject_PPR, 4}},
        {QStringLiteral("spDF_Rep_DocsByObject_PPR_Lines"), {&spDF_Rep_DocsByObject_PPR_Lines, 6}},
        {QStringLiteral("spDF_Rep_DocsByPartner_Partners"), {&spDF_Rep_DocsByPartner_Partners, 4}},
        {QStringLiteral("spDF_Rep_DocsByPartner_PPR"), {&spDF_Rep_DocsByPartner_PPR, 4}},
        {QStringLiteral("spDF_Rep_DocsByPartner_PPR_Lines"), {&spDF_Rep_DocsByPartner_PPR_Lines, 6}},
        {QStringLiteral("spDF_Rep_Persons_Persons"), {&spDF_Rep_Persons_Persons, 3}},
        {QStringLiteral("spDF_Rep_Persons_Doc"), {&spDF_Rep_Persons_Doc, 4}},
        {QStringLiteral("spDF_Rep_Persons_DocItem"), {&spDF_Rep_Persons_DocItem, 4}},
        {QStringLiteral("spDF_PPR_Years"), {&spDF_PPR_Years, 2}},
        {QStringLiteral("spDF_PPR_Months"), {&spDF_PPR_Months, 3}},
        {QStringLiteral("spDF_PPR_PPR"), {&spDF_PPR_PPR, 4}},
        {QStringLiteral("spDF_PPR_PPRLines"), {&spDF_PPR_PPRLines, 5}},
        {QStringLiteral("spSetVisualize_Highlight"), {&spSetVisualize_Highlight, 4}},
        {QStringLiteral("spDF_Rep_Budget_Doc"), {&spDF_Rep_Budget_Doc, 4}},
        {QStringLiteral("spDF_Rep_Budget_DocItem"), {&spDF_Rep_Budget_DocItem, 5}},
        {QStringLiteral("spDF_Rep_Budget_DocSubitem"), {&spDF_Rep_Budget_DocSubitem, 5}},
        {QStringLiteral("spDF_Rep_Budget_DocItem_PPR"), {&spDF_Rep_Budget_DocItem_PPR, 6}},
    };
    return table;
}

// The dates of the live lines that pass the object and resource filters,
// within [first, last].
bool LineDates(CADODatabase *db, int object, int resource, int first, int last, std::set<int> &dates)
{
    CADORecordset rows(db);
    // Each filter value is bound twice, once for the -1 test and once for the column test, so the
    // list holds object and resource twice each. Found dates go into the caller's set, which keeps
    // them sorted and without duplicates.
    if (!db || !rows.Open(QStringLiteral("SELECT DISTINCT [date] FROM dbo.[tblPPR] WHERE [deleted]=0 AND "
                                         "(?=-1 OR [doc_id]=?) AND (?=-1 OR [expenses_id]=?) AND "
                                         "[date]>=? AND [date]<=?"),
                          CADORecordset::openQuery, {object, object, resource, resource, first, last}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int day = 0;
        rows.GetFieldValue(QStringLiteral("date"), day);
        dates.insert(day);
    }
    return true;
}

// Day numbers as stored in the line table: 31 December 1899 is 1, and 1 January 2024 is 45292.
int DayNumber(const QDate &date)
{
    return int(kDayZero.daysTo(date));
}

} // namespace

void CDfRows::Clear()
{
    m_columns.clear();
    m_rows.clear();
}

QVariant CDfRows::Value(int row, const QString &column) const
{
    const qsizetype index = m_columns.indexOf(column);
    // The index is also checked against the row's own length, since AddRow accepts rows of any
    // length; a short row reads as null for its missing columns.
    if (row < 0 || row >= RowCount() || index < 0 || index >= m_rows[size_t(row)].size())
        return {};
    return m_rows[size_t(row)][index];
}

const QHash<QString, DfProcedure> &DfProcedures()
{
    // Built once from the table, dropping the parameter counts. A caller using this map directly
    // bypasses the exact count check of DfCallProcedure.
    static const QHash<QString, DfProcedure> procedures = [] {
        QHash<QString, DfProcedure> byName;
        for (auto it = Table().cbegin(); it != Table().cend(); ++it)
            byName.insert(it.key(), it.value().function);
        return byName;
    }();
    return procedures;
}

bool DfCallProcedure(CADODatabase *db, const QString &name, const QVariantList &params, CDfRows &out)
{
    // Cleared before the lookup, so a refused call leaves no rows or columns from an earlier call.
    out.Clear();
    const auto it = Table().constFind(name);
    if (it == Table().cend() || params.size() != it->parameters)
        return false;
    return it->function(db, params, out);
}

bool spDF_PPR_Years(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    // Columns are set before the parameter check, so a failed call still reports its column.
    out.SetColumns({QStringLiteral("PPR_Year")});
    std::set<int> dates;
    // INT_MIN..INT_MAX lets every date through; the years come out ascending and once each from
    // the std::set.
    if (params.size() < 2 || !LineDates(db, params[0].toInt(), params[1].toInt(), INT_MIN, INT_MAX, dates))
        return false;
    std::set<int> years;
    for (int day : dates)
        years.insert(kDayZero.addDays(day).year());
    for (int year : years)
        out.AddRow({year});
    return true;
}

bool spDF_PPR_Months(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("PPR_Month")});
    if (params.size() < 3)
        return false;
    const int year = params[0].toInt();
    std::set<int> dates;
    // The year's bounds as day numbers: for 2024, 45292 to 45657, both included by the query's >=
    // and <=.
    if (!LineDates(db, params[1].toInt(), params[2].toInt(), DayNumber(QDate(year, 1, 1)),
                   DayNumber(QDate(year, 12, 31)), dates))
        return false;
    std::set<int> months;
    for (int day : dates)
        months.insert(kDayZero.addDays(day).month());
    for (int month : months)
        out.AddRow({month});
    return true;
}

double PprNetPrice(double price, double discount)
{
    // The discount is a percentage: a price of 200 with a discount of 15 gives 200 - 30 = 170. A
    // zero discount returns the price untouched.
    return discount != 0 ? price - price * 0.01 * discount : price;
}

double PprLineSum(double price, double discount, double amount)
{
    // Rounds the product to cents: 9.99 at 10 off is 8.991, times 3 is 26.973, giving 26.97.
    return std::round(PprNetPrice(price, discount) * amount * 100.0) / 100.0;
}

bool spDF_PPR_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("PPR_Date"), QStringLiteral("PPR_Number"), QStringLiteral("PPR_Partner"),
                    QStringLiteral("PPR_PartnerID"), QStringLiteral("PPR_Sum")});
    if (!db || params.size() < 4)
        return false;
    // Parameters 0 and 1 are the first and last day numbers; 2 and 3 are the object and resource
    // filters, each bound twice in the query.
    const int object = params[2].toInt();
    const int resource = params[3].toInt();
    CADORecordset rows(db);
    // A document is its date, number and partner; its sum is that of its
    // lines' rounded net sums, as the page adds them up.
    if (!rows.Open(
            QStringLiteral("SELECT P.[date], P.[number], COALESCE(P.[partner_id], 0) AS [partner], "
                           "PP.[name] AS [partner_name], P.[amount], P.[price], P.[discount] FROM dbo.[tblPPR] P "
                           "LEFT OUTER JOIN dbo.[tblPPR_Partners] PP ON P.[partner_id]=PP.[id] WHERE "
                           "P.[deleted]=0 AND P.[date]>=? AND P.[date]<=? AND (?=-1 OR P.[doc_id]=?) AND "
                           "(?=-1 OR P.[expenses_id]=?)"),
            CADORecordset::openQuery, {params[0].toInt(), params[1].toInt(), object, object, resource, resource}))
        return false;
    struct Document
    {
        QString partner;
        double sum = 0;
    };
    // Keyed by date, number and partner id, so lines sharing all three form one document. Rows
    // come out sorted by date, then number, then partner, and one number with two partners makes
    // two documents.
    std::map<std::tuple<int, QString, int>, Document> documents;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        int date = 0, partner = 0;
        QString number, name;
        double amount = 0, price = 0, discount = 0;
        rows.GetFieldValue(QStringLiteral("date"), date);
        rows.GetFieldValue(QStringLiteral("number"), number);
        rows.GetFieldValue(QStringLiteral("partner"), partner);
        rows.GetFieldValue(QStringLiteral("partner_name"), name);
        rows.GetFieldValue(QStringLiteral("amount"), amount);
        rows.GetFieldValue(QStringLiteral("price"), price);
        rows.GetFieldValue(QStringLiteral("discount"), discount);
        Document &document = documents[{date, number, partner}];
        // Every line of a document shares its partner id, so overwriting the name on each line
        // keeps the same joined name.
        document.partner = name;
        // Each line is rounded before it is added, so a document's sum is the sum of its rounded
        // line figures.
        document.sum += PprLineSum(price, discount, amount);
    }
    for (const auto &[key, document] : documents)
        out.AddRow({std::get<0>(key), std::get<1>(key), document.partner, std::get<2>(key),
                    std::round(document.sum * 100.0) / 100.0});
    return true;
}

bool spDF_PPR_PPRLines(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    const QStringList columns{QStringLiteral("id"),
                              QStringLiteral("doc_num"),
                              QStringLiteral("doc_item_npk"),
                              QStringLiteral("expenses_name"),
                              QStringLiteral("expenses_name_ex"),
                              QStringLiteral("amount"),
                              QStringLiteral("price"),
                              QStringLiteral("discount"),
                              QStringLiteral("unit"),
                              QStringLiteral("doc_name"),
                              QStringLiteral("doc_item_name"),
                              QStringLiteral("doc_item_code")};
    out.Clear();
    out.SetColumns(columns);
    if (!db || params.size() < 5)
        return false;
    // Parameters are the date as a day number, the number as text, the partner id, then the object
    // and resource filters. Partner 0 matches lines with no partner through the COALESCE.
    const int object = params[3].toInt();
    const int resource = params[4].toInt();
    CADORecordset rows(db);
    if (!rows.Open(
            QStringLiteral("SELECT P.[id], D.[number] AS [doc_num], DI.[npk] AS [doc_item_npk], E.[name_clx] AS "
                           "[expenses_name], P.[expenses_name_ex], P.[amount], P.[price], P.[discount], P.[unit], "
                           "D.[name_object] AS [doc_name], DI.[name] AS [doc_item_name], DI.[code] AS "
                           "[doc_item_code] FROM dbo.[tblPPR] P LEFT OUTER JOIN dbo.[tblDocsItemsExpenses] E ON "
                           "P.[expenses_id]=E.[id] LEFT OUTER JOIN dbo.[tblDocsItems] DI ON "
                           "P.[doc_item_id]=DI.[id] LEFT OUTER JOIN dbo.[tblDocs] D ON P.[doc_id]=D.[id] WHERE "
                           "P.[deleted]=0 AND P.[date]=? AND P.[number]=? AND COALESCE(P.[partner_id], 0)=? AND "
                           "(?=-1 OR P.[doc_id]=?) AND (?=-1 OR P.[expenses_id]=?) ORDER BY P.[id]"),
            CADORecordset::openQuery,
            {params[0].toInt(), params[1].toString(), params[2].toInt(), object, object, resource, resource}))
        return false;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        QVariantList values;
        // Values are read by name in the order of columns, so each added row lines up with
        // SetColumns above; id, amount, price and discount may stay null.
        for (const QString &column : columns) {
            QVariant value;
            rows.GetFieldValue(column, value);
            // Texts read NULL as empty.
            if (value.isNull() && column != QLatin1String("id") && column != QLatin1String("amount") &&
                column != QLatin1String("price") && column != QLatin1String("discount"))
                value = QString();
            values << value;
        }
        out.AddRow(values);
    }
    return true;
}
