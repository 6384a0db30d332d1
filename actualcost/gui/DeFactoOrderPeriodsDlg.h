#pragma once

#include "records/CompanyInfo.h"

#include <QDialog>

class CListCtrlEx;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// The procurement orders of one object (dialog 1563): how many there are,
// which ones the orders show, and each order's date, customer, supplier,
// delivery address and notes. The shown order's data are stored whenever
// another order is chosen, on "&Saglabāt perioda datus", on a change of
// the number of orders and when the dialog is left.
class CDeFactoOrderPeriodsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1563;

    CDeFactoOrderPeriodsDlg(int objectId, QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    int GetMaxOrders() const { return m_nMaxOrders; }
    // The order whose data the controls show; -1 for none.
    int GetShownOrder() const { return m_nShownOrder; }

    void FillPeriodList(int select, bool focus);
    void ShowPeriod(int order);
    // Stores the shown order, every order's visibility and the number of
    // orders; false (after message 335) when a write failed.
    bool TakeData();
    bool SavePeriod();
    void OnMaxOrdersChanged(int count);

    void reject() override;

private:
    void OnCurrentRowChanged(int row);
    // Refills the list from the database and shows the order again.
    void ShowStored(int order);
    QString CompanyText() const;

    int m_nObjectId = 0;
    int m_nMaxOrders = 5;
    int m_nShownOrder = -1;
    bool m_bFilling = false;
    CCompanyInfo m_company;

    CListCtrlEx *m_list = nullptr;
    QDateEdit *m_date = nullptr;
    QPlainTextEdit *m_customer = nullptr;
    QCheckBox *m_fromSettings = nullptr;
    QComboBox *m_partner = nullptr;
    QLineEdit *m_address = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QSpinBox *m_count = nullptr;
};
