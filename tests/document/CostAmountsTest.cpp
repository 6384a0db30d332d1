#include "document/CostAmounts.h"
#include "core/Numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>

namespace {
class CostAmountsFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = CurrentNumberLocale();
        SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    }
    void TearDown() override { SetNumberLocale(m_saved); }

private:
    NumberLocale m_saved;
};
} // namespace

TEST(CostAmounts, WholeRecordOperationsIncludeTheFifthComponent)
{
    CCostAmounts a;
    for (int i = 0; i < kCostComponents; ++i)
        a[i] = i + 1;
    EXPECT_EQ(a.Total(), 15.0);
    a.SetAll(2.5);
    EXPECT_EQ(a.Total(), 12.5);

    CCostAmounts b;
    b.Copy(a);
    b.Add(a);
    EXPECT_EQ(b[ccFifth], 5.0);
    b.Divide(0);
    EXPECT_EQ(b.Total(), 25.0) << "a zero divisor leaves the record alone";
    b.Divide(4);
    EXPECT_EQ(b[ccOther], 1.25);
    b.Clear();
    EXPECT_EQ(b, CCostAmounts());

    // Without decimals given the components go to 10 decimals, whatever n says.
    CCostAmounts r;
    r[ccMaterials] = 1.123456789012;
    r[ccFifth] = 2.675;
    r.Round(false, 2);
    EXPECT_DOUBLE_EQ(r[ccMaterials], 1.123456789);
    EXPECT_DOUBLE_EQ(r[ccFifth], 2.675);
    r.Round(true, 2);
    EXPECT_DOUBLE_EQ(r[ccMaterials], 1.12);
    EXPECT_DOUBLE_EQ(r[ccFifth], 2.68);
}

TEST(CostAmounts, ComponentOfEveryKind)
{
    EXPECT_EQ(CostComponentOfKind(64), ccMaterials);
    EXPECT_EQ(CostComponentOfKind(32), ccLabour);
    EXPECT_EQ(CostComponentOfKind(128), ccMachinery);
    for (int kind : {256, 0, 7, 512})
        EXPECT_EQ(CostComponentOfKind(kind), ccOther) << kind;
}

TEST_F(CostAmountsFormat, FormatsFixedOrTrimmed)
{
    CCostAmounts a;
    a[ccMaterials] = 12.5;
    a[ccLabour] = 1234.5;
    a[ccOther] = 0.1 + 0.2;
    EXPECT_EQ(a.FormatMaterials(false, 2, true), QString("12,5"));
    EXPECT_EQ(a.FormatMaterials(true, 2, false), QString("12,50"));
    EXPECT_EQ(a.FormatMachinery(true, 2, false), QString("0,00"));
    EXPECT_EQ(a.FormatOther(false, 2, false), QString("0,3")) << "at most 10 decimals";
    EXPECT_EQ(a.FormatLabour(false, 0, true), QString("1234,5")) << "no grouping without the fixed flag";
    EXPECT_EQ(FormatAmountsTotal(a, true, 2, false), QString("1247,30"));
    EXPECT_EQ(FormatAmountsTotal(a, false, 2, false), QString("1247,3"));
    // The fifth amount alone: the VAT of a total line.
    EXPECT_EQ(a.FormatTotal(true, 2, false), QString("0,00"));
    a[ccFifth] = 261.95;
    EXPECT_EQ(a.FormatTotal(true, 2, false), QString("261,95"));
    EXPECT_EQ(a.FormatTotal(false, 2, false), QString("261,95"));
    EXPECT_EQ(a.FormatTotal(true, 1, false), QString("262,0"));
    EXPECT_EQ(FormatAmountsTotal(a, true, 2, false), QString("1509,25"));
}

