#pragma once

#include "records/ScheduleSettings.h"
#include "tracking/ScheduleModel.h"

#include "platform/XmlDom.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class CListCtrlEx;
class CScheduleTimelineCtrl;
class CTreeListCtrl;
class CVelmDoc;
class QAction;
class QHeaderView;
class QStandardItemModel;
class QTreeWidgetItem;
struct InPlaceEditNotify;

// The time schedule of an estimate: the item tree with the resources of its
// works, the schedule figures of each visible row and the day-by-day
// timeline beside them. Every edit goes into the document at once through
// the schedule model; printing and export are asked of the caller.
class CScheduleDlg : public QDialog, public IScheduleOwner
{
    Q_OBJECT
public:
    static constexpr int kIdd = 1554;
    static constexpr int kIdcTree = 1426;
    static constexpr int kIdcList = 1043;
    static constexpr int kIdcTimeline = 1042;
    static constexpr int kIdcWeekHeader = 1327;
    static constexpr int kIdcSplitter = 1151;
    static constexpr int kIdcSettings = 1352;
    static constexpr int kIdToolbarOutput = 260;
    static constexpr int kIdToolbarTimeline = 340;
    static constexpr int kCmdClickNone = 33097;
    static constexpr int kCmdClickDays = 32957;
    static constexpr int kCmdClickRanges = 33088;
    static constexpr int kCmdClearRows = 33089;
    static constexpr int kCmdMoveBack = 33092;
    static constexpr int kCmdMoveForward = 33093;
    static constexpr int kCmdAutomatic = 33095;
    static constexpr int kCmdUserDefined = 33096;
    static constexpr int kFeature = 1184;

    explicit CScheduleDlg(CVelmDoc *doc, QWidget *parent = nullptr);
    ~CScheduleDlg() override;

    bool OnInitDialog();
    int DoModal();
    // What edits the document's schedule settings; the settings sheet
    // unless replaced. IDOK or IDCANCEL.
    using SettingsEditor = std::function<int(XmlDocPtr dom, QWidget *parent)>;
    void SetSettingsEditor(SettingsEditor editor) { m_settingsEditor = std::move(editor); }
    bool IsPrintRequested() const { return m_bPrint; }
    bool IsExportRequested() const { return m_bExport; }

    // IScheduleOwner
    int GetScheduleType() const override { return 0; }
    void RefreshScheduleItem(CScheduleItem &item) override;

    // Rebuilds both lists from the first visible tree row; only when that
    // row changed unless forced.
    void RefreshRows(bool force);
    void BuildTimelineColumns();
    void OnCommand(int command);
    void OnSettings();
    void StoreEdit(const InPlaceEditNotify &notify);
    void EditCell(int row, int column);
    // A click on a timeline day with the Ctrl key up or down.
    void OnTimelineClick(int row, int day, bool ctrl);
    // The action a click makes: 0 none, 1 add the day, 2 add a range, 3
    // clear the day, 4 clear the block.
    int ClickAction(CScheduleItem *item, int day, bool ctrl) const;
    int GetClickMode() const { return m_nClickMode; }

    CScheduleModel &GetModel() { return m_model; }
    CTreeListCtrl *GetGrid() const { return m_pGrid; }
    CListCtrlEx *GetList() const { return m_pList; }
    CScheduleTimelineCtrl *GetTimeline() const { return m_pTimeline; }
    QHeaderView *GetWeekHeader() const { return m_pWeekHeader; }
    QAction *Command(int command) const;
    const std::vector<int> &GetDayMap() const { return m_dayMap; }
    CScheduleItem *ListRowItem(int row) const;
    QString Caption(CScheduleItem *item) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void AddResources();
    void FillRow(CScheduleItem *item);
    void UpdateToolbar();
    void SyncFromTree(QTreeWidgetItem *item);
    void SyncFromList(int row, bool timeline);
    void EndEdit();
    void EditLinks(CScheduleItem *item);
    void ClearSelectedRows();
    void MoveSelected(int delta);
    void SetAutomatic(bool automatic);
    void Output(bool print);
    CScheduleItem *TimelineRowItem(int row) const;
    void AddDays(CScheduleItem *item, int from, int to, int value, bool keepNonWorking);

    CVelmDoc *m_pDoc;
    CScheduleModel m_model;
    CScheduleSettings m_settings;
    std::vector<int> m_dayMap;
    int m_nClickMode = 0;
    bool m_bPrint = false;
    bool m_bExport = false;
    bool m_bSyncing = false;
    bool m_bBuilding = false;
    QTreeWidgetItem *m_pFirstShown = nullptr;

    CTreeListCtrl *m_pGrid = nullptr;
    CListCtrlEx *m_pList = nullptr;
    CScheduleTimelineCtrl *m_pTimeline = nullptr;
    QHeaderView *m_pWeekHeader = nullptr;
    QStandardItemModel *m_pWeekModel = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
    SettingsEditor m_settingsEditor;
};

// Week captions of the timeline's header: the first item "i", then one per
// week from Monday; the first week runs from day 0 to the first Sunday.
struct ScheduleWeek
{
    int firstDay = 0;
    int days = 0;
    QString caption;
};
std::vector<ScheduleWeek> ScheduleWeeks(const CScheduleSettings &settings, int viewMode);
// Column width of a day for the view mode: 32, 12 or 4 pixels.
int ScheduleDayWidth(int viewMode);

class CCommandRegistry;

// Registers the dialog as the estimate view's schedule command: it answers
// 1 with the report output asked for.
void RegisterScheduleDialog(CCommandRegistry &commands);
