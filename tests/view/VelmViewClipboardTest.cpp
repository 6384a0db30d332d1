/*
 * These tests cover the view's copy, cut and paste of estimate items through the clipboard, on a
 * CViewEditFixture over kEditItems. The block format is built by hand here. It holds three
 * little-endian 32-bit words (zero, item count, and the byte size of the text with its
 * terminator), then the text in UTF-16LE and a two-byte zero. Helpers write and read the block
 * under the item format's MIME type. The tests check the exact bytes copied, nesting, placement
 * and ordering on paste, ids on repeated pastes, rejection of malformed blocks, cut and paste in
 * text fields, and undo and redo through the drop-down.
 */
#include "ViewEditFixture.h"
#include "common/FindControl.h"
#include "core/CopyPasteBlock.h"
#include "shell/controls/ResourceIds.h"
#include "view/UndoDropDown.h"
#include "view/ViewResourceIds.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <set>

namespace {

QByteArray ClipboardBlock()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Empty when the clipboard holds no data or not this format.
    return data ? data->data(ClipboardFormatMimeType(kCopyPasteItemFormat)) : QByteArray();
}

void PutOnClipboard(const QByteArray &block)
{
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), block);
    // QClipboard takes ownership of the QMimeData passed to setMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray Int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    // Written little-endian whatever the host's byte order: 2 becomes the bytes 02 00 00 00.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray Utf16Le(const QString &text)
{
    QByteArray bytes;
    // Each UTF-16 unit goes low byte first, and a surrogate pair gives two units. No terminator is
    // added; callers append the two zero bytes.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString ItemXml(const CViewEditFixture &f, int id)
{
    // The expected copy text is built from the document's own serialisation, so the tests follow
    // whatever XmlToUtf8 writes.
    return QString::fromUtf8(XmlToUtf8(f.doc->GetItemById(id)));
}

// Every id attribute below the element, by element name.
void CollectIds(pugi::xml_node node, std::multiset<std::string> &ids, const char *only = nullptr)
{
    // Recurses through every descendant. With only set, just elements of that name are counted,
    // but the descent still visits all of them. The multiset keeps duplicates, so repeated ids
    // show up in its size.
    for (pugi::xml_node child : node.children()) {
        if (child.attribute("id") && (!only || std::string(child.name()) == only))
            ids.insert(child.attribute("id").value());
        CollectIds(child, ids, only);
    }
}

} // namespace

TEST(VelmViewClipboard, CopyWritesTheBlockByteByByte)
{
    CViewEditFixture f(kEditItems);
    f.Select({2, 4});
    f.FocusGrid();
    EXPECT_TRUE(f.Enabled(kCmdEditCopy));
    ASSERT_TRUE(f.view->RunCommand(kCmdEditCopy));
    const QString text =
        QStringLiteral("<copy_paste_data>") + ItemXml(f, 2) + ItemXml(f, 4) + QStringLiteral("</copy_paste_data>");
    // The size word is twice the UTF-16 length plus the terminator: a 10-unit text gives 22. Items
    // come in selection order, 2 then 4.
    const QByteArray expected =
        Int32(0) + Int32(2) + Int32(qint32(2 * text.size() + 2)) + Utf16Le(text) + QByteArray(2, '\0');
    EXPECT_EQ(ClipboardBlock(), expected);
    // The copy places this single format on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList{ClipboardFormatMimeType(kCopyPasteItemFormat)});
    EXPECT_TRUE(f.Enabled(kCmdEditPaste));
}

