// The layout choice, the columns a report leaves out and the report table
// that the builder makes from a layout template.
#include "ReportTestSupport.h"
#include "common/TestSupport.h"
#include "records/PrintStyles.h"
#include "scenarios/default/ReportDefaultStrings.h"

#include <gtest/gtest.h>

namespace {

// A work with all four kinds, a code and a basis: nothing to leave out.
const char *const kFullWork =
    R"(<item id="100" order="0" type="0" name="Darbs" amount="2" unit="m2" code="01-001" motive="LBN 1">
         <subitem id="101" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
         <subitem id="102" order="1" type="64" name="Smilts" unit="m3" count="1" price="5"/>
         <subitem id="103" order="2" type="128" name="Celtnis" unit="st" count="1" price="7"/>
         <subitem id="104" order="3" type="256" name="Transports" unit="reiss" count="1" price="3"/>
       </item>)";

std::vector<int> LinedColumns(const CPrintTable *table)
{
    std::vector<int> lined;
    for (int i = 0; i < table->GetColumnCount(); ++i)
        if (table->GetColumn(i)->m_style == PrintStyle::COLUMN_LN_L)
            lined.push_back(i);
    return lined;
}

} // namespace

TEST(LayoutTest, EveryModeAndProfileChoosesItsLayout)
{
    struct Case
    {
        unsigned modes;
        std::vector<unsigned> byProfile; // profiles 0 .. 6
    };
    const unsigned n = kLayoutNone;
    const Case cases[] = {
        {rmStandard, {30001, 30010, 30020, 30030, 30040, 30090, n}},
        {rmDocChanges, {30001, 30010, 30020, 30030, 30040, 30090, n}},
        {rmAmount, {30050, 30060, n, n, n, n, n}},
        {rmAmount | rmConsumption, {30100, 30110, n, n, n, n, n}},
        {rmPriceProfiles, {30120, n, n, n, n, n, n}},
        {rmLbn, {30200, 30210, 30230, 30240, 30250, n, n}},
        {rmLbnSummary, {30260, n, n, 30270, n, n, n}},
        {rmLbnMultiple, {n, n, n, n, 30280, n, n}},
    };
    for (const Case &c : cases) {
        for (int profile = -1; profile < 7; ++profile) {
            CEstimateTableReport report;
            SetReportMode(report, c.modes);
            report.profileId = profile;
            const unsigned expected = profile < 0 ? n : c.byProfile[size_t(profile)];
            EXPECT_EQ(report.GetLayoutStringId(), expected) << "modes " << c.modes << " profile " << profile;
        }
    }
}

TEST(LayoutTest, ColumnsLeftOutOfTheLayout)
{
    struct Case
    {
        const char *what;
        int lbn, flags, variant, noHourCost;
        bool noLabour, noMachinery;
        bool basis, code, price;
        std::vector<int> dropped; // of columns 0 .. 19
    };
    const Case cases[] = {
        {"standard, no machinery", 0, 0, 0, 0, false, true, false, false, false, {7, 12}},
        {"LBN offsets, no machinery", 1, 0, 0, 0, false, true, false, false, false, {9, 15}},
        {"LBN, no labour", 1, 0, 0, 0, true, false, false, false, false, {7, 13}},
        {"LBN category layout, no machinery", 1, 0, 2, 0, false, true, false, false, false, {7, 12}},
        {"summed layouts keep their cost columns", 0, 2, 0, 0, true, true, false, false, false, {}},
        {"amounts layouts too", 0, 4, 0, 0, true, true, false, false, false, {}},
        {"basis, code and resource price", 0, 0, 0, 0, false, false, true, true, true, {0, 2, 5}},
        {"basis after the extra column", 0, 8, 0, 0, false, false, true, false, false, {3}},
        {"LBN without the hourly rate", 1, 0, 0, 1, false, false, false, false, false, {7}},
        {"no hourly rate in a category layout", 1, 0, 2, 1, false, false, false, false, false, {}},
        {"second arrangement", 0, 16, 0, 0, true, false, false, false, false, {7, 14}},
        {"first arrangement", 0, 32, 0, 0, false, true, false, true, false, {0, 7, 12, 19}},
    };
    for (const Case &c : cases) {
        CEstimateTableReport report;
        report.lbn = c.lbn;
        report.firstCostColumn = 5;
        report.layoutFlags = c.flags;
        report.layoutVariant = c.variant;
        report.printSettings.ex_lbn501.lbn_no_hour_cost = c.noHourCost;
        report.noLabour = c.noLabour;
        report.noMaterials = report.noOther = 0;
        report.noMachinery = c.noMachinery;
        std::vector<int> dropped;
        for (int column = 0; column < 20; ++column)
            if (report.IsColumnVisible(column, c.basis, c.code, c.price))
                dropped.push_back(column);
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }
}

