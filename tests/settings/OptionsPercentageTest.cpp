/*
 * Tests the overheads page, which edits the estimate's income percentage lines, in document mode
 * and in defaults mode. CPageFixture builds an estimate with one work and the given lines, a
 * calculator over it and an empty settings document, then shows and activates the page as a sheet
 * would. The page edits a private working document, and its lines reach another document only
 * through SaveToDocument. The tests cover new, delete and move, type and value edits through
 * in-place editors, copy and paste through a binary clipboard block, toolbar state, VAT
 * validation, the preview of the calculator's total lines, and saving the lines as settings
 * defaults.
 */
#include "core/CopyPasteBlock.h"
#include "settings/OptionsPercentageDlg.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalLine.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/StyledListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <set>

namespace {

// The extra attributes are pasted raw inside the element.
QByteArray Line(int id, int order, int type, const char *name, const char *extra = "")
{
    return QStringLiteral("<percentage id=\"%1\" order=\"%2\" type=\"%3\" name=\"%4\" %5/>")
        .arg(id)
        .arg(order)
        .arg(type)
        .arg(QString::fromUtf8(name), QString::fromUtf8(extra))
        .toUtf8();
}

// One work of 30 labour and 20 materials, and the income lines given.
QByteArray Estimate(const QByteArray &lines, const char *incomeAttributes = "vat=\"21\" vat_on=\"0\"")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general><document/>"
           "<income " +
           QByteArray(incomeAttributes) + ">" + lines +
           "</income></general>"
           "<item id=\"1\" type=\"0\" order=\"0\" name=\"Darbs\" amount=\"1\">"
           "<subitem id=\"10\" order=\"0\" type=\"32\" name=\"Alga\" count=\"3\" price=\"10\"/>"
           "<subitem id=\"20\" order=\"1\" type=\"64\" name=\"Bloki\" count=\"4\" price=\"5\"/></item>"
           "</data_file>";
}

const QByteArray kThreeLines =
    Line(11, 0, 0, "Virsizdevumi", "sal=\"10\" mat=\"5\" amo=\"5\" oth=\"5\"") + Line(12, 1, 1, "Starpsumma") +
    Line(13, 2, 0, "Peļņa", "sal=\"5\" mat=\"5\" amo=\"5\" oth=\"5\" interm=\"2\" interm_id=\"12\"");

// The page over a calculator of the estimate, in document mode, shown the
// way a sheet activates it.
struct CPageFixture
{
    // Members are built in declaration order, so the document exists before the tree, and both
    // exist before the calculator that uses them.
    explicit CPageFixture(const QByteArray &xml, bool show = true)
        : doc(DocFromXml(xml)), tree(*doc), calc(doc.get(), &tree)
    {
        settings = MakeXmlDoc();
        XmlLoadXml(settings.get(), "<settings><general><income/></general></settings>");
        state.SetSettingsXml(settings);
        state.SetActiveDocument(doc.get());
        page = std::make_unique<COptionsPercentageDlg>(&calc);
        page->SetDefaultsMode(false);
        page->resize(640, 480);
        // Without show the page is never activated, which the never-shown test needs.
        if (show) {
            ShowActive(page.get());
            page->OnSetActive();
        }
    }
    CListCtrlEx *List() const { return page->GetList(); }
    pugi::xml_node Income() const { return page->GetIncomeElement(); }
    // Searches the page's own income element, not the document's, and returns a null node when the
    // id is missing.
    pugi::xml_node LineById(int id) const
    {
        for (pugi::xml_node p : Income().children("percentage"))
            if (p.attribute("id").as_int() == id)
                return p;
        return {};
    }
    QString Attr(int id, const char *name) const { return XmlAttr(LineById(id), name); }
    // Each row's item data is the id of its line.
    pugi::xml_node LineOfRow(int row) const { return LineById(int(List()->GetItemData(row))); }
    // The orders of the lines in row order.
    std::vector<int> Orders() const
    {
        std::vector<int> orders;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            orders.push_back(LineOfRow(row).attribute("order").as_int());
        return orders;
    }
    std::vector<int> RowIds() const
    {
        std::vector<int> ids;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            ids.push_back(int(List()->GetItemData(row)));
        return ids;
    }
    // Replaces the selection with exactly the given rows.
    void Select(std::initializer_list<int> rows)
    {
        List()->clearSelection();
        for (int row : rows)
            List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // The cell editor that an edit opened.
    template <class Editor> Editor *OpenEditor() const { return qobject_cast<Editor *>(page->GetCellEditor()); }

    ScopedAppState state;
    CScriptedMessages messages;
    XmlDocPtr settings;
    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    CEstimateCalc calc;
    std::unique_ptr<COptionsPercentageDlg> page;
};

void PutBlock(const QByteArray &block)
{
    // Replaces the whole clipboard with one entry in the copy-paste item format.
    auto *mime = new QMimeData;
    mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), block);
    QApplication::clipboard()->setMimeData(mime);
}

