/*
 * These tests cover horizontal scrolling of the tree list. The static HScrollPosition and
 * HeaderWidth calculations are checked against tables first. Then a 40-row estimate in a 340-wide
 * host, with 410 pixels of columns, needs the grid's own scroll bar. The bar's value, the tree's
 * scroll offset, the header's x and the forwarded HScroll signal must stay in step through line
 * steps, thumb drags, keys, column resizes and window resizes. A last test checks that VScroll is
 * emitted only once forwarding is turned on.
 */
#include "TreeListTestSupport.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(TreeListScroll, ScrollRequests)
{
    // The fields are the scroll code, current position, thumb, limit, page and expected result.
    // The thumb ignores the position: 13 gives 18 from both 0 and 40. Line steps move 6, floored
    // at 0 (7 gives 1, 6 gives 0) and capped at limit-1 (196 gives 199). Pages move 150 (180 gives
    // 30, 100 right gives 199).
    struct Case
    {
        int code, position, thumb, limit, page, result;
    } cases[] = {
        {SB_THUMBTRACK, 0, 13, 200, 150, 18},   {SB_THUMBPOSITION, 40, 13, 200, 150, 18},
        {SB_THUMBTRACK, 40, 0, 200, 150, 0},    {SB_THUMBTRACK, 0, 197, 200, 150, 198},
        {SB_THUMBTRACK, 0, 198, 200, 150, 199}, {SB_LINELEFT, 5, 0, 200, 150, 0},
        {SB_LINELEFT, 6, 0, 200, 150, 0},       {SB_LINELEFT, 7, 0, 200, 150, 1},
        {SB_LINERIGHT, 190, 0, 200, 150, 196},  {SB_LINERIGHT, 196, 0, 200, 150, 199},
        {SB_PAGELEFT, 100, 0, 200, 150, 0},     {SB_PAGELEFT, 180, 0, 200, 150, 30},
        {SB_PAGERIGHT, 0, 0, 200, 150, 150},    {SB_PAGERIGHT, 100, 0, 200, 150, 199},
        {SB_LEFT, 120, 0, 200, 150, 0},         {SB_RIGHT, 0, 0, 200, 150, 199},
        {SB_ENDSCROLL, 42, 0, 200, 150, 42},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CTreeListCtrl::HScrollPosition(c.code, c.position, c.thumb, c.limit, c.page), c.result)
            << c.code << " at " << c.position << " thumb " << c.thumb;

    // The header: as wide as the container, or the next multiple beyond the columns.
    struct Width
    {
        int total, width, header;
    } widths[] = {{300, 400, 400}, {399, 400, 400}, {400, 400, 800}, {1000, 400, 1200}, {1200, 400, 1600}};
    for (const Width &w : widths)
        EXPECT_EQ(CTreeListCtrl::HeaderWidth(w.total, w.width), w.header) << w.total << " in " << w.width;
}

namespace {
// Flat type-0 rows; %1 becomes the id from 1, and both %2s become the order from 0.
QByteArray ManyItems(int count)
{
    QByteArray items;
    for (int i = 0; i < count; ++i)
        items += QStringLiteral(R"(<item id="%1" order="%2" type="0" name="Darbs %2" amount="1" unit="m"/>)")
                     .arg(i + 1)
                     .arg(i)
                     .toUtf8();
    return items;
}
} // namespace

