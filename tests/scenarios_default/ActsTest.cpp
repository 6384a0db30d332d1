// The acts: a construction change act with its included and excluded
// positions and summary lines, and a handover-acceptance act with its
// amounts, period line, closing text and signatures.
#include "ReportTestSupport.h"

#include "core/Dates.h"
#include "records/PrintStyles.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Paths are built under the test data directory the build defines, and the named file is not
// checked here.
QString TestFile(const char *name)
{
    return QStringLiteral(VELM_TEST_DATA_DIR "/") + QLatin1String(name);
}

// Every row of every table as "<table kind>:<row style>:<cells joined by |>".
QStringList AllLines(const CPrintTableArray &tables)
{
    QStringList lines;
    // For example, a kind-2 table whose row has style 0 and filled cells A and B gives "2:0:A|B";
    // FilledTexts decides which cells count.
    for (const auto &table : tables)
        for (const auto &row : table->m_rows)
            lines << QStringLiteral("%1:%2:%3")
                         .arg(table->m_kind)
                         .arg(row->m_style)
                         .arg(FilledTexts(row.get()).join(QLatin1Char('|')));
    return lines;
}

// This is a prefix match, so an absent entry such as "12:" rules out every row of every kind-12
// table, and "2:0:Atlikums (" rules out a remainder caption that names a VAT rate.
bool HasLine(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
}

// The lines of the report tables (kind 9) after the heading row of kind 3
// with the text, up to the next heading.
QStringList LinesUnder(const CPrintTableArray &tables, const QString &heading)
{
    QStringList lines;
    // The flag is decided again at each kind-3 table and turns true only when that heading's first
    // cell equals the wanted text, so collection stops at the next heading with any other text.
    bool inside = false;
    for (const auto &table : tables) {
        if (table->m_kind == 3) {
            inside = table->GetRowCount() > 0 && RowTexts(table->GetRow(0)).value(0) == heading;
            continue;
        }
        if (!inside || table->m_kind != 9)
            continue;
        // Of the report tables' rows, only those of kind 2 and kind 5 are collected; rows of other
        // kinds are left out.
        for (const auto &row : table->m_rows)
            if (row->m_kind == 2 || row->m_kind == 5)
                lines << FilledTexts(row.get()).join(QLatin1Char('|'));
    }
    return lines;
}

// The three summary lines of a change act.
QStringList SummaryLines(const CPrintTableArray &tables)
{
    QStringList lines;
    // The first cells of every row in the one-column report tables are gathered and the first
    // gathered line is dropped. The tests expect exactly three lines to remain.
    for (const auto &table : tables)
        if (table->m_kind == 9 && table->m_columns.size() == 1)
            for (const auto &row : table->m_rows)
                lines << RowTexts(row.get()).value(0);
    return lines.mid(1);
}

// These are the texts of the two kind-3 heading rows that open the included and excluded blocks.
const char *const kIncluded = "Ieslēgtās pozīcijas";
const char *const kExcluded = "Izslēgtās pozīcijas";

} // namespace

