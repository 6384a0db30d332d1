// Printouts read back: a report through the print job on a PDF printer,
// checked with pdftotext, and economical printing on an image.
#include "PrintTestSupport.h"
#include "common/PdfText.h"
#include "common/ScopedProfileValue.h"
#include "core/Numbers.h"
#include "print/MeasureContext.h"
#include "records/PrintStyles.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// A summary estimate whose scenario appends a title row with placeholders
// and a table of 120 works under a header row.
class PrintPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The print request is taken from the active document, so the document gets its data and
        // becomes active before any test builds a job.
        m_doc.SetDom(MakePrintDom("multi"));
        m_state.SetActiveDocument(&m_doc);
        // The job calls this to get its content. Its first row is handed over as the placeholder
        // row, so only that row gets KQN_PAGES and KQN_SUM replaced. The two totals set at the
        // end, 1234.5 + 1000, give the 2234.5 the test expects.
        m_engine->report = [](ReportInParam &in) {
            const int width = in.pPageRect->width();
            auto title = std::make_unique<CPrintTable>(1, width);
            CPrintTableRow *placeholders = title->AddRow();
            placeholders->SetCellText(0, QStringLiteral("Lapas: KQN_PAGES; summa KQN_SUM, atkārtoti KQN_SUM"));
            in.pPlaceholderRow = placeholders;
            // Percent signs and a "%s" are kept so the test can check that they print as typed.
            title->AddRow()->SetCellText(0, QStringLiteral("100 % 5%s"));
            in.pTables->push_back(std::move(title));

            auto body = std::make_unique<CPrintTable>(3, width);
            // Tables default to no grid, so clearing this draws the body's grid.
            body->m_noGrid = 0;
            CPrintTableRow *header = body->AddRow();
            // Marking the row as a header is what makes "Nosaukums" come back at the top of every
            // page.
            header->m_isHeader = 1;
            header->SetCellText(0, QStringLiteral("Nr."));
            header->SetCellText(1, QStringLiteral("Nosaukums"));
            header->SetCellText(2, QStringLiteral("Summa"));
            // Odd numbers get Latvian text and even numbers Cyrillic. That is why row 119 is
            // checked as Latvian and row 2 as Cyrillic, and at 300 dpi the 120 rows run to three
            // pages.
            for (int i = 1; i <= 120; ++i) {
                CPrintTableRow *row = body->AddRow();
                row->SetCellText(0, QString::number(i));
                row->SetCellText(1, i % 2 ? QStringLiteral("Ābeļu ģērbšana, ķēdes %1").arg(i)
                                          : QStringLiteral("Смета щебень №%1").arg(i));
                row->SetCellText(2, QStringLiteral("%1,00").arg(i * 10));
            }
            in.pTables->push_back(std::move(body));
            in.pTotals[0] = 1234.5;
            in.pTotals[2] = 1000;
        };
    }

    ScopedAppState m_state;
    CEngineScope m_engine;
    CVelmDoc m_doc;
};

} // namespace

