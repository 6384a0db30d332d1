#pragma once

#include "catalog/PriceGroupRecalc.h"

#include <QDialog>

class CDataSource;
class QCheckBox;
class QComboBox;

// "Cenu grupu pārrēķins" (223): computes the price of one price group from
// two operands for every resource of a price database section. The dialog
// stays open after each run; the opener refreshes its list afterwards.
class CPriceGroupRecalcDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 223;

    CPriceGroupRecalcDlg(int sectionId, int kind, int aux, QWidget *parent = nullptr);

    // The data exchange of the save direction: false (after a message, the
    // focus on the combo) when a variable is empty or no number.
    bool SaveExchange();
    const PriceGroupRecalcParams &GetParams() const { return m_params; }
    // The main source unless one is set (tests).
    void SetSource(CDataSource *source) { m_source = source; }

public slots:
    void OnRecalculate();

private:
    bool DDX_PriceGroupOrValue(QComboBox *combo, PriceGroupOperand &operand);

    PriceGroupRecalcParams m_params;
    CDataSource *m_source = nullptr;
    QComboBox *m_first = nullptr;
    QComboBox *m_second = nullptr;
    QComboBox *m_operation = nullptr;
    QComboBox *m_result = nullptr;
    QCheckBox *m_subsections = nullptr;
};
