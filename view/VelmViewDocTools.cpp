// The document tools that the view opens from other libraries: the
// wanted-total correction and the requisites and processing dialogs.

#include "document/VelmDoc.h"
#include "view/VelmView.h"

namespace {

TotalCorrectionRunner &CorrectionRunner()
{
    static TotalCorrectionRunner runner;
    return runner;
}

DocumentDialogRunner &RequisitesRunner()
{
    static DocumentDialogRunner runner;
    return runner;
}

DocumentDialogRunner &ProcessingRunner()
{
    static DocumentDialogRunner runner;
    return runner;
}

} // namespace

void SetTotalCorrectionRunner(TotalCorrectionRunner runner)
{
    CorrectionRunner() = std::move(runner);
}

void SetRequisitesDialogRunner(DocumentDialogRunner runner)
{
    RequisitesRunner() = std::move(runner);
}

void SetProcessingDialogRunner(DocumentDialogRunner runner)
{
    ProcessingRunner() = std::move(runner);
}

void CVelmView::OnTotalCorrection()
{
    EndInPlaceEdits();
    if (!UpdateData(true) || !GetDocument() || !CorrectionRunner())
        return;
    // The runner records the undo step itself, or leaves the estimate as it was.
    if (!CorrectionRunner()(this, m_calc, CurrentId()))
        return;
    // Prices changed under the calculator's cached totals.
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    GetDocument()->SetModifiedFlag(true);
    FillCostRecordList();
    UpdateCostSummary();
    UpdateInfoList(4);
}

void CVelmView::OnRequisites()
{
    EndInPlaceEdits();
    if (GetDocument() && RequisitesRunner())
        RequisitesRunner()(this, *GetDocument());
}

void CVelmView::OnDocumentProcessing()
{
    EndInPlaceEdits();
    if (GetDocument() && ProcessingRunner())
        ProcessingRunner()(this, *GetDocument());
}
