/*
 * Builds every print option page for one settings sheet, binds each to the same print settings and
 * defaults mode, and decides which of them a sheet is given. The constructor makes all pages up
 * front and records each in m_built. AddToSheet hands a fixed selection of them to the sheet. The
 * destructor deletes only built pages that still exist and have no parent, so pages a sheet took
 * and parented are left to it. After the sheet is confirmed, ApplyToView pushes the settings to
 * the estimate view, but only when the calculation page reports a change.
 */
#include "shell/printoptions/PrintOptionSheetPages.h"

#include "core/DocumentKind.h"
#include "print/ReportInParam.h"
#include "records/PrintSettings.h"
#include "shell/common/ViewSettingsTarget.h"
#include "shell/controls/PropertySheetBase.h"
#include "shell/printoptions/OptionsPrintCalcDlg.h"
#include "shell/printoptions/OptionsPrintCustomerCompanyDlg.h"
#include "shell/printoptions/OptionsPrintDlg.h"
#include "shell/printoptions/OptionsPrintExDlg.h"
#include "shell/printoptions/OptionsPrintExSummaryDlg.h"
#include "shell/printoptions/OptionsPrintLayoutLogoDlg.h"
#include "shell/printoptions/OptionsPrintLayoutNameDlg.h"
#include "shell/printoptions/OptionsPrintSummaryDlg.h"

namespace {

// The report ids of the pages the sheet may show, in its order.
constexpr int kEstimateReportIds[] = {0, 10, 12, 13};

} // namespace

bool ShowsEstimateReportPages(SettingsSheetOrigin origin, int documentKind, int printKind)
{
    switch (origin) {
    case SettingsSheetOrigin::ProgramSettings:
        return true;
    case SettingsSheetOrigin::DocumentSettings:
        return documentKind == dkEstimate;
    case SettingsSheetOrigin::PrintDialog:
        return documentKind == dkEstimate && (printKind == pkDocument || printKind == pkAcceptanceActLt);
    }
    // An origin value outside the three listed falls through the switch to false.
    return false;
}

CPrintOptionSheetPages::CPrintOptionSheetPages(CPrintSettings *settings, bool defaultsMode, int printKind)
    : m_pSettings(settings)
{
    // Binds a freshly built page to the settings and mode and records it in m_built before
    // returning the same typed pointer, so every page made below is both bound and tracked for
    // cleanup; a null settings pointer is passed on to the page unchanged.
    const auto own = [this, settings, defaultsMode](auto *page) {
        page->SetPrintSettings(settings);
        page->SetDefaultsMode(defaultsMode);
        m_built.emplace_back(page);
        return page;
    };
    m_pGeneral = own(new COptionsPrintDlg);
    // Only the general page is told the print kind.
    m_pGeneral->SetPrintKind(printKind);
    m_pRequisites = own(new COptionsPrintCustomerCompanyDlg);
    // The signature block is bound only when there are settings; with null settings the requisites
    // page gets none.
    if (settings)
        m_pRequisites->SetSignatureBlock(&settings->signatures);
    m_pLogo = own(new COptionsPrintLayoutLogoDlg);
    m_pCalc = own(new COptionsPrintCalcDlg);
    // One extended page per member, in the order OptionsPrintExMembers gives; each is listed in
    // m_reportPages, which ReportPage searches.
    for (const OptionsPrintExMember &member : OptionsPrintExMembers()) {
        COptionsPrintExDlg *page = own(new COptionsPrintExDlg(member));
        // The standard page edits the standard record by its own binding.
        if (member.reportId == 0 && settings)
            page->SetRecord(&settings->ex_standard);
        m_reportPages.push_back(page);
    }
    m_pNameLayout = own(new COptionsPrintLayoutNameDlg);
}

CPrintOptionSheetPages::~CPrintOptionSheetPages()
{
    // The QPointer reads null if a page was already deleted elsewhere, and a page with a parent
    // belongs to whatever took it, so only live, unparented pages are deleted here.
    for (const QPointer<CPropertyPageVelm> &page : m_built)
        if (page && !page->parent())
            delete page.data();
}

void CPrintOptionSheetPages::AddToSheet(CPropertySheetBase &sheet, bool estimateReportPages)
{
    const auto give = [&sheet](CPropertyPageVelm *page) { sheet.AddPage(page); };
    // The two summary pages are made fresh on each call and not recorded in m_built, so this
    // object never deletes them.
    sheet.AddPage(new COptionsPrintSummaryDlg);
    give(m_pGeneral);
    give(m_pRequisites);
    give(m_pLogo);
    give(m_pCalc);
    sheet.AddPage(new COptionsPrintExSummaryDlg);
    // The report pages are added in the order of kEstimateReportIds, not in the order of
    // m_reportPages.
    if (estimateReportPages)
        for (int reportId : kEstimateReportIds)
            give(ReportPage(reportId));
}

COptionsPrintExDlg *CPrintOptionSheetPages::ReportPage(int reportId) const
{
    // Linear search; the first page whose report id matches is returned.
    for (COptionsPrintExDlg *page : m_reportPages)
        if (page->GetReportId() == reportId)
            return page;
    return nullptr;
}

bool CPrintOptionSheetPages::ViewSettingsChanged() const
{
    // Only the calculation page counts; the constructor always builds m_pCalc, so it is never null
    // here.
    return m_pCalc->IsChanged();
}

void CPrintOptionSheetPages::ApplyToView(IViewSettingsTarget *view, int documentKind) const
{
    // All three are needed: settings, a change on the calculation page, and an estimate document;
    // otherwise the view is left untouched.
    if (m_pSettings && ViewSettingsChanged() && documentKind == dkEstimate)
        ApplyViewSettings(*m_pSettings, view);
}