TEST_F(PrintPdfTest, PagesFootersHeadersAndPlaceholdersInThePdf)
{
    const QString pdf = MakeTestDir(QStringLiteral("pdf")) + QStringLiteral("/report.pdf");
    // Full page with zero margins makes the page rectangle the whole sheet, and the three-page
    // count depends on that.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));

    CPrintRequest request = ActivePrintRequest(pkDocument);
    CPrintJob job;
    job.Setup(printer);
    ASSERT_TRUE(job.Build(request));
    // KQN_PAGES becomes the page count, which exists only after pagination, so the placeholders
    // are replaced after Paginate.
    job.Paginate();
    job.ReplacePlaceholders(*m_doc.GetDom());
    ASSERT_EQ(job.GetPageCount(), 3);
    QPainter painter(&printer);
    // Pages are numbered from 1. The printer already stands on its first page, so newPage is
    // called only between pages; calling it before page 1 would add a blank page and make
    // PdfPageCount 4.
    for (int page = 1; page <= job.GetPageCount(); ++page) {
        if (page > 1)
            printer.newPage();
        job.PrintPage(painter, page);
    }
    // The PDF is complete only once the painter ends, so pdftotext reads it after this.
    ASSERT_TRUE(painter.end());
    SavePdfPageImage(pdf, 1, QStringLiteral("print-job-page1"));
    SavePdfPageImage(pdf, 2, QStringLiteral("print-job-page2"));

    ASSERT_EQ(PdfPageCount(pdf), 3);
    const QString first = PdfPageText(pdf, 1);
    const QString second = PdfPageText(pdf, 2);
    const QString third = PdfPageText(pdf, 3);
    EXPECT_TRUE(first.contains(QStringLiteral("Lappuse 1 no 3"))) << qPrintable(first);
    EXPECT_TRUE(second.contains(QStringLiteral("Lappuse 2 no 3")));
    // The page header (title and customer) from page 2 on only.
    EXPECT_FALSE(first.contains(QStringLiteral("Koptāme Nr. 7/24")));
    EXPECT_TRUE(second.contains(QStringLiteral("Koptāme Nr. 7/24"))) << qPrintable(second);
    EXPECT_TRUE(second.contains(QStringLiteral("SIA Klients")));
    // The header row repeats.
    for (const QString &text : {first, second, third})
        EXPECT_TRUE(text.contains(QStringLiteral("Nosaukums")));
    EXPECT_FALSE(first.contains(QStringLiteral("Ābeļu ģērbšana, ķēdes 119")));
    EXPECT_TRUE(third.contains(QStringLiteral("Ābeļu ģērbšana, ķēdes 119")));
    EXPECT_TRUE(first.contains(QStringLiteral("Смета щебень №2")));
    // Both occurrences replaced; user text is never a format.
    // The no-break space between digit groups comes back as a space.
    const QString sum = FormatFixed(2234.5, 2, true).replace(QChar(0xA0), QLatin1Char(' '));
    EXPECT_TRUE(first.contains(QStringLiteral("Lapas: 3; summa ") + sum + QStringLiteral(", atkārtoti ") + sum))
        << qPrintable(first);
    EXPECT_TRUE(first.contains(QStringLiteral("100 % 5%s")));
    EXPECT_TRUE(first.contains(QStringLiteral("Velm, versija")));
}

TEST(EconomicalPrinting, NoBackgroundAndBlackText)
{
    // Each call has its own ScopedAppState, so the prn_color attribute of one run never reaches
    // the other.
    const auto colours = [](bool economical) {
        ScopedAppState state;
        state.SetActive(MakePrintDom("standart", QString(), QStringLiteral("nr=\"1\"")));
        // Economical printing is prn_color 1, plain printing 0.
        state.GetActiveXml()->child("data_file").child("general").child("print").append_attribute("prn_color") =
            economical ? 1 : 0;
        // 1240 x 1754 pixels at 150 dpi is an A4 sheet of 8.27 x 11.69 inches. Dots per metre are
        // dpi / 0.0254, about 5906.
        QImage image(1240, 1754, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(150 / 0.0254));
        image.setDotsPerMeterY(qRound(150 / 0.0254));
        image.fill(Qt::white);
        CPrintJob job;
        job.Setup(image);
        CPrintTable *table = job.AddTable(2, job.GetPageRect().Width(), 0);
        CPrintTableRow *row = table->AddRow();
        // Colours are 0xBBGGRR, so the low byte is red and the high byte blue.
        row->m_backColor = 0x0000FF; // red
        row->m_textColor = 0xFF0000; // blue
        row->SetCellText(0, QStringLiteral("Zils teksts uz sarkana"));
        row->SetCellText(1, QStringLiteral("WWWWWWWW"));
        job.Paginate();
        QPainter painter(&image);
        job.PrintPage(painter, 1);
        painter.end();
        int red = 0;
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // The thresholds count clearly red or clearly blue pixels, so blended edges of
                // text and fill do not count. A red row background covers far more than 1000
                // pixels, and blue text at least a few dozen.
                red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
                blue += qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60;
            }
        return std::pair{red, blue};
    };
    const auto [red, blue] = colours(false);
    EXPECT_GT(red, 1000);
    EXPECT_GT(blue, 10);
    const auto [redEconomical, blueEconomical] = colours(true);
    // Zero is strict: economical output must leave out the background fill and print the text in
    // black.
    EXPECT_EQ(redEconomical, 0);
    EXPECT_EQ(blueEconomical, 0);
}

