// The period generator: the four kinds and the ten caption formats.
#include "actualcost/PeriodGenerator.h"

#include <gtest/gtest.h>

namespace {

// Month names keyed by zero-based month index, separated by slashes; for June the format tests
// expect "jūn", which is the entry after 5.
const QString kMonths = QStringLiteral("0/jan/1/feb/2/mar/3/apr/4/mai/5/jūn/6/jūl/7/aug/8/sep/9/okt/10/nov/11/dec/");

// Collects the captions in generator order, so a whole sequence can be compared in one EXPECT_EQ.
QStringList Captions(const std::vector<GeneratedPeriod> &periods)
{
    QStringList out;
    for (const GeneratedPeriod &p : periods)
        out << p.caption;
    return out;
}

TEST(PeriodGeneratorTest, Kinds)
{
    // Kind 0 gives months, 1 weeks, 2 working days and 3 all days. A month run starts on the start
    // date itself and then takes the first of each later month. A week run from Wednesday 19 March
    // starts on Friday 21 March.
    const struct
    {
        const char *name;
        QDate start;
        int count, kind, format;
        QStringList captions;
    } cases[] = {
        {"months from mid-month", QDate(2008, 3, 15), 3, 0, 1, {"15.03.2008", "01.04.2008", "01.05.2008"}},
        {"months across a year", QDate(2008, 12, 1), 2, 0, 7, {"12.2008", "01.2009"}},
        // 19 March 2008 is a Wednesday.
        {"weeks from a Wednesday", QDate(2008, 3, 19), 3, 1, 4, {"21.03", "28.03", "04.04"}},
        {"weeks from a Friday", QDate(2008, 3, 21), 2, 1, 4, {"21.03", "28.03"}},
        {"working days skip the weekend", QDate(2008, 3, 20), 4, 2, 4, {"20.03", "21.03", "24.03", "25.03"}},
        {"all days", QDate(2008, 2, 28), 3, 3, 4, {"28.02", "29.02", "01.03"}},
        {"unknown kind takes every day", QDate(2008, 2, 28), 2, 9, 4, {"28.02", "29.02"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<GeneratedPeriod> periods = GeneratePeriods(c.start, c.count, c.kind, c.format, kMonths);
        EXPECT_EQ(Captions(periods), c.captions);
    }
    // Checks the dates as well as the captions: each week lands on a Friday, 21 then 28 March.
    const std::vector<GeneratedPeriod> weeks = GeneratePeriods(QDate(2008, 3, 19), 2, 1, 0, kMonths);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[0].date, QDate(2008, 3, 21));
    EXPECT_EQ(weeks[1].date, QDate(2008, 3, 28));
    // A count of zero, or an invalid start date, gives no periods.
    EXPECT_TRUE(GeneratePeriods(QDate(2008, 3, 19), 0, 0, 0, kMonths).empty());
    EXPECT_TRUE(GeneratePeriods(QDate(), 3, 0, 0, kMonths).empty());
}

TEST(PeriodGeneratorTest, Formats)
{
    const QDate day(2008, 6, 1);
    const char *const expected[] = {"01.06.08", "01.06.2008", "01.jūn.08", "01.jūn.2008", "01.06",
                                    "01.jūn",   "06.08",      "06.2008",   "jūn.08",      "jūn.2008"};
    // Formats 0–9 cover a two- or four-digit year, a numeric or named month, and the day present
    // or left out.
    for (int format = 0; format < 10; ++format) {
        SCOPED_TRACE(format);
        EXPECT_EQ(FormatPeriodCaption(day, format, kMonths), QString::fromUtf8(expected[format]));
    }
    // A format outside 0–9 gives the same caption as format 0.
    EXPECT_EQ(FormatPeriodCaption(day, 42, kMonths), "01.06.08");
    // Without month names the name is empty.
    EXPECT_EQ(FormatPeriodCaption(day, 9, QString()), ".2008");
}

TEST(PeriodGeneratorTest, TenThousandDays)
{
    // Kind 3 steps one day at a time with no cap, so the 10000th date is the start plus 9999 days.
    const std::vector<GeneratedPeriod> periods = GeneratePeriods(QDate(2008, 1, 1), 10000, 3, 3, kMonths);
    ASSERT_EQ(periods.size(), 10000u);
    EXPECT_EQ(periods.back().date, QDate(2008, 1, 1).addDays(9999));
}

} // namespace
