#pragma once

#include "print/ReportInParam.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>
#include <vector>

class CPrintSettings;
class IViewSettingsTarget;
class CPropertySheetBase;
class COptionsPrintCalcDlg;
class COptionsPrintCustomerCompanyDlg;
class COptionsPrintDlg;
class COptionsPrintExDlg;
class COptionsPrintLayoutLogoDlg;
class COptionsPrintLayoutNameDlg;

// Where a settings sheet was opened from, which decides whether it shows
// the pages of the estimate reports.
enum class SettingsSheetOrigin {
    ProgramSettings,  // no document: the program defaults
    DocumentSettings, // the document's settings command
    PrintDialog,      // the print dialog or the export wizard
};

// The standard estimate and the three local estimate forms are offered for
// the program defaults and for an estimate document; from printing only
// while an estimate or the acceptance act of the same form is printed.
bool ShowsEstimateReportPages(SettingsSheetOrigin origin, int documentKind, int printKind);

// The print option pages of one settings sheet run, built and bound to
// the run's print settings together. The sheet is given the pages it
// shows; the others (the reports of other scenarios and the item-name
// layout) are built and bound but stay off the sheet, so their records
// keep what was loaded.
class CPrintOptionSheetPages
{
public:
    // The print kind is the printout whose settings the pages show: the
    // document itself unless the sheet was opened from another's print.
    CPrintOptionSheetPages(CPrintSettings *settings, bool defaultsMode, int printKind = pkDocument);
    ~CPrintOptionSheetPages();
    CPrintOptionSheetPages(const CPrintOptionSheetPages &) = delete;
    CPrintOptionSheetPages &operator=(const CPrintOptionSheetPages &) = delete;

    // In the sheet's order: the printouts section, the general, requisites,
    // logo and calculation pages, the detailed section, then the four
    // estimate-report pages when they are shown.
    void AddToSheet(CPropertySheetBase &sheet, bool estimateReportPages);

    COptionsPrintDlg *General() const { return m_pGeneral; }
    COptionsPrintCustomerCompanyDlg *Requisites() const { return m_pRequisites; }
    COptionsPrintLayoutLogoDlg *Logo() const { return m_pLogo; }
    COptionsPrintCalcDlg *Calc() const { return m_pCalc; }
    COptionsPrintLayoutNameDlg *NameLayout() const { return m_pNameLayout; }
    // The page of a report, or null.
    COptionsPrintExDlg *ReportPage(int reportId) const;
    const std::vector<COptionsPrintExDlg *> &ReportPages() const { return m_reportPages; }

    // After OK: the calculation page changed what the estimate view shows.
    bool ViewSettingsChanged() const;
    // After OK: the estimate view of a document of that kind shows the
    // changed options; nothing when they did not change.
    void ApplyToView(IViewSettingsTarget *view, int documentKind) const;

private:
    CPrintSettings *m_pSettings;
    COptionsPrintDlg *m_pGeneral;
    COptionsPrintCustomerCompanyDlg *m_pRequisites;
    COptionsPrintLayoutLogoDlg *m_pLogo;
    COptionsPrintCalcDlg *m_pCalc;
    COptionsPrintLayoutNameDlg *m_pNameLayout;
    std::vector<COptionsPrintExDlg *> m_reportPages;
    // Every page built here; those that no sheet took go with this object.
    std::vector<QPointer<CPropertyPageVelm>> m_built;
};
