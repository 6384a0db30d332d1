/*
 * Holds the steps that printing, preview and export share: asking how to go on after a report
 * error, and posting the owner's command once the run is over.
 */
#include "shell/printing/ReportOutput.h"

#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintJob.h"
#include "print/PrintStrings.h"
#include "shell/common/DocView.h"
#include "shell/controls/FrameInterface.h"

#include <QMetaObject>
#include <QPointer>

void PostOwnerCommand(QWidget *owner, int command)
{
    if (!owner || !command)
        return;
    // QPointer becomes null if the owner is deleted before the queued call runs.
    QPointer<QWidget> target(owner);
    QMetaObject::invokeMethod(
        owner,
        [target, command] {
            if (!target)
                return;
            // Routing tries the main frame first, then a document view, then an OnCommand(int)
            // slot.
            if (auto *frame = dynamic_cast<IVelmFrame *>(target.data()))
                frame->OnCommand(command);
            else if (auto *view = dynamic_cast<CDocView *>(target.data()))
                view->OnCmdMsg(command, nullptr);
            else
                QMetaObject::invokeMethod(target.data(), "OnCommand", Qt::DirectConnection, Q_ARG(int, command));
        },
        Qt::QueuedConnection);
}

bool BuildReport(CPrintJob &job, CPrintRequest &request)
{
    if (job.Build(request))
        return true;
    const QString error = job.GetLastError();
    // With no table built there is nothing to go on with, so only the error is shown.
    if (job.GetTables().empty()) {
        VelmMessageBox(error, MB_OK | MB_ICONWARNING);
        return false;
    }
    const QString question = FillTextArguments(LoadString(kIdsContinueAfterReportError), {error});
    return VelmMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES;
}
