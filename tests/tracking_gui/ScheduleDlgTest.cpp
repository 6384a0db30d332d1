#include "tracking/gui/ScheduleDlg.h"

#include "TrackingTestSupport.h"
#include "core/Dates.h"
#include "document/CalcTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "print/PrintRequest.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/ScheduleEdits.h"
#include "tracking/ScheduleStringIds.h"
#include "tracking/ScheduleTimeline.h"
#include "tracking/gui/ScheduleTimelineCtrl.h"
#include "tracking/gui/TrackingLibrary.h"
#include "view/ViewEditFixture.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

// 1 January 2024, a Monday, as a day number.
const int kMonday = int(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1)));

QByteArray ScheduleSettingsXml(int start = kMonday, const char *weekdays = "0111110")
{
    QByteArray s = "<sch_settings date_start=\"" + QByteArray::number(start) + "\" date_end=\"" +
                   QByteArray::number(start + 59) +
                   "\" generate=\"1\" work_days=\"22\" work_hours=\"8\" day_cost=\"20\" view_mode=\"0\" "
                   "act_duration=\"2\" act_workers=\"1\" act_utilization=\"1\"";
    for (int i = 0; i < 7; ++i)
        s += " wd_" + QByteArray::number(i + 1) + "=\"" + weekdays[i] + "\"";
    return s + "/>";
}

// A category of three works, each with a labour record; work 2 has five
// days at 100 % with two workers, the others are generated.
QByteArray ScheduleItems()
{
    QByteArray items = R"(<item id="1" order="0" type="1" amount="1" name="Kategorija">)";
    for (int i = 0; i < 3; ++i) {
        const QByteArray id = QByteArray::number(2 + i);
        items += "<item id=\"" + id + "\" order=\"" + QByteArray::number(i) +
                 "\" type=\"0\" amount=\"2\" unit=\"m2\" name=\"Darbs " + id + "\">";
        items += "<subitem id=\"" + id +
                 "1\" order=\"0\" type=\"32\" name=\"Strādnieks\" unit=\"h\" count=\"16\" "
                 "price=\"5\"/>";
        if (i == 0)
            items += R"(<sch_itm type="0" ofset="0" dur="5" ofset_ex="-1" dur_ex="-1" wkrs="2" wkrs_auto="0">)"
                     R"(<sch_utl sch_utl_st="0" sch_utl_en="4" sch_utl_utl="100"/></sch_itm>)";
        items += "</item>";
    }
    return items + "</item>";
}

struct OpenSchedule
{
    explicit OpenSchedule(const QByteArray &settings = ScheduleSettingsXml())
        : doc(DocFromXml(EstimateXml(settings, ScheduleItems())))
    {
        state.SetActiveDocument(doc.get());
        dialog = std::make_unique<CScheduleDlg>(doc.get());
        ok = dialog->OnInitDialog();
        dialog->resize(1100, 420);
        EXPECT_TRUE(ShowActive(dialog.get()));
        dialog->GetGrid()->GetTree()->expandAll();
        dialog->RefreshRows(true);
    }
    CScheduleItem *Item(int id) { return dialog->GetModel().GetItemById(id, kNoTreeItem, false); }
    CListCtrlEx *List() const { return dialog->GetList(); }

    CScriptedMessages messages;
    ScopedAppState state;
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CScheduleDlg> dialog;
    bool ok = false;
};

// Closes the schedule dialog once it runs modally, after the action.
void WhenTheScheduleOpens(const std::function<void(CScheduleDlg *)> &action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto *dialog = qobject_cast<CScheduleDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

QString Heading(CScheduleTimelineCtrl *timeline, int column)
{
    return timeline->model()->headerData(column, Qt::Horizontal).toString();
}

struct CFrameCalls : CFrameServices
{
    CFrameCalls() { InstallFrameServices(this); }
    ~CFrameCalls() override { InstallFrameServices(nullptr); }
    void PrintReportView(const CPrintRequest &request, QWidget *, int command) override
    {
        calls << QStringLiteral("print %1 %2").arg(request.kind).arg(command);
    }
    void ExportReportHtml(const CPrintRequest &request, QWidget *, int command) override
    {
        calls << QStringLiteral("export %1 %2").arg(request.kind).arg(command);
    }
    QStringList calls;
};

} // namespace

