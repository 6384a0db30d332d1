// The document tools that the view opens from other libraries: printing,
// the settings sheet, the execution tracking, favourites, the wanted-total
// correction, costs, price groups and synchronisation, the integrity check,
// the requisites and processing dialogs and the saving into the actual-cost
// database.

#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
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

// Print kinds of the view's reports.
constexpr int kPrintKindEstimate = 0;
constexpr int kPrintKindActs = 300;
constexpr int kPrintKindActsAlternative = 301;
constexpr int kPrintKindPerformance = 400;

} // namespace

void CVelmView::OnTotalCorrection()
{
    EndInPlaceEdits();
    if (!UpdateData(true) || !GetDocument())
        return;
    // The command records the undo step itself, or leaves the estimate as it was.
    const std::optional<CCommandResult> corrected = Commands().Run(kCmdTotalCorrection, CommandContext());
    if (!corrected || corrected->code != 1)
        return;
    // Prices changed under the calculator's cached totals.
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    GetDocument()->SetModifiedFlag(true);
    FillCostRecordList();
    UpdateCostSummary();
    UpdateInfoList(4);
}

bool CVelmView::OnUpdateSaveToDatabase() const
{
    return GetDocument() && g_Settings.GetUserRight(UR_SAVE_DB) == 0;
}

void CVelmView::OnSaveToDatabase()
{
    if (!UpdateData(true) || !OnUpdateSaveToDatabase() || !m_calc.GetTree())
        return;
    Commands().Run(kCmdSaveToDatabase, CommandContext());
}

void CVelmView::OnRequisites()
{
    EndInPlaceEdits();
    if (GetDocument())
        Commands().Run(kCmdDocRequisites, CommandContext());
}

void CVelmView::OnDocumentProcessing()
{
    EndInPlaceEdits();
    if (GetDocument())
        Commands().Run(kCmdDocProcessing, CommandContext());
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
void RunTrackingDialog(CVelmView &view, CVelmDoc &doc, const CommandHandler &dialog, bool acts, int command,
                       int undoCode, int currentId)
{
    const CCommandResult result = dialog(view.CommandContext());
    const int kind = !acts ? kPrintKindPerformance : result.alternative ? kPrintKindActsAlternative : kPrintKindActs;
    if (result.output.exportHtml)
        FrameServices().ExportReportHtml(kind, &view, command);
    if (result.output.print)
        FrameServices().PrintReportView(kind, &view, command);
    doc.RecordUndo(undoCode, currentId, 0);
}

} // namespace

void CVelmView::OnWorkPerformance()
{
    EndInPlaceEdits();
    const CommandHandler dialog = Commands().Find(kCmdWorkPerformance);
    if (UpdateData(true) && GetDocument() && dialog)
        RunTrackingDialog(*this, *GetDocument(), dialog, false, kCmdWorkPerformance, uaPerformance, CurrentId());
}

void CVelmView::OnAcceptanceActs()
{
    EndInPlaceEdits();
    const CommandHandler dialog = Commands().Find(kCmdAcceptanceActs);
    if (UpdateData(true) && GetDocument() && dialog)
        RunTrackingDialog(*this, *GetDocument(), dialog, true, kCmdAcceptanceActs, uaAcceptanceActs, CurrentId());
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
    // The command adds the saved document; 1 when it was added.
    const std::optional<CCommandResult> added = Commands().Run(kCmdAddToFavorites, CommandContext());
    if (added && added->code == 1)
        VelmMessageBox(LoadString(kIdsFavoriteAdded), MB_OK | MB_ICONINFORMATION);
}

void CVelmView::OnPriceSynchronisation()
{
    CVelmDoc *doc = GetDocument();
    const CommandHandler synchronise = Commands().Find(kCmdPriceSynchronisation);
    if (!UpdateData(true) || !doc || !m_pCurrentNode || !synchronise)
        return;
    // -1 when nothing differs (no dialog shown), 1 when confirmed, 0 when cancelled.
    const int result = synchronise(CommandContext()).code;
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
