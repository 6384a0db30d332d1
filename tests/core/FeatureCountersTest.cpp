/*
 * Checks the feature-use counters kept as integer values in one profile section: how a code and
 * sub code become a value name, how the report string is built from installation facts and the
 * non-zero counters, and the report's length cap. The fixture empties the section before and after
 * each test, so every count starts from nothing.
 */
#include "core/FeatureCounters.h"

#include "platform/Profile.h"

#include <gtest/gtest.h>

namespace {

class FeatureCountersTest : public ::testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        for (const QString &name : GetProfileValueNames(kFeatureUseSection))
            ProfileRemoveValue(kFeatureUseSection, name);
    }
    // -1 marks an absent value, distinct from a counter reset to 0.
    static int Value(const char *name) { return GetProfileInt(kFeatureUseSection, name, -1); }
};

} // namespace

TEST_F(FeatureCountersTest, SubCodeTakesTheUpperSixteenBits)
{
    // The name is sys plus code + (sub code << 16): 2560 + 3 * 65536 = 199168.
    CountFeatureUse(2560, 3);
    CountFeatureUse(2560, 3);
    CountFeatureUse(2560, 0);
    // The negative sub code counts under the plain code like 0, which is why sys2560 reaches 2.
    CountFeatureUse(2560, -7);
    CountFeatureUse(1184, 128);
    EXPECT_EQ(Value("sys199168"), 2);
    EXPECT_EQ(Value("sys2560"), 2);
    // 1184 + 128 * 65536 = 8389792.
    EXPECT_EQ(Value("sys8389792"), 1);
    EXPECT_EQ(GetProfileValueNames(kFeatureUseSection).size(), 3);
}

TEST_F(FeatureCountersTest, ReportListsNonZeroCountersAfterTheInstallationFacts)
{
    WriteProfileString(kFeatureUseSection, "url", "https://example.invalid/sys");
    WriteProfileInt(kFeatureUseSection, "Sys300", 4);
    WriteProfileInt(kFeatureUseSection, "sys1040", 0);
    CountFeatureUse(272);
    CountFeatureUse(2560, 3);

    FeatureUseFacts facts;
    facts.uiLcid = 1033;
    facts.hasMainSource = true;
    facts.mainSourceMode = 0;
    facts.netUserMode = 2;
    const QString report = BuildFeatureUseReport(facts);
    // The facts come first; the middle entry is present because hasMainSource is true.
    EXPECT_TRUE(report.startsWith("1808:1033 1824:0 1840:2")) << report.toStdString();
    EXPECT_TRUE(report.contains(" 272:1")) << report.toStdString();
    EXPECT_TRUE(report.contains(" 199168:1")) << report.toStdString();
    EXPECT_FALSE(report.contains("1040")) << report.toStdString();
    // Sys300, with a capital S, is not read as a counter, and sys1040 holds 0, so neither is
    // listed.
    EXPECT_FALSE(report.contains("300")) << report.toStdString();
    // Four spaces mean five entries: three facts plus the counters 272 and 199168.
    EXPECT_EQ(report.count(' '), 4) << report.toStdString();

    facts.hasMainSource = false;
    facts.uiLcid = 1062;
    ResetFeatureUse();
    // Without a main source the middle fact is left out, and after the reset no counter is listed.
    EXPECT_EQ(BuildFeatureUseReport(facts), QString("1808:1062 1840:2"));
    // Reset writes zeros and leaves other values alone.
    EXPECT_EQ(Value("sys272"), 0);
    EXPECT_EQ(Value("Sys300"), 4);
    EXPECT_EQ(GetProfileString(kFeatureUseSection, "url"), QString("https://example.invalid/sys"));
}

TEST_F(FeatureCountersTest, ReportIsCutAtThreeThousandCharacters)
{
    // Each entry " 10xxxx:12345" is 13 characters; 300 of them overflow.
    for (int i = 0; i < 300; ++i)
        WriteProfileInt(kFeatureUseSection, QStringLiteral("sys%1").arg(100000 + i), 12345);
    // Default facts give the 16-character head checked below, with no main-source entry.
    const QString report = BuildFeatureUseReport(FeatureUseFacts{});
    EXPECT_EQ(report.size(), 3000);
    EXPECT_TRUE(report.startsWith("1808:1062 1840:2 "));
    // 3000 - 16 = 2984 = 229 whole entries and 7 characters of the next.
    EXPECT_TRUE(report.endsWith(QStringLiteral(" %1").arg(100229).left(7))) << report.right(20).toStdString();
}
