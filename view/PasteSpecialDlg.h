#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;

// Dialog 290: which resource kinds the cost records pasted into a work are
// taken from, and whether the work's own records go first. The choices are
// kept in the profile.
class CPasteSpecialDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPasteSpecialDlg(QWidget *parent = nullptr);

    // Reads the choices, runs the dialog and after OK writes them back;
    // QDialog::Accepted or Rejected.
    int DoModal();
    // Replaces the modal loop (tests): the runner acts on the opened dialog
    // and returns what exec() would.
    using Runner = std::function<int(CPasteSpecialDlg &dialog)>;
    static void SetRunner(Runner runner);

    void DoDataExchange(bool save);

    int m_nLabour = 1;
    int m_nMaterials = 1;
    int m_nMachinery = 1;
    int m_nOther = 1;
    int m_nDeleteExisting = 1;

private:
    QCheckBox *m_checkLabour = nullptr;
    QCheckBox *m_checkMaterials = nullptr;
    QCheckBox *m_checkMachinery = nullptr;
    QCheckBox *m_checkOther = nullptr;
    QCheckBox *m_checkDelete = nullptr;
};

// Dialog 1564 of the price database: whether the amounts of the pasted
// resources (with their formulas) are carried over. Starts off every time.
class CPasteSpecialDbDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPasteSpecialDbDlg(QWidget *parent = nullptr);
    // After OK the check box's state is in the member.
    int DoModal();
    using Runner = std::function<int(CPasteSpecialDbDlg &dialog)>;
    static void SetRunner(Runner runner);
    // The box as it stands, for callers that run the dialog themselves.
    bool GetAddAmounts() const;
    QCheckBox *GetAddAmountsCheck() const { return m_checkAmounts; }

    int m_nAddAmounts = 0;

private:
    QCheckBox *m_checkAmounts = nullptr;
};
