// The signature list: commands on the DOM, in-place editing, keys and the
// clipboard block.
#include "ShellTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/CopyPasteBlock.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/CompanyInfo.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/InPlaceList.h"
#include "shell/printoptions/SignatureListCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Each test builds its own document, makes it the active one and shows a signature list bound to
// scenario 5 of its print element.
class SignatureList : public ::testing::Test
{
protected:
    // Rows of the list's scenario 5: (title, order); one of another scenario between.
    void Build(std::initializer_list<const char *> titles)
    {
        // Rows get ids from 100 and orders from 0; after the first row a scenario-7 row is
        // inserted, so the list has to filter by scenario and leave that row untouched. For
        // example, a, b, c get ids 100, 101 and 102 with orders 0, 1 and 2, and the scenario-7 row
        // sits between a and b.
        QByteArray xml = "<data_file type='standart'><general><print>";
        int order = 0;
        int id = 100;
        for (const char *title : titles) {
            xml += "<signature id='" + QByteArray::number(id++) + "' type='1' scenario='5' order='" +
                   QByteArray::number(order++) + "' title='" + title + "' name='' format='0'/>";
            if (order == 1)
                xml += "<signature id='90' type='0' scenario='7' order='0' title='other'/>";
        }
        xml += "</print></general></data_file>";
        // A new document on each call, so a test may call Build twice and start fresh; assigning
        // m_list then destroys the earlier control.
        m_dom = MakeXmlDoc();
        ASSERT_TRUE(XmlLoadXml(m_dom.get(), xml));
        m_state.SetActive(m_dom);
        m_list = std::make_unique<CSignatureListCtrl>(&m_window);
        // The same object name is given to the probe control in NarrowStoredWidthIsShownAsFive, so
        // both look up the same stored column width.
        m_list->setObjectName(QStringLiteral("1566"));
        m_list->Initialize();
        m_list->SetScenario(5, Print());
        m_list->Reload();
        m_window.resize(600, 300);
        m_list->resize(580, 280);
        // The window must be active and the list focused for the simulated key clicks to reach it.
        ShowActive(&m_window);
        m_list->setFocus();
    }
    pugi::xml_node Print() { return m_dom->document_element().child("general").child("print"); }
    // A null node when no signature has the title, so EXPECT_FALSE on the result checks that a row
    // was removed.
    pugi::xml_node Element(const char *title)
    {
        for (pugi::xml_node child : Print().children("signature"))
            if (QString::fromUtf8(child.attribute("title").value()) == QString::fromUtf8(title))
                return child;
        return {};
    }
    // Gives -99 when the element or its order attribute is missing.
    int OrderOf(const char *title) { return Element(title).attribute("order").as_int(-99); }
    QStringList Titles()
    {
        QStringList titles;
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            titles << m_list->GetItemText(row, 0);
        return titles;
    }
    void Select(std::initializer_list<int> rows)
    {
        // Row -1 with state 0 clears the selection on every row before the given rows are
        // selected.
        m_list->SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            m_list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // The in-place editor lives on the viewport; null while no edit is open.
    CInPlaceList *Editor() { return m_list->viewport()->findChild<CInPlaceList *>(); }
    // Return commits and Escape cancels. Sending the deferred deletes destroys an editor closed
    // with deleteLater, so the next Editor() lookup cannot find a stale one.
    void FinishEdit(Qt::Key key = Qt::Key_Return)
    {
        if (CInPlaceList *editor = Editor())
            QTest::keyClick(editor, key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The message script is a member, so answers queued in a test reach every question the list
    // asks.
    ScopedAppState m_state;
    CScriptedMessages m_messages;
    XmlDocPtr m_dom;
    QWidget m_window;
    // Declared after m_window so it is destroyed first, before the window that is its parent.
    std::unique_ptr<CSignatureListCtrl> m_list;
};

} // namespace

TEST_F(SignatureList, AddsAtTheInsertionPoint)
{
    Build({});
    EXPECT_EQ(m_list->GetItemCount(), 0);
    // On an empty list, committing the editor yields one row of type 1 with order 0; column 3
    // shows the text of format 0, the row data is the element's id, and the state counts at least
    // one mark.
    m_list->AddSignature(1);
    FinishEdit();
    ASSERT_EQ(m_list->GetItemCount(), 1);
    pugi::xml_node added = Print().find_child_by_attribute("signature", "scenario", "5");
    EXPECT_EQ(added.attribute("order").as_int(-1), 0);
    EXPECT_EQ(added.attribute("type").as_int(-1), 1);
    EXPECT_EQ(m_list->GetItemText(0, 3), QStringLiteral("Parasts"));
    EXPECT_EQ(m_list->GetItemData(0), added.attribute("id").as_llong());
    EXPECT_GT(m_state.MarkCount(), 0);

    Build({"a", "b", "c"});
    Select({});
    // With no selection, Insert opens an editor for a new row placed after the last one.
    QTest::keyClick(m_list.get(), Qt::Key_Insert);
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), QStringLiteral("d"));
    FinishEdit();
    EXPECT_EQ(OrderOf("d"), 4);
    EXPECT_EQ(Titles(), QStringList({"a", "b", "c", "d"}));
}

