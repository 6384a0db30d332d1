/*
 * Checks number formatting and parsing against independent references, under a fixture that sets a
 * comma decimal point and restores the global locale and group separator afterwards. FormatNumber
 * must match the exact std::to_chars conversion of the value with trailing zeros dropped, and
 * FormatFixed must match the conversion of the value after RoundTo. Grouped texts must match the
 * ungrouped ones with separators added by WithGroups. Seeded random sweeps cover sizes and signs,
 * and hand-picked ties and their neighbouring doubles cover the rounding edges.
 */
#include "core/Numbers.h"
#include "core/NumberText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <random>
#include <gtest/gtest.h>

namespace {
// Latvian separators, injected so the machine's locale never matters.
class LatvianNumbers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The locale and g_GroupSeparator are process-wide, so they are saved here and put back in
        // TearDown for the tests that run outside this fixture.
        m_saved = CurrentNumberLocale();
        m_savedGroup = g_GroupSeparator;
        SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
        LoadGroupSeparator();
    }
    void TearDown() override
    {
        SetNumberLocale(m_saved);
        g_GroupSeparator = m_savedGroup;
    }
    static QString Nbsp(QString s) { return s.replace(QLatin1Char(' '), QChar(0xA0)); }

private:
    NumberLocale m_saved;
    QString m_savedGroup;
};
} // namespace

