#pragma once

#include "shell/controls/PropertyPageVelm.h"

class QLineEdit;

// "Importēt no faila": the first page of every import wizard, the
// spreadsheet file to import; the last one used is remembered.
class CImportPage1Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CImportPage1Dlg(QWidget *parent = nullptr);

    QString GetPath() const;
    void SetPath(const QString &path);

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

private:
    void OnBrowse();
    void Store();

    QLineEdit *m_pPath = nullptr;
};