// One rule for every rounded amount: what the calculators sum (RoundMoney,
// CCostAmounts::Round) and what a text shows (FormatFixed) agree to the cent.
TEST(Rounding, CalculatorsAndTextsRoundAlike)
{
    struct Case
    {
        double value;
        int decimals;
        double expected;
        const char *text;
    };
    const Case cases[] = {
        // Doubles a few units of the last place below a decimal half: 1.005
        // is stored as 1.00499999999999989, 9.50 x 21 % as 1.99499999...
        {1.005, 2, 1.01, "1.01"},
        {-1.005, 2, -1.01, "-1.01"},
        {2.675, 2, 2.68, "2.68"},
        {-2.675, 2, -2.68, "-2.68"},
        {0.035, 2, 0.04, "0.04"},
        {9.50 * 0.21, 2, 2.0, "2.00"},
        {9.50 * 21 * 0.01, 2, 2.0, "2.00"},
        {0.009 * 15, 2, 0.14, "0.14"},
        {0.335 * 3, 2, 1.01, "1.01"},
        {10.005, 2, 10.01, "10.01"},
        {99.995, 2, 100.0, "100.00"},
        {0.125, 2, 0.13, "0.13"},
        {0.5, 0, 1.0, "1"},
        {-2.5, 0, -3.0, "-3"},
        {12.34565, 4, 12.3457, "12.3457"},
        {123456789.125, 2, 123456789.13, "123456789.13"},
        // Truly below the half, or nothing to round.
        {0.0049999, 2, 0.0, "0.00"},
        {1.00499, 2, 1.0, "1.00"},
        {1.0049999999, 2, 1.0, "1.00"},
        {1.44999, 1, 1.4, "1.4"},
        {-1.44, 1, -1.4, "-1.4"},
        {20.02 / 3, 2, 6.67, "6.67"},
        {10.005, 4, 10.005, "10.0050"},
        {-0.001, 2, 0.0, "0.00"},
        // Near the end of the double's precision: finite, and a half is
        // still a half while less than one is not.
        {1e15 + 0.5, 2, 1e15 + 0.5, "1000000000000000.50"},
        {1e15 + 0.5, 0, 1e15 + 1, "1000000000000001"},
        {1e15 + 0.375, 0, 1e15, "1000000000000000"},
        {-(1e15 + 0.5), 0, -(1e15 + 1), "-1000000000000001"},
    };
    const NumberLocale saved = CurrentNumberLocale();
    SetNumberLocale(NumberLocale{});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value << " to " << c.decimals);
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.decimals), c.expected);
        EXPECT_DOUBLE_EQ(RoundMoney(c.value, c.decimals), c.expected);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), QString::fromLatin1(c.text));
        CCostAmounts a;
        a.SetAll(c.value);
        a.Round(true, c.decimals);
        for (int i = 0; i < kCostComponents; ++i)
            EXPECT_DOUBLE_EQ(a[i], c.expected) << "component " << i;
    }
    SetNumberLocale(saved);
    // A negative amount that rounds to nothing is plain zero.
    EXPECT_FALSE(std::signbit(RoundTo(-0.001, 2)));
}

TEST(ResourceKey, CrcOfTheTextsAsUtf16)
{
    const CResourceKey empty;
    EXPECT_EQ(empty.GetKey(), 0u);
    EXPECT_EQ(CResourceKey(QString(), QString()).GetKey(), 0u);

    // CRC-32 of the UTF-16LE bytes of "SIA Jumiķi" followed by "Jumta darbi".
    const CResourceKey key(QString::fromUtf8("SIA Jumiķi"), QString::fromUtf8("Jumta darbi"));
    EXPECT_EQ(key.GetKey(), 1853736281u);

    // Setting one text keeps the other and recomputes.
    CResourceKey k;
    k.Set(std::nullopt, QString::fromUtf8("Jumta darbi"));
    EXPECT_EQ(k.GetKey(), ResourceKeyOf(QString(), QString::fromUtf8("Jumta darbi")));
    EXPECT_NE(k.GetKey(), 0u);
    k.Set(QString::fromUtf8("SIA Jumiķi"), std::nullopt);
    EXPECT_EQ(k.GetKey(), key.GetKey());
    EXPECT_TRUE(k.SameAs(key));

    // SetFrom takes the key as it is, even one that does not match the texts.
    CResourceKey stored;
    CResourceKey copy;
    stored.Set(QStringLiteral("A"), QStringLiteral("B"));
    copy.SetFrom(stored);
    EXPECT_TRUE(copy.SameAs(stored));
    EXPECT_EQ(copy.GetName(), QString("A"));
}

TEST(ResourceKey, JoinedTextsShareTheKeyButAreNotTheSame)
{
    const CResourceKey ab(QStringLiteral("AB"), QStringLiteral("C"));
    const CResourceKey a(QStringLiteral("A"), QStringLiteral("BC"));
    EXPECT_EQ(ab.GetKey(), a.GetKey());
    EXPECT_FALSE(ab.SameAs(a));
    EXPECT_TRUE(ab.SameAs(CResourceKey(QStringLiteral("AB"), QStringLiteral("C"))));
}
