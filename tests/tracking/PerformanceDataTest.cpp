// Work performance: cell texts, sums, storing typed values, category entry
// and the reporting periods.
#include "tracking/PerformanceData.h"

#include "common/TestSupport.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "document/CalcTestSupport.h"
#include "document/NodeInfo.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tracking/PerformanceStringIds.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

// kFrom to kEnd inclusive spans seven days. Entries on a day inside that range other than kEnd are
// shown in brackets, and replacing them asks first.
constexpr int kEnd = 45000;  // the end day of the period under test
constexpr int kFrom = 44994; // its first day
// A day strictly inside the period but not its end, used to trigger the bracketed display and the
// replace question.
constexpr int kInside = 44996;

// A milestone: "day:amount%" or "day:amount" (quantity), "t1" appended for type 1.
QByteArray M(int day, double amount, bool percentage, int type = 0)
{
    // Writes the milestone as raw XML: id carries the day, the amount uses QByteArray::number's
    // default formatting (12.5 prints as 12.5), and percentage is 1 or 0.
    return "<performance_milestone id=\"" + QByteArray::number(day) + "\" type=\"" + QByteArray::number(type) +
           "\" amount=\"" + QByteArray::number(amount) + "\" percentage=\"" + (percentage ? "1" : "0") + "\"/>";
}

// Raw milestone XML for each element of Estimate that can hold entries: w1, w2 and w3 go into
// works 1, 2 and 3, and r11, r12, r13 and r31 go into their records. Record 21 has no slot. Brace
// or designated initialisers fill fields in this order, and unset fields stay empty.
struct Entries
{
    QByteArray w1, r11, r12, r13, w2, w3, r31;
};

// A category with two works and a nested category with a work of quantity
// 0; work 1 has labour (weight 100), materials (weight 100) and machinery
// with special 1 (no weight); a subtotal after the category.
QByteArray Estimate(const Entries &e)
{
    // Ids used by the tests: 100 is the category, 1, 2 and 3 are the works, 11, 12, 13, 21 and 31
    // are records, 110 is the nested category and 200 is the subtotal. Work 1 has quantity 10, so
    // record L's whole quantity is 2 x 10 = 20.
    return EstimateXml(
        "<performance/>",
        "<item id=\"100\" order=\"0\" type=\"1\" name=\"C\" amount=\"1\">"
        "<item id=\"1\" order=\"0\" type=\"0\" name=\"W1\" amount=\"10\" unit=\"m2\">" +
            e.w1 + "<subitem id=\"11\" order=\"0\" type=\"32\" name=\"L\" count=\"2\" price=\"5\">" + e.r11 +
            "</subitem><subitem id=\"12\" order=\"1\" type=\"64\" name=\"M\" count=\"1\" price=\"10\">" + e.r12 +
            "</subitem><subitem id=\"13\" order=\"2\" type=\"128\" name=\"K\" count=\"1\" price=\"20\" "
            "special=\"1\">" +
            e.r13 +
            "</subitem></item>"
            "<item id=\"2\" order=\"1\" type=\"0\" name=\"W2\" amount=\"4\">" +
            e.w2 +
            "<subitem id=\"21\" order=\"0\" type=\"128\" name=\"K2\" count=\"0.5\" price=\"8\" "
            "special=\"2\"/></item>"
            "<item id=\"110\" order=\"2\" type=\"1\" name=\"N\" amount=\"1\">"
            "<item id=\"3\" order=\"0\" type=\"0\" name=\"W3\" amount=\"0\">" +
            e.w3 + "<subitem id=\"31\" order=\"0\" type=\"32\" name=\"L3\" count=\"1\" price=\"3\">" + e.r31 +
            "</subitem></item></item></item>"
            "<item id=\"200\" order=\"1\" type=\"2\" name=\"S\"/>");
}

