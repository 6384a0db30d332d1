#pragma once

#include <QDialog>

class QCheckBox;

// Paste special into the price database (1564): whether the copied
// resources bring their quantities along. The choice starts off each time.
class CPasteSpecialDbDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 1564;
    static constexpr int kIdcAddAmounts = 1519;
    static constexpr int kIdcText = 1088;

    explicit CPasteSpecialDbDlg(QWidget *parent = nullptr);

    bool GetAddAmounts() const;
    QCheckBox *GetAddAmountsCheck() const { return m_addAmounts; }

private:
    QCheckBox *m_addAmounts = nullptr;
};
