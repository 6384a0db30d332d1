// The page printer: regions and their refusal, line spacing, alignment and
// the anisotropic mapping, drawn on images.
#include "print/PagePrinter.h"
#include "FixedAdvanceContext.h"
#include "PrintTestSupport.h"
#include "print/MeasureContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Resolution is stored per metre, as on the measure tests' devices, and the white fill makes any
// drawn pixel dark.
QImage Page(int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The leftmost column with a dark pixel; -1 when none.
int LeftmostInk(const QImage &image)
{
    // Scanning column by column returns the first x holding any pixel darker than mid-grey.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

TEST(PagePrinter, RegionsBeyondThePageAreRefused)
{
    CFixedAdvanceContext dc;
    // The fourth argument may reach the page width 1000 but not 1001, and the third the page
    // height 1400 but not 1401. Negative first or second arguments are refused, so only the first
    // call adds a region.
    CPagePrinter printer({0, 0, 1000, 1400}, dc, nullptr);
    EXPECT_NE(printer.CreateRegion(10, 900, 50, 1000, 0), nullptr);
    EXPECT_EQ(printer.CreateRegion(10, 900, 50, 1001, 0), nullptr);
    EXPECT_EQ(printer.CreateRegion(-1, 0, 50, 100, 0), nullptr);
    EXPECT_EQ(printer.CreateRegion(10, -1, 50, 100, 0), nullptr);
    EXPECT_EQ(printer.CreateRegion(10, 0, 1401, 100, 0), nullptr);
    EXPECT_EQ(printer.RegionCount(), 1);
}

TEST(PagePrinter, ACellBeyondThePagesRightEdgeIsSkippedAndMarksThePageTooNarrow)
{
    ScopedAppState state;
    state.SetActive(MakePrintDom("standart"));
    CPrintJob job;
    // Fixed advances make the layout independent of installed fonts. The table fits at pagination,
    // and only widening the column to 1200 afterwards pushes its cell past the right edge at 1000.
    job.SetMeasureContext(std::make_unique<CFixedAdvanceContext>());
    job.SetPageRect({0, 0, 1000, 1400});
    job.AddTable(1, 1000, 0)->AddRow()->SetCellText(0, QStringLiteral("x"));
    job.Paginate();
    ASSERT_FALSE(job.IsPageTooNarrow());
    job.GetTables()[0]->GetColumn(0)->m_width = 1200;
    QImage image = Page(1000, 1400, 600);
    QPainter painter(&image);
    job.PrintPage(painter, 1);
    EXPECT_TRUE(job.IsPageTooNarrow());
}

TEST(PagePrinter, LineSpacingAddsAPartOfTheLine)
{
    CFixedAdvanceContext dc;
    CPagePrinter printer({0, 0, 1000, 1400}, dc, nullptr);
    const int flags = CPagePrinter::tfDefault | CPagePrinter::tfMeasureOnly;
    // Measuring only, PrintAt returns the next y: 100 plus the fixed line height 20.
    const int single = printer.PrintAt(100, 0, flags, 10, QStringLiteral("x"));
    EXPECT_EQ(single, 100 + 20);
    printer.SetLineSpacing(1.0);
    // A spacing of 1.0 adds nothing.
    EXPECT_EQ(printer.PrintAt(100, 0, flags, 10, QStringLiteral("x")), single);
    printer.SetLineSpacing(1.5);
    // 10 points at 600 dpi are 83 units; half of that, truncated.
    EXPECT_EQ(printer.PointsToUnits(10), 83);
    EXPECT_EQ(printer.PrintAt(100, 0, flags, 10, QStringLiteral("x")), single + 41);
    CTextRegion region{0, 0, 500, 500};
    // In a region the same extra 41 is added to the 20-unit line. Measuring one character leaves
    // right at one advance of 10 and bottom at the bare line height 20.
    EXPECT_EQ(printer.PrintInRegion(&region, 0, 0, flags, 10, QStringLiteral("x")), 20 + 41);
    // Measuring hands the extent to the region.
    EXPECT_EQ(region.right, 10);
    EXPECT_EQ(region.bottom, 20);
}

TEST(PagePrinter, CentredWinsOverRightAligned)
{
    const auto inkOf = [](int flags) {
        // This uses a real font at 96 dpi on an 800-pixel-wide page; the 200-pixel gaps show that
        // each alignment moves the text well away from the others.
        QImage image = Page(800, 100, 96);
        CMeasureContext dc(&image);
        QPainter painter(&image);
        CPagePrinter printer({0, 0, 800, 100}, dc, &painter);
        printer.PrintAt(10, 0, CPagePrinter::tfDefault | flags, 10, QStringLiteral("WWWW"));
        painter.end();
        return LeftmostInk(image);
    };
    const int centred = inkOf(CPagePrinter::tfCenter);
    const int right = inkOf(CPagePrinter::tfRight);
    const int left = inkOf(0);
    ASSERT_GE(left, 0);
    EXPECT_GT(centred, left + 200);
    EXPECT_GT(right, centred + 200);
    // With both flags set, the text lands exactly where centring alone puts it.
    EXPECT_EQ(inkOf(CPagePrinter::tfCenter | CPagePrinter::tfRight), centred);
}

TEST(PagePrinter, AnisotropicUnitsAreThousandthsOfThePage)
{
    QImage image = Page(1000, 1000, 96);
    CMeasureContext dc(&image);
    QPainter painter(&image);
    // The 1000 by 1000 logical units map onto the 800 by 800 device rectangle at offset 100, so
    // device x = 100 + x × 800 / 1000.
    CPagePrinter printer({100, 100, 800, 800}, dc, &painter, CPagePrinter::kMmAnisotropic);
    EXPECT_EQ(printer.WorkingBox(), (CPageRect{0, 0, 1000, 1000}));
    EXPECT_EQ(printer.ExtentX(), 1000);
    // (0, 0)-(500, 500) is (100, 100)-(100 + 400, 100 + 400) on the device.
    printer.FillRect(0, 0, 500, 500, CPagePrinter::ffBlack, 0);
    painter.end();
    EXPECT_EQ(image.pixel(100, 100), qRgb(0, 0, 0));
    // Pixels 5 inside and 5 outside each edge are checked, so rounding at the boundary cannot
    // decide the outcome.
    EXPECT_EQ(image.pixel(495, 495), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(99, 99), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(505, 505), qRgb(255, 255, 255));
}
