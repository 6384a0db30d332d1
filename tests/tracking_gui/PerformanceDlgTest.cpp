// The work performance grid and its settings dialog, offscreen.
#include "TrackingTestSupport.h"
#include "core/Dates.h"
#include "document/CalcTestSupport.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ChoiceRadioDlg.h"
#include "shell/controls/ListCtrlEx.h"
#include "tracking/PerformanceData.h"
#include "tracking/PerformanceGridModel.h"
#include "tracking/PerformanceStringIds.h"
#include "tracking/gui/PerformanceDlg.h"
#include "tracking/gui/PerformanceSettingsDlg.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

namespace {

// Converts a calendar date to the document's day number; milestone ids and period ends are
// compared in these numbers.
int Day(int y, int m, int d)
{
    return DayNumber(QDate(y, m, d));
}

// Realization 2 to 20 March 2026 in weeks: ends 6, 13 and 20 March.
QByteArray GridEstimate(const char *header = "cycle_time_unknown=\"0\" p_period=\"1\" p_subitems=\"0\"",
                        const QByteArray &w1 = "", const QByteArray &r11 = "",
                        const char *performance = "<performance/>")
{
    // Builds an estimate with container 100 holding work items 1 (amount 10) and 2 (amount 4), a
    // cost record 11 under item 1 (count 2, price 5), and item 200. The parameters replace the
    // header attributes, inject milestones into W1 or L, or replace the performance element; an
    // empty string leaves it out.
    return EstimateXml(QByteArray("<document day_from=\"2\" month_from=\"3\" year_from=\"2026\" day_to=\"20\" "
                                  "month_to=\"3\" year_to=\"2026\" p_enter_percentage=\"1\" ") +
                           header + "/>" + performance,
                       "<item id=\"100\" order=\"0\" type=\"1\" name=\"C\" amount=\"1\">"
                       "<item id=\"1\" order=\"0\" type=\"0\" name=\"W1\" amount=\"10\" unit=\"m2\">" +
                           w1 + "<subitem id=\"11\" order=\"0\" type=\"32\" name=\"L\" count=\"2\" price=\"5\">" + r11 +
                           "</subitem></item>"
                           "<item id=\"2\" order=\"1\" type=\"0\" name=\"W2\" amount=\"4\"/></item>"
                           "<item id=\"200\" order=\"1\" type=\"2\" name=\"S\"/>");
}

struct Grid
{
    // Members are initialised in declaration order, so doc exists before tree is built over *doc,
    // and dlg is built last. Destruction runs in reverse, so the dialog goes before the tree and
    // document it points into.
    explicit Grid(const QByteArray &xml) : doc(DocFromXml(xml)), tree(*doc)
    {
        // The naming callback gives each row the item's name attribute.
        dlg = std::make_unique<CPerformanceDlg>(doc.get(), &tree, [this](TreeItem t) {
            return QString::fromUtf8(tree.GetItemNode(t).attribute("name").value());
        });
    }
    CPerformanceGridModel *Model() const { return dlg->GetModel(); }
    int Row(int id) const { return Model()->RowOf(id); }
    // Lists a node's milestones as "id:amount", adding "%" for percentages, joined by ';'. A node
    // without milestones yields an empty string.
    QString Stored(int id) const
    {
        QStringList out;
        for (const auto &m : doc->FindCachedNode(id)->GetMilestones())
            out << QStringLiteral("%1:%2%3").arg(m->id).arg(m->amount).arg(m->percentage ? "%" : "");
        return out.join(QLatin1Char(';'));
    }
    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    std::unique_ptr<CPerformanceDlg> dlg;
};

// Index of the first period column; the columns before it hold the row name and amount.
constexpr int kFirst = CPerformanceGridModel::kLeading;

TEST(PerformanceGrid, TypedValuesRowsAndTotals)
{
    Grid g(GridEstimate());
    ASSERT_TRUE(g.dlg->OnInitDialog());
    CPerformanceGridModel *m = g.Model();
    EXPECT_EQ(m->GetPeriodEnds(), (std::vector<int>{Day(2026, 3, 6), Day(2026, 3, 13), Day(2026, 3, 20)}));
    // Rows in the tree's order; the cost record is not shown.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->GetRowElement(0), 100);
    EXPECT_EQ(m->GetRowElement(1), 1);
    // Cost record 11 has no row because p_subitems is 0.
    EXPECT_EQ(m->RowOf(11), -1);
    // Column 1 is the amount: 1 for the container and 10 for W1.
    EXPECT_EQ(m->CellText(0, 1), "1");
    EXPECT_EQ(m->CellText(1, 1), "10");
    EXPECT_EQ(m->headerData(kFirst, Qt::Horizontal).toString(), "6.iii");

    // The trailing space is trimmed, and the percentage is stored as a milestone at the second
    // week's end.
    g.dlg->StoreCellText(g.Row(1), kFirst + 1, QStringLiteral("50% "));
    EXPECT_EQ(g.Stored(1), QStringLiteral("%1:50%").arg(Day(2026, 3, 13)));
    EXPECT_EQ(m->CellText(g.Row(1), kFirst + 1), "50%");
    const int total = kFirst + m->GetShownCount();
    // The total column converts the percentage against the amount of 10: 50% of 10 is 5.
    EXPECT_EQ(m->CellText(g.Row(1), total), "5 (50%)");
    EXPECT_EQ(m->CellText(g.Row(1), total + 1), "5");
    // Text that is no number is 0: the period is cleared.
    g.dlg->StoreCellText(g.Row(1), kFirst + 1, QStringLiteral("abc"));
    EXPECT_EQ(g.Stored(1), "");
    EXPECT_EQ(m->CellText(g.Row(1), total), "");

    // A subtotal row is read-only and stores nothing.
    const QModelIndex subtotal = m->index(g.Row(200), kFirst);
    // The subtotal row refuses edits at every level: the flags, setData and the dialog's own
    // store.
    EXPECT_FALSE(m->flags(subtotal) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(subtotal, QStringLiteral("30%")));
    g.dlg->StoreCellText(g.Row(200), kFirst, QStringLiteral("30%"));
    EXPECT_TRUE(g.doc->FindCachedNode(200)->GetMilestones().empty());
    // The container row can be edited, but the name column never can.
    EXPECT_TRUE(m->flags(m->index(g.Row(100), kFirst)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(g.Row(1), 0)) & Qt::ItemIsEditable);
}

TEST(PerformanceGrid, CostRecordRowsFollowTheSetting)
{
    // This cost record milestone is an absolute amount of 1 at the first week's end.
    const QByteArray r11 = "<performance_milestone id=\"46087\" type=\"0\" amount=\"1\" percentage=\"0\"/>";
    Grid hidden(GridEstimate("cycle_time_unknown=\"0\" p_period=\"1\" p_subitems=\"0\"", "", r11));
    ASSERT_TRUE(hidden.dlg->OnInitDialog());
    EXPECT_EQ(hidden.Row(11), -1);
    Grid shown(GridEstimate("cycle_time_unknown=\"0\" p_period=\"1\" p_subitems=\"1\"", "", r11));
    ASSERT_TRUE(shown.dlg->OnInitDialog());
    // With p_subitems set, the cost record row comes directly below its parent work row.
    ASSERT_EQ(shown.Row(11), shown.Row(1) + 1);
    EXPECT_EQ(shown.Model()->CellText(shown.Row(11), 0), "  L");
    // The record's amount is its count of 2 times the parent's amount of 10, which gives 20.
    EXPECT_EQ(shown.Model()->CellText(shown.Row(11), 1), "20");
    EXPECT_EQ(shown.Model()->data(shown.Model()->index(shown.Row(11), kFirst), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 213));
    for (const int id : {100, 1, 11})
        EXPECT_FALSE(
            shown.Model()->data(shown.Model()->index(shown.Row(id), 0), Qt::DecorationRole).value<QIcon>().isNull())
            << id;
}

TEST(PerformanceGrid, CategoryChoice)
{
    // Typing into the container row asks the chooser for an option. With 3 or -1 nothing is
    // stored; with 0, "40" goes to both children as 40% at the first week's end.
    for (const int option : {3, -1, 0}) {
        SCOPED_TRACE(option);
        Grid g(GridEstimate());
        ASSERT_TRUE(g.dlg->OnInitDialog());
        bool offeredRecords = true;
        g.dlg->SetCategoryChooser([&](QWidget *, bool records) {
            offeredRecords = records;
            return option;
        });
        g.dlg->StoreCellText(g.Row(100), kFirst, QStringLiteral("40"));
        // The chooser is told that record rows are not offered, because p_subitems is 0.
        EXPECT_FALSE(offeredRecords);
        const QString expected = option == 0 ? QStringLiteral("%1:40%").arg(Day(2026, 3, 6)) : QString();
        EXPECT_EQ(g.Stored(1), expected);
        EXPECT_EQ(g.Stored(2), expected);
        EXPECT_EQ(g.Model()->CellText(g.Row(2), kFirst), option == 0 ? "40%" : "");
    }
}

// The program's own choice: the records' option is hidden while cost
// records are not shown, and the last option stores nothing.
TEST(PerformanceGrid, CategoryChoiceDialog)
{
    Grid g(GridEstimate());
    ASSERT_TRUE(g.dlg->OnInitDialog());
    bool recordsOptionHidden = false;
    // No chooser is set, so the dialog shows a modal CChoiceRadioDlg. The single-shot timer runs
    // inside that dialog's event loop to inspect it and pick option 3.
    QTimer::singleShot(0, [&] {
        auto *choice = qobject_cast<CChoiceRadioDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(choice);
        recordsOptionHidden = choice->GetOption(2)->isHidden();
        EXPECT_TRUE(choice->GetOption(0)->isChecked());
        choice->GetOption(3)->click();
        choice->accept();
    });
    g.dlg->StoreCellText(g.Row(100), kFirst, QStringLiteral("40"));
    EXPECT_TRUE(recordsOptionHidden);
    EXPECT_EQ(g.Stored(1), "");
    EXPECT_EQ(g.Stored(2), "");
}

// Printing, exporting and the acts close the grid with their request; an
// out-of-range width keeps it open.
TEST(PerformanceGrid, RequestsCloseTheGrid)
{
    // Each of these commands accepts the dialog and sets only its own request flag.
    for (const int command : {32796, 33008, CPerformanceDlg::kCmdToActs}) {
        Grid g(GridEstimate());
        ASSERT_TRUE(g.dlg->OnInitDialog());
        g.dlg->OnCommand(command);
        EXPECT_EQ(g.dlg->result(), QDialog::Accepted) << command;
        EXPECT_EQ(g.dlg->IsPrintRequested(), command == 32796);
        EXPECT_EQ(g.dlg->IsExportRequested(), command == 33008);
        EXPECT_EQ(g.dlg->IsActsRequested(), command == CPerformanceDlg::kCmdToActs);
    }
    Grid g(GridEstimate());
    ASSERT_TRUE(g.dlg->OnInitDialog());
    CScriptedMessages messages;
    // A width of 0 is out of range, so the print command shows one message and sets no print
    // request.
    g.dlg->findChild<QLineEdit *>(QString::number(CPerformanceDlg::kIdcWidth))->setText(QStringLiteral("0"));
    g.dlg->OnCommand(32796);
    EXPECT_FALSE(g.dlg->IsPrintRequested());
    EXPECT_EQ(messages.Count(), 1);
}

TEST(PerformanceGrid, ClearingRowsAndColumns)
{
    // W1 starts with 10% and 20% at the first two week ends.
    const QByteArray w1 = "<performance_milestone id=\"46087\" type=\"0\" amount=\"10\" percentage=\"1\"/>"
                          "<performance_milestone id=\"46094\" type=\"0\" amount=\"20\" percentage=\"1\"/>";
    Grid g(GridEstimate("cycle_time_unknown=\"0\" p_period=\"1\" p_subitems=\"0\"", w1));
    ASSERT_TRUE(g.dlg->OnInitDialog());
    // This guards the literal ids in the XML: 46087 has to be the first week's end.
    ASSERT_EQ(Day(2026, 3, 6), 46087);
    CScriptedMessages messages;
    g.doc->FindCachedNode(2)->AddMilestone(0, 46087, true, 5, true);
    // The current cell selects W1 and the first period column, and the clear commands act on it.
    g.dlg->GetGrid()->setCurrentIndex(g.Model()->index(g.Row(1), kFirst));

    // With the answer No, clearing the column changes nothing.
    messages.Answer(IDNO);
    g.dlg->OnClearColumn();
    EXPECT_EQ(g.Stored(2), "46087:5%");
    messages.Answer(IDYES);
    // After Yes, the first period is cleared on every row. W1 keeps its 20% at the second end, and
    // W2 loses its 5%.
    g.dlg->OnClearColumn();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPerformanceClearColumn));
    EXPECT_EQ(g.Stored(1), "46094:20%");
    EXPECT_EQ(g.Stored(2), "");
    EXPECT_EQ(g.Model()->CellText(g.Row(1), kFirst), "");

    messages.Answer(IDYES);
    // Clearing rows removes every milestone of the current row, W1.
    g.dlg->OnClearRows();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPerformanceClearRow));
    EXPECT_EQ(g.Stored(1), "");

    // Delete in the grid clears the selected row's cell of the current period.
    g.doc->FindCachedNode(2)->AddMilestone(0, 46087, true, 5, true);
    g.doc->FindCachedNode(2)->AddMilestone(0, 46094, true, 6, true);
    g.dlg->GetGrid()->setCurrentIndex(g.Model()->index(g.Row(2), kFirst + 1));
    messages.Answer(IDYES);
    // Delete on W2's second period cell removes only the milestone at the second week's end, after
    // confirmation.
    QTest::keyClick(g.dlg->GetGrid(), Qt::Key_Delete);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPerformanceDeleteOne));
    EXPECT_EQ(g.Stored(2), "46087:5%");
}

