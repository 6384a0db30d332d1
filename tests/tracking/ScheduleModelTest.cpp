/*
 * Checks how CScheduleModel builds schedule items from sch_itm elements and labour lines and keeps
 * them consistent: generated days and workers, the working-day calendar, moves bounded by day 0
 * and by predecessors, categories derived from their works, damaged link data, and a
 * save-and-reopen round trip. A fixture loads XML made by the helpers, attaches the model through
 * a CDomEstimateTree, and fetches items by id, generating missing schedules on request. Assertions
 * compare model fields with the attributes and sch_utl runs written back. Day 0 is Monday 1
 * January 2024.
 */
#include "tracking/ScheduleModel.h"
#include "core/XmlHelpers.h"
#include "document/CalcTestSupport.h"

#include "common/TestSupport.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// 1 January 2024, a Monday, as an OLE date.
const int kMonday = int(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1)));

// weekdays gives one character for each of wd_1 to wd_7, and the default leaves days 5 and 6 of
// each week idle. generate decides whether missing schedules are made from labour lines.
QByteArray Settings(const char *weekdays = "0111110", int generate = 1)
{
    QByteArray s = "<sch_settings date_start=\"" + QByteArray::number(kMonday) + "\" date_end=\"" +
                   QByteArray::number(kMonday + 88) + "\" generate=\"" + QByteArray::number(generate) +
                   "\" work_days=\"22\" work_hours=\"8\" day_cost=\"20\"";
    for (int i = 0; i < 7; ++i)
        s += " wd_" + QByteArray::number(i + 1) + "=\"" + weekdays[i] + "\"";
    return s + "/>";
}

// An sch_itm with the days from the offset and links "p5 n7" (before 5, after 7).
QByteArray Sch(int ofset, const std::vector<int> &days, const char *links = "", int ofsetEx = -1, int workers = 1)
{
    // ofset_ex is set per item, -1 for an automatic start, and wkrs_auto is always written as 0.
    QByteArray s = "<sch_itm type=\"0\" ofset=\"" + QByteArray::number(ofset) + "\" dur=\"" +
                   QByteArray::number(int(days.size())) + "\" ofset_ex=\"" + QByteArray::number(ofsetEx) +
                   "\" dur_ex=\"-1\" wkrs=\"" + QByteArray::number(workers) + "\" wkrs_auto=\"0\" bdg_auto=\"1\">";
    for (int i = 0; i < int(days.size()); ++i)
        s += "<sch_utl sch_utl_st=\"" + QByteArray::number(i) + "\" sch_utl_en=\"" + QByteArray::number(i) +
             "\" sch_utl_utl=\"" + QByteArray::number(days[i]) + "\"/>";
    for (const QByteArray &link : QByteArray(links).split(' ')) {
        if (link.isEmpty())
            continue;
        s += QByteArray(link[0] == 'p' ? "<sch_ref_p id=\"" : "<sch_ref_n id=\"") + link.mid(1) + "\"/>";
    }
    return s + "</sch_itm>";
}

QByteArray Work(int id, int order, const QByteArray &inner, const char *amount = "1")
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) +
           "\" type=\"0\" amount=\"" + amount + "\">" + inner + "</item>";
}

QByteArray Labour(int id, const char *unit, const char *count, const char *price = "1")
{
    // order is the id modulo 100. The cases read units h and c/h as hours, diena as days, and m3
    // through its cost at the day cost of 20.
    return "<subitem id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(id % 100) +
           "\" type=\"32\" unit=\"" + unit + "\" count=\"" + count + "\" price=\"" + price + "\"/>";
}

struct CScheduleFixture
{
    explicit CScheduleFixture(const QByteArray &items, const QByteArray &settings = Settings())
        : doc(DocFromXml(EstimateXml(settings, items)))
    {
        // When the XML fails to load, no tree is made and the model is left unattached.
        if (!doc)
            return;
        tree = std::make_unique<CDomEstimateTree>(*doc);
        model.Attach(doc.get(), nullptr, tree.get(), 0);
    }
    // generate defaults to true, so a work without an sch_itm gets one when the settings allow it.
    CScheduleItem *Item(int id, bool generate = true) { return model.GetItem(tree->FindItem(id), generate); }
    pugi::xml_node Sch(int id) { return doc->GetItemById(id).child("sch_itm"); }
    // Flattens each stored run into start, end and utilisation triples.
    std::vector<int> Runs(int id)
    {
        std::vector<int> runs;
        for (pugi::xml_node r = Sch(id).child("sch_utl"); r; r = r.next_sibling("sch_utl"))
            for (const char *a : {"sch_utl_st", "sch_utl_en", "sch_utl_utl"})
                runs.push_back(r.attribute(a).as_int());
        return runs;
    }

    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CScheduleModel model;
};

} // namespace

