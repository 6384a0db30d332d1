// The time sheet's data on both engines: items, labour resources and
// assignments, hours per period, locks and the administrator's unlock, the
// periods dialog's write, and the employee list with its hour totals.
#include "actualcost/TimeSheetModel.h"
#include "ActualCostTestSupport.h"
#include "core/GlobalSettings.h"

namespace {

// One object with five periods: the works 1 (amount 2) and 2 (amount 3),
// each with a labour resource of the estimate; work 1 also has labour
// added in the module and machinery. Employees Anna Bērziņa (rate 7),
// Jānis Kalniņš and the deleted Pēteris Ozols.
struct TimeSheetFixture
{
    // doc has five periods through timetable_periods; bare has none and serves the empty cases.
    int doc = 0, bare = 0;
    int work1 = 0, work2 = 0;
    // labour1 and labour2 are estimate labour with a non-zero kqn_id; addedLabour is labour with
    // kqn_id 0; machinery is type 128.
    int labour1 = 0, labour2 = 0, addedLabour = 0, machinery = 0;
    int anna = 0, janis = 0, peteris = 0;
};

class TimeSheetModelTest : public ActualCostDbTest
{
protected:
    // Stops before any insert when the engine is skipped or the base setup failed, so nothing runs
    // against a missing database.
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        f.doc = Insert("tblDocs", {"number", "name_object", "date", "visible", "timetable_periods"},
                       {QStringLiteral("T-1"), QStringLiteral("Darba laiks"), 45000, 1, 5});
        f.bare = Insert("tblDocs", {"number", "name_object", "date", "visible"},
                        {QStringLiteral("T-2"), QStringLiteral("Bez periodiem"), 45000, 1});
        // Every item is top-level (parent_id 0) with kqn_id 500 plus its order, so the two works
        // get 500 and 501.
        const auto item = [&](int order, const char *npk, const QString &name, const QVariant &code, double amount) {
            return Insert("tblDocsItems",
                          {"doc_id", "kqn_id", "parent_id", "type", "order", "npk", "code", "name", "amount", "unit"},
                          {f.doc, 500 + order, 0, 0, order, QString::fromLatin1(npk), code, name, amount,
                           QStringLiteral("m2")});
        };
        f.work1 = item(0, "1", QStringLiteral("Mūrēšana"), QStringLiteral("K-1"), 2);
        f.work2 = item(1, "2", QStringLiteral("Krāsošana"), QVariant(), 3);
        // Every resource has price 6.5 and unit h; parent_id and parent_id_w_code both take the
        // item id.
        const auto resource = [&](int item, int kqn, int type, const QString &name, double amount) {
            return Insert("tblDocsItemsExpenses",
                          {"doc_id", "kqn_id", "parent_id", "parent_id_w_code", "order", "type", "subitem_aux",
                           "name", "name_clx", "amount", "unit", "price"},
                          {f.doc, kqn, item, item, 0, type, 0, name, name, amount, QStringLiteral("h"), 6.5});
        };
        f.labour1 = resource(f.work1, 11, 32, QStringLiteral("Mūrnieks"), 4);
        // Same type 32 as Mūrnieks but kqn_id 0, which is what keeps it out of LoadLabourResources
        // below.
        f.addedLabour = resource(f.work1, 0, 32, QStringLiteral("Palīgs"), 1);
        f.machinery = resource(f.work1, 12, 128, QStringLiteral("Maisītājs"), 1);
        f.labour2 = resource(f.work2, 13, 32, QStringLiteral("Krāsotājs"), 2);
        const auto person = [&](const QString &name, const QString &surname, double rate) {
            return Insert("tblTimeTablePersons", {"name", "surname", "code", "rate"},
                          {name, surname, QStringLiteral("010101-10101"), rate});
        };
        f.anna = person(QStringLiteral("Anna"), QStringLiteral("Bērziņa"), 7);
        f.janis = person(QStringLiteral("Jānis"), QStringLiteral("Kalniņš"), 5);
        f.peteris = person(QStringLiteral("Pēteris"), QStringLiteral("Ozols"), 4);
        // Pēteris is soft-deleted after insert, so he can still be found among the choices and in
        // assignments.
        ASSERT_TRUE(m_db.Execute("UPDATE [tblTimeTablePersons] SET [deleted]=1 WHERE [id]=?", {f.peteris}));
        // Periods 0 to 4 get captions P0 to P4 and dates 45000 to 45004; periods 0 to 2 are
        // visible, 3 and 4 hidden, and none is locked.
        for (int period = 0; period < 5; ++period)
            Insert("tblTimeTablePeriods", {"doc_id", "period", "caption", "date", "visible", "locked"},
                   {f.doc, period, QStringLiteral("P%1").arg(period), 45000 + period, period < 3 ? 1 : 0, 0});
    }