TEST(PerformanceGrid, SettingsRebuildThePeriods)
{
    Grid g(GridEstimate());
    ASSERT_TRUE(g.dlg->OnInitDialog());
    g.dlg->resize(1000, 500);
    g.dlg->show();
    // The dialog is shown and events are processed so that the layout works out how many columns
    // fit.
    QApplication::processEvents();
    EXPECT_EQ(g.Model()->GetPeriodCount(), 3);
    // The runner stands in for the settings dialog and switches to day periods with cost records
    // shown.
    g.dlg->SetSettingsRunner([](QWidget *, const XmlDocPtr &, CPerformanceDlg::Settings &s) {
        s.period = ppkDay;
        s.subitems = true;
        return true;
    });
    g.dlg->OnSettings();
    // Day periods over the realization give one end per day, 2 to 20 March, which is 19.
    EXPECT_EQ(g.Model()->GetPeriodCount(), 19);
    EXPECT_EQ(g.dlg->GetHeader().p_period, ppkDay);
    EXPECT_NE(g.Row(11), -1);
    // The new period setting is also written to the document header.
    EXPECT_EQ(g.doc->GetDom()->child("data_file").child("general").child("document").attribute("p_period").as_int(),
              ppkDay);
    // Saturday 7 March shades the items' cells.
    g.dlg->OnSliderMoved(5);
    // Period index 0 is 2 March, so index 5 is 7 March. Its column is shifted left by the index of
    // the first shown period.
    const int saturday = kFirst + 5 - g.Model()->GetFirstPeriod();
    EXPECT_EQ(g.Model()->headerData(saturday, Qt::Horizontal).toString(), "7.iii");
    EXPECT_EQ(g.Model()->data(g.Model()->index(g.Row(1), saturday), Qt::BackgroundRole).value<QColor>(),
              QColor(233, 140, 124));
    EXPECT_TRUE(g.dlg->GetCaptionText().contains(QStringLiteral("diena")));
    SaveScreenshot(g.dlg.get(), QStringLiteral("PerformanceDlg"));
}