TEST(ScheduleModel, GeneratesDaysAndWorkersFromTheLabourLines)
{
    const struct
    {
        const char *name;
        QByteArray labour;
        int workers, activeDays;
    } cases[] = {
        {"two lines of 30 hours: 7.5 person-days", Labour(11, "h", "30") + Labour(12, "c/h", "30"), 2, 3},
        {"no labour", {}, 1, 1},
        {"days given in days", Labour(11, "diena", "4"), 1, 4},
        {"by cost: 40 at 20 a day", Labour(11, "m3", "1", "40"), 1, 2},
        {"1.5 person-days in two lines: still a day", Labour(11, "h", "6") + Labour(12, "h", "6"), 2, 1},
        {"0.5 person-days in one line", Labour(11, "h", "4"), 1, 1},
        {"3 person-days in one line", Labour(11, "h", "24"), 1, 3},
        {"3 person-days in two lines", Labour(11, "h", "12") + Labour(12, "h", "12"), 2, 1},
        {"150 days capped at 3 x 22", Labour(11, "diena", "150"), 2, 66},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CScheduleFixture f(Work(1, 0, c.labour));
        CScheduleItem *item = f.Item(1);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->m_nWorkers, c.workers);
        EXPECT_FALSE(item->m_bWorkersAuto);
        EXPECT_EQ(item->CountActiveDays(-1, -1), c.activeDays);
        EXPECT_EQ(item->HasDays(), c.activeDays > 0);
        if (item->HasDays()) {
            EXPECT_EQ(item->m_nOfset, 0);
            EXPECT_EQ(item->AverageUtilisation(nullptr), 100);
        }
        EXPECT_EQ(f.Sch(1).attribute("wkrs").as_int(), c.workers);
        EXPECT_EQ(f.Sch(1).attribute("dur").as_int(), item->m_nDur);
    }
    // A stored schedule without days is read as it is, not generated again.
    CScheduleFixture stored(Work(1, 0, Labour(11, "h", "6") + Labour(12, "h", "6") + Sch(0, {})));
    CScheduleItem *kept = stored.Item(1);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->HasDays());
    EXPECT_EQ(stored.Sch(1).attribute("dur").as_int(), 0);
    // Generation off: the element is made, nothing more.
    CScheduleFixture off(Work(1, 0, Labour(11, "h", "30")), Settings("0111110", 0));
    CScheduleItem *item = off.Item(1);
    ASSERT_TRUE(item && off.Sch(1));
    EXPECT_FALSE(item->HasDays());
    EXPECT_FALSE(off.Sch(1).attribute("wkrs"));
}

TEST(ScheduleModel, WorkDaysFollowTheCalendar)
{
    CScheduleFixture f(Work(1, 0, {}), Settings("0111110", 0));
    CScheduleItem *item = f.Item(1);
    ASSERT_TRUE(item);
    item->m_nOfset = 4; // a Friday
    // Five working days from Friday: days 5 and 6 are written as 0 and the rest fall on Monday to
    // Thursday, 7 entries in all.
    f.model.AppendWorkDays(item, 5, 100);
    EXPECT_EQ(item->m_nOfset, 4);
    EXPECT_EQ(item->m_days, (std::vector<int>{100, 0, 0, 100, 100, 100, 100}));

    // Runs as stored: equal neighbours in one, the idle day between written too.
    item->m_days = {100, 100, 0, 50};
    item->m_nDur = 4;
    item->Store(true, true, true);
    // The triples read days 0-1 at 100, idle day 2 at 0, and day 3 at 50.
    EXPECT_EQ(f.Runs(1), (std::vector<int>{0, 1, 100, 2, 2, 0, 3, 3, 50}));
    // Every day cleared: the array goes.
    item->SetDays(0, 3, 0, true, true);
    EXPECT_FALSE(item->HasDays());
    EXPECT_EQ(item->m_nOfset, 0);
    EXPECT_EQ(item->m_nDur, 0);
    EXPECT_TRUE(f.Runs(1).empty());
}