    // Builds the engine's insert-returning-id statement, binds the values in column order and
    // returns the new id; a failed insert is a non-fatal failure, so SetUp carries on.
    int Insert(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        CADOCommand insert(&m_db, m_db.Dialect().InsertReturningId(table, columns));
        for (const QVariant &value : values)
            insert.AddParameter(value);
        EXPECT_TRUE(insert.Execute()) << qPrintable(m_db.GetLastError());
        return insert.GetResult().toInt();
    }
    // Counts live rows for one assignment and period; StoreHours keeps this at 0 or 1.
    int LiveHours(int assignment, int period)
    {
        return Count("tblDocsItemsExpensesTimeTable", "[deleted]=0 AND [parent_id]=? AND [period]=?",
                     {assignment, period});
    }
    // Gives a null QVariant when the cell has no live row.
    QVariant StoredHours(int assignment, int period)
    {
        return Field("SELECT [amount] FROM [tblDocsItemsExpensesTimeTable] WHERE [deleted]=0 AND [parent_id]=? AND "
                     "[period]=?",
                     {assignment, period}, "amount");
    }
    double PersonRate(int person)
    {
        return Field("SELECT [rate] FROM [tblTimeTablePersons] WHERE [id]=?", {person}, "rate").toDouble();
    }

    TimeSheetFixture f;
};

TEST_P(TimeSheetModelTest, ItemsResourcesAndAssignments)
{
    const std::vector<TimeSheetItemRow> items = LoadTimeSheetItems(&m_db, f.doc, 0);
    ASSERT_EQ(items.size(), 2u);
    // The caption is npk, name and the code in brackets; work 2 has a NULL code, so its brackets
    // are left out.
    EXPECT_EQ(items[0].Caption(), "1 Mūrēšana [K-1]");
    EXPECT_EQ(items[1].Caption(), "2 Krāsošana");

    // Labour of the estimate only: not the module's own labour, not machinery.
    const std::vector<TimeSheetResourceRow> labour = LoadLabourResources(&m_db, f.doc, f.work1);
    ASSERT_EQ(labour.size(), 1u);
    EXPECT_EQ(labour[0].id, f.labour1);
    EXPECT_EQ(labour[0].name, "Mūrnieks");
    // totalAmount is the resource amount times the item amount: 4 × 2 = 8.
    EXPECT_DOUBLE_EQ(labour[0].totalAmount, 8);
    EXPECT_DOUBLE_EQ(labour[0].unitPrice, 6.5);

    // A deleted employee can still be assigned; only a zero id is refused, as the assignment test
    // shows.
    EXPECT_NE(AddAssignment(&m_db, f.doc, f.labour1, f.peteris, 4), 0);
    EXPECT_NE(AddAssignment(&m_db, f.doc, f.labour1, f.anna, 9), 0);
    const std::vector<TimeSheetAssignmentRow> rows = LoadAssignments(&m_db, f.doc, f.labour1);
    // Anna comes first although Pēteris was assigned first; a deleted employee's caption wraps the
    // name in brackets and appends the given word.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Caption(QStringLiteral("dzēsts")), "Anna Bērziņa");
    EXPECT_EQ(rows[1].Caption(QStringLiteral("dzēsts")), "[Pēteris Ozols] - dzēsts");
    // The assignment keeps its own rate, 9, not Anna's personal rate of 7.
    EXPECT_DOUBLE_EQ(rows[0].rate, 9);
    EXPECT_TRUE(LoadAssignments(&m_db, f.doc, f.labour2).empty());
}

TEST_P(TimeSheetModelTest, PeriodsOfTheSheet)
{
    const TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);
    EXPECT_EQ(periods.count, 5);
    EXPECT_EQ(periods.Caption(1), "P1");
    // Period 7 has no stored row, so its caption falls back to "#" and the period plus one.
    EXPECT_EQ(periods.Caption(7), "#8");
    EXPECT_TRUE(periods.locked.empty());

    const TimeSheetPeriods none = LoadTimeSheetPeriods(&m_db, f.bare);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.captions.empty());
}

