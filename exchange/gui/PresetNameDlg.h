#pragma once

#include <QDialog>

class QLineEdit;

// "Saglabāt": the name of an import preset to save; an empty name is allowed.
class CPresetNameDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPresetNameDlg(QWidget *parent = nullptr);
    QString GetName() const;

private:
    QLineEdit *m_pName = nullptr;
};
