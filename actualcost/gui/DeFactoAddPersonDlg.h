#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// Picks the employee for a time-sheet row (dialog 343): an existing one,
// whose hourly rate may be changed, or a new one that the dialog inserts.
// Shows the hours the chosen employee worked on the object.
class CDeFactoAddPersonDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 343;

    explicit CDeFactoAddPersonDlg(QWidget *parent = nullptr);

    // The object whose hours are summed and the employee to preselect (0:
    // the new-employee entry).
    void SetContext(int objectId, int personId);

    QComboBox *GetCombo() const { return m_combo; }
    QLabel *GetTotals() const { return m_totals; }

    void FillPersonCombo();
    void OnSelchangePerson();
    void accept() override;

    // Set by the caller: the time sheet's current list column (-1: none).
    int m_nCurrentPeriod = -1;
    // Out after OK: the chosen or inserted employee and the data shown.
    int m_nPersonId = 0;
    double m_dRate = 1.0;
    QString m_strName, m_strSurname, m_strCode, m_strComment;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void EnableNewPersonFields();
    void ShowPersonDetails();

    int m_nObjectId = 0;
    bool m_bFilled = false;
    QComboBox *m_combo = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_surname = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_comment = nullptr;
    QLineEdit *m_rate = nullptr;
    QLabel *m_totals = nullptr;
};
