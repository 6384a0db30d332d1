// The HTML export service: the file from the template, the messages, the
// owner's command.
#include "PrintUiTestSupport.h"
#include "core/DocumentKind.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintStrings.h"
#include "shell/printing/ReportExport.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// The command id handed to the export; a test expects it back at m_owner once per run that reaches
// the export.
constexpr int kOwnerCommand = 32810;

// Each test gets its own folder and a report of two tables: a one-cell title and a three-column
// body of two rows.
class ReportExportTest : public ::testing::Test, public PrintUiFixture
{
protected:
    ReportExportTest()
    {
        m_folder = MakeTestDir(QStringLiteral("export"));
        m_engine->report = [](ReportInParam &in) {
            auto title = std::make_unique<CPrintTable>(1, in.pPageRect->width());
            // The title holds <, >, & and ' plus Cyrillic, which windows-1257 cannot encode, so
            // the tests expect entity escapes and numeric references.
            title->AddRow()->SetCellText(0, QStringLiteral("Lokālā tāme <Nr. 7> & 'Смета'"));
            in.pTables->push_back(std::move(title));
            auto body = std::make_unique<CPrintTable>(3, in.pPageRect->width(), 2);
            for (const auto &[a, b, c] : {std::tuple{"1.", "Zemes darbi", "12.50"}, std::tuple{"2.", "Jumts", "-3"}}) {
                CPrintTableRow *row = body->AddRow();
                row->SetCellText(0, QString::fromUtf8(a));
                row->SetCellText(1, QString::fromUtf8(b));
                row->SetCellText(2, QString::fromUtf8(c));
            }
            in.pTables->push_back(std::move(body));
        };
    }
    // The template folder is set globally, so it is reset here to keep one test's folder from
    // reaching the next.
    ~ReportExportTest() override { SetExportTemplateFolder(QString()); }

    QString Read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Decoded as windows-1257, the charset the test expects the HTML to declare; a file that
        // will not open gives an empty string, which the tests assert against.
        QStringDecoder decoder("windows-1257");
        return decoder.decode(file.readAll());
    }

    // Scenario 7 with profile 2 matches a scenario and profile in the fixture's list.
    CExportChoices Choices(const QString &name)
    {
        CExportChoices choices;
        choices.scenarioId = 7;
        choices.profileId = 2;
        choices.path = m_folder + QLatin1Char('/') + name;
        return choices;
    }

    QString m_folder;
};

} // namespace

// Placeholders must all be replaced, 12.50 becomes 12,50, and "1." is marked x:str so it stays
// text; one message names the path, one command is posted, and the chosen layout is stored in the
// document and sent to the engine.
TEST_F(ReportExportTest, WritesTheReportIntoTheTemplateAndTellsWhere)
{
    const CExportChoices choices = Choices(QStringLiteral("report.xls"));
    ExportReportHtml(Request(), &m_owner, kOwnerCommand, choices);
    const QString html = Read(choices.path);
    ASSERT_FALSE(html.isEmpty());
    EXPECT_TRUE(html.contains(QStringLiteral("charset=windows-1257")));
    EXPECT_FALSE(html.contains(QStringLiteral("VR_VELM_")));
    EXPECT_TRUE(html.contains(QStringLiteral("Lokālā tāme &lt;Nr. 7&gt; &amp; &#39;&#1057;&#1084;")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">12,50</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">-3</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("x:str='1.'>1.</td>")));
    // Header: "Tāme Nr. 7/24" escaped; the customer on the right.
    EXPECT_TRUE(html.contains(QStringLiteral("Tāme Nr\\. 7\\/24"))) << html.left(3000).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("SIA Klients")));
    EXPECT_TRUE(html.contains(QStringLiteral(".xl_TITLE")));

    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.LastText(), FillTextArguments(LoadString(kIdsExportWritten), {choices.path}));
    EXPECT_EQ(Posted(), std::vector<int>{kOwnerCommand});
    // The chosen layout went into the print kind's slot.
    int scenario = 0, profile = 0;
    GetPrintLayout(*m_doc.GetDom(), pkDocument, scenario, profile);
    EXPECT_EQ(scenario, 7);
    EXPECT_EQ(profile, 2);
    EXPECT_TRUE(m_engine->calls.contains(QStringLiteral("SetActiveScenario 7 2")))
        << m_engine->calls.join('|').toStdString();
}