TEST_F(LatvianNumbers, FormatNumber)
{
    // FormatNumber converts the stored binary value exactly and drops trailing zeros. 2.675 is
    // stored just below 2.675, so two places give 2,67, and -0.0001 gives 0 with no minus.
    // Negative decimals give a six-digit general form without grouping, so 1234567 becomes
    // 1,23457e+06.
    struct Case {
        double value;
        int decimals;
        bool grouping;
        const char *expected;
    } cases[] = {
        {1234.5, 10, true, "1 234,5"},       {1234.0, 2, true, "1 234"},     {1234.0, 2, false, "1234"},
        {0.0001, 2, false, "0"},             {2.5, 4, false, "2,5"},         {2.675, 2, false, "2,67"},
        {-1234567.5, 3, true, "-1 234 567,5"}, {123.5, 2, true, "123,5"},     {-123.5, 2, true, "-123,5"},
        {1200, 0, true, "1 200"},            {-0.0001, 2, false, "0"},       {0.5, 0, false, "0"},
        {1234567.0, -1, true, "1,23457e+06"}, {0.25, -1, false, "0,25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.grouping), Nbsp(QString::fromUtf8(c.expected)))
            << c.value << " " << c.decimals;
}

TEST_F(LatvianNumbers, FormatFixedAndPercent)
{
    // For an exact zero, modes 2, 3 and 4 give an empty text, mode 1 gives a bare 0, and modes 0
    // and 5 keep the decimals. Under mode 3 the value 0.001, which rounds to zero, still shows
    // 0,00.
    struct Case {
        double value;
        int decimals;
        bool grouping;
        int zeroMode;
        const char *expected;
    } cases[] = {
        {0, 2, false, 1, "0"},        {0, 2, false, 3, ""},           {0, 2, false, 2, ""},
        {0, 2, false, 4, ""},         {0, 2, false, 0, "0,00"},       {0, 2, false, 5, "0,00"},
        {0.001, 2, false, 3, "0,00"}, {-1234.5, 2, true, 0, "-1 234,50"}, {2.675, 2, false, 0, "2,68"},
        {1234567.891, 2, true, 0, "1 234 567,89"}, {5, 0, false, 0, "5"}, {-0.001, 2, false, 0, "0,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.grouping, c.zeroMode), Nbsp(QString::fromUtf8(c.expected)))
            << c.value << " mode " << c.zeroMode;
    EXPECT_EQ(FormatPercent(12.5), QString("12,50%"));
    EXPECT_EQ(FormatPercent(21), QString("21,00%"));
    // -0.125 is an exact binary tie and comes out as -0,13.
    EXPECT_EQ(FormatPercent(-0.125), QString("-0,13%"));
}

// Written in place, short and far longer than the room kept for a number,
// one text after another in the same place: the same texts as the strings.
TEST_F(LatvianNumbers, NumbersWrittenInPlaceAsStrings)
{
    // One CNumberText is reused, so each write must fully replace the previous text, which may
    // have been far longer or empty.
    CNumberText text;
    const double values[] = {0, 12.5, -1234567.891, 1e20, -3.5e60, 1e150, 7};
    for (const double value : values)
        for (const bool grouping : {false, true}) {
            FormatFixed(text, value, 2, grouping, 3);
            EXPECT_EQ(text.ToString(), FormatFixed(value, 2, grouping, 3)) << value;
            FormatNumber(text, value, 4, grouping);
            EXPECT_EQ(text.View(), FormatNumber(value, 4, grouping)) << value;
        }
    FormatFixed(text, 1e150, 2, true);
    const QString grouped = text.ToString();
    EXPECT_EQ(grouped.count(g_GroupSeparator), 49);
    // Removing the separators must give the ungrouped text, so grouping changes no digit.
    EXPECT_EQ(QString(grouped).remove(g_GroupSeparator), FormatFixed(1e150, 2, false));
}

// Amounts of every size and sign, to every count of decimals: the same text
// as the exact conversion of the rounded value.
TEST_F(LatvianNumbers, FixedTextsAsTheExactConversionOfTheRoundedValue)
{
    // The fixed seed repeats the same 200000 values on each run, with magnitudes from about 10^-8
    // to 10^18, and i % 8 cycles the decimals from 0 to 7.
    std::mt19937_64 engine(75);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-8, 17);
    for (int i = 0; i < 200000; ++i) {
        const double value = mantissa(engine) * std::pow(10.0, exponent(engine));
        const int decimals = i % 8;
        char buf[400];
        // The reference rounds with RoundTo and then converts exactly, so FormatFixed must round
        // as RoundTo does; 2.675 to two places gives 2,68.
        const auto r = std::to_chars(buf, buf + sizeof buf, RoundTo(value, decimals), std::chars_format::fixed,
                                     decimals);
        const QString expected = QString::fromLatin1(buf, r.ptr - buf).replace(QLatin1Char('.'), QLatin1Char(','));
        ASSERT_EQ(FormatFixed(value, decimals), expected) << value << " " << decimals;
    }
    for (const double value : {0.005, -0.005, 0.0049999, 1.005, -2.675, 1125899906842623.5, 0.1, -0.0})
        for (int decimals = 0; decimals <= 15; ++decimals) {
            char buf[400];
            const auto r = std::to_chars(buf, buf + sizeof buf, RoundTo(value, decimals),
                                         std::chars_format::fixed, decimals);
            EXPECT_EQ(FormatFixed(value, decimals),
                      QString::fromLatin1(buf, r.ptr - buf).replace(QLatin1Char('.'), QLatin1Char(',')))
                << value << " " << decimals;
        }
}

namespace {
// The exact conversion of the value to n decimals, its trailing zeros and
// point dropped, with the Latvian point: what FormatNumber writes.
QString ExactNumberText(double value, int decimals)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    // Zeros are stripped only after a point, because with zero decimals the zeros of 100 must
    // stay; 0.00 strips to "0." and then to 0.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // The sign is added only if a nonzero digit survives, which matches FormatNumber giving 0
    // rather than -0 for -0.0001 at two places.
    if (value < 0 && text.find_first_of("123456789") != std::string::npos)
        text.insert(0, "-");
    return QString::fromStdString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The text with the group separator before every third digit of its whole
// part, counted from the point leftwards.
QString WithGroups(QString text)
{
    qsizetype point = text.indexOf(QLatin1Char(','));
    if (point < 0)
        point = text.size();
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Inserting from the right keeps the lower positions valid, and at > first keeps a separator
    // off the start and away from the minus. For example, -1234567,5 has its point at 8, gets
    // separators at 5 and then at 2, and becomes -1 234 567,5.
    for (qsizetype at = point - 3; at > first; at -= 3)
        text.insert(at, g_GroupSeparator);
    return text;
}
} // namespace

// Values of every size and sign, to every count of decimals up to the ten of
// quantities, ties and their neighbours among them: the same text as the
// exact conversion.
TEST_F(LatvianNumbers, NumberTextsAsTheExactConversionOfTheValue)
{
    std::mt19937_64 engine(75);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 17);
    for (int i = 0; i < 200000; ++i) {
        const double value = mantissa(engine) * std::pow(10.0, exponent(engine));
        const int decimals = i % 11;
        ASSERT_EQ(FormatNumber(value, decimals), ExactNumberText(value, decimals)) << value << " " << decimals;
    }
    // Decimal amounts as entered, and exact halves of the last place.
    std::uniform_int_distribution<std::int64_t> thousandths(-100000000, 100000000);
    for (int i = 0; i < 100000; ++i) {
        // Whole thousandths divided by 1000 give doubles such as 2.675, whose decimal tie is not a
        // binary tie.
        const double value = double(thousandths(engine)) / 1000;
        const int decimals = i % 5;
        ASSERT_EQ(FormatNumber(value, decimals), ExactNumberText(value, decimals)) << value << " " << decimals;
    }
    // Each value, which includes exact binary ties and decimal ties, is also tried with its
    // neighbouring doubles on both sides, just off the tie.
    for (const double value : {0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 2.675, 1.005, 0.1, -0.0, 4.0000000000000005,
                               1125899906842623.5, 1125899906842624.0, 562949953421311.75, 0.049999999999999996})
        for (int decimals = 0; decimals <= 15; ++decimals)
            for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)})
                EXPECT_EQ(FormatNumber(v, decimals), ExactNumberText(v, decimals)) << v << " " << decimals;
}

