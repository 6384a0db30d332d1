// The print view's run: dialog, report, pages, the owner's command.
#include "PrintUiTestSupport.h"
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/MultiPagePreviewView.h"
#include "shell/printing/ViewPRN.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// The command id handed to the view; every test expects it back at m_owner exactly once per run,
// whatever way the run ends.
constexpr int kOwnerCommand = 32888;

// m_view is a member, so it is built after the PrintUiFixture base and can already take &m_frame
// as its parent.
class PrintViewTest : public ::testing::Test, public PrintUiFixture
{
protected:
    // The dialog runner is set through a static on CViewPRN, so it is cleared when each test ends;
    // PrintToPdf's runner captures that call's arguments by reference.
    ~PrintViewTest() override { CViewPRN::SetDialogRunner(nullptr); }

    // The dialog answers with the PDF file (pages from-to; 0: all).
    void PrintToPdf(const QString &pdf, int from = 0, int to = 0)
    {
        // The runner plays the user: it fills the dialog's controls, accepts, and returns Accepted
        // as the dialog's result.
        CViewPRN::SetDialogRunner([&](CCustomizedPrintDialog &dialog) {
            auto *printer = FindControl<QComboBox>(&dialog, kIdcPrintPrinter);
            printer->setCurrentIndex(printer->findData(QString()));
            FindControl<QLineEdit>(&dialog, kIdcPrintPdfPath)->setText(pdf);
            // Only a positive from switches to a page range: PrintToPdf(path, 2, 3) checks the
            // range button and sets 2 and 3, while from 0 leaves the dialog's own choice of pages.
            if (from > 0) {
                FindControl<QRadioButton>(&dialog, kIdcPrintPageRange)->setChecked(true);
                FindControl<QSpinBox>(&dialog, kIdcPrintFromPage)->setValue(from);
                FindControl<QSpinBox>(&dialog, kIdcPrintToPage)->setValue(to);
            }
            dialog.accept();
            return int(QDialog::Accepted);
        });
        // The owner and command go with the request so the view can post kOwnerCommand to m_owner
        // when its run is over.
        m_view.Print(Request(), &m_owner, kOwnerCommand);
    }

    CViewPRN m_view{&m_frame};
};

} // namespace

// A rejected dialog builds no report, yet the owner still gets its command once and the view stays
// hidden.
TEST_F(PrintViewTest, CancellingTheDialogPostsTheOwnersCommandOnce)
{
    CViewPRN::SetDialogRunner([](CCustomizedPrintDialog &dialog) {
        dialog.reject();
        return int(QDialog::Rejected);
    });
    m_view.Print(Request(), &m_owner, kOwnerCommand);
    EXPECT_EQ(Posted(), std::vector<int>{kOwnerCommand});
    EXPECT_EQ(m_engine->Reports(), 0);
    EXPECT_EQ(m_view.objectName(), QStringLiteral("1234"));
    EXPECT_EQ(m_view.windowTitle(), QStringLiteral("Velm_PRN_View"));
    EXPECT_TRUE(m_view.isHidden());
}

// OnPreview runs inside the runner and the dialog's result is passed back as is; the preview takes
// the frame's central widget, and the command is posted only once ClosePreview has put m_area
// back.
TEST_F(PrintViewTest, PreviewFromTheDialogPrintsNothingAndPostsWhenItCloses)
{
    m_engine->report = [](ReportInParam &in) { AppendRows(in, 10); };
    CViewPRN::SetDialogRunner([](CCustomizedPrintDialog &dialog) {
        dialog.OnPreview();
        return dialog.result();
    });
    m_view.Print(Request(), &m_owner, kOwnerCommand);
    ASSERT_TRUE(m_view.IsPreviewOpen());
    EXPECT_NE(m_frame.centralWidget(), m_area);
    EXPECT_EQ(m_engine->Reports(), 1);
    // Posted() pumps events first, so an empty vector means nothing was posted, not merely that a
    // post is still queued.
    EXPECT_TRUE(Posted().empty());
    SaveScreenshot(&m_frame, QStringLiteral("PrintPreview"));

    m_view.ClosePreview();
    EXPECT_EQ(m_frame.centralWidget(), m_area);
    EXPECT_EQ(Posted(), std::vector<int>{kOwnerCommand});
}

