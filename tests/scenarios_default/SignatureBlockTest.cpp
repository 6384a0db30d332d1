// The signatures at the end of a report: the modes, the estimator's and
// the auditor's rows with their date lines, the side-by-side layout and the
// user-defined lists.
#include "ReportTestSupport.h"
#include "records/PrintStyles.h"

#include <gtest/gtest.h>

namespace {

const QString kLine = QStringLiteral("________________________");
const QString kNameLine = QStringLiteral("_____________________________");

const char *const kItems = R"(
  <item id="1" order="0" type="0" name="Darbs" amount="2" unit="m">
    <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
  </item>)";

// The report's signature tables (kind 12) after the report table.
std::vector<const CPrintTable *> SignatureTables(const CPrintTableArray &tables)
{
    std::vector<const CPrintTable *> found;
    for (const auto &table : tables)
        if (table->m_kind == 12)
            found.push_back(table.get());
    return found;
}

QByteArray WithDocument(const char *print, const char *document = R"(<document nr="1" lcid="1062"/>)",
                        const char *general = "")
{
    QByteArray xml = EstimateXml(kItems, print, general);
    xml.replace(R"(<document nr="T-1" title="Pārbaude" lcid="1062"/>)", document);
    return xml;
}

} // namespace

TEST(SignatureBlockTest, ModesAndTheEstimatorsRows)
{
    struct Case
    {
        const char *what;
        const char *print;
        unsigned modes;
        size_t tables;
        std::vector<QStringList> firstRows;
    };
    const QStringList prepared{"Sastādīja", kLine, kNameLine, ""};
    const QStringList preparedCaption{"", "(paraksts)", "(atšifrējums)", ""};
    const QStringList preparedLbn{"Sastādīja", kLine, kNameLine, kLine, ""};
    const QStringList preparedLbnCaption{"", "(paraksts)", "(atšifrējums)", "(datums)", ""};
    const QStringList checked{"Pārbaudīja", kLine, kNameLine, kLine, ""};
    const QStringList checkedCaption{"", "(paraksts)", "(atšifrējums)", "(datums)", ""};
    const Case cases[] = {
        {"no signatures at all", R"(opt_prn_sign_mode="2")", rmStandard, 1, {}},
        {"the user's list after the estimator and auditor",
         R"(opt_prn_sign_mode="1" signature="0" signature_customer="0" approved_bottom="0")",
         rmStandard,
         2,
         {prepared, preparedCaption, checked, checkedCaption}},
        {"the standard rows",
         R"(signature="0" signature_customer="0" approved_bottom="0")",
         rmStandard,
         1,
         {prepared, preparedCaption, checked, checkedCaption}},
        {"LBN dates the estimator's row too",
         R"(signature="0" signature_customer="0" approved_bottom="0")",
         rmLbn,
         1,
         {preparedLbn, preparedLbnCaption, checked, checkedCaption}},
    };
    const char *list = R"(<signature scenario="999999" id="1" type="0" order="0" name="A" title="B"/>)";
    for (const Case &c : cases) {
        QByteArray xml = WithDocument(c.print);
        xml.replace("<print_custom_strings/>", QByteArray(QByteArray("<print_custom_strings/>") + list));
        CPluginStringsScope strings;
        CReportFixture fixture(xml);
        ASSERT_EQ(fixture.Run(c.modes, 0), 1) << c.what;
        const std::vector<const CPrintTable *> tables = SignatureTables(fixture.tables);
        ASSERT_EQ(tables.size(), c.tables) << c.what;
        const CPrintTable *first = tables.front();
        EXPECT_EQ(first->GetColumnCount(), 6) << c.what;
        EXPECT_EQ(first->m_keepTogether, 1) << c.what;
        ASSERT_EQ(size_t(first->GetRowCount()), c.firstRows.size()) << c.what;
        for (size_t r = 0; r < c.firstRows.size(); ++r)
            EXPECT_EQ(FilledTexts(first->GetRow(int(r))), c.firstRows[r]) << c.what << ' ' << r;
        if (c.firstRows.size() > 1)
            EXPECT_EQ(first->GetRow(1)->m_style, PrintStyle::SIGNATURE_SMALL) << c.what;
    }
}

