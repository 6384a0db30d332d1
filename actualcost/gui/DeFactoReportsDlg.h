#pragma once

#include "actualcost/DeFactoReport.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QMenu>
#include <QPointer>
#include <memory>
#include <unordered_map>

class CAutoCompleteCombo;
class CColumnTreeCtrl;
class CDeFactoReport;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidgetItem;
struct CPrintRequest;

// What a tree item of the result carries: whether it has a colour of its
// own, its background and text colours, and the row it shows. Placeholder
// items carry none.
struct CDeFactoReportItemRecord
{
    int reserved = 0;
    int colourSet = 0;
    quint32 background = kDeFactoDefaultColour;
    quint32 textColour = kDeFactoDefaultColour;
    CDeFactoReportRow *row = nullptr;
};

// The reports page of the actual-cost sheet (279): the user chooses a
// report, filters it by days, object and partner, runs it and reads the
// result in a tree filled level by level; rows can be highlighted or
// opened in detail, and the result printed or exported.
class CDeFactoReportsDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 279;
    static constexpr int kIdcReportList = 1285;
    static constexpr int kIdcDescription = 1686;
    static constexpr int kIdcObject = 1007;
    static constexpr int kIdcObjectFilter = 1461;
    static constexpr int kIdcPartner = 1021;
    static constexpr int kIdcPartners = 1065;
    static constexpr int kIdcPeriod = 1450;
    static constexpr int kIdcDateFrom = 1446;
    static constexpr int kIdcDateTo = 1447;
    static constexpr int kIdcSplitByMonths = 1687;
    static constexpr int kIdcShortReport = 1683;
    static constexpr int kIdcWorkPerformance = 1684;
    static constexpr int kIdcRun = 1445;
    static constexpr int kIdcToolbar = 1058;
    static constexpr int kIdcTree = 1626;
    static constexpr int kIdcFrame = 1082;
    static constexpr int kCmdPrint = 32796;
    static constexpr int kCmdExport = 32982;
    static constexpr int kCmdDetails = 33061;
    static constexpr int kCmdColour = 33073;

    explicit CDeFactoReportsDlg(QWidget *parent = nullptr);
    ~CDeFactoReportsDlg() override;

    CColumnTreeCtrl *GetTree() const { return m_tree; }
    CDeFactoReportData *GetData() const { return m_data.get(); }
    CDeFactoReport *GetReport() const { return m_report.get(); }
    QAction *GetAction(int command) const;
    const CDeFactoReportItemRecord *GetRecord(QTreeWidgetItem *item) const;
    // The filter of the next run as the controls give it.
    CDeFactoReportParams GetParams() const;
    // "Laika intervāls: first - last" when the period filter is on.
    QString GetFilterText() const;

    void OnRun();
    void OnReportChosen();
    void OnPeriodCheck();
    void OnObjectFilter();
    void OnPartners();
    void OnItemExpanding(QTreeWidgetItem *item);
    void UpdateToolbar();
    void OnPrint();
    void OnExport();
    void OnDetails();
    // Opens the colour popup for the selected row.
    void OnColour();
    QMenu *GetColourPopup() const { return m_popup; }
    // Stores the chosen colour of the selected row; 0 when there is none.
    int OnColourChosen(quint32 colour);

private:
    std::unique_ptr<CDeFactoReport> CreateReport() const;
    // The shown report with its filter text, to print or export.
    CPrintRequest PrintRequest() const;
    void FillTree(QTreeWidgetItem *parentItem, CDeFactoReportRow *parentRow);
    void ApplyColour(QTreeWidgetItem *item, const CDeFactoReportItemRecord &record);
    void ClearRecords();
    CDeFactoReportItemRecord *SelectedRecord() const;
    void SetCurrencyGroupingFromSettings();

    QComboBox *m_reportList = nullptr;
    QLabel *m_description = nullptr;
    CAutoCompleteCombo *m_objectCombo = nullptr;
    CAutoCompleteCombo *m_partnerCombo = nullptr;
    QCheckBox *m_period = nullptr;
    QDateEdit *m_dateFrom = nullptr;
    QDateEdit *m_dateTo = nullptr;
    QCheckBox *m_split = nullptr;
    QCheckBox *m_short = nullptr;
    QCheckBox *m_workPerformance = nullptr;
    QToolBar *m_toolbar = nullptr;
    CColumnTreeCtrl *m_tree = nullptr;
    QPointer<QMenu> m_popup;
    std::vector<QIcon> m_images;
    std::unique_ptr<CDeFactoReport> m_report;
    // Shared with the print requests, which print it as it stands.
    std::shared_ptr<CDeFactoReportData> m_data;
    std::unordered_map<QTreeWidgetItem *, std::unique_ptr<CDeFactoReportItemRecord>> m_records;
    int m_currencyGrouping = 0;
};
