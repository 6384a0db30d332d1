// The multi-page preview: its arithmetic, the grid, zooming, the bar.
#include "PrintUiTestSupport.h"
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "print/PrintJob.h"
#include "records/PageSetup.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/MultiPagePreviewView.h"
#include "shell/printing/PreviewDialogBar.h"
#include "shell/printing/PreviewGeometry.h"
#include "shell/printing/ViewPRN.h"

#include <QCheckBox>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

TEST(PreviewGeometry, ZoomRatiosOfEachState)
{
    struct Case
    {
        int state;
        CPreviewRatio fit;
        CPreviewRatio ratio;
    };
    // Each case pairs a zoom state and fit ratio with the expected ratio. State 0 is the fit
    // itself. With a fit of 3/10, state 1 doubles it to 6/10 and state 2 is 1:1. With 12/10,
    // already above 1:1, states 1 and 2 give 13/10 and 14/10. States 3 to 5 give 12/10, 14/10 and
    // 16/10.
    for (const Case &c : {Case{0, {3, 10}, {3, 10}}, Case{1, {3, 10}, {6, 10}}, Case{2, {3, 10}, {1, 1}},
                          Case{1, {12, 10}, {13, 10}}, Case{2, {12, 10}, {14, 10}}, Case{3, {3, 10}, {12, 10}},
                          Case{4, {3, 10}, {14, 10}}, Case{5, {3, 10}, {16, 10}}}) {
        // Tags any failure with the state it came from.
        SCOPED_TRACE(c.state);
        EXPECT_EQ(PreviewZoomRatio(c.state, c.fit), c.ratio);
    }
}

TEST(PreviewGeometry, GridsAndCells)
{
    struct Case
    {
        int pages;
        QSize grid;
        int cellHeight;
        int rowPitch;
        int columnPitch;
        QSize fitBox;
    };
    // A client of 808 x 616 without a scroll bar.
    for (const Case &c : {Case{1, {1, 1}, 616, 0, 400, {792, 600}}, Case{2, {2, 1}, 616, 0, 400, {392, 600}},
                          Case{3, {3, 1}, 616, 0, 266, {258, 600}}, Case{4, {2, 2}, 304, 312, 400, {392, 288}},
                          Case{6, {3, 2}, 304, 312, 266, {258, 288}}, Case{9, {3, 3}, 200, 208, 266, {258, 184}}}) {
        SCOPED_TRACE(c.pages);
        EXPECT_EQ(PreviewGrid(c.pages), c.grid);
        const CPreviewCells cells = PreviewCellGeometry(QSize(808, 616), c.grid, 0);
        EXPECT_EQ(cells.cellHeight, c.cellHeight);
        EXPECT_EQ(cells.rowPitch, c.rowPitch);
        EXPECT_EQ(cells.columnPitch, c.columnPitch);
        EXPECT_EQ(cells.fitBox, c.fitBox);
    }
    // The scroll bar's width comes off the width only.
    EXPECT_EQ(PreviewCellGeometry(QSize(808, 616), {1, 1}, 8).fitBox, QSize(784, 600));
    // A page twice as high as wide fits a square box by its height.
    EXPECT_EQ(PreviewFitRatio(QSize(100, 200), QSize(300, 300)), (CPreviewRatio{300, 200}));
    // A page wider than high fits by its width: 300 / 400.
    EXPECT_EQ(PreviewFitRatio(QSize(400, 200), QSize(300, 300)), (CPreviewRatio{300, 400}));
    // Zoomed pages sit at the top left with a 3-pixel border.
    EXPECT_EQ(PreviewPageRect(0, QSize(100, 200), {2, 1}, true, QSize(808, 616), {1, 1},
                              PreviewCellGeometry(QSize(808, 616), {1, 1}, 0)),
              QRect(QPoint(8, 8), QPoint(211, 411)));
}

namespace {

class PreviewTest : public ::testing::Test, public PrintUiFixture
{
protected:
    // The default page count carries from one preview to the next, so every test starts at one
    // page.
    PreviewTest() { CMultiPagePreviewView::SetDefaultPageCount(1); }
    // Closes any preview still open, and resets the count again, since
    // TheChosenCountIsTheNextPreviewsGrid changes it.
    ~PreviewTest() override
    {
        m_view.ClosePreview();
        CMultiPagePreviewView::SetDefaultPageCount(1);
    }

