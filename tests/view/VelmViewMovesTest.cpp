#include "TreeListTestSupport.h"
#include "common/FindControl.h"
#include "document/NodeInfo.h"
#include "document/TotalLine.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

struct CMoveFixture
{
    explicit CMoveFixture(const QByteArray &items) : CMoveFixture(DocFromXml(EstimateWithItems(items))) {}
    explicit CMoveFixture(std::unique_ptr<CVelmDoc> document)
    {
        qRegisterMetaType<QTreeWidgetItem *>();
        XmlDocPtr settings = MakeXmlDoc();
        XmlLoadXml(settings.get(), "<settings><units><unit id=\"1\" name=\"m2\"/></units></settings>");
        state.SetSettingsXml(settings);
        doc = std::move(document);
        state.SetActiveDocument(doc.get());
        view = new CVelmView(&frame);
        frame.resize(view->GetLayout()->GetBaseSize());
        view->resize(frame.size());
        view->SetDocument(doc.get());
        ShowActive(&frame);
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~CMoveFixture()
    {
        delete view;
        doc.reset();
    }
    CTreeListItemsCtrl *Tree() const { return view->GetTree(); }
    QTreeWidgetItem *Row(int id) const { return Tree()->FindItem(id); }
    void Select(std::initializer_list<int> ids)
    {
        Tree()->SelectItem(Row(*ids.begin()));
        for (int id : ids)
            Tree()->SetItemState(Row(id), TVIS_SELECTED, TVIS_SELECTED);
    }
    bool Enabled(int command) const { return view->CommandEnabled(command).value_or(false); }
    void Key(int key) { QTest::keyClick(Tree(), Qt::Key(key), Qt::ControlModifier); }
    // The rows as "id(child id ...)" in grid order.
    QString Shape(QTreeWidgetItem *parent = nullptr) const
    {
        QStringList parts;
        const int count = Tree()->GetChildCount(parent);
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *row = parent ? parent->child(i) : Tree()->topLevelItem(i);
            QString part = QString::number(Tree()->GetItemData(row));
            if (row->childCount() > 0)
                part += QLatin1Char('(') + Shape(row) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    }
    std::string Saved() const
    {
        std::ostringstream out;
        doc->GetDom()->save(out, "", pugi::format_raw);
        return out.str();
    }
    // Every row's element has the row's parent and its position as order,
    // and the element ids are those of the start.
    void ExpectConsistent(const std::set<int> &ids) const
    {
        std::set<int> seen;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            const int id = int(Tree()->GetItemData(*it));
            seen.insert(id);
            const pugi::xml_node element = doc->GetItemById(id);
            ASSERT_TRUE(element) << id;
            EXPECT_EQ(XmlAttr(element, "order"), QString::number(Tree()->GetItemIndex(*it))) << id;
            const int parentId = (*it)->parent() ? int(Tree()->GetItemData((*it)->parent())) : 0;
            EXPECT_EQ(LeadingInt(element.parent().attribute("id").value()), parentId) << id;
        }
        EXPECT_EQ(seen, ids);
    }
    double Total()
    {
        view->GetCalc().Calculate();
        const CTotalLine *line = view->GetCalc().FindTotalLine(tlkGrandTotal);
        return line ? line->m_a.Total() : -1;
    }

    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    QWidget frame;
    CVelmView *view = nullptr;
};

