/*
 * Checks CMeasureContext with real fonts on images whose resolution is set through dots per metre,
 * and on a PDF writer. The tests cover glyph coverage for Cyrillic, proportional and ampersand
 * widths, a full table layout in the order pagination calls its steps, caching of fonts and shaped
 * texts, and agreement between the PDF writer and an image. Device makes an 8 by 8 image of the
 * requested resolution, and Width measures one line in a width of 100000 so that nothing wraps.
 */
#include "print/MeasureContext.h"
#include "print/PrintTable.h"
#include "records/PrintStyles.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// An image standing in for a printer of that resolution.
QImage Device(int dpi)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // Images store resolution per metre, so 600 dpi becomes qRound(600 / 0.0254) = 23622.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

int Width(CMeasureContext &dc, const QString &text, quint16 style = PrintStyle::GENERAL)
{
    // The number after the style is the character set, as the font-counting test below counts
    // fonts per style and character set.
    return dc.CalcTextRect(style, 186, text, 100000).width();
}

} // namespace

TEST(MeasureContext, RussianTextMeasuresWithRealGlyphs)
{
    QImage device = Device(600);
    CMeasureContext dc(&device);
    ASSERT_EQ(dc.DpiX(), 600);
    ASSERT_EQ(dc.DpiY(), 600);
    const QString name = QStringLiteral("Бетонные работы, щебень ёмкость");
    const QFontMetrics metrics(dc.GetFont(PrintStyle::GENERAL, 204), &device);
    for (const QChar c : name)
        EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
    // In a proportional font four W are wider than twice four i; a fixed-pitch fallback would fail
    // here.
    EXPECT_GT(Width(dc, QStringLiteral("WWWW")), Width(dc, QStringLiteral("iiii")) * 2);
    // About half an em a letter at 9 points and 600 dpi (75 pixels).
    const QSize size = dc.CalcTextRect(PrintStyle::GENERAL, 204, name, 100000);
    EXPECT_GT(size.width(), name.size() * 25);
    EXPECT_LT(size.width(), name.size() * 60);
    // 9 points at 600 dpi are 9 / 72 × 600 = 75 pixels, so the height must cover one line but stay
    // under one and a half.
    EXPECT_GE(size.height(), 75);
    EXPECT_LT(size.height(), 75 * 3 / 2);
    // Ampersands are printed, not taken as mnemonics.
    EXPECT_GT(Width(dc, QStringLiteral("A&B")), Width(dc, QStringLiteral("AB")));
    EXPECT_GT(Width(dc, QStringLiteral("A&&B")), Width(dc, QStringLiteral("A&B")));
}

// A table laid out with real fonts at 600 dpi, as pagination does.
TEST(MeasureContext, LaysOutATableWithRealFontsAt600Dpi)
{
    QImage device = Device(600);
    CMeasureContext dc(&device);
    CPrintTable table(4, 4000);
    table.m_defaultStyle = PrintStyle::ITEM;
    // Four columns share a table width of 4000, and the number column asks for 300 of it.
    table.SetColumnWidth(0, 300);
    const char *const rows[][4] = {
        {"1", "Betona pamatu izbūve ar veidņiem un stiegrojumu", "m3", "1 234,56"},
        {"2", "Ķieģeļu mūris", "m2", "98,10"},
        {"3", "Гидроизоляция фундамента", "m2", "15 000,00"},
    };
    for (const auto &texts : rows) {
        CPrintTableRow *row = table.AddRow();
        for (int j = 0; j < 4; ++j)
            row->SetCellText(j, QString::fromUtf8(texts[j]));
    }
    // The steps run in the order pagination uses. MeasureCells runs again at the end because the
    // minimum-width and shrink steps can change column widths, and wrapped extents depend on them.
    table.ComputeSpans();
    table.ApplyStyleMargins();
    table.MeasureCells(dc, false, true);
    table.DistributeWidth(0, -1);
    table.MeasureCells(dc, true, false);
    table.ComputeColumnExtents(dc.DpiX());
    table.EnforceMinimumWidths(0, -1);
    table.ShrinkToNaturalWidths();
    table.MeasureCells(dc, true, false);

    int total = 0;
    for (int j = 0; j < 4; ++j) {
        const CPrintTableColumn *column = table.GetColumn(j);
        EXPECT_GE(column->m_width, column->m_minWidth) << j;
        EXPECT_LE(column->m_minWidth, column->m_naturalWidth) << j;
        total += column->m_width;
    }
    // Whatever the redistribution, the column widths add up to the table width.
    EXPECT_EQ(total, 4000);
    const CPrintTableCell *name = table.GetRow(0)->GetCell(1);
    // The height of an empty text at width 1 is one line.
    const int line = dc.CalcTextRect(PrintStyle::ITEM, 186, QString(), 1).height();
    EXPECT_LT(name->m_minimumExtent.width(), name->m_naturalExtent.width());
    // Extents come out one unit larger than the text: a single line plus 1, and a wrapped height
    // of whole lines plus 1.
    EXPECT_EQ(name->m_naturalExtent.height(), line + 1);
    EXPECT_EQ((name->m_wrappedExtent.height() - 1) % line, 0);

    // In a third of its width the long name takes more lines.
    const QSize narrow = dc.CalcTextRect(PrintStyle::ITEM, 186, name->m_text, name->m_naturalExtent.width() / 3);
    EXPECT_GE(narrow.height(), 3 * line);
    EXPECT_LE(narrow.width(), name->m_naturalExtent.width() / 3);

    // At half the resolution about half the size.
    QImage half = Device(300);
    CMeasureContext dc300(&half);
    // The extra unit is taken off the 600 dpi natural width before comparing it with the 300 dpi
    // width, where a ratio of 0.5 ± 0.03 is expected.
    const double ratio = double(Width(dc300, name->m_text, PrintStyle::ITEM)) / (name->m_naturalExtent.width() - 1);
    EXPECT_NEAR(ratio, 0.5, 0.03);
}

