/*
 * Tests the estimate view end to end. The fixture loads a settings document with three units,
 * makes the estimate document active, shows a new view in a frame and answers message boxes
 * through scripted replies. Each test then drives selection, typing, key presses and commands and
 * checks the outcome in the XML attributes, the undo history, the grid rows and the controls.
 * Documents come from the sample file or from inline XML, with one work holding two cost records
 * whose sums are traced through several tests. Setup order matters: settings and the active
 * document come before the view, and SetDocument comes before OnInitialUpdate.
 */
#include "view/VelmView.h"
#include "TreeListTestSupport.h"
#include "common/FindControl.h"
#include "common/ScopedCommand.h"
#include "common/ScopedProfileValue.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/SplitterBar.h"
#include "shell/controls/StyledListCtrl.h"
#include "view/ViewResourceIds.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Three units with ids 1, 3 and 5; the unit combo test counts these three and expects them sorted
// by name.
const QByteArray kSettings = "<settings><units><unit id=\"1\" name=\"gab.\"/><unit id=\"3\" name=\"m2\"/>"
                             "<unit id=\"5\" name=\"kg\"/></units></settings>";

// The view of a document in its frame, as the program shows it, with the
// settings document installed and messages answered by the test.
struct CViewFixture
{
    // Builds everything in the order the view needs: settings, then the active document, then the
    // view, its document and its first update.
    explicit CViewFixture(std::unique_ptr<CVelmDoc> document, QSize size = QSize())
    {
        // Registers the pointer type so that it can travel through queued signal connections and
        // QVariant.
        qRegisterMetaType<QTreeWidgetItem *>();
        XmlDocPtr settings = MakeXmlDoc();
        XmlLoadXml(settings.get(), kSettings);
        state.SetSettingsXml(settings);
        doc = std::move(document);
        state.SetActiveDocument(doc.get());
        view = new CVelmView(&frame);
        // An invalid size falls back to the layout's base size, which the layout tests use as
        // their starting point.
        frame.resize(size.isValid() ? size : view->GetLayout()->GetBaseSize());
        view->resize(frame.size());
        view->SetDocument(doc.get());
        ShowActive(&frame);
        view->OnInitialUpdate();
        // Flushes pending events so that the work queued during setup is done before a test looks
        // at the view.
        QApplication::processEvents();
    }
    ~CViewFixture()
    {
        // The view holds the document's raw pointer, so it is deleted first; deleting it here also
        // takes it out of the frame's children before the frame is destroyed.
        delete view;
        doc.reset();
    }
    CTreeListItemsCtrl *Tree() const { return view->GetTree(); }
    void Select(int id) { Tree()->SelectItem(Tree()->FindItem(id)); }
    template <class T = QWidget> T *Control(int id) const { return FindControl<T>(view, id); }
    // Column 1 holds the value of an information row; column 0 holds its label.
    QString Info(int row) const { return Control<CStyledListCtrl>(kIdcInfoList)->GetItemText(row, 1); }
    pugi::xml_node Node(int id) const { return doc->GetItemById(id); }
    QString Attr(int id, const char *name) const { return XmlAttr(Node(id), name); }
    // True for an attribute that exists even when its value is empty, which separates an emptied
    // code from a removed one.
    bool Has(int id, const char *name) const { return bool(Node(id).attribute(name)); }
    // The position in the undo history, so a difference of one means one recorded step.
    int UndoCount() const { return doc->GetUndoHistory().GetCurrent(); }

    // Members are destroyed in reverse order, so the application state outlives the document and
    // the frame.
    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    QWidget frame;
    CVelmView *view = nullptr;
};

std::unique_ptr<CVelmDoc> Sample()
{
    return OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv")));
}

// Works 1 (a name with LF breaks, amount 2.5), 2 (a formula, two records)
// and 4 in category 3.
const QByteArray kItems = "<item id=\"1\" type=\"0\" order=\"0\" name=\"Pirmā&#10;rinda\" amount=\"2.5\" unit=\"m2\" "
                          "unit_id=\"3\"/>"
                          "<item id=\"2\" type=\"0\" order=\"1\" name=\"Otrs\" amount=\"6\" amount_ex=\"2*3\" "
                          "code=\"K-1\" unit=\"gab.\" unit_id=\"1\">"
                          "<subitem id=\"20\" order=\"0\" type=\"32\" name=\"Alga\" count=\"2\" price=\"5\"/>"
                          "<subitem id=\"21\" order=\"1\" type=\"64\" name=\"Bloki\" count=\"3\" price=\"2\"/>"
                          "</item>"
                          "<item id=\"3\" type=\"1\" order=\"2\" name=\"Sadaļa\" code=\"S\" comment=\"c\">"
                          "<item id=\"4\" type=\"0\" order=\"0\" name=\"Iekšā\" amount=\"1\"/></item>";