// Category 1 with works 11 and 12; works 2 and 3, subtotal 4, work 5.
const QByteArray kTree = "<item id=\"1\" type=\"1\" order=\"0\" name=\"Mūris\">"
                         "<item id=\"11\" type=\"0\" order=\"0\" name=\"Ķieģeļi\" amount=\"2\">"
                         "<subitem id=\"110\" type=\"32\" name=\"Alga\" count=\"1\" price=\"10\"/></item>"
                         "<item id=\"12\" type=\"0\" order=\"1\" name=\"Java\" amount=\"1\">"
                         "<subitem id=\"120\" type=\"64\" name=\"Smiltis\" count=\"3\" price=\"2\"/></item></item>"
                         "<item id=\"2\" type=\"0\" order=\"1\" name=\"Darbs B\" amount=\"3\">"
                         "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1.5\" price=\"4\"/>"
                         "<subitem id=\"21\" type=\"32\" name=\"Alga 2\" count=\"2\" price=\"4\"/></item>"
                         "<item id=\"3\" type=\"0\" order=\"2\" name=\"Darbs C\" amount=\"1\">"
                         "<subitem id=\"30\" type=\"64\" name=\"Bloki\" count=\"1\" price=\"7\"/></item>"
                         "<item id=\"4\" type=\"2\" order=\"3\" name=\"Starpsumma\"/>"
                         "<item id=\"5\" type=\"0\" order=\"4\" name=\"Darbs E\" amount=\"1\"/>";
const std::set<int> kIds = {1, 11, 12, 2, 3, 4, 5};

TEST(VelmViewMoves, LevelInAndOut)
{
    CMoveFixture f(kTree);
    const double total = f.Total();
    ASSERT_GT(total, 0);

    // In: only under a category.
    f.Select({3});
    EXPECT_FALSE(f.Enabled(kCmdMoveItemIn));
    f.Select({5});
    EXPECT_FALSE(f.Enabled(kCmdMoveItemIn));
    f.Select({2});
    EXPECT_TRUE(f.Enabled(kCmdMoveItemIn));
    const std::string before = f.Saved();
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.Shape(), QStringLiteral("1(11 12 2) 3 4 5"));
    f.ExpectConsistent(kIds);
    EXPECT_DOUBLE_EQ(f.Total(), total);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.Row(2)->text(0), QStringLiteral("1.3."));

    // One undo gives back the text from before the move.
    ASSERT_TRUE(f.doc->UndoRedo(true, 1));
    QApplication::processEvents();
    EXPECT_EQ(f.Saved(), before);

    // Out: not at the top level; two items keep their order after the category.
    f.Select({1});
    EXPECT_FALSE(f.Enabled(kCmdMoveItemOut));
    f.Select({11, 12});
    EXPECT_TRUE(f.Enabled(kCmdMoveItemOut));
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Shape(), QStringLiteral("1 11 12 2 3 4 5"));
    f.ExpectConsistent(kIds);
    EXPECT_DOUBLE_EQ(f.Total(), total);
    EXPECT_TRUE(f.Tree()->IsItemSelected(f.Row(11)));
    EXPECT_TRUE(f.Tree()->IsItemSelected(f.Row(12)));
}

TEST(VelmViewMoves, UpAndDown)
{
    CMoveFixture f(kTree);
    const double total = f.Total();
    f.Select({1});
    EXPECT_FALSE(f.Enabled(kCmdMoveItemUp));
    EXPECT_TRUE(f.Enabled(kCmdMoveItemDown));
    f.Select({5});
    EXPECT_FALSE(f.Enabled(kCmdMoveItemDown));

    // Items with different parents stay where they are.
    f.Select({12, 3});
    for (int command : {kCmdMoveItemUp, kCmdMoveItemDown, kCmdMoveItemIn, kCmdMoveItemOut})
        EXPECT_FALSE(f.Enabled(command)) << command;
    EXPECT_FALSE(f.view->CanMove(2));

    // Three adjacent items down: the sibling below them comes above them.
    f.Select({2, 3, 4});
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Shape(), QStringLiteral("1(11 12) 5 2 3 4"));
    f.ExpectConsistent(kIds);
    EXPECT_DOUBLE_EQ(f.Total(), total);
    EXPECT_EQ(f.Row(5)->text(0), QStringLiteral("2."));

    f.Select({12});
    f.Key(Qt::Key_Up);
    EXPECT_EQ(f.Shape(), QStringLiteral("1(12 11) 5 2 3 4"));
    f.ExpectConsistent(kIds);
}