    CMultiPagePreviewView *Open(int rows)
    {
        // Every report the engine builds gets this many rows.
        m_engine->report = [rows](ReportInParam &in) { AppendRows(in, rows); };
        m_frame.show();
        m_view.Preview(Request(), &m_owner, 1);
        // The preview takes the document area's place once laid out, and
        // lays out the pages after the first between events: a busy
        // machine may need many turns of the loop for the rest.
        QCoreApplication::processEvents();
        CMultiPagePreviewView *preview = m_view.GetPreviewView();
        // The cap of 10,000 turns ends the wait even if pagination never finishes. The result may
        // still be null, so callers check it.
        for (int i = 0; i < 10000 && preview && preview->IsPaginating(); ++i)
            QCoreApplication::processEvents();
        return preview;
    }

    CViewPRN m_view{&m_frame};
};

} // namespace

TEST_F(PreviewTest, OnePageWithNinePagesChosenSitsTopLeft)
{
    // Three rows fit on one page, which the ASSERT below relies on.
    CMultiPagePreviewView *preview = Open(3);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->GetLastPage(), 1);
    m_view.GetPreviewBar()->OnPagesChosen(32776);
    // After this choice the grid is 3 × 3 even though there is only one page.
    EXPECT_EQ(preview->GetGrid(), QSize(3, 3));
    const QRect page = preview->GetPageRect(0);
    // The single page stays in the top-left cell, within a third of the viewport each way.
    EXPECT_LT(page.right(), preview->viewport()->width() / 3);
    EXPECT_LT(page.bottom(), preview->viewport()->height() / 3);
    // One page leaves the vertical bar with no range.
    EXPECT_EQ(preview->verticalScrollBar()->minimum(), preview->verticalScrollBar()->maximum());
    SaveScreenshot(&m_frame, QStringLiteral("PrintPreview_nine"));
}

TEST_F(PreviewTest, ZoomingRunsThroughSixStatesWithoutBuildingAgain)
{
    CMultiPagePreviewView *preview = Open(300);
    ASSERT_NE(preview, nullptr);
    const int reports = m_engine->Reports();
    m_view.GetPreviewBar()->OnPagesChosen(32774);
    // With this choice, four pages are shown in the grid.
    EXPECT_EQ(preview->GetPagesShown(), 4);
    // Five zoom steps from state 0 reach state 5, the last one.
    for (int state = 1; state < 6; ++state)
        preview->ZoomIn();
    EXPECT_EQ(preview->GetZoomState(), 5);
    EXPECT_FALSE(preview->CanZoomIn());
    // The bar control with this ID must be disabled once no further zoom is possible.
    EXPECT_FALSE(FindControl(m_view.GetPreviewBar(), 58117)->isEnabled());
    EXPECT_EQ(preview->GetPagesShown(), 1);
    // A click on the page at state 5 returns to the grid.
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(preview->GetZoomState(), 0);
    EXPECT_EQ(preview->GetPagesShown(), 4);
    // Neither zooming nor the return to the grid builds the report again.
    EXPECT_EQ(m_engine->Reports(), reports);
}

TEST_F(PreviewTest, OnePageKeepsTheZoomOtherCountsReturnToTheGrid)
{
    CMultiPagePreviewView *preview = Open(300);
    preview->ZoomIn();
    preview->ZoomIn();
    m_view.GetPreviewBar()->OnPagesChosen(32771);
    // Choosing this count keeps zoom state 2.
    EXPECT_EQ(preview->GetZoomState(), 2);
    m_view.GetPreviewBar()->OnPagesChosen(32772);
    // A different count drops back to the grid at state 0 and shows two pages.
    EXPECT_EQ(preview->GetZoomState(), 0);
    EXPECT_EQ(preview->GetPagesShown(), 2);
    // Dismissing the menu returns to the grid too, and keeps the count.
    preview->ZoomIn();
    m_view.GetPreviewBar()->OnPagesChosen(0);
    EXPECT_EQ(preview->GetZoomState(), 0);
    EXPECT_EQ(preview->GetPagesShown(), 2);
}