// The cases run in order on one cell, Anna's period 1, so each entry replaces or removes the one
// before it.
TEST_P(TimeSheetModelTest, HoursEntry)
{
    const int anna = AddAssignment(&m_db, f.doc, f.labour1, f.anna, 7);
    const int janis = AddAssignment(&m_db, f.doc, f.labour1, f.janis, 5);
    ASSERT_NE(anna, 0);
    TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);

    const struct
    {
        const char *text;
        HoursStore result;
        int live;
        double amount;
    } cases[] = {
        {"2,5", HoursStore::Stored, 1, 2.5}, {"2.5", HoursStore::Stored, 1, 2.5}, {"8", HoursStore::Stored, 1, 8},
        {"", HoursStore::Removed, 0, 0},     {"3", HoursStore::Stored, 1, 3},     {"0", HoursStore::Removed, 0, 0},
        {"5", HoursStore::Stored, 1, 5},     {"abc", HoursStore::Removed, 0, 0}, {"4", HoursStore::Stored, 1, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoreHours(&m_db, periods, f.doc, anna, 1, QString::fromLatin1(c.text)), c.result);
        EXPECT_EQ(LiveHours(anna, 1), c.live);
        if (c.live)
            EXPECT_DOUBLE_EQ(StoredHours(anna, 1).toDouble(), c.amount);
    }
    // Emptying soft-deletes: the rows are kept, marked.
    EXPECT_GE(Count("tblDocsItemsExpensesTimeTable", "[deleted]=1 AND [parent_id]=?", {anna}), 2);

    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, anna, 0, "6"), HoursStore::Stored);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, janis, 0, "1.5"), HoursStore::Stored);
    // A period at or beyond the count is neither shown nor counted.
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, janis, 5, "100"), HoursStore::Stored);

    // Each asked id gets an entry, even 999999 with no hours. Anna: 6 + 4 = 10; Jānis: 1.5,
    // because his 100 hours in period 5 fall outside.
    const std::map<int, TimeSheetHours> hours = LoadHours(&m_db, f.doc, {anna, janis, 999999}, periods.count);
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_DOUBLE_EQ(hours.at(anna).total, 10);
    EXPECT_DOUBLE_EQ(hours.at(anna).byPeriod.at(1), 4);
    EXPECT_DOUBLE_EQ(hours.at(janis).total, 1.5);
    EXPECT_EQ(hours.at(janis).byPeriod.count(5), 0u);
    EXPECT_TRUE(hours.at(999999).byPeriod.empty());
    // Sums the assignments period by period: period 0 is 6 + 1.5 = 7.5, and the total is 10 + 1.5
    // = 11.5.
    const TimeSheetHours resource = SumHours({&hours.at(anna), &hours.at(janis)});
    EXPECT_DOUBLE_EQ(resource.byPeriod.at(0), 7.5);
    EXPECT_DOUBLE_EQ(resource.total, 11.5);

    // A locked period refuses typing and writes nothing.
    ASSERT_EQ(TogglePeriodLock(&m_db, periods, f.doc, 1, NetUserUser), LockChange::Locked);
    EXPECT_EQ(StoreHours(&m_db, periods, f.doc, anna, 1, "9"), HoursStore::Locked);
    EXPECT_EQ(StoreHours(&m_db, periods, f.doc, anna, 1, ""), HoursStore::Locked);
    // Still 4, the value from the last case above.
    EXPECT_DOUBLE_EQ(StoredHours(anna, 1).toDouble(), 4);
}