// An amount as the lists show it, digit groups and all.
double Amount(QString text)
{
    // Strips everything but digits, point, comma and minus; for example "1 234,50" becomes
    // "1234,50".
    return ParseNumber(text.remove(QRegularExpression(QStringLiteral("[^0-9.,-]"))));
}

QString PasteText(const QString &inner)
{
    // Wraps lines in the copy_paste_data root element that paste blocks carry.
    return QStringLiteral("<copy_paste_data>") + inner + QStringLiteral("</copy_paste_data>");
}

} // namespace

TEST(OptionsPercentage, APageNeverShownWritesNothing)
{
    CPageFixture f(Estimate(kThreeLines), false);
    XmlDocPtr target = MakeXmlDoc();
    XmlLoadXml(target.get(), Estimate(Line(99, 0, 2, "Cits", "sal=\"1\"")));
    const QByteArray before = XmlToUtf8(*target);
    // A page that was never activated leaves the target exactly as it was.
    f.page->SaveToDocument(target, true);
    EXPECT_EQ(XmlToUtf8(*target), before);

    // Shown, it writes its lines.
    f.page->OnSetActive();
    f.page->SaveToDocument(target, true);
    EXPECT_NE(XmlToUtf8(*target), before);
    // After activation the page writes its three lines in place of the target's one.
    EXPECT_EQ(target->child("data_file").child("general").child("income").select_nodes("percentage").size(), 3u);
}

TEST(OptionsPercentage, TheWorkingDocumentIsPrivateUntilSaved)
{
    CPageFixture f(Estimate(kThreeLines));
    const QByteArray before = XmlToUtf8(*f.doc->GetDom());
    ASSERT_EQ(f.List()->GetItemCount(), 3);
    // Column 0 shows a caption for a type-0 line but the name for the subtotal. Column 2 is sal.
    EXPECT_EQ(f.List()->GetItemText(0, 0), QStringLiteral("Procenti darbiem"));
    EXPECT_EQ(f.List()->GetItemText(1, 0), QStringLiteral("Starpsumma"));
    EXPECT_EQ(f.List()->GetItemText(0, 2), QStringLiteral("10"));
    f.Select({0});
    f.messages.Answer(IDYES);
    f.page->OnDeleteLines();
    EXPECT_EQ(f.List()->GetItemCount(), 2);
    // Deleting changes only the working copy, which carries version 1.0.
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    EXPECT_EQ(f.page->GetWorkingDocument()->child("data_file").attribute("version").as_string(), std::string("1.0"));
}

