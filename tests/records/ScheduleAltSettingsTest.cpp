/*
 * Tests how CScheduleSettings and CAltSettings read and write their values. A document node means
 * the general element's sch_settings or alt_settings child, and a null node means the local
 * profile. Load returns false when it falls back to the profile, and Save returns false when it
 * can only write the profile. Saving unchanged values must leave both the document bytes and the
 * state's mark count untouched. When the settings element is missing, a save creates it under
 * general, but only if general exists.
 */
#include "RecordsTestSupport.h"
#include "core/Numbers.h"
#include "records/AltSettings.h"
#include "records/ScheduleSettings.h"

namespace {

class ScheduleAltSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    // Restores the default number locale, because one test switches to comma separators and the
    // next test must not inherit them.
    void TearDown() override { SetNumberLocale(NumberLocale()); }
    // Holds the active document; tests read MarkCount from it to prove that saving unchanged
    // values marks nothing.
    ScopedAppState m_state;
};

} // namespace

TEST_F(ScheduleAltSettingsTest, ScheduleLoadsAndSavesTheDocumentElement)
{
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    const QByteArray original = Bytes(doc);
    CScheduleSettings s;
    ASSERT_TRUE(s.Load(*doc));
    EXPECT_DOUBLE_EQ(s.date_start, 45383);
    EXPECT_DOUBLE_EQ(s.date_end, 45471);
    EXPECT_EQ(s.generate, 0);
    EXPECT_EQ(s.work_days, 21);
    EXPECT_DOUBLE_EQ(s.day_cost, 25.5);
    // Weekday flags use indexes 0 to 6, and Load must fill both wd and wd_loaded from the fixture.
    const int week[7] = {0, 1, 1, 1, 1, 0, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(s.wd[i], week[i]) << i;
        EXPECT_EQ(s.wd_loaded[i], week[i]) << i;
    }
    EXPECT_EQ(s.view_mode, 1);
    EXPECT_EQ(s.act_duration, 3);
    EXPECT_EQ(s.act_workers, 0);
    EXPECT_EQ(s.act_utilization, 2);

    EXPECT_TRUE(s.Save(*doc));
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), original);

    // Only whole days are stored.
    s.date_start = 45000.75;
    // A start of 45000.75 is written as "45000" and reads back as 45000.0, so the fraction is lost
    // in one save.
    s.Save(*doc);
    EXPECT_EQ(Attr(*doc, "//sch_settings", "date_start"), QStringLiteral("45000"));
    CScheduleSettings r;
    r.Load(*doc);
    EXPECT_DOUBLE_EQ(r.date_start, 45000.0);
}

TEST_F(ScheduleAltSettingsTest, ScheduleDefaultsLiveInTheProfile)
{
    CScheduleSettings s;
    // The default end is 88 days after the default start, whatever that start is.
    const double start = s.date_start;
    EXPECT_DOUBLE_EQ(s.date_end, start + 88);
    // A null node makes Load read the profile and return false, even though every value still gets
    // its default.
    EXPECT_FALSE(s.Load(pugi::xml_node()));
    EXPECT_DOUBLE_EQ(s.day_cost, 20.0);
    EXPECT_EQ(s.act_duration, 2);
    EXPECT_EQ(s.act_workers, 1);
    EXPECT_EQ(s.act_utilization, 1);
    EXPECT_EQ(s.wd[0], 0);
    EXPECT_EQ(s.wd[1], 1);

    // With both separators of the locale set to commas, day_cost reaches the profile as "30,25"
    // rather than "30.25".
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    s.day_cost = 30.25;
    s.act_workers = 3;
    s.wd[0] = 1;
    // Saving to a null node writes the profile and returns false; date_start is left out of the
    // profile.
    EXPECT_FALSE(s.Save(pugi::xml_node()));
    EXPECT_EQ(GetProfileString(kLocalSettings, QStringLiteral("day_cost")), QStringLiteral("30,25"));
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("act_workers"), -1), 3);
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, QStringLiteral("date_start")));

    CScheduleSettings d;
    // Setting a start date before loading proves that Load from the profile leaves it untouched.
    d.date_start = 1.0;
    d.Load(pugi::xml_node());
    EXPECT_DOUBLE_EQ(d.day_cost, 30.25);
    EXPECT_EQ(d.act_workers, 3);
    EXPECT_EQ(d.wd_loaded[0], 1);
    EXPECT_DOUBLE_EQ(d.date_start, 1.0); // dates never come from the profile

    // A new document takes the defaults; its later saves stay in it.
    XmlDocPtr fresh = LoadTemplate();
    // The template has the element, so the profile values saved a moment ago land in the document,
    // still formatted with the comma locale.
    EXPECT_TRUE(d.Save(*fresh));
    EXPECT_EQ(Attr(*fresh, "//sch_settings", "day_cost"), QStringLiteral("30,25"));
    EXPECT_EQ(Attr(*fresh, "//sch_settings", "wd_1"), QStringLiteral("1"));
}