TEST(ScheduleWeeks, AWeekRunsFromMondayAndTheFirstEndsOnTheFirstSunday)
{
    CScheduleSettings settings;
    // Sunday 31 December 2023.
    settings.date_start = DayNumber(QDate(2023, 12, 31));
    settings.date_end = settings.date_start + 17;
    struct Case
    {
        int mode;
        int width;
        const char *second;
    } cases[] = {{0, 32, "01.jan.2024 (2)"}, {1, 12, "01.jan.24 (2)"}, {2, 4, "2"}, {7, 32, "01.jan.2024 (2)"}};
    for (const Case &c : cases) {
        EXPECT_EQ(ScheduleDayWidth(c.mode), c.width);
        const std::vector<ScheduleWeek> weeks = ScheduleWeeks(settings, c.mode);
        ASSERT_EQ(weeks.size(), 4u);
        EXPECT_EQ(weeks[0].days, 1);
        EXPECT_TRUE(weeks[0].caption.isEmpty()) << "one column is too narrow for a caption";
        EXPECT_EQ(weeks[1].firstDay, 1);
        EXPECT_EQ(weeks[1].days, 7);
        EXPECT_EQ(weeks[1].caption.toStdString(), c.second) << c.mode;
        // The last week ends with the period: days 15 to 17.
        EXPECT_EQ(weeks[3].firstDay, 15);
        EXPECT_EQ(weeks[3].days, 3);
        EXPECT_EQ(weeks[3].caption.isEmpty(), c.mode != 0 && c.mode != 7) << c.mode;
    }
}

TEST(ScheduleDlg, OpeningMirrorsTheVisibleTreeRowsWithResourcesAndDays)
{
    OpenSchedule open(ScheduleSettingsXml(kMonday).replace(" view_mode=\"0\"", ""));
    ASSERT_TRUE(open.ok);
    // The settings were written back whole.
    EXPECT_TRUE(XmlSelectNode(*open.doc->GetDom(), "data_file/general/sch_settings").attribute("view_mode"));
    CTreeListItemsCtrl *tree = open.dialog->GetGrid()->GetTree();
    int rows = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++rows;
    EXPECT_EQ(rows, 7) << "a category, three works and their labour records";
    EXPECT_EQ(open.List()->GetItemCount(), rows);
    EXPECT_EQ(open.dialog->GetTimeline()->GetItemCount(), rows);
    EXPECT_EQ(open.dialog->GetTimeline()->GetColumnCount(), 61);
    EXPECT_EQ(Heading(open.dialog->GetTimeline(), 1).toStdString(), "P");
    EXPECT_EQ(Heading(open.dialog->GetTimeline(), 7).toStdString(), "S");
    EXPECT_EQ(open.dialog->GetDayMap()[5], sdfWeekend | sdfNotWorking);
    EXPECT_EQ(open.dialog->GetDayMap()[6], sdfWeekend | sdfNotWorking | sdfSunday);
    QHeaderView *weeks = open.dialog->GetWeekHeader();
    EXPECT_EQ(weeks->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "i");
    EXPECT_EQ(weeks->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "01.jan.2024 (1)");
    EXPECT_EQ(weeks->sectionSize(1), 7 * 32);

    // Row by row: the work with its days and the labour record with its texts.
    CScheduleItem *work = open.Item(2);
    ASSERT_TRUE(work);
    ASSERT_GE(work->m_nListRow, 0);
    EXPECT_EQ(open.dialog->ListRowItem(work->m_nListRow), work);
    EXPECT_EQ(open.dialog->GetTimeline()->GetRowItem(work->m_nTimelineRow), work);
    const auto caption = [&](CScheduleItem *of) { return open.dialog->Caption(of); };
    for (int column = 1; column < scColumnCount; ++column)
        EXPECT_EQ(open.List()->GetItemText(work->m_nListRow, column),
                  ScheduleRowText(open.dialog->GetModel(), work, column, caption))
            << column;
    EXPECT_EQ(open.List()->GetItemText(work->m_nListRow, scDays).toStdString(), "5");
    EXPECT_EQ(open.List()->GetItemText(work->m_nListRow, scWorkers).toStdString(), "2");
    // The generated works have their days too.
    EXPECT_TRUE(open.Item(3)->HasDays());
    EXPECT_TRUE(open.doc->GetItemById(3).child("sch_itm"));
    CScheduleItem *labour = open.Item(21);
    ASSERT_TRUE(labour);
    EXPECT_EQ(labour->m_nGroup, -1);
    EXPECT_GE(labour->m_nListRow, 0);
    // The work's bar on its first day, the weekend's colour on its Saturday.
    CScheduleTimelineCtrl *timeline = open.dialog->GetTimeline();
    const QImage picture = timeline->viewport()->grab().toImage();
    const QRect rowRect = timeline->visualRect(timeline->model()->index(work->m_nTimelineRow, 0));
    const auto colours = [&](int day) {
        QSet<QRgb> found;
        const int x = timeline->header()->sectionViewportPosition(day + 1) + 10;
        for (int y = rowRect.top(); y <= rowRect.bottom(); ++y)
            found.insert(picture.pixel(x, y));
        return found;
    };
    EXPECT_TRUE(colours(0).contains(timeline_colours::kBlue.rgb()));
    EXPECT_FALSE(colours(7).contains(timeline_colours::kBlue.rgb()));
    EXPECT_TRUE(colours(5).contains(timeline_colours::kNotWorking.rgb()));
    SaveScreenshot(open.dialog.get(), QStringLiteral("schedule"));
}