TEST(VelmViewMoves, RenameEditsOnlyTheName)
{
    CMoveFixture f(kTree);
    f.Select({1});
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    QTest::keyClick(f.Tree(), Qt::Key_F2);
    QLineEdit *editor = f.Tree()->GetEditControl();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Mūris"));
    editor->setText(QStringLiteral("Cits"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(1), "name"), QStringLiteral("Mūris"));
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);

    // The same text records nothing, an empty one is refused, a new one is one step.
    for (const QString &text : {QStringLiteral("Mūris"), QString(), QStringLiteral("Sienas")}) {
        QTest::keyClick(f.Tree(), Qt::Key_F2);
        editor = f.Tree()->GetEditControl();
        ASSERT_TRUE(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(1), "name"), QStringLiteral("Sienas"));
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.Tree()->GetItemCaption(f.Row(1), true), QStringLiteral("1. Sienas"));
}

TEST(VelmViewFormulas, AmountFieldOfAWorkAndOfACategory)
{
    CMoveFixture f(kTree);
    auto *formula = FindControl<QLineEdit>(f.view, kIdcAmountFormula);
    auto *amount = FindControl<QLineEdit>(f.view, kIdcAmount);
    f.Select({2});
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    formula->setFocus();
    formula->selectAll();
    QTest::keyClicks(formula, QStringLiteral("d*2"));
    QTest::keyClick(formula, Qt::Key_Return);
    EXPECT_EQ(amount->text(), QStringLiteral("7"));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(2), "amount"), QStringLiteral("7"));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(2), "amount_ex"), QStringLiteral("d*2"));
    EXPECT_DOUBLE_EQ(f.doc->FindCachedNode(2)->m_dQuantity, 7.0);
    // The formula and its value are one step.
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);

    f.Select({1});
    formula->setText(QStringLiteral("2*3"));
    f.view->EvaluateAmountField();
    EXPECT_EQ(amount->text(), QStringLiteral("6"));
    EXPECT_EQ(formula->text(), QStringLiteral("2*3"));
    EXPECT_EQ(f.messages.Count(), 0);
}

TEST(VelmViewFormulas, TheSampleEstimateTakesAFormulaAndMovesItsItems)
{
    CMoveFixture f(OpenDoc(SamplePath(QStringLiteral("sample_estimate.vrv"))));
    const int work = 1174306011;
    const int category = -2094461185;
    f.Select({work});
    auto *formula = FindControl<QLineEdit>(f.view, kIdcAmountFormula);
    formula->setFocus();
    formula->selectAll();
    QTest::keyClicks(formula, QStringLiteral("d*2"));
    QTest::keyClick(formula, Qt::Key_Return);
    // Labour counts 0.35 and 0.2.
    EXPECT_EQ(FindControl<QLineEdit>(f.view, kIdcAmount)->text(), QStringLiteral("1.1"));
    EXPECT_EQ(XmlAttr(f.doc->GetItemById(work), "amount"), QStringLiteral("1.1"));

    std::set<int> ids;
    for (QTreeWidgetItemIterator it(f.Tree()); *it; ++it)
        ids.insert(int(f.Tree()->GetItemData(*it)));
    const double total = f.Total();
    f.Select({work});
    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Tree()->GetItemIndex(f.Row(work)), 1);
    f.Key(Qt::Key_Up);
    EXPECT_EQ(f.Tree()->GetItemIndex(f.Row(work)), 0);
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Row(work)->parent(), nullptr);
    EXPECT_EQ(f.Tree()->GetItemIndex(f.Row(work)), f.Tree()->GetItemIndex(f.Row(category)) + 1);
    f.ExpectConsistent(ids);
    f.Key(Qt::Key_Right);
    EXPECT_EQ(f.Row(work)->parent(), f.Row(category));
    f.ExpectConsistent(ids);
    EXPECT_NEAR(f.Total(), total, 0.005);
}

} // namespace
