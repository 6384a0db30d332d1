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
#include "view/VelmView.h"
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
    auto *view = dynamic_cast<CVelmView *>(parent);
    int selectedId = 0;
    if (view && view->GetCurrentItem())
        selectedId =
            view->GetTree()->GetEstimateTree()->GetItemData(CTreeListItemsCtrl::ToTreeItem(view->GetCurrentItem()));
    CPriceOffersDlg dialog(&doc, view, selectedId, parent);
    dialog.DoModal();
    CFrameServices::Requests requests;
    requests.print = dialog.IsPrintRequested();
    requests.exportHtml = dialog.IsExportRequested();
    return requests;
}

void RegisterDocDialogsLibrary()
{
    SetPriceOffersDialogRunner(&RunPriceOffers);
    SetRequisitesDialogRunner(&RunDocRequisites);
    SetProcessingDialogRunner(&RunDocProcessing);
    RegisterPropertiesDialog();
    RegisterRecordsBrowser();
    SetInvoicesDialogRunner(&RunFinancialDocuments);
    RegisterReportsDialog();
    RegisterChangeActsDialog();
}
