/*
 * Reads and writes the time sheet of one document: its periods and their locks, the items and
 * labour resources of the estimate, the employees assigned to each resource, and their hours per
 * period. Loaders walk the tree top-down: items of a parent, labour resources of an item,
 * assignments of a resource, then LoadHours for a batch of assignment ids. Writers go through the
 * Df helpers on the tables named below. StoreHours and TogglePeriodLock both consult the lock set
 * of a TimeSheetPeriods already loaded, and TogglePeriodLock updates that set itself after a
 * successful write. The period dialog and the employee register use the same helpers for their own
 * tables.
 */
#include "actualcost/TimeSheetModel.h"

#include "actualcost/DeFactoDb.h"
#include "actualcost/PlannedResource.h"
#include "actualcost/ProcurementModel.h"
#include "core/Dates.h"
#include "core/TextHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/SqlDialect.h"
#include "platform/Transaction.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Table names handed to the DfUpsert, DfSoftDelete and DfInsert helpers.
const char *const kPeriods = "tblTimeTablePeriods";
const char *const kPersons = "tblTimeTablePersons";
const char *const kHours = "tblDocsItemsExpensesTimeTable";
const char *const kAssignments = "tblDocsItemsExpensesTimeTablePersons";

// The labour kind of a resource.
constexpr int kLabour = 32;
// Ids per hours query: enough for a screen of rows, few enough parameters
// for either engine.
constexpr size_t kHoursBatch = 200;

// Reads every person column. added_date goes through QVariant, so a NULL date gives an invalid
// QDateTime.
PersonRow ReadPerson(CADORecordset &rs)
{
    PersonRow p;
    p.id = DfIntField(rs, "id");
    p.name = DfTextField(rs, "name");
    p.surname = DfTextField(rs, "surname");
    p.code = DfTextField(rs, "code");
    p.comment = DfTextField(rs, "comment");
    p.rate = DfRealField(rs, "rate");
    p.deleted = DfIntField(rs, "deleted") != 0;
    p.addedUser = DfTextField(rs, "added_user");
    QVariant added;
    rs.GetFieldValue(QStringLiteral("added_date"), added);
    p.addedDate = added.toDateTime();
    return p;
}

} // namespace

// ---- The sheet ----

QString TimeSheetPeriods::Caption(int period) const
{
    const auto it = captions.find(period);
    // A period without a stored caption shows its one-based number, e.g. period 0 as "#1".
    return it != captions.end() ? it->second : QString::asprintf("#%i", period + 1);
}

TimeSheetPeriods LoadTimeSheetPeriods(CADODatabase *db, int docId)
{
    TimeSheetPeriods periods;
    CADORecordset rs(db);
    // The outer join keeps the document row when it has no period rows, so the count is still
    // read.
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT D.timetable_periods, P.[period], P.[caption], P.[locked] FROM dbo.tblDocs D "
                               "LEFT OUTER JOIN dbo.tblTimeTablePeriods P ON D.[id] = P.doc_id AND P.[deleted] = 0 "
                               "WHERE (D.[deleted] = 0) AND (D.[id] = ?) ORDER BY P.[period]"),
                {docId}))
        return periods;
    bool first = true;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The count repeats on every joined row, so it is taken from the first only.
        if (first)
            periods.count = DfIsNull(rs, "timetable_periods") ? 0 : DfIntField(rs, "timetable_periods");
        first = false;
        // A NULL period is the outer join's filler row for a document without periods.
        if (DfIsNull(rs, "period"))
            continue;
        const int period = DfIntField(rs, "period");
        if (!DfIsNull(rs, "caption"))
            periods.captions[period] = DfTextField(rs, "caption");
        // Only the value 1 counts as locked.
        if (DfIntField(rs, "locked") == 1)
            periods.locked.insert(period);
    }
    return periods;
}

QString TimeSheetItemRow::Caption() const
{
    // Example: npk "1.2", name "Walls", code "K7" gives "1.2 Walls [K7]"; with no code it gives
    // "1.2 Walls".
    return code.isEmpty() ? QStringLiteral("%1 %2").arg(npk, name) : QStringLiteral("%1 %2 [%3]").arg(npk, name, code);
}

