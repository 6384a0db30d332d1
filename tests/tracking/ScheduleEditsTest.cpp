/*
 * Exercises the editor that turns typed text into schedule changes. Each test builds an estimate
 * with sch_itm elements, attaches a CScheduleModel through a CDomEstimateTree, edits items through
 * CScheduleEditor, and checks both the model items and the attributes written back. Category edits
 * ask questions, which scripted answers reply to; string-table texts show which message came. Day
 * 0 is a Monday, and the tests treat days 5 and 6 as the weekend.
 */
#include "tracking/ScheduleEdits.h"

#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "document/CalcTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "tracking/ScheduleModel.h"
#include "tracking/ScheduleStringIds.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// 1 January 2024, a Monday, as an OLE date.
const int kMonday = int(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1)));

// generate is 0, so no days are made from labour lines; wd_1 and wd_7 are 0. extra carries the
// act_ settings of a case.
QByteArray Settings(const char *extra = "")
{
    return "<sch_settings date_start=\"" + QByteArray::number(kMonday) + "\" date_end=\"" +
           QByteArray::number(kMonday + 88) +
           "\" generate=\"0\" work_days=\"22\" work_hours=\"8\" day_cost=\"20\" wd_1=\"0\" wd_2=\"1\" wd_3=\"1\" "
           "wd_4=\"1\" wd_5=\"1\" wd_6=\"1\" wd_7=\"0\" " +
           extra + "/>";
}

// An sch_itm with the days from the offset, links "p5 n7" (before 5, after 7) and workers.
QByteArray Sch(int ofset, const std::vector<int> &days, const char *links = "", int workers = 1,
               bool autoWorkers = false, const char *budget = nullptr)
{
    // dur is the day count and both _ex attributes are -1. A budget writes bdg with bdg_auto 0; no
    // budget writes only bdg_auto 1.
    QByteArray s = "<sch_itm type=\"0\" ofset=\"" + QByteArray::number(ofset) + "\" dur=\"" +
                   QByteArray::number(int(days.size())) + "\" ofset_ex=\"-1\" dur_ex=\"-1\" wkrs=\"" +
                   QByteArray::number(workers) + "\" wkrs_auto=\"" + (autoWorkers ? "1" : "0") + "\"" +
                   (budget ? QByteArray(" bdg=\"") + budget + "\" bdg_auto=\"0\"" : QByteArray(" bdg_auto=\"1\"")) +
                   ">";
    for (int i = 0; i < int(days.size()); ++i)
        s += "<sch_utl sch_utl_st=\"" + QByteArray::number(i) + "\" sch_utl_en=\"" + QByteArray::number(i) +
             "\" sch_utl_utl=\"" + QByteArray::number(days[i]) + "\"/>";
    // Links are split on spaces and empty pieces are skipped. Anything not starting with p becomes
    // a successor link.
    for (const QByteArray &link : QByteArray(links).split(' ')) {
        if (!link.isEmpty())
            s += QByteArray(link[0] == 'p' ? "<sch_ref_p id=\"" : "<sch_ref_n id=\"") + link.mid(1) + "\"/>";
    }
    return s + "</sch_itm>";
}

QByteArray Work(int id, int order, const QByteArray &inner)
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) +
           "\" type=\"0\" amount=\"1\">" + inner + "</item>";
}

// Members are built in declaration order: the message script, the document, its tree, the model
// attached to both, then the editor on that model. They are destroyed in reverse.
struct EditFixture
{
    explicit EditFixture(const QByteArray &items, const char *settings = "")
        : doc(DocFromXml(EstimateXml(Settings(settings), items)))
    {
        tree = std::make_unique<CDomEstimateTree>(*doc);
        model.Attach(doc.get(), nullptr, tree.get(), 0);
    }
    // Fetches without generating, so each item holds exactly what the Sch helper wrote.
    CScheduleItem *Item(int id) { return model.GetItem(tree->FindItem(id), false); }
    // Reads the DOM element directly, to check what an edit wrote.
    pugi::xml_node Sch(int id) { return doc->GetItemById(id).child("sch_itm"); }

    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CScheduleModel model;
    CScheduleEditor editor{model};
};

// A category of two works with their own workers, and a third work.
QByteArray CategoryOfTwo()
{
    // The category's own schedule has 2 days and 3 automatic workers. Works 11 and 12 have 1 and 2
    // workers, and work 20 outside it has 4 days and 2 workers.
    return "<item id=\"10\" order=\"0\" type=\"1\" amount=\"1\">" + Sch(0, {100, 100}, "", 3, true) +
           Work(11, 0, Sch(0, {100, 100}, "", 1)) + Work(12, 1, Sch(0, {100}, "", 2)) + "</item>" +
           Work(20, 1, Sch(0, {100, 100, 100, 100}, "", 2));
}

} // namespace