TEST(VelmViewClipboard, CategoryWithOneOfItsChildrenTravelsOnce)
{
    CViewEditFixture f(kEditItems);
    // Category 1 and its child 11 are both selected, but the count and the text show one item, the
    // category with the child inside.
    f.Select({1, 11});
    f.FocusGrid();
    f.view->OnEditCopy();
    int count = 0;
    QString text;
    ASSERT_TRUE(ReadItemsCopyPasteBlock(ClipboardBlock(), &text, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(text, QStringLiteral("<copy_paste_data>") + ItemXml(f, 1) + QStringLiteral("</copy_paste_data>"));

    // Nothing selected: the copy goes last at the top level, its child inside.
    f.Select({});
    f.FocusGrid();
    // With no selection the copy is appended at the top level: six rows become seven, its order is
    // "6", and it gets a new id.
    ASSERT_EQ(f.view->PasteItemsBlock(ClipboardBlock()), 1);
    const std::vector<int> top = f.ChildIds(0);
    ASSERT_EQ(top.size(), 7u);
    const int copy = top.back();
    EXPECT_NE(copy, 1);
    EXPECT_EQ(f.ChildIds(copy).size(), 2u);
    EXPECT_EQ(f.Order(copy), QStringLiteral("6"));
    EXPECT_EQ(f.SelectedId(), copy);
}

TEST(VelmViewClipboard, PastePlacesAndOrders)
{
    struct Case
    {
        std::vector<int> selected;
        std::vector<int> before; // the top-level rows before the two pasted
    };
    // The copied children 11 and 12 go right after the last selected row. With 2 and 3 selected
    // they follow 3, even though 2 is current.
    for (const Case &c : {Case{{3}, {2, 3}}, Case{{2, 3}, {2, 3}}, Case{{5}, {2, 3, 4, 5}}}) {
        CViewEditFixture f(kEditItems);
        f.Select({11, 12});
        f.FocusGrid();
        f.view->OnEditCopy();
        f.Tree()->SelectItem(f.Row(c.selected.front()));
        // SetItemState adds the remaining rows to the selection without changing the current row.
        for (int id : c.selected)
            f.Tree()->SetItemState(f.Row(id), TVIS_SELECTED, TVIS_SELECTED);
        // The whole paste must be one undo step, recorded as uaPasteItem.
        const int recorded = f.doc->GetUndoHistory().GetCurrent();
        f.view->OnEditPaste();
        EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), recorded + 1);
        EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaPasteItem);
        const std::vector<int> top = f.ChildIds(0);
        ASSERT_EQ(top.size(), 8u);
        EXPECT_EQ(std::vector<int>(top.begin(), top.begin() + int(c.before.size())), c.before);
        // Orders are renumbered 0 to 7 with no gaps.
        for (size_t i = 0; i < top.size(); ++i)
            EXPECT_EQ(f.Order(top[i]), QString::number(i)) << i;
        // The second pasted one is current and alone selected.
        EXPECT_EQ(f.SelectedId(), top[c.before.size() + 1]);
        EXPECT_EQ(f.Tree()->GetSelectedCount(), 1);
        EXPECT_EQ(XmlAttr(f.doc->GetItemById(top[c.before.size()]), "name"), QString::fromUtf8("Ķieģeļi"));
    }
}

TEST(VelmViewClipboard, TwoPastesGiveFreshIdsButKeepMilestones)
{
    CViewEditFixture f(kEditItems);
    f.Select({3});
    f.FocusGrid();
    f.view->OnEditCopy();
    std::multiset<std::string> before;
    // Item 3 is copied. The expected milestones show it carries a performance_milestone with id
    // 77.
    CollectIds(f.doc->GetDom()->document_element(), before);
    f.view->OnEditPaste();
    f.view->OnEditPaste();
    std::multiset<std::string> after;
    CollectIds(f.doc->GetDom()->document_element(), after);
    std::multiset<std::string> milestones;
    CollectIds(f.doc->GetDom()->document_element(), milestones, "performance_milestone");
    EXPECT_EQ(milestones, (std::multiset<std::string>{"77", "77", "77"}));
    // Two copies of an item with a record and a milestone: four new ids,
    // each once.
    std::set<std::string> distinct(after.begin(), after.end());
    // Each of the two pastes adds three ids. Only the item and its record get new values, so the
    // distinct count grows by 4 while the milestone id repeats.
    EXPECT_EQ(after.size(), before.size() + 6);
    EXPECT_EQ(distinct.size(), before.size() + 4);
}