TEST(PerformanceGrid, ColumnsFollowTheWidthAndTheSpin)
{
    Grid g(GridEstimate("cycle_time_unknown=\"0\" p_period=\"2\""));
    ASSERT_TRUE(g.dlg->OnInitDialog());
    ASSERT_EQ(g.Model()->GetPeriodCount(), 19);
    g.dlg->resize(800, 400);
    g.dlg->show();
    QApplication::processEvents();
    const int narrow = g.Model()->GetShownCount();
    g.dlg->resize(1400, 400);
    QApplication::processEvents();
    // A wider dialog fits more period columns.
    EXPECT_GT(g.Model()->GetShownCount(), narrow);
    // The total column count is the leading columns, the shown periods and the trailing columns.
    EXPECT_EQ(g.Model()->columnCount(), kFirst + g.Model()->GetShownCount() + CPerformanceGridModel::kTrailing);
    auto *spin = g.dlg->findChild<QSpinBox *>(QString::number(CPerformanceDlg::kIdcColumnsSpin));
    ASSERT_TRUE(spin);
    spin->setValue(2);
    EXPECT_EQ(g.Model()->GetShownCount(), 2);
    // The slider keeps the shown columns within the periods.
    g.dlg->OnSliderMoved(30);
    // A slider position of 30 is past the end, so it is clamped to 17, which is 19 periods less
    // the 2 shown columns.
    EXPECT_EQ(g.Model()->GetFirstPeriod(), 17);
    EXPECT_TRUE(g.dlg->GetCaptionText().endsWith(QStringLiteral("18)")));
}

