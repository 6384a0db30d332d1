/*
 * These tests check what the tree list paints. Each one builds a grid host loaded from a small
 * estimate and repaints the tree's viewport through a paint recorder. It then keeps the text runs
 * whose origin falls inside one row's band and checks them. The tests cover caption elision with
 * dots, cell alignment after a column move, text and background colours for selection, focus and
 * item colours, drop-target highlighting, grid lines, and the caption and cells of a change-act
 * record. Pixel checks sample the viewport at a row's right end, past all text, or just left of
 * the row.
 */
#include "PaintRecorder.h"
#include "TreeListTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "view/treelist/ChangeActRow.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// One expanded category (type 1) holds two items and a type-2 row. Its long name is what makes the
// first test's caption wider than the 260-pixel name column. Item 3's item_fmt_clr is the colour
// the selection test expects as pure red text when item colours are on.
const QByteArray kItems = R"(
<item id="1" order="0" type="1" name="Jumta seguma ieklāšana un notekcauruļu montāža" item_expanded="1">
  <item id="2" order="0" type="0" name="Latojuma izbūve" amount="240.5" unit="m2"/>
  <item id="3" order="1" type="0" name="Sarkans darbs" amount="12" unit="m" item_fmt_clr="255"/>
  <item id="4" order="2" type="2" name="Starpsumma"/>
</item>)";

// The text runs painted in the row's band.
std::vector<CTextRun> RunsOfRow(const std::vector<CTextRun> &runs, const CTreeListItemsCtrl &tree,
                                const QTreeWidgetItem *row)
{
    // visualItemRect and the recorded origins are both in viewport coordinates, so only the y test
    // is needed. Both edges of the band count as inside.
    const QRect band = tree.visualItemRect(row);
    std::vector<CTextRun> found;
    for (const CTextRun &run : runs) {
        if (run.origin.y() >= band.top() && run.origin.y() <= band.bottom())
            found.push_back(run);
    }
    return found;
}

// Returns a pointer into runs, so the vector must outlive it; every caller keeps the vector in a
// local. The first match wins, and the result is null when no run has the text.
const CTextRun *RunWithText(const std::vector<CTextRun> &runs, const QString &text)
{
    for (const CTextRun &run : runs) {
        if (run.text == text)
            return &run;
    }
    return nullptr;
}

// A CGridHost with the three estimate columns and the given items loaded. doc stays null when the
// XML does not parse; nothing is loaded then, and each test asserts on doc first.
struct CPaintedGrid : CGridHost
{
    explicit CPaintedGrid(const QByteArray &items = kItems, int mode = tlmEstimate) : CGridHost(mode)
    {
        doc = DocFromXml(EstimateWithItems(items));
        EstimateColumns();
        if (doc)
            Load(doc.get());
    }
    std::vector<CTextRun> Record()
    {
        // The recorder is sized to the viewport. Each Record call repaints, so the runs reflect
        // the header, selection and focus as they are at that moment.
        CPaintRecorder recorder(tree->viewport()->size());
        return recorder.Record(tree->viewport());
    }
    std::unique_ptr<CVelmDoc> doc;
};

} // namespace

