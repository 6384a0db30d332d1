/*
 * Tests the small shell controls by driving them with Qt test events and checking both their state
 * and the pixels they paint, saving screenshots of some for a person to look at. The hyperlink
 * tests register CUrlCatcher as the desktop handler for a test scheme, so a click is recorded
 * instead of opening anything. The splitter tests trace positions through SetRange and SetLimits,
 * where the centre is the bar's left or top plus half of its thickness of 5. The bitmap button
 * tests use a four-frame strip and check which frame shows in each state.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "platform/MessageBox.h"
#include "shell/controls/ColorLabel.h"
#include "shell/controls/HyperlinkStatic.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/MappedBitmapButton.h"
#include "shell/controls/MultiLineHeaderCtrl.h"
#include "shell/controls/NoPaintEdit.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/SplitterBar.h"
#include "shell/controls/StyledListCtrl.h"

#include <QAction>
#include <QDesktopServices>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes the URLs that the desktop would open, for one scheme.
class CUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices calls the slot by the name given here, so Open must stay a slot under that
    // exact name; Q_OBJECT and the moc include at the end of the file make it callable.
    explicit CUrlCatcher(const QString &scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Unregistered on destruction, so later tests see no handler for the scheme.
    ~CUrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl &url) { urls.push_back(url); }

private:
    QString m_scheme;
};

// A 64 by 16 strip of four 16 by 16 frames, red, green, blue and yellow in that order; the grey
// top-left pixel is the one the button must replace with its palette's button colour.
QImage FourStateStrip()
{
    QImage strip(64, 16, QImage::Format_RGB32);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) {
        QPainter painter(&strip);
        painter.fillRect(i * 16, 0, 16, 16, colors[i]);
    }
    strip.setPixelColor(0, 0, QColor(192, 192, 192));
    return strip;
}

} // namespace

TEST(HyperlinkStatic, TextAndUrlStandInForEachOther)
{
    struct Case
    {
        const char *text;
        const char *url;
        const char *shown;
        const char *opened;
    };
    // Empty text shows the URL; text with a URL shows the text and opens the URL; an empty URL
    // makes the text serve as the URL.
    const Case cases[] = {
        {"", "https://velm.example/lv", "https://velm.example/lv", "https://velm.example/lv"},
        {"Mājas lapa", "https://velm.example/lv", "Mājas lapa", "https://velm.example/lv"},
        {"https://velm.example/x", "", "https://velm.example/x", "https://velm.example/x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QWidget window;
        auto *link = new CHyperlinkStatic(&window);
        link->setText(QString::fromUtf8(c.text));
        link->SetURL(QString::fromUtf8(c.url));
        link->move(10, 10);
        window.resize(300, 60);
        window.show();
        EXPECT_EQ(link->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(link->GetURL(), QString::fromUtf8(c.opened));
        EXPECT_EQ(link->toolTip(), QString::fromUtf8(c.opened));
        // The label is sized to its text, within a pixel of its width, and keeps its position.
        EXPECT_EQ(link->size(), link->sizeHint());
        EXPECT_EQ(link->pos(), QPoint(10, 10));
        EXPECT_NEAR(link->width(), link->fontMetrics().horizontalAdvance(link->text()), 1);
    }
}

TEST(HyperlinkStatic, ClickHandsTheUrlToTheDesktopAsItIs)
{
    CUrlCatcher catcher(QStringLiteral("velmtest"));
    QWidget window;
    auto *link = new CHyperlinkStatic(&window);
    // Characters a command line would act on stay part of the URL.
    const QString url = QStringLiteral("velmtest://host/a%20b;touch%20x&y=$(id)");
    link->SetURL(url);
    window.resize(400, 60);
    ASSERT_TRUE(ShowActive(&window));
    // A leave event first, so wherever the real pointer is, the label starts out not hovered.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->IsHovering());
    EXPECT_EQ(link->GetTextColor(), QColor(0, 0, 238));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link->font().underline());
    SaveScreenshot(&window, QStringLiteral("HyperlinkStatic"));

    // A click hands the URL to the handler once and marks the link visited, which changes its
    // colour and the palette's text colour.
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl(url));
    EXPECT_TRUE(link->IsVisited());
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->GetTextColor(), QColor(85, 26, 139));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(85, 26, 139));

    // While hovered the text takes the window palette's highlight colour; leaving returns it to
    // the visited colour.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->IsHovering());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), window.palette().color(QPalette::Highlight));
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->GetTextColor(), QColor(85, 26, 139));
}

TEST(HyperlinkStatic, FailureSaysNothingIsAssociated)
{
    CScriptedMessages messages;
    QWidget window;
    auto *link = new CHyperlinkStatic(&window);
    // No handler takes this scheme.
    link->SetURL(QStringLiteral("velmnone://nowhere"));
    window.resize(300, 60);
    ASSERT_TRUE(ShowActive(&window));
    // With no handler the click shows one OK warning and the link stays unvisited.
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), QStringLiteral("Unable to open hyperlink:\n\nThere is no application associated\n"
                                                  "with the given filename extension."));
    EXPECT_EQ(messages.Messages()[0].type, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_FALSE(link->IsVisited());
}

TEST(ColorLabel, PaintsItsOwnColoursOrItsIcon)
{
    QWidget window;
    auto *label = new CColorLabel(&window);
    label->setText(QStringLiteral("Cenu grupa mainīta"));
    label->setGeometry(10, 10, 200, 40);
    label->SetBackColor(QColor(255, 255, 213));
    label->SetTextColor(QColor(128, 0, 0));
    label->SetMargins(4, 2);
    const QFont before = label->font();
    // SetBold keeps the font family, and a font set afterwards keeps the bold and takes its own
    // size.
    label->SetBold(true);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().family(), before.family());
    QFont other(QStringLiteral("DejaVu Serif"), 14);
    label->SetLabelFont(other);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pointSize(), 14);
    window.resize(240, 70);
    window.show();
    SaveScreenshot(&window, QStringLiteral("ColorLabel"));

    const QImage text = label->grab().toImage();
    // A point near the right edge, away from the text, shows the background colour.
    EXPECT_EQ(text.pixelColor(195, 35), QColor(255, 255, 213));
    bool textDrawn = false;
    // The search starts at the 4 by 2 margins and looks for a pixel in the text colour.
    for (int x = 4; x < 120 && !textDrawn; ++x)
        for (int y = 2; y < 30 && !textDrawn; ++y)
            textDrawn = text.pixelColor(x, y) == QColor(128, 0, 0);
    EXPECT_TRUE(textDrawn);

    QPixmap icon(32, 32);
    icon.fill(Qt::darkGreen);
    // With an icon set the label paints the icon near its middle and no text, so the pixel at the
    // left shows the background.
    label->SetIcon(QIcon(icon));
    const QImage withIcon = label->grab().toImage();
    EXPECT_EQ(withIcon.pixelColor(100, 20), QColor(Qt::darkGreen));
    EXPECT_EQ(withIcon.pixelColor(10, 20), QColor(255, 255, 213)); // no text beside the icon
}

TEST(SplitterBar, OrientationAndThicknessComeFromTheFirstRectangle)
{
    struct Case
    {
        QRect rect;
        int orientation;
        QRect result;
    };
    // A rectangle wider than tall, or square, gives a horizontal bar, otherwise a vertical one;
    // the thickness is set to 5 whatever was asked. The id becomes the object name, and before any
    // range is set the lowest and highest positions equal the centre.
    const Case cases[] = {
        {{10, 20, 100, 5}, CSplitterBar::kHorizontal, {10, 20, 100, 5}},
        {{10, 20, 100, 12}, CSplitterBar::kHorizontal, {10, 20, 100, 5}},
        {{10, 20, 6, 80}, CSplitterBar::kVertical, {10, 20, 5, 80}},
        {{0, 0, 40, 40}, CSplitterBar::kHorizontal, {0, 0, 40, 5}},
    };
    for (const Case &c : cases) {
        QWidget parent;
        CSplitterBar bar;
        ASSERT_TRUE(bar.Create(c.rect, &parent, 1151));
        EXPECT_EQ(bar.GetOrientation(), c.orientation);
        EXPECT_EQ(bar.geometry(), c.result);
        EXPECT_EQ(bar.objectName(), QStringLiteral("1151"));
        EXPECT_EQ(bar.cursor().shape(),
                  c.orientation == CSplitterBar::kVertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        EXPECT_EQ(bar.GetLowest(), bar.GetCentre());
        EXPECT_EQ(bar.GetHighest(), bar.GetCentre());
    }
    CSplitterBar orphan;
    // Create fails without a parent.
    EXPECT_FALSE(orphan.Create({0, 0, 5, 50}, nullptr, 1));
}

TEST(SplitterBar, DragMovesWithinTheRangeAndReportsTheDistance)
{
    QWidget window;
    window.resize(400, 300);
    CSplitterBar bar;
    ASSERT_TRUE(bar.Create({100, 10, 5, 200}, &window, 1151));
    ASSERT_TRUE(ShowActive(&window));
    std::vector<int> moves;
    QObject::connect(&bar, &CSplitterBar::Moved, [&moves](int distance) { moves.push_back(distance); });
    // Presses inside the bar, moves in two steps and releases at the final offset.
    const auto drag = [&bar](int dx) {
        const QPoint start(2, 100);
        QTest::mousePress(&bar, Qt::LeftButton, {}, start);
        QTest::mouseMove(&bar, start + QPoint(dx / 2, 0));
        QTest::mouseMove(&bar, start + QPoint(dx, 0));
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };

    // SetRange(0, 0): it cannot move at all.
    bar.SetRange(0, 0);
    drag(40);
    drag(-40);
    EXPECT_EQ(moves, (std::vector<int>{0, 0}));
    EXPECT_EQ(bar.x(), 100);

    moves.clear();
    // The centre is 100 plus 2, so a range of 30 and 50 allows 72 to 152; a drag of 20 moves it to
    // 122 and reports 20.
    bar.SetRange(30, 50);
    drag(20);
    EXPECT_EQ(bar.GetCentre(), 122);
    // A drag of 200 stops at 152 and reports only the 30 it actually moved.
    drag(200); // stops at the highest position, 102 + 50
    EXPECT_EQ(bar.GetCentre(), 152);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(2, 50));
    EXPECT_TRUE(bar.IsDragging());
    SaveScreenshot(&window, QStringLiteral("SplitterBar_tracking"));
    // A press and release at the same point reports 0 and ends the drag.
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(2, 50)); // released where it started
    EXPECT_EQ(moves, (std::vector<int>{20, 30, 0}));
    EXPECT_FALSE(bar.IsDragging());

    // A horizontal bar moves up and down; limits are set directly.
    CSplitterBar across;
    ASSERT_TRUE(across.Create({10, 250, 300, 5}, &window, 1535));
    // SetLimits takes absolute positions: the centre starts at 252, a drag of 102 upwards stops at
    // 200 and reports -52, leaving the top at 198.
    across.SetLimits(200, 280);
    std::vector<int> down;
    QObject::connect(&across, &CSplitterBar::Moved, [&down](int distance) { down.push_back(distance); });
    QTest::mousePress(&across, Qt::LeftButton, {}, QPoint(50, 2));
    QTest::mouseMove(&across, QPoint(50, -100));
    QTest::mouseRelease(&across, Qt::LeftButton, {}, QPoint(50, -100));
    EXPECT_EQ(down, (std::vector<int>{-52}));
    EXPECT_EQ(across.y(), 198);
    EXPECT_EQ(across.x(), 10);
}

TEST(SplitterBar, NeighboursMoveByTheReportedDistance)
{
    struct Case
    {
        bool width;
        int kind;
        QRect result;
    };
    const QRect start(50, 60, 100, 80);
    // A distance of 10 with each kind: width kind 1 grows to the right, 2 grows to the left, 5
    // moves right; height kind 3 grows down, 4 grows up, 6 moves down; width kind 3 and height
    // kind 1 change nothing.
    const Case cases[] = {
        {true, 1, {50, 60, 110, 80}},
        {true, 2, {40, 60, 110, 80}},
        {true, 5, {60, 60, 100, 80}},
        {false, 3, {50, 60, 100, 90}},
        {false, 4, {50, 50, 100, 90}},
        {false, 6, {50, 70, 100, 80}},
        {true, 3, start},
        {false, 1, start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget parent;
        QWidget control(&parent);
        control.setGeometry(start);
        if (c.width)
            CSplitterBar::ChangeWidth(&control, 10, c.kind);
        else
            CSplitterBar::ChangeHeight(&control, 10, c.kind);
        EXPECT_EQ(control.geometry(), c.result);
    }
    QWidget alone;
    alone.setGeometry(start);
    // A widget with no parent keeps its size.
    CSplitterBar::ChangeWidth(&alone, 10, 1);
    EXPECT_EQ(alone.geometry().size(), start.size());
}

TEST(MultiLineHeaderCtrl, IsTwoTextLinesHigh)
{
    QTreeWidget list;
    auto *header = new CMultiLineHeaderCtrl(&list);
    list.setHeader(header);
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Izmaksu veids"), QStringLiteral("Summa ar PVN, EUR"), QStringLiteral("%")});
    list.resize(360, 120);
    list.show();
    QCoreApplication::processEvents();
    const int line = header->fontMetrics().boundingRect(QStringLiteral("test")).height();
    // The header's height is two text lines of the header font plus 3 pixels.
    EXPECT_EQ(header->sizeHint().height(), 2 * line + 3);
    EXPECT_EQ(header->height(), 2 * line + 3);
    SaveScreenshot(&list, QStringLiteral("MultiLineHeaderCtrl"));
}

TEST(MappedBitmapButton, FourImagesForTheFourStates)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QPushButton(QStringLiteral("x"), &window);
    layout->addWidget(other);
    auto *button = new CMappedBitmapButton(&window);
    layout->addWidget(button);
    QPalette colors = button->palette();
    colors.setColor(QPalette::Button, QColor(10, 20, 30));
    button->setPalette(colors);
    // The strip is split into four 16 by 16 images and the button takes the size of one.
    ASSERT_TRUE(button->LoadBitmaps(FourStateStrip()));
    EXPECT_EQ(button->GetImageCount(), 4);
    EXPECT_EQ(button->GetImageSize(), QSize(16, 16));
    EXPECT_EQ(button->size(), QSize(16, 16));
    ASSERT_TRUE(ShowActive(&window));
    // Another button holds the focus, so this one starts in its normal state.
    other->setFocus();

    // The middle of the button shows which frame is painted.
    const auto shown = [button] { return button->grab().toImage().pixelColor(8, 8); };
    EXPECT_EQ(button->CurrentImage(), 0);
    EXPECT_EQ(shown(), QColor(Qt::red));
    // The strip's button-face grey follows the palette.
    EXPECT_EQ(button->grab().toImage().pixelColor(0, 0), QColor(10, 20, 30));
    // Frame 1 shows while pressed, 2 while focused, 3 while disabled; being disabled is checked
    // with the focus elsewhere.
    button->setDown(true);
    EXPECT_EQ(button->CurrentImage(), 1);
    EXPECT_EQ(shown(), QColor(Qt::green));
    button->setDown(false);
    button->setFocus();
    EXPECT_EQ(button->CurrentImage(), 2);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    other->setFocus();
    button->setEnabled(false);
    EXPECT_EQ(button->CurrentImage(), 3);
    EXPECT_EQ(shown(), QColor(Qt::yellow));

    button->setEnabled(true);
    colors.setColor(QPalette::Button, QColor(200, 100, 0));
    button->setPalette(colors);
    // Changing the palette changes the replaced grey pixel too.
    EXPECT_EQ(button->grab().toImage().pixelColor(0, 0), QColor(200, 100, 0));
}

TEST(MappedBitmapButton, AutoLoadTakesThePlaceholdersPlace)
{
    QWidget dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *placeholder = new QPushButton(QStringLiteral("…"), &dialog);
    placeholder->setObjectName(QStringLiteral("1005"));
    layout->addWidget(new QPushButton(QStringLiteral("a"), &dialog));
    layout->addWidget(placeholder);

    CMappedBitmapButton missing;
    // AutoLoad fails for a control id not in the dialog and for a bitmap id with no bitmap, and
    // leaves the placeholder in place.
    EXPECT_FALSE(missing.AutoLoad(1999, &dialog, kIdToolbarRecords));
    EXPECT_FALSE(missing.AutoLoad(1005, &dialog, 9999)); // no such bitmap
    EXPECT_EQ(FindControl<QPushButton>(&dialog, 1005), placeholder);

    auto *button = new CMappedBitmapButton;
    // On success the button takes the placeholder's parent, its place in the layout and its id as
    // object name, the placeholder leaves the layout, and the button is sized to one image.
    ASSERT_TRUE(button->AutoLoad(1005, &dialog, kIdToolbarRecords));
    EXPECT_EQ(button->parentWidget(), &dialog);
    EXPECT_EQ(layout->indexOf(button), 1);
    EXPECT_EQ(layout->indexOf(placeholder), -1);
    EXPECT_EQ(FindControl<CMappedBitmapButton>(&dialog, 1005), button);
    EXPECT_EQ(button->GetImageCount(), 4);
    EXPECT_EQ(button->size(), button->GetImageSize());
}

TEST(LabelEdit, EscRestoresBeforeItCloses)
{
    struct Case
    {
        Qt::Key key;
        int code;
        const char *text;
    };
    const Case cases[] = {
        {Qt::Key_Escape, 27, "Betonēšana"}, {Qt::Key_Tab, 9, "Betonēšanax"}, {Qt::Key_Return, 13, "Betonēšanax"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        QWidget window;
        int triggered = 0;
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
        auto *edit = new CLabelEdit(QStringLiteral("Betonēšana"), &window);
        edit->setText(QStringLiteral("Betonēšana"));
        window.resize(200, 40);
        ASSERT_TRUE(ShowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_X);
        // While editing, the edit takes Alt+B for itself, so the window's shortcut does not fire.
        QTest::keyClick(edit, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(triggered, 0);
        std::vector<std::pair<int, QString>> closing;
        QObject::connect(edit, &CLabelEdit::Closing,
                         [&closing, edit](int key) { closing.emplace_back(key, edit->text()); });
        QTest::keyClick(edit, c.key);
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0].first, c.code);
        EXPECT_EQ(closing[0].second, QString::fromUtf8(c.text));
        // Closing is emitted with the edit still visible; it hides only once the pending events
        // are processed.
        EXPECT_TRUE(edit->isVisible());
        QCoreApplication::processEvents();
        EXPECT_FALSE(edit->isVisible());
    }
}

TEST(NoPaintEdit, ShowsWhatLiesBelowItsFrame)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, QColor(30, 160, 90));
    window.setPalette(colors);
    auto *edit = new CNoPaintEdit(&window);
    edit->setText(QStringLiteral("teksts"));
    edit->setGeometry(10, 10, 150, 60);
    window.resize(180, 90);
    window.show();
    const QImage image = window.grab().toImage();
    // The inside of the edit shows the parent's window colour and no background of its own; only
    // the frame column at x 10 differs.
    EXPECT_EQ(image.pixelColor(edit->geometry().center()), QColor(30, 160, 90));
    EXPECT_EQ(image.pixelColor(30, 40), QColor(30, 160, 90));
    EXPECT_NE(image.pixelColor(10, 40), QColor(30, 160, 90)); // the frame
}

TEST(StyledListCtrl, RowDataSetsTheRowsLook)
{
    CStyledListCtrl list;
    list.InsertColumn(0, QStringLiteral("Nosaukums"), LVCFMT_LEFT, 160);
    list.InsertColumn(1, QStringLiteral("Summa"), LVCFMT_RIGHT, 90);
    const QPalette &colors = list.palette();
    struct Case
    {
        qint64 data;
        QPalette::ColorRole background;
        QColor text;
        bool bold;
        bool italic;
    };
    // The row data works as bits: 1 sets the dark background, 2 bold, 4 italic and 8 the dark red
    // text, so 15 sets all four.
    const Case cases[] = {
        {0, QPalette::Button, colors.color(QPalette::Text), false, false},
        {1, QPalette::Dark, colors.color(QPalette::Text), false, false},
        {2, QPalette::Button, colors.color(QPalette::Text), true, false},
        {4, QPalette::Button, colors.color(QPalette::Text), false, true},
        {6, QPalette::Button, colors.color(QPalette::Text), true, true},
        {8, QPalette::Button, QColor(128, 0, 0), false, false},
        {15, QPalette::Dark, QColor(128, 0, 0), true, true},
    };
    for (const Case &c : cases) {
        const int row = list.InsertItem(list.GetItemCount(), QStringLiteral("Rinda %1").arg(c.data));
        list.SetItemText(row, 1, QStringLiteral("1 234,50"));
        list.SetItemData(row, c.data);
    }
    list.resize(280, 220);
    list.show();
    QCoreApplication::processEvents();
    SaveScreenshot(&list, QStringLiteral("StyledListCtrl"));
    const QImage image = list.viewport()->grab().toImage();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.data);
        const CStyledListCtrl::RowStyle style = list.GetRowStyle(row);
        EXPECT_EQ(style.background, colors.color(c.background));
        EXPECT_EQ(style.text, c.text);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.italic, c.italic);
        QRect cell;
        ASSERT_TRUE(list.GetCellRect(row, 0, 0, cell));
        // A pixel near the right edge of the first cell, past the short text, shows the row's
        // background.
        EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.center().y()).rgb(), colors.color(c.background).rgb());
    }
}

#include "SmallControlsTest.moc"