TEST(OptionsPercentage, NewLinesGoUnderTheSelectionAndMoveTheLaterOnes)
{
    {
        CPageFixture f(Estimate(QByteArray()));
        ASSERT_EQ(f.List()->GetItemCount(), 0);
        f.page->OnNewLine();
        ASSERT_EQ(f.List()->GetItemCount(), 1);
        EXPECT_EQ(f.LineOfRow(0).attribute("order").as_int(), 0);
        EXPECT_EQ(XmlAttr(f.LineOfRow(0), "name"), LoadString(kIdsUnnamed));
        EXPECT_EQ(XmlAttr(f.LineOfRow(0), "type"), QStringLiteral("0"));
        EXPECT_EQ(f.List()->GetItemText(0, 0), QStringLiteral("Procenti darbiem"));
        // The name cell is being edited.
        EXPECT_TRUE(f.OpenEditor<QLineEdit>());
    }
    CPageFixture f(Estimate(kThreeLines));
    f.Select({1});
    f.page->OnNewLine();
    // Closes the name editor that the new line opened.
    f.page->EndCellEdit();
    ASSERT_EQ(f.List()->GetItemCount(), 4);
    const std::vector<int> ids = f.RowIds();
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[1], 12);
    EXPECT_EQ(ids[3], 13);
    EXPECT_EQ(f.Orders(), (std::vector<int>{0, 1, 2, 3}));
    // The new line becomes the selection.
    EXPECT_TRUE(f.List()->GetSelectedItems() == QList<int>{2});
}

TEST(OptionsPercentage, TypeAndValueEdits)
{
    CPageFixture f(Estimate(kThreeLines + Line(14, 3, 0, "Cits")));
    // A subtotal or total line has no values to edit.
    f.page->EditCell(1, 2);
    // Row 1 is the subtotal, and its value column opens no editor.
    EXPECT_FALSE(f.OpenEditor<QLineEdit>());

    // "Starpsumma" renames a line only while it is unnamed.
    f.page->OnNewLine();
    f.page->EndCellEdit();
    const int fresh = f.List()->GetSelectedItems().front();
    const std::vector<int> ids = f.RowIds();
    const int other = int(std::find(ids.begin(), ids.end(), 14) - ids.begin());
    struct Case
    {
        int row;
        QString name;
    };
    for (const Case &c : {Case{fresh, LoadString(kIdsSubtotalLineName)}, Case{other, QStringLiteral("Cits")}}) {
        f.page->EditCell(c.row, 0);
        auto *editor = f.OpenEditor<CInPlaceList>();
        ASSERT_TRUE(editor) << c.row;
        // Picks type 1 in the in-place list. Return commits it, and processing events lets the
        // commit finish.
        editor->setCurrentIndex(editor->findData(1));
        editor->hidePopup();
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(XmlAttr(f.LineOfRow(c.row), "type"), QStringLiteral("1")) << c.row;
        EXPECT_EQ(XmlAttr(f.LineOfRow(c.row), "name"), c.name) << c.row;
        EXPECT_EQ(f.List()->GetItemText(c.row, 1), c.name) << c.row;
        f.page->EditCell(c.row, 3);
        // After becoming a subtotal the line's value cells open no editor.
        EXPECT_FALSE(f.OpenEditor<QLineEdit>()) << c.row;
    }

    // Twelve and a half with a comma or a point is the same stored text;
    // an empty cell removes the value, an unreadable one stores 0.
    struct Value
    {
        const char *typed;
        const char *stored; // null: no attribute
    };
    for (const Value &v : {Value{"12,5", "12.5"}, Value{"12.5", "12.5"}, Value{"", nullptr}, Value{"abc", "0"}}) {
        f.page->EditCell(0, 3);
        auto *editor = f.OpenEditor<QLineEdit>();
        ASSERT_TRUE(editor) << v.typed;
        editor->setText(QString::fromUtf8(v.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        const pugi::xml_attribute mat = f.LineById(11).attribute("mat");
        if (v.stored) {
            EXPECT_EQ(std::string(mat.value()), v.stored) << v.typed;
            EXPECT_EQ(f.List()->GetItemText(0, 3), QString::fromUtf8(v.stored)) << v.typed;
        } else {
            EXPECT_FALSE(mat) << v.typed;
        }
    }
    // Escape stores nothing.
    f.page->EditCell(0, 2);
    auto *editor = f.OpenEditor<QLineEdit>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("77"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f.Attr(11, "sal"), QStringLiteral("10"));
}

TEST(OptionsPercentage, LinksToASubtotalFollowItsPlace)
{
    // Line 13 is linked to the subtotal 12 above it; line 11 has no base.
    enum Change { MoveSubtotalDown, DeleteSubtotal, Nothing };
    // Nothing runs first as the baseline in which the link holds.
    for (Change change : {Nothing, MoveSubtotalDown, DeleteSubtotal}) {
        SCOPED_TRACE(int(change));
        CPageFixture f(Estimate(kThreeLines));
        EXPECT_EQ(f.Attr(11, "interm"), QStringLiteral("0"));
        f.Select({1});
        if (change == MoveSubtotalDown) {
            f.page->OnMoveDown();
            EXPECT_EQ(f.RowIds(), (std::vector<int>{11, 13, 12}));
        } else if (change == DeleteSubtotal) {
            f.messages.Answer(IDYES);
            f.page->OnDeleteLines();
            EXPECT_EQ(f.RowIds(), (std::vector<int>{11, 13}));
        }
        const bool kept = change == Nothing;
        EXPECT_EQ(f.Attr(13, "interm"), kept ? QStringLiteral("2") : QStringLiteral("0"));
        EXPECT_EQ(bool(f.LineById(13).attribute("interm_id")), kept);
    }
}

TEST(OptionsPercentage, DeletingAsksAndRenumbers)
{
    QByteArray five;
    for (int i = 0; i < 5; ++i)
        five += Line(20 + i, i * 10, 0, "L");
    CPageFixture f(Estimate(five));
    f.Select({1, 3});
    f.messages.Answer(IDNO);
    // With two rows selected the question is kIdsDeleteSelectedEntries; answering no deletes
    // nothing.
    f.page->OnDeleteLines();
    EXPECT_EQ(f.List()->GetItemCount(), 5);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDeleteSelectedEntries));

    f.Select({1, 3});
    f.messages.Answer(IDYES);
    f.page->OnDeleteLines();
    EXPECT_EQ(f.RowIds(), (std::vector<int>{20, 22, 24}));
    // The remaining lines are renumbered 0 to 2, and the selection ends on row 2.
    EXPECT_EQ(f.Orders(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(f.List()->GetSelectedItems() == QList<int>{2});

    f.Select({0});
    f.messages.Answer(IDYES);
    f.page->OnDeleteLines();
    // With one row selected the question is kIdsDeleteCurrentEntry.
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDeleteCurrentEntry));
    EXPECT_EQ(f.Orders(), (std::vector<int>{0, 1}));
}

