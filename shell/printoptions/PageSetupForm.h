#pragma once

#include <QDialog>

class CPageSetupDlg;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// The page setup dialog's window (template 1546): paper size and source,
// margins in millimetres, orientation, the printer button and "set as
// defaults". It edits the CPageSetupDlg it was made for when OK is pressed.
class CPageSetupForm : public QDialog
{
    Q_OBJECT
public:
    explicit CPageSetupForm(CPageSetupDlg &dialog, QWidget *parent = nullptr);

    // Button 1002: the values shown become the user's defaults (asked first).
    void OnSaveAsDefaults();
    // Button 1026: another printer.
    void OnPrinter();

public slots:
    void accept() override;

private:
    QMargins Margins() const;
    void ReadDevMode(struct CDevMode &devMode) const;

    CPageSetupDlg &m_dialog;
    QString m_printerName;
    QComboBox *m_pPaper;
    QComboBox *m_pSource;
    QDoubleSpinBox *m_pLeft;
    QDoubleSpinBox *m_pRight;
    QDoubleSpinBox *m_pTop;
    QDoubleSpinBox *m_pBottom;
    QRadioButton *m_pPortrait;
    QRadioButton *m_pLandscape;
};
