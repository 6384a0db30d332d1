#pragma once

#include <QDialog>
#include <QPointer>
#include <map>

class CListCtrlEx;
class QComboBox;
class QDateEdit;
class QLineEdit;
struct InPlaceEditNotify;

// The time-sheet periods of one object (dialog 344): how many there are,
// each one's caption, date and visibility, and captions generated from a
// start date by months, weeks (Fridays), working days or all days.
class CDeFactoTimeTablePeriodsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 344;

    explicit CDeFactoTimeTablePeriodsDlg(QWidget *parent = nullptr);

    // The object whose periods are edited; reads its stored periods.
    void SetObject(int objectId);

    CListCtrlEx *GetList() const { return m_list; }
    QLineEdit *GetCountEdit() const { return m_count; }
    QDateEdit *GetStartDate() const { return m_start; }
    QComboBox *GetKindCombo() const { return m_kind; }
    QComboBox *GetFormatCombo() const { return m_format; }
    QWidget *GetEditor() const { return m_editor; }
    // The day number of a row's date; 0 when it has none.
    int GetPeriodDate(int row) const;

    void BuildRows();
    bool OnBeginEdit(int row, int column);
    void OnEndEdit(const InPlaceEditNotify &notify);
    void OnGenerate();
    void accept() override;

private:
    // The number typed, or 0 after the range message.
    int CheckedCount();

    int m_nObjectId = 0;
    std::map<int, int> m_dates;
    QPointer<QWidget> m_editor;
    QLineEdit *m_count = nullptr;
    CListCtrlEx *m_list = nullptr;
    QDateEdit *m_start = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_format = nullptr;
};
