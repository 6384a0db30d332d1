#include "shell/frame/MainFrame.h"

#include "platform/AppServices.h"
#include "printer/AppPrinter.h"
#include "records/PageSetup.h"
#include "shell/printing/ViewPRN.h"

namespace {

// The page settings of the active document, else the user's defaults, on
// the application's printer; the margins are the job's matter.
void ApplyPageSetup()
{
    const XmlDocPtr active = AppServices().GetActiveDocument() ? GetActiveXml() : XmlDocPtr();
    CPageSetup setup;
    setup.Load(active ? pugi::xml_node(*active) : pugi::xml_node());
    ApplyPageSetupToDefaultPrinter(setup);
}

} // namespace

CViewPRN *CMainFrame::GetPrintView()
{
    if (!m_pPrintView)
        m_pPrintView = new CViewPRN(this);
    return m_pPrintView;
}

void CMainFrame::PrintReportView(const CPrintRequest &request, QWidget *owner, int command)
{
    CViewPRN *view = GetPrintView();
    ApplyPageSetup();
    view->Print(request, owner, command);
}

void CMainFrame::PreviewReportView(const CPrintRequest &request, QWidget *owner, int command)
{
    CViewPRN *view = GetPrintView();
    ApplyPageSetup();
    view->Preview(request, owner, command);
}