TEST(TreeListScroll, TheBarShowsWhileTheColumnsAreWiderAndScrollsTheHeaderAlong)
{
    const auto doc = DocFromXml(EstimateWithItems(ManyItems(40)));
    ASSERT_TRUE(doc);
    CGridHost host(tlmEstimate, QSize(340, 300));
    host.EstimateColumns();
    host.Load(doc.get());
    ASSERT_TRUE(ShowActive(&host.window));
    QScrollBar *bar = host.grid->GetScrollBar();
    QHeaderView *header = host.grid->GetHeader();
    ASSERT_EQ(bar->objectName(), QStringLiteral("1429"));
    const int total = host.tree->GetTotalWidth();
    // 260+90+60 against a 340-wide host, so the bar must show.
    ASSERT_EQ(total, 410);

    // The header starts at the scroll offset, so it slides with the rows, and the tree sits right
    // under it. With the bar, the bar's range is total-client, its page is client, and it fills
    // the gap between the tree and the grid's bottom. Without it, the offset is 0 and the tree
    // reaches the bottom.
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const int client = host.tree->ClientWidth();
        const int width = host.grid->width();
        EXPECT_EQ(header->geometry(), QRect(host.tree->GetScrollOffset(), 0, CTreeListCtrl::HeaderWidth(total, width),
                                            header->sizeHint().height()));
        EXPECT_EQ(host.tree->y(), header->sizeHint().height());
        if (client < total) {
            EXPECT_TRUE(bar->isVisible());
            EXPECT_TRUE(bar->isEnabled());
            EXPECT_EQ(bar->maximum(), total - client);
            EXPECT_EQ(bar->pageStep(), client);
            EXPECT_EQ(host.tree->geometry().bottom() + 1, bar->y());
            EXPECT_EQ(bar->geometry().bottom() + 1, host.grid->height());
        } else {
            EXPECT_FALSE(bar->isVisible());
            EXPECT_EQ(host.tree->GetScrollOffset(), 0);
            EXPECT_EQ(host.tree->geometry().bottom() + 1, host.grid->height());
        }
    };
    check("narrow");
    ASSERT_TRUE(bar->isVisible());
    SaveScreenshot(&host.window, QStringLiteral("treelist_scroll_bar"));

    // The rows and the header move together, 6 pixels a line.
    QSignalSpy forwarded(host.grid, &CTreeListCtrl::HScroll);
    host.grid->SetForwardHScroll(true);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 6);
    EXPECT_EQ(host.tree->GetScrollOffset(), -6);
    EXPECT_EQ(host.tree->horizontalScrollBar()->value(), 6);
    EXPECT_EQ(header->x(), -6);
    ASSERT_EQ(forwarded.count(), 1);
    EXPECT_EQ(forwarded.at(0).at(0).toInt(), 6);
    // The thumb lands on the next step.
    bar->setSliderDown(true);
    bar->setSliderPosition(13);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 18);
    EXPECT_EQ(header->x(), -18);
    // One line left from 18 gives 12.
    host.grid->OnHScroll(SB_LINELEFT);
    EXPECT_EQ(bar->value(), 12);
    // Keys and rows brought into view leave the columns where they are.
    host.tree->setFocus();
    host.tree->SelectItem(host.Row(1));
    QTest::keyClick(host.tree, Qt::Key_End);
    EXPECT_EQ(host.tree->GetScrollOffset(), -12);
    check("scrolled");

    // Narrowing a column at the far right keeps the right edge there.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const int client = host.tree->ClientWidth();
    EXPECT_EQ(host.tree->GetScrollOffset(), client - total);
    // Narrowing column 0 from 260 to 230 gives 380, still wider than the client. The offset
    // follows so that the last section's right edge stays at the client's edge. The second resize
    // puts back 260 for the width checks that follow.
    header->resizeSection(0, 230);
    const int narrowed = host.tree->GetTotalWidth();
    ASSERT_EQ(narrowed, 380);
    ASSERT_LT(client, narrowed);
    EXPECT_EQ(host.tree->GetScrollOffset(), client - narrowed);
    EXPECT_EQ(header->x() + header->sectionPosition(2) + header->sectionSize(2), client);
    header->resizeSection(0, 260);

    // Wide enough: no bar, nothing scrolled.
    host.window.resize(700, 300);
    // Lets the resize and the layout events arrive before the check.
    QCoreApplication::processEvents();
    check("wide");
    // And narrow again.
    host.window.resize(340, 300);
    QCoreApplication::processEvents();
    check("narrow again");
}

TEST(TreeListScroll, VerticalScrollingIsPassedOnWhenAsked)
{
    const auto doc = DocFromXml(EstimateWithItems(ManyItems(60)));
    ASSERT_TRUE(doc);
    CGridHost host;
    host.EstimateColumns();
    host.Load(doc.get());
    ASSERT_TRUE(ShowActive(&host.window));
    // The first step is made before SetForwardVScroll, so no signal is expected yet. After it, the
    // single signal carries the bar's new value.
    QSignalSpy scrolled(host.grid, &CTreeListCtrl::VScroll);
    host.tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(scrolled.count(), 0);
    host.grid->SetForwardVScroll(true);
    host.tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(scrolled.count(), 1);
    EXPECT_EQ(scrolled.at(0).at(0).toInt(), host.tree->verticalScrollBar()->value());
}
