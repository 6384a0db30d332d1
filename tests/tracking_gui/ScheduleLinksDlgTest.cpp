#include "tracking/gui/ScheduleLinksDlg.h"
#include "common/FindControl.h"
#include "document/CalcTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "tracking/ScheduleModel.h"
#include "tracking/gui/TrackingIds.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QByteArray Sch(const char *links)
{
    QByteArray s =
        R"(<sch_itm type="0" ofset="0" dur="1" wkrs="1"><sch_utl sch_utl_st="0" sch_utl_en="0" sch_utl_utl="100"/>)";
    for (const QByteArray &link : QByteArray(links).split(' '))
        if (!link.isEmpty())
            s += QByteArray(link[0] == 'p' ? "<sch_ref_p id=\"" : "<sch_ref_n id=\"") + link.mid(1) + "\"/>";
    return s + "</sch_itm>";
}

QByteArray ItemXml(int id, int order, int type, const char *links, const QByteArray &children = {})
{
    return "<item id=\"" + QByteArray::number(id) + "\" order=\"" + QByteArray::number(order) + "\" type=\"" +
           QByteArray::number(type) + "\" amount=\"1\" name=\"I" + QByteArray::number(id) + "\">" + Sch(links) +
           children + "</item>";
}

// Category 1 holds works 2 and 3 (2 before 3); category 4 holds work 5;
// work 6 stands alone, and 7 follows 3.
struct CLinksFixture
{
    CLinksFixture()
        : doc(DocFromXml(EstimateXml({}, ItemXml(1, 0, 1, "", ItemXml(2, 0, 0, "n3") + ItemXml(3, 1, 0, "p2 n7")) +
                                             ItemXml(4, 1, 1, "", ItemXml(5, 0, 0, "")) + ItemXml(6, 2, 0, "") +
                                             ItemXml(7, 3, 0, "p3"))))
    {
        tree = std::make_unique<CDomEstimateTree>(*doc);
        model.Attach(doc.get(), nullptr, tree.get(), 0);
    }
    CScheduleItem *Item(int id) { return model.GetItem(tree->FindItem(id), false); }
    std::unique_ptr<CScheduleLinksDlg> Open(int id)
    {
        auto dialog = std::make_unique<CScheduleLinksDlg>(model, Item(id));
        dialog->OnInitDialog();
        return dialog;
    }

    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CScheduleModel model;
};

std::vector<int> Ids(const std::vector<CScheduleItem *> &items)
{
    std::vector<int> ids;
    for (const CScheduleItem *item : items)
        ids.push_back(item->m_nId);
    return ids;
}

} // namespace

TEST(ScheduleLinksDlg, OnlyItemsThatCannotMakeTheItemWaitForItselfCanBeTicked)
{
    CLinksFixture f;
    const struct
    {
        int edited;
        std::vector<int> greyed;
    } cases[] = {
        // Its predecessor, its category, what follows it (7), not the other works.
        {3, {1, 2, 3, 7}},
        // A category: its own works and what follows them.
        {1, {1, 2, 3, 7}},
        {4, {4, 5}},
        // 3 follows 2, 7 follows 3, and 1 holds 3.
        {2, {1, 2, 3, 7}},
        {6, {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edited);
        auto dialog = f.Open(c.edited);
        std::vector<int> greyed;
        for (int id = 1; id <= 7; ++id) {
            QTreeWidgetItem *node = dialog->GetNode(f.Item(id));
            ASSERT_TRUE(node);
            EXPECT_EQ(node->text(0), QStringLiteral("I%1").arg(id));
            if (!dialog->IsLinkable(f.Item(id))) {
                greyed.push_back(id);
                EXPECT_EQ(node->foreground(0).color(), QColor(128, 128, 128));
            }
        }
        EXPECT_EQ(greyed, c.greyed);
        EXPECT_EQ(dialog->GetTree()->currentItem(), dialog->GetNode(f.Item(c.edited)));
        EXPECT_TRUE(FindControl<QLabel>(dialog.get(), kIdcScheduleLinksPrompt)
                        ->text()
                        .endsWith(QStringLiteral("I%1").arg(c.edited)));
    }
}

TEST(ScheduleLinksDlg, TicksFollowTheRulesAndTheResultIsInTreeOrder)
{
    CLinksFixture f;
    CScriptedMessages messages;
    auto dialog = f.Open(3);
    SaveScreenshot(dialog.get(), QStringLiteral("schedule_links"));
    QTreeWidgetItem *before = dialog->GetNode(f.Item(2));
    EXPECT_EQ(before->checkState(0), Qt::Checked) << "the present predecessor";
    before->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(before->checkState(0), Qt::Unchecked);
    EXPECT_EQ(messages.Count(), 0);
    for (int refused : {2, 1, 7}) {
        dialog->GetNode(f.Item(refused))->setCheckState(0, Qt::Checked);
        EXPECT_EQ(dialog->GetNode(f.Item(refused))->checkState(0), Qt::Unchecked) << refused;
    }
    EXPECT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsScheduleLinksDlg + 4));
    dialog->GetNode(f.Item(6))->setCheckState(0, Qt::Checked);
    dialog->GetNode(f.Item(5))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(messages.Count(), 3);
    dialog->accept();
    EXPECT_EQ(Ids(dialog->GetResult()), (std::vector<int>{5, 6}));

    // 1022 clears every tick: OK then leaves no predecessors.
    auto again = f.Open(3);
    again->GetNode(f.Item(6))->setCheckState(0, Qt::Checked);
    FindControl<QPushButton>(again.get(), kIdcScheduleLinksUntickAll)->click();
    FindControl<QPushButton>(again.get(), QStringLiteral("1"))->click();
    EXPECT_TRUE(again->GetResult().empty());
}
