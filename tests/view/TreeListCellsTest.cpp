/*
 * Checks the tree list's cell helpers through tables of cases: item numbering with letter suffixes
 * and resuming after a given number, the image index for a type and format, fitting text into a
 * cell, colour conversion, and estimate and change-act cell text. Each failing case reports its
 * input beside the assertion.
 */
#include "document/NodeInfo.h"
#include "view/treelist/ChangeActRow.h"
#include "view/treelist/TreeListRules.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <string>

TEST(TreeListCells, NumberingWithLetters)
{
    // Each case feeds the formats to one numbering in order and joins the numbers with spaces.
    // Prefix "4." with formats 0, 64, 64, 0 gives 4.1., 4.1A., 4.1B., 4.2. A letter item before
    // any plain one gets number 0, as "0A." shows.
    struct Case
    {
        const char *prefix;
        std::vector<int> formats;
        const char *numbers;
    } cases[] = {
        {"4.", {0, 64, 64, 0}, "4.1. 4.1A. 4.1B. 4.2."},
        {"", {64, 0, 64}, "0A. 1. 1A."},
        // A plain item starts the letters again; other bits do not count.
        {"2.3.", {0, 64, 0, 64, 64, 0x10}, "2.3.1. 2.3.1A. 2.3.2. 2.3.2A. 2.3.2B. 2.3.3."},
    };
    for (const Case &c : cases) {
        CItemNumbering numbering(QString::fromLatin1(c.prefix));
        std::string numbers;
        for (int format : c.formats)
            numbers += (numbers.empty() ? "" : " ") + numbering.Next(format).toStdString();
        EXPECT_EQ(numbers, c.numbers) << c.prefix;
    }
}

// Going on after any number a numbering gave numbers the rest as the
// whole run does; a number it could not have given is refused.
TEST(TreeListCells, NumberingGoesOnAfterANumber)
{
    const QString prefix = QStringLiteral("2.3.");
    const std::vector<int> formats = {64, 0, 64, 64, 0, 0x10, 64, 0};
    std::vector<QString> whole;
    CItemNumbering numbering(prefix);
    for (int format : formats)
        whole.push_back(numbering.Next(format));
    // For every position in the whole run, a fresh numbering resumed from that number must give
    // the same numbers for all remaining formats.
    for (size_t after = 0; after < formats.size(); ++after) {
        CItemNumbering resumed(prefix);
        ASSERT_TRUE(resumed.ContinueAfter(whole[after])) << whole[after].toStdString();
        for (size_t i = after + 1; i < formats.size(); ++i)
            EXPECT_EQ(resumed.Next(formats[i]), whole[i]) << "after " << whole[after].toStdString();
    }
    // Refused inputs are: empty, the bare prefix, another prefix, a zero number, a missing final
    // dot, a lowercase or doubled letter, and a non-digit.
    for (const char *refused : {"", "2.3.", "2.4.1.", "2.3.0.", "2.3.1", "2.3.1a.", "2.3.1AB.", "2.3.x."}) {
        CItemNumbering resumed(prefix);
        EXPECT_FALSE(resumed.ContinueAfter(QString::fromLatin1(refused))) << refused;
    }
}

TEST(TreeListCells, ItemImages)
{
    // Type 7 gives the same image as type 0 with no format.
    struct Case
    {
        int type, format, image;
    } cases[] = {
        {0, 0, 0},  {0, 0x40, 1},  {0, 0x10, 2}, {0, 0x20, 2}, {0, 0x31, 3}, {2, 0, 8},     {2, 0x100, 9},
        {1, 0, 16}, {1, 0x22, 19}, {101, 0, 24}, {202, 0, 32}, {7, 0, 0},    {1, 0x30, 18}, {2, 0x12, 11},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemImageIndex(c.type, c.format), c.image) << c.type << " " << c.format;
}

TEST(TreeListCells, FittingAndColours)
{
    const QFontMetrics metrics(QApplication::font());
    const QString caption = QStringLiteral("1.2. Metāla jumta seguma ieklāšana");
    // Widths come from the application font, so the cases hold under any font. The whole caption
    // is kept only while 8 pixels remain beside it.
    const int width = metrics.horizontalAdvance(caption);
    // Fits with 8 pixels to spare: whole.
    EXPECT_EQ(FitCellText(metrics, caption, width + 8), caption);
    // One pixel less: the longest start that fits the room, less a
    // character, and the dots.
    const QString fitted = FitCellText(metrics, caption, width + 7);
    ASSERT_TRUE(fitted.endsWith(QStringLiteral("...")));
    const qsizetype kept = fitted.size() - 3;
    EXPECT_TRUE(caption.startsWith(fitted.left(kept)));
    // The kept start plus one more character fits the cell less 8 pixels, and plus two does not.
    // So the helper drops one character from the longest fitting start before adding the dots.
    EXPECT_LE(metrics.horizontalAdvance(caption.left(kept + 1)), width + 7 - 8);
    EXPECT_GT(metrics.horizontalAdvance(caption.left(kept + 2)), width + 7 - 8);
    // Room for one character or none: only the dots.
    for (int cell : {metrics.horizontalAdvance(QStringLiteral("1")) + 8, 8, 0, -5})
        EXPECT_EQ(FitCellText(metrics, caption, cell).toStdString(), "...") << cell;
    // Empty text stays empty even with no room, unlike a non-empty caption, which turns into the
    // dots.
    EXPECT_EQ(FitCellText(metrics, QString(), 0), QString());

    // The low byte becomes red, the next green and the third blue, so 0x00804020 gives red 0x20,
    // green 0x40 and blue 0x80.
    EXPECT_EQ(ColorFromColorRef(255), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromColorRef(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorFromColorRef(0x00804020), QColor(0x20, 0x40, 0x80));
}

TEST(TreeListCells, EstimateModesShowQuantityAndUnitOfWorks)
{
    CNodeInfo info(1, pugi::xml_node(), false);
    info.m_dQuantity = 12.34567890123456;
    info.m_strUnit = QStringLiteral("m2");
    // Only group 0 shows text. Column 1 gives the quantity with at most twelve significant digits
    // and no trailing zeros, and column 2 gives the unit.
    struct Case
    {
        int column, group;
        double quantity;
        const char *text;
    } cases[] = {
        {1, 0, 12.34567890123456, "12.3456789012"},
        {1, 0, 240, "240"},
        {1, 0, 0.5, "0.5"},
        {1, 0, -3.25, "-3.25"},
        {2, 0, 1, "m2"},
        {0, 0, 1, ""},
        {3, 0, 1, ""},
        {1, 1, 7, ""},
        {2, 1, 7, ""},
        {1, 2, 7, ""},
        {2, 2, 7, ""},
    };
    for (const Case &c : cases) {
        info.m_dQuantity = c.quantity;
        EXPECT_EQ(EstimateCellText(c.column, c.group, info).toStdString(), c.text)
            << c.column << " " << c.group << " " << c.quantity;
    }
}

TEST(TreeListCells, ChangeActs)
{
    CChangeActRow act;
    act.m_strText1 = QStringLiteral("Nosaukums");
    act.m_strText2 = QStringLiteral("Otrais");
    act.m_strText3 = QStringLiteral("Trešais");
    act.m_strText4 = QStringLiteral("Ceturtais");
    // Columns 1 to 3 show the second to fourth texts, so the first text never reaches a cell.
    const char *actCells[] = {"", "Otrais", "Trešais", "Ceturtais", ""};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(ChangeActCellText(column, act).toStdString(), actCells[column]) << column;
}
