#pragma once

#include "platform/XmlDom.h"
#include "records/ScheduleSettings.h"
#include "shell/controls/PropertyPageVelm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The time-schedule settings: the period, the view, what follows a changed
// figure, the working weekdays and the figures that generation uses. Bound
// either to the user's defaults for new estimates or to one document.
class COptionsOtherScheduleDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsOtherScheduleDlg(QWidget *parent = nullptr);

    // Defaults: the profile; else the document's `sch_settings`.
    void Attach(bool defaults, XmlDocPtr dom);

    // Fills the controls; the first showing does it.
    void OnInitDialog();
    // Carries the controls into the record and saves it where the page is
    // bound; false (after the message) when a figure is not a number.
    bool SaveData();
    bool OnKillActive() override { return SaveData(); }

    void OnSetAsDefaults();
    void OnRestoreDefaults();

    const CScheduleSettings &GetRecord() const { return m_record; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void ShowRecord(const CScheduleSettings &record);

    bool m_bDefaults = true;
    bool m_bInitialized = false;
    XmlDocPtr m_dom;
    CScheduleSettings m_record;

    QDateEdit *m_pStart = nullptr;
    QDateEdit *m_pEnd = nullptr;
    QComboBox *m_pViewMode = nullptr;
    QComboBox *m_pActDuration = nullptr;
    QComboBox *m_pActWorkers = nullptr;
    QComboBox *m_pActUtilization = nullptr;
    QCheckBox *m_pWeekdays[7] = {};
    QCheckBox *m_pGenerate = nullptr;
    QLineEdit *m_pWorkHours = nullptr;
    QLineEdit *m_pWorkDays = nullptr;
    QLineEdit *m_pDayCost = nullptr;
    QLabel *m_pNote = nullptr;
    QPushButton *m_pSetAsDefaults = nullptr;
};

// The document's schedule settings alone in a tree sheet; IDOK or IDCANCEL.
int EditScheduleSettings(XmlDocPtr dom, QWidget *parent = nullptr);
