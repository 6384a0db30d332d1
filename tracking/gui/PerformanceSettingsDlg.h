#pragma once

#include "platform/XmlDom.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <map>

class CListCtrlEx;
class QAction;
class QButtonGroup;
class QCheckBox;
class QToolBar;
struct InPlaceEditNotify;

// The settings of the work performance grid: the period kind, cost records
// shown, how an item's share is taken, the unit of typed values and where
// item entries go. The list of arbitrary period ends is edited in the
// document at once and stays there whichever way the dialog ends.
class CPerformanceSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kIdd = 262;
    static constexpr int kIdcPeriodBox = 1212;
    static constexpr int kIdcMonth = 1007;
    static constexpr int kIdcWeek = 1008;
    static constexpr int kIdcDay = 1011;
    static constexpr int kIdcArbitrary = 1349;
    static constexpr int kIdcSubitems = 1031;
    static constexpr int kIdcByAmount = 1400;
    static constexpr int kIdcUnitsLabel = 1401;
    static constexpr int kIdcPercentages = 1355;
    static constexpr int kIdcQuantities = 1356;
    static constexpr int kIdcMatMeh = 1513;
    static constexpr int kIdcList = 1350;
    static constexpr int kIdcToolbarPlace = 1351;
    static constexpr int kIdToolbar = 152;
    static constexpr int kLayoutId = 1;

    CPerformanceSettingsDlg(XmlDocPtr dom, bool subitems, bool byAmount, int period, bool quantities, bool matMeh,
                            QWidget *parent = nullptr);
    ~CPerformanceSettingsDlg() override;

    bool OnInitDialog();
    int DoModal();

    // The values, taken from the controls on OK.
    bool m_bSubitems = false;
    bool m_bByAmount = false;
    int m_nPeriod = 0;
    bool m_bQuantities = false;
    bool m_bMatMeh = false;

    void OnCommand(int command);
    void OnNewEnd();
    void OnDeleteEnds();
    void OnPeriodKind();
    void EditDate(int row);
    void StoreDate(const InPlaceEditNotify &notify);
    void FillList(int selectDay, bool startEdit);

    CListCtrlEx *GetList() const { return m_pList; }
    QAction *Command(int command) const;
    QWidget *GetToolbar() const;
    QWidget *GetDateEditor() const { return m_editor; }
    // Today, for a new end.
    void SetToday(const QDate &today) { m_today = today; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ShowValues();
    pugi::xml_node EndElement(int day) const;

    XmlDocPtr m_dom;
    pugi::xml_node m_performance;
    QDate m_today;
    CListCtrlEx *m_pList = nullptr;
    QButtonGroup *m_periods = nullptr;
    QButtonGroup *m_units = nullptr;
    QCheckBox *m_subitems = nullptr;
    QCheckBox *m_byAmount = nullptr;
    QCheckBox *m_matMeh = nullptr;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_placeholder = nullptr;
    QPointer<QWidget> m_editor;
    std::map<int, QAction *> m_actions;
};
