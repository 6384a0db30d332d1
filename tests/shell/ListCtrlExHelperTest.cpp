/*
 * Unit tests for the list helpers. MoveEditColumn is tested case by case: it steps the edit cursor
 * over display positions, skips columns whose flags make them read-only, and wraps around the
 * ends. Other tests cover the sort and read-only colours derived from the background, text
 * shortened with dots to fit a width, and cell flags stored by item data that must follow sorting
 * and column inserts and deletes. Header clicks that change the sort column and owner-drawn
 * painting, checked by reading single pixels, come last. Rgb, AddColumns, AddRows and SolidImages
 * build the lists and compare colours.
 */
#include "ShellTestSupport.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListViewEx.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

std::string Rgb(const QColor &color)
{
    // Comparing formatted text rather than QColor leaves alpha out and prints a readable triple
    // when a check fails.
    return QString::asprintf("(%d,%d,%d)", color.red(), color.green(), color.blue()).toStdString();
}

void AddColumns(CListCtrlExHelper &list, int count, int width = 80)
{
    for (int column = 0; column < count; ++column)
        list.InsertColumn(column, QStringLiteral("K%1").arg(column), LVCFMT_LEFT, width);
}

// Appends one row per value, labelled r followed by the value, with the value as its item data;
// rows with equal values share item data.
void AddRows(CListCtrlExHelper &list, std::initializer_list<qint64> data)
{
    for (const qint64 value : data) {
        const int row = list.InsertItem(list.GetItemCount(), QStringLiteral("r%1").arg(value));
        list.SetItemData(row, value);
    }
}

// A solid image per index, so that what is drawn can be told apart.
std::unique_ptr<CImageList> SolidImages(std::initializer_list<QColor> colors)
{
    // Each added pixmap takes the next index, so image n is filled with the nth colour.
    auto images = std::make_unique<CImageList>(16, 16);
    for (const QColor &color : colors) {
        QPixmap pixmap(16, 16);
        pixmap.fill(color);
        images->Add(pixmap);
    }
    return images;
}

} // namespace

struct MoveCase
{
    const char *name;
    int columns;
    // Flags for the first flags.size() columns; any column after them gets none set.
    std::vector<quint32> flags;
    int movedFrom; // a column dragged to another position first, or -1
    int movedTo;
    // A display position, not a column index.
    int cursor;
    int step;
    int wantCursor;
    // The value MoveEditColumn is expected to return.
    quint32 wantResult;
};

class MoveEditColumnTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveEditColumnTest, WalksOverReadOnlyColumnsAndWraps)
{
    const MoveCase &c = GetParam();
    CListViewEx list;
    AddColumns(list, c.columns);
    if (c.movedFrom >= 0)
        list.header()->moveSection(c.movedFrom, c.movedTo);
    for (size_t column = 0; column < c.flags.size(); ++column)
        list.SetColumnFlags(int(column), c.flags[column]);
    // SetEditColumn takes a column index, so the position is turned into one first; the assertion
    // then checks that the cursor reads back as that position.
    list.SetEditColumn(list.OrderToIndex(c.cursor));
    ASSERT_EQ(list.GetEditCursor(), c.cursor);
    EXPECT_EQ(list.MoveEditColumn(c.step), c.wantResult);
    EXPECT_EQ(list.GetEditCursor(), c.wantCursor);
}