TEST(OptionsPercentage, PastingThreeAfterRowOneOfFive)
{
    QByteArray five;
    for (int i = 0; i < 5; ++i)
        five += Line(20 + i, i, 0, "L");
    CPageFixture f(Estimate(five));
    QString copied;
    for (int i = 0; i < 3; ++i)
        copied += QString::fromUtf8(Line(90 + i, 7, 2, "Jauna", "sal=\"3\""));
    // A block of kind 2 holding three lines.
    PutBlock(MakeCopyPasteBlock(2, 3, PasteText(copied)));
    f.page->UpdateToolbar();
    EXPECT_TRUE(f.page->GetToolbarAction(kCmdEditPaste)->isEnabled());
    f.Select({1});
    f.page->OnPaste();
    ASSERT_EQ(f.List()->GetItemCount(), 8);
    // Old rows 0 and 1 stay, the pasted lines take 2 to 4, the old 2 to 4 move to 5 to 7.
    EXPECT_EQ(f.Attr(20, "order"), QStringLiteral("0"));
    EXPECT_EQ(f.Attr(21, "order"), QStringLiteral("1"));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(f.Attr(20 + i, "order"), QString::number(i + 3)) << i;
    std::vector<int> pastedOrders;
    std::set<qint64> ids;
    for (int row = 0; row < 8; ++row)
        ids.insert(f.List()->GetItemData(row));
    EXPECT_EQ(ids.size(), 8u) << "each pasted line takes a new id";
    for (int row = 2; row < 5; ++row) {
        EXPECT_EQ(XmlAttr(f.LineOfRow(row), "name"), QStringLiteral("Jauna"));
        EXPECT_FALSE(ids.count(90) || ids.count(91) || ids.count(92));
        pastedOrders.push_back(f.LineOfRow(row).attribute("order").as_int());
    }
    // The pasted lines get orders 2 to 4 in place of their copied order 7.
    EXPECT_EQ(pastedOrders, (std::vector<int>{2, 3, 4}));
}