TEST_F(SignatureList, DeletesAndRenumbers)
{
    Build({"a", "b", "c"});
    Select({});
    // Deleting with nothing selected asks no question.
    m_list->DeleteSelected();
    EXPECT_EQ(m_messages.Count(), 0);

    Select({1});
    // Answering no to the Delete key's question keeps all three rows.
    m_messages.Answer(IDNO);
    QTest::keyClick(m_list.get(), Qt::Key_Delete);
    EXPECT_EQ(m_list->GetItemCount(), 3);
    m_messages.Answer(IDYES);
    m_list->DeleteSelected();
    ASSERT_EQ(m_messages.Count(), 2);
    EXPECT_EQ(m_messages.LastText(), LoadString(kIdsDeleteCurrentEntry));
    // After b is removed the rest are renumbered from 0 in list order, the selection moves to the
    // row that followed it, and the scenario-7 row stays.
    EXPECT_EQ(Titles(), QStringList({"a", "c"}));
    EXPECT_FALSE(Element("b"));
    EXPECT_EQ(OrderOf("a"), 0);
    EXPECT_EQ(OrderOf("c"), 1);
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>({1}));
    EXPECT_TRUE(Element("other")); // another scenario's
}

TEST_F(SignatureList, MovesOnlyOneSelectedRowWithANeighbour)
{
    Build({"a", "b", "c"});
    // Moving the first row up, two selected rows down, or the last row down changes nothing.
    Select({0});
    m_list->MoveSelectedUp();
    Select({0, 1});
    m_list->MoveSelectedDown();
    Select({2});
    m_list->MoveSelectedDown();
    EXPECT_EQ(Titles(), QStringList({"a", "b", "c"}));

    Select({2});
    // Alt+Up swaps the selected row with the one above, renumbers both, and the selection follows
    // the moved row.
    QTest::keyClick(m_list.get(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Titles(), QStringList({"a", "c", "b"}));
    EXPECT_EQ(OrderOf("c"), 1);
    EXPECT_EQ(OrderOf("b"), 2);
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>({1}));
    QTest::keyClick(m_list.get(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Titles(), QStringList({"a", "b", "c"}));
}

TEST_F(SignatureList, PastesCopiesIntoTheScenarioAfterTheSelection)
{
    // Copied from another list of another scenario.
    Build({"x", "y", "z"});
    // Switching the same list to scenario 7 shows only the other-scenario row, which is then
    // copied.
    m_list->SetScenario(7, Print());
    m_list->Reload();
    Select({0});
    QTest::keyClick(m_list.get(), Qt::Key_C, Qt::ControlModifier);
    const QByteArray block = QApplication::clipboard()->mimeData()->data(ClipboardFormatMimeType(kCopyPasteItemFormat));
    const auto read = ReadCopyPasteBlock(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, 3);
    EXPECT_EQ(read->count, 1);
    // The block holds its text as two bytes per UTF-16 code unit plus 14 bytes of header: a text
    // of 60 units gives 134 bytes.
    EXPECT_EQ(block.size(), 2 * read->text.size() + 14);
    EXPECT_TRUE(read->text.startsWith(QStringLiteral("<copy_paste_data><signature ")));

    Build({"a", "b", "c", "d"});
    // The pasted elements carry another scenario, an order and ids of their own, or none of these.
    const QString text = QStringLiteral("<copy_paste_data><signature id='1' scenario='9' order='8' title='p1'/>"
                                        "<signature id='2' scenario='9' title='p2'/>"
                                        "<signature id='3' title='p3'/></copy_paste_data>");
    auto *mime = new QMimeData;
    mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeCopyPasteBlock(3, 3, text));
    QApplication::clipboard()->setMimeData(mime);
    Select({0});
    // Pasting goes in after the selected row; all rows then take scenario 5 and orders 0 to 6 in
    // list order, and the selection stays on row 0.
    QTest::keyClick(m_list.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Titles(), QStringList({"a", "p1", "p2", "p3", "b", "c", "d"}));
    const char *titles[] = {"a", "p1", "p2", "p3", "b", "c", "d"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(OrderOf(titles[i]), i) << titles[i];
        EXPECT_EQ(Element(titles[i]).attribute("scenario").as_int(), 5) << titles[i];
        // For p1 to p3 the id must differ from the one in the block, which was 1, 2 or 3; for the
        // other rows the comparison with -1 only needs an id present.
        EXPECT_NE(Element(titles[i]).attribute("id").as_int(), i < 4 && i > 0 ? i : -1);
    }
    EXPECT_EQ(m_list->GetSelectedItems(), QList<int>({0}));
}