TEST(ScheduleDlg, ACellEditGoesIntoTheDocumentAndTheRow)
{
    OpenSchedule open;
    ASSERT_TRUE(open.ok);
    CScheduleItem *work = open.Item(2);
    ASSERT_TRUE(work && work->m_nListRow >= 0);
    open.dialog->StoreEdit(TextEdit(work->m_nListRow, scDays, QStringLiteral("10 ")));
    EXPECT_EQ(open.List()->GetItemText(work->m_nListRow, scDays).toStdString(), "10");
    EXPECT_EQ(open.List()->GetItemText(work->m_nListRow, scWorkers).toStdString(), "1");
    EXPECT_EQ(open.doc->GetItemById(2).child("sch_itm").attribute("wkrs").as_int(), 1);
    // The category follows its works.
    CScheduleItem *category = open.Item(1);
    EXPECT_GE(category->LastDay(), work->LastDay());
    // Esc drops the edit; rows without a schedule figure take none.
    open.dialog->StoreEdit(TextEdit(work->m_nListRow, scDays, QStringLiteral("3"), VK_ESCAPE));
    EXPECT_EQ(work->CountActiveDays(-1, -1), 10);
}

TEST(ScheduleDlg, ClickModesOnTheTimeline)
{
    OpenSchedule open;
    ASSERT_TRUE(open.ok);
    CScheduleItem *work = open.Item(2);
    const int row = work->m_nTimelineRow;
    ASSERT_GE(row, 0);
    // Mode 0 ignores clicks.
    open.dialog->OnTimelineClick(row, 10, false);
    EXPECT_EQ(work->m_nDur, 5);

    open.dialog->OnCommand(CScheduleDlg::kCmdClickDays);
    EXPECT_TRUE(open.dialog->Command(CScheduleDlg::kCmdClickDays)->isChecked());
    struct Case
    {
        int mode;
        bool ctrl;
        int day;
        int action;
    } cases[] = {{1, false, 9, 1}, {1, false, 2, 3}, {1, true, 9, 2}, {1, true, 2, 4},
                 {2, false, 9, 2}, {2, false, 2, 4}, {2, true, 9, 1}, {2, true, 2, 3}};
    for (const Case &c : cases) {
        if (open.dialog->GetClickMode() != c.mode)
            open.dialog->OnCommand(c.mode == 1 ? CScheduleDlg::kCmdClickDays : CScheduleDlg::kCmdClickRanges);
        EXPECT_EQ(open.dialog->ClickAction(work, c.day, c.ctrl), c.action) << c.mode << c.ctrl << c.day;
    }

    // Mode 1 with Ctrl on an empty day after the end: filled up to it, the
    // weekend at 0.
    open.dialog->OnCommand(CScheduleDlg::kCmdClickDays);
    open.dialog->OnTimelineClick(row, 9, true);
    EXPECT_EQ(work->m_days, (std::vector<int>{100, 100, 100, 100, 100, 0, 0, 100, 100, 100}));
    EXPECT_EQ(work->m_nDurEx, 10);
    EXPECT_EQ(open.messages.Count(), 0);
    // A single Saturday asks first; No adds nothing.
    open.messages.Answer(IDNO);
    open.dialog->OnTimelineClick(row, 12, false);
    EXPECT_EQ(open.messages.LastText(), LoadString(kIdsScheduleNonWorkingDayQuestion));
    EXPECT_EQ(work->m_nDur, 10);
    // Clearing a day inside.
    open.dialog->OnTimelineClick(row, 8, false);
    EXPECT_EQ(work->DayValue(8), 0);
    EXPECT_EQ(work->CountActiveDays(-1, -1), 7);
}