// Fonts once per style and character set; a text shaped once per font,
// whatever the widths it is wrapped in later.
TEST(MeasureContext, MakesFontsAndShapesTextsOnce)
{
    QImage device = Device(600);
    CMeasureContext dc(&device);
    CPrintTable table(2, 3000);
    // Row texts repeat among five "Darbs" names; row 0 then gets a Russian text in character set
    // 204, and every row adds "Betons" in ITEM_RIGHT. That gives 5 + 1 + 1 = 7 distinct text and
    // font pairs to shape.
    for (int i = 0; i < 20; ++i) {
        CPrintTableRow *row = table.AddRow();
        row->SetCellText(0, QStringLiteral("Darbs %1").arg(i % 5));
        row->SetCellText(1, QStringLiteral("Betons"))->m_style = PrintStyle::ITEM_RIGHT;
    }
    table.GetRow(0)->DeleteCell(0);
    table.GetRow(0)->SetCellText(0, QStringLiteral("Работа"), 204);
    table.ComputeSpans();
    table.ApplyStyleMargins();
    table.MeasureCells(dc, false, true);
    // NORMAL and ITEM_RIGHT in 186, NORMAL in 204.
    EXPECT_EQ(dc.FontsMade(), 3);
    const int shaped = dc.TextsShaped();
    EXPECT_EQ(shaped, 5 + 1 + 1);
    table.DistributeWidth(0, -1);
    table.MeasureCells(dc, true, false);
    // Changing a column width and measuring again wraps the already shaped texts, so neither
    // counter moves.
    table.GetColumn(0)->m_width = 400;
    table.MeasureCells(dc, true, false);
    EXPECT_EQ(dc.TextsShaped(), shaped);
    EXPECT_EQ(dc.FontsMade(), 3);
}

// A PDF writer measures as the image standing in for it.
TEST(MeasureContext, PdfWriterMeasuresLikeTheStandIn)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // The writer gets the image's resolution, so the widths should agree within 2%.
    pdf.setResolution(600);
    CMeasureContext onPdf(&pdf);
    QImage image = Device(600);
    CMeasureContext onImage(&image);
    EXPECT_EQ(onPdf.DpiX(), 600);
    const QString text = QStringLiteral("Tāmes kopsumma ar PVN 21 %");
    const int pdfWidth = Width(onPdf, text);
    const int imageWidth = Width(onImage, text);
    EXPECT_NEAR(double(pdfWidth) / imageWidth, 1.0, 0.02);
    // At width 1 the text wraps at its spaces, and its height must be a whole number of single
    // lines.
    EXPECT_EQ(onPdf.CalcTextRect(PrintStyle::GENERAL, 186, text, 1).height() %
                  onPdf.CalcTextRect(PrintStyle::GENERAL, 186, QString(), 1).height(),
              0);
}
