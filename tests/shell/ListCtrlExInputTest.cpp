/*
 * Checks the mouse, keyboard and menu handling of an owner-drawn CListCtrlEx. The fixture places
 * the list with a line edit in a host window and gives it 5 rows and 5 columns of text named by
 * row and column. Each BeginLabelEdit request is recorded in m_edits. Focus starts on the line
 * edit, so a first click also tests how the list takes the focus. Tests cover when edits start,
 * how the cursor moves, context menus and their enabled commands, the templates popup, empty-list
 * text, check boxes, the focus state, scrolling kept in step with a partner list, edit rectangles
 * and column auto-sizing. CloseMenu runs at teardown so that no popup outlives a test.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/TreeItemKinds.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/RecordsTestSupport.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListViewEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// One BeginLabelEdit request: the cell, the starting text and the reason code.
struct Edit
{
    int row, column;
    QString text;
    int reason;
};

class ListInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Object names act as control ids, which FindControl uses to find the list.
        m_host.setObjectName(QStringLiteral("1234"));
        auto *layout = new QVBoxLayout(&m_host);
        m_other = new QLineEdit(&m_host);
        m_other->setObjectName(QStringLiteral("1001"));
        auto *list = new CListCtrlEx(&m_host);
        list->setObjectName(QStringLiteral("1066"));
        layout->addWidget(m_other);
        layout->addWidget(list);
        list->SetListStyle(0, LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
        list->EnableOwnerDraw(true);
        QPixmap image(16, 16);
        image.fill(Qt::darkCyan);
        m_images.Add(image);
        m_images.Add(image);
        // Both images are the same; every row uses image 1, so each row draws an image in column
        // 0.
        list->SetImageList(&m_images, LVSIL_SMALL);
        for (int column = 0; column < 5; ++column)
            list->InsertColumn(column, QStringLiteral("K%1").arg(column), LVCFMT_LEFT, 90);
        for (int row = 0; row < 5; ++row) {
            list->InsertItem(row, QStringLiteral("r%1c0").arg(row), 1);
            list->SetItemData(row, 10 + row);
            for (int column = 1; column < 5; ++column)
                list->SetItemText(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
        }
        m_host.resize(560, 300);
        ASSERT_TRUE(ShowActive(&m_host));
        // Focus starts outside the list.
        m_other->setFocus();
        m_list = FindControl<CListCtrlEx>(1066);
        ASSERT_NE(m_list, nullptr);
        // Each edit request is recorded, not answered, so no editor opens and the list stays the
        // focus widget.
        QObject::connect(m_list, &CListCtrlExHelper::BeginLabelEdit,
                         [this](int row, int column, const QString &text, int reason) {
                             m_edits.push_back({row, column, text, reason});
                         });
    }
    // Closing any popup here means a test that fails early does not leave a menu open for the next
    // one.
    void TearDown() override { CloseMenu(); }

    // Closes the menu; the window gets back the activation the popup took.
    void CloseMenu()
    {
        ClosePopups();
        // The popup took the activation, so it is given back to the host for the focus checks that
        // follow.
        QApplication::setActiveWindow(&m_host);
        QApplication::processEvents();
    }

    template <class T = QWidget> T *FindControl(int id) { return ::FindControl<T>(&m_host, id); }

    // Part 0 is the whole cell; in column 0, part 1 is the image and part 2 the label, as the
    // click test uses them.
    QPoint CellPoint(int row, int column, int part = 0)
    {
        QRect rect;
        EXPECT_TRUE(m_list->GetCellRect(row, column, part, rect));
        return rect.center();
    }
    void Click(const QPoint &point, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_list->viewport(), button, modifiers, point);
    }
    // Null when no popup is open.
    QMenu *OpenMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
    void SelectOnly(int row)
    {
        // Row -1 clears the selection from every row; a row of -1 then leaves nothing selected.
        m_list->SetItemState(-1, 0, LVIS_SELECTED);
        if (row >= 0)
            m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    QWidget m_host;
    QLineEdit *m_other = nullptr;
    CListCtrlEx *m_list = nullptr;
    CImageList m_images{16, 16};
    std::vector<Edit> m_edits;
};

// Puts a 12-byte block on the clipboard under the mime type for kCopyPasteItemFormat. The kind
// fills the first four bytes, little-endian, and the rest stays zero. A negative kind gives an
// empty QMimeData, so the clipboard holds nothing in that format.
void SetClipboardKind(int kind)
{
    auto *mime = new QMimeData;
    if (kind >= 0) {
        QByteArray block(12, '\0');
        qToLittleEndian<qint32>(kind, block.data());
        mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), block);
    }
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

TEST_F(ListInput, ClicksStartEditingOnTheFocusedRowsCursorCell)
{
    // The first click focuses the list and selects the row: nothing to edit yet.
    Click(CellPoint(1, 2));
    EXPECT_TRUE(m_list->hasFocus());
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>{1});
    // The clicked column becomes the edit cursor even on this first click.
    EXPECT_EQ(m_list->GetEditCursor(), 2);
    EXPECT_TRUE(m_edits.empty());

    // The same cell again asks for an editor.
    Click(CellPoint(1, 2));
    ASSERT_EQ(m_edits.size(), 1u);
    EXPECT_EQ(m_edits[0].row, 1);
    EXPECT_EQ(m_edits[0].column, 2);
    EXPECT_EQ(m_edits[0].text, QStringLiteral("r1c2"));
    EXPECT_EQ(m_edits[0].reason, kEditStartClick);

    // Another column of the row only moves the cursor.
    Click(CellPoint(1, 3));
    EXPECT_EQ(m_list->GetEditCursor(), 3);
    EXPECT_EQ(m_edits.size(), 1u);

    // Column 0: its label edits, its image never.
    Click(CellPoint(1, 0, 2));
    EXPECT_EQ(m_list->GetEditCursor(), 0);
    EXPECT_EQ(m_edits.size(), 1u);
    Click(CellPoint(1, 0, 1));
    EXPECT_EQ(m_list->GetEditCursor(), 0);
    EXPECT_EQ(m_edits.size(), 1u);
    Click(CellPoint(1, 0, 2));
    ASSERT_EQ(m_edits.size(), 2u);
    EXPECT_EQ(m_edits[1].column, 0);
    EXPECT_EQ(m_edits[1].text, QStringLiteral("r1c0"));

    // A row that was not focused is only selected.
    Click(CellPoint(3, 0, 2));
    EXPECT_EQ(m_edits.size(), 2u);
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>{3});

    // The cursor follows the display order.
    m_list->header()->moveSection(4, 0);
    // Column 4 now sits at display position 0, so clicking it puts the cursor on 0.
    Click(CellPoint(3, 4));
    EXPECT_EQ(m_list->GetEditCursor(), 0);
    SaveScreenshot(&m_host, QStringLiteral("ListCtrlEx_cursor"));
}

TEST_F(ListInput, DoubleClickEditsTheClickedCell)
{
    Click(CellPoint(2, 1));
    // The double-click edits the clicked cell, although row 2's cursor was on column 1.
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, CellPoint(2, 4));
    ASSERT_EQ(m_edits.size(), 1u);
    EXPECT_EQ(m_edits[0].row, 2);
    EXPECT_EQ(m_edits[0].column, 4);
    EXPECT_EQ(m_edits[0].reason, kEditStartClick);
    // A double-click on the image of column 0 starts no edit.
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, CellPoint(2, 0, 1));
    EXPECT_EQ(m_edits.size(), 1u);
}

TEST_F(ListInput, KeysStartEditsAndMoveTheCursor)
{
    m_list->setFocus();
    // Nothing selected: nothing to edit.
    QTest::keyClick(m_list, Qt::Key_F2);
    QTest::keyClick(m_list, 'q');
    EXPECT_TRUE(m_edits.empty());

    SelectOnly(1);
    m_list->SetEditColumn(2);
    QTest::keyClick(m_list, Qt::Key_F2);
    QTest::keyClick(m_list, 'x');
    // Ctrl+X starts no edit, so only F2 and the plain character do.
    QTest::keyClick(m_list, 'x', Qt::ControlModifier);
    ASSERT_EQ(m_edits.size(), 2u);
    EXPECT_EQ(m_edits[0].reason, kEditStartF2);
    EXPECT_EQ(m_edits[0].text, QStringLiteral("r1c2"));
    EXPECT_EQ(m_edits[1].reason, kEditStartChar);
    EXPECT_EQ(m_edits[1].column, 2);
    // A typed character starts the edit with that character as the text, not the cell's text.
    EXPECT_EQ(m_edits[1].text, QStringLiteral("x"));

    m_list->SetColumnFlags(3, kColumnReadOnly);
    m_list->SetColumnFlags(4, 0);
    // Return moves forward from column 2 past read-only column 3 to 4, and Shift+Return moves from
    // 4 back over 3 to 2.
    QTest::keyClick(m_list, Qt::Key_Return);
    EXPECT_EQ(m_list->GetEditCursor(), 4);
    QTest::keyClick(m_list, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_list->GetEditCursor(), 2);
    // The arrows step over every column, read-only or not, and stop at the ends.
    QTest::keyClick(m_list, Qt::Key_Right);
    EXPECT_EQ(m_list->GetEditCursor(), 3);
    QTest::keyClick(m_list, Qt::Key_Right);
    QTest::keyClick(m_list, Qt::Key_Right);
    EXPECT_EQ(m_list->GetEditCursor(), 4);
    // Six steps left from 4 are more than enough to reach the first column, where the cursor
    // stops.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(m_list, Qt::Key_Left);
    EXPECT_EQ(m_list->GetEditCursor(), 0);
    // Moving the cursor leaves the selection alone.
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>{1});
}

TEST_F(ListInput, ContextMenuNeedsTheFocusAndReflectsTheSelection)
{
    m_list->SetContextMenu(kIdMenuCostRecords);
    SelectOnly(-1);
    // An unfocused list shows nothing and does not take the focus.
    Click(CellPoint(1, 1), {}, Qt::RightButton);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(m_other->hasFocus());

    m_list->setFocus();
    Click(CellPoint(1, 1), {}, Qt::RightButton);
    QMenu *menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The menu is named after its resource id.
    EXPECT_EQ(menu->objectName(), QStringLiteral("208"));
    QAction *remove = FindMenuCommand(menu, kCmdDeleteCostRecords);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    // The command's text comes from the string table, at entry kIdsMenuCostRecords plus 5.
    EXPECT_EQ(remove->text(), LoadString(kIdsMenuCostRecords + 5));
    EXPECT_TRUE(FindMenuCommand(menu, kCmdNewLabourRecord)->isEnabled());
    // The right press selects nothing.
    EXPECT_TRUE(m_list->GetSelectedItems().isEmpty());
    CloseMenu();

    SelectOnly(1);
    QSignalSpy commands(m_list, &CListCtrlEx::CommandTriggered);
    // Right-clicking row 3 while row 1 is selected keeps row 1 selected, and the delete command
    // becomes enabled.
    Click(CellPoint(3, 1), {}, Qt::RightButton);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(FindMenuCommand(menu, kCmdDeleteCostRecords)->isEnabled());
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>{1});
    SaveScreenshot(menu, QStringLiteral("ListCtrlEx_menu_208"));
    // Triggering a menu command emits CommandTriggered with the command's id.
    FindMenuCommand(menu, kCmdDeleteCostRecords)->trigger();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].at(0).toInt(), kCmdDeleteCostRecords);
    CloseMenu();

    // From the keyboard the menu opens at the selected row.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(m_list, &key);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QRect icon;
    m_list->GetCellRect(1, 0, 1, icon);
    // The menu is expected at row 1's image, half the image height in from its left edge and at
    // its vertical centre, within 2 pixels.
    const QPoint expected = m_list->viewport()->mapToGlobal(QPoint(icon.left() + icon.height() / 2, icon.center().y()));
    EXPECT_LE((menu->pos() - expected).manhattanLength(), 2);
}

TEST_F(ListInput, PasteOnlyForItsOwnClipboardKind)
{
    m_list->setFocus();
    struct Case
    {
        int menu;
        int clipboard; // -1: nothing of ours
        bool pasteEnabled;
    } cases[] = {
        {kIdMenuOverheadLines, 2, true},   {kIdMenuOverheadLines, 3, false}, {kIdMenuOverheadLines, 0, false},
        {kIdMenuOverheadLines, -1, false}, {kIdMenuSignatures, 3, true},     {kIdMenuSignatures, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << " clipboard " << c.clipboard);
        SetClipboardKind(c.clipboard);
        m_list->SetContextMenu(c.menu);
        SelectOnly(2);
        Click(CellPoint(2, 1), {}, Qt::RightButton);
        QMenu *menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(FindMenuCommand(menu, kCmdEditPaste)->isEnabled(), c.pasteEnabled);
        EXPECT_TRUE(FindMenuCommand(menu, kCmdEditCopy)->isEnabled());
        // Copy has an image on the overhead lines' toolbar only.
        EXPECT_EQ(FindMenuCommand(menu, kCmdEditCopy)->icon().isNull(), c.menu == kIdMenuSignatures);
        CloseMenu();
    }
    SelectOnly(-1);
    Click(CellPoint(2, 1), {}, Qt::RightButton);
    // The menu opens even with nothing selected, but its row commands are disabled.
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_FALSE(FindMenuCommand(OpenMenu(), kCmdEditCopy)->isEnabled());
    EXPECT_FALSE(FindMenuCommand(OpenMenu(), kCmdDeleteSignatures)->isEnabled());
    EXPECT_FALSE(FindMenuCommand(OpenMenu(), kCmdNewCompanySignature)->icon().isNull());
    SaveScreenshot(OpenMenu(), QStringLiteral("ListCtrlEx_menu_301"));
}

TEST_F(ListInput, MenusDisableTheirRowCommandsWithoutASelection)
{
    m_list->setFocus();
    SelectOnly(-1);
    struct Case
    {
        int menu;
        std::vector<int> disabled;
        std::vector<int> enabled;
        // A command expected to carry an image; 0 skips that check.
        int toolbarImage; // a command with an image, or 0
    } cases[] = {
        {kIdMenuPriceList, {kCmdDeletePriceRows}, {kCmdNewPriceRow}, 0},
        {kIdMenuRecords, {kCmdDeleteRecord}, {kCmdNewRecord}, kCmdNewRecord},
        {kIdMenuSummaryParts, {kCmdOpenPart, kCmdLocatePart, kCmdDetachPart}, {kCmdAddPart}, 0},
        {kIdMenuOverheadLines, {kCmdEditCopy, kCmdDeleteOverheadLines}, {kCmdNewOverheadLine}, kCmdEditPaste},
        {kIdMenuCostRecordsExtended, {}, {kCmdNewAuxOtherRecord, kCmdDeleteCostRecords}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        m_list->SetContextMenu(c.menu);
        Click(CellPoint(0, 1), {}, Qt::RightButton);
        QMenu *menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (const int command : c.disabled)
            EXPECT_FALSE(FindMenuCommand(menu, command)->isEnabled()) << command;
        for (const int command : c.enabled)
            EXPECT_TRUE(FindMenuCommand(menu, command)->isEnabled()) << command;
        if (c.toolbarImage) {
            EXPECT_FALSE(FindMenuCommand(menu, c.toolbarImage)->icon().isNull());
        }
        CloseMenu();
    }
}

TEST_F(ListInput, TemplatesPopupListsTheActiveTemplates)
{
    // Templates live in the main source's settings, not in the program's.
    ScopedAppState state;
    XmlDocPtr programSettings = MakeXmlDoc();
    programSettings->load_string(
        R"(<settings><templates><item id="3" name="Ne šeit" order="0" active="1"/></templates></settings>)");
    state.SetSettingsXml(programSettings);
    const ScopedMainSource source(R"(<settings><templates>
        <item id="7" name="Otrais" order="1" active="1"/>
        <item id="5" name="Pirmais" order="0" active="1"/>
        <item id="9" name="Izslēgts" order="2" active="0"/>
        <item id="11" name="Bez kārtas" active="1"/>
        </templates></settings>)");
    ASSERT_TRUE(source.Loaded());
    m_list->SetContextMenu(kIdMenuCostRecords);
    m_list->setFocus();
    for (const int current : {7, 0}) {
        SCOPED_TRACE(current);
        g_nCurrentTemplateId = current;
        Click(CellPoint(0, 1), {}, Qt::RightButton);
        QMenu *menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        // The templates popup is the last entry of the cost records menu.
        QMenu *templates = menu->actions().constLast()->menu();
        ASSERT_NE(templates, nullptr);
        QStringList shown;
        for (QAction *action : templates->actions())
            shown << QStringLiteral("%1 %2%3")
                         .arg(action->data().toInt())
                         .arg(action->text(), action->isChecked() ? " *" : "");
        const QString none = LoadString(kIdsNoTemplate) + (current == 0 ? " *" : "");
        // Active templates are listed by their order attribute, with ids 3101 and 3102 after the
        // no-template entry 3100. The inactive template and the one without an order are left out,
        // and the check mark follows g_nCurrentTemplateId.
        const QStringList want = {QStringLiteral("3100 ") + none, QStringLiteral("3101 Pirmais"),
                                  QStringLiteral("3102 Otrais") + (current == 7 ? " *" : ""),
                                  QStringLiteral("33015 ") + LoadString(kIdsMenuCostRecords + 7)};
        EXPECT_EQ(shown, want);
        CloseMenu();
    }
    // Resets the global so that later tests start with no current template.
    g_nCurrentTemplateId = 0;
}

TEST_F(ListInput, EmptyTextOnlyOnAnEmptyList)
{
    m_list->DeleteAllItems();
    // A frame of the empty list without any hint, to compare against.
    const QImage plain = m_list->viewport()->grab().toImage();
    m_list->SetEmptyText(kIdsListEmptyHint);
    EXPECT_EQ(m_list->GetEmptyText(), LoadString(kIdsListEmptyHint));
    const QImage withText = m_list->viewport()->grab().toImage();
    EXPECT_NE(plain, withText);
    // The text starts at the top of the area under the header, centred.
    bool inkAtTop = false;
    for (int x = 0; x < withText.width() && !inkAtTop; ++x) {
        for (int y = 0; y < 20 && !inkAtTop; ++y)
            inkAtTop = withText.pixelColor(x, y) != withText.pixelColor(0, withText.height() - 1);
    }
    EXPECT_TRUE(inkAtTop);
    SaveScreenshot(&m_host, QStringLiteral("ListCtrlEx_empty"));

    m_list->InsertItem(0, QStringLiteral("row"));
    const QImage rowWithText = m_list->viewport()->grab().toImage();
    m_list->SetEmptyText(0);
    // Once the list has a row, the hint is not drawn, so removing it changes nothing on screen.
    EXPECT_EQ(rowWithText, m_list->viewport()->grab().toImage());
}

TEST_F(ListInput, CheckBoxesToggleWithoutSelecting)
{
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_CHECKBOXES);
    SelectOnly(1);
    m_list->setFocus();
    EXPECT_FALSE(m_list->GetCheck(3));
    QSignalSpy changes(m_list, &CListCtrlExHelper::ItemStateChanged);
    QRect state;
    ASSERT_TRUE(m_list->GetStateIconRect(3, state));
    ASSERT_FALSE(state.isEmpty());
    // A click on the state icon toggles the check of row 3 without selecting it, and emits
    // ItemStateChanged once.
    Click(state.center());
    EXPECT_TRUE(m_list->GetCheck(3));
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>{1});
    EXPECT_EQ(changes.size(), 1);
    Click(state.center());
    EXPECT_FALSE(m_list->GetCheck(3));
    SaveScreenshot(&m_host, QStringLiteral("ListCtrlEx_checkboxes"));
}

TEST_F(ListInput, TheFirstSelectedRowTakesTheFocusState)
{
    m_list->SetItemState(-1, 0, LVIS_SELECTED);
    m_list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_list->SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    m_list->setFocus();
    // When the list gains focus, the first selected row, 2, takes the focused state and row 4 does
    // not.
    EXPECT_TRUE(m_list->GetItemState(2, LVIS_FOCUSED));
    EXPECT_FALSE(m_list->GetItemState(4, LVIS_FOCUSED));
    m_other->setFocus();
    // Losing focus clears the focused state but leaves the row selected.
    EXPECT_FALSE(m_list->GetItemState(2, LVIS_FOCUSED));
    EXPECT_EQ(m_list->GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(ListInput, ScrollingKeepsThePartnerInStep)
{
    CListCtrlEx partner(&m_host);
    m_host.layout()->addWidget(&partner);
    partner.InsertColumn(0, QStringLiteral("P"));
    for (int row = 0; row < 100; ++row) {
        partner.InsertItem(row, QString::number(row));
        // The list gets 100 more rows, 105 in all, so both lists can scroll.
        m_list->InsertItem(m_list->GetItemCount(), QString::number(row));
    }
    QApplication::processEvents();
    m_list->SetPartnerList(&partner);
    const auto partnerShows = [&](int row) {
        return row >= partner.GetTopIndex() && row < partner.GetTopIndex() + partner.GetCountPerPage();
    };
    QScrollBar *bar = m_list->verticalScrollBar();
    // Paging down through the list's own scroll bar must bring its new top row into the partner's
    // view.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_GT(m_list->GetTopIndex(), 0);
    EXPECT_TRUE(partnerShows(m_list->GetTopIndex()));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_TRUE(partnerShows(m_list->GetTopIndex()));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // After paging up from the end, the row just below the list's page is the one expected to be
    // in the partner's view.
    EXPECT_TRUE(partnerShows(m_list->GetTopIndex() + m_list->GetCountPerPage()));
    // Scrolling by the program moves the partner not.
    const int partnerTop = partner.GetTopIndex();
    m_list->EnsureVisible(0, false);
    EXPECT_EQ(partner.GetTopIndex(), partnerTop);

    QSignalSpy forwarded(m_list, &CListCtrlEx::HorizontalScrolled);
    // Narrowing the host makes the five 90-pixel columns overflow, so a horizontal scroll range
    // appears.
    m_host.resize(300, 300);
    QApplication::processEvents();
    ASSERT_GT(m_list->horizontalScrollBar()->maximum(), 0);
    m_list->SetForwardHScroll(true);
    m_list->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(forwarded.size(), 1);
    // The forwarded value is the scroll bar's new position.
    EXPECT_EQ(forwarded[0].at(0).toInt(), m_list->horizontalScrollBar()->value());
    // Scrolling done by the program does not forward a horizontal scroll.
    m_list->EnsureColumnVisible(0);
    EXPECT_EQ(forwarded.size(), 1);
}

TEST_F(ListInput, EditRectangleScrollsTheCellIntoView)
{
    // In a 260-pixel host, column 4 starts out of view, and GetEditRect must scroll it in.
    m_host.resize(260, 300);
    QApplication::processEvents();
    QRect rect;
    ASSERT_TRUE(m_list->GetEditRect(rect, 3, 4));
    EXPECT_GE(rect.left(), 0);
    EXPECT_LE(rect.right(), m_list->viewport()->width() - 1);
    QRect cell;
    m_list->GetCellRect(3, 4, 0, cell);
    EXPECT_EQ(rect.left(), cell.left());
    EXPECT_EQ(rect.top(), cell.top());
    // Column 0 leaves its image uncovered.
    ASSERT_TRUE(m_list->GetEditRect(rect, 3, 0));
    QRect label;
    m_list->GetCellRect(3, 0, 2, label);
    EXPECT_EQ(rect.left(), label.left());
    // A column 4 pixels wide gives no edit rectangle; neither does column 5 or row 9, which are
    // out of range.
    m_list->SetColumnWidth(2, 4);
    EXPECT_FALSE(m_list->GetEditRect(rect, 3, 2));
    EXPECT_FALSE(m_list->GetEditRect(rect, 3, 5));
    EXPECT_FALSE(m_list->GetEditRect(rect, 9, 1));
}

TEST_F(ListInput, FirstColumnModeSizesTheLabelColumnsToTheirText)
{
    m_list->SetFirstColumnMode(true);
    m_list->SetItemText(2, 2, QStringLiteral("a much longer text in column two"));
    m_list->SetItemText(4, 0, QStringLiteral("the longest text of column zero"));
    // Column 2 is shown first, so in this mode the row's images move into it.
    m_list->header()->moveSection(2, 0); // shows 2 0 1 3 4
    QApplication::processEvents();
    // The row's images stand in the column shown first.
    QRect label, cell;
    ASSERT_TRUE(m_list->GetCellRect(0, 0, 2, label));
    ASSERT_TRUE(m_list->GetCellRect(0, 2, 0, cell));
    const int labelOffset = label.left() - cell.left();
    // The label starts 2 pixels plus the 16-pixel image into the first shown column.
    EXPECT_EQ(labelOffset, 2 + 16);

    const QFontMetrics metrics(m_list->font());
    const int widest2 = metrics.horizontalAdvance(QStringLiteral("a much longer text in column two"));
    const int widest0 = metrics.horizontalAdvance(QStringLiteral("the longest text of column zero"));
    QHeaderView *header = m_list->header();
    const auto doubleClickDivider = [&](int column) {
        // The last pixel of a section is its divider, and a double-click there sizes the column to
        // its widest text.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    doubleClickDivider(2);
    // The column shown first adds the label offset and 2 pixels to its text, then 6 more; for text
    // 200 wide that is 200 + 18 + 2 + 6 = 226.
    EXPECT_EQ(m_list->GetColumnWidth(2), widest2 + labelOffset + 2 + 6);
    doubleClickDivider(0);
    // Column 0 no longer holds the images, so it takes only 6 on each side of its text.
    EXPECT_EQ(m_list->GetColumnWidth(0), widest0 + 6 + 6);

    // Ctrl with the numpad plus sizes every column.
    m_list->SetColumnWidth(0, 20);
    m_list->SetColumnWidth(2, 20);
    m_list->SetColumnWidth(3, 7);
    m_list->setFocus();
    QTest::keyPress(m_list, Qt::Key_Control);
    QTest::keyClick(m_list, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyRelease(m_list, Qt::Key_Control);
    EXPECT_EQ(m_list->GetColumnWidth(2), widest2 + labelOffset + 2 + 6);
    EXPECT_EQ(m_list->GetColumnWidth(0), widest0 + 6 + 6);
    // Column 3 starts at 7 pixels and is sized to its text as well.
    EXPECT_GT(m_list->GetColumnWidth(3), metrics.horizontalAdvance(QStringLiteral("r0c3")));
    SaveScreenshot(&m_host, QStringLiteral("ListCtrlEx_first_column_mode"));
}

TEST(ListViewExInput, EditsStartOnlyFromF2)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *view = new CListViewEx(&host);
    layout->addWidget(view);
    for (int column = 0; column < 3; ++column)
        view->InsertColumn(column, QStringLiteral("K%1").arg(column), LVCFMT_LEFT, 80);
    for (int row = 0; row < 3; ++row) {
        view->InsertItem(row, QStringLiteral("r%1").arg(row));
        view->SetItemText(row, 1, QStringLiteral("v%1").arg(row));
    }
    host.resize(300, 200);
    ASSERT_TRUE(ShowActive(&host));
    QSignalSpy edits(view, &CListCtrlExHelper::BeginLabelEdit);
    QRect cell;
    ASSERT_TRUE(view->GetCellRect(1, 1, 0, cell));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(view, 'x');
    // In a CListViewEx, neither a second click on the focused cell nor a typed character starts an
    // edit.
    EXPECT_EQ(edits.size(), 0);
    EXPECT_EQ(view->GetSelectedItems(), QList<int>{1});
    view->SetEditColumn(1);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->GetEditCursor(), 2);
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_EQ(edits.size(), 1);
    // The edit starts on column 2, where the right arrow moved the cursor, and the fourth signal
    // argument holds the F2 reason.
    EXPECT_EQ(edits[0].at(1).toInt(), 2);
    EXPECT_EQ(edits[0].at(3).toInt(), int(kEditStartF2));
    SaveScreenshot(&host, QStringLiteral("ListViewEx"));
}