TEST_F(ScheduleAltSettingsTest, ADocumentWithoutTheElementGetsOneAndTheDefaultsStay)
{
    XmlDocPtr doc = ParseXml("<data_file><general/></data_file>");
    CScheduleSettings s;
    EXPECT_FALSE(s.Load(*doc)); // read from the defaults
    s.work_hours = 6;
    // Save creates sch_settings under general and returns true; work_hours then goes only into the
    // document.
    EXPECT_TRUE(s.Save(*doc));
    EXPECT_EQ(Attr(*doc, "data_file/general/sch_settings", "work_hours"), QStringLiteral("6"));
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, QStringLiteral("work_hours")));

    CAltSettings a;
    EXPECT_FALSE(a.Load(*doc));
    // Marking alternative 4 hidden creates alt_settings and writes an alt_hidden child with id 4
    // under it.
    a.hidden[4] = 1;
    EXPECT_TRUE(a.Save(*doc));
    EXPECT_EQ(Attr(*doc, "data_file/general/alt_settings/alt_hidden", "id"), QStringLiteral("4"));
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, QStringLiteral("totals_mode")));

    XmlDocPtr bare = ParseXml("<data_file/>");
    // Without a general element both saves return false and leave the parsed document byte for
    // byte as it was.
    EXPECT_FALSE(s.Save(*bare));
    EXPECT_FALSE(a.Save(*bare));
    EXPECT_EQ(Bytes(bare), QByteArray("<data_file/>\r\n"));
}

TEST_F(ScheduleAltSettingsTest, WeekdayAndGenerateFlagsAreSetOnlyByOne)
{
    XmlDocPtr doc = ParseXml("<data_file><general><sch_settings wd_2='2' wd_3='1' generate='x'/></general>"
                             "</data_file>");
    CScheduleSettings s;
    // Only the value 1 sets a flag. wd_2='2' clears wd[1], wd_3='1' sets wd[2], and the
    // non-numeric generate reads as 0.
    s.Load(*doc);
    EXPECT_EQ(s.wd[1], 0);
    EXPECT_EQ(s.wd[2], 1);
    EXPECT_EQ(s.generate, 0);
    EXPECT_EQ(s.wd[3], 1); // absent: kept
}

TEST_F(ScheduleAltSettingsTest, AltSettingsLoadAndSaveWithTheirMaps)
{
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    const QByteArray original = Bytes(doc);
    CAltSettings a;
    ASSERT_TRUE(a.Load(*doc));
    EXPECT_EQ(a.clr_default, 0);
    EXPECT_EQ(a.min_max_indep_cat, 1);
    EXPECT_EQ(a.clr_default_clr, 255);
    EXPECT_EQ(a.compare, 1);
    EXPECT_EQ(a.compare2, 9);
    EXPECT_EQ(a.compare_clr_diff_up_perc, 15);
    EXPECT_EQ(a.totals_mode, 2);
    // The maps are keyed by each child's id attribute.
    EXPECT_EQ(a.hidden, (std::map<int, int>{{7, 1}}));
    EXPECT_EQ(a.order, (std::map<int, int>{{7, 1}, {9, 0}}));
    EXPECT_EQ(a.special, (std::map<int, int>{{9, 3}}));

    // The same entries, whatever order they are stored in, are no change.
    EXPECT_TRUE(a.Save(*doc));
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), original);

    // One changed order and an emptied special map make the save mark the document. It rewrites
    // order for id 9 and removes every alt_special child, while the single alt_hidden stays.
    a.order[9] = 2;
    a.special.clear();
    a.Save(*doc);
    EXPECT_GT(m_state.MarkCount(), 0);
    EXPECT_EQ(Attr(*doc, "//alt_order[@id='9']", "order"), QStringLiteral("2"));
    EXPECT_FALSE(XmlSelectNode(*doc, "//alt_special"));
    EXPECT_EQ(XmlSelectNodes(*doc, "//alt_hidden").size(), 1u);
}

TEST_F(ScheduleAltSettingsTest, AltMapsAreRebuiltFromTheChildrenOnEveryLoad)
{
    XmlDocPtr doc = ParseXml("<data_file><general><alt_settings totals_mode='0'>"
                             "<alt_order id='1' order='4'/><alt_order id='1' order='6'/><alt_order id='2'/>"
                             "<alt_special special='1'/></alt_settings></general></data_file>");
    CAltSettings a;
    a.hidden[3] = 1;
    a.special[5] = 5;
    // Load clears all three maps before reading the children, so the preset hidden[3] and
    // special[5] vanish. A repeated id keeps the later order (6), and children without order or
    // without id add nothing.
    a.Load(*doc);
    EXPECT_TRUE(a.hidden.empty());
    EXPECT_TRUE(a.special.empty());
    EXPECT_EQ(a.order, (std::map<int, int>{{1, 6}}));
    EXPECT_EQ(a.totals_mode, 0);
}

TEST_F(ScheduleAltSettingsTest, ComparisonChoiceSurvivesOnlyInDocuments)
{
    CAltSettings a;
    a.compare = 1;
    a.compare1 = 4;
    a.clr_max_clr = 123;
    // Saved to the profile, the compare fields are left out while colours such as clr_max_clr are
    // kept.
    a.Save(pugi::xml_node());
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, QStringLiteral("compare")));
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("clr_max_clr"), 0), 123);

    CAltSettings b;
    b.compare1 = 8;
    // Loading from the profile leaves compare1 at the caller's 8, returns the saved colour, and
    // reads 14742501 for a colour that was never saved.
    EXPECT_FALSE(b.Load(pugi::xml_node()));
    EXPECT_EQ(b.compare1, 8);
    EXPECT_EQ(b.clr_max_clr, 123);
    EXPECT_EQ(b.clr_min_clr, 14742501);
}
