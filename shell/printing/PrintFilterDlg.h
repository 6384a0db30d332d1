#pragma once

#include "document/EstimateCalc.h"

#include <QDialog>
#include <functional>

class CVelmDoc;
class QCheckBox;
class QTreeWidget;

// Limits an estimate's printout to chosen subcontractors: one row per
// subcontractor of the whole estimate with a check box; OK gives the
// ticked ones as key -> label ("name" or "name (kind of works)").
class CPrintFilterDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPrintFilterDlg(CVelmDoc &document, QWidget *parent = nullptr);

    QTreeWidget *GetList() const { return m_pList; }
    SubcontractorSelection m_selection;

    // Runs the dialog: QDialog::Accepted or Rejected; exec unless set.
    using Runner = std::function<int(CPrintFilterDlg &dialog)>;
    static void SetRunner(Runner runner);
    // The print job asks through this dialog from now on.
    static void InstallAsPrintFilterPrompt();

public slots:
    void accept() override;

private:
    QTreeWidget *m_pList;
    QCheckBox *m_pEach;
};