TEST_P(TimeSheetModelTest, LocksAndTheAdministrator)
{
    TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);
    const int anna = AddAssignment(&m_db, f.doc, f.labour1, f.anna, 7);
    // The last period's row is not visible; its lock still survives a reload,
    // and it sits on the period's own row.
    ASSERT_EQ(TogglePeriodLock(&m_db, periods, f.doc, 4, NetUserUser), LockChange::Locked);
    // The lock is stored on period 4's row even though that row is hidden, and no row is made for
    // period 5.
    EXPECT_EQ(Count("tblTimeTablePeriods", "[deleted]=0 AND [doc_id]=? AND [period]=4 AND [locked]=1", {f.doc}), 1);
    EXPECT_EQ(Count("tblTimeTablePeriods", "[deleted]=0 AND [doc_id]=? AND [period]=5", {f.doc}), 0);
    periods = LoadTimeSheetPeriods(&m_db, f.doc);
    EXPECT_TRUE(periods.IsLocked(4));
    EXPECT_FALSE(periods.IsLocked(3));

    // Only the administrator unlocks; once unlocked, typing works at once.
    for (const int mode : {NetUserUser, NetUserReadOnly, NetUserOwnOnly}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(TogglePeriodLock(&m_db, periods, f.doc, 4, mode), LockChange::Refused);
        EXPECT_TRUE(periods.IsLocked(4));
    }
    EXPECT_TRUE(LoadTimeSheetPeriods(&m_db, f.doc).IsLocked(4));
    // The administrator's unlock updates periods at once, so StoreHours succeeds without a reload.
    EXPECT_EQ(TogglePeriodLock(&m_db, periods, f.doc, 4, NetUserAdmin), LockChange::Unlocked);
    EXPECT_EQ(StoreHours(&m_db, periods, f.doc, anna, 4, "8"), HoursStore::Stored);
    EXPECT_FALSE(LoadTimeSheetPeriods(&m_db, f.doc).IsLocked(4));

    // A period without a row gets one.
    TimeSheetPeriods bare = LoadTimeSheetPeriods(&m_db, f.bare);
    // bare has a period count of 0 and no period rows, yet locking period 0 inserts its row.
    EXPECT_EQ(TogglePeriodLock(&m_db, bare, f.bare, 0, NetUserUser), LockChange::Locked);
    EXPECT_TRUE(LoadTimeSheetPeriods(&m_db, f.bare).IsLocked(0));
}

TEST_P(TimeSheetModelTest, AssignmentCommands)
{
    // No employee or no resource: refused, nothing written.
    EXPECT_EQ(AddAssignment(&m_db, f.doc, f.labour1, 0, 10), 0);
    // Resource 0 is refused like employee 0, and the count shows that neither call wrote a row.
    EXPECT_EQ(AddAssignment(&m_db, f.doc, 0, f.anna, 10), 0);
    EXPECT_EQ(Count("tblDocsItemsExpensesTimeTablePersons"), 0);

    // The new assignment carries the chosen rate, so costs are not 0.
    const int first = AddAssignment(&m_db, f.doc, f.labour1, f.anna, 10);
    // The same employee on the same resource twice gives two separate assignments.
    const int second = AddAssignment(&m_db, f.doc, f.labour1, f.anna, 12);
    const int other = AddAssignment(&m_db, f.doc, f.labour2, f.anna, 10);
    EXPECT_DOUBLE_EQ(
        Field("SELECT [rate] FROM [tblDocsItemsExpensesTimeTablePersons] WHERE [id]=?", {first}, "rate").toDouble(),
        10);
    TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, first, 2, "8"), HoursStore::Stored);

    // Changing the employee keeps the hours with the assignment.
    EXPECT_TRUE(ChangeAssignment(&m_db, first, f.janis, 6.25));
    EXPECT_FALSE(ChangeAssignment(&m_db, first, 0, 6.25));
    EXPECT_FALSE(ChangeAssignment(&m_db, 999999, f.janis, 1));
    std::vector<TimeSheetAssignmentRow> rows = LoadAssignments(&m_db, f.doc, f.labour1);
    // first now belongs to Jānis and second to Anna, both under labour1; other sits under labour2.
    ASSERT_EQ(rows.size(), 2u);
    const auto changed = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.id == first; });
    ASSERT_NE(changed, rows.end());
    EXPECT_EQ(changed->personId, f.janis);
    EXPECT_DOUBLE_EQ(changed->rate, 6.25);
    EXPECT_DOUBLE_EQ(LoadHours(&m_db, f.doc, {first}, 5).at(first).total, 8);

    // Removing an employee removes every row of that employee under the
    // resource, and only there.
    ASSERT_TRUE(ChangeAssignment(&m_db, first, f.anna, 10));
    EXPECT_TRUE(RemoveEmployee(&m_db, f.doc, f.labour1, f.anna));
    EXPECT_TRUE(LoadAssignments(&m_db, f.doc, f.labour1).empty());
    EXPECT_EQ(LoadAssignments(&m_db, f.doc, f.labour2).size(), 1u);
    EXPECT_EQ(LiveHours(first, 2), 1);
    (void)second;
    (void)other;
}

