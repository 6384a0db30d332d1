#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// The total quantity and unit of a material added under a known estimate
// item (dialog 295); a quantity of 0 is accepted.
class CDeFactoNewMaterialDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 295;

    explicit CDeFactoNewMaterialDlg(QWidget *parent = nullptr);

    void accept() override;

    double m_dQuantity = 0;
    QString m_strUnit;

private:
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_unit = nullptr;
};