TEST_F(PreviewTest, TheChosenCountIsTheNextPreviewsGrid)
{
    Open(300);
    m_view.GetPreviewBar()->OnPagesChosen(32775);
    m_view.ClosePreview();
    CMultiPagePreviewView *again = Open(300);
    // The new preview opens with the six pages chosen before, in a 3 × 2 grid.
    EXPECT_EQ(again->GetPagesShown(), 6);
    EXPECT_EQ(again->GetGrid(), QSize(3, 2));
}

TEST_F(PreviewTest, LandscapeTwiceRebuildsTwiceAndLeavesPortrait)
{
    Open(40);
    const int reports = m_engine->Reports();
    auto *landscape = FindControl<QCheckBox>(m_view.GetPreviewBar(), 1000);
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(landscape->text(), QStringLiteral("Ainavas druka"));
    // Each click builds the report again and writes the orientation into the document's page
    // setup: 2 when checked, 1 when not.
    landscape->click();
    CPageSetup setup;
    setup.Load(*m_doc.GetDom());
    EXPECT_EQ(setup.orientation, landscape->isChecked() ? 2 : 1);
    const QRect wide = m_view.GetPreviewView()->GetPageRect(0);
    landscape->click();
    // Two clicks mean exactly two more builds.
    EXPECT_EQ(m_engine->Reports(), reports + 2);
    setup.Load(*m_doc.GetDom());
    EXPECT_EQ(setup.orientation, landscape->isChecked() ? 2 : 1);
    const QRect tall = m_view.GetPreviewView()->GetPageRect(0);
    // Cross-multiplying compares the two pages' aspect ratios without dividing, so the shapes must
    // differ.
    EXPECT_NE(wide.width() * tall.height(), wide.height() * tall.width());
    // Leaves the check box cleared, so the saved orientation ends as 1.
    if (landscape->isChecked())
        landscape->click();
    setup.Load(*m_doc.GetDom());
    EXPECT_EQ(setup.orientation, 1);
}

TEST_F(PreviewTest, TheWheelOverTheBarTurnsThePages)
{
    CMultiPagePreviewView *preview = Open(300);
    ASSERT_GT(preview->GetLastPage(), 2);
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    // A delta of -120 is one notch down, which turns to the next page.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view.GetPreviewBar(), &down);
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view.GetPreviewBar(), &up);
    EXPECT_EQ(preview->GetCurrentPage(), 1);
}

TEST_F(PreviewTest, ThePrintButtonPrintsForTheSameOwnerWithoutNotifyingOnClose)
{
    Open(10);
    int dialogs = 0;
    // Stands in a dialog runner that counts calls and rejects, so no modal dialog blocks the test.
    CViewPRN::SetDialogRunner([&](CCustomizedPrintDialog &dialog) {
        ++dialogs;
        dialog.reject();
        return int(QDialog::Rejected);
    });
    FindControl<QAbstractButton>(m_view.GetPreviewBar(), 58116)->click();
    // The preview is closed even though the print dialog was rejected.
    EXPECT_FALSE(m_view.IsPreviewOpen());
    EXPECT_EQ(Posted(), std::vector<int>{1});
    // Restores the default runner for the tests that follow.
    CViewPRN::SetDialogRunner(nullptr);
    EXPECT_EQ(dialogs, 1);
}