std::unique_ptr<CVelmDoc> Items()
{
    // The document line carries lcid 1062, which the edit tests expect to be copied onto items the
    // view writes.
    return DocFromXml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>"
                      "<document nr=\"7\" title=\"Jumts\" lcid=\"1062\"/></general>" +
                      kItems + "</data_file>");
}

std::unique_ptr<CVelmDoc> ItemsOnly(const QByteArray &items)
{
    return DocFromXml(EstimateWithItems(items));
}

// Removes every character except digits, dots and commas, so a total with words or spaces around
// it can still be compared by its leading digits.
QString Digits(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[^0-9.,]")));
}

} // namespace

// Opening the sample leaves no current item: type -1, a null node, empty and disabled fields,
// while the information list already shows the document line, the grand total and its split.
TEST(VelmView, TheSampleOpensWithoutACurrentItemAndShowsItsGrandTotal)
{
    CViewFixture f(Sample());
    EXPECT_EQ(f.view->GetCurrentItemType(), -1);
    EXPECT_FALSE(f.view->GetCurrentNode());
    for (int id : {kIdcAmountFormula, kIdcBasis, kIdcCode, kIdcCodeNorms, kIdcComment})
        EXPECT_TRUE(f.Control<QLineEdit>(id)->text().isEmpty()) << id;
    EXPECT_TRUE(f.Control<QPlainTextEdit>(kIdcItemName)->toPlainText().isEmpty());
    EXPECT_FALSE(f.Control(kIdcItemName)->isEnabled());
    EXPECT_GT(f.Tree()->topLevelItemCount(), 0);

    const auto *info = f.Control<CStyledListCtrl>(kIdcInfoList);
    ASSERT_EQ(info->GetItemCount(), 3);
    EXPECT_EQ(info->GetItemText(1, 0), LoadString(kIdsInfoTotal));
    // Item data 2 marks the total row, the same mark the cost summary puts on its bold total.
    EXPECT_EQ(info->GetItemData(1), 2);
    EXPECT_TRUE(Digits(f.Info(1)).startsWith(QStringLiteral("10593.33"))) << f.Info(1).toStdString();
    EXPECT_TRUE(f.Info(0).startsWith(QStringLiteral("12/2024; "))) << f.Info(0).toStdString();
    EXPECT_TRUE(f.Info(0).contains(QStringLiteral("; Dzīvojamās ēkas jumta atjaunošana")));

    // For the eye: the whole view with a work selected.
    f.Select(1174306011);
    SaveScreenshot(f.view, QStringLiteral("estimate_view"));
}

// Checks that each kind of selection fills the fields: a work, a work with a formula and records,
// a category, and a range of two.
TEST(VelmView, TheSelectionShowsTheItemsFields)
{
    CViewFixture f(Items());
    auto *name = f.Control<QPlainTextEdit>(kIdcItemName);
    auto *formula = f.Control<QLineEdit>(kIdcAmountFormula);
    auto *list = f.Control<CListCtrlEx>(kIdcCostRecords);
    QWidget *placeholder = f.Control(kIdcCostRecordsPlace);

    f.Select(1);
    EXPECT_EQ(f.view->GetCurrentItemType(), 0);
    // The &#10; entity in the name is shown as a line break.
    EXPECT_EQ(name->toPlainText(), QStringLiteral("Pirmā\nrinda"));
    EXPECT_EQ(formula->text(), QStringLiteral("2.5"));
    EXPECT_EQ(f.Control<QLineEdit>(kIdcAmount)->text(), QStringLiteral("2.5"));
    EXPECT_EQ(f.Control<QComboBox>(kIdcUnits)->currentText(), QStringLiteral("m2"));
    EXPECT_TRUE(formula->isEnabled());
    EXPECT_TRUE(list->isVisibleTo(f.view));
    EXPECT_FALSE(placeholder->isVisibleTo(f.view));

    f.Select(2);
    EXPECT_EQ(formula->text(), QStringLiteral("2*3"));
    EXPECT_EQ(f.Control<QLineEdit>(kIdcCode)->text(), QStringLiteral("K-1"));
    ASSERT_EQ(list->GetItemCount(), 2);
    // Selecting a work with records selects its first record.
    EXPECT_EQ(list->GetSelectedItems(), QList<int>{0});
    // The summary: labour 2 x 5 x 6, materials 3 x 2 x 6, the total bold.
    auto *summary = f.Control<CStyledListCtrl>(kIdcCostSummary);
    // Rows 0 and 1 hold the labour and materials sums and row 4 the total: 60 plus 36 gives 96.
    ASSERT_EQ(summary->GetItemCount(), 5);
    EXPECT_EQ(summary->GetItemText(0, 1), QStringLiteral("60.00"));
    EXPECT_EQ(summary->GetItemText(1, 1), QStringLiteral("36.00"));
    EXPECT_EQ(summary->GetItemText(4, 1), QStringLiteral("96.00"));
    EXPECT_EQ(summary->GetItemData(4), 2);

    // A category: name, comment and codes stay; the list gives way to the placeholder.
    f.Select(3);
    EXPECT_EQ(f.view->GetCurrentItemType(), 1);
    for (int id : {kIdcItemName, kIdcComment, kIdcCode, kIdcCodeNorms})
        EXPECT_TRUE(f.Control(id)->isEnabled()) << id;
    for (int id : {kIdcAmountFormula, kIdcUnits, kIdcBasis, kIdcCostRecords})
        EXPECT_FALSE(f.Control(id)->isEnabled()) << id;
    EXPECT_FALSE(list->isVisibleTo(f.view));
    EXPECT_TRUE(placeholder->isVisibleTo(f.view));
    EXPECT_EQ(summary->GetItemCount(), 0);
    EXPECT_TRUE(formula->text().isEmpty());

    // Two items: no current item, every field empty.
    f.Tree()->SelectRange(f.Tree()->FindItem(1), f.Tree()->FindItem(2));
    EXPECT_FALSE(f.view->GetCurrentNode());
    EXPECT_TRUE(name->toPlainText().isEmpty());
    EXPECT_TRUE(formula->text().isEmpty());
    EXPECT_TRUE(f.Control<QLineEdit>(kIdcCode)->text().isEmpty());
    EXPECT_FALSE(list->isVisibleTo(f.view));
    EXPECT_TRUE(placeholder->isVisibleTo(f.view));
    EXPECT_FALSE(name->isEnabled());
}