TEST(LayoutTest, StandardLayoutWithAndWithoutTheNumberColumn)
{
    CPluginStringsScope strings;
    ASSERT_TRUE(strings.IsLoaded());
    struct Case
    {
        const char *numbering;
        int columns;
        QString firstCaption;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"2", 16, QStringLiteral("N.p.k."), {6, 11, 15}},
        {"1", 15, QStringLiteral("Kods"), {5, 10, 14}},
    };
    for (const Case &c : cases) {
        const QByteArray print = QByteArray("numbering=\"") + c.numbering + "\"";
        CReportFixture fixture(EstimateXml(kFullWork, print.constData()));
        ASSERT_TRUE(fixture.loaded);
        ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
        const CPrintTable *table = fixture.ReportTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetColumnCount(), c.columns);
        const auto header = RowsOfKind(table, 1);
        ASSERT_EQ(header.size(), 3u);
        EXPECT_EQ(RowTexts(header[0]).front(), c.firstCaption);
        QStringList numbers;
        for (int i = 1; i <= c.columns; ++i)
            numbers << QString::number(i);
        EXPECT_EQ(RowTexts(header[2]), numbers);
        EXPECT_EQ(LinedColumns(table), c.lines) << c.numbering;
    }
}

TEST(LayoutTest, EmptyCostKindsLeaveOneColumnPerGroup)
{
    CPluginStringsScope strings;
    // Without machinery: Meh. goes from both groups.
    CReportFixture noMachinery(EstimateXml(
        R"(<item id="1" order="0" type="0" name="Darbs" amount="1" unit="m" code="K" motive="M">
             <subitem id="2" order="0" type="32" unit="c/h" count="1" price="10"/>
             <subitem id="3" order="1" type="64" unit="m" count="1" price="2"/>
             <subitem id="4" order="2" type="256" unit="r" count="1" price="3"/>
           </item>)"));
    ASSERT_EQ(noMachinery.Run(rmStandard, 0), 1);
    const CPrintTable *table = noMachinery.ReportTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnCount(), 14);
    auto header = RowsOfKind(table, 1);
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(RowTexts(header[1]).mid(6), (QStringList{"Alga", "Mat.", "Cits", "Kopā", "Alga", "Mat.", "Cits", ""}));
    EXPECT_EQ(RowTexts(header[0]).mid(6, 5), (QStringList{"Par 1 vienību ()", "", "", "", "Par apjomu ()"}));
    EXPECT_EQ(LinedColumns(table), (std::vector<int>{6, 10, 13}));
    const auto work = RowsOfKind(table, 2);
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(RowTexts(work[0]).mid(6),
              (QStringList{"10.00", "2.00", "3.00", "15.00", "10.00", "2.00", "3.00", "15.00"}));

    // Without labour, the first column of each group: its caption moves on.
    CReportFixture noLabour(EstimateXml(
        R"(<item id="1" order="0" type="0" name="Darbs" amount="1" unit="m" code="K" motive="M">
             <subitem id="3" order="1" type="64" unit="m" count="1" price="2"/>
             <subitem id="4" order="2" type="128" unit="r" count="1" price="3"/>
             <subitem id="5" order="3" type="256" unit="r" count="1" price="4"/>
           </item>)"));
    ASSERT_EQ(noLabour.Run(rmStandard, 0), 1);
    table = noLabour.ReportTable();
    ASSERT_NE(table, nullptr);
    header = RowsOfKind(table, 1);
    ASSERT_EQ(header.size(), 3u);
    EXPECT_EQ(RowTexts(header[0]).mid(5, 6), (QStringList{"Daudz.", "Par 1 vienību ()", "", "", "", "Par apjomu ()"}));
    EXPECT_EQ(RowTexts(header[1]).mid(6, 4), (QStringList{"Mat.", "Meh.", "Cits", "Kopā"}));
    EXPECT_EQ(table->GetColumnCount(), 14);
}

TEST(LayoutTest, PriceProfileColumnsFollowTheLayout)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(
        R"(<item id="1" order="0" type="0" name="Darbs" amount="2" unit="m" code="K">
             <subitem id="2" order="0" type="32" unit="c/h" count="1" price="10">
               <price_profile profile_id="7" price="12"/><price_profile profile_id="9" price="8.5"/>
             </subitem>
             <subitem id="3" order="1" type="64" unit="m" count="1" price="2">
               <price_profile profile_id="7" price="3"/>
             </subitem>
           </item>)",
        R"(opt_prn_ex_price_profiles_include_active="1" opt_prn_ex_price_profiles_calculate_delta="1"
           opt_prn_ex_price_profiles_delta_1="2" opt_prn_ex_price_profiles_delta_2="3")",
        R"(<price_profiles><price_profile id="7" name="Līgums" type="2"/>
           <price_profile id="9" name="Budžets" type="3"/></price_profiles>)"));
    ASSERT_EQ(fixture.Run(rmPriceProfiles, 0), 1);
    const CPrintTable *table = fixture.ReportTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 7);
    const auto header = RowsOfKind(table, 1);
    ASSERT_EQ(header.size(), 2u);
    EXPECT_EQ(RowTexts(header[0]),
              (QStringList{"N.p.k.", "Kods", "Nosaukums", "Tekošās cenas", "Līgums", "Budžets", "Delta"}));
    EXPECT_EQ(RowTexts(header[1]), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(table->GetColumn(i)->m_requestedWidth, 100) << i;
    const auto rows = RowsOfKind(table, 2);
    ASSERT_EQ(rows.size(), 1u);
    // The current total, the two profiles' prices and contract minus budget.
    EXPECT_EQ(RowTexts(rows[0]).mid(3), (QStringList{"24.00", "15.00", "8.50", "6.50"}));
}