TEST(PerformanceGrid, BadInputAndTheRealizationQuestion)
{
    Grid g(GridEstimate());
    ASSERT_TRUE(g.dlg->OnInitDialog());
    CScriptedMessages messages;
    auto *columns = g.dlg->findChild<QLineEdit *>(QString::number(CPerformanceDlg::kIdcColumns));
    auto *width = g.dlg->findChild<QLineEdit *>(QString::number(CPerformanceDlg::kIdcWidth));
    ASSERT_TRUE(columns && width);
    // The columns field corrects itself: "x" becomes 1 and 99 is capped at 3, the number of
    // periods. A width of 101 is refused with one message.
    columns->setText(QStringLiteral("x"));
    EXPECT_TRUE(g.dlg->StoreValues());
    EXPECT_EQ(columns->text(), "1");
    columns->setText(QStringLiteral("99"));
    EXPECT_TRUE(g.dlg->StoreValues());
    EXPECT_EQ(columns->text(), "3");
    width->setText(QStringLiteral("101"));
    EXPECT_FALSE(g.dlg->StoreValues());
    EXPECT_EQ(messages.Count(), 1);

    // No realization time: No ends the dialog, Yes makes one a real month long.
    for (const int answer : {IDNO, IDYES}) {
        Grid u(GridEstimate("cycle_time_unknown=\"1\" p_period=\"0\""));
        CScriptedMessages asked;
        asked.Answer(answer);
        // A fixed today makes the month-long realization predictable.
        u.dlg->SetToday(QDate(2028, 2, 10));
        // OnInitDialog returns false when the question is answered No.
        EXPECT_EQ(u.dlg->OnInitDialog(), answer == IDYES);
        EXPECT_EQ(asked.LastText(), LoadString(kIdsPerformanceNoRealization));
        if (answer == IDYES) {
            CDocumentHeader header;
            header.Load(*u.doc->GetDom());
            EXPECT_FALSE(header.cycle_time_unknown);
            EXPECT_EQ(header.date_from.date(), QDate(2028, 2, 10));
            // The new realization runs from today to the same day of the next month.
            EXPECT_EQ(header.date_to.date(), QDate(2028, 3, 10));
        }
    }
}