namespace {

// Pixels of exactly that colour.
int CountColour(const QImage &image, QRgb colour)
{
    // Only exact matches count, so blended edge pixels of a scaled image are not counted.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

} // namespace

// The logo on the first page instead of the page header; a watermark tiled
// over the page, and none without a size.
TEST(PageDecoration, LogoOnTheFirstPageAndTheWatermark)
{
    const QString folder = MakeTestDir(QStringLiteral("decoration"));
    // The logo and watermark colours appear nowhere else on the page, so counting them measures
    // only the decoration.
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    ASSERT_TRUE(green.save(folder + QStringLiteral("/logo.bmp"), "BMP"));
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(qRgb(210, 210, 250));
    ASSERT_TRUE(grey.save(folder + QStringLiteral("/mark.bmp"), "BMP"));

    ScopedAppState state;
    state.SetActive(MakePrintDom("standart"));
    pugi::xml_node print = state.GetActiveXml()->child("data_file").child("general").child("print");
    print.append_attribute("opt_logo") = 1;
    // The attribute takes a char string, so the path goes in as UTF-8 to keep non-ASCII folders
    // readable.
    print.append_attribute("opt_logo_file") = (folder + QStringLiteral("/logo.bmp")).toUtf8().constData();
    print.append_attribute("opt_logo_width") = 300;
    print.append_attribute("opt_logo_height") = 150;
    print.append_attribute("opt_logo_placement") = 0;

    // Each render builds a new job, so profile values set later in the test apply to it. Forty
    // rows on a 500 x 700 image at 75 dpi need at least two pages, which the EXPECT_GE checks.
    const auto render = [&](int page) {
        QImage image(500, 700, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(75 / 0.0254));
        image.setDotsPerMeterY(qRound(75 / 0.0254));
        image.fill(Qt::white);
        CPrintJob job;
        job.Setup(image);
        CPrintTable *table = job.AddTable(1, job.GetPageRect().Width(), 0);
        for (int i = 0; i < 40; ++i)
            table->AddRow()->SetCellText(0, QStringLiteral("Rinda %1").arg(i));
        job.Paginate();
        EXPECT_GE(job.GetPageCount(), page);
        QPainter painter(&image);
        job.PrintPage(painter, page);
        painter.end();
        return image;
    };
    // 300 x 150 in 1/600 inch at 75 dpi: 37 x 18 pixels.
    const QImage first = render(1);
    // 300 * 75 / 600 = 37.5 and 150 * 75 / 600 = 18.75, truncated to 37 and 18.
    EXPECT_EQ(CountColour(first, qRgb(0, 200, 0)), 37 * 18);
    // From page 2 on the page header takes the place of the logo.
    EXPECT_EQ(CountColour(render(2), qRgb(0, 200, 0)), 0);

    {
        // The block limits these profile values to the two renders inside it.
        ScopedProfileValue mode(QStringLiteral("opt_watermark"), 2);
        ScopedProfileValue file(QStringLiteral("opt_watermark_file"), folder + QStringLiteral("/mark.bmp"));
        ScopedProfileValue width(QStringLiteral("opt_watermark_width"), 0);
        ScopedProfileValue height(QStringLiteral("opt_watermark_height"), 40);
        // A width of 0 with a height of 40 gives a watermark without a size, and so no tiles at
        // all.
        EXPECT_EQ(CountColour(render(2), qRgb(210, 210, 250)), 0);
        // A second scoped value for the same key raises the tile width to 50 while the height
        // stays 40.
        ScopedProfileValue tileWidth(QStringLiteral("opt_watermark_width"), 50);
        // Tiles cover the page rectangle (less what the text covers).
        EXPECT_GT(CountColour(render(2), qRgb(210, 210, 250)), 200 * 300);
    }
}