TEST(VelmViewClipboard, EachPasteTakesTheBlockItIsGiven)
{
    // Blocks of one size that differ in a letter, pasted in turn: each
    // paste copies its own block's item, read before or not, and the
    // fields show that item.
    const auto block = [](const char *name) {
        // One-letter names keep every block the same size, so only the content tells them apart.
        return MakeItemsCopyPasteBlock(
            1, QStringLiteral("<item id=\"9\" type=\"0\" name=\"%1\"/>").arg(QLatin1String(name)));
    };
    CViewEditFixture f(kEditItems);
    f.Select({4});
    f.FocusGrid();
    auto *nameField = FindControl<QPlainTextEdit>(f.view, kIdcItemName);
    ASSERT_TRUE(nameField);
    // Each paste goes after the selected row and becomes the selection, so five pastes take the
    // six top rows to eleven.
    for (const char *name : {"X", "X", "Y", "X", "Y"}) {
        ASSERT_EQ(f.view->PasteItemsBlock(block(name)), 1) << name;
        const int pasted = f.SelectedId();
        EXPECT_EQ(XmlAttr(f.doc->GetItemById(pasted), "name"), QString::fromLatin1(name));
        EXPECT_EQ(nameField->toPlainText(), QString::fromLatin1(name));
    }
    const std::vector<int> top = f.ChildIds(0);
    ASSERT_EQ(top.size(), 11u);
    for (size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(f.Order(top[i]), QString::number(i)) << i;
}

TEST(VelmViewClipboard, RefusedBlocksPasteNothing)
{
    const QString text = QStringLiteral("<copy_paste_data><item id=\"9\" type=\"0\" name=\"X\"/></copy_paste_data>");
    const QByteArray body = Utf16Le(text) + QByteArray(2, '\0');
    // body includes the terminator. Each case breaks the header against it: size-1 is odd, size+2
    // runs past the block, and size-2 with two bytes dropped leaves no zero at the end.
    const qint32 size = qint32(body.size());
    const std::pair<const char *, QByteArray> cases[] = {
        {"shorter than its header", Int32(0) + Int32(1)},
        {"first word not 0", Int32(1) + Int32(1) + Int32(size) + body},
        {"count 0", Int32(0) + Int32(0) + Int32(size) + body},
        {"negative count", Int32(0) + Int32(-1) + Int32(size) + body},
        {"size 0", Int32(0) + Int32(1) + Int32(0) + body},
        {"odd size", Int32(0) + Int32(1) + Int32(size - 1) + body},
        {"size past the block", Int32(0) + Int32(1) + Int32(size + 2) + body},
        {"no zero at the end", Int32(0) + Int32(1) + Int32(size - 2) + body.left(body.size() - 2)},
        {"not XML", MakeItemsCopyPasteBlock(1, QStringLiteral("<item"))},
        {"no items", MakeItemsCopyPasteBlock(1, QStringLiteral("<other/>"))},
    };
    CViewEditFixture f(kEditItems);
    f.Select({4});
    f.FocusGrid();
    // A refused paste must leave the saved document and the undo history untouched. The history is
    // at 0 because nothing has been recorded in this fixture.
    const std::string saved = f.Saved();
    for (const auto &[name, block] : cases) {
        PutOnClipboard(block);
        f.view->OnEditPaste();
        EXPECT_EQ(f.Saved(), saved) << name;
        EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), 0) << name;
    }
    // The well-formed block of the same text is pasted.
    PutOnClipboard(Int32(0) + Int32(1) + Int32(size) + body);
    f.view->OnEditPaste();
    EXPECT_EQ(f.ChildIds(0).size(), 7u);
}