// Flags 1 and 3 make a column read-only, while 0x100 to 0x300 leave it editable. In
// FollowsTheDisplayOrder, moving column 1 to position 2 gives the order 0 2 1 3. From position 1
// (column 2), the next position holds column 1, which is read-only, so the cursor lands on
// position 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveEditColumnTest,
    ::testing::Values(MoveCase{"NextColumn", 4, {0, 0, 0, 0}, -1, -1, 1, +1, 2, 0},
                      MoveCase{"PreviousColumn", 4, {0, 0, 0, 0}, -1, -1, 1, -1, 0, 0},
                      MoveCase{"SkipsReadOnlyRightwards", 4, {0, 1, 1, 0x200}, -1, -1, 0, +1, 3, 0x200},
                      MoveCase{"SkipsReadOnlyLeftwards", 4, {0x300, 1, 1, 0}, -1, -1, 3, -1, 0, 0x300},
                      MoveCase{"WrapsOffTheRightEnd", 4, {0, 0, 0, 0}, -1, -1, 3, +1, 0, 0},
                      MoveCase{"WrapsOffTheLeftEnd", 4, {0, 0, 0, 0}, -1, -1, 0, -1, 3, 0},
                      MoveCase{"WrapsAndSkips", 4, {1, 0x100, 1, 1}, -1, -1, 1, +1, 1, 0x100},
                      MoveCase{"FlagsThreeAreReadOnly", 3, {0, 3, 0}, -1, -1, 0, +1, 2, 0},
                      MoveCase{"AllReadOnlyEnterRestsOnZero", 3, {1, 1, 1}, -1, -1, 1, +1, 0, 0},
                      MoveCase{"AllReadOnlyShiftEnterRestsOnLast", 3, {1, 1, 1}, -1, -1, 1, -1, 2, 1},
                      MoveCase{"ColumnsWithoutFlagsAreEditable", 5, {0, 0}, -1, -1, 1, +1, 2, 0},
                      MoveCase{"BackFromTheLastColumnWithoutFlags", 5, {0, 1}, -1, -1, 2, -1, 0, 0},
                      MoveCase{"NoFlagsEnterGivesZero", 3, {}, -1, -1, 2, +1, 0, 0},
                      MoveCase{"NoFlagsShiftEnterWrapsToTheLast", 3, {}, -1, -1, 0, -1, 2, 0},
                      MoveCase{"FollowsTheDisplayOrder", 4, {0, 1, 0, 0}, 1, 2, 1, +1, 3, 0}),
    [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

TEST(ListColors, DerivedFromTheBackground)
{
    struct Case
    {
        QColor background, sort, readOnly;
    } cases[] = {
        {QColor(255, 255, 255), QColor(247, 247, 247), QColor(239, 239, 239)},
        {QColor(241, 241, 241), QColor(233, 233, 233), QColor(225, 225, 225)},
        {QColor(240, 255, 255), QColor(255, 255, 255), QColor(255, 255, 255)},
        {QColor(128, 128, 128), QColor(140, 140, 140), QColor(153, 153, 153)},
        {QColor(231, 232, 199), QColor(254, 255, 218), QColor(255, 255, 238)},
        {QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Rgb(SortColumnColor(c.background)), Rgb(c.sort)) << Rgb(c.background);
        EXPECT_EQ(Rgb(ReadOnlyColor(c.background)), Rgb(c.readOnly)) << Rgb(c.background);
    }

    // A list takes them from its own background, again after a palette change.
    CListCtrlEx list;
    QPalette grey = list.palette();
    grey.setColor(QPalette::Base, QColor(128, 128, 128));
    list.setPalette(grey);
    // Sort colouring is switched on here, and both colours are read back from the grey base set
    // just above.
    list.EnableSortColumnColor(true);
    EXPECT_EQ(Rgb(list.GetSortColumnColor()), Rgb(QColor(140, 140, 140)));
    EXPECT_EQ(Rgb(list.GetReadOnlyColor()), Rgb(QColor(153, 153, 153)));
    QPalette white = list.palette();
    white.setColor(QPalette::Base, Qt::white);
    // After the base changes to white, both colours follow the new base without any further call.
    list.setPalette(white);
    EXPECT_EQ(Rgb(list.GetSortColumnColor()), Rgb(QColor(247, 247, 247)));
    EXPECT_EQ(Rgb(list.GetReadOnlyColor()), Rgb(QColor(239, 239, 239)));
}

TEST(ListText, FitTextToWidth)
{
    const QFontMetrics metrics(QApplication::font());
    const auto width = [&](const char *text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    struct Case
    {
        const char *text;
        int width;
        const char *want;
    } cases[] = {
        {"Materiāli", width("Materiāli"), "Materiāli"},
        {"Materiāli", width("Ma..."), "Ma..."},
        {"Materiāli", width("M..."), "M..."},
        {"Materiāli", width("M.."), "M.."},
        {"Materiāli", width("M."), "M."},
        {"Materiāli", width("M"), "M"},
        {"Materiāli", 0, "M"},
        {"W", 1, "W"},
        {"", 10, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FitTextToWidth(metrics, QString::fromUtf8(c.text), c.width).toStdString(), std::string(c.want))
            << c.text << " in " << c.width;
    }

    // One pixel short of the whole text: the longest prefix that fits with the dots.
    const QString text = QStringLiteral("Palīgmateriāli un instrumenti");
    const int available = metrics.horizontalAdvance(text) - 1;
    const QString fitted = FitTextToWidth(metrics, text, available);
    ASSERT_TRUE(fitted.endsWith(QLatin1String("...")));
    // The length of the kept prefix, without the three dots.
    const qsizetype prefix = fitted.size() - 3;
    EXPECT_TRUE(text.startsWith(fitted.left(prefix)));
    EXPECT_LE(metrics.horizontalAdvance(fitted), available);
    // One more character of the prefix would not fit, so the prefix found is the longest one.
    EXPECT_GT(metrics.horizontalAdvance(text.left(prefix + 1) + QStringLiteral("...")), available);
}

TEST(ListFlags, CellFlagsFollowTheItemData)
{
    CListCtrlEx list;
    AddColumns(list, 3);
    AddRows(list, {30, 10, 20, 10});
    // Row 0 has item data 30 and row 1 has 10, so these flags are stored for item data 30 and 10.
    list.SetCellFlags(0, 1, 0x010001);
    list.SetCellFlags(1, 2, 1);
    // Row indexes -1 and 9 are out of range, so both calls store nothing, as the check on row 9
    // below confirms.
    list.SetCellFlags(-1, 0, 7);
    list.SetCellFlags(9, 0, 7);
    // Rows with the same item data share their flags.
    EXPECT_EQ(list.GetCellFlags(3, 2), 1u);
    EXPECT_EQ(list.GetCellFlags(3, 1), 0u);
    // Column 5 is past the three columns, so it reads 0.
    EXPECT_EQ(list.GetCellFlags(0, 5), 0u);
    EXPECT_EQ(list.GetCellFlags(9, 0), 0u);

    // Sorting ascending by item data gives the order 10, 10, 20, 30, and each row's flags follow
    // its data to the new position.
    list.SortItems([](qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); });
    ASSERT_EQ(list.GetItemData(3), 30);
    EXPECT_EQ(list.GetCellFlags(3, 1), 0x010001u);
    EXPECT_EQ(list.GetCellFlags(0, 2), 1u);
    EXPECT_EQ(list.GetCellFlags(1, 2), 1u);
    EXPECT_EQ(list.GetCellFlags(2, 2), 0u);

    // Columns inserted and deleted move the flags with them.
    list.SetColumnFlags(1, 0x101);
    // Inserting at column 1 moves both the column flags and the cell flags of columns 1 and after
    // one place right; deleting it moves them back.
    list.InsertColumn(1, QStringLiteral("new"));
    EXPECT_EQ(list.GetColumnFlags(2), 0x101u);
    EXPECT_EQ(list.GetColumnFlags(1), 0u);
    EXPECT_EQ(list.GetCellFlags(3, 2), 0x010001u);
    list.DeleteColumn(1);
    EXPECT_EQ(list.GetCellFlags(3, 1), 0x010001u);
    EXPECT_EQ(list.GetColumnFlags(1), 0x101u);

    // A deleted row takes its flags along.
    list.DeleteItem(3);
    // A new row with item data 30 does not get the deleted row's flags back.
    list.SetItemData(list.InsertItem(3, QStringLiteral("again")), 30);
    EXPECT_EQ(list.GetCellFlags(3, 1), 0u);
    list.DeleteAllItems();
    AddRows(list, {10});
    // DeleteAllItems also drops the flags kept for item data 10.
    EXPECT_EQ(list.GetCellFlags(0, 2), 0u);
}

TEST(ListHeader, ClicksChangeTheSortColumn)
{
    struct Case
    {
        const char *name;
        bool clickSort;
        int initial;
        std::vector<int> clicks;
        int want;
    } cases[] = {
        {"SameColumnTwiceRestoresTheDirection", true, 1, {0, 0}, 1}, {"SameColumnOnceFlips", true, 3, {2}, -3},
        {"AnotherColumnStartsAscending", true, -2, {3}, 4},          {"AnotherColumnThenItAgain", true, 1, {2, 2}, -3},
        {"WithoutClickSortingNothingChanges", false, 2, {0, 3}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CListCtrlEx list;
        AddColumns(list, 4);
        list.resize(400, 200);
        list.show();
        list.EnableClickSort(c.clickSort);
        // The first argument turns the header arrows on, so each case can check them below.
        list.SetSortColumn(true, c.initial);
        QSignalSpy clicks(&list, &CListCtrlExHelper::ColumnClick);
        for (const int column : c.clicks) {
            // Clicks land 10 pixels into the section, halfway down the header.
            const QPoint point(list.header()->sectionViewportPosition(column) + 10, list.header()->height() / 2);
            QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, point);
        }
        EXPECT_EQ(list.GetSortColumn(), c.want);
        // The host is told of every click, sorting or not.
        ASSERT_EQ(clicks.size(), qsizetype(c.clicks.size()));
        EXPECT_EQ(clicks.last().at(0).toInt(), c.clicks.back());
        for (int column = 0; column < 4; ++column) {
            // Arrow 0 is expected on the ascending sort column, 1 on the descending one, and -1 on
            // every other column.
            const int arrow = c.want == column + 1 ? 0 : (c.want == -(column + 1) ? 1 : -1);
            EXPECT_EQ(list.GetHeaderArrow(column), arrow) << column;
        }
    }
}

TEST(ListHeader, ArrowsOnlyWhenShown)
{
    CListCtrlEx list;
    AddColumns(list, 3);
    // With arrows turned off, column 1 shows no arrow even though it is the sort column.
    list.SetSortColumn(false, 2);
    EXPECT_EQ(list.GetHeaderArrow(1), -1);
    // -2 means column 1 descending, which shows arrow 1.
    list.SetSortColumn(true, -2);
    EXPECT_EQ(list.GetHeaderArrow(1), 1);
    EXPECT_EQ(list.GetHeaderArrow(0), -1);
}

TEST(ListPainting, OwnerDrawNeedsTheStyle)
{
    CListCtrlEx list;
    // Without LVS_OWNERDRAWFIXED the call fails and owner drawing stays off.
    EXPECT_FALSE(list.EnableOwnerDraw(true));
    EXPECT_FALSE(list.IsOwnerDrawEnabled());
    list.SetListStyle(0, LVS_OWNERDRAWFIXED);
    EXPECT_TRUE(list.EnableOwnerDraw(true));
    EXPECT_TRUE(list.EnableOwnerDraw(false));
    EXPECT_FALSE(list.IsOwnerDrawEnabled());
}

class ListPaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A line edit shares the host with the list so that a test can move the focus away from
        // the list.
        auto *layout = new QVBoxLayout(&m_host);
        m_other = new QLineEdit(&m_host);
        m_list = new CListCtrlEx(&m_host);
        layout->addWidget(m_other);
        layout->addWidget(m_list);
        m_host.resize(500, 300);
        m_list->SetListStyle(0, LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
        ASSERT_TRUE(m_list->EnableOwnerDraw(true));
        m_list->SetImageList(m_images.get(), LVSIL_SMALL);
        AddColumns(*m_list, 4, 90);
        for (int row = 0; row < 3; ++row) {
            // Row 0 uses image 0 and rows 1 and 2 use image 1, which the image test below tells
            // apart by colour.
            m_list->InsertItem(row, QStringLiteral("a"), row == 0 ? 0 : 1);
            m_list->SetItemData(row, 100 + row);
            for (int column = 1; column < 4; ++column)
                m_list->SetItemText(row, column, QStringLiteral("b"));
        }
        // Column 1 is read-only, and column 3 has flags 3; cell (0, 2) is ochre and cell (2, 3)
        // has flag 1.
        m_list->SetColumnFlags(1, kColumnReadOnly);
        m_list->SetColumnFlags(3, 3);
        m_list->SetCellFlags(0, 2, kCellColorOchre);
        m_list->SetCellFlags(2, 3, 1);
        m_list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        // Row 1 is selected and the cursor is on column 2, so cell (1, 2) is the one that should
        // take the selection colour.
        m_list->SetEditColumn(2);
        ASSERT_TRUE(ShowActive(&m_host));
        m_list->setFocus();
    }

    // A point inside the cell that no text or focus frame reaches.
    QColor Cell(int row, int column)
    {
        QRect cell;
        EXPECT_TRUE(m_list->GetCellRect(row, column, 0, cell));
        // Samples 4 pixels inside the cell's right edge, halfway down.
        return PixelOf(m_list->viewport(), QPoint(cell.right() - 4, cell.center().y()));
    }

    QColor Color(QPalette::ColorRole role) const { return m_list->palette().color(role); }

    QWidget m_host;
    QLineEdit *m_other = nullptr;
    CListCtrlEx *m_list = nullptr;
    // Red is image 0 and green is image 1.
    std::unique_ptr<CImageList> m_images = SolidImages({Qt::red, Qt::green});
};

