#include "shell/printing/ReportOutput.h"

#include "actualcost/DeFactoConnection.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintJob.h"
#include "print/PrintStrings.h"
#include "print/ReportInParam.h"
#include "shell/common/DocView.h"
#include "shell/controls/FrameInterface.h"

#include <QMetaObject>
#include <QPointer>

void PostOwnerCommand(QWidget *owner, int command)
{
    if (!owner || !command)
        return;
    QPointer<QWidget> target(owner);
    QMetaObject::invokeMethod(
        owner,
        [target, command] {
            if (!target)
                return;
            if (auto *frame = dynamic_cast<IVelmFrame *>(target.data()))
                frame->OnCommand(command);
            else if (auto *view = dynamic_cast<CDocView *>(target.data()))
                view->OnCmdMsg(command, nullptr);
            else
                QMetaObject::invokeMethod(target.data(), "OnCommand", Qt::DirectConnection, Q_ARG(int, command));
        },
        Qt::QueuedConnection);
}

pugi::xml_node ReportDocument(int printKind)
{
    switch (printKind) {
    case pkDocument:
    case pkAcceptanceAct:
    case pkAcceptanceActLt:
    case pkChangeActs:
    case pkReportDocument:
    case 900:
        if (const XmlDocPtr dom = GetActiveXml())
            return *dom;
        break;
    default:
        break;
    }
    return {};
}

bool BuildReport(CPrintJob &job)
{
    // The order lives in the actual-cost module's database, which need not
    // be the main source's.
    if (g_nPrintKind == pkProcurementOrder)
        job.SetDatabase(DeFactoConnection());
    if (job.Build(ReportDocument(g_nPrintKind)))
        return true;
    const QString error = job.GetLastError();
    if (job.GetTables().empty()) {
        VelmMessageBox(error, MB_OK | MB_ICONWARNING);
        return false;
    }
    const QString question = FillTextArguments(LoadString(kIdsContinueAfterReportError), {error});
    return VelmMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES;
}