TEST(ScheduleStrings, EveryNamedIdHasItsLatvianText)
{
    // Each listed id, and every id in each range from first up to first + count, must load a
    // non-empty text.
    for (unsigned id : kScheduleNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kScheduleNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

// Days, workers and utilisation typed into a work, with what the settings
// make follow.
TEST(ScheduleEdits, TypedFiguresAndWhatFollows)
{
    // Every row starts from 5 days at 100 % with 2 workers, which is 10 person-days. Several rows
    // keep that product: 10 days x 1 worker, 10 x 2 x 50 %, 5 x 4 x 50 %. Workers 4 under
    // act_workers 1 cut the days to 2.
    struct Case
    {
        const char *settings;
        int column;
        const char *text;
        int activeDays;
        int workers;
        int utilisation;
    } cases[] = {
        // 5 days at 100 % with 2 workers, 10 days: 5 appended, r = 2, one worker.
        {"act_duration=\"2\"", scDays, "10", 10, 1, 100},
        {"act_duration=\"3\"", scDays, "10", 10, 2, 50},
        {"act_duration=\"0\"", scDays, "3", 3, 2, 100},
        {"act_duration=\"2\"", scDays, "0", 0, 2, 0},
        // Workers 4 on 2: r = 2, the days halved (5 → 2).
        {"act_workers=\"1\"", scWorkers, "4", 2, 4, 100},
        {"act_workers=\"3\"", scWorkers, "4", 5, 4, 50},
        {"act_workers=\"1\"", scWorkers, "0", 5, 0, 100},
        {"act_utilization=\"1\"", scUtilisation, "50", 10, 2, 50},
        {"act_utilization=\"2\"", scUtilisation, "50", 5, 4, 50},
        // Texts without a number change nothing.
        {"", scDays, "abc", 5, 2, 100},
        {"", scWorkers, " ", 5, 2, 100},
        {"", scUtilisation, "x5", 5, 2, 100},
    };
    for (const Case &c : cases) {
        // A fresh document per row keeps one edit from carrying into the next.
        EditFixture f(Work(1, 0, Sch(0, {100, 100, 100, 100, 100}, "", 2)), c.settings);
        CScheduleItem *item = f.Item(1);
        ASSERT_TRUE(item);
        const QString text = QString::fromLatin1(c.text);
        if (c.column == scDays)
            f.editor.EditDays(item, text);
        else if (c.column == scWorkers)
            f.editor.EditWorkers(item, text);
        else
            f.editor.EditUtilisation(item, text);
        EXPECT_EQ(item->CountActiveDays(-1, -1), c.activeDays) << c.settings << " " << c.text;
        EXPECT_EQ(item->m_nWorkers, c.workers) << c.settings << " " << c.text;
        EXPECT_EQ(item->AverageUtilisation(&f.model), c.utilisation) << c.settings << " " << c.text;
        // What the item holds is what the document holds.
        EXPECT_EQ(f.Sch(1).attribute("wkrs").as_int(), c.workers);
        EXPECT_EQ(f.Sch(1).attribute("dur").as_int(), item->m_nDur);
    }
}

TEST(ScheduleEdits, AppendedDaysSkipTheWeekendAndFixTheDuration)
{
    // Days 0-4 are Monday to Friday. Typing 7 appends two working days, and days 5 and 6 are
    // written as 0, giving 9 entries.
    EditFixture f(Work(1, 0, Sch(0, {100, 100, 100, 100, 100}, "", 2)));
    CScheduleItem *item = f.Item(1);
    ASSERT_TRUE(f.editor.EditDays(item, QStringLiteral("7")));
    EXPECT_EQ(item->m_days, (std::vector<int>{100, 100, 100, 100, 100, 0, 0, 100, 100}));
    // The edit fixes the duration and the start: dur_ex and ofset_ex change from -1 to 9 and 0.
    EXPECT_EQ(item->m_nDurEx, 9);
    EXPECT_EQ(item->m_nOfsetEx, 0);
}

// A question answered No leaves the item and its descendants as they were,
// including what the settings would have made follow.
TEST(ScheduleEdits, AQuestionAnsweredNoDropsTheWholeEdit)
{
    // act_duration 2 would also change the workers, and an answer of No must leave that undone as
    // well.
    EditFixture f(CategoryOfTwo(), "act_duration=\"2\"");
    CScheduleItem *category = f.Item(10);
    ASSERT_TRUE(category);
    // The whole document is serialised before the edits, so any change to it shows in the final
    // comparison.
    const QByteArray before = XmlToUtf8(*f.doc->GetDom());
    f.messages.Answer(IDNO);
    EXPECT_FALSE(f.editor.EditDays(category, QStringLiteral("4")));
    f.messages.Answer(IDNO);
    EXPECT_FALSE(f.editor.EditWorkers(category, QStringLiteral("5")));
    f.messages.Answer(IDNO);
    EXPECT_FALSE(f.editor.EditUtilisation(category, QStringLiteral("50")));
    // Each edit asked once, and the last question was the workers one.
    EXPECT_EQ(f.messages.Count(), 3);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsScheduleWorkersQuestion));
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    EXPECT_EQ(category->m_days.size(), 2u);

    // Yes clears the works' workers and takes the category's.
    f.messages.Answer(IDYES);
    EXPECT_TRUE(f.editor.EditWorkers(category, QStringLiteral("5")));
    EXPECT_EQ(f.Item(11)->m_nWorkers, 0);
    EXPECT_TRUE(f.Item(12)->m_bWorkersAuto);
    EXPECT_EQ(category->m_nWorkers, 5);
    EXPECT_FALSE(category->m_bWorkersAuto);
}