// The type-0 entries of an element as "day:amount%" / "day:amount", in
// stored order, from the DOM (so that the cache and the file agree).
QString Stored(CVelmDoc &doc, int id)
{
    // An id without a cached node returns "?", which no expected text equals, so a wrong id fails
    // the comparison instead of crashing.
    const CNodeInfo *n = doc.FindCachedNode(id);
    if (!n)
        return QStringLiteral("?");
    QStringList parts;
    // Takes every performance_milestone child whatever its type attribute, so a type-1 entry
    // appears too, as the clearing test's expected 45000:3% shows.
    for (pugi::xml_node m = n->m_node.child("performance_milestone"); m; m = m.next_sibling("performance_milestone"))
        parts << QStringLiteral("%1:%2%3").arg(QString::fromUtf8(m.attribute("id").value()),
                                               QString::fromUtf8(m.attribute("amount").value()),
                                               m.attribute("percentage").as_int() ? QStringLiteral("%") : QString());
    QStringList cached;
    // Builds the same text from the cache, with FormatNumber to 10 places. The comparison below
    // expects it to print exactly what the DOM attribute holds, e.g. 5 as 5.
    for (const auto &m : n->GetMilestones())
        cached << QStringLiteral("%1:%2%3").arg(m->id).arg(FormatNumber(m->amount, 10)).arg(m->percentage ? "%" : "");
    // Fails the test when a setter changed the DOM but not the cache, or the reverse. The DOM text
    // is returned either way.
    EXPECT_EQ(parts, cached) << "cache and DOM differ for " << id;
    // Entries are joined by ';' in stored order. No entries give an empty string, which the cases
    // use for a cleared or untouched element.
    return parts.join(QLatin1Char(';'));
}