TEST(TreeListPaint, CaptionsFitTheirColumn)
{
    CPaintedGrid host;
    ASSERT_TRUE(host.doc);
    ASSERT_TRUE(ShowActive(&host.window));
    SaveScreenshot(&host.window, QStringLiteral("treelist_estimate"));

    // The category's caption is wider than its column.
    const QString caption = host.tree->GetItemCaption(host.Row(1), true);
    const QFontMetrics metrics(host.tree->font());
    // Right edge of column 0 in viewport coordinates. The scroll offset is zero or negative (the
    // scroll test reaches -6), so it pulls the edge left when scrolled.
    const int firstRight = host.tree->GetColumnWidth(0) + host.tree->GetScrollOffset();
    const std::vector<CTextRun> runs = RunsOfRow(host.Record(), *host.tree, host.Row(1));
    ASSERT_EQ(runs.size(), 1u);
    const CTextRun &drawn = runs[0];
    ASSERT_TRUE(drawn.text.endsWith(QStringLiteral("..."))) << drawn.text.toStdString();
    // The number of caption characters drawn before the three dots. For a drawn text of 10
    // characters, 7 come from the caption.
    const qsizetype kept = drawn.text.size() - 3;
    ASSERT_GT(kept, 0);
    EXPECT_TRUE(caption.startsWith(drawn.text.left(kept)));
    // The part kept and one character more fit with 8 pixels to spare;
    // one character beyond that would not have.
    const int cellWidth = firstRight - int(drawn.origin.x());
    EXPECT_LE(metrics.horizontalAdvance(caption.left(kept + 1)), cellWidth - 8);
    EXPECT_GT(metrics.horizontalAdvance(caption.left(kept + 2)), cellWidth - 8);

    // A column that cannot keep one character shows the dots.
    const int captionLeft = int(drawn.origin.x()) - host.tree->GetScrollOffset();
    host.grid->GetHeader()->resizeSection(0, captionLeft + 12);
    const std::vector<CTextRun> narrow = RunsOfRow(host.Record(), *host.tree, host.Row(1));
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0].text.toStdString(), "...");
}

// Moving a column keeps each cell's value with its column and alignment.
TEST(TreeListPaint, CellsFollowTheirColumnsInDisplayOrder)
{
    CPaintedGrid host;
    ASSERT_TRUE(host.doc);
    ASSERT_TRUE(ShowActive(&host.window));
    const QFontMetrics metrics(host.tree->font());
    const int first = host.tree->GetColumnWidth(0);
    // Expected left edges in viewport coordinates. The scroll offset is ignored because 410 pixels
    // of columns fit the 520-wide host. Unmoved, the unit follows the 90-pixel quantity column;
    // moved, the quantity follows the 60-pixel unit column.
    struct Layout
    {
        bool moved;
        int quantityLeft, unitLeft; // the cells' left edges
    } layouts[] = {{false, first, first + 90}, {true, first + 60, first}};
    for (const Layout &layout : layouts) {
        // The move happens once; the loop's second pass sees the moved header. The logical
        // columns, and so the cell texts, stay the same.
        if (layout.moved)
            host.grid->GetHeader()->moveSection(2, 1);
        const std::vector<CTextRun> runs = RunsOfRow(host.Record(), *host.tree, host.Row(2));
        const CTextRun *quantity = RunWithText(runs, QStringLiteral("240.5"));
        const CTextRun *unit = RunWithText(runs, QStringLiteral("m2"));
        ASSERT_TRUE(quantity && unit) << layout.moved;
        // Quantity right-aligned in its 90 pixels less 4, the unit centred in its 60 less 4.
        const double quantityRight = quantity->origin.x() + metrics.horizontalAdvance(quantity->text);
        EXPECT_NEAR(quantityRight, layout.quantityLeft + 90 - 4, 1.0) << layout.moved;
        const double unitMiddle = unit->origin.x() + metrics.horizontalAdvance(unit->text) / 2.0;
        EXPECT_NEAR(unitMiddle, layout.unitLeft + (60 - 4) / 2.0, 1.0) << layout.moved;
        // Nothing but the caption for the category and the subtotal.
        EXPECT_EQ(RunsOfRow(host.Record(), *host.tree, host.Row(4)).size(), 1u);
    }
    SaveScreenshot(&host.window, QStringLiteral("treelist_moved_column"));
}

