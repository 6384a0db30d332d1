/*
 * Connects the estimate view's document commands to their dialogs. Each Run function builds one
 * dialog over the given document and runs it modally. DocumentDialog turns the runners that report
 * nothing back into command handlers, which answer 1 only when the command context carries a
 * document. The offers comparison gets its own handler because it also returns the print and
 * export requests. RegisterDocDialogsLibrary registers these handlers and calls the registration
 * functions of the properties, records browser, reports and change-acts dialogs.
 */
#include "docdialogs/DocDialogsLibrary.h"

#include "docdialogs/DocChangesReportsDlg.h"
#include "docdialogs/DocProcessingDlg.h"
#include "docdialogs/DocRequisitesDlg.h"
#include "docdialogs/FinancialDocumentsDlg.h"
#include "docdialogs/PriceOffersDlg.h"
#include "docdialogs/PropertiesDlg.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "document/VelmDoc.h"
#include "docdialogs/ReportsDlg.h"
#include "shell/common/CommandRegistry.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

void RunDocRequisites(QWidget *parent, CVelmDoc &doc)
{
    CDocRequisitesDlg dialog(parent);
    dialog.SetDocument(&doc);
    dialog.DoModal();
}

void RunDocProcessing(QWidget *parent, CVelmDoc &doc)
{
    // The dialog writes nothing; its result means nothing to the view.
    CDocProcessingDlg dialog(&doc, parent);
    dialog.DoModal();
}

void RunFinancialDocuments(QWidget *, CVelmDoc &doc)
{
    // The dialog has no parent window, as the acts dialog opens it too.
    CFinancialDocumentsDlg dialog;
    dialog.SetDocument(doc.GetDom());
    dialog.DoModal();
}

CFrameServices::Requests RunPriceOffers(QWidget *parent, CVelmDoc &doc)
{
    // When the parent is not a CVelmView, or the view has no current item, selectedId stays 0 and
    // the dialog may get a null view.
    auto *view = dynamic_cast<CVelmView *>(parent);
    int selectedId = 0;
    if (view && view->GetCurrentItem())
        selectedId =
            view->GetTree()->GetEstimateTree()->GetItemData(CTreeListItemsCtrl::ToTreeItem(view->GetCurrentItem()));
    CPriceOffersDlg dialog(&doc, view, selectedId, parent);
    dialog.DoModal();
    // Only the dialog's two request flags are carried back; the frame acts on them after the
    // dialog has closed.
    CFrameServices::Requests requests;
    requests.print = dialog.IsPrintRequested();
    requests.exportHtml = dialog.IsExportRequested();
    return requests;
}

namespace {

// A dialog over the command's document that changes nothing the caller
// must know of: 1 once it ran.
CommandHandler DocumentDialog(void (*run)(QWidget *parent, CVelmDoc &doc))
{
    // The runner is captured by value, so each registered handler keeps its own dialog function.
    return [run](const CCommandContext &context) {
        CCommandResult result;
        // Without a document the result keeps its default code and no dialog opens.
        if (context.document) {
            run(context.window, *context.document);
            result.code = 1;
        }
        return result;
    };
}

} // namespace

void RegisterDocDialogsLibrary(CCommandRegistry &commands)
{
    commands.Register(kCmdPriceOffers, [](const CCommandContext &context) {
        CCommandResult result;
        if (context.document) {
            result.output = RunPriceOffers(context.window, *context.document);
            result.code = 1;
        }
        return result;
    });
    commands.Register(kCmdDocRequisites, DocumentDialog(&RunDocRequisites));
    commands.Register(kCmdDocProcessing, DocumentDialog(&RunDocProcessing));
    // The properties dialog is installed without the registry, unlike the other registration calls
    // here.
    RegisterPropertiesDialog();
    RegisterRecordsBrowser(commands);
    commands.Register(kCmdInvoices, DocumentDialog(&RunFinancialDocuments));
    RegisterReportsDialog(commands);
    RegisterChangeActsDialog(commands);
}
