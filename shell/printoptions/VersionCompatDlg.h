#pragma once

#include <QDialog>

class CPrintSettings;
class QCheckBox;

// Options that keep a document's results as an older version computed
// them: whether work performance counts fully done works as completed.
class CVersionCompatDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CVersionCompatDlg(CPrintSettings *settings, QWidget *parent = nullptr);

    void accept() override;

private:
    CPrintSettings *m_pSettings;
    QCheckBox *m_pF2Correct;
};