// Selected rows: the highlight in a focused tree, the button face with the
// row's own colour in an unfocused one; the item colour in mode 0 when the
// user wants it.
TEST(TreeListPaint, SelectionAndItemColours)
{
    // useColors sets the profile option, and selected and focused set the row's state. background
    // and text are what the row should show.
    struct Case
    {
        bool useColors, selected, focused;
        QPalette::ColorRole background; // NoRole: the row's own
        QColor text;                    // invalid: the palette's text
    } cases[] = {
        {true, false, true, QPalette::NoRole, QColor(255, 0, 0)},
        {false, false, true, QPalette::NoRole, QColor()},
        {true, true, true, QPalette::Highlight, QColor()},
        {true, true, false, QPalette::Button, QColor(255, 0, 0)},
        {false, true, false, QPalette::Button, QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.useColors << c.selected << c.focused);
        // The option is set before the host is built, and the host is rebuilt for each case, so
        // UsesItemColors reflects this case's value.
        const ScopedProfileValue option(QStringLiteral("opt_use_tree_items_color"), c.useColors ? 1 : 0);
        CPaintedGrid host;
        ASSERT_TRUE(host.doc);
        ASSERT_TRUE(ShowActive(&host.window));
        EXPECT_EQ(host.tree->UsesItemColors(), c.useColors);
        // Row 3 is the item with its own colour.
        QTreeWidgetItem *row = host.Row(3);
        if (c.selected)
            host.tree->SelectItem(row);
        if (c.focused)
            host.tree->setFocus();
        else
            host.other->setFocus();
        // Asserted so that a case never runs under the wrong focus branch, for instance when the
        // window did not become active.
        ASSERT_EQ(host.tree->hasFocus(), c.focused);

        const QPalette &palette = host.tree->palette();
        const std::vector<CTextRun> runs = RunsOfRow(host.Record(), *host.tree, row);
        const CTextRun *caption = RunWithText(runs, host.tree->GetItemCaption(row, true));
        ASSERT_NE(caption, nullptr);
        // Uses the case's own colour when it has one. Otherwise it is HighlightedText only for a
        // selected row in a focused tree, else Text. Example: selected and unfocused with colours
        // on wants red text on the Button face.
        const QColor wanted = c.text.isValid()
                                  ? c.text
                                  : palette.color(c.selected && c.focused ? QPalette::HighlightedText : QPalette::Text);
        EXPECT_EQ(caption->color.name().toStdString(), wanted.name().toStdString());

        // The row's end, right of every text.
        const QRect band = host.tree->visualItemRect(row);
        // Three pixels inside the columns' right end, shifted by the scroll offset, where no text
        // reaches. An unselected row shows Base even with item colours on, because the case's
        // NoRole maps to Base.
        const QColor background =
            PixelOf(host.tree->viewport(),
                    QPoint(host.tree->GetTotalWidth() + host.tree->GetScrollOffset() - 3, band.center().y()));
        const QColor wantedBackground = palette.color(c.background == QPalette::NoRole ? QPalette::Base : c.background);
        EXPECT_EQ(background.name().toStdString(), wantedBackground.name().toStdString());
        // Left of the image the tree's own background stays.
        const QColor branches = PixelOf(host.tree->viewport(), QPoint(band.left() - 4, band.center().y()));
        EXPECT_EQ(branches.name().toStdString(), palette.color(QPalette::Base).name().toStdString());
        if (c.selected && !c.focused && c.useColors)
            SaveScreenshot(&host.window, QStringLiteral("treelist_unfocused_selection"));
    }
}

// A drop target is drawn as a selected row.
TEST(TreeListPaint, DropTarget)
{
    CPaintedGrid host;
    ASSERT_TRUE(host.doc);
    ASSERT_TRUE(ShowActive(&host.window));
    // Focus moves away first, so the drop target is expected in the unfocused selection colour,
    // Button. Clearing it with null restores Base.
    host.other->setFocus();
    const QRect band = host.tree->visualItemRect(host.Row(2));
    const QPoint end(host.tree->GetTotalWidth() + host.tree->GetScrollOffset() - 3, band.center().y());
    const QPalette &palette = host.tree->palette();
    EXPECT_EQ(PixelOf(host.tree->viewport(), end), palette.color(QPalette::Base));
    host.tree->SelectDropTarget(host.Row(2));
    EXPECT_EQ(host.tree->GetDropHilightItem(), host.Row(2));
    EXPECT_EQ(PixelOf(host.tree->viewport(), end), palette.color(QPalette::Button));
    host.tree->SelectDropTarget(nullptr);
    EXPECT_EQ(PixelOf(host.tree->viewport(), end), palette.color(QPalette::Base));
}

