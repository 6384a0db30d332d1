// The blocks before the report table: the heading, the date and
// information lines, the parties' requisites and the title page.
#include "ReportTestSupport.h"
#include "records/PrintStyles.h"

#include <gtest/gtest.h>

namespace {

const char *const kLongBlank = "________________________";
const char *const kShortBlank = "_________";

const char *const kItems = R"(
  <item id="1" order="0" type="0" name="Darbs" amount="2" unit="m">
    <subitem id="-1" order="0" type="32" name="Strādnieks" unit="c/h" count="1" price="10"/>
  </item>)";

// A document of its own header and print attributes; the items, the
// general block's extra elements and the document type as given.
QByteArray Document(const char *document, const char *print, const char *general = "", const char *type = "standart")
{
    QByteArray xml = EstimateXml(kItems, print, general, type);
    xml.replace(R"(<document nr="T-1" title="Pārbaude" lcid="1062"/>)", document);
    return xml;
}

// Every row of the tables before the report table, as "<table kind>:<row
// style>:<cell texts joined by |>".
QStringList HeaderLines(const CPrintTableArray &tables)
{
    QStringList lines;
    for (const auto &table : tables) {
        if (table->m_kind == 9)
            break;
        for (const auto &row : table->m_rows)
            lines << QStringLiteral("%1:%2:%3")
                         .arg(table->m_kind)
                         .arg(row->m_style)
                         .arg(FilledTexts(row.get()).join(QLatin1Char('|')));
    }
    return lines;
}

const CPrintTable *TableOfKind(const CPrintTableArray &tables, int kind, int skip = 0)
{
    for (const auto &table : tables)
        if (table->m_kind == kind && skip-- == 0)
            return table.get();
    return nullptr;
}

} // namespace

TEST(HeaderBlocksTest, HeadingsAndOptionalLines)
{
    const QString title = QString::number(PrintStyle::TITLE);
    struct Case
    {
        const char *what;
        const char *document;
        const char *print;
        const char *general;
        unsigned modes;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"empty lines on an empty document",
         R"(<document lcid="1062"/>)",
         R"(empty_lines="1")",
         "",
         rmStandard,
         {"0:256:Tāme Nr. _________", QStringLiteral("2:0:Darba nosaukums|%1").arg(kLongBlank),
          QStringLiteral("2:0:Būves nosaukums|%1").arg(kLongBlank),
          QStringLiteral("2:0:Darbu veikšanas objekts|%1").arg(kLongBlank),
          QStringLiteral("2:0:Objekta adrese|%1").arg(kLongBlank),
          QStringLiteral("2:0:Realizācijas laiks|%1").arg(kLongBlank),
          QStringLiteral("2:0:Pasūtījuma Nr.|%1").arg(kLongBlank),
          "2:0:Sastādīta _________. gada tirgus cenās, pamatojoties uz _________ daļas rasējumiem.",
          QStringLiteral("2:0:Komentārs|%1").arg(kLongBlank)},
         {}},
        {"a change act without a number",
         R"(<document nr="T-1" lcid="1062"/>)",
         "",
         R"(<doc_changes_reports last_selected="1"><doc_changes_report id="1" date="45000" period_from="44986" period_to="45016"/></doc_changes_reports>)",
         rmDocChanges,
         {"0:272:Sastādīts 15.3.2023 par periodu no 1.3.2023 līdz 31.3.2023"},
         {"0:256:"}},
        {"a numbered change act",
         R"(<document nr="T-1" lcid="1062"/>)",
         "",
         R"(<doc_changes_reports last_selected="1"><doc_changes_report id="1" number="3" date="45000"/></doc_changes_reports>)",
         rmDocChanges,
         {"0:256:Būvdarbu izmaiņu akts Nr. 3 (tāme Nr. T-1)"},
         {}},
        {"an LBN local estimate without a number",
         R"(<document title="Jumts" lcid="1062"/>)",
         "",
         "",
         rmLbn,
         {"0:256:Lokālā tāme Nr. _________", "0:272:Jumts",
          // The run fills in the amount after the body.
          "2:0:|Tāmes izmaksas 24.20"},
         {"2:0:Darba nosaukums|Jumts"}},
        {"an LBN summary without a number",
         R"(<document lcid="1062"/>)",
         "",
         "",
         rmLbnSummary,
         {"0:256:Kopsavilkuma aprēķini pa darbu vai konstruktīvo elementu veidiem"},
         {"0:256:Lokālā"}},
        {"an estimate without a number",
         R"(<document lcid="1062" building="Ēka"/>)",
         "",
         "",
         rmStandard,
         {"2:0:Būves nosaukums|Ēka"},
         {"0:256:", "2:0:Komentārs|"}},
    };
    for (const Case &c : cases) {
        CPluginStringsScope strings;
        CReportFixture fixture(Document(c.document, c.print, c.general));
        ASSERT_TRUE(fixture.loaded) << c.what;
        ASSERT_EQ(fixture.Run(c.modes, 0), 1) << c.what;
        const QStringList lines = HeaderLines(fixture.tables);
        for (const QString &line : c.present)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); }))
                << c.what << ": no " << qPrintable(line) << "\n"
                << qPrintable(lines.join(QLatin1Char('\n')));
        for (const QString &line : c.absent)
            EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); }))
                << c.what << ": " << qPrintable(line) << "\n"
                << qPrintable(lines.join(QLatin1Char('\n')));
    }
    Q_UNUSED(title);
}

