/*
 * Wires the acceptance acts dialog into the command registry. The registered command runs the
 * dialog on the context's document and passes it the DOM, the grand total, and two runners that
 * open the financial-documents and additions dialogs modally over it. Once the dialog closes, its
 * print, export and data-type choices become the command result. A requested work-performance grid
 * is queued to the main window's event loop, so it runs after this command returns.
 */
#include "tracking/gui/ActsLibrary.h"

#include "docdialogs/FinancialDocumentsDlg.h"
#include "document/VelmDoc.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/FrameInterface.h"
#include "tracking/gui/ActAdditionsDlg.h"
#include "tracking/gui/ActsDlg.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QTimer>

double ActsGrandTotal(QWidget *parent, CVelmDoc &doc)
{
    // An estimate view has its own calculator; every other parent falls back to a total computed
    // over the whole document.
    if (auto *view = qobject_cast<CVelmView *>(parent))
        return ActsData::GrandTotal(view->GetCalc());
    return ActsData::DocumentGrandTotal(doc);
}

CCommandResult RunActsDialog(QWidget *parent, CVelmDoc &doc)
{
    CActsDlg dialog;
    dialog.SetDocument(doc.GetDom());
    dialog.SetGrandTotal(ActsGrandTotal(parent, doc));
    dialog.SetFinancialDocumentsRunner([](QWidget *owner, const XmlDocPtr &dom, pugi::xml_node) {
        CFinancialDocumentsDlg documents(owner);
        documents.SetDocument(dom);
        documents.DoModal();
    });
    dialog.SetAdditionsRunner([](QWidget *owner, const XmlDocPtr &, pugi::xml_node header) {
        CActAdditionsDlg additions(owner);
        additions.SetHeader(header);
        additions.DoModal();
    });
    dialog.DoModal();

    CCommandResult result;
    result.code = 1;
    result.output.print = dialog.IsPrintRequested();
    result.output.exportHtml = dialog.IsExportRequested();
    // Sum mode marks the alternative printout for the caller.
    result.alternative = dialog.GetDataType() == adtSum;
    // The performance grid is the main window's command, run after this one.
    if (dialog.IsWorkPerformanceRequested())
        if (IVelmFrame *frame = VelmFrameOf(parent))
            QTimer::singleShot(0, frame->GetWindow(), [frame] { frame->RunCommand(kCmdWorkPerformance); });
    return result;
}

void RegisterActsDialog(CCommandRegistry &commands)
{
    commands.Register(kCmdAcceptanceActs, [](const CCommandContext &context) {
        // Without a document the command opens nothing and returns a default result.
        return context.document ? RunActsDialog(context.window, *context.document) : CCommandResult();
    });
}
