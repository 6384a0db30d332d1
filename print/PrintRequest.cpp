/*
 * Builds a print request for the active window: the active document, the active XML DOM only for
 * document printouts, then the layout kept for the kind.
 */
#include "print/PrintRequest.h"

#include "core/DocumentKind.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"

void CPrintRequest::LoadLayout()
{
    GetPrintLayout(Dom(), kind, scenario, profile);
}

bool PrintsDocument(int printKind)
{
    switch (printKind) {
    case pkDocument:
    case pkAcceptanceAct:
    case pkAcceptanceActLt:
    case pkChangeActs:
    case pkReportDocument:
        return true;
    default:
        return false;
    }
}

CPrintRequest ActivePrintRequest(int printKind)
{
    CPrintRequest request;
    request.kind = printKind;
    request.doc = dynamic_cast<CVelmDoc *>(GetActiveDocument());
    if (PrintsDocument(printKind))
        request.dom = GetActiveXml();
    // Runs last so that the layout lookup sees the DOM just set.
    request.LoadLayout();
    return request;
}