// With openAfterExport the opener gets the path and no message is shown; a null owner with command
// 0 is accepted.
TEST_F(ReportExportTest, OpensTheFileInsteadOfTellingWhenAsked)
{
    QStringList opened;
    SetExportOpener([&](const QString &path) { opened << path; });
    CExportChoices choices = Choices(QStringLiteral("open.xls"));
    choices.openAfterExport = true;
    ExportReportHtml(Request(), nullptr, 0, choices);
    SetExportOpener(nullptr);
    EXPECT_EQ(opened, QStringList{choices.path});
    EXPECT_EQ(m_messages.Count(), 0);
}

// formatId 0 builds no report, writes no file, posts nothing and shows no message.
TEST_F(ReportExportTest, FormatNoneWritesAndPostsNothing)
{
    CExportChoices choices = Choices(QStringLiteral("none.xls"));
    choices.formatId = 0;
    ExportReportHtml(Request(), &m_owner, kOwnerCommand, choices);
    EXPECT_FALSE(QFile::exists(choices.path));
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(m_engine->Reports(), 0);
    EXPECT_EQ(m_messages.Count(), 0);
}

// A template folder that does not exist gives one message naming the template's path and no
// output.
TEST_F(ReportExportTest, AMissingTemplateOrAnUnwritableFileIsReportedWithItsPath)
{
    SetExportTemplateFolder(m_folder + QStringLiteral("/nowhere"));
    const CExportChoices missing = Choices(QStringLiteral("missing.xls"));
    ExportReportHtml(Request(), &m_owner, kOwnerCommand, missing);
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_TRUE(m_messages.LastText().contains(m_folder + QStringLiteral("/nowhere/export.xls")));
    EXPECT_FALSE(QFile::exists(missing.path));
    SetExportTemplateFolder(QString());

    // A file where the folder should be: the target cannot be made.
    QFile blocker(m_folder + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_messages.Clear();
    const CExportChoices unwritable = Choices(QStringLiteral("blocker/out.xls"));
    ExportReportHtml(Request(), &m_owner, kOwnerCommand, unwritable);
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.LastText(), FillTextArguments(LoadString(kIdsFileNotWritten), {unwritable.path}));
    // Both failed runs still post the owner's command.
    EXPECT_EQ(Posted(), (std::vector<int>{kOwnerCommand, kOwnerCommand}));
}

// IDNO after the failure message ends the export with no file, though the command is still posted.
TEST_F(ReportExportTest, AFailingScenarioAsksAndNoWritesNothing)
{
    m_engine->failAt = QStringLiteral("DoScenarioReport");
    m_messages.Answer(IDNO);
    const CExportChoices choices = Choices(QStringLiteral("failed.xls"));
    ExportReportHtml(Request(), &m_owner, kOwnerCommand, choices);
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith(m_engine->failText));
    EXPECT_FALSE(QFile::exists(choices.path));
    EXPECT_EQ(Posted(), std::vector<int>{kOwnerCommand});
}

// Bytes written from the test data template must equal the golden file exactly; with
// VELM_GOLDEN_REWRITE set the output replaces the golden file first, so the comparison passes and
// records the new output.
TEST_F(ReportExportTest, TheFixtureReportMatchesItsGoldenFile)
{
    SetExportTemplateFolder(QStringLiteral(VELM_TEST_DATA_DIR));
    const CExportChoices choices = Choices(QStringLiteral("golden.xls"));
    ExportReportHtml(Request(), nullptr, 0, choices);
    QFile written(choices.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QString golden = QStringLiteral(VELM_TEST_DATA_DIR "/export_golden.html");
    if (qEnvironmentVariableIsSet("VELM_GOLDEN_REWRITE")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.toStdString(), expected.readAll().toStdString());
}