TEST(SignatureBlockTest, SideBySideLinesAreTwoThirdsLong)
{
    const char *company = R"(<company name="SIA Būvnieks" bosstitle="Valdes loceklis"/>)";
    CPluginStringsScope strings;
    CReportFixture fixture(WithDocument(
        R"(prepared="0" auditor="0" approved_bottom="0" opt_prn_sign_par="1" opt_prn_title_cust="Klients")",
        R"(<document nr="1" lcid="1062" customer="SIA K"><customer name="SIA K" boss="Ozols"/></document>)", company));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const std::vector<const CPrintTable *> tables = SignatureTables(fixture.tables);
    ASSERT_EQ(tables.size(), 2u);
    const CPrintTable *table = tables.back();
    ASSERT_EQ(table->GetColumnCount(), 12);
    ASSERT_EQ(table->GetRowCount(), 4);
    const QString line(16, QLatin1Char('_'));
    const QString nameLine(18, QLatin1Char('_'));
    EXPECT_EQ(FilledTexts(table->GetRow(0)).value(0), QStringLiteral(" "));
    const QStringList captions = FilledTexts(table->GetRow(1));
    EXPECT_EQ(captions.value(0), QStringLiteral("Klients"));
    EXPECT_EQ(captions.value(6), QStringLiteral("Uzņēmējs"));
    EXPECT_EQ(FilledTexts(table->GetRow(2)),
              (QStringList{"SIA K", line, "Ozols", "", "z.v.", "", "SIA Būvnieks", line, nameLine, "", "z.v."}));
    EXPECT_EQ(FilledTexts(table->GetRow(3)),
              (QStringList{"", "(paraksts)", "", "", "", "", "Valdes loceklis", "(paraksts)", "(atšifrējums)", ""}));
    EXPECT_EQ(table->GetRow(2)->GetCell(6)->m_style, PrintStyle::SIGNATURE_TITLE_SMALL);
}

TEST(SignatureBlockTest, UserListsTakeTheStyleOfTheirFormat)
{
    // Text lines in every format, one below the other: no caption rows.
    QByteArray lines;
    for (int format = 0; format <= 9; ++format)
        lines +=
            QStringLiteral(
                R"(<signature scenario="999999" id="%1" type="0" order="%1" special="1" title="T%1" format="%1"/>)")
                .arg(format)
                .toUtf8();
    QByteArray xml = WithDocument(R"(opt_prn_sign_mode="1" prepared="0" auditor="0")");
    xml.replace("<print_custom_strings/>", QByteArray("<print_custom_strings/>" + lines));
    CPluginStringsScope strings;
    CReportFixture fixture(xml);
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const std::vector<const CPrintTable *> tables = SignatureTables(fixture.tables);
    ASSERT_EQ(tables.size(), 2u);
    const CPrintTable *list = tables.back();
    ASSERT_EQ(list->GetRowCount(), 10);
    using namespace PrintStyle;
    const quint16 styles[] = {SIGNATURE_USER,       SIGNATURE_USER_CENTER,       SIGNATURE_USER_RIGHT,
                              SIGNATURE_USER_BIG,   SIGNATURE_USER_CENTER_BIG,   SIGNATURE_USER_RIGHT_BIG,
                              SIGNATURE_USER_SMALL, SIGNATURE_USER_CENTER_SMALL, SIGNATURE_USER_RIGHT_SMALL,
                              SIGNATURE_USER};
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(FilledTexts(list->GetRow(r)), QStringList{QStringLiteral("T%1").arg(r)});
        EXPECT_EQ(list->GetRow(r)->GetCell(0)->m_style, styles[r]) << r;
    }
}

TEST(SignatureBlockTest, SideBySideUserListPutsTheContractorRight)
{
    const char *lines =
        R"(<signature scenario="999999" id="1" type="0" order="0" name="Kalns" title="Pasūtītājs" special="2" format="1"/>)"
        R"(<signature scenario="999999" id="2" type="1" order="1" title="Uzņēmējs" format="2"/>)"
        R"(<signature scenario="999999" id="3" type="1" order="2" title="Piezīme" special="1"/>)";
    QByteArray xml = WithDocument(R"(opt_prn_sign_mode="1" opt_prn_sign_par="1" prepared="0" auditor="0")");
    xml.replace("<print_custom_strings/>", QByteArray(QByteArray("<print_custom_strings/>") + lines));
    CPluginStringsScope strings;
    CReportFixture fixture(xml);
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const CPrintTable *list = SignatureTables(fixture.tables).back();
    ASSERT_EQ(list->GetColumnCount(), 12);
    // Line 1: both sides with captions; line 2: the right text line alone,
    // no caption row.
    ASSERT_EQ(list->GetRowCount(), 3);
    EXPECT_EQ(FilledTexts(list->GetRow(0)),
              (QStringList{"Pasūtītājs", kLine, "Kalns", "", "z.v.", "", "Uzņēmējs", kLine, kNameLine, ""}));
    EXPECT_EQ(FilledTexts(list->GetRow(1)),
              (QStringList{"", "(paraksts)", "", "", "", "", "", "(paraksts)", "(atšifrējums)", ""}));
    EXPECT_EQ(list->GetRow(0)->GetCell(1)->m_style, PrintStyle::SIGNATURE_USER_CENTER);
    EXPECT_EQ(list->GetRow(0)->GetCell(7)->m_style, PrintStyle::SIGNATURE_USER_RIGHT);
    // The missing left entry leaves a blank in the right entry's style.
    const CPrintTableRow *text = list->GetRow(2);
    EXPECT_EQ(FilledTexts(text), (QStringList{"", "", "", "", "", " ", "Piezīme"}));
    EXPECT_EQ(text->GetCell(5)->m_style, PrintStyle::SIGNATURE_USER);
}