// Switches number formatting to a decimal comma for the scope of one test and restores the default
// NumberLocale on exit, so 12.5 is expected as "[12,5]".
struct DecimalComma
{
    DecimalComma() { SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')}); }
    ~DecimalComma() { SetNumberLocale(NumberLocale{}); }
};

// The returned mode is 1 for a percentage, 0 for a quantity and -1 for an empty cell. Several
// entries, or one on a day other than kEnd, are bracketed, and mixed entries take the first
// entry's mode, as "[50% 2]" with mode 1 shows.
TEST(PerformanceData, CellTexts)
{
    DecimalComma comma;
    const struct
    {
        const char *what;
        QByteArray entries;
        // A from of 0 stands for an open first period and a to of -1 for an open last one, so days
        // 40000 and 50000 fall into them.
        int from, to;
        QString text;
        int mode;
    } cases[] = {
        {"one on the period end", M(kEnd, 50, true), kFrom, kEnd, "50%", 1},
        {"one of another day", M(kInside, 12.5, false), kFrom, kEnd, "[12,5]", 0},
        {"several", M(kInside, 50, true) + M(kEnd, 2, false), kFrom, kEnd, "[50% 2]", 1},
        {"another type is not shown", M(kEnd, 50, true, 1), kFrom, kEnd, "", -1},
        {"before the first period falls into it", M(40000, 5, false), 0, kEnd, "[5]", 0},
        {"after the last period falls into it", M(50000, 5, true), kFrom, -1, "[5%]", 1},
        {"outside the period", M(kFrom - 1, 5, true), kFrom, kEnd, "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A single braced value fills w1 only, so every case reads work 1 with quantity 10.
        auto doc = DocFromXml(Estimate({c.entries}));
        ASSERT_TRUE(doc);
        // Preset to -1 so the empty cases' expected mode of -1 holds whether or not the call
        // writes mode; value is passed but never checked.
        int mode = -1;
        double value = -1;
        EXPECT_EQ(FormatPerformanceCell(doc->FindCachedNode(1), c.from, c.to, kEnd, &value, &mode), c.text);
        EXPECT_EQ(mode, c.mode);
    }
}

// Work 1 has quantity 10, so 30 % is an amount of 3. Mixed entries of 50 % and 2 give 5 + 2 = 7,
// that is 70 %, whichever comes first. Price-weighted: labour at 50 % and materials at 5 of 1 x 10
// = 50 %, each of weight 100, give 50 % and 5; machinery has special 1 and no weight.
TEST(PerformanceData, SumsOfItemsAndRecords)
{
    const struct
    {
        const char *what;
        Entries entries;
        int id;
        bool all, average, related, recordWithout;
        bool ok;
        // The average cases divide by all three records: (50 + 50 + 100) / 3 = 66.67 %, or 50 / 3
        // = 16.67 % with only labour entered. The amount is that share of 10, rounded to 4 places,
        // and the percentage is expected rounded to 2.
        double amount, percentage;
    } cases[] = {
        {"an item with its own entries", {M(kEnd, 30, true)}, 1, true, false, true, false, true, 3, 30},
        {"mixed modes are taken in the first one's",
         {M(kInside, 50, true) + M(kEnd, 2, false)},
         1,
         true,
         false,
         false,
         false,
         true,
         7,
         70},
        {"mixed modes, quantities first",
         {M(kInside, 2, false) + M(kEnd, 50, true)},
         1,
         true,
         false,
         false,
         false,
         true,
         7,
         70},
        {"price-weighted: special 1 adds nothing",
         {"", M(kEnd, 50, true), M(kEnd, 5, false), M(kEnd, 100, true)},
         1,
         false,
         false,
         true,
         false,
         true,
         5,
         50},
        {"average of all three records",
         {"", M(kEnd, 50, true), M(kEnd, 5, false), M(kEnd, 100, true)},
         1,
         false,
         true,
         true,
         false,
         true,
         RoundTo(200.0 / 3 * 10 * 0.01, 4),
         66.67},
        {"average divides by records without performance",
         {"", M(kEnd, 50, true)},
         1,
         false,
         true,
         true,
         false,
         true,
         RoundTo(50.0 / 3 * 10 * 0.01, 4),
         16.67},
        {"records without performance", {}, 1, false, false, true, false, false, 0, 0},
        {"weight 0 and F x Q = 0 give 0, finite", {.r31 = M(kEnd, 5, false)}, 3, false, false, true, false, true, 0, 0},
        {"a record's quantity share of F x Q = 0",
         {.r31 = M(kEnd, 5, false)},
         31,
         false,
         false,
         false,
         false,
         true,
         5,
         0},
        {"a record without entries takes its item's share",
         {M(kEnd, 50, true)},
         12,
         false,
         false,
         true,
         true,
         true,
         5,
         50},
        {"a fixed-sum record: F = 1", {.w2 = M(kEnd, 50, true)}, 21, false, false, true, true, true, 0.25, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh document, so entries written by one case never reach the next.
        auto doc = DocFromXml(Estimate(c.entries));
        ASSERT_TRUE(doc);
        const int flags = (c.related ? kPerfRelated : 0) | (c.average ? kPerfAverage : 0) |
                          (c.recordWithout ? kPerfRecordWithout : 0);
        double amount = -1, percentage = -1;
        // The fixed-sum case traces as 50 % of record 21's count 0.5 = 0.25, not multiplied by
        // work 2's quantity 4. Record 12 without entries takes work 1's 50 % of its 1 x 10, which
        // is 5.
        EXPECT_EQ(SumItemPerformance(doc->FindCachedNode(c.id), c.all, 0, kFrom, kEnd, flags, amount, percentage),
                  c.ok);
        // A false result leaves the outputs unchecked, so they are compared only when a sum was
        // found.
        if (!c.ok)
            continue;
        // Work 3 has quantity 0, so its weight and F x Q are 0; the expected 0 values must come
        // out finite, not as infinity or NaN from a division.
        EXPECT_TRUE(std::isfinite(amount) && std::isfinite(percentage));
        EXPECT_NEAR(amount, c.amount, 1e-9);
        EXPECT_NEAR(percentage, c.percentage, 1e-9);
    }
}

TEST(PerformanceData, RowTotals)
{
    // Only w1 holds 50 % at kEnd; the six other entry fields are empty.
    auto doc = DocFromXml(Estimate({M(kEnd, 50, true), "", "", "", "", "", ""}));
    double a = 0, p = 0;
    // A record without entries shows its item's share of its own whole quantity.
    ASSERT_TRUE(HasPerformance(doc->FindCachedNode(11), 1, false, a, p));
    // Record 11's whole quantity is 2 x 10 = 20, so the item's 50 % gives 10.
    EXPECT_DOUBLE_EQ(a, 10);
    EXPECT_DOUBLE_EQ(p, 50);
    // Work 1 itself: 50 % of its quantity 10 is 5.
    ASSERT_TRUE(HasPerformance(doc->FindCachedNode(1), 0, false, a, p));
    EXPECT_DOUBLE_EQ(a, 5);
    // Nothing done in work 2 nor its record.
    EXPECT_FALSE(HasPerformance(doc->FindCachedNode(2), 0, false, a, p));
    EXPECT_FALSE(HasPerformance(doc->FindCachedNode(21), 1, false, a, p));
}

// Each case stores one value for kFrom..kEnd, scripts the answers to any question, and checks the
// message texts in order plus the entries left on each listed element. Clearing with 0 and
// overwriting the same day ask nothing. A value beside an entry elsewhere in the period asks
// before replacing it.
TEST(PerformanceData, StoringTypedValues)
{
    constexpr int Q = kCellInteractive;
    // Without P the value is read as a quantity. On a percentage row, 5 of work 1's 10 is stored
    // as 50 % with a message; on a quantity row, 50 % is stored as 5 without one.
    constexpr int P = kCellPercentage;
    const struct
    {
        const char *what;
        Entries entries;
        int id;
        // kCellTimesQuantity multiplies by the work quantity: 0.5 x 4 = 2 for work 2. On work 3,
        // of quantity 0, 5 becomes 0 %.
        double value;
        int flags;
        std::vector<int> answers;
        bool result;
        // In the labour-and-machinery cases only records 11 and 13 get entries. As a quantity, 5
        // of work 1's 10 is 50 %: 10 of L's 20 and 5 of K's 10. Work 1 and materials record 12
        // stay empty.
        std::vector<unsigned> messages;
        std::map<int, QString> stored;
    } cases[] = {
        {"0 clears without a question",
         {M(kInside, 50, true) + M(kEnd, 1, false)},
         1,
         0,
         Q | P,
         {},
         true,
         {},
         {{1, ""}}},
        {"0 on an empty cell", {M(kFrom - 1, 5, true)}, 1, 0, Q | P, {}, false, {}, {{1, "44993:5%"}}},
        {"a bracketed value replaced on Yes",
         {M(kInside, 50, true)},
         1,
         30,
         Q | P,
         {IDYES},
         true,
         {kIdsPerformanceReplacePeriod},
         {{1, "45000:30%"}}},
        {"a bracketed value kept on No",
         {M(kInside, 50, true)},
         1,
         30,
         Q | P,
         {IDNO},
         false,
         {kIdsPerformanceReplacePeriod},
         {{1, "44996:50%"}}},
        {"a replaced entry leaves the row in its mode",
         {M(kInside, 50, true) + M(kFrom - 10, 2, false)},
         1,
         30,
         Q | P,
         {IDYES},
         true,
         {kIdsPerformanceReplacePeriod},
         {{1, "44984:2;45000:30%"}}},
        {"the same day is overwritten", {M(kEnd, 20, true)}, 1, 30, Q | P, {}, true, {}, {{1, "45000:30%"}}},
        {"a record clears its item on Yes (318)",
         {.w1 = M(kEnd, 20, true)},
         11,
         40,
         Q | P,
         {IDYES},
         true,
         {kIdsPerformanceClearItem},
         {{1, ""}, {11, "45000:40%"}}},
        {"a record leaves its item on No (318)",
         {.w1 = M(kEnd, 20, true)},
         11,
         40,
         Q | P,
         {IDNO},
         false,
         {kIdsPerformanceClearItem},
         {{1, "45000:20%"}, {11, ""}}},
        {"an item clears its records on Yes (320)",
         {.r11 = M(kEnd, 40, true), .r12 = M(kInside, 1, false)},
         1,
         30,
         Q | P,
         {IDYES},
         true,
         {kIdsPerformanceClearRecords},
         {{1, "45000:30%"}, {11, ""}, {12, ""}}},
        {"a percentage row given a quantity (319)",
         {M(kFrom - 10, 20, true)},
         1,
         5,
         Q,
         {},
         true,
         {kIdsPerformanceModeKept},
         {{1, "44984:20%;45000:50%"}}},
        {"a quantity row given a percentage",
         {M(kFrom - 10, 2, false)},
         1,
         50,
         P,
         {},
         true,
         {},
         {{1, "44984:2;45000:5"}}},
        {"Q = 0 stores 0",
         {.w3 = M(kFrom - 10, 20, true)},
         3,
         5,
         Q,
         {},
         true,
         {kIdsPerformanceModeKept},
         {{3, "44984:20%;45000:0%"}}},
        {"times the quantity", {}, 2, 0.5, kCellTimesQuantity, {}, true, {}, {{2, "45000:2"}}},
        {"labour and machinery only, in percentages",
         {},
         1,
         50,
         P | kCellLabourMachinery | 0xA00,
         {},
         false,
         {},
         {{1, ""}, {11, "45000:50%"}, {12, ""}, {13, "45000:50%"}}},
        {"labour and machinery only, as a quantity",
         {},
         1,
         5,
         kCellLabourMachinery | 0xA00,
         {},
         false,
         {},
         {{1, ""}, {11, "45000:10"}, {12, ""}, {13, "45000:5"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = DocFromXml(Estimate(c.entries));
        ASSERT_TRUE(doc);
        // The scripted answers are queued before the call, and every message shown is recorded for
        // the comparison below.
        CScriptedMessages messages;
        for (int a : c.answers)
            messages.Answer(a);
        EXPECT_EQ(SetCellValue(doc->FindCachedNode(c.id), c.value, kEnd, kFrom, kEnd, c.flags), c.result);
        std::vector<QString> expectedTexts, shownTexts;
        // Messages are compared by their string-table texts, in the order they were shown.
        for (unsigned id : c.messages)
            expectedTexts.push_back(LoadString(id));
        for (const auto &m : messages.Messages())
            shownTexts.push_back(m.text);
        EXPECT_EQ(shownTexts, expectedTexts);
        for (const auto &[id, text] : c.stored)
            EXPECT_EQ(Stored(*doc, id), text) << id;
    }
    // A null node stores nothing and returns false.
    EXPECT_FALSE(SetCellValue(nullptr, 5, kEnd, kFrom, kEnd, 0));
}

// A value applied to category 100 reaches every work below it, including the nested category's
// work 3. A proportional quantity of 0.5 gives 5, 2 and 0 for quantities 10, 4 and 0.
// kCellToRecords writes to records 11, 13, 21 and 31 instead, and materials record 12 is not among
// the expectations.
TEST(PerformanceData, CategoryEntry)
{
    const struct
    {
        const char *what;
        double value;
        int flags;
        std::map<int, QString> stored;
    } cases[] = {
        {"every work, nested included", 40, kCellPercentage, {{1, "45000:40%"}, {2, "45000:40%"}, {3, "45000:40%"}}},
        {"a proportional percentage stays a percentage",
         40,
         kCellPercentage | kCellProportional,
         {{1, "45000:40%"}, {2, "45000:40%"}, {3, "45000:40%"}}},
        {"a proportional quantity scales by each work",
         0.5,
         kCellProportional,
         {{1, "45000:5"}, {2, "45000:2"}, {3, "45000:0"}}},
        {"the cost records, not the works",
         40,
         kCellPercentage | kCellToRecords,
         {{1, ""}, {11, "45000:40%"}, {13, "45000:40%"}, {21, "45000:40%"}, {31, "45000:40%"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with record 11 at 10 % on kInside; the records case overwrites it with
        // 40 % at kEnd.
        auto doc = DocFromXml(Estimate({.r11 = M(kInside, 10, true)}));
        CDomEstimateTree tree(*doc);
        CScriptedMessages messages;
        EXPECT_TRUE(ApplyToTreeItem(tree, tree.FindItem(100), *doc, c.value, kEnd, kFrom, kEnd, c.flags));
        // No case shows a message, not even where an entry inside the period is replaced.
        EXPECT_EQ(messages.Count(), 0);
        for (const auto &[id, text] : c.stored)
            EXPECT_EQ(Stored(*doc, id), text) << id;
    }
    auto doc = DocFromXml(Estimate({}));
    CDomEstimateTree tree(*doc);
    // Both the subtotal 200 and kNoTreeItem are refused.
    EXPECT_FALSE(ApplyToTreeItem(tree, tree.FindItem(200), *doc, 5, kEnd, kFrom, kEnd, 0));
    EXPECT_FALSE(ApplyToTreeItem(tree, kNoTreeItem, *doc, 5, kEnd, kFrom, kEnd, 0));
}

TEST(PerformanceData, ClearingPeriodsAndRows)
{
    // Work 1 holds type-0 entries on kInside and kEnd + 3, and a type-1 entry on kEnd.
    auto doc = DocFromXml(Estimate({M(kInside, 1, true) + M(kEnd + 3, 2, true) + M(kEnd, 3, true, 1)}));
    CNodeInfo *w1 = doc->FindCachedNode(1);
    // Clearing kFrom..kEnd removes only the type-0 entry on kInside. The one after the period and
    // the type-1 entry stay.
    EXPECT_TRUE(ClearPerformancePeriod(w1, kFrom, kEnd));
    EXPECT_EQ(Stored(*doc, 1), "45003:2%;45000:3%");
    // Nothing is left to clear in kFrom..kEnd - 1, so the call reports false.
    EXPECT_FALSE(ClearPerformancePeriod(w1, kFrom, kEnd - 1));
    // Clearing the row drops the remaining type-0 entry and keeps the type-1 one.
    ClearPerformanceRow(w1);
    EXPECT_EQ(Stored(*doc, 1), "45000:3%");
    // The clears must have marked the document modified.
    EXPECT_TRUE(doc->IsModified());
}

int Day(int y, int m, int d)
{
    // Converts a calendar date to the day numbers that the period functions take and return.
    return DayNumber(QDate(y, m, d));
}

// Months end on the last working day of each month, or of the last date: 10 May 2026 is a Sunday,
// so May ends on Friday the 8th. Weeks end on Fridays and the final week on the last date. Days
// keep weekends. The arbitrary kind makes no ends from dates, and an end before the start gives
// none.
TEST(PerformanceData, PeriodEnds)
{
    const struct
    {
        const char *what;
        int kind;
        QDate first, last;
        std::vector<int> ends;
    } cases[] = {
        {"months end on their last working days",
         ppkMonth,
         QDate(2026, 3, 15),
         QDate(2026, 5, 10),
         {Day(2026, 3, 31), Day(2026, 4, 30), Day(2026, 5, 8)}},
        {"a start on the first is a period of its own",
         ppkMonth,
         QDate(2026, 4, 1),
         QDate(2026, 4, 30),
         {Day(2026, 4, 1), Day(2026, 4, 30)}},
        {"weeks end on Fridays, the last on a Wednesday",
         ppkWeek,
         QDate(2026, 3, 2),
         QDate(2026, 3, 18),
         {Day(2026, 3, 6), Day(2026, 3, 13), Day(2026, 3, 18)}},
        {"days include the weekend, no extra period",
         ppkDay,
         QDate(2026, 3, 6),
         QDate(2026, 3, 8),
         {Day(2026, 3, 6), Day(2026, 3, 7), Day(2026, 3, 8)}},
        {"arbitrary without ends", ppkArbitrary, QDate(2026, 3, 6), QDate(2026, 3, 8), {}},
        {"an end before the start", ppkWeek, QDate(2026, 3, 8), QDate(2026, 3, 6), {}},
    };
    // The working calendar is read from the document's data_file node.
    auto doc = DocFromXml(Estimate({}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildPeriodEnds(c.kind, c.first, c.last, doc->GetDom()->child("data_file")), c.ends);
    }
    // The arbitrary kind takes its ends from the stored milestone ids, in ascending order; the
    // milestone without an id adds nothing.
    auto withEnds =
        DocFromXml(EstimateXml("<performance><performance_milestone id=\"45010\"/>"
                               "<performance_milestone id=\"45000\"/><performance_milestone/></performance>",
                               ""));
    EXPECT_EQ(BuildPeriodEnds(ppkArbitrary, {}, {}, withEnds->GetDom()->child("data_file")),
              (std::vector<int>{45000, 45010}));

    // The first period opens with from 0 and the last with to -1. The second starts at 45001, the
    // day after the first end, and index 2 is past the list.
    const std::vector<int> ends{45000, 45007};
    int from = 0, to = 0, end = 0;
    ASSERT_TRUE(PeriodRange(ends, 0, from, to, end));
    EXPECT_EQ(std::tie(from, to, end), std::make_tuple(0, 45000, 45000));
    ASSERT_TRUE(PeriodRange(ends, 1, from, to, end));
    EXPECT_EQ(std::tie(from, to, end), std::make_tuple(45001, -1, 45007));
    EXPECT_FALSE(PeriodRange(ends, 2, from, to, end));

    // The real length of the month, February of a leap year included.
    EXPECT_EQ(DefaultRealizationEnd(QDate(2028, 2, 10)), QDate(2028, 3, 10));
    // One calendar month later on the same day, 10 February to 10 March in leap and common years
    // alike.
    EXPECT_EQ(DefaultRealizationEnd(QDate(2027, 2, 10)), QDate(2027, 3, 10));
    EXPECT_EQ(DefaultRealizationEnd(QDate(2026, 4, 5)), QDate(2026, 5, 5));

    // A caption is the day and the lower-case Roman month. The year's last two digits are added
    // when the previous end lies in another year; a previous end of 0 adds none.
    EXPECT_EQ(PeriodColumnCaption(Day(2025, 12, 31), 0), "31.xii");
    EXPECT_EQ(PeriodColumnCaption(Day(2026, 1, 2), Day(2025, 12, 31)), "2.i.26");
    EXPECT_EQ(PeriodColumnCaption(Day(2026, 4, 9), Day(2026, 4, 2)), "9.iv");
}

} // namespace