TEST(TreeListPaint, GridLines)
{
    // A fresh host is built for each setting, and SetGridLines is called before the window is
    // shown.
    for (bool lines : {false, true}) {
        CPaintedGrid host;
        ASSERT_TRUE(host.doc);
        host.tree->SetGridLines(lines);
        ASSERT_TRUE(ShowActive(&host.window));
        host.other->setFocus();
        const QRect band = host.tree->visualItemRect(host.Row(2));
        const int firstRight = host.tree->GetColumnWidth(0) + host.tree->GetScrollOffset();
        const QPalette &palette = host.tree->palette();
        // Grid lines are expected in the disabled text colour; without them the same pixels stay
        // Base.
        const QColor grid = palette.color(QPalette::Disabled, QPalette::Text);
        const QColor base = palette.color(QPalette::Base);
        // A single grab, so all three points are read from the same paint.
        const QImage image = host.tree->viewport()->grab().toImage();
        // After the first column and the quantity's, and under the row.
        for (const QPoint &at :
             {QPoint(firstRight - 1, band.center().y()), QPoint(firstRight + 90 - 1, band.center().y()),
              QPoint(firstRight + 30, band.bottom())})
            EXPECT_EQ(image.pixelColor(at).name().toStdString(), (lines ? grid : base).name().toStdString())
                << lines << " at " << at.x() << "," << at.y();
        if (lines)
            SaveScreenshot(&host.window, QStringLiteral("treelist_grid_lines"));
    }
}

// The records of the other hosts: their columns (the actual-cost pages'
// rows, bold on their screens: DeFactoTreeRowsTest).
TEST(TreeListPaint, RecordsOfOtherModes)
{
    // Only texts 1, 2 and 4 are set. The expected cells are texts 2 and 4, and text 1 is expected
    // after the number in the caption.
    CChangeActRow act;
    act.m_strText1 = QStringLiteral("Papildu darbi");
    act.m_strText2 = QStringLiteral("A-1");
    act.m_strText4 = QStringLiteral("450.00");
    struct Case
    {
        int mode;
        const void *record;
        const char *caption;
        std::vector<const char *> cells;
        bool bold;
    } cases[] = {
        {tlmChangeActs, &act, "3. Papildu darbi", {"A-1", "450.00"}, false},
    };
    for (const Case &c : cases) {
        // A 900-wide host: one 200-pixel column and four of 110 make 640, which fits without
        // scrolling.
        CGridHost host(c.mode, QSize(900, 300));
        for (int column = 0; column < 5; ++column)
            host.tree->InsertColumn(column, QStringLiteral("K%1").arg(column), column ? 1 : 0, column ? 110 : 200);
        // The item's own text is only the caption's first word, "3."; the test expects the painted
        // caption to add the record's name after it.
        QTreeWidgetItem *row = host.tree->InsertItem(QString::fromLatin1(c.caption).section(' ', 0, 0));
        // The record is passed as its address in the item data. act is declared outside the loop,
        // so it outlives every host.
        host.tree->SetItemData(row, qint64(quintptr(c.record)));
        host.grid->RecalcLayout();
        ASSERT_TRUE(ShowActive(&host.window));
        CPaintRecorder recorder(host.tree->viewport()->size());
        const std::vector<CTextRun> runs = RunsOfRow(recorder.Record(host.tree->viewport()), *host.tree, row);
        // Exactly one run per expected text, so empty columns must draw nothing.
        ASSERT_EQ(runs.size(), 1 + c.cells.size()) << c.mode;
        EXPECT_EQ(runs[0].text.toStdString(), c.caption);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(runs[1 + i].text.toStdString(), c.cells[i]) << c.mode;
        for (const CTextRun &run : runs)
            EXPECT_EQ(run.font.bold(), c.bold) << c.mode << " " << run.text.toStdString();
    }
}
