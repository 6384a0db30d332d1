#include "ViewEditFixture.h"
#include "common/ScopedProfileValue.h"
#include "core/CopyPasteBlock.h"
#include "core/TreeItemKinds.h"
#include "document/NodeInfo.h"
#include "platform/Profile.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "view/PasteSpecialDlg.h"
#include "view/ViewResourceIds.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// A copied work with two labour and three material records: one with an
// empty code, one auxiliary, one with an auxiliary flag that does not count.
const QString kCopiedWork = QString::fromUtf8(
    "<item id=\"900\" type=\"0\" name=\"Avots\" amount=\"2\">"
    "<subitem id=\"901\" type=\"32\" name=\"Mūrnieks\" count=\"1\" price=\"9\"/>"
    "<subitem id=\"902\" type=\"32\" name=\"Palīgs\" count=\"2\" price=\"5\"/>"
    "<subitem id=\"903\" type=\"64\" name=\"Bloki\" count=\"4\" unit=\"gab\" price=\"3\" code=\"\" extra=\"x\"/>"
    "<subitem id=\"904\" type=\"64\" name=\"Java\" subitem_aux=\"1\" count=\"0.1\" price=\"50\"/>"
    "<subitem id=\"905\" type=\"64\" name=\"Stiegras\" subitem_aux=\"2\" code=\"S-1\" count=\"1\" price=\"1\"/>"
    "</item>");

// Answers the dialog with the boxes given (labour, materials, machinery,
// other, delete existing), or cancels; counts the dialogs shown.
struct PasteSpecialAnswer
{
    PasteSpecialAnswer(std::array<bool, 5> boxes, bool ok)
    {
        CPasteSpecialDlg::SetRunner([this, boxes, ok](CPasteSpecialDlg &dialog) {
            if (++shown == 1) {
                dialog.show();
                SaveScreenshot(&dialog, QStringLiteral("paste_special_290"));
            }
            const int ids[] = {1468, 1470, 1471, 1472, 1473};
            for (int i = 0; i < 5; ++i)
                dialog.findChild<QCheckBox *>(QString::number(ids[i]))->setChecked(boxes[size_t(i)]);
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    ~PasteSpecialAnswer() { CPasteSpecialDlg::SetRunner({}); }
    int shown = 0;
};

QStringList RecordNames(CViewEditFixture &f, int id)
{
    QStringList names;
    std::vector<pugi::xml_node> records;
    for (pugi::xml_node s : f.doc->GetItemById(id).children("subitem"))
        records.push_back(s);
    std::sort(records.begin(), records.end(), [](pugi::xml_node a, pugi::xml_node b) {
        return XmlAttr(a, "order").toInt() < XmlAttr(b, "order").toInt();
    });
    for (pugi::xml_node s : records)
        names << XmlAttr(s, "name");
    return names;
}

pugi::xml_node RecordNamed(CViewEditFixture &f, int id, const QString &name)
{
    for (pugi::xml_node s : f.doc->GetItemById(id).children("subitem"))
        if (XmlAttr(s, "name") == name)
            return s;
    return {};
}

} // namespace

TEST(PasteSpecial, OnlyTheChosenKindsJoinTheWorkWhereTheirKindGoes)
{
    CViewEditFixture f(kEditItems);
    f.Select({2});
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    PasteSpecialAnswer answer({false, true, false, false, false}, true);
    ASSERT_EQ(f.view->PasteSpecialBlock(MakeItemsCopyPasteBlock(1, kCopiedWork)), 3);
    EXPECT_EQ(answer.shown, 1);
    // Its own labour record stays first; the main materials before the auxiliary one.
    EXPECT_EQ(RecordNames(f, 2), (QStringList{"Alga", "Bloki", "Stiegras", "Java"}));
    CListCtrlEx *list = f.view->findChild<CListCtrlEx *>(QString::number(kIdcCostRecords));
    ASSERT_EQ(list->GetItemCount(), 4);
    // The fixture's own record has no order; the pasted ones have their rows.
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(XmlAttr(f.doc->FindCachedNode(int(list->GetItemData(row)))->m_node, "order"), QString::number(row));

    const pugi::xml_node blocks = RecordNamed(f, 2, QStringLiteral("Bloki"));
    EXPECT_FALSE(blocks.attribute("code")) << "an empty code is not copied";
    EXPECT_FALSE(blocks.attribute("extra"));
    EXPECT_EQ(XmlAttr(blocks, "unit"), QStringLiteral("gab"));
    EXPECT_NE(XmlAttr(blocks, "id"), QStringLiteral("903"));
    EXPECT_EQ(XmlAttr(RecordNamed(f, 2, QString::fromUtf8("Java")), "subitem_aux"), QStringLiteral("1"));
    const pugi::xml_node bars = RecordNamed(f, 2, QStringLiteral("Stiegras"));
    EXPECT_FALSE(bars.attribute("subitem_aux")) << "only 1 is auxiliary";
    EXPECT_EQ(XmlAttr(bars, "code"), QStringLiteral("S-1"));

    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaPasteSpecial);
    EXPECT_EQ(f.doc->GetUndoHistory().GetData1(steps + 1), 2);
    EXPECT_EQ(GetProfileInt(QLatin1String(kLocalSettings), QStringLiteral("paste_special_sal"), -1), 0);
    EXPECT_EQ(GetProfileInt(QLatin1String(kLocalSettings), QStringLiteral("paste_special_mat"), -1), 1);
}

TEST(PasteSpecial, DeletingWithNoKindEmptiesTheWorkAsOneStep)
{
    CViewEditFixture f(kEditItems);
    f.Select({3});
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    PasteSpecialAnswer answer({false, false, false, false, true}, true);
    EXPECT_EQ(f.view->PasteSpecialBlock(MakeItemsCopyPasteBlock(1, kCopiedWork)), 0);
    EXPECT_TRUE(RecordNames(f, 3).isEmpty());
    EXPECT_TRUE(f.doc->GetItemById(3).child("performance_milestone")) << "only cost records go";
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaPasteSpecial);
}