std::vector<TimeSheetItemRow> LoadTimeSheetItems(CADODatabase *db, int docId, int parentId)
{
    std::vector<TimeSheetItemRow> rows;
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT [id], npk, [name], code, [amount], [unit], parent_id_w_code FROM "
                               "dbo.tblDocsItems WHERE [deleted]=0 AND [doc_id]=? AND [parent_id]=? ORDER BY "
                               "[order], [id]"),
                {docId, parentId}))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TimeSheetItemRow row;
        row.id = DfIntField(rs, "id");
        row.npk = DfTextField(rs, "npk");
        row.name = DfTextField(rs, "name");
        row.code = DfTextField(rs, "code");
        row.unit = DfTextField(rs, "unit");
        row.amount = DfRealField(rs, "amount");
        row.codeItemId = DfIntField(rs, "parent_id_w_code");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TimeSheetResourceRow> LoadLabourResources(CADODatabase *db, int docId, int itemId)
{
    std::vector<TimeSheetResourceRow> rows;
    CADORecordset rs(db);
    // Only labour from the estimate: resources added in the module have no
    // kqn_id.
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT E.[id], E.name_clx, E.[unit], E.[price] AS unit_price, E.subitem_aux, "
                               "E.[special], E.[amount], I.[amount] AS item_amount FROM dbo.tblDocsItemsExpenses E "
                               "INNER JOIN "
                               "dbo.tblDocsItems I ON E.parent_id = I.[id] WHERE E.[deleted]=0 AND E.[doc_id]=? AND "
                               "E.[parent_id]=? AND I.[deleted] = 0 AND E.[type] = ? AND E.kqn_id <> 0 "
                               "ORDER BY E.[type], E.name_clx, E.[id]"),
                {docId, itemId, kLabour}))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TimeSheetResourceRow row;
        row.id = DfIntField(rs, "id");
        row.name = DfTextField(rs, "name_clx");
        row.unit = DfTextField(rs, "unit");
        row.unitPrice = DfRealField(rs, "unit_price");
        // The total quantity is the planned quantity for the item's amount, the same derivation
        // the resource tree uses.
        row.totalAmount = DfPlanResource(DfRealField(rs, "item_amount"), DfRealField(rs, "amount"), row.unitPrice,
                                         DfIntField(rs, "special"))
                              .quantity;
        row.auxiliary = DfIntField(rs, "subitem_aux") == 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString TimeSheetAssignmentRow::Caption(const QString &deletedText) const
{
    const QString names = QStringLiteral("%1 %2").arg(name, surname);
    // A deleted person still shows, wrapped in brackets with the given text after a dash.
    return personDeleted ? QStringLiteral("[%1] - %2").arg(names, deletedText) : names;
}

std::vector<TimeSheetAssignmentRow> LoadAssignments(CADODatabase *db, int docId, int resourceId)
{
    std::vector<TimeSheetAssignmentRow> rows;
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT E.[id], E.[rate], E.person_id, P.[name], P.surname, P.[deleted] AS "
                               "person_deleted FROM dbo.tblDocsItemsExpensesTimeTablePersons E INNER JOIN "
                               "dbo.tblTimeTablePersons P ON E.person_id = P.[id] WHERE E.[deleted]=0 AND "
                               "E.[doc_id]=? AND E.[parent_id]=? ORDER BY P.[id], E.[id]"),
                {docId, resourceId}))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TimeSheetAssignmentRow row;
        row.id = DfIntField(rs, "id");
        row.personId = DfIntField(rs, "person_id");
        row.rate = DfRealField(rs, "rate");
        row.name = DfTextField(rs, "name");
        row.surname = DfTextField(rs, "surname");
        row.personDeleted = DfIntField(rs, "person_deleted") == 1;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::map<int, TimeSheetHours> LoadHours(CADODatabase *db, int docId, const std::vector<int> &assignmentIds,
                                        int periodCount)
{
    std::map<int, TimeSheetHours> hours;
    // Seeds an empty entry for every id asked for, so callers can look up any assignment even when
    // it has no hours.
    for (const int id : assignmentIds)
        hours[id];
    // Example: 450 ids run three queries, over ids 0-199, 200-399 and 400-449.
    for (size_t from = 0; from < assignmentIds.size(); from += kHoursBatch) {
        const size_t to = std::min(assignmentIds.size(), from + kHoursBatch);
        QStringList marks;
        // The parameter order must follow the placeholders: the document, the period bound, then
        // the ids of this batch.
        QVariantList params{docId, periodCount};
        for (size_t i = from; i < to; ++i) {
            marks << QStringLiteral("?");
            params << assignmentIds[i];
        }
        CADORecordset rs(db);
        if (!DfOpen(rs, db,
                    QStringLiteral("SELECT parent_id, [period], [amount] FROM dbo.tblDocsItemsExpensesTimeTable "
                                   "WHERE [deleted]=0 AND [doc_id]=? AND [period] >= 0 AND [period] < ? AND "
                                   "parent_id IN (") +
                        marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                    params))
            continue;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            TimeSheetHours &h = hours[DfIntField(rs, "parent_id")];
            const double amount = DfRealField(rs, "amount");
            // Periods outside 0..periodCount-1 are filtered out by the query; several rows for one
            // period add up.
            h.byPeriod[DfIntField(rs, "period")] += amount;
            h.total += amount;
        }
    }
    return hours;
}

