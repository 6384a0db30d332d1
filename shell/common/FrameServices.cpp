/*
 * Default report output. Print and preview of a built request go to the main frame when one exists
 * and are dropped when none does. The print-kind overloads build the active document's request and
 * then call the virtual request overloads, so installed services can take them over.
 */
#include "shell/common/FrameServices.h"

#include "print/PrintRequest.h"
#include "shell/controls/FrameInterface.h"

void CFrameServices::PrintReportView(const CPrintRequest &request, QWidget *owner, int command)
{
    if (IVelmFrame *frame = VelmFrame())
        frame->PrintReportView(request, owner, command);
}

void CFrameServices::PreviewReportView(const CPrintRequest &request, QWidget *owner, int command)
{
    if (IVelmFrame *frame = VelmFrame())
        frame->PreviewReportView(request, owner, command);
}

void CFrameServices::PrintReportView(int printKind, QWidget *owner, int command)
{
    PrintReportView(ActivePrintRequest(printKind), owner, command);
}

void CFrameServices::PreviewReportView(int printKind, QWidget *owner, int command)
{
    PreviewReportView(ActivePrintRequest(printKind), owner, command);
}

void CFrameServices::ExportReportHtml(int printKind, QWidget *owner, int command)
{
    ExportReportHtml(ActivePrintRequest(printKind), owner, command);
}