TEST(PasteSpecial, CancelAndUnusableBlocksChangeNothing)
{
    CViewEditFixture f(kEditItems);
    f.Select({2});
    const ScopedProfileValue materials(QStringLiteral("paste_special_mat"), 1);
    const std::string before = f.Saved();
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    {
        PasteSpecialAnswer cancel({false, false, false, false, true}, false);
        EXPECT_EQ(f.view->PasteSpecialBlock(MakeItemsCopyPasteBlock(1, kCopiedWork)), -1);
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_EQ(GetProfileInt(QLatin1String(kLocalSettings), QStringLiteral("paste_special_mat"), -1), 1);
    {
        PasteSpecialAnswer answer({true, true, true, true, true}, true);
        QByteArray broken = MakeItemsCopyPasteBlock(1, kCopiedWork);
        broken[0] = 1;
        EXPECT_EQ(f.view->PasteSpecialBlock(broken), -1);
        EXPECT_EQ(f.view->PasteSpecialBlock(QByteArray()), -1);
        EXPECT_EQ(answer.shown, 0) << "no dialog for an unusable block";
    }
    EXPECT_EQ(f.Saved(), before);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);
}

TEST(PasteSpecial, OfferedOnlyForOneWork)
{
    CViewEditFixture f(kEditItems);
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeItemsCopyPasteBlock(1, kCopiedWork));
    QGuiApplication::clipboard()->setMimeData(data);
    f.FocusGrid();
    const struct
    {
        std::initializer_list<int> selected;
        bool offered;
    } cases[] = {{{2}, true}, {{2, 3}, false}, {{1}, false}};
    for (const auto &c : cases) {
        f.Select(c.selected);
        EXPECT_EQ(f.Enabled(kCmdEditPasteSpecial), c.offered) << *c.selected.begin() << " of " << c.selected.size();
    }
}

TEST(PasteSpecial, ThePriceDatabaseChoiceStartsOff)
{
    CPasteSpecialDbDlg::SetRunner([](CPasteSpecialDbDlg &dialog) {
        auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("1519"));
        EXPECT_FALSE(box->isChecked());
        box->setChecked(true);
        return int(QDialog::Accepted);
    });
    CPasteSpecialDbDlg first;
    ASSERT_EQ(first.DoModal(), QDialog::Accepted);
    EXPECT_EQ(first.m_nAddAmounts, 1);
    CPasteSpecialDbDlg second;
    second.DoModal();
    CPasteSpecialDbDlg::SetRunner({});
}
