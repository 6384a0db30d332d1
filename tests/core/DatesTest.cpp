/*
 * Checks date formatting and the date helpers: short numeric styles, the long form with its month
 * forms and language-dependent argument order, dates read and written as three XML attributes, and
 * day-number conversion. The tests change process-wide state (the interface and print language
 * IDs, the resource strings, the print-language module and a profile value), and TearDown puts
 * each back after every test.
 */
#include "core/Dates.h"
#include "common/TestSupport.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// 5 January 2009 at 14:30; the time never appears in the formatted output.
const QDateTime kJan5(QDate(2009, 1, 5), QTime(14, 30));

// Leaves the language state and the resource module as it found them.
class DatesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        g_nUiLcid = 1062;
        g_nPrintLcid = 1062;
        SetResourceStrings(nullptr);
        g_hPrintLangModule = nullptr;
        ProfileRemoveValue(kLocalSettings, "opt_prn_date");
    }
};

TEST_F(DatesTest, FormatsEachStyle)
{
    struct Case
    {
        int mode;
        const char *text;
    } cases[] = {{0, "5.1.2009"},   {1, "2009.1.5"}, {3, "05.01.2009"},
                 {4, "2009.01.05"}, {7, "5.1.2009"}, {-5, "5.1.2009"}};
    // Mode 0 is day.month.year and 1 year.month.day without leading zeros, 3 and 4 the same with
    // them; the unknown modes 7 and -5 fall back to mode 0's form.
    for (const Case &c : cases)
        EXPECT_EQ(FormatDate(kJan5, c.mode), QString(c.text)) << c.mode;

    // -1 takes the style from the profile, default 0.
    EXPECT_EQ(FormatDate(kJan5, -1), QString("5.1.2009"));
    WriteProfileInt(kLocalSettings, "opt_prn_date", 4);
    EXPECT_EQ(FormatDate(kJan5, -1), QString("2009.01.05"));
    // Day 39818 is 5 January 2009, shown in style 3.
    EXPECT_EQ(FormatDateFromDays(39818, 3), QString("05.01.2009"));
}

TEST_F(DatesTest, LongLatvianFormPicksTheMonthForm)
{
    struct Case
    {
        int form;
        const char *text;
    } cases[] = {{0, "2009. gada 5. janvāris"},
                 {1, "2009. gada 5. janvāra"},
                 {3, "2009. gada 5. janvārī"},
                 {4, "2009. gada 5. "},
                 {-1, "2009. gada 5. "}};
    // Mode 2 is the long form; forms 0 to 3 pick the month form, while 4 or -1 leave the month
    // empty.
    for (const Case &c : cases)
        EXPECT_EQ(FormatDate(kJan5, 2, c.form, 1062), QString::fromUtf8(c.text)) << c.form;
    EXPECT_EQ(FormatDate(QDateTime(QDate(2010, 12, 31), QTime()), 2, 3), QString::fromUtf8("2010. gada 31. decembrī"));
    EXPECT_EQ(FormatDateFromDays(39818, 2, 1), QString::fromUtf8("2009. gada 5. janvāra"));
}

TEST_F(DatesTest, LongFormFollowsTheLanguageArgumentOrder)
{
    auto module = std::make_shared<CStringTable>();
    // 10032 holds the long-form pattern and 10020 the month's four forms, each ended by a slash.
    module->Set(10032, "%s %i, %i");
    module->Set(10020, "January/of January/to January/in January/");
    SetResourceStrings(module);

    // Interface language English: its strings, month first.
    g_nUiLcid = 1033;
    EXPECT_EQ(FormatDate(kJan5, 2, 0), QString("January 5, 2009"));
    // Russian as the print language: its module's strings, day, month, year.
    auto russian = std::make_shared<CStringTable>();
    russian->Set(10032, "%i %s %i г.");
    russian->Set(10020, "январь/января/январю/январе/");
    g_hPrintLangModule = russian;
    g_nPrintLcid = 1049;
    // The same pattern slots, but for language 1049 they are filled day, month, year, and the
    // print module's strings are used.
    EXPECT_EQ(FormatDate(kJan5, 2, 1, 1049), QString::fromUtf8("5 января 2009 г."));
    // The interface language keeps its own strings.
    EXPECT_EQ(FormatDate(kJan5, 2, 0, 1033), QString("January 5, 2009"));
    // A language that is neither: the interface strings and the interface order.
    g_nUiLcid = 1062;
    g_nPrintLcid = 1062;
    module->Set(10032, "%i. gada %i. %s");
    // In the interface language 1062 the order is year, day, month, and form 3 picks the fourth
    // month form.
    EXPECT_EQ(FormatDate(kJan5, 2, 3, 1049), QString("2009. gada 5. in January"));
}

TEST_F(DatesTest, DateAttributesRoundTripAndNeedAllThree)
{
    auto doc = XmlNewDocument();
    ASSERT_TRUE(XmlLoadXml(doc.get(), "<income year='2009' month='1' day='5' on_date_year='2011' "
                                      "on_date_month='2' on_date_day='30' period_from_year='2010' "
                                      "period_from_month='3'/>"));
    const pugi::xml_node node = doc->first_child();
    // With no prefix the plain year, month and day attributes are read, and the date comes back at
    // midnight.
    EXPECT_EQ(XmlGetDate(node), QDateTime(QDate(2009, 1, 5), QTime(0, 0)));
    // 30 February is no date.
    EXPECT_FALSE(XmlGetDate(node, "on_date").isValid());
    // A missing day gives now, not a partial date.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime partial = XmlGetDate(node, "period_from");
    EXPECT_GE(partial, before);
    EXPECT_LE(partial, QDateTime::currentDateTime());

    ScopedAppState state;
    state.SetActive(doc);
    // Writes period_to_year, period_to_month and period_to_day; with the document active, each of
    // the three counts as one mark.
    XmlSetDate(QDate(2012, 7, 9), node, "period_to");
    EXPECT_EQ(XmlAttr(node, "period_to_year"), QString("2012"));
    EXPECT_EQ(XmlAttr(node, "period_to_day"), QString("9"));
    EXPECT_EQ(XmlGetDate(node, "period_to").date(), QDate(2012, 7, 9));
    EXPECT_EQ(state.MarkCount(), 3);
    // Writing the same date again changes nothing and marks nothing.
    XmlSetDate(QDate(2012, 7, 9), node, "period_to");
    EXPECT_EQ(state.MarkCount(), 3);
}

TEST(DayNumbers, CountFromTheLastDaysOf1899)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2; negative numbers count back from day
    // 0.
    EXPECT_EQ(DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(DayNumber(QDate(2009, 1, 5)), 39818);
    EXPECT_EQ(DateFromDayNumber(39818), QDate(2009, 1, 5));
    EXPECT_EQ(DateFromDayNumber(-1), QDate(1899, 12, 29));
}

} // namespace