TEST(ChangeActsTest, PositionsOfTheActAndTheTotalsBeforeAndAfterIt)
{
    // March 2024: the extra works (220.00) are switched on on the 9th, the
    // old floor (100.00) is switched off on the 15th. Before, as of 1 March:
    // walls 100 + old floor 100 + doors 150 = 350.00, with 21 % VAT 423.50;
    // after, as of 31 March: 100 + 220 + 150 = 470.00, 568.70; included
    // 220 * 1.21 = 266.20, excluded 121.00, change 145.20.
    CPluginStringsScope strings;
    // The change-act fixture is read from its file, and the loaded flag guards every later check.
    CReportFixture fixture(TestFile("estimate_changes.vrv"));
    ASSERT_TRUE(fixture.loaded);
    // The calculator's own date settings come back after the report.
    fixture.calc.GetIncomeLines().m_bIsOnDate = true;
    fixture.calc.GetIncomeLines().m_onDate = QDate(2020, 5, 5);
    // The report runs in change-act mode with 0 as its second argument and must return 1.
    ASSERT_EQ(fixture.Run(rmDocChanges, 0), 1);
    EXPECT_TRUE(fixture.calc.GetIncomeLines().m_bIsOnDate);
    EXPECT_EQ(fixture.calc.GetIncomeLines().m_onDate, QDate(2020, 5, 5));
    // The calculator's date filter must be off after the report.
    EXPECT_FALSE(fixture.calc.IsDateFilterOn());

    const QStringList included = LinesUnder(fixture.tables, QString::fromUtf8(kIncluded));
    ASSERT_FALSE(included.isEmpty());
    // Three names must appear under the included heading and three must not. A name counts as
    // present if any line contains it.
    for (const char *name : {"Papildu darbi", "Jaunās grīdas ieklāšana", "Grīdlīstes"})
        EXPECT_TRUE(std::any_of(included.begin(), included.end(), [&](const QString &l) {
            return l.contains(QString::fromUtf8(name));
        })) << name;
    for (const char *name : {"Sienu apmešana", "Vecās grīdas remonts", "Durvju maiņa"})
        EXPECT_FALSE(std::any_of(included.begin(), included.end(), [&](const QString &l) {
            return l.contains(QString::fromUtf8(name));
        })) << name;
    // The included block closes with the grand-total caption, and its last line carries the
    // included amount with VAT.
    EXPECT_TRUE(HasLine(included, QStringLiteral("Pavisam kopā"))) << qPrintable(included.join(QLatin1Char('\n')));
    EXPECT_TRUE(included.last().endsWith(QStringLiteral("266.20"))) << qPrintable(included.last());

    // Only the old floor repair is listed as excluded, and the excluded block ends on 100.00 with
    // 21 % VAT, which is 121.00.
    const QStringList excluded = LinesUnder(fixture.tables, QString::fromUtf8(kExcluded));
    ASSERT_FALSE(excluded.isEmpty());
    EXPECT_TRUE(std::any_of(excluded.begin(), excluded.end(),
                            [](const QString &l) { return l.contains(QStringLiteral("Vecās grīdas remonts")); }));
    for (const char *name : {"Sienu apmešana", "Jaunās grīdas ieklāšana", "Durvju maiņa"})
        EXPECT_FALSE(std::any_of(excluded.begin(), excluded.end(), [&](const QString &l) {
            return l.contains(QString::fromUtf8(name));
        })) << name;
    EXPECT_TRUE(excluded.last().endsWith(QStringLiteral("121.00"))) << qPrintable(excluded.last());

    // Each summary line carries the currency code, and the change line is the difference of the
    // other two: 568.70 - 423.50 = 145.20.
    EXPECT_EQ(SummaryLines(fixture.tables),
              QStringList({QStringLiteral("Tāmes kopsumma līdz būvdarbu izmaiņām (2024.3.1) sastādīja: 423.50 EUR"),
                           QStringLiteral("Tāmes kopsumma ar būvdarbu izmaiņu aktu Nr. BI-1 no 2024.3.31 sastāda: "
                                          "568.70 EUR"),
                           QStringLiteral("Tāmes kopsummas izmaiņas sastāda: 145.20 EUR")}));
}