TimeSheetHours SumHours(const std::vector<const TimeSheetHours *> &employees)
{
    TimeSheetHours sum;
    // Null entries are skipped, so callers may pass missing lookups directly.
    for (const TimeSheetHours *h : employees) {
        if (!h)
            continue;
        for (const auto &[period, amount] : h->byPeriod) {
            sum.byPeriod[period] += amount;
            sum.total += amount;
        }
    }
    return sum;
}

HoursStore StoreHours(CADODatabase *db, const TimeSheetPeriods &periods, int docId, int assignmentId, int period,
                      const QString &text)
{
    // The lock is checked before the ids, so a locked period reports Locked even for invalid ids.
    if (periods.IsLocked(period))
        return HoursStore::Locked;
    if (docId == 0 || assignmentId == 0 || period < 0)
        return HoursStore::Failed;
    double value = 0;
    // Text that does not parse counts as 0, which removes the stored hours instead of failing.
    if (!ParseDecimal(text, value))
        value = 0;
    // Zero hours soft-delete the row keyed by document, assignment and period rather than storing
    // a zero.
    if (value == 0)
        return DfSoftDelete(db, kHours, {{"doc_id", docId}, {"parent_id", assignmentId}, {"period", period}})
                   ? HoursStore::Removed
                   : HoursStore::Failed;
    return DfUpsert(db, kHours, {{"doc_id", docId}, {"parent_id", assignmentId}, {"period", period}},
                    {{"amount", value}}) != 0
               ? HoursStore::Stored
               : HoursStore::Failed;
}

int AddAssignment(CADODatabase *db, int docId, int resourceId, int personId, double rate)
{
    if (docId == 0 || resourceId == 0 || personId == 0)
        return 0;
    // Returns the new assignment id, or 0 when any of the three ids is 0.
    return int(DfInsert(db, kAssignments,
                        {{"doc_id", docId}, {"parent_id", resourceId}, {"person_id", personId}, {"rate", rate}}));
}

bool ChangeAssignment(CADODatabase *db, int assignmentId, int personId, double rate)
{
    if (assignmentId == 0 || personId == 0)
        return false;
    // Fails when the assignment is deleted or missing, since no row is then affected.
    return DfExecute(db,
                     QStringLiteral("UPDATE dbo.tblDocsItemsExpensesTimeTablePersons SET person_id=?, [rate]=? "
                                    "WHERE [id]=? AND [deleted]=0"),
                     {personId, rate, assignmentId}) &&
           db->GetRecordsAffected() > 0;
}

bool RemoveEmployee(CADODatabase *db, int docId, int resourceId, int personId)
{
    // Matches by document, resource and person, not by assignment id.
    return DfSoftDelete(db, kAssignments, {{"doc_id", docId}, {"parent_id", resourceId}, {"person_id", personId}});
}