TEST(HeaderBlocksTest, PartiesSideBySide)
{
    // The customer has its name and number, the contractor five lines.
    const char *document =
        R"(<document nr="1" lcid="1062" customer="SIA Klients"><customer name="SIA Klients" number="40001"/></document>)";
    const char *company =
        R"(<company name="SIA Būvnieks" number="50001" address="Rīga" phone="67000000" bank="Banka, LV00"/>)";
    CPluginStringsScope strings;
    CReportFixture fixture(Document(document, R"(opt_prn_prop_par="1")", company));
    ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
    const CPrintTable *parties = TableOfKind(fixture.tables, 4, 1);
    ASSERT_NE(parties, nullptr);
    ASSERT_EQ(parties->GetColumnCount(), 6);
    ASSERT_EQ(parties->GetRowCount(), 5);
    EXPECT_EQ(FilledTexts(parties->GetRow(0)),
              (QStringList{"Pasūtītājs", "SIA Klients", "", "Uzņēmējs", "SIA Būvnieks"}));
    EXPECT_EQ(FilledTexts(parties->GetRow(1)),
              (QStringList{"Reģistrācijas numurs", "40001", "", "Reģistrācijas numurs", "50001"}));
    EXPECT_EQ(parties->GetRow(0)->GetCell(0)->m_style, PrintStyle::GENERAL_B);
    for (int r = 2; r < 5; ++r) {
        const CPrintTableRow *row = parties->GetRow(r);
        EXPECT_EQ(FilledTexts(row).mid(0, 2), (QStringList{" ", " "})) << r;
        EXPECT_EQ(row->GetCell(0)->m_style, PrintStyle::GENERAL_SMALL) << r;
        EXPECT_EQ(row->GetCell(1)->m_style, PrintStyle::GENERAL_SMALL) << r;
    }
    EXPECT_EQ(FilledTexts(parties->GetRow(4)).mid(3), (QStringList{"Bankas rekvizīti", "Banka, LV00"}));
}

TEST(HeaderBlocksTest, TitlePagesOfAnEstimateAndOfASummaryEstimate)
{
    for (const char *type : {"standart", "multi"}) {
        const bool estimate = QByteArray(type) == "standart";
        CPluginStringsScope strings;
        CReportFixture fixture(
            Document(R"(<document nr="7" lcid="1062"/>)", R"(title_page="1" currency_code="EUR")", "", type));
        ASSERT_EQ(fixture.Run(rmStandard, 0), 1) << type;
        ASSERT_NE(fixture.param.pPlaceholderRow, nullptr) << type;
        const QString closing = fixture.param.pPlaceholderRow->GetCell(0)->m_text;
        if (estimate)
            EXPECT_EQ(closing, QStringLiteral("Tāme sastādīta uz KQN_PAGES lappusēm par kopējo summu KQN_SUM EUR tajā "
                                              "skaitā PVN (KQN_VAT%) KQN_VAT1 EUR."));
        else
            EXPECT_EQ(closing,
                      QStringLiteral("Koptāme sastādīta uz KQN_PAGES lappusēm par kopējo summu KQN_SUM EUR un satur "
                                     "sekojošas tāmes:"));
        const QStringList lines = HeaderLines(fixture.tables);
        EXPECT_TRUE(
            lines.contains(estimate ? QStringLiteral("1:256:Tāme Nr. 7") : QStringLiteral("1:256:Koptāme Nr. 7")))
            << qPrintable(lines.join(QLatin1Char('\n')));
        // The estimate's signatures end the title page; no header follows.
        const CPrintTable *signatures = TableOfKind(fixture.tables, 12);
        if (estimate) {
            ASSERT_NE(signatures, nullptr);
            EXPECT_EQ(signatures->m_pageBreakAfter, 1);
        }
        EXPECT_EQ(TableOfKind(fixture.tables, 0), nullptr) << type;
        // Neither the closing signatures.
        EXPECT_EQ(TableOfKind(fixture.tables, 12, 1), nullptr) << type;
        if (!estimate)
            EXPECT_EQ(signatures, nullptr);
    }
}

TEST(HeaderBlocksTest, DataFilterAndBudgetPriceLines)
{
    struct Case
    {
        SubcontractorSelection filter;
        bool budget;
        QString filterLine;
    };
    const Case cases[] = {
        {{{1u, QString()}, {2u, QString()}}, false, QString()},
        {{{1u, QStringLiteral("A")}, {2u, QStringLiteral("B")}}, true, QStringLiteral("2:0:Datu filtrs|A; B")},
    };
    for (const Case &c : cases) {
        CPluginStringsScope strings;
        CReportFixture fixture(EstimateXml(kItems));
        SubcontractorSelection filter = c.filter;
        fixture.param.pSubcontractorFilter = &filter;
        fixture.param.bBudgetPrices = c.budget ? 1 : 0;
        ASSERT_EQ(fixture.Run(rmStandard, 0), 1);
        const QStringList lines = HeaderLines(fixture.tables);
        const bool anyFilter = std::any_of(lines.begin(), lines.end(),
                                           [](const QString &l) { return l.contains(QStringLiteral("Datu filtrs")); });
        EXPECT_EQ(anyFilter, !c.filterLine.isEmpty()) << qPrintable(lines.join(QLatin1Char('\n')));
        if (!c.filterLine.isEmpty())
            EXPECT_TRUE(lines.contains(c.filterLine));
        EXPECT_EQ(lines.contains(QStringLiteral("2:0:Lietotas budžeta cenas.")), c.budget);
    }
}