// Covers write-back: attributes are rewritten only when changed, lcid is added, line breaks are
// converted, codes are emptied rather than removed, repeated edits of one item share one undo
// step, and a rejected value blocks the selection change.
TEST(VelmView, FieldsAreWrittenBackChangedOnlyWithTheLanguageAndOneUndoStep)
{
    CViewFixture f(Items());
    auto *name = f.Control<QPlainTextEdit>(kIdcItemName);
    auto *comment = f.Control<QLineEdit>(kIdcComment);
    auto *code = f.Control<QLineEdit>(kIdcCode);

    // A category: the comment alone changes, with lcid.
    f.Select(3);
    const pugi::xml_node category = f.Node(3);
    // The attributes are recorded as name=value pairs in document order, so the later comparison
    // also catches reordering.
    std::vector<std::string> before;
    for (pugi::xml_attribute a : category.attributes())
        before.push_back(std::string(a.name()) + "=" + a.value());
    const int steps = f.UndoCount();
    QTest::keyClicks(comment, QStringLiteral("x"));
    ASSERT_TRUE(f.view->AreFieldsDirty());
    ASSERT_TRUE(f.view->UpdateData(true));
    std::vector<std::string> after;
    for (pugi::xml_attribute a : category.attributes())
        after.push_back(std::string(a.name()) + "=" + a.value());
    // The expected list is the old one with only the comment changed and lcid appended at the end,
    // so no other attribute may be rewritten or moved.
    std::vector<std::string> expected = before;
    for (std::string &a : expected)
        if (a.rfind("comment=", 0) == 0)
            a = "comment=cx";
    expected.push_back("lcid=1062");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(f.UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaItemEdit));
    // A second edit of the same item joins that step.
    QTest::keyClicks(comment, QStringLiteral("y"));
    ASSERT_TRUE(f.view->UpdateData(true));
    EXPECT_EQ(f.Attr(3, "comment"), QStringLiteral("cxy"));
    EXPECT_EQ(f.UndoCount(), steps + 1);

    // LF breaks come back as CR LF; an empty code adds no attribute.
    f.Select(1);
    name->setPlainText(QStringLiteral("Jauns\nnosaukums"));
    ASSERT_TRUE(f.view->UpdateData(true));
    EXPECT_EQ(f.Attr(1, "name"), QStringLiteral("Jauns\r\nnosaukums"));
    EXPECT_FALSE(f.Has(1, "code"));
    EXPECT_FALSE(f.Has(1, "code_norms"));
    // An existing code is emptied, not removed.
    f.Select(2);
    code->clear();
    QTest::keyClicks(comment, QStringLiteral("z"));
    ASSERT_TRUE(f.view->UpdateData(true));
    EXPECT_TRUE(f.Has(2, "code"));
    EXPECT_EQ(f.Attr(2, "code"), QString());

    // A value that fails its check: the element stays, and so does the selection.
    f.Select(3);
    const QString codeBefore = f.Attr(3, "code");
    // A 33-character code is the value that fails its check here.
    code->setText(QString(33, QLatin1Char('k')));
    QTest::keyClicks(comment, QStringLiteral("q"));
    const int stepsBefore = f.UndoCount();
    // Changing the selection triggers write-back; the failure shows one message, keeps item 3
    // current, writes neither the code nor the typed "q" and adds no undo step.
    f.Select(1);
    EXPECT_EQ(f.messages.Count(), 1);
    EXPECT_EQ(f.view->GetCurrentNode(), f.Node(3));
    EXPECT_EQ(f.Attr(3, "code"), codeBefore);
    EXPECT_EQ(f.Attr(3, "comment"), QStringLiteral("cxy"));
    EXPECT_EQ(f.UndoCount(), stepsBefore);
    // The rejected input stays in the fields, still marked dirty.
    EXPECT_TRUE(f.view->AreFieldsDirty());
}