TEST(OptionsPercentage, OnlyAWholeBlockOfOverheadLinesPastes)
{
    const QString one = PasteText(QString::fromUtf8(Line(90, 0, 2, "Jauna", "sal=\"3\"")));
    const QByteArray valid = MakeCopyPasteBlock(2, 1, one);
    // Overwrites the little-endian 32-bit length field at offset 8 of the block's header.
    auto withLength = [&](qint32 length) {
        QByteArray block = valid;
        qToLittleEndian<qint32>(length, block.data() + 8);
        return block;
    };
    QByteArray noTerminator = valid;
    noTerminator.chop(2);
    // The block's last two bytes become an "x" and a zero byte.
    noTerminator.append("x\0", 2);
    struct Case
    {
        const char *what;
        QByteArray block;
        bool pastes;
    };
    const Case cases[] = {
        {"valid", valid, true},
        {"another kind", MakeCopyPasteBlock(3, 1, one), false},
        {"count 0", MakeCopyPasteBlock(2, 0, one), false},
        {"length past the end", withLength(qint32(valid.size())), false},
        {"odd length", withLength(qint32(valid.size() - 12 - 1)), false},
        {"no terminator", noTerminator, false},
        {"short header", valid.left(10), false},
        {"not XML", MakeCopyPasteBlock(2, 1, QStringLiteral("<copy_paste_data><perc")), false},
        {"a foreign element", MakeCopyPasteBlock(2, 1, PasteText(QStringLiteral("<item id=\"5\" type=\"0\"/>"))),
         false},
    };
    // Each case starts from a fresh page of three lines, so a paste shows as a fourth row.
    for (const Case &c : cases) {
        CPageFixture f(Estimate(kThreeLines));
        PutBlock(c.block);
        f.page->OnPaste();
        EXPECT_EQ(f.List()->GetItemCount(), c.pastes ? 4 : 3) << c.what;
    }
}

TEST(OptionsPercentage, CopyWithoutASelectionPastesNothing)
{
    CPageFixture f(Estimate(kThreeLines));
    f.List()->clearSelection();
    f.page->OnCopy();
    const QByteArray block = QApplication::clipboard()->mimeData()->data(ClipboardFormatMimeType(kCopyPasteItemFormat));
    ASSERT_GE(block.size(), 12);
    // Copying without a selection still puts a block of kind 2, but with a count of 0, which
    // pasting refuses.
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData()), 2);
    EXPECT_EQ(qFromLittleEndian<qint32>(block.constData() + 4), 0);
    f.page->OnPaste();
    EXPECT_EQ(f.List()->GetItemCount(), 3);
    EXPECT_FALSE(f.page->GetToolbarAction(kCmdEditPaste)->isEnabled());

    // Copied lines paste after the last row, in row order.
    f.Select({0, 2});
    f.page->OnCopy();
    f.List()->clearSelection();
    f.page->OnPaste();
    ASSERT_EQ(f.List()->GetItemCount(), 5);
    EXPECT_EQ(XmlAttr(f.LineOfRow(3), "name"), QStringLiteral("Virsizdevumi"));
    EXPECT_EQ(XmlAttr(f.LineOfRow(4), "name"), QStringLiteral("Peļņa"));
}