TEST_F(ListPaintingTest, SelectionOnlyOnTheCursorCell)
{
    const QColor base = Color(QPalette::Base);
    const QColor readOnly = m_list->GetReadOnlyColor();
    EXPECT_EQ(Rgb(Cell(1, 2)), Rgb(Color(QPalette::Highlight)));
    EXPECT_EQ(Rgb(Cell(1, 0)), Rgb(base));
    EXPECT_EQ(Rgb(Cell(1, 1)), Rgb(readOnly));
    // Flags 3 make the cursor skip the column but do not grey it.
    EXPECT_EQ(Rgb(Cell(1, 3)), Rgb(base));
    // The ochre cell flag paints this fixed colour.
    EXPECT_EQ(Rgb(Cell(0, 2)), Rgb(QColor(222, 204, 143)));
    // Flag 1 on a single cell greys that cell like a read-only column.
    EXPECT_EQ(Rgb(Cell(2, 3)), Rgb(readOnly));
    SaveScreenshot(&m_host, QStringLiteral("ListCtrlEx_owner_drawn"));

    // Without the focus the selection shows in the face colour.
    m_other->setFocus();
    // The list loses the focus here.
    EXPECT_EQ(Rgb(Cell(1, 2)), Rgb(Color(QPalette::Button)));
    m_list->setFocus();

    // A cursor on a hidden column leaves the row without selection colour.
    m_list->header()->hideSection(2);
    // Hiding column 2, where the cursor is, means no visible cell of the selected row takes the
    // selection colour.
    EXPECT_EQ(Rgb(Cell(1, 3)), Rgb(base));
    EXPECT_EQ(Rgb(Cell(1, 0)), Rgb(base));
    m_list->header()->showSection(2);

    // On the label cell in full-row mode only the label takes the selection.
    m_list->SetEditColumn(0);
    QRect icon, label;
    ASSERT_TRUE(m_list->GetCellRect(1, 0, 1, icon));
    ASSERT_TRUE(m_list->GetCellRect(1, 0, 2, label));
    EXPECT_EQ(Rgb(PixelOf(m_list->viewport(), QPoint(label.right() - 4, label.center().y()))),
              Rgb(Color(QPalette::Highlight)));
    EXPECT_EQ(Rgb(Cell(1, 2)), Rgb(base));
    // Left of the label the row's image keeps its own background.
    EXPECT_EQ(Rgb(PixelOf(m_list->viewport(), QPoint(icon.left() - 1, icon.center().y()))), Rgb(base));
}

