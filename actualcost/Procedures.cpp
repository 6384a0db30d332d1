#include "actualcost/Procedures.h"

#include "platform/AdoDatabase.h"

#include <QDate>
#include <climits>
#include <set>

namespace {

// Day numbers count from 30 December 1899.
const QDate kDayZero(1899, 12, 30);

struct Signature
{
    DfProcedure function;
    int parameters;
};

const QHash<QString, Signature> &Table()
{
    static const QHash<QString, Signature> table{
        {QStringLiteral("spDF_PPR_Years"), {&spDF_PPR_Years, 2}},
        {QStringLiteral("spDF_PPR_Months"), {&spDF_PPR_Months, 3}},
    };
    return table;
}

// The dates of the live lines that pass the object and resource filters,
// within [first, last].
bool LineDates(CADODatabase *db, int object, int resource, int first, int last, std::set<int> &dates)
{
    CADORecordset rows(db);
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
    if (row < 0 || row >= RowCount() || index < 0 || index >= m_rows[size_t(row)].size())
        return {};
    return m_rows[size_t(row)][index];
}

const QHash<QString, DfProcedure> &DfProcedures()
{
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
    out.Clear();
    const auto it = Table().constFind(name);
    if (it == Table().cend() || params.size() != it->parameters)
        return false;
    return it->function(db, params, out);
}

bool spDF_PPR_Years(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("PPR_Year")});
    std::set<int> dates;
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