TEST(LayoutTest, ProfileWithoutALayoutGivesNoTable)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(kFullWork));
    EXPECT_EQ(fixture.Run(rmLbn, 5), 1);
    EXPECT_EQ(fixture.ReportTable(), nullptr);
    EXPECT_EQ(fixture.Run(rmLbn, 0), 1);
    EXPECT_NE(fixture.ReportTable(), nullptr);
}

TEST(LayoutTest, FootnotesAreNumberedInTheirOwnTable)
{
    CPluginStringsScope strings;
    CReportFixture fixture(EstimateXml(
        R"(<item id="1" order="0" type="1" name="Kategorija" comment="Pirmā">
             <item id="2" order="0" type="0" name="Darbs" amount="1" unit="m" comment="Otrā"/>
             <item id="3" order="1" type="0" name="Darbs" amount="1" unit="m" comment="Trešā"/>
           </item>)"));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const CPrintTable *notes = nullptr;
    for (const auto &table : fixture.tables)
        if (table->m_kind == 14)
            notes = table.get();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->m_defaultStyle, PrintStyle::FOOTNOTE);
    ASSERT_EQ(notes->GetRowCount(), 3);
    EXPECT_EQ(RowTexts(notes->GetRow(0)), (QStringList{"1)", "Pirmā (1.)"}));
    EXPECT_EQ(RowTexts(notes->GetRow(1)), (QStringList{"2)", "Otrā (1.1.)"}));
    EXPECT_EQ(RowTexts(notes->GetRow(2)), (QStringList{"3)", "Trešā (1.2.)"}));
    // The body refers to them.
    const auto rows = RowsOfKind(fixture.ReportTable(), 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(RowTexts(rows[1])[1], QStringLiteral("Darbs (sk. 2)"));
}