LockChange TogglePeriodLock(CADODatabase *db, TimeSheetPeriods &periods, int docId, int period, int netUserMode)
{
    if (docId == 0 || period < 0)
        return LockChange::Failed;
    // The direction comes from the in-memory set, not from the database, so periods must be
    // freshly loaded.
    const bool lock = !periods.IsLocked(period);
    // The rule the procurement orders follow: only the administrator reopens.
    if (!lock && !MayReopenOrder(netUserMode))
        return LockChange::Refused;
    if (DfUpsert(db, kPeriods, {{"doc_id", docId}, {"period", period}}, {{"locked", lock ? 1 : 0}}) == 0)
        return LockChange::Failed;
    // The in-memory set changes only after the write succeeds.
    if (lock)
        periods.locked.insert(period);
    else
        periods.locked.erase(period);
    return lock ? LockChange::Locked : LockChange::Unlocked;
}

// ---- The periods dialog ----

PeriodSetup LoadPeriodSetup(CADODatabase *db, int docId)
{
    PeriodSetup setup;
    CADORecordset count(db);
    // A missing document or a NULL count leaves setup.count at its default.
    if (DfOpen(count, db,
               QStringLiteral("SELECT D.timetable_periods FROM dbo.tblDocs D WHERE (D.[deleted] = 0) AND (D.[id] = ?)"),
               {docId}) &&
        !count.IsEOF() && !DfIsNull(count, "timetable_periods"))
        setup.count = DfIntField(count, "timetable_periods");
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT [period], [caption], [date], [visible] FROM dbo.tblTimeTablePeriods WHERE "
                               "[doc_id]=? AND [deleted]=0"),
                {docId}))
        return setup;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        PeriodRow row;
        row.caption = DfTextField(rs, "caption");
        row.date = DfIntField(rs, "date");
        row.visible = DfIntField(rs, "visible") == 1;
        // Rows are keyed by period, so the query needs no ORDER BY.
        setup.rows[DfIntField(rs, "period")] = row;
    }
    return setup;
}

bool SavePeriodSetup(CADODatabase *db, int docId, const std::vector<PeriodRow> &rows)
{
    const int count = int(rows.size());
    // The vector's size becomes the period count and must lie between kMinPeriods and kMaxPeriods.
    if (docId == 0 || count < kMinPeriods || count > kMaxPeriods)
        return false;
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return false;
    bool ok = true;
    // Each row is written at the period equal to its position; the loop stops at the first failed
    // upsert.
    for (int i = 0; ok && i < count; ++i) {
        const PeriodRow &row = rows[size_t(i)];
        ok = DfUpsert(db, kPeriods, {{"doc_id", docId}, {"period", i}},
                      {{"caption", row.caption}, {"date", row.date}, {"visible", row.visible ? 1 : 0}}) != 0;
    }
    // The count update must touch a live document row, or the whole save reports failure.
    ok = ok &&
         DfExecute(db, QStringLiteral("UPDATE dbo.tblDocs SET timetable_periods=? WHERE [id]=? AND [deleted]=0"),
                   {count, docId}) &&
         db->GetRecordsAffected() > 0;
    // The outcome is handed to the transaction, and Finish's result is what the caller gets.
    return transaction.Finish(ok);
}

// ---- Employees ----

QString PersonRow::ListText() const
{
    // Also the sort key for LoadPersonChoices, e.g. "Anna Berg (17)".
    return QStringLiteral("%1 %2 (%3)").arg(name, surname, code);
}

std::vector<PersonRow> LoadLivePersons(CADODatabase *db)
{
    std::vector<PersonRow> rows;
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT * FROM dbo.tblTimeTablePersons WHERE [deleted]=0 ORDER BY surname, [id]")))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(ReadPerson(rs));
    return rows;
}

std::vector<PersonRow> LoadPersonChoices(CADODatabase *db)
{
    std::vector<PersonRow> rows;
    CADORecordset rs(db);
    // Reads deleted persons too, so existing assignments to them can still be shown.
    if (!DfOpen(rs, db, QStringLiteral("SELECT * FROM dbo.tblTimeTablePersons")))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(ReadPerson(rs));
    // The sort compares the displayed text in the user's locale; ties keep the order the query
    // returned.
    std::stable_sort(rows.begin(), rows.end(), [](const PersonRow &a, const PersonRow &b) {
        return QString::localeAwareCompare(a.ListText(), b.ListText()) < 0;
    });
    return rows;
}

PersonRow LoadPerson(CADODatabase *db, int personId)
{
    CADORecordset rs(db);
    // Returns a default-constructed row when the query fails or no person has that id; deleted
    // persons load as well.
    if (!DfOpen(rs, db, QStringLiteral("SELECT * FROM dbo.tblTimeTablePersons WHERE [id]=?"), {personId}) || rs.IsEOF())
        return {};
    return ReadPerson(rs);
}