// Grouped, every number is its ungrouped text with a separator before every
// third digit of the whole part.
TEST_F(LatvianNumbers, GroupedTextsAreTheUngroupedWithSeparators)
{
    std::mt19937_64 engine(76);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-3, 16);
    for (int i = 0; i < 50000; ++i) {
        const double value = mantissa(engine) * std::pow(10.0, exponent(engine));
        const int decimals = i % 5;
        ASSERT_EQ(FormatFixed(value, decimals, true), WithGroups(FormatFixed(value, decimals))) << value;
        ASSERT_EQ(FormatNumber(value, decimals, true), WithGroups(FormatNumber(value, decimals))) << value;
    }
}

TEST(Numbers, PointLocaleAndQtLocale)
{
    const NumberLocale saved = CurrentNumberLocale();
    // SetNumberLocale also takes a QLocale. The C locale gives a point, and the texts below differ
    // from the Latvian ones only in that mark.
    SetNumberLocale(QLocale(QLocale::Latvian, QLocale::Latvia));
    EXPECT_EQ(CurrentNumberLocale().decimalPoint, QLatin1Char(','));
    SetNumberLocale(QLocale::c());
    EXPECT_EQ(FormatFixed(1234.5, 2), QString("1234.50"));
    EXPECT_EQ(FormatNumber(2.5, 3), QString("2.5"));
    EXPECT_EQ(FormatPercent(7), QString("7.00%"));
    SetNumberLocale(saved);
}

TEST(ParseNumber, CommaOrPointInEitherLocale)
{
    const NumberLocale saved = CurrentNumberLocale();
    // Either mark parses in either locale, and surrounding blanks, a sign, an exponent, or a bare
    // leading or trailing mark are accepted. Anything else gives 0, including grouped text,
    // trailing letters, two marks, inf, nan and hex.
    struct Case {
        const char *text;
        double expected;
    } cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {"  12,5\t", 12.5}, {"\t12.5 ", 12.5}, {"-3,25", -3.25}, {"+4", 4},
        {"1e3", 1000},  {"2,5E-1", 0.25}, {",5", 0.5},     {"7.", 7},           {"1 234,5", 0},  {"1\u00a0234,5", 0},
        {"12abc", 0},   {"", 0},          {"abc", 0},      {"1,2,3", 0},        {".", 0},        {"1e", 0},
        {"inf", 0},     {"nan", 0},       {"0x10", 0},     {"-", 0},
    };
    for (const NumberLocale &locale : {NumberLocale{QLatin1Char('.'), QLatin1Char('.')},
                                       NumberLocale{QLatin1Char(','), QLatin1Char(',')}}) {
        SetNumberLocale(locale);
        for (const Case &c : cases)
            EXPECT_DOUBLE_EQ(ParseNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    EXPECT_FALSE(std::signbit(ParseNumber("-0.0")));
    EXPECT_EQ(ParseNumberBstr(QString()), 0.0);
    EXPECT_EQ(ParseNumberBstr("3,5"), 3.5);
    SetNumberLocale(saved);
}

TEST_F(LatvianNumbers, UngroupedTextsParseBack)
{
    // Ungrouped texts parse back to the rounded value. A grouped text gives 0 because its
    // separators are rejected.
    for (double v : {0.0, 1.5, -1234.56, 1234567.891, 0.0001}) {
        EXPECT_DOUBLE_EQ(ParseNumber(FormatFixed(v, 2)), RoundTo(v, 2)) << v;
        EXPECT_DOUBLE_EQ(ParseNumber(FormatNumber(v, 4)), RoundTo(v, 4)) << v;
    }
    EXPECT_EQ(ParseNumber(FormatFixed(1234.5, 2, true)), 0.0);
}