TEST(ChangeActsTest, ActsThatOnlyRemoveOrLackDatesOrGrandTotal)
{
    // Today every date of the fixture has passed: walls 100 + extra works
    // 220 = 320.00, with VAT 387.20.
    const QString today = FormatDateFromDays(DayNumber(QDate::currentDate()), dsYearMonthDay);
    struct Case
    {
        const char *what;
        const char *from;
        const char *to;
        QStringList summary;
        // This flag says whether any report lines stand under the included heading; the headings
        // themselves print in every case.
        bool includedTable;
    } cases[] = {
        // April: the doors (150.00, 181.50 with VAT) go, nothing comes.
        {"an act that only removes",
         R"(last_selected="1")",
         R"(last_selected="2")",
         {QStringLiteral("Tāmes kopsumma līdz būvdarbu izmaiņām (2024.4.1) sastādīja: 568.70 EUR"),
          QStringLiteral("Tāmes kopsumma ar būvdarbu izmaiņu aktu Nr. BI-2 no 2024.4.30 sastāda: 387.20 EUR"),
          QStringLiteral("Tāmes kopsummas izmaiņas sastāda: -181.50 EUR")},
         false},
        // A free work switched on in April: listed positions that total 0.
        {"included positions that total 0",
         R"(last_selected="1")",
         R"(last_selected="2")",
         {QStringLiteral("Tāmes kopsumma līdz būvdarbu izmaiņām (2024.4.1) sastādīja: 568.70 EUR"),
          QStringLiteral("Tāmes kopsumma ar būvdarbu izmaiņu aktu Nr. BI-2 no 2024.4.30 sastāda: 387.20 EUR"),
          QStringLiteral("Tāmes kopsummas izmaiņas sastāda: -181.50 EUR")},
         false},
        {"an act without period and date",
         R"(<doc_changes_report id="1" number="BI-1" date="45382" period_from="45352" period_to="45382"/>)",
         R"(<doc_changes_report id="1" number="BI-9"/>)",
         {QStringLiteral("Tāmes kopsumma līdz būvdarbu izmaiņām (%1) sastādīja: 387.20 EUR").arg(today),
          QStringLiteral("Tāmes kopsumma ar būvdarbu izmaiņu aktu Nr. BI-9 no %1 sastāda: 387.20 EUR").arg(today),
          QStringLiteral("Tāmes kopsummas izmaiņas sastāda: 0.00 EUR")},
         false},
        // No VAT, so no grand-total line: the sum of the works counts.
        {"no grand-total line",
         R"(vat_on="0")",
         R"(vat_on="2")",
         {QStringLiteral("Tāmes kopsumma līdz būvdarbu izmaiņām (2024.3.1) sastādīja: 350.00 EUR"),
          QStringLiteral("Tāmes kopsumma ar būvdarbu izmaiņu aktu Nr. BI-1 no 2024.3.31 sastāda: 470.00 EUR"),
          QStringLiteral("Tāmes kopsummas izmaiņas sastāda: 120.00 EUR")},
         true},
    };
    // Each case re-reads the file, replaces its one text and runs the report afresh with its own
    // plug-in strings.
    for (const Case &c : cases) {
        CPluginStringsScope strings;
        QFile file(TestFile("estimate_changes.vrv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray xml = file.readAll();
        // A missing anchor would make the replacement do nothing, and the case would then test the
        // unedited file.
        ASSERT_TRUE(xml.contains(c.from)) << c.what;
        xml.replace(c.from, c.to);
        // Only this case adds an item: a zero-priced work switched on by a date inside April.
        // Included positions therefore exist yet total 0, and the expected summary matches the
        // remove-only case.
        if (QByteArray(c.what).startsWith("included positions"))
            xml.replace("</data_file>",
                        R"(<item id="4" order="3" type="0" name="Bezmaksas darbs" amount="1" unit="gab")"
                        R"( item_fmt="16" item_fmt_tim_on_is_date="1" item_fmt_tim_on_date="45400">)"
                        R"(<subitem id="41" order="0" type="32" name="Palīgs" unit="c/h" count="1")"
                        R"( price="0"/></item></data_file>)");
        CReportFixture fixture(xml);
        ASSERT_TRUE(fixture.loaded) << c.what;
        ASSERT_EQ(fixture.Run(rmDocChanges, 0), 1) << c.what;
        // Both headings print, with or without the table under them.
        const QStringList lines = AllLines(fixture.tables);
        // "3:0:" stands for a kind-3 table whose row has style 0, which is how both headings
        // print.
        EXPECT_TRUE(lines.contains(QStringLiteral("3:0:") + QString::fromUtf8(kIncluded))) << c.what;
        EXPECT_TRUE(lines.contains(QStringLiteral("3:0:") + QString::fromUtf8(kExcluded))) << c.what;
        // The values are compared as booleans: the included table must print exactly where the
        // case expects it.
        EXPECT_EQ(!LinesUnder(fixture.tables, QString::fromUtf8(kIncluded)).isEmpty(), c.includedTable) << c.what;
        EXPECT_EQ(SummaryLines(fixture.tables), c.summary) << c.what;
    }
}

TEST(ChangeActsTest, SummaryCarriesTheCurrencyCodeNotItsName)
{
    // Without a code the currency's name is the locale's symbol; the
    // summary keeps the (empty) code.
    struct CLocaleScope
    {
        // The default locale is captured on construction and set back on destruction, also when an
        // ASSERT leaves the test early.
        QLocale previous;
        ~CLocaleScope() { QLocale::setDefault(previous); }
    } locale;
    // The Latvian locale gives the symbol that the captions are checked for below.
    QLocale::setDefault(QLocale(QLocale::Latvian, QLocale::Latvia));
    CPluginStringsScope strings;
    QFile file(TestFile("estimate_changes.vrv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    // Removing the attribute leaves the estimate without a currency code.
    xml.replace(R"(currency_code="EUR")", "");
    CReportFixture fixture(xml);
    ASSERT_TRUE(fixture.loaded);
    ASSERT_EQ(fixture.Run(rmDocChanges, 0), 1);
    const QStringList summary = SummaryLines(fixture.tables);
    ASSERT_EQ(summary.size(), 3);
    // The amount is followed by a space and then the empty code.
    EXPECT_TRUE(summary[0].endsWith(QStringLiteral("sastādīja: 423.50 "))) << qPrintable(summary[0]);
    EXPECT_TRUE(summary[2].endsWith(QStringLiteral("sastāda: 145.20 "))) << qPrintable(summary[2]);
    // The report table's captions do name it.
    EXPECT_TRUE(std::any_of(fixture.tables.begin(), fixture.tables.end(), [](const auto &table) {
        return std::any_of(table->m_rows.begin(), table->m_rows.end(), [](const auto &row) {
            return RowTexts(row.get()).join(QLatin1Char('|')).contains(QStringLiteral("(€)"));
        });
    }));
}

namespace {

struct CActCase
{
    const char *what;
    // Pairs of texts replaced in the fixture.
    std::vector<std::pair<const char *, const char *>> edits;
    // Present entries must equal a whole line of AllLines, while absent entries are prefixes
    // tested with HasLine.
    QStringList present;
    QStringList absent;
};

// These are two payment documents; cases replace this block with a newline to print the act
// without them.
const char *const kFinDocs = R"(
				<t_o_certificate_fin_doc id="1" name="Rēķins Nr. 31"/>
				<t_o_certificate_fin_doc id="2" name="Rēķins Nr. 32"/>
)";
// The currency attribute is the anchor for print options: replacing it with itself plus more
// attributes adds those options to the same element.
const char *const kActsPrint = R"(currency_code="EUR")";
// This is the start of act 3's element; cases swap it for the form without num to print an act
// that has no number.
const char *const kThirdAct = R"(<t_o_certificate id="3" num="3")";

// The acceptance act of the fixture after the edits, as the print job asks
// the standard scenario for it.
std::unique_ptr<CReportFixture> ActFixture(const CActCase &c)
{
    QFile file(TestFile("estimate_acts.vrv"));
    // The function returns null when the file cannot be read, so callers check the pointer before
    // its loaded flag.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray xml = file.readAll();
    for (const auto &[from, to] : c.edits) {
        // A missing anchor is reported, but the later edits still apply.
        EXPECT_TRUE(xml.contains(from)) << c.what << ": " << from;
        xml.replace(from, to);
    }
    auto fixture = std::make_unique<CReportFixture>(xml);
    // Setting the acts flag makes the standard report print the acceptance act.
    fixture->param.bActs = 1;
    return fixture;
}

void CheckActLines(const std::vector<CActCase> &cases)
{
    // A fresh string table and a fresh fixture for each case keep edits from leaking into the next
    // case.
    for (const CActCase &c : cases) {
        CPluginStringsScope strings;
        auto fixture = ActFixture(c);
        ASSERT_TRUE(fixture && fixture->loaded) << c.what;
        ASSERT_EQ(fixture->Run(rmStandard, 0), 1) << c.what;
        const QStringList lines = AllLines(fixture->tables);
        // Present lines need an exact match, and absent ones fail on any line that starts with
        // them. Each failure prints every line for comparison.
        for (const QString &line : c.present)
            EXPECT_TRUE(lines.contains(line)) << c.what << ": no " << qPrintable(line) << "\n"
                                              << qPrintable(lines.join(QLatin1Char('\n')));
        for (const QString &line : c.absent)
            EXPECT_FALSE(HasLine(lines, line)) << c.what << ": " << qPrintable(line) << "\n"
                                               << qPrintable(lines.join(QLatin1Char('\n')));
    }
}

} // namespace

// The VAT rate appears inside every amount caption. When VAT is not calculated the captions carry
// no bracket, which that case rules out by prefix.
TEST(AcceptanceActsTest, AmountsOfTheHeader)
{
    // The works: 10 * (10 + 2) + 5 * (20 + 16) = 300.00, with 21 % VAT
    // 363.00. Act 3 (15 March, 100.00) follows act 1 (10 February, 50.00)
    // and act 2 (29 February, 70.50); act 4 of the same day and act 5 of
    // April do not count: P = 120.50, R = 363.00 - 220.50 = 142.50.
    const QString vat = QStringLiteral(" (ieskaitot PVN 21%)");
    // Worked amounts: with act 1 current nothing precedes it, so 363.00 - 50.00 leaves 313.00.
    // Without VAT, 300.00 - 120.50 - 100.00 leaves 79.50. At 12.5 % the total is 300.00 * 1.125 =
    // 337.50. Without payment documents the current period caption becomes "Apmaksai par tekošo
    // periodu" and the "Summa apmaksai" line disappears.
    CheckActLines({
        {"payment documents",
         {},
         {"0:256:Nodošanas-pieņemšanas akts Nr. 3", "2:0:Līgums|L-15, 01.02.2024, Dzīvokļa remontdarbi",
          "2:0:Darba nosaukums|Dzīvokļa remonts", "2:0:Darbu veikšanas objekts|Dzīvoklis Nr. 5",
          "2:0:Tāmes kopsumma" + vat + "|363.00 EUR", "2:0:Izpildīts iepriekšējos periodos" + vat + "|120.50 EUR",
          "2:0:Par tekošo periodu" + vat + "|100.00 EUR", "2:0:Atlikums" + vat + "|142.50 EUR",
          "2:0:Summa apmaksai" + vat + "|363.00 EUR"},
         {"2:0:Apmaksai", "0:272:Sastādīta", "2:0:Darbietilpība"}},
        {"no payment documents",
         {{kFinDocs, "\n"}},
         {"2:0:Apmaksai par tekošo periodu" + vat + "|100.00 EUR", "2:0:Atlikums" + vat + "|142.50 EUR"},
         {"2:0:Summa apmaksai", "2:0:Par tekošo periodu"}},
        {"the first act",
         {{R"(last_selected="3")", R"(last_selected="1")"}},
         {"0:256:Nodošanas-pieņemšanas akts Nr. 1", "2:0:Apmaksai par tekošo periodu" + vat + "|50.00 EUR",
          "2:0:Atlikums" + vat + "|313.00 EUR"},
         {"2:0:Izpildīts iepriekšējos periodos"}},
        {"VAT not calculated",
         {{R"(vat_on="0")", R"(vat_on="2")"}},
         {"2:0:Tāmes kopsumma|300.00 EUR", "2:0:Izpildīts iepriekšējos periodos|120.50 EUR",
          "2:0:Par tekošo periodu|100.00 EUR", "2:0:Atlikums|79.50 EUR", "2:0:Summa apmaksai|300.00 EUR"},
         {"2:0:Tāmes kopsumma (", "2:0:Atlikums ("}},
        {"the labour line",
         {{kActsPrint, R"(currency_code="EUR" opt_prn_ex_form_2_work_hours_outer="1")"}},
         {"2:0:Darbietilpība tekošajā periodā|"},
         {}},
        // The closing text states the header's amounts (337.50 - 120.50
        // - 100.00 remain 117.00) and the first VAT rate.
        {"the closing text",
         {{R"(vat="21")", R"(vat="12.5")"}},
         {"2:0:Tāmes kopsumma (ieskaitot PVN 12.5%)|337.50 EUR",
          "0:0:Iepriekš izpildīts par 120.50 (120.50) EUR, šajā periodā 100.00 (100.00) EUR, atlikums 117.00 (117.00) "
          "EUR, PVN 12.5 (12.5)%."},
         {"0:0:Iepriekš izpildīts par %"}},
        {"no closing text", {{R"( body_text=")", R"( no_text=")"}}, {}, {"0:0:Iepriekš"}},
        {"the report's own title",
         {{kActsPrint, R"(currency_code="EUR" opt_prn_ex_cmn_title_0="Akts")"}},
         {"0:256:Akts Nr. 3"},
         {"0:256:Nodošanas"}},
    });
}

TEST(AcceptanceActsTest, HeadingAndPeriodLine)
{
    const char *const noNumber = R"(<t_o_certificate id="3")";
    // Period mode 2 prints the months the act covers, while mode 1, used in a case below, drops
    // the period line.
    const char *const months = R"(currency_code="EUR" opt_prn_ex_form_2_no_period_outer="2")";
    // With a number, the title stands alone and the period line opens with "par". Without one, the
    // two merge into a single "Izpildītie darbi" line. The exception is when empty lines are asked
    // for: then a blank rule takes the number's place and both lines are kept.
    CheckActLines({
        {"dates",
         {},
         {"0:256:par izpildītajiem darbiem laika posmā no 28.1.2024 līdz 3.3.2024."},
         {"0:256:Izpildītie"}},
        {"months",
         {{kActsPrint, months}},
         {"0:256:par 2024. gada janvārī, februārī, martā izpildīto darbu pieņemšanu."},
         {"0:256:par izpildītajiem"}},
        {"no period line",
         {{kActsPrint, R"(currency_code="EUR" opt_prn_ex_form_2_no_period_outer="1")"}},
         {"0:256:Nodošanas-pieņemšanas akts Nr. 3"},
         {"0:256:par", "0:256:Izpildītie"}},
        {"no number, dates",
         {{kThirdAct, noNumber}},
         {"0:256:Izpildītie darbi laika posmā no 28.1.2024 līdz 3.3.2024."},
         {"0:256:Nodošanas", "0:256:par"}},
        {"no number, months",
         {{kThirdAct, noNumber}, {kActsPrint, months}},
         {"0:256:2024. gada janvārī, februārī, martā izpildītie darbi."},
         {"0:256:Nodošanas", "0:256:par"}},
        {"no number, empty lines",
         {{kThirdAct, noNumber}, {kActsPrint, R"(currency_code="EUR" empty_lines="1")"}},
         {"0:256:Nodošanas-pieņemšanas akts Nr. ________________________",
          "0:256:par izpildītajiem darbiem laika posmā no 28.1.2024 līdz 3.3.2024."},
         {"0:256:Izpildītie"}},
    });
}

TEST(AcceptanceActsTest, CurrentPeriodValueIsBoldOnlyWithoutPaymentDocuments)
{
    // The test runs once with the payment documents and once with them removed.
    for (const bool documents : {true, false}) {
        CPluginStringsScope strings;
        CActCase c{"bold", {}, {}, {}};
        if (!documents)
            c.edits.push_back({kFinDocs, "\n"});
        auto fixture = ActFixture(c);
        ASSERT_TRUE(fixture && fixture->loaded);
        ASSERT_EQ(fixture->Run(rmStandard, 0), 1);
        const CPrintTableRow *current = nullptr;
        // Every row is scanned for the 100.00 EUR amount in its second cell, and the last such row
        // is kept.
        for (const auto &table : fixture->tables)
            for (const auto &row : table->m_rows)
                if (RowTexts(row.get()).value(1) == QStringLiteral("100.00 EUR"))
                    current = row.get();
        ASSERT_NE(current, nullptr) << documents;
        // Only the value cell's style is checked, not the caption's.
        EXPECT_EQ(current->GetCell(1)->m_style, documents ? 0 : PrintStyle::GENERAL_B) << documents;
    }
}

TEST(AcceptanceActsTest, SignaturesTakeTheModeOfTheActsBlockAndTheRolesOfTheCommonOne)
{
    // This is the blank signature rule shared by both sides' expected rows.
    const QString line = QStringLiteral("________________________");
    const QString handOver = QStringLiteral("12:1841:SIA Būvnieks|%1|Jānis Bērziņš||z.v.").arg(line);
    const QString accept = QStringLiteral("12:1841:SIA Pasūtītājs|%1|Anna Liepa||z.v.").arg(line);
    // Signature rows are kind-12 tables; with titles the side rows print in styles 1841 and 1840,
    // and without titles in style 0. Mode 2 in the acts block removes all of them. The roles still
    // come from the common block, so its customer and prepared flags at 0 drop the accepting side
    // and the date line even when the acts block sets them to 1.
    CheckActLines({
        {"both sides and the act's date",
         {},
         {"12:1841: ", "12:1841:Nodod", handOver, "12:1840:Darbu vadītājs|(paraksts)||", "12:1841:Pieņem", accept,
          "12:1840:Pasūtītāja pārstāve|(paraksts)||", "12:0:15.3.2024"},
         {}},
        {"the acts block switches them off",
         {{kActsPrint, R"(currency_code="EUR" opt_prn_ex_cmn_ccc_settings_4="1" opt_prn_sign_mode_4="2")"}},
         {},
         {"12:"}},
        {"the common block's roles, whatever the acts block says",
         {{kActsPrint, R"(currency_code="EUR" signature_customer="0" prepared="0" opt_prn_ex_cmn_ccc_settings_4="1")"
                       R"( signature_customer_4="1" prepared_4="1")"}},
         {"12:1841:Nodod", handOver},
         {"12:1841:Pieņem", "12:0:15.3.2024"}},
        {"the persons' own dates, and no titles",
         {{R"(from_person_title="Darbu vadītājs")", R"(t_o_date_from_akts="0" from_person_date="Nodots 14.3.2024")"},
          {R"(to_person_title="Pasūtītāja pārstāve")", R"(to_person_date="Pieņemts 15.3.2024")"}},
         {QStringLiteral("12:0:Nodod|%1|Jānis Bērziņš||z.v.").arg(line), "12:0:Nodots 14.3.2024",
          QStringLiteral("12:0:Pieņem|%1|Anna Liepa||z.v.").arg(line), "12:0:Pieņemts 15.3.2024"},
         {"12:0:15.3.2024", "12:1841:Nodod"}},
    });
}
