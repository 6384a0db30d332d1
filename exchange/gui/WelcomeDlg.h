#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// "Laipni lūdzam!": the usual first steps at start-up. The dialog only
// records the choice; start-up carries it out after the dialog closed.
class CWelcomeDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 203;
    enum Choice { NewEstimate = 1, OpenLast = 3, OpenOther = 4 };

    explicit CWelcomeDlg(QWidget *parent = nullptr);

    // 1 unless a button chose otherwise (Close and Esc included).
    int GetChoice() const { return m_choice; }
    QString GetLastFile() const { return m_lastFile; }

    // Close and the choice buttons: the check box is stored.
    void OnOK();

private:
    void Choose(int choice);
    void DescribeLastFile();

    QString m_lastFile;
    int m_choice = NewEstimate;
    QCheckBox *m_noWelcome = nullptr;
    QLabel *m_lastCaption = nullptr;
    QPushButton *m_openLast = nullptr;
};