TEST(VelmViewClipboard, CutAndPasteInTextFieldsAndTheGrid)
{
    CViewEditFixture f(kEditItems);
    f.Select({2});
    f.FocusGrid();
    f.view->OnEditCopy();
    const std::string saved = f.Saved();
    EXPECT_FALSE(f.Enabled(kCmdEditCut));
    // With the grid focused, cut is disabled, and both Ctrl+X and OnEditCut leave the document and
    // its six rows as they were.
    QTest::keyClick(f.Tree(), Qt::Key_X, Qt::ControlModifier);
    f.view->OnEditCut();
    EXPECT_EQ(f.Saved(), saved);
    EXPECT_EQ(f.ChildIds(0).size(), 6u);

    auto *comment = FindControl<QLineEdit>(f.view, kIdcComment);
    ASSERT_TRUE(comment);
    comment->setText(QStringLiteral("abcdef"));
    comment->setFocus();
    // Lets the focus change arrive before the selection is set and the commands are checked.
    QApplication::processEvents();
    comment->setSelection(0, 3);
    EXPECT_TRUE(f.Enabled(kCmdEditCut));
    f.view->OnEditCut();
    EXPECT_EQ(comment->text(), QStringLiteral("def"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    // Paste is enabled in a writable field that holds the text just cut, and disabled once the
    // field is read-only.
    EXPECT_TRUE(f.Enabled(kCmdEditPaste));
    comment->setReadOnly(true);
    EXPECT_FALSE(f.Enabled(kCmdEditPaste));
}

TEST(VelmViewClipboard, SampleItemsIntoASecondEstimateThenUndoAndRedoThroughTheDropDown)
{
    CViewEditFixture sample(OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv"))));
    const std::vector<int> sampleTop = sample.ChildIds(0);
    ASSERT_GE(sampleTop.size(), 2u);
    sample.Select({sampleTop[0], sampleTop[1]});
    sample.FocusGrid();
    sample.view->OnEditCopy();

    CViewEditFixture f(kEditItems);
    std::vector<std::string> saved{f.Saved()};
    // Each rename is committed through UpdateData(true) as one undo step. saved keeps a snapshot
    // before any step and after each one.
    for (const auto &[id, name] : {std::pair{2, "Pirmais"}, std::pair{3, "Otrais"}}) {
        f.Select({id});
        auto *field = FindControl<QPlainTextEdit>(f.view, kIdcItemName);
        ASSERT_TRUE(field);
        field->setPlainText(QString::fromUtf8(name));
        ASSERT_TRUE(f.view->UpdateData(true));
        saved.push_back(f.Saved());
    }
    f.Select({4});
    f.FocusGrid();
    // The paste after item 4 is the third step, and the two sample rows land at top[3] and top[4].
    f.view->OnEditPaste();
    saved.push_back(f.Saved());
    const std::vector<int> top = f.ChildIds(0);
    ASSERT_EQ(top.size(), 8u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(XmlAttr(f.doc->GetItemById(top[3 + i]), "name"),
                  XmlAttr(sample.doc->GetItemById(sampleTop[i]), "name"));
    ASSERT_EQ(f.doc->GetUndoHistory().GetCurrent(), 3);

    QPointer<CUndoDropDown> popup =
        OpenUndoDropDown(f.doc->GetUndoHistory(), kCmdEditUndo, QRect(30, 30, 24, 22), f.frame,
                         [&](bool undo, int count) { f.view->UndoRedo(undo, count); });
    ASSERT_TRUE(popup);
    // Choosing the third entry undoes all three steps back to saved[0]. The popup deletes itself,
    // so the QPointer is null once deferred deletes are flushed.
    popup->GetList()->SetHoverIndex(2);
    QTest::keyClick(popup->GetList(), Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
    EXPECT_EQ(f.Saved(), saved[0]);
    // A single redo brings back the first rename.
    ASSERT_TRUE(f.view->UndoRedo(false, 1));
    EXPECT_EQ(f.Saved(), saved[1]);
}