TEST(PerformanceSettings, PeriodEnds)
{
    auto doc = DocFromXml(GridEstimate("cycle_time_unknown=\"0\" p_period=\"3\"", "", "",
                                       "<performance><performance_milestone id=\"46087\"/></performance>"));
    CScriptedMessages messages;
    // Here the period ends come from the performance list, which holds a single end at 46087.
    CPerformanceSettingsDlg dlg(doc->GetDom(), false, false, 3, false, false);
    dlg.SetToday(QDate(2026, 3, 10));
    ASSERT_TRUE(dlg.OnInitDialog());
    CListCtrlEx *list = dlg.GetList();
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_TRUE(dlg.Command(32778)->isEnabled());
    EXPECT_FALSE(dlg.Command(32796)->isEnabled());

    // A new end takes today's day number.
    dlg.OnNewEnd();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemData(1), Day(2026, 3, 10));
    if (QWidget *editor = dlg.GetDateEditor())
        delete editor;
    // Today is already in the list, so a second add is refused with a message and selects the
    // existing row 1.
    dlg.OnNewEnd();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPerformanceTodayExists));
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetFirstSelectedItem(), 1);

    // Moving 10 March onto 6 March is refused; onto 9 March it moves.
    InPlaceEditNotify notify;
    notify.item = 1;
    notify.date = QDate(2026, 3, 6);
    dlg.StoreDate(notify);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPerformanceDateExists));
    EXPECT_EQ(list->GetItemData(1), Day(2026, 3, 10));
    notify.date = QDate(2026, 3, 9);
    dlg.StoreDate(notify);
    // An accepted move is written to the document at once, with the ends in ascending order.
    EXPECT_EQ(ArbitraryPeriodEnds(doc->GetDom()->child("data_file")),
              (std::vector<int>{Day(2026, 3, 6), Day(2026, 3, 9)}));

    // Item -1 applies the selected state to every row, so the delete that follows removes all the
    // ends.
    list->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    messages.Answer(IDYES);
    dlg.OnDeleteEnds();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsPerformanceDeleteSeveral));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(dlg.Command(32778)->isEnabled());
    dlg.OnNewEnd();
    if (QWidget *editor = dlg.GetDateEditor())
        delete editor;
    EXPECT_TRUE(dlg.Command(32778)->isEnabled());
    SaveScreenshot(&dlg, QStringLiteral("PerformanceSettingsDlg"));

    // Another kind: the list is off; Cancel leaves the ends in the document.
    QTest::mouseClick(dlg.findChild<QWidget *>(QStringLiteral("1007")), Qt::LeftButton);
    EXPECT_FALSE(list->isEnabled());
    dlg.reject();
    // Cancel does not undo edits already written: the document keeps only the end added after the
    // delete.
    EXPECT_EQ(ArbitraryPeriodEnds(doc->GetDom()->child("data_file")), (std::vector<int>{Day(2026, 3, 10)}));
}

