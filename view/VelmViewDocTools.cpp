// The document tools that the view opens from other libraries: printing,
// the settings sheet, the execution tracking, favourites, the wanted-total
// correction, costs, price groups and synchronisation, the integrity check
// and the requisites and processing dialogs.

#include "core/FeatureCounters.h"
#include "core/XmlHelpers.h"
#include "document/Integrity.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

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

template <typename Runner, int Tag = 0> Runner &Hook()
{
    static Runner runner;
    return runner;
}
constexpr int kPerformanceHook = 1;
constexpr int kActsHook = 2;

// Print kinds of the view's reports.
constexpr int kPrintKindEstimate = 0;
constexpr int kPrintKindActs = 300;
constexpr int kPrintKindActsAlternative = 301;
constexpr int kPrintKindPerformance = 400;

} // namespace

void SetPerformanceDialogRunner(TrackingDialogRunner runner)
{
    Hook<TrackingDialogRunner, kPerformanceHook>() = std::move(runner);
}

void SetActsDialogRunner(TrackingDialogRunner runner)
{
    Hook<TrackingDialogRunner, kActsHook>() = std::move(runner);
}

void SetFavoriteAdder(FavoriteAdder adder)
{
    Hook<FavoriteAdder>() = std::move(adder);
}

void SetPriceSyncRunner(PriceSyncRunner runner)
{
    Hook<PriceSyncRunner>() = std::move(runner);
}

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

void CVelmView::OnFilePrint()
{
    if (!UpdateData(true))
        return;
    m_bPrinting = true;
    FrameServices().PrintReportView(kPrintKindEstimate, nullptr, 0);
    m_bPrinting = false;
}

void CVelmView::OnFilePrintPreview()
{
    if (UpdateData(true))
        FrameServices().PreviewReportView(kPrintKindEstimate, nullptr, 0);
}

void CVelmView::OnFileExport()
{
    if (UpdateData(true))
        FrameServices().ExportReportHtml(kPrintKindEstimate, nullptr, 0);
}

void CVelmView::OnGeneralSettings()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc)
        return;
    FrameServices().RunSettingsSheet(kIdsDocumentSettingsCaption, doc, 0);
    UpdateInfoList(1);
    doc->RecordUndo(uaDocumentHeader, CurrentId(), 0);
}

namespace {

// The tracking dialogs record their step whatever they ended with.
void RunTrackingDialog(CVelmView &view, CVelmDoc &doc, const TrackingDialogRunner &runner, bool acts, int command,
                       int undoCode, int currentId)
{
    const CTrackingDialogResult result = runner(&view, doc);
    const int kind = !acts ? kPrintKindPerformance : result.alternative ? kPrintKindActsAlternative : kPrintKindActs;
    if (result.requests.exportHtml)
        FrameServices().ExportReportHtml(kind, &view, command);
    if (result.requests.print)
        FrameServices().PrintReportView(kind, &view, command);
    doc.RecordUndo(undoCode, currentId, 0);
}

} // namespace

void CVelmView::OnWorkPerformance()
{
    EndInPlaceEdits();
    const TrackingDialogRunner &runner = Hook<TrackingDialogRunner, kPerformanceHook>();
    if (UpdateData(true) && GetDocument() && runner)
        RunTrackingDialog(*this, *GetDocument(), runner, false, kCmdWorkPerformance, uaPerformance, CurrentId());
}

void CVelmView::OnAcceptanceActs()
{
    EndInPlaceEdits();
    const TrackingDialogRunner &runner = Hook<TrackingDialogRunner, kActsHook>();
    if (UpdateData(true) && GetDocument() && runner)
        RunTrackingDialog(*this, *GetDocument(), runner, true, kCmdAcceptanceActs, uaAcceptanceActs, CurrentId());
}

void CVelmView::OnAddToFavorites()
{
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc)
        return;
    if (doc->GetPathName().isEmpty()) {
        VelmMessageBox(LoadString(kIdsFavoriteUnsaved), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (Hook<FavoriteAdder>() && Hook<FavoriteAdder>()(doc->GetPathName()))
        VelmMessageBox(LoadString(kIdsFavoriteAdded), MB_OK | MB_ICONINFORMATION);
}

void CVelmView::OnPriceSynchronisation()
{
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc || !m_pCurrentNode || !Hook<PriceSyncRunner>())
        return;
    const int result = Hook<PriceSyncRunner>()(this, *doc, m_pCurrentNode);
    if (result < 0) {
        VelmMessageBox(LoadString(kIdsPriceSyncNotNeeded), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (result == 0)
        return;
    // The records take their new prices into the cache.
    for (const pugi::xpath_node &x : XmlSelectNodes(m_pCurrentNode, ".//subitem"))
        if (CNodeInfo *cached = doc->FindCachedNode(LeadingInt(x.node().attribute("id").value())))
            cached->Load();
    doc->RecordUndo(uaPriceSync, CurrentId(), 0);
}

void CVelmView::OnCheckIntegrity()
{
    if (UpdateData(true) && GetDocument())
        CheckIntegrity(GetDocument(), true, true, true);
}

void CVelmView::RefreshCostRecords()
{
    if (!GetDocument())
        return;
    m_listCostRecords->DeleteAllItems();
    FillCostRecordList();
    UpdateCostSummary();
}