TEST_F(ListPaintingTest, ImagesAndTheSortBand)
{
    QRect icon0, icon2;
    ASSERT_TRUE(m_list->GetCellRect(0, 0, 1, icon0));
    ASSERT_TRUE(m_list->GetCellRect(2, 0, 1, icon2));
    // Row 0 has image 0, which is never drawn; row 2 has image 1.
    EXPECT_EQ(Rgb(PixelOf(m_list->viewport(), icon0.center())), Rgb(Color(QPalette::Base)));
    EXPECT_EQ(Rgb(PixelOf(m_list->viewport(), icon2.center())), Rgb(QColor(Qt::green)));

    m_list->EnableClickSort(true);
    m_list->EnableSortColumnColor(true);
    // Sort column 1 means column 0 ascending, so column 0 is the one painted with the band.
    m_list->SetSortColumn(true, 1);
    EXPECT_EQ(Rgb(Cell(0, 0)), Rgb(m_list->GetSortColumnColor()));
    // The band runs on below the last row, and only under the sort column.
    QRect cell;
    ASSERT_TRUE(m_list->GetCellRect(2, 0, 0, cell));
    const int below = cell.bottom() + 20;
    EXPECT_EQ(Rgb(PixelOf(m_list->viewport(), QPoint(cell.center().x(), below))), Rgb(m_list->GetSortColumnColor()));
    // 40 pixels right of column 0 lies inside column 1, which is 90 wide, and there the plain base
    // shows.
    EXPECT_EQ(Rgb(PixelOf(m_list->viewport(), QPoint(cell.right() + 40, below))), Rgb(Color(QPalette::Base)));
    SaveScreenshot(&m_host, QStringLiteral("ListCtrlEx_sort_band"));
}
