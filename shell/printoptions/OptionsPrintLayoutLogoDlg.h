#pragma once

#include "shell/printoptions/OptionsPrintPage.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Whether printouts carry a logo picture: the file, its size and where it
// stands across the page.
class COptionsPrintLayoutLogoDlg : public COptionsPrintPage
{
    Q_OBJECT
public:
    static constexpr int kMaxSize = 10000;

    explicit COptionsPrintLayoutLogoDlg(QWidget *parent = nullptr);

    // Asks for a picture file with the Qt filter given; empty when
    // cancelled. Replaceable so that tests need no file dialog.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
    static void SetFileChooser(FileChooser chooser);

protected:
    void OnInitDialog() override;
    void CopyFromRecords() override;
    bool SaveToRecords() override;
    void RestoreInitial(const CPrintSettings &initial) override;

private:
    void OnLogoClicked();
    void OnBrowse();
    void EnableLogoControls();
    // The field's value when it is an integer from 0 to kMaxSize; else the
    // user is told and the field takes the focus.
    bool TakeSize(QLineEdit *edit, int &value);

    QCheckBox *m_pLogo;
    QLineEdit *m_pFile;
    QPushButton *m_pBrowse;
    QLineEdit *m_pWidth;
    QLineEdit *m_pHeight;
    QRadioButton *m_pPlacement[3];
};