// Committing 12 with Return sets amount and amount_ex, the cached quantity and every derived
// figure: the summary total goes from 96 for 6 units to 192 for 12, and the first record's total
// count becomes 2 times 12, which is 24.
TEST(VelmView, AmountEditsReachTheCacheTheTotalsAndTheInformationList)
{
    CViewFixture f(Items());
    f.Select(2);
    const QString totalBefore = f.Info(1);
    auto *formula = f.Control<QLineEdit>(kIdcAmountFormula);
    formula->selectAll();
    QTest::keyClicks(formula, QStringLiteral("12"));
    QTest::keyClick(formula, Qt::Key_Return);
    EXPECT_EQ(f.Attr(2, "amount"), QStringLiteral("12"));
    EXPECT_EQ(f.Attr(2, "amount_ex"), QStringLiteral("12"));
    EXPECT_EQ(f.doc->FindCachedNode(2)->m_dQuantity, 12.0);
    EXPECT_NE(f.Info(1), totalBefore);
    EXPECT_EQ(f.Control<CStyledListCtrl>(kIdcCostSummary)->GetItemText(4, 1), QStringLiteral("192.00"));
    auto *list = f.Control<CListCtrlEx>(kIdcCostRecords);
    EXPECT_EQ(list->GetItemText(0, f.view->GetCostRecords()->ColumnOfField(CCostRecordList::fTotalCount)),
              QStringLiteral("24"));
}

// A new work after work 2 (order 1) takes order 2 and pushes category 3 to order 3, so the
// category's caption becomes "4."; one uaAddWork step is recorded.
TEST(VelmView, NewItemsTakeTheirPlaceAndRenumberTheirSiblings)
{
    CViewFixture f(Items());
    f.Select(2);
    const int steps = f.UndoCount();
    QTest::keyClick(f.Tree(), Qt::Key_Escape);
    f.view->RunCommand(kCmdNewWork);
    const pugi::xml_node added = f.view->GetCurrentNode();
    ASSERT_TRUE(added);
    EXPECT_EQ(XmlAttr(added, "order"), QStringLiteral("2"));
    EXPECT_EQ(XmlAttr(added, "type"), QStringLiteral("0"));
    EXPECT_EQ(XmlAttr(added, "amount"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(added, "lcid"), QStringLiteral("1062"));
    EXPECT_EQ(f.Attr(3, "order"), QStringLiteral("3"));
    EXPECT_EQ(f.UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaAddWork));
    // The new row's grid index must agree with its order attribute.
    EXPECT_EQ(f.Tree()->GetItemIndex(f.Tree()->FindItem(LeadingInt(added.attribute("id").value()))), 2);
    EXPECT_EQ(f.Tree()->GetItemCaption(f.Tree()->FindItem(3), false), QStringLiteral("4."));

    // A subtotal has its name and no amount.
    f.view->EndInPlaceEdits();
    f.view->RunCommand(kCmdNewSubtotal);
    const pugi::xml_node subtotal = f.view->GetCurrentNode();
    EXPECT_EQ(XmlAttr(subtotal, "name"), LoadString(kIdsSubtotal));
    EXPECT_FALSE(subtotal.attribute("amount"));
    EXPECT_EQ(XmlAttr(subtotal, "type"), QStringLiteral("2"));

    // Below a category with one child: its second child.
    f.view->EndInPlaceEdits();
    // Category 3 holds only work 4 at order 0, so a new sub work gets order 1 under the category;
    // work 1 offers no sub items.
    f.Select(3);
    EXPECT_TRUE(f.view->OnUpdateNewSubItem());
    f.view->RunCommand(kCmdNewSubWork);
    EXPECT_EQ(XmlAttr(f.view->GetCurrentNode(), "order"), QStringLiteral("1"));
    EXPECT_EQ(f.view->GetCurrentNode().parent(), f.Node(3));
    f.Select(1);
    EXPECT_FALSE(f.view->OnUpdateNewSubItem());

    // The first work of an empty estimate.
    CViewFixture empty(ItemsOnly(""));
    empty.view->RunCommand(kCmdNewWork);
    ASSERT_TRUE(empty.view->GetCurrentNode());
    EXPECT_EQ(XmlAttr(empty.view->GetCurrentNode(), "order"), QStringLiteral("0"));
    EXPECT_EQ(empty.Tree()->topLevelItemCount(), 1);
}

