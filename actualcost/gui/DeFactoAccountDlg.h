#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The properties of one account (dialog 309): active, the linked debit and
// credit accounts and a note. It only exchanges the values; the caller
// sets them before running it and reads them after OK.
class CDeFactoAccountDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 309;
    static constexpr int kIdcActive = 1555;
    static constexpr int kIdcDebit = 1327;
    static constexpr int kIdcCredit = 1328;
    static constexpr int kIdcComment = 1105;

    explicit CDeFactoAccountDlg(QWidget *parent = nullptr);

    int m_nActive = 0;
    QString m_strAccountD;
    QString m_strAccountK;
    QString m_strComment;

    // The members into the controls; the controls are read back on OK.
    void TransferToControls();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *m_active = nullptr;
    QLineEdit *m_debit = nullptr;
    QLineEdit *m_credit = nullptr;
    QLineEdit *m_comment = nullptr;
    bool m_transferred = false;
};
