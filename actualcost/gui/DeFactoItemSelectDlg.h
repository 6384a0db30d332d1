#pragma once

#include <QDialog>
#include <QHash>

class CListCtrlEx;
class QComboBox;
class QLineEdit;
class QPushButton;

// Chooses the work item of an object that receives a new material, with the
// material's total quantity and unit (dialog 293). The estimate's items are
// listed depth first; only a work item enables OK, and a quantity of 0 is
// refused.
class CDeFactoItemSelectDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 293;

    CDeFactoItemSelectDlg(int objectId, QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    QPushButton *GetOkButton() const { return m_ok; }
    void UpdateOkButton();
    // Takes the data and ends with OK unless the quantity is 0 (message 356).
    void OnOK();

    double m_dQuantity = 0;
    QString m_strUnit;
    int m_nItemId = 0;
    int m_nCodeItemId = 0;
    double m_dItemAmount = 0;

private:
    void FillItems();
    bool SelectedIsWork() const;

    int m_nObjectId = 0;
    QHash<int, int> m_codeItems;
    QHash<int, double> m_amounts;
    QHash<int, int> m_types;
    CListCtrlEx *m_list = nullptr;
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_unit = nullptr;
    QPushButton *m_ok = nullptr;
};