// A category selected together with its own child cannot be deleted; selected alongside a separate
// work, the child goes once with its category, in one uaDeleteItem step.
TEST(VelmView, DeletingTakesACategoryWithItsSelectedWorkOnce)
{
    CViewFixture f(Items());
    f.Tree()->FindItem(3)->setExpanded(true);
    f.Select(3);
    f.Tree()->SetItemState(f.Tree()->FindItem(4), TVIS_SELECTED, TVIS_SELECTED);
    ASSERT_EQ(f.Tree()->GetSelectedCount(), 2);
    EXPECT_FALSE(f.view->OnUpdateDeleteItem());
    // The two share no parent; the category alone is asked about as one.
    f.Select(2);
    f.Tree()->SetItemState(f.Tree()->FindItem(3), TVIS_SELECTED, TVIS_SELECTED);
    f.Tree()->SetItemState(f.Tree()->FindItem(4), TVIS_SELECTED, TVIS_SELECTED);
    f.messages.Answer(IDYES);
    const int steps = f.UndoCount();
    f.view->RunCommand(kCmdDeleteItems);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDeleteSelectedEntries));
    EXPECT_FALSE(f.Node(2));
    EXPECT_FALSE(f.Node(3));
    EXPECT_FALSE(f.Node(4));
    EXPECT_EQ(f.UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaDeleteItem));
    // Item 1 becomes current and, being the only item left, is renumbered to order 0.
    EXPECT_EQ(f.view->GetCurrentNode(), f.Node(1));
    EXPECT_EQ(f.Attr(1, "order"), QStringLiteral("0"));

    // The answer No keeps everything; the last item going empties the fields.
    f.Select(1);
    f.messages.Answer(IDNO);
    f.view->RunCommand(kCmdDeleteItems);
    EXPECT_TRUE(f.Node(1));
    f.messages.Answer(IDYES);
    f.view->RunCommand(kCmdDeleteItems);
    EXPECT_FALSE(f.Node(1));
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDeleteCurrentEntry));
    EXPECT_TRUE(f.Control<QPlainTextEdit>(kIdcItemName)->toPlainText().isEmpty());
}

TEST(VelmView, InformationListLines)
{
    // Without total lines both rows show "-"; a long title is cut to 50.
    const QString title = QString(60, QLatin1Char('T'));
    CViewFixture f(ItemsOnly("<item id=\"1\" type=\"1\" order=\"0\" name=\"Tukša\"/>"));
    // A document line is appended with a 60-character title and date_unknown set; the expected
    // text has an empty second field and the title cut to 50.
    pugi::xml_node general = f.doc->GetDom()->document_element().child("general");
    pugi::xml_node document = general.append_child("document");
    document.append_attribute("nr") = "N1";
    document.append_attribute("title") = title.toUtf8().constData();
    document.append_attribute("customer") = "Klients";
    document.append_attribute("date_unknown") = "1";
    // The list is refreshed by hand, since appending nodes directly to the DOM does not update the
    // view.
    f.view->UpdateInfoList(1);
    EXPECT_EQ(f.Info(0), QStringLiteral("N1; ; ") + title.left(50) + QStringLiteral("; Klients"));

    CViewFixture sample(Sample());
    const CTotalLine *grand = sample.view->GetCalc().FindTotalLine(tlkGrandTotal);
    ASSERT_TRUE(grand);
    // The expected rows are built from the same formatting functions over the grand total line, so
    // the test checks how the rows are put together, not how numbers are formatted.
    EXPECT_EQ(sample.Info(1),
              QStringLiteral("%1 (t.sk. PVN %2)")
                  .arg(FormatAmountsTotal(grand->m_a, true, 2, true), grand->m_a.FormatTotal(true, 2, true)));
    EXPECT_EQ(sample.Info(2),
              QStringLiteral("Alga: %1; Mat.: %2; Meh.: %3; Citi: %4")
                  .arg(grand->m_a.FormatLabour(true, 2, true), grand->m_a.FormatMaterials(true, 2, true),
                       grand->m_a.FormatMachinery(true, 2, true), grand->m_a.FormatOther(true, 2, true)));
}