// A category budget asks before dropping the works' own budgets. No keeps work 11's 7.5, and Yes
// removes its bdg attribute.
TEST(ScheduleEdits, BudgetOfACategoryReplacesTheWorksBudgets)
{
    EditFixture f("<item id=\"10\" order=\"0\" type=\"1\" amount=\"1\">" + Sch(0, {100}) +
                  Work(11, 0, Sch(0, {100}, "", 1, false, "7.5")) + "</item>");
    CScheduleItem *category = f.Item(10);
    f.messages.Answer(IDNO);
    EXPECT_FALSE(f.editor.EditBudget(category, QStringLiteral("20")));
    EXPECT_TRUE(f.Item(11)->m_bHasBudget);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsScheduleBudgetQuestion));
    f.messages.Answer(IDYES);
    // The decimal comma is accepted: "20,5" gives 20.5.
    EXPECT_TRUE(f.editor.EditBudget(category, QStringLiteral("20,5")));
    EXPECT_FALSE(f.Item(11)->m_bHasBudget);
    EXPECT_FALSE(f.Sch(11).attribute("bdg"));
    EXPECT_DOUBLE_EQ(category->m_dBudget, 20.5);
    // An empty text removes the budget; the works have none, so nothing is asked.
    EXPECT_TRUE(f.editor.EditBudget(category, QStringLiteral(" ")));
    EXPECT_FALSE(category->m_bHasBudget);
    // Only the two budget questions were shown; the blank text asked nothing.
    EXPECT_EQ(f.messages.Count(), 2);
}

TEST(ScheduleEdits, StartDatesBeforeTheScheduleAndRefusedMoves)
{
    // Work 2 follows work 1 (days 0-4), so it cannot start before day 7.
    EditFixture f(Work(1, 0, Sch(2, {100, 100, 100}, "n2")) + Work(2, 1, Sch(7, {100}, "p1")));
    CScheduleItem *first = f.Item(1);
    CScheduleItem *second = f.Item(2);
    ASSERT_TRUE(first && second);

    // A start before day 0 is set to 0 with a message and still reports a change. The start also
    // becomes fixed, with ofset_ex 0.
    EXPECT_TRUE(f.editor.EditStart(first, -3));
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsScheduleStartBeforeSchedule));
    EXPECT_EQ(first->m_nOfset, 0);
    EXPECT_EQ(first->m_nOfsetEx, 0);

    f.messages.Clear();
    // Moving work 2 before its predecessor is refused with a message. Its start and its automatic
    // ofset_ex of -1 stay.
    EXPECT_FALSE(f.editor.EditStart(second, 1));
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsScheduleMoveRefused));
    EXPECT_EQ(second->m_nOfset, 7);
    EXPECT_EQ(second->m_nOfsetEx, -1);
    // The same day again changes nothing and says nothing.
    f.messages.Clear();
    EXPECT_FALSE(f.editor.EditStart(second, 7));
    EXPECT_EQ(f.messages.Count(), 0);
    EXPECT_TRUE(f.editor.EditStart(second, 8));
    EXPECT_EQ(second->m_nOfset, 8);
}

TEST(ScheduleEdits, RowTexts)
{
    // Work 3 starts on day 3, Thursday 4 January 2024, and its 6 days end on day 8, Tuesday 9
    // January. 4 of those days are non-zero, and the caption lambda lists its predecessors 1 and 2
    // as "1.;2.".
    EditFixture f(Work(1, 0, Sch(0, {100, 100}, "n3")) + Work(2, 1, Sch(0, {100}, "n3")) +
                  Work(3, 2, Sch(3, {50, 50, 0, 0, 50, 50}, "p1 p2", 2, false, "12.5")) +
                  Work(4, 3, Sch(0, {}, "", 3, true)));
    CScheduleItem *item = f.Item(3);
    ASSERT_TRUE(item);
    // The labour amount is set by hand so that the row prints 400.00.
    item->m_amounts[saLabour] = 400;
    const auto caption = [&](CScheduleItem *of) { return QStringLiteral("%1.").arg(of->m_nId); };
    const char *expected[] = {"",   "4", "4.1.2024", "9.1.2024", "2",    "1.;2.",
                              "50", "4", "100.00",   "400.00",   "12.5", "50.00"};
    for (int column = 0; column < scColumnCount; ++column)
        EXPECT_EQ(ScheduleRowText(f.model, item, column, caption).toStdString(), expected[column]) << column;
    // Automatic workers in brackets; an item without days has no dates or figures.
    const char *none[] = {"", "", "", "", "[3]", "", "", "", "", "0.00", "", ""};
    for (int column = 0; column < scColumnCount; ++column)
        EXPECT_EQ(ScheduleRowText(f.model, f.Item(4), column, caption).toStdString(), none[column]) << column;
}