TEST_F(SignatureList, IgnoresBlocksThatDoNotFitOrAreOfAnotherKind)
{
    const QString text = QStringLiteral("<copy_paste_data><signature title='p'/></copy_paste_data>");
    const QByteArray good = MakeCopyPasteBlock(3, 1, text);
    ASSERT_TRUE(ReadCopyPasteBlock(good));
    QByteArray longLength = good;
    // The 32-bit little-endian field at byte 8 is overwritten with the whole block's size.
    qToLittleEndian<qint32>(qint32(good.size()), longLength.data() + 8);
    QByteArray hugeCount = good;
    // The field at byte 4 is set to 2^30.
    qToLittleEndian<qint32>(1 << 30, hugeCount.data() + 4);
    // Each block is cut short, carries a wrong field, a count of zero, or kind 1 instead of 3;
    // pasting any of them must add no row.
    const QByteArray blocks[] = {good.left(10), good.left(good.size() - 4),     longLength,
                                 hugeCount,     MakeCopyPasteBlock(3, 0, text), MakeCopyPasteBlock(1, 1, text)};
    Build({"a"});
    for (const QByteArray &block : blocks) {
        auto *mime = new QMimeData;
        mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), block);
        QApplication::clipboard()->setMimeData(mime);
        m_list->Paste();
        EXPECT_EQ(m_list->GetItemCount(), 1);
    }
    EXPECT_FALSE(Element("p"));
}

TEST_F(SignatureList, PickingAChoiceFillsTheOtherColumnAsked)
{
    Build({"a", "b"});
    CCompanyInfo company;
    company.boss = QStringLiteral("Jānis Bērziņš");
    company.bosstitle = QStringLiteral("Valdes loceklis");
    // Adds one choice for column 0, linked to a value for the name column.
    m_list->AddCompanyPersonChoices(company, CSignatureListCtrl::kCompanySide);
    // Row b is given a name of its own, so picking the choice there would overwrite it.
    XmlSetAttr(Element("b"), "name", QStringLiteral("Cits"), false);
    m_list->Reload();

    const auto pick = [&](int row) {
        BeginListCellEdit(m_list.get(), row, 0);
        CInPlaceList *editor = Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->count(), 1);
        editor->setCurrentIndex(0);
        FinishEdit();
    };
    // Picking the choice on row 0, whose name is empty, sets the title and fills the name without
    // asking.
    pick(0);
    EXPECT_EQ(m_messages.Count(), 0);
    EXPECT_EQ(XmlAttr(Element("Valdes loceklis"), "name"), QStringLiteral("Jānis Bērziņš"));
    EXPECT_EQ(m_list->GetItemText(0, 1), QStringLiteral("Jānis Bērziņš"));

    m_messages.Answer(IDNO);
    // On row b the list asks before overwriting; answering no still sets the title but keeps the
    // existing name.
    pick(1);
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.LastText(), LoadString(kIdsOverwriteLinkedValue));
    // Looked up by id, row b's is 101, because its title has changed.
    pugi::xml_node second = Print().find_child_by_attribute("signature", "id", "101");
    EXPECT_EQ(XmlAttr(second, "title"), QStringLiteral("Valdes loceklis"));
    EXPECT_EQ(XmlAttr(second, "name"), QStringLiteral("Cits"));

    // Escape changes nothing.
    BeginListCellEdit(m_list.get(), 1, 0);
    ASSERT_NE(Editor(), nullptr);
    Editor()->setEditText(QStringLiteral("zzz"));
    FinishEdit(Qt::Key_Escape);
    EXPECT_EQ(XmlAttr(second, "title"), QStringLiteral("Valdes loceklis"));

    // The format column takes the chosen entry's value.
    BeginListCellEdit(m_list.get(), 1, 3);
    ASSERT_NE(Editor(), nullptr);
    // The format column offers nine entries; picking the one whose data is 4 stores 4 and shows
    // that entry's label.
    EXPECT_EQ(Editor()->count(), 9);
    Editor()->setCurrentIndex(Editor()->findData(4));
    FinishEdit();
    EXPECT_EQ(XmlAttr(second, "format"), QStringLiteral("4"));
    EXPECT_EQ(m_list->GetItemText(1, 3), QStringLiteral("Izcelts, centrēts"));
}

TEST_F(SignatureList, NarrowStoredWidthIsShownAsFive)
{
    CListCtrlEx probe(&m_window);
    probe.setObjectName(QStringLiteral("1566"));
    // A probe with the same object name and layout id yields the key under which the list stores
    // column widths.
    probe.SetLayoutId(CSignatureListCtrl::kLayoutId);
    ScopedProfileValue width(probe.ColumnWidthKey(1), 3, QString::fromLatin1(kListColumnWidthSection));
    Build({"a"});
    EXPECT_EQ(m_list->ColumnWidthKey(1), probe.ColumnWidthKey(1));
    // A stored width of 3 is shown as 5, and column 0, with nothing stored, keeps 200.
    EXPECT_EQ(m_list->GetColumnWidth(1), 5);
    EXPECT_EQ(m_list->GetColumnWidth(0), 200);
}