TEST(ScheduleDlg, MovesAndClearingOfTimelineRows)
{
    OpenSchedule open;
    ASSERT_TRUE(open.ok);
    CScheduleItem *work = open.Item(2);
    CScheduleTimelineCtrl *timeline = open.dialog->GetTimeline();
    timeline->SetItemState(-1, 0, LVIS_SELECTED);
    timeline->SetItemState(work->m_nTimelineRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(open.dialog->Command(CScheduleDlg::kCmdMoveForward)->isEnabled());
    timeline->setFocus();
    QTest::keyClick(timeline, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(work->m_nOfset, 1);
    EXPECT_EQ(work->m_nOfsetEx, 1);
    open.dialog->OnCommand(CScheduleDlg::kCmdMoveBack);
    EXPECT_EQ(work->m_nOfset, 0);
    // Before day 0 is refused.
    open.dialog->OnCommand(CScheduleDlg::kCmdMoveBack);
    EXPECT_EQ(work->m_nOfset, 0);

    open.messages.Answer(IDNO);
    QTest::keyClick(timeline, Qt::Key_Delete);
    EXPECT_EQ(open.messages.LastText(), LoadString(kIdsScheduleClearRowQuestion));
    EXPECT_TRUE(work->HasDays());
    open.messages.Answer(IDYES);
    open.dialog->OnCommand(CScheduleDlg::kCmdClearRows);
    EXPECT_FALSE(work->HasDays());
    EXPECT_EQ(open.doc->GetItemById(2).child("sch_itm").attribute("dur").as_int(), 0);
}

TEST(ScheduleDlg, SettingsKeptOnCancelAndMondayMadeWorking)
{
    OpenSchedule open;
    ASSERT_TRUE(open.ok);
    const pugi::xml_node settings = XmlSelectNode(*open.doc->GetDom(), "data_file/general/sch_settings");
    // Cancel: what the sheet wrote is taken back.
    open.dialog->SetSettingsEditor([](XmlDocPtr dom, QWidget *) {
        XmlSelectNode(*dom, "data_file/general/sch_settings").attribute("view_mode").set_value("2");
        return IDCANCEL;
    });
    open.dialog->OnSettings();
    EXPECT_EQ(settings.attribute("view_mode").as_int(), 0);

    // No working day: Monday becomes one; the view mode's columns follow.
    open.dialog->SetSettingsEditor([](XmlDocPtr dom, QWidget *) {
        pugi::xml_node s = XmlSelectNode(*dom, "data_file/general/sch_settings");
        for (int i = 1; i <= 7; ++i)
            s.attribute(("wd_" + std::to_string(i)).c_str()).set_value("0");
        s.attribute("view_mode").set_value("1");
        return IDOK;
    });
    open.dialog->OnSettings();
    EXPECT_EQ(settings.attribute("wd_2").as_int(), 1);
    EXPECT_EQ(settings.attribute("wd_3").as_int(), 0);
    EXPECT_EQ(open.dialog->GetTimeline()->GetColumn(2).width, 12);
    EXPECT_TRUE(Heading(open.dialog->GetTimeline(), 1).isEmpty());
}

TEST(ScheduleDlg, AStartMovedByOneDayReLaysEveryItemWithItsDayCounts)
{
    OpenSchedule open;
    ASSERT_TRUE(open.ok);
    std::map<int, int> counts;
    for (int id : {2, 3, 4})
        counts[id] = open.Item(id)->CountActiveDays(-1, -1);
    open.dialog->SetSettingsEditor([](XmlDocPtr dom, QWidget *) {
        pugi::xml_node s = XmlSelectNode(*dom, "data_file/general/sch_settings");
        s.attribute("date_start").set_value(kMonday + 1);
        return IDOK;
    });
    open.dialog->OnSettings();
    for (int id : {2, 3, 4}) {
        CScheduleItem *work = open.Item(id);
        EXPECT_EQ(work->CountActiveDays(-1, -1), counts[id]) << id;
        // Day 0 is now a Tuesday: no worked day falls on the weekend (days 4 and 5).
        EXPECT_EQ(work->DayValue(4), 0) << id;
        EXPECT_EQ(work->DayValue(5), 0) << id;
    }
    EXPECT_EQ(Heading(open.dialog->GetTimeline(), 1).toStdString(), "O");
}

// The view's schedule command with the dialog: a work's days set to 10,
// printing asked for; the view records its step and prints the schedule.
TEST(ScheduleDlg, TheViewsCommandRecordsItsStepAndPrints)
{
    RegisterTrackingLibrary(Commands());
    CFrameCalls frame;
    CViewEditFixture f(DocFromXml(EstimateXml(ScheduleSettingsXml(), ScheduleItems())));
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    bool ran = false;
    WhenTheScheduleOpens([&](CScheduleDlg *dialog) {
        ran = true;
        dialog->GetGrid()->GetTree()->expandAll();
        dialog->RefreshRows(true);
        CScheduleItem *work = dialog->GetModel().GetItemById(3, kNoTreeItem, false);
        if (work && work->m_nListRow >= 0)
            dialog->StoreEdit(TextEdit(work->m_nListRow, scDays, QStringLiteral("10")));
        dialog->Command(kCmdPrintData)->trigger();
    });
    f.view->RunCommand(kCmdSchedule);
    EXPECT_TRUE(ran);
    EXPECT_EQ(f.doc->GetItemById(3).child("sch_itm").attribute("dur").as_int() > 10, true);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), uaSchedule);
    EXPECT_EQ(frame.calls, QStringList{QStringLiteral("print 600 33077")});
    Commands().Unregister(kCmdSchedule);
    SetScheduleModelFactory({});
    Commands().Unregister(kCmdScheduleSettings);
}