// A 400-character cell with no break cannot fit a two-column table on the page; the first message
// must be the narrow-page warning, and a PDF with at least one page is still written.
TEST_F(PrintViewTest, ATooWideTableWarnsBeforeTheFirstPageAndPrintingGoesOn)
{
    m_engine->report = [](ReportInParam &in) {
        auto table = std::make_unique<CPrintTable>(2, in.pPageRect->width());
        table->AddRow()->SetCellText(0, QString(400, QLatin1Char('W')));
        table->GetRow(0)->SetCellText(1, QStringLiteral("x"));
        in.pTables->push_back(std::move(table));
    };
    const QString pdf = MakeTestDir(QStringLiteral("print-view")) + QStringLiteral("/wide.pdf");
    PrintToPdf(pdf);
    // ASSERT_GE stops the test before front() could be called on an empty list.
    ASSERT_GE(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.Messages().front().text, LoadString(kIdsPageTooNarrow));
    EXPECT_GE(PdfPageCount(pdf), 1);
    EXPECT_EQ(Posted(), std::vector<int>{kOwnerCommand});
}

// The engine fails at DoScenarioReport; the message begins with the engine's failure text, and
// answering IDNO ends the run with no file, though the owner still gets its command.
TEST_F(PrintViewTest, AFailingScenarioShowsItsTextAndNoPrintsNothing)
{
    m_engine->report = [](ReportInParam &in) { AppendRows(in, 3); };
    m_engine->failAt = QStringLiteral("DoScenarioReport");
    const QString folder = MakeTestDir(QStringLiteral("print-view"));
    m_messages.Answer(IDNO);
    PrintToPdf(folder + QStringLiteral("/no.pdf"));
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith(m_engine->failText)) << m_messages.LastText().toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/no.pdf")));
    EXPECT_EQ(Posted(), std::vector<int>{kOwnerCommand});

    // Yes prints what was built.
    m_messages.Clear();
    // With IDYES the run goes on and the three rows built so far print as one page.
    m_messages.Answer(IDYES);
    PrintToPdf(folder + QStringLiteral("/yes.pdf"));
    EXPECT_EQ(PdfPageCount(folder + QStringLiteral("/yes.pdf")), 1);

    // Nothing built: the message alone ends the run.
    m_engine->report = nullptr;
    m_messages.Clear();
    PrintToPdf(folder + QStringLiteral("/empty.pdf"));
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.LastText(), m_engine->failText);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/empty.pdf")));
}

// 300 rows give at least three pages; printing pages 2 to 3 must give a two-page file whose pages
// carry the same text as pages 2 and 3 of the full print.
TEST_F(PrintViewTest, APdfFileGetsExactlyTheChosenRange)
{
    m_engine->report = [](ReportInParam &in) { AppendRows(in, 300); };
    const QString folder = MakeTestDir(QStringLiteral("print-view"));
    PrintToPdf(folder + QStringLiteral("/all.pdf"));
    const int pages = PdfPageCount(folder + QStringLiteral("/all.pdf"));
    ASSERT_GE(pages, 3);
    PrintToPdf(folder + QStringLiteral("/range.pdf"), 2, 3);
    ASSERT_EQ(PdfPageCount(folder + QStringLiteral("/range.pdf")), 2);
    EXPECT_EQ(PdfPageText(folder + QStringLiteral("/range.pdf"), 1),
              PdfPageText(folder + QStringLiteral("/all.pdf"), 2));
    EXPECT_EQ(PdfPageText(folder + QStringLiteral("/range.pdf"), 2),
              PdfPageText(folder + QStringLiteral("/all.pdf"), 3));
    // Two runs, two posts; Posted() pumps both out of the queue.
    EXPECT_EQ(Posted(), (std::vector<int>{kOwnerCommand, kOwnerCommand}));
}
