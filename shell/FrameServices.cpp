/*
 * Forwards print and preview requests to the running application's main frame. The print kind is
 * stored in g_nPrintKind just before each call; without an application or a main frame nothing
 * happens, and the global keeps its value.
 */
#include "shell/FrameServices.h"

#include "print/ReportInParam.h"
#include "shell/MainFrame.h"
#include "shell/VelmApp.h"

namespace {

CMainFrame *RunningMainFrame()
{
    const CVelmApp *app = CVelmApp::GetApp();
    return app ? app->GetMainFrame() : nullptr;
}

} // namespace

void CFrameServices::PrintReportView(int printKind, QWidget *owner, int command)
{
    if (CMainFrame *frame = RunningMainFrame()) {
        // This is stored before the frame call so the report view sees this kind.
        g_nPrintKind = printKind;
        frame->PrintReportView(owner, command);
    }
}

void CFrameServices::PreviewReportView(int printKind, QWidget *owner, int command)
{
    if (CMainFrame *frame = RunningMainFrame()) {
        g_nPrintKind = printKind;
        frame->PreviewReportView(owner, command);
    }
}