TEST(OptionsPercentage, ToolbarFollowsTheList)
{
    CPageFixture f(Estimate(kThreeLines));
    struct Case
    {
        std::vector<int> rows;
        bool up, down;
    };
    for (const Case &c :
         {Case{{0}, false, true}, Case{{1}, true, true}, Case{{2}, true, false}, Case{{0, 1}, false, false}}) {
        f.List()->clearSelection();
        for (int row : c.rows)
            f.List()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        f.page->UpdateToolbar();
        EXPECT_EQ(f.page->GetToolbarAction(kCmdOverheadLineUp)->isEnabled(), c.up) << c.rows.size();
        EXPECT_EQ(f.page->GetToolbarAction(kCmdOverheadLineDown)->isEnabled(), c.down) << c.rows.size();
        EXPECT_TRUE(f.page->GetToolbarAction(kCmdNewOverheadLine)->isEnabled());
        EXPECT_TRUE(f.page->GetToolbarAction(kCmdDeleteOverheadLines)->isEnabled());
        EXPECT_FALSE(f.page->GetToolbarAction(kCmdPrintedTotalCorrection)->isEnabled());
    }
    EXPECT_EQ(f.page->GetToolbarAction(kCmdNewOverheadLine)->toolTip(), LoadString(32910));
    SaveScreenshot(f.page.get(), QStringLiteral("overhead_lines_page"));
}

TEST(OptionsPercentage, TheVatRateMustLieBetween0And100)
{
    CPageFixture f(Estimate(kThreeLines));
    auto *vat = FindControl<QLineEdit>(f.page.get(), kIdcVatRate);
    struct Case
    {
        const char *text;
        bool valid;
    };
    for (const Case &c :
         {Case{"100.5", false}, Case{"-1", false}, Case{"x", false}, Case{"100", true}, Case{"18,5", true}}) {
        f.messages.Clear();
        vat->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(f.page->OnKillActive(), c.valid) << c.text;
        EXPECT_EQ(f.messages.Count(), c.valid ? 0 : 1) << c.text;
    }
    // The last valid text, 18,5, is the rate kept.
    EXPECT_EQ(f.page->GetIncomeLines().m_dVat, 18.5);
}

TEST(OptionsPercentage, ThePreviewShowsTheCalculatorsTotalLines)
{
    CPageFixture f(Estimate(kThreeLines));
    // A calculator of its own over the same lines.
    CDomEstimateTree tree(*f.doc);
    CEstimateCalc calc(f.doc.get(), &tree);
    // An independent calculator over the page's current income lines gives the expected total
    // lines.
    calc.Reset(&f.page->GetIncomeLines(), CalcMode::Detailed, 1);
    calc.Calculate(0);
    CStyledListCtrl *preview = f.page->GetPreview();
    const auto &lines = calc.GetTotalLines();
    ASSERT_GE(lines.size(), 4u);
    // The preview has one row for each total line plus a final row for what is included in the
    // items.
    ASSERT_EQ(preview->GetItemCount(), int(lines.size()) + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const CTotalLine &line = *lines[i];
        EXPECT_EQ(preview->GetItemText(int(i), 0), line.m_strCaption) << i;
        EXPECT_EQ(preview->GetItemText(int(i), 5), FormatAmountsTotal(line.m_a, true, 2, true)) << i;
        // Grand totals get style 11, tlkWorks and kind 3 get style 3, tlkBeforeVat and kind 1 get
        // style 2, and all others get 0.
        const int style = line.m_nKind == tlkGrandTotal                       ? 11
                          : line.m_nKind == tlkWorks || line.m_nKind == 3     ? 3
                          : line.m_nKind == tlkBeforeVat || line.m_nKind == 1 ? 2
                                                                              : 0;
        EXPECT_EQ(preview->GetItemData(int(i)), style) << i;
    }
    EXPECT_EQ(preview->GetItemText(0, 1), FormatFixed(lines[0]->m_a[ccLabour], 2, true));
    const int included = int(lines.size());
    EXPECT_EQ(preview->GetItemText(included, 0), LoadString(kIdsIncludedInItems));
    EXPECT_EQ(preview->GetItemData(included), 11);
    // Without VAT the grand total shrinks at once.
    const QString withVat = preview->GetItemText(included, 5);
    auto *mode = FindControl<QComboBox>(f.page.get(), kIdcVatMode);
    // Changing the VAT mode recalculates at once. The last row's total is then compared with the
    // one before the change.
    mode->setCurrentIndex(mode->findData(int(vatNone)));
    EXPECT_EQ(f.page->GetIncomeLines().m_nVatOn, int(vatNone));
    EXPECT_LT(Amount(preview->GetItemText(preview->GetItemCount() - 1, 5)), Amount(withVat));

    // Formal lines add their own block after the caption row.
    const int before = preview->GetItemCount();
    // Uses the first ordinary line as the only formal line.
    f.page->GetIncomeLines().m_linesAlt = {f.page->GetIncomeLines().m_lines.front()};
    f.page->RefreshPreview();
    ASSERT_GT(preview->GetItemCount(), before + 1);
    EXPECT_EQ(preview->GetItemText(before, 0), LoadString(kIdsFormalOverheads));
    calc.Reset(&f.page->GetIncomeLines(), CalcMode::Detailed, 1);
    calc.Calculate(1);
    // After the caption row the preview adds one row for each total line of the formal
    // calculation, Calculate(1).
    EXPECT_EQ(preview->GetItemCount(), before + 1 + int(calc.GetTotalLines().size()));
    EXPECT_EQ(preview->GetItemText(preview->GetItemCount() - 1, 5),
              FormatAmountsTotal(calc.GetTotalLines().back()->m_a, true, 2, true));
}

