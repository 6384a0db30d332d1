#include "shell/common/FrameServices.h"

#include "print/ReportInParam.h"
#include "shell/controls/FrameInterface.h"

void CFrameServices::PrintReportView(int printKind, QWidget *owner, int command)
{
    if (IVelmFrame *frame = VelmFrame()) {
        g_nPrintKind = printKind;
        frame->PrintReportView(owner, command);
    }
}

void CFrameServices::PreviewReportView(int printKind, QWidget *owner, int command)
{
    if (IVelmFrame *frame = VelmFrame()) {
        g_nPrintKind = printKind;
        frame->PreviewReportView(owner, command);
    }
}