// The preview shows its first page before the rest is measured and laid
// out, then goes on while the event loop idles. Once done, the range holds
// every page, the pages are drawn again with their count, and the layout is
// the one a whole pagination gives. Columns of fixed widths keep the first
// page as it was laid out; a late row that widens an automatic column has
// it laid out and drawn again.
TEST_F(PreviewTest, TheFirstPageShowsWhileTheRestIsLaidOut)
{
    // The test runs twice: once with the number column fixed at 600, and once with a late row that
    // widens it.
    for (const bool widened : {false, true}) {
        SCOPED_TRACE(widened);
        m_engine->report = [widened](ReportInParam &in) {
            auto title = std::make_unique<CPrintTable>(1, in.pPageRect->width());
            // The placeholder row holds the page-count token, which the preview fills in once the
            // count is known.
            in.pPlaceholderRow = title->AddRow();
            in.pPlaceholderRow->SetCellText(0, QStringLiteral("KQN_PAGES lapas"));
            in.pTables->push_back(std::move(title));
            AppendRows(in, 6000);
            CPrintTable &body = *in.pTables->back();
            // Row 5000 gets a 30-digit number to widen column 0. Otherwise a fixed width keeps
            // late rows from changing it.
            if (widened)
                body.GetRow(5000)->SetCellText(0, QStringLiteral("123456789012345678901234567890"));
            else
                body.SetColumnWidth(0, 600);
        };
        m_frame.show();
        m_view.Preview(Request(), &m_owner, 1);
        CMultiPagePreviewView *preview = m_view.GetPreviewView();
        ASSERT_NE(preview, nullptr);
        // The first page is available while pagination is still running.
        ASSERT_TRUE(preview->IsPaginating());
        CPrintJob *job = preview->GetJob();
        const int first = preview->GetLastPage();
        EXPECT_GE(first, 1);
        // Until the count is known, the token shows as an ellipsis.
        EXPECT_EQ(job->GetPlaceholderRow()->GetCell(0)->m_text, QStringLiteral("\u2026 lapas"));
        // The late rows are not measured yet.
        const CPrintTable &body = *job->GetTables().back();
        // A minimum extent of zero means row 5000 has not been measured yet.
        EXPECT_EQ(body.GetRow(5000)->GetCell(0)->m_minimumExtent.width(), 0);
        const int numberWidth = body.GetColumn(0)->m_width;
        // This image is kept to compare against after pagination ends.
        const QImage shown = preview->viewport()->grab().toImage();
        const int renders = preview->GetRenderCount();
        EXPECT_EQ(renders, 1);

        for (int i = 0; i < 10000 && preview->IsPaginating(); ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(preview->IsPaginating());
        // Pagination finishes on the same job object; nothing is rebuilt.
        EXPECT_EQ(preview->GetJob(), job);
        EXPECT_GT(preview->GetLastPage(), first);
        EXPECT_EQ(preview->GetLastPage(), job->GetPageCount());
        // The placeholder now shows the final page count.
        EXPECT_EQ(job->GetPlaceholderRow()->GetCell(0)->m_text, QStringLiteral("%1 lapas").arg(job->GetPageCount()));
        // The vertical bar counts pages, so its maximum is the page count.
        EXPECT_EQ(preview->verticalScrollBar()->maximum(), job->GetPageCount());
        if (widened) {
            // The late row widened the column, which forced at least one relayout. The next grab
            // draws again and gives a different image.
            EXPECT_GT(body.GetColumn(0)->m_width, numberWidth);
            EXPECT_GE(job->GetRelayouts(), 1);
            const int before = preview->GetRenderCount();
            EXPECT_NE(preview->viewport()->grab().toImage(), shown);
            EXPECT_EQ(preview->GetRenderCount(), before + 1);
        } else {
            // The fixed width survives and needs no relayout, but the grab still draws once more.
            EXPECT_EQ(body.GetColumn(0)->m_width, numberWidth);
            EXPECT_EQ(job->GetRelayouts(), 0);
            preview->viewport()->grab();
            EXPECT_EQ(preview->GetRenderCount(), renders + 1);
        }

        // The same report laid out at once on the preview's printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        CViewPRN::PreparePrinter(printer);
        CPrintRequest request = Request();
        CPrintJob whole;
        whole.Setup(printer);
        ASSERT_TRUE(whole.Build(request));
        whole.Paginate();
        ASSERT_EQ(whole.GetTables().size(), job->GetTables().size());
        EXPECT_EQ(whole.GetPageCount(), job->GetPageCount());
        for (size_t t = 0; t < whole.GetTables().size(); ++t) {
            const CPrintTable &a = *whole.GetTables()[t];
            const CPrintTable &b = *job->GetTables()[t];
            for (int j = 0; j < a.GetColumnCount(); ++j)
                EXPECT_EQ(a.GetColumn(j)->m_width, b.GetColumn(j)->m_width) << t << " " << j;
            for (int i = 0; i < a.GetRowCount(); ++i) {
                ASSERT_EQ(a.GetRow(i)->m_page, b.GetRow(i)->m_page) << t << " " << i;
                ASSERT_EQ(a.GetRow(i)->GetHeight(600), b.GetRow(i)->GetHeight(600)) << t << " " << i;
            }
        }
    }
}

namespace {

// The body of a report of 6,000 works under a header row and above a
// total row; a late row asks for a wider number column.
void BodyRow(CPrintTableRow *row, int i)
{
    // Row 5000 carries a 30-digit number. Rows whose index is a multiple of 7 get a long name, the
    // others a short one.
    row->SetCellText(0, i == 5000 ? QStringLiteral("123456789012345678901234567890") : QString::number(i));
    row->SetCellText(1, i % 7 ? QStringLiteral("Darbs %1").arg(i)
                              : QStringLiteral("Garš darba nosaukums, kas aizņem vairākas rindas %1").arg(i));
}

// The number of body rows each report ends with.
constexpr int kLaterRows = 6000;

// The report's tables, the body rows left out.
CPrintTable *AppendReport(ReportInParam &in)
{
    // The title table holds the page-count placeholder, as in the test above.
    auto title = std::make_unique<CPrintTable>(1, in.pPageRect->width());
    in.pPlaceholderRow = title->AddRow();
    in.pPlaceholderRow->SetCellText(0, QStringLiteral("KQN_PAGES lapas"));
    in.pTables->push_back(std::move(title));
    auto body = std::make_unique<CPrintTable>(2, in.pPageRect->width());
    CPrintTableRow *header = body->AddRow();
    header->SetCellText(0, QStringLiteral("Nr."));
    // The header row comes first, then the total row. Body rows have to go between them.
    header->m_isHeader = 1;
    body->AddRow()->SetCellText(0, QStringLiteral("Kopā"));
    in.pTables->push_back(std::move(body));
    // Returns the body table, so callers can insert rows before its total row.
    return in.pTables->back().get();
}

// The body rows of such a report handed over later, before its total row.
class CLaterRows : public CComObject<IReportPendingRows>
{
public:
    // s_live counts objects not yet destroyed, so tests can check that pending rows are released.
    explicit CLaterRows(CPrintTable *table) : m_table(table) { ++s_live; }
    ~CLaterRows() override { --s_live; }
    HRESULT GetTable(CPrintTable **table) override
    {
        *table = m_table;
        return S_OK;
    }
    // Adds up to `rows` more body rows and stops once kLaterRows have been handed out in total.
    // The rows handed out are counted in s_handed, which is shared across objects.
    HRESULT AddRows(long rows, long *ready, long *done) override
    {
        const int before = m_table->GetRowCount();
        for (long i = 0; i < rows && s_handed < kLaterRows; ++i)
            BodyRow(m_table->AddRow(), ++s_handed);
        auto &all = m_table->m_rows;
        // Moves the total row, which sat just before the new rows, back to the end. With header H
        // and total T and three rows added, H T r1 r2 r3 becomes H r1 r2 r3 T. When nothing is
        // added, the rotate changes nothing.
        std::rotate(all.end() - (m_table->GetRowCount() - before) - 1, all.begin() + before, all.end());
        *ready = m_table->GetRowCount() - 1;
        *done = s_handed == kLaterRows;
        return S_OK;
    }

    // Tests reset s_handed before each preview, since nothing here does.
    static inline int s_live = 0;
    static inline int s_handed = 0;

private:
    CPrintTable *m_table;
};

} // namespace

// A scenario that hands its body rows over later: the preview shows page 1
// once the rows of its pages are there, asks for the rest while it idles,
// and ends with the pages of the report built whole.
TEST_F(PreviewTest, TheFirstPageShowsBeforeTheScenarioHandsOverItsRows)
{
    CLaterRows::s_handed = 0;
    // The whole build adds every body row after the total row, then rotates the total from index 1
    // to the end. The order matches what CLaterRows produces.
    m_engine->report = [](ReportInParam &in) {
        CPrintTable *body = AppendReport(in);
        for (int i = 1; i <= kLaterRows; ++i)
            BodyRow(body->AddRow(), i);
        std::rotate(body->m_rows.begin() + 1, body->m_rows.begin() + 2, body->m_rows.end());
    };
    m_engine->reportInPieces = [](ReportInParam &in) -> IReportPendingRows * {
        return new CLaterRows(AppendReport(in));
    };
    m_frame.show();
    m_view.Preview(Request(), &m_owner, 1);
    CMultiPagePreviewView *preview = m_view.GetPreviewView();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->IsPaginating());
    // While the rest is pending, one CLaterRows object is alive, and under half the rows have been
    // handed over before page 1 shows.
    EXPECT_EQ(CLaterRows::s_live, 1);
    EXPECT_LT(CLaterRows::s_handed, kLaterRows / 2);
    EXPECT_GE(preview->GetLastPage(), 1);
    preview->viewport()->grab();
    EXPECT_EQ(preview->GetRenderCount(), 1);

    for (int i = 0; i < 10000 && preview->IsPaginating(); ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(preview->IsPaginating());
    EXPECT_EQ(CLaterRows::s_handed, kLaterRows);
    // Once every row is in, the pending-rows object is released.
    EXPECT_EQ(CLaterRows::s_live, 0);
    CPrintJob *job = preview->GetJob();
    EXPECT_EQ(job->GetPlaceholderRow()->GetCell(0)->m_text, QStringLiteral("%1 lapas").arg(job->GetPageCount()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    CViewPRN::PreparePrinter(printer);
    CPrintRequest request = Request();
    CPrintJob whole;
    whole.Setup(printer);
    ASSERT_TRUE(whole.Build(request));
    whole.Paginate();
    // The reference job fills in the placeholder explicitly, so cell texts can be compared too.
    whole.ReplacePlaceholders(*m_doc.GetDom());
    ASSERT_EQ(whole.GetTables().size(), job->GetTables().size());
    EXPECT_EQ(whole.GetPageCount(), job->GetPageCount());
    for (size_t t = 0; t < whole.GetTables().size(); ++t) {
        const CPrintTable &a = *whole.GetTables()[t];
        const CPrintTable &b = *job->GetTables()[t];
        ASSERT_EQ(a.GetRowCount(), b.GetRowCount());
        for (int j = 0; j < a.GetColumnCount(); ++j)
            EXPECT_EQ(a.GetColumn(j)->m_width, b.GetColumn(j)->m_width) << t << " " << j;
        for (int i = 0; i < a.GetRowCount(); ++i) {
            ASSERT_EQ(a.GetRow(i)->GetCell(0)->m_text, b.GetRow(i)->GetCell(0)->m_text) << t << " " << i;
            ASSERT_EQ(a.GetRow(i)->m_page, b.GetRow(i)->m_page) << t << " " << i;
            ASSERT_EQ(a.GetRow(i)->GetHeight(600), b.GetRow(i)->GetHeight(600)) << t << " " << i;
        }
    }
}

// Closing the preview, or its document, while rows are still to come lets
// go of them at once: nothing asks for more.
TEST_F(PreviewTest, ClosingThePreviewOrItsDocumentMidBuildLetsGoOfTheRowsToCome)
{
    m_engine->reportInPieces = [](ReportInParam &in) -> IReportPendingRows * {
        return new CLaterRows(AppendReport(in));
    };
    m_frame.show();
    for (const bool documentCloses : {false, true}) {
        SCOPED_TRACE(documentCloses);
        CLaterRows::s_handed = 0;
        // Each pass previews its own document, so closing it does not touch the fixture's
        // document.
        auto document = std::make_unique<CVelmDoc>();
        ASSERT_TRUE(document->SetDom(MakePrintDom("standart")));
        m_state.SetActiveDocument(document.get());
        m_view.Preview(Request(), &m_owner, 1);
        CMultiPagePreviewView *preview = m_view.GetPreviewView();
        ASSERT_TRUE(preview && preview->IsPaginating());
        ASSERT_EQ(CLaterRows::s_live, 1);
        const int handed = CLaterRows::s_handed;
        ASSERT_LT(handed, kLaterRows);
        if (documentCloses) {
            // Switches the active document back first, then destroys the previewed one. That alone
            // must release the pending rows.
            m_state.SetActiveDocument(&m_doc);
            document.reset();
            EXPECT_EQ(CLaterRows::s_live, 0);
            for (int i = 0; i < 10000 && preview->IsPaginating(); ++i)
                QCoreApplication::processEvents();
            EXPECT_FALSE(preview->IsPaginating());
            // Pagination ends with the rows already handed over, at least one page.
            EXPECT_GE(preview->GetLastPage(), 1);
        } else {
            m_view.ClosePreview();
            EXPECT_EQ(CLaterRows::s_live, 0);
            EXPECT_FALSE(m_view.IsPreviewOpen());
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
        }
        // Once released, no more rows were asked for, whichever way the preview lost its source.
        EXPECT_EQ(CLaterRows::s_handed, handed);
        m_view.ClosePreview();
        m_state.SetActiveDocument(&m_doc);
    }
}