TEST(ScheduleModel, MovesLandOnWorkingDaysAndNeverBeforeDayZeroOrAPredecessor)
{
    // 2 ends on day 4 (a Friday): 3 may start on Monday, day 7, at the earliest.
    const struct
    {
        int id, ofset, delta;
        bool moved;
        int expected;
    } cases[] = {
        {1, 4, 1, true, 7},    // Friday + 1 is Monday
        {1, 7, -1, true, 4},   // Monday - 1 is Friday
        {1, 0, -1, false, 0},  // before day 0
        {3, 10, -3, true, 7},  // right after 2
        {3, 10, -4, false, 10} // into 2's days
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " from " << c.ofset << " by " << c.delta);
        // Works 1 and 3 both start at c.ofset, and work 3 must stay after work 2's days 3 and 4.
        CScheduleFixture f(Work(1, 0, Sch(c.ofset, {100})) + Work(2, 1, Sch(3, {100, 100}, "n3")) +
                           Work(3, 2, Sch(c.ofset, {100, 50}, "p2")));
        CScheduleItem *item = f.Item(c.id);
        ASSERT_TRUE(item);
        // A move shifts only the start; the day values are compared for being unchanged.
        const std::vector<int> days = item->m_days;
        EXPECT_EQ(f.model.MoveItem(item, c.delta, false, nullptr), c.moved);
        EXPECT_EQ(item->m_nOfset, c.expected);
        // The DOM ofset changes only when the move succeeds.
        EXPECT_EQ(f.Sch(c.id).attribute("ofset").as_int(), c.moved ? c.expected : c.ofset);
        EXPECT_EQ(item->m_days, days);
    }

    // A predecessor moved later pushes its successor after it; moved back,
    // the successor returns toward its own start.
    CScheduleFixture f(Work(2, 0, Sch(0, {100, 100}, "n3")) + Work(3, 1, Sch(2, {100}, "p2", 2)));
    CScheduleItem *before = f.Item(2);
    CScheduleItem *after = f.Item(3);
    ASSERT_TRUE(before && after);
    ASSERT_TRUE(f.model.MoveItem(before, 3, false, nullptr));
    EXPECT_EQ(after->m_nOfset, 7) << "after 2's days 3 and 4, past the weekend";
    ASSERT_TRUE(f.model.MoveItem(before, -3, false, nullptr));
    // Work 2 is back on days 0 and 1, and work 3 returns to its fixed start 2.
    EXPECT_EQ(after->m_nOfset, 2);
}

// Each category day is the mean of the works present that day: (100 + 50) / 2 = 75 on day 0, and
// 100 on day 1 from work 2 alone. Workers add up to 2 + 3 = 5. The mean of 75 and 100, 87.5, is
// expected as 87.
TEST(ScheduleModel, CategoriesFollowTheirWorks)
{
    // Category 1 holds 2 (days 0-1 at 100) and 3 (day 0 at 50).
    CScheduleFixture f(R"(<item id="1" order="0" type="1" amount="1">)" + Sch(0, {100}) +
                       Work(2, 0, Sch(0, {100, 100}, "", -1, 2)) + Work(3, 1, Sch(0, {50}, "", -1, 3)) + "</item>");
    CScheduleItem *category = f.Item(1);
    ASSERT_TRUE(category);
    f.model.Reschedule(f.tree->FindItem(1));
    EXPECT_EQ(category->m_days, (std::vector<int>{75, 100})) << "the mean of the works on each day";
    EXPECT_EQ(category->m_nWorkers, 5);
    EXPECT_TRUE(category->m_bWorkersAuto);
    EXPECT_EQ(category->AverageUtilisation(nullptr), 87);
    EXPECT_EQ(f.model.GetItemValue(category, 6, -1, -1), 2 * 2 * 1.0 + 1 * 3 * 0.5) << "person-days of its works";

    // A fixed start before the works is kept; the end is the later one.
    category->m_nOfsetEx = 0;
    category->m_nDurEx = 1;
    CScheduleItem *work = f.Item(2);
    ASSERT_TRUE(f.model.MoveItem(work, 2, false, nullptr));
    EXPECT_EQ(category->m_nOfset, 0);
    EXPECT_EQ(category->LastDay(), 3);
    EXPECT_EQ(category->m_days, (std::vector<int>{50, 0, 100, 100}));

    // A work with an automatic start is put at day 0, its days as they were.
    work->m_days = {100, 0, 100};
    work->m_nDur = 3;
    // Work 2 has no fixed start, so a reschedule puts it back at day 0 with its day values kept,
    // the idle day included.
    f.model.Reschedule(f.tree->FindItem(2));
    EXPECT_EQ(work->m_nOfset, 0);
    EXPECT_EQ(work->m_days, (std::vector<int>{100, 0, 100}));
}