TEST_P(TimeSheetModelTest, PeriodsDialogWrite)
{
    // The count and the five rows come from the stored period rows set up in SetUp.
    PeriodSetup setup = LoadPeriodSetup(&m_db, f.doc);
    EXPECT_EQ(setup.count, 5);
    ASSERT_EQ(setup.rows.size(), 5u);
    // The stored visibility is what the dialog shows.
    EXPECT_TRUE(setup.rows.at(0).visible);
    EXPECT_FALSE(setup.rows.at(3).visible);
    EXPECT_EQ(setup.rows.at(2).date, 45002);
    EXPECT_EQ(LoadPeriodSetup(&m_db, f.bare).count, 0);

    // The sheet locks period 2; saving the periods keeps that lock.
    TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);
    ASSERT_EQ(TogglePeriodLock(&m_db, periods, f.doc, 2, NetUserUser), LockChange::Locked);

    // Seven rows dated 46000 to 46006, visible on even indices; row 1 gets a caption with
    // apostrophes to test quoting.
    std::vector<PeriodRow> rows;
    for (int i = 0; i < 7; ++i)
        rows.push_back({QStringLiteral("Nedēļa %1").arg(i + 1), 46000 + i, i % 2 == 0});
    rows[1].caption = QStringLiteral("Jāņa 'svētki'");
    ASSERT_TRUE(SavePeriodSetup(&m_db, f.doc, rows));
    EXPECT_EQ(Count("tblTimeTablePeriods", "[doc_id]=? AND [deleted]=0", {f.doc}), 7);
    setup = LoadPeriodSetup(&m_db, f.doc);
    EXPECT_EQ(setup.count, 7);
    EXPECT_EQ(setup.rows.at(1).caption, "Jāņa 'svētki'");
    EXPECT_EQ(setup.rows.at(6).date, 46006);
    EXPECT_FALSE(setup.rows.at(1).visible);
    EXPECT_TRUE(setup.rows.at(6).visible);
    periods = LoadTimeSheetPeriods(&m_db, f.doc);
    EXPECT_EQ(periods.count, 7);
    // The lock set before the save is still on period 2.
    EXPECT_TRUE(periods.IsLocked(2));
    EXPECT_EQ(periods.Caption(1), "Jāņa 'svētki'");

    // 0 and 10001 periods are refused with nothing written.
    EXPECT_FALSE(SavePeriodSetup(&m_db, f.doc, {}));
    EXPECT_FALSE(SavePeriodSetup(&m_db, f.doc, std::vector<PeriodRow>(10001)));
    EXPECT_EQ(LoadPeriodSetup(&m_db, f.doc).count, 7);
    // Counting every row, deleted or not, still gives 7: the earlier save reused the five rows and
    // added two, and the refused saves added nothing.
    EXPECT_EQ(Count("tblTimeTablePeriods", "[doc_id]=?", {f.doc}), 7);
    // A missing object writes nothing either: the whole save rolls back.
    EXPECT_FALSE(SavePeriodSetup(&m_db, 999999, rows));
    EXPECT_EQ(Count("tblTimeTablePeriods", "[doc_id]=?", {999999}), 0);
}

