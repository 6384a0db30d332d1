// The document's custom texts at the fixed places of a report.
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Wraps the given raw XML fragments, in the order given, in one print_custom_strings element; an
// empty list gives just the open and close tags.
QByteArray Texts(std::initializer_list<const char *> texts)
{
    QByteArray out = "<print_custom_strings>";
    for (const char *text : texts)
        out += text;
    return out + "</print_custom_strings>";
}

// The custom text tables (kind 0, one cell) in print order.
QStringList TextTables(const CReportFixture &fixture, std::vector<quint16> *styles = nullptr)
{
    // Each table in fixture.tables adds one entry, in the order the builder appended them. A kind
    // 0 table with exactly one column and one row is read as a custom text; any other table
    // becomes a "[table kind]" marker, so the list also checks where texts fall among the other
    // tables.
    QStringList texts;
    for (const auto &table : fixture.tables) {
        if (table->m_kind == 0 && table->GetColumnCount() == 1 && table->GetRowCount() == 1) {
            texts << table->GetRow(0)->GetCell(0)->m_text;
            // Styles are gathered only for text tables, so their count equals the number of texts,
            // 7 in the first test.
            if (styles)
                styles->push_back(table->m_defaultStyle);
        } else {
            texts << QStringLiteral("[table %1]").arg(table->m_kind);
        }
    }
    return texts;
}

// One work with a single labour subitem, so that the report has a body.
const char *const kWork = R"(<item id="1" order="0" type="0" name="Darbs" amount="1" unit="m">
  <subitem id="2" order="0" type="32" unit="c/h" count="1" price="1"/></item>)";

} // namespace

TEST(CustomTextTest, TextsPrintAtTheirPlacesInOrder)
{
    CPluginStringsScope strings;
    // Only some of these print. Koptāmei (type 20) does not print in this estimate. The text
    // without an id and the one without text do not print either. The position 20 texts follow
    // their order, so -3 comes before 1, and then the two texts with order 2, Otrais before
    // Trešais.
    CReportFixture fixture(EstimateXml(
        kWork, "",
        Texts({R"(<print_custom_string id="1" text="Beigas" position_id="40" type_id="1"/>)",
               R"(<print_custom_string id="2" text="Otrais" order="2" position_id="20" type_id="10"/>)",
               R"(<print_custom_string id="3" text="Pirmais" order="1" position_id="20" type_id="1" style_id="529"/>)",
               R"(<print_custom_string id="4" text="Trešais" order="2" position_id="20" type_id="1"/>)",
               R"(<print_custom_string id="5" text="Negatīvs" order="-3" position_id="20" type_id="1"/>)",
               R"(<print_custom_string id="6" text="Sākums" position_id="1" type_id="10"/>)",
               R"(<print_custom_string id="7" text="Pēc tabulas" position_id="30" type_id="1"/>)",
               R"(<print_custom_string id="8" text="Koptāmei" position_id="20" type_id="20"/>)",
               R"(<print_custom_string text="Bez id" position_id="20" type_id="1"/>)",
               R"(<print_custom_string id="9" position_id="20" type_id="1"/>)"})));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    std::vector<quint16> styles;
    // The parties, the heading and the information rows after position 1,
    // the signatures before position 40.
    EXPECT_EQ(TextTables(fixture, &styles),
              (QStringList{"Sākums", "[table 4]", "[table 0]", "[table 2]", "Negatīvs", "Pirmais", "Otrais", "Trešais",
                           "[table 9]", "Pēc tabulas", "[table 12]", "Beigas"}));
    // The third text, Pirmais, carries style_id 529; every text without a style_id gets 20000.
    EXPECT_EQ(styles, (std::vector<quint16>{20000, 20000, 529, 20000, 20000, 20000, 20000}));
}

TEST(CustomTextTest, SummaryEstimateTextsOnlyInSummaryEstimates)
{
    CPluginStringsScope strings;
    const QByteArray texts = Texts({R"(<print_custom_string id="1" text="Visiem" position_id="1" type_id="1"/>)",
                                    R"(<print_custom_string id="2" text="Tāmēm" position_id="1" type_id="10"/>)",
                                    R"(<print_custom_string id="3" text="Koptāmēm" position_id="1" type_id="20"/>)",
                                    R"(<print_custom_string id="4" text="Objektiem" position_id="1" type_id="40"/>)"});
    struct Case
    {
        const char *type;
        QStringList printed;
    };
    // type_id 1 prints in every type; 10, 20 and 40 print only in standart, multi and object
    // estimates.
    for (const Case &c : {Case{"standart", {"Visiem", "Tāmēm"}}, Case{"multi", {"Visiem", "Koptāmēm"}},
                          Case{"object", {"Visiem", "Objektiem"}}}) {
        CReportFixture fixture(EstimateXml("", "", texts.constData(), c.type));
        ASSERT_TRUE(fixture.loaded);
        auto report = fixture.Builder(rmStandard, 0);
        // Only this call adds tables, so fixture.tables holds just position 1's texts, and the
        // call returns 1 when it has added them.
        ASSERT_EQ(report->AddCustomTextBlocks(1), 1);
        EXPECT_EQ(TextTables(fixture), c.printed) << c.type;
    }
    // A report built without a document returns 0 and adds nothing.
    CEstimateTableReport unset;
    EXPECT_EQ(unset.AddCustomTextBlocks(1), 0);
}