// Growing the view by 200 by 100 gives the grid half the extra width (100) and all the extra
// height; the summary's left edge moves 180 and its right edge 200, so it gains 20 in width; the
// tab moves right by 100.
TEST(VelmView, LayoutShares)
{
    CViewFixture f(Items());
    const QSize base = f.view->GetLayout()->GetBaseSize();
    QWidget *grid = f.view->GetGrid();
    QWidget *summary = f.Control(kIdcCostSummary);
    QWidget *tab = f.Control(kIdcItemTab);
    const QRect gridBefore = f.view->GetLayout()->PlacedRect(grid, base);
    const QRect summaryBefore = f.view->GetLayout()->PlacedRect(summary, base);
    f.view->resize(base + QSize(200, 100));
    QApplication::processEvents();
    EXPECT_EQ(grid->geometry().right() - gridBefore.right(), 100);
    EXPECT_EQ(grid->geometry().bottom() - gridBefore.bottom(), 100);
    EXPECT_EQ(summary->geometry().left() - summaryBefore.left(), 180);
    EXPECT_EQ(summary->geometry().right() - summaryBefore.right(), 200);
    EXPECT_EQ(tab->geometry().left() - f.view->GetLayout()->PlacedRect(tab, base).left(), 100);

    // Stored grid widths below 5 give 5.
    const QString key0 = QStringLiteral("0x0000e900_0x00000594_00_00");
    const QString key1 = QStringLiteral("0x0000e900_0x00000594_00_01");
    // Stored widths of 0 and 3 for the first two grid columns are held for this scope; the new
    // view raises both to 5 and gives the third, unstored column 50.
    ScopedProfileValue w0(key0, 0, QString::fromLatin1(kListColumnWidthSection));
    ScopedProfileValue w1(key1, 3, QString::fromLatin1(kListColumnWidthSection));
    CViewFixture narrow(Items());
    EXPECT_EQ(narrow.Tree()->GetColumnCount(), 3);
    EXPECT_EQ(narrow.Tree()->GetColumnWidth(0), 5);
    EXPECT_EQ(narrow.Tree()->GetColumnWidth(1), 5);
    EXPECT_EQ(narrow.Tree()->GetColumnWidth(2), 50);
}

TEST(VelmView, TabCyclesGridFieldsGrid)
{
    CViewFixture f(Items());
    // The frame is activated so that keyboard focus changes take effect in the test.
    f.frame.activateWindow();
    f.Select(3);
    f.Tree()->setFocus();
    // The code fields are hidden: the comment is the first field there is.
    QTest::keyClick(f.Tree(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Control(kIdcComment));
    f.Control(kIdcComment)->setFocus();
    QTest::keyClick(f.Control(kIdcComment), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Tree());
    // A work: Shift+Tab from the amount goes back to the grid.
    f.Select(1);
    f.Control(kIdcAmountFormula)->setFocus();
    QTest::keyClick(f.Control(kIdcAmountFormula), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.Tree());
}

// Each print option must reach the calculator; changing the currency decimals also clears the
// item's cached calculation, filled beforehand by GetItemTotals.
TEST(VelmView, PrintOptionsReachTheCalculator)
{
    CViewFixture f(Items());
    f.Select(2);
    CEstimateCalc &calc = f.view->GetCalc();
    const TreeItem item = CTreeListItemsCtrl::ToTreeItem(f.Tree()->FindItem(2));
    ASSERT_TRUE(calc.GetItemTotals(item, CEstimateCalc::kPlainMode));
    f.view->SetCurrencyDecimals(1);
    EXPECT_EQ(calc.GetPrecisionMode(), 1);
    EXPECT_EQ(calc.UnitDecimals(), 4);
    EXPECT_FALSE(static_cast<CItemInfo *>(f.doc->FindCachedNode(2))->m_pCalc);
    EXPECT_EQ(f.view->GetCurrencyDecimals(), 1);
    f.view->SetProfitType(2);
    EXPECT_EQ(calc.GetCalcMode(), CalcMode::InPrices);
    f.view->SetNoAmount(2);
    EXPECT_EQ(calc.GetFixedSumMode(), 2);
}

// The overheads page, replaced for this scope, returns 0 or 1 as told; only a result of 1 runs its
// write function, records one uaOverheads step and changes the total.
TEST(VelmView, OverheadsAreStoredOnOkAndRecalculatedEitherWay)
{
    CViewFixture f(Sample());
    int saved = 0;
    bool answer = false;
    // The page answers as told and, on OK, leaves its lines to be written.
    const CScopedCommand page(kIdcOverheads, [&](const CCommandContext &context) {
        CCommandResult result(answer ? 1 : 0);
        // The counter is captured by reference and the DOM pointer by value; setting vat_on is
        // what changes the grand total row.
        result.write = [&saved, document = context.document->GetDom()] {
            ++saved;
            pugi::xml_node income = document->document_element().child("general").child("income");
            income.attribute("vat_on").set_value("1");
        };
        return result;
    });
    const QString before = f.Info(1);
    const int steps = f.UndoCount();
    f.view->RunCommand(kIdcOverheads);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(f.UndoCount(), steps);
    EXPECT_TRUE(f.view->GetCalc().FindTotalLine(tlkGrandTotal));
    answer = true;
    f.view->RunCommand(kIdcOverheads);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(f.UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaOverheads));
    EXPECT_NE(f.Info(1), before);
}