TEST_P(TimeSheetModelTest, Employees)
{
    // Live persons leave out the deleted Pēteris; the choices keep him, flagged as deleted. A list
    // entry reads name, surname and code in parentheses.
    const std::vector<PersonRow> live = LoadLivePersons(&m_db);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].surname, "Bērziņa");
    EXPECT_EQ(live[1].surname, "Kalniņš");
    const std::vector<PersonRow> choices = LoadPersonChoices(&m_db);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].ListText(), "Anna Bērziņa (010101-10101)");
    EXPECT_EQ(choices[2].name, "Pēteris");
    EXPECT_TRUE(choices[2].deleted);

    // The rates are applied in order; spaces are trimmed, and invalid text leaves the last good
    // rate, 3, in place.
    const struct
    {
        const char *text;
        PersonEdit result;
        double rate;
    } rates[] = {{"2.5", PersonEdit::Stored, 2.5},
                 {"2,5", PersonEdit::Stored, 2.5},
                 {" 3 ", PersonEdit::Stored, 3},
                 {"abc", PersonEdit::Invalid, 3},
                 {"", PersonEdit::Invalid, 3},
                 {"1,2,3", PersonEdit::Invalid, 3}};
    for (const auto &c : rates) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpdatePersonField(&m_db, f.anna, PersonColumn::Rate, QString::fromLatin1(c.text)), c.result);
        EXPECT_DOUBLE_EQ(PersonRate(f.anna), c.rate);
    }
    EXPECT_EQ(UpdatePersonField(&m_db, f.anna, PersonColumn::Comment, QStringLiteral("O'Brien")), PersonEdit::Stored);
    EXPECT_EQ(UpdatePersonField(&m_db, f.anna, PersonColumn::Code, QStringLiteral("123456-12345")), PersonEdit::Stored);
    // Column 9 is none of the known columns, so the edit fails rather than being called invalid.
    EXPECT_EQ(UpdatePersonField(&m_db, f.anna, PersonColumn(9), QStringLiteral("x")), PersonEdit::Failed);
    const PersonRow anna = LoadPerson(&m_db, f.anna);
    EXPECT_EQ(anna.comment, "O'Brien");
    EXPECT_EQ(anna.code, "123456-12345");
    EXPECT_EQ(anna.name, "Anna");

    PersonRow added;
    added.name = QStringLiteral("Ilze");
    added.surname = QStringLiteral("D'Arta");
    added.rate = 2.25;
    const int ilze = InsertPerson(&m_db, added);
    ASSERT_NE(ilze, 0);
    // FormatRate drops trailing zeros: 2.25 stays "2.25" and 1.0 becomes "1".
    EXPECT_EQ(FormatRate(LoadPerson(&m_db, ilze).rate), "2.25");
    EXPECT_EQ(FormatRate(1.0), "1");
    EXPECT_TRUE(SetPersonRate(&m_db, ilze, 10));
    EXPECT_DOUBLE_EQ(PersonRate(ilze), 10);

    // Deletion is soft: the live list is Anna and Ilze, while the choices list all four.
    EXPECT_TRUE(DeletePerson(&m_db, f.janis));
    EXPECT_FALSE(DeletePerson(&m_db, 999999));
    EXPECT_EQ(LoadLivePersons(&m_db).size(), 2u);
    EXPECT_EQ(LoadPersonChoices(&m_db).size(), 4u);
}

TEST_P(TimeSheetModelTest, HourTotalsCountOnlyLiveRows)
{
    TimeSheetPeriods periods = LoadTimeSheetPeriods(&m_db, f.doc);
    const int a1 = AddAssignment(&m_db, f.doc, f.labour1, f.anna, 7);
    const int a2 = AddAssignment(&m_db, f.doc, f.labour2, f.anna, 7);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, a1, 1, "8"), HoursStore::Stored);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, a1, 2, "3"), HoursStore::Stored);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, a2, 1, "2"), HoursStore::Stored);
    // Removed hours and a removed assignment count nowhere.
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, a1, 3, "50"), HoursStore::Stored);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, a1, 3, ""), HoursStore::Removed);
    const int gone = AddAssignment(&m_db, f.doc, f.labour1, f.janis, 7);
    ASSERT_EQ(StoreHours(&m_db, periods, f.doc, gone, 1, "40"), HoursStore::Stored);
    ASSERT_TRUE(RemoveEmployee(&m_db, f.doc, f.labour1, f.janis));

    // List column 2 shows period 1.
    PersonHourTotals totals = LoadPersonHourTotals(&m_db, f.doc, f.anna, 2);
    EXPECT_TRUE(totals.hasPeriod);
    EXPECT_DOUBLE_EQ(totals.period, 10);
    EXPECT_TRUE(totals.hasTotal);
    EXPECT_DOUBLE_EQ(totals.total, 13);
    // Column 0 asks period -1: only the object's total.
    totals = LoadPersonHourTotals(&m_db, f.doc, f.anna, 0);
    EXPECT_FALSE(totals.hasPeriod);
    EXPECT_TRUE(totals.hasTotal);
    // Jānis's only assignment was removed, so even his live 40-hour row gives neither a period
    // value nor a total.
    totals = LoadPersonHourTotals(&m_db, f.doc, f.janis, 2);
    EXPECT_FALSE(totals.hasPeriod);
    EXPECT_FALSE(totals.hasTotal);
}

// Both engines run every time-sheet test, each instance named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, TimeSheetModelTest, BothEngines(), EngineParamName);

} // namespace
