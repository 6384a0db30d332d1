#pragma once

#include <QDialog>

class CImportParamsModel;
class CListCtrlEx;

// "Importēšanas scenārija uzstādījumi": the saved presets of the page's
// parameters, to browse and delete.
class CImportPresetsDlg : public QDialog
{
    Q_OBJECT
public:
    CImportPresetsDlg(CImportParamsModel &model, QWidget *parent = nullptr);

    void OnDelete();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Fill();

    CImportParamsModel &m_model;
    CListCtrlEx *m_pList = nullptr;
};