// Format bits add up in item_fmt and pick the row image; clearing the last bit or the colour
// removes the attribute, and expanding a row is stored without marking the document modified.
TEST(VelmView, ItemFormats)
{
    CViewFixture f(Items());
    f.Select(1);
    QTreeWidgetItem *row = f.Tree()->FindItem(1);
    // Commands 32945, 32946 and 33079 toggle bits 1, 2 and 128.
    EXPECT_EQ(CVelmView::FormatBitOfCommand(kCmdFormatNewPage), 1);
    EXPECT_EQ(CVelmView::FormatBitOfCommand(kCmdFormatMarker), 2);
    EXPECT_EQ(CVelmView::FormatBitOfCommand(kCmdFormatDividing), 128);

    f.view->RunCommand(kCmdFormatMarker);
    EXPECT_EQ(f.Attr(1, "item_fmt"), QStringLiteral("2"));
    EXPECT_EQ(f.Tree()->GetItemImage(row), 1);
    // Running the marker command a second time clears bit 2, and with it the attribute and the
    // image.
    f.view->RunCommand(kCmdFormatMarker);
    EXPECT_FALSE(f.Has(1, "item_fmt"));
    EXPECT_EQ(f.Tree()->GetItemImage(row), 0);

    f.view->OnColourPickerSelEndOk(0x0000FF, 4);
    EXPECT_EQ(f.Attr(1, "item_fmt_clr"), QStringLiteral("255"));
    EXPECT_EQ(f.Attr(1, "item_fmt"), QStringLiteral("4"));
    // This colour value removes the colour attribute and bit 4 with it.
    f.view->OnColourPickerSelEndOk(0xFF000000, 4);
    EXPECT_FALSE(f.Has(1, "item_fmt_clr"));
    EXPECT_FALSE(f.Has(1, "item_fmt"));

    // Clearing bit 256, which was never set, leaves no attribute.
    f.view->SetItemFormat(256, 0);
    EXPECT_FALSE(f.Has(1, "item_fmt"));
    f.view->SetItemFormat(16, 1);
    EXPECT_EQ(f.Tree()->GetItemImage(row), 2);
    // Bit 4 joins the 16 already set: 16 plus 4 gives 20, and the image changes from 2 to 3.
    f.view->OnColourPickerSelEndOk(0x00FF00, 4);
    EXPECT_EQ(f.Attr(1, "item_fmt"), QStringLiteral("20"));
    EXPECT_EQ(f.Tree()->GetItemImage(row), 3);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaItemEdit));

    // Expanding and collapsing are no edits.
    f.doc->SetModifiedFlag(false);
    QTreeWidgetItem *category = f.Tree()->FindItem(3);
    category->setExpanded(true);
    EXPECT_EQ(f.Attr(3, "item_expanded"), QStringLiteral("1"));
    category->setExpanded(false);
    EXPECT_FALSE(f.Has(3, "item_expanded"));
    EXPECT_FALSE(f.doc->IsModified());
}

TEST(VelmView, UnitCombo)
{
    CViewFixture f(Items());
    QComboBox combo;
    // Sorted by text; an unknown id selects the first entry.
    FillUnitsCombo(99, &combo, 0, 0, true);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("gab."));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("m2"));
    EXPECT_EQ(combo.currentIndex(), 0);
    FillUnitsCombo(5, &combo, 0, 0, true);
    EXPECT_EQ(combo.currentText(), QStringLiteral("kg"));

    // A category's units from the table, with category 0's by flag 1 and
    // the settings' by flag 2.
    SetUnitsTableSource([] {
        return std::vector<CUnitEntry>{{7, 70, QStringLiteral("m3")}, {0, 71, QStringLiteral("h")}};
    });
    FillUnitsCombo(0, &combo, 7, 0, false);
    EXPECT_EQ(combo.count(), 1);
    FillUnitsCombo(0, &combo, 7, 1, false);
    EXPECT_EQ(combo.count(), 2);
    FillUnitsCombo(0, &combo, 7, 3, false);
    EXPECT_EQ(combo.count(), 5);
    // Clears the table source so that later tests do not use it.
    SetUnitsTableSource(nullptr);
}