TEST(ScheduleModel, ADamagedFileLoadsWithoutItsLoopsAndEveryWalkEnds)
{
    // 1 before 2 and 2 before 1; 3 names an element that does not exist.
    CScheduleFixture f(Work(1, 0, Sch(0, {100}, "n2 p2")) + Work(2, 1, Sch(1, {100}, "p1 n1")) +
                       Work(3, 2, Sch(2, {100}, "p99")) +
                       Work(4, 3,
                            "<sch_itm type=\"0\" ofset=\"0\" dur=\"2\"><sch_utl sch_utl_st=\"0\" "
                            "sch_utl_utl=\"100\"/><sch_utl sch_utl_st=\"1\" sch_utl_en=\"1\" "
                            "sch_utl_utl=\"40\"/></sch_itm>"));
    CScheduleItem *a = f.Item(1);
    CScheduleItem *b = f.Item(2);
    ASSERT_TRUE(a && b);
    // Of the conflicting links between 1 and 2, only 1 before 2 remains, and the link to the
    // missing 99 is dropped.
    EXPECT_EQ(a->m_successors, std::vector<CScheduleItem *>{b});
    EXPECT_TRUE(a->m_predecessors.empty());
    EXPECT_EQ(b->m_predecessors, std::vector<CScheduleItem *>{a});
    EXPECT_TRUE(b->m_successors.empty());
    EXPECT_TRUE(f.Item(3)->m_predecessors.empty());
    EXPECT_EQ(f.Item(4)->m_days, (std::vector<int>{0, 40})) << "a run without its end is skipped";
    // Moving a to day 1 pushes its successor b to day 2.
    EXPECT_TRUE(f.model.MoveItem(a, 1, false, nullptr));
    EXPECT_EQ(b->m_nOfset, 2);

    // No working weekday at all: Monday stands in.
    CScheduleFixture idle(Work(1, 0, Labour(11, "diena", "3")), Settings("0000000"));
    CScheduleItem *item = idle.Item(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->m_days, (std::vector<int>{100, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 100}));
    EXPECT_TRUE(idle.model.MoveItem(item, 1, false, nullptr));
    EXPECT_EQ(item->m_nOfset, 7);
}

TEST(ScheduleModel, WhatIsStoredLoadsAsTheSameModel)
{
    auto doc = std::make_unique<CVelmDoc>();
    ASSERT_TRUE(doc->OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    CDomEstimateTree tree(*doc);
    CScheduleModel model;
    model.Attach(doc.get(), nullptr, &tree, 0);
    std::vector<CScheduleItem *> works, placed;
    // Walks every tree item, generating missing schedules, and collects the works.
    WalkTreeBelow(tree, TVI_ROOT, [&](TreeItem t) {
        CScheduleItem *item = model.GetItem(t, true);
        if (item && tree.GetItemKind(t) == tikWork)
            works.push_back(item);
        return TreeWalk::Descend;
    });
    for (CScheduleItem *work : works)
        if (work->HasDays())
            placed.push_back(work);
    // At least two works with days are needed for the link below.
    ASSERT_GE(placed.size(), 2u);
    // A link and a move make the stored data more than generated defaults.
    ASSERT_TRUE(CScheduleItem::Link(placed[0], placed[1]));
    placed[0]->Store(false, false, true);
    placed[1]->Store(false, false, true);
    // Places the linked successor after its predecessor's days before the move below.
    model.PlaceAfterPredecessors(placed[1]);
    // The move passes true as its third argument. The final checks expect placed[0]'s ofset_ex to
    // equal its new start.
    ASSERT_TRUE(model.MoveItem(placed[0], 2, true, nullptr));

    const QString path = MakeTestDir(QStringLiteral("schedule")) + QStringLiteral("/sample.vrv");
    // Saved to a fresh test folder, then reopened into a second document, tree and model.
    ASSERT_TRUE(doc->SaveToFile(path, true));
    CVelmDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    CDomEstimateTree reopenedTree(reopened);
    CScheduleModel loaded;
    loaded.Attach(&reopened, nullptr, &reopenedTree, 0);
    const auto ids = [](const std::vector<CScheduleItem *> &items) {
        std::vector<int> out;
        for (const CScheduleItem *i : items)
            out.push_back(i->m_nId);
        return out;
    };
    for (CScheduleItem *work : works) {
        SCOPED_TRACE(work->m_nId);
        EXPECT_TRUE(reopened.GetItemById(work->m_nId).child("sch_itm"));
        // Fetched without generating, so only what was saved is compared.
        CScheduleItem *again = loaded.GetItemById(work->m_nId, kNoTreeItem, false);
        ASSERT_TRUE(again && again->m_node);
        EXPECT_EQ(again->m_nOfset, work->m_nOfset);
        EXPECT_EQ(again->m_nOfsetEx, work->m_nOfsetEx);
        EXPECT_EQ(again->m_days, work->m_days);
        EXPECT_EQ(again->m_nWorkers, work->m_nWorkers);
        EXPECT_EQ(ids(again->m_predecessors), ids(work->m_predecessors));
        EXPECT_EQ(ids(again->m_successors), ids(work->m_successors));
    }
    // The moved work keeps a fixed start equal to its start, and the successor still begins after
    // the work's last day.
    EXPECT_EQ(placed[0]->m_nOfsetEx, placed[0]->m_nOfset);
    EXPECT_GT(placed[1]->m_nOfset, placed[0]->LastDay());
}