TEST(OptionsPercentage, DefaultsModeAndSetAsDefaults)
{
    {
        CPageFixture f(Estimate(kThreeLines), false);
        f.page->SetDefaultsMode(true);
        XmlLoadXml(f.settings.get(), Estimate(Line(31, 0, 2, "Noklusētā", "sal=\"7\"")));
        ShowActive(f.page.get());
        f.page->OnSetActive();
        // The preview and the set-as-defaults button are hidden, and the unavailable note is shown
        // instead.
        EXPECT_FALSE(FindControl(f.page.get(), kIdcPreviewList)->isVisible());
        EXPECT_FALSE(FindControl(f.page.get(), kIdcSetAsDefaults)->isVisible());
        EXPECT_TRUE(FindControl(f.page.get(), kIdcPreviewUnavailable)->isVisible());
        EXPECT_EQ(f.page->GetPreview()->GetItemCount(), 0);
        ASSERT_EQ(f.List()->GetItemCount(), 1);
        EXPECT_EQ(f.List()->GetItemText(0, 1), QStringLiteral("Noklusētā"));
    }
    CPageFixture f(Estimate(kThreeLines, "vat=\"21\" vat_on=\"0\" delta_before_vat=\"5\" delta_grand_total=\"2\""));
    EXPECT_FALSE(FindControl(f.page.get(), kIdcPreviewUnavailable)->isVisible());
    f.messages.Answer(IDNO);
    // Answering no writes nothing into the settings.
    f.page->OnSetAsDefaults();
    const pugi::xml_node income = f.settings->child("settings").child("general").child("income");
    EXPECT_FALSE(income.child("percentage"));
    f.messages.Answer(IDYES);
    f.page->OnSetAsDefaults();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsSavedAsDefaults));
    // Answering yes copies the three lines but not the delta correction attributes.
    EXPECT_EQ(income.select_nodes("percentage").size(), 3u);
    EXPECT_FALSE(income.attribute("delta_before_vat"));
    EXPECT_FALSE(income.attribute("delta_grand_total"));
    // A settings document without an income element gets one.
    XmlLoadXml(f.settings.get(), "<settings/>");
    f.messages.Answer(IDYES);
    f.page->OnSetAsDefaults();
    EXPECT_EQ(f.settings->child("settings").child("general").child("income").select_nodes("percentage").size(), 3u);
    // The document keeps its corrections.
    XmlDocPtr target = MakeXmlDoc();
    XmlLoadXml(target.get(), Estimate(QByteArray()));
    f.page->SaveToDocument(target, false);
    EXPECT_EQ(XmlAttr(target->child("data_file").child("general").child("income"), "delta_before_vat"),
              QStringLiteral("5"));
}