// Moving the splitter 40 to the right widens the grid by 40 and narrows the name field by the same
// 40; later growth is still split evenly, so 100 more width adds 50 to the grid.
TEST(VelmView, TheVerticalSplitterTradesWidthAndTheSharesStay)
{
    CViewFixture f(Items());
    QWidget *grid = f.view->GetGrid();
    QWidget *name = f.Control(kIdcItemName);
    const QRect gridBefore = grid->geometry();
    const QRect nameBefore = name->geometry();
    auto *splitter = f.Control<CSplitterBar>(kIdcVertSplitter);
    ASSERT_NE(splitter, nullptr);
    emit splitter->Moved(40);
    EXPECT_EQ(grid->geometry().width(), gridBefore.width() + 40);
    EXPECT_EQ(name->geometry().left(), nameBefore.left() + 40);
    EXPECT_EQ(name->geometry().right(), nameBefore.right());
    // Growing the window afterwards still splits the growth half and half.
    const QRect gridMoved = grid->geometry();
    f.view->resize(f.view->size() + QSize(100, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid->geometry().right() - gridMoved.right(), 50);
    EXPECT_EQ(name->geometry().right() - nameBefore.right(), 100);
}

// Choosing the extended display raises the record list from 10 to 13 columns and keeps its 2 rows;
// five commands report being handled without changing any byte of the DOM, and an unknown command
// is not handled.
TEST(VelmView, DisplayRadiosAndCommandsWithoutEffect)
{
    CViewFixture f(Items());
    f.Select(2);
    auto *list = f.Control<CListCtrlEx>(kIdcCostRecords);
    EXPECT_EQ(list->GetColumnCount(), 10);
    QTest::mouseClick(f.Control<QRadioButton>(kIdcDisplayExtended), Qt::LeftButton);
    EXPECT_EQ(f.view->GetCostListDisplay(), 1);
    EXPECT_EQ(list->GetColumnCount(), 13);
    EXPECT_EQ(list->GetItemCount(), 2);

    // Five commands end here and change nothing while the view is active.
    const QByteArray before = XmlToUtf8(*f.doc->GetDom());
    for (int command :
         {kCmdSaveResourcesToDatabase, kCmdPriceProfiles, kCmdContractChanges, kCmdAlternativeItem, kCmdListSettings})
        EXPECT_TRUE(f.view->RunCommand(command)) << command;
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    EXPECT_FALSE(f.view->RunCommand(1));
}

// The document keeps its autosave copies: a view that closes leaves them.
TEST(VelmView, ClosingTheViewKeepsTheAutosaveCopy)
{
    // Held by pointer so that the view can be deleted on its own while the document lives on.
    auto fixture = std::make_unique<CViewFixture>(Items());
    CVelmDoc *doc = fixture->doc.get();
    doc->SetTitle(QStringLiteral("Aizvērtā.vrv"));
    fixture->Select(1);
    QTest::keyClicks(fixture->Control<QLineEdit>(kIdcComment), QStringLiteral("a"));
    ASSERT_TRUE(fixture->view->UpdateData(true));
    ASSERT_TRUE(doc->AutoSave());
    ASSERT_EQ(doc->GetAutosaveFiles().size(), 1);
    const QString copy = doc->GetAutosaveFiles().front();
    // The pointer is cleared so that the fixture's destructor has no view left to delete.
    delete fixture->view;
    fixture->view = nullptr;
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(doc->GetAutosaveFiles(), QStringList{copy});
    // Removes the copy so that it does not outlive the test.
    QFile::remove(copy);
}

// Prices are shown with two decimals; groups 2 and 10 add a group mark, groups 0, 11 and -1 add
// none, and a source, when given, follows as the last part.
TEST(VelmView, PriceCombo)
{
    const struct
    {
        double amount;
        int group;
        const char *source;
        const char *text;
    } cases[] = {{12.5, 0, "", "12.50"},
                 {3, 2, "", "3.00|II"},
                 {3, 10, "Piegādātājs", "3.00|X|Piegādātājs"},
                 {3, 11, "", "3.00"},
                 {3, -1, "", "3.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(PriceComboText(c.amount, c.group, QString::fromUtf8(c.source)), QString::fromUtf8(c.text)) << c.group;
    // A record that no catalogue resource matches: one empty entry.
    const XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(), "<subitem id='1' type='64' name='Nekas tāds' code='nav-99'/>"));
    QComboBox combo;
    FillPriceCombo(dom->child("subitem"), &combo);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), QString());
}

// A new item whose attributes cannot be written goes again: no element
// stays without its row, and no step is recorded.
TEST(VelmView, ANewItemThatCannotBeWrittenGoesAgain)
{
    CViewFixture f(Items());
    f.Select(3);
    // A motive too large for the document's pages needs an allocation of its own.
    ScopedProfileValue motive(QStringLiteral("opt_default_motive"), QString(100000, QLatin1Char('m')));
    // A page with room for the element and its small attributes.
    XmlSetAttr(f.Node(1), "comment", QStringLiteral("vieta"), true);
    const QByteArray before = XmlToUtf8(*f.doc->GetDom());
    const int steps = f.UndoCount();
    const int rows = f.Tree()->topLevelItemCount();
    int inserted = 0, removed = 0;
    // Counts document notifications, so the test can see that the element was added and then taken
    // away again.
    QObject::connect(&f.doc->Notifier(), &CDocumentNotifier::elementInserted, [&] { ++inserted; });
    QObject::connect(&f.doc->Notifier(), &CDocumentNotifier::elementRemoved, [&] { ++removed; });
    {
        // Allocations fail only within this block, while the new work is created.
        ScopedFailingXmlAllocations failing;
        f.view->RunCommand(kCmdNewWork);
    }
    // One insert matched by one removal, a byte-identical DOM, an unchanged undo count and row
    // count, and category 3 still current show that the failed item left nothing behind.
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), before);
    EXPECT_EQ(f.UndoCount(), steps);
    EXPECT_EQ(f.Tree()->topLevelItemCount(), rows);
    EXPECT_EQ(f.view->GetCurrentNode(), f.Node(3));
}