TEST(PerformanceSettings, OlderFilesGetTheirList)
{
    // The empty last argument leaves out the performance element, as in older files.
    auto doc = DocFromXml(GridEstimate("cycle_time_unknown=\"0\" p_period=\"1\"", "", "", ""));
    EXPECT_FALSE(doc->IsModified());
    CPerformanceSettingsDlg dlg(doc->GetDom(), true, false, 1, true, false);
    ASSERT_TRUE(dlg.OnInitDialog());
    // Opening the dialog adds the missing performance list and marks the document modified.
    EXPECT_TRUE(doc->GetDom()->child("data_file").child("general").child("performance"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(dlg.GetList()->isEnabled());
    QTest::mouseClick(dlg.findChild<QWidget *>(QStringLiteral("1011")), Qt::LeftButton);
    dlg.findChild<QWidget *>(QStringLiteral("1513"))->setProperty("checked", true);
    // Accept copies the control states into the public members checked below.
    dlg.accept();
    EXPECT_EQ(dlg.m_nPeriod, ppkDay);
    EXPECT_TRUE(dlg.m_bSubitems);
    EXPECT_TRUE(dlg.m_bQuantities);
    EXPECT_TRUE(dlg.m_bMatMeh);
}

TEST(PerformanceStrings, NamedIdsAreInTheTable)
{
    // Every named id, and every offset within the two dialog text ranges, has to resolve to a
    // non-empty string.
    for (unsigned id : kPerformanceNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (unsigned i = 0; i < kPerformanceDlgTextCount; ++i)
        EXPECT_FALSE(LoadString(kIdsPerformanceDlg + i).isEmpty()) << i;
    for (unsigned i = 0; i < kPerformanceSettingsTextCount; ++i)
        EXPECT_FALSE(LoadString(kIdsPerformanceSettingsDlg + i).isEmpty()) << i;
    for (unsigned id : {32895u, 32939u, 32940u, 32941u})
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

} // namespace
