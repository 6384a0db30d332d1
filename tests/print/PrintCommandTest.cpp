// Printing from the command line: the program's function over the sample
// estimate, with the report engine and the test scenarios registered in a
// registration file of the test's own.
#include "app/CommandLine.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "platform/PluginLoader.h"
#include "plugins/TestScenarios.h"
#include "print/ProgramReportEngine.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

class PrintCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPluginLoader &loader = CPluginLoader::Instance();
        loader.SetRegistryFile(MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini"));
        // Registering in a registry file inside a test folder keeps this test's registrations
        // apart; ASSERT_TRUE stops the test when either library fails to register.
        ASSERT_TRUE(loader.RegisterServer(QStringLiteral("libVelmReportEngine.so")));
        ASSERT_TRUE(loader.RegisterServer(QString::fromLatin1(TestScenarios::kLibrary)));
        // The program's report engine is cleared here and again in TearDown, so a test never
        // starts with an engine set by an earlier one.
        SetProgramReportEngine(nullptr);
        // The folder where the tests write their PDF files.
        m_folder = MakeTestDir(QStringLiteral("cli"));
    }
    void TearDown() override
    {
        SetProgramReportEngine(nullptr);
        // An empty path takes the loader off this test's registry file once the test ends.
        CPluginLoader::Instance().SetRegistryFile(QString());
    }

    // Runs the print command with the given arguments and the sample estimate's path appended
    // last, so every call prints the same document; returns the command's status.
    int Run(QStringList arguments)
    {
        // Both buffers are cleared first, so a test that calls Run several times reads only the
        // text of its last call.
        m_out.clear();
        m_err.clear();
        arguments << QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv");
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        const int status = RunPrintCommand(arguments, out, err);
        // Flushing before return puts all written text into m_out and m_err before the caller
        // reads them.
        out.flush();
        err.flush();
        return status;
    }

    QString m_folder;
    QString m_out;
    QString m_err;
};

} // namespace

TEST_F(PrintCommandTest, ListsTheScenariosOfTheEstimateWithTheirProfiles)
{
    // On failure the error text is printed, so a nonzero status shows its reason.
    ASSERT_EQ(Run({"--print", "list"}), 0) << qPrintable(m_err);
    const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three scenarios of type 1 with their profiles, indented.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\d"))).size(), 3) << qPrintable(m_out);
    // A scenario line holds its number, its class id in braces and its name, separated by tabs;
    // its profile lines follow, starting with a tab.
    EXPECT_TRUE(lines.contains(QStringLiteral("7\t{5754F8FA-7FE5-4C2A-89F5-CAB254B94475}\tTāmes izdruka")))
        << qPrintable(m_out);
    EXPECT_TRUE(lines.contains(QStringLiteral("\t2\tAr resursiem")));
    // This scenario name must not be listed for this estimate.
    EXPECT_FALSE(m_out.contains(QStringLiteral("Būvniecības izmaiņu akti")));
}

TEST_F(PrintCommandTest, PrintsTheSampleIntoAPdf)
{
    const QString pdf = m_folder + QStringLiteral("/sample.pdf");
    // A name followed by ":2" selects the scenario and its profile 2, which the page text then
    // shows after the slash.
    ASSERT_EQ(Run({"--print", "Tāmes izdruka:2", "--pdf", pdf}), 0) << qPrintable(m_err);
    // Keeps an image of the first page under the given name, next to the text checks.
    SavePdfPageImage(pdf, 1, QStringLiteral("command-line-sample"));
    const QString page = PdfPageText(pdf, 1);
    EXPECT_TRUE(page.contains(QStringLiteral("Tāmes izdruka / 2"))) << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("Darbs 3")));
    EXPECT_TRUE(page.contains(QStringLiteral("30,50")));
    EXPECT_TRUE(page.contains(QStringLiteral("Lappuse 1 no 1")));

    // By class id as well, without braces.
    ASSERT_EQ(Run({"--print", "5754f8fa-7fe5-4c2a-89f5-cab254b94475", "--pdf", pdf}), 0) << qPrintable(m_err);
    // Selected by class id alone, lower case and without braces, the scenario prints with profile
    // 0.
    EXPECT_TRUE(PdfPageText(pdf, 1).contains(QStringLiteral("Tāmes izdruka / 0")));
}

TEST_F(PrintCommandTest, FailuresEndWithTheirTextAndAStatus)
{
    const QString pdf = m_folder + QStringLiteral("/failed.pdf");
    // The test scenario fails here: the status is nonzero, its own failure text reaches the error
    // stream and no PDF is left behind.
    EXPECT_NE(Run({"--print", "12", "--kind", "302", "--pdf", pdf}), 0);
    EXPECT_TRUE(m_err.contains(QString::fromLatin1(TestScenarios::kFailureText))) << qPrintable(m_err);
    EXPECT_FALSE(QFile::exists(pdf));

    const QString unwritable = m_folder + QStringLiteral("/no/such/folder/x.pdf");
    EXPECT_NE(Run({"--print", "7", "--pdf", unwritable}), 0);
    // When the target cannot be written, the error text names the path.
    EXPECT_TRUE(m_err.contains(unwritable)) << qPrintable(m_err);

    // Status 2, not just any nonzero status, for scenario number 99 and for a print without a
    // --pdf target.
    EXPECT_EQ(Run({"--print", "99", "--pdf", pdf}), 2);
    EXPECT_EQ(Run({"--print", "7"}), 2);
}