PersonEdit UpdatePersonField(CADODatabase *db, int personId, PersonColumn column, const QString &text)
{
    // The column index selects from this array, so PersonColumn's values 0 to 4 must follow the
    // same order.
    static const char *const columns[] = {"name", "surname", "code", "rate", "comment"};
    const int index = int(column);
    // Only names from the fixed array reach the SQL text; the user's text is always bound as a
    // parameter.
    if (personId == 0 || index < 0 || index > 4)
        return PersonEdit::Failed;
    QVariant value = text;
    // The rate must parse as a decimal; bad text returns Invalid without touching the database.
    // The other columns are stored as text.
    if (column == PersonColumn::Rate) {
        double rate = 0;
        if (!ParseDecimal(text, rate))
            return PersonEdit::Invalid;
        value = rate;
    }
    return DfExecute(db,
                     QStringLiteral("UPDATE dbo.tblTimeTablePersons SET [%1]=? WHERE [id]=?")
                         .arg(QLatin1String(columns[index])),
                     {value, personId}) &&
                   db->GetRecordsAffected() > 0
               ? PersonEdit::Stored
               : PersonEdit::Failed;
}

bool DeletePerson(CADODatabase *db, int personId)
{
    // Fails for id 0 and when no row was affected.
    return personId != 0 && DfSoftDelete(db, kPersons, {{"id", personId}}) && db->GetRecordsAffected() > 0;
}

int InsertPerson(CADODatabase *db, const PersonRow &person)
{
    return int(DfInsert(db, kPersons,
                        {{"name", person.name},
                         {"surname", person.surname},
                         {"code", person.code},
                         {"comment", person.comment},
                         {"rate", person.rate}}));
}

bool SetPersonRate(CADODatabase *db, int personId, double rate)
{
    return DfExecute(db, QStringLiteral("UPDATE dbo.tblTimeTablePersons SET [rate]=? WHERE [id]=?"),
                     {rate, personId}) &&
           db->GetRecordsAffected() > 0;
}

// Accepts a comma or a dot as the decimal mark, using the C locale: "  12,5 " gives 12.5.
// "1.234,5" becomes "1.234.5" and fails. Infinity and NaN are rejected, and value stays unchanged
// on failure.
bool ParseDecimal(const QString &text, double &value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double parsed = QLocale::c().toDouble(t, &ok);
    ok = ok && std::isfinite(parsed);
    if (ok)
        value = parsed;
    return ok;
}

QString FormatRate(double rate)
{
    return FormatNumberSql(rate, 10);
}

PersonHourTotals LoadPersonHourTotals(CADODatabase *db, int docId, int personId, int currentColumn)
{
    PersonHourTotals totals;
    // Sums only live hours on live assignments of the person in this document. SUM gives NULL when
    // no row matches, which leaves the matching has-flag false.
    const QString sum = QStringLiteral(
        "SELECT SUM(TT.[amount]) AS total_amount FROM dbo.tblDocsItemsExpensesTimeTable TT INNER JOIN "
        "dbo.tblDocsItemsExpensesTimeTablePersons TTP ON TT.parent_id = TTP.[id] WHERE TT.[deleted] = 0 AND "
        "TTP.[deleted] = 0 AND TTP.doc_id = ? AND TTP.person_id = ?");
    // A negative column asks for no period figure; otherwise the period is one less than the
    // column, e.g. column 3 sums period 2.
    if (currentColumn >= 0) {
        CADORecordset rs(db);
        if (DfOpen(rs, db, sum + QStringLiteral(" AND TT.[period] = ?"), {docId, personId, currentColumn - 1}) &&
            !rs.IsEOF() && !DfIsNull(rs, "total_amount")) {
            totals.hasPeriod = true;
            totals.period = DfRealField(rs, "total_amount");
        }
    }
    CADORecordset rs(db);
    if (DfOpen(rs, db, sum, {docId, personId}) && !rs.IsEOF() && !DfIsNull(rs, "total_amount")) {
        totals.hasTotal = true;
        totals.total = DfRealField(rs, "total_amount");
    }
    return totals;
}
