// The main frame's commands that are not tied to a document: the records
// editors, the price databases, the reports, the settings sheets, the
// actual-cost sheet, the Internet-data wizard, the print button of the
// preview; the autosave tick, the requests of later starts and the update
// rules of the commands by the user's rights.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "core/ClassifierCache.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/StringIds.h"
#include "shell/app/Updater.h"
#include "shell/app/VelmApp.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/CmdUI.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/DocView.h"
#include "shell/common/FrameServices.h"
#include "shell/common/StartupServices.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"

#include <QLoggingCategory>
#include <QWidget>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcInstance, "velm.instance")

constexpr int kNoAccess = 2;

// The print kinds of the price databases by resource kind: main, auxiliary.
int PricesPrintKind(int kind, int aux)
{
    switch (kind) {
    case 32:
        return aux ? 107 : 103;
    case 64:
        return aux ? 106 : 102;
    case 128:
        return aux ? 108 : 104;
    default:
        return aux ? 109 : 105;
    }
}

// The dialog that the command's owner registered, over the frame; the
// report output it asked for.
CFrameServices::Requests RunOwnersCommand(QWidget *frame, int command)
{
    CCommandContext context;
    context.window = frame;
    // The registry runs the command with the frame as its window; when nothing is registered for
    // it, no result comes back and the requests stay empty, so the caller prints, previews and
    // exports nothing.
    const std::optional<CCommandResult> result = Commands().Run(command, context);
    return result ? result->output : CFrameServices::Requests();
}

} // namespace

// With ui set this is the update pass that only sets the command's state; with ui null it runs the
// command. Returning true claims the command, so OnCmdMsg routes it no further.
bool CMainFrame::OnMainCommand(int command, CCmdUI *ui)
{
    // Each kPricesCommands entry ties one command to a resource kind and a main or auxiliary flag,
    // so a single loop covers every price database.
    for (const CPricesCommand &prices : kPricesCommands) {
        if (prices.command != command)
            continue;
        if (ui)
            // Main and auxiliary databases alike need the right to prices.
            ui->Enable(g_Settings.GetUserRight(UR_PRICES) != kNoAccess);
        else
            OpenPricesDlg(prices.kind, prices.aux);
        return true;
    }
    // Returning false for a run lets the command go on along the route to the view, while the
    // update pass is answered here.
    if (command >= kCmdTemplateNone && command <= kCmdTemplateLast) {
        if (!ui)
            return false; // the estimate view chooses the template
        OnUpdateTemplateRange(command, ui);
        return true;
    }
    // With ui set, most cases claim the command without changing its state; only the actual-cost
    // sheet is enabled or disabled, depending on whether a connection is offered.
    switch (command) {
    case kCmdFocusFindEdit:
        if (!ui)
            OnFocusFindEdit();
        return true;
    case kCmdEstimators:
        if (!ui)
            OnEstimators();
        return true;
    case kCmdCustomers:
        if (!ui)
            OnCustomers();
        return true;
    case kCmdReports:
        if (!ui)
            OnReports();
        return true;
    case kCmdSettings:
        if (!ui)
            OnSettings();
        return true;
    case kCmdAdminSettings:
        if (!ui)
            OnAdminSettings();
        return true;
    case kCmdDeFactoSheet:
        if (ui)
            ui->Enable(DeFactoConnectionOffered());
        else
            OnDeFactoSheet();
        return true;
    case kCmdInternetData:
        if (!ui)
            OnInternetData();
        return true;
    case kCmdPrintFromPreview:
        if (!ui)
            OnPrintFromPreview();
        return true;
    case kCmdFilePrint:
    case kCmdFilePrintPreview:
        // Nothing here: a view that prints handles them before the frame.
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnUpdateTemplateRange(int command, CCmdUI *ui)
{
    ui->Enable(true);
    // A current template id of 0 means no template is chosen, so only the "none" entry is checked.
    if (g_nCurrentTemplateId == 0) {
        ui->SetCheck(command == kCmdTemplateNone);
        return;
    }
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    // The entry's order is its offset from kCmdTemplateFirst: kCmdTemplateFirst + 2 looks up the
    // item with order 2, and it is checked when that item's id equals the current template id.
    // Without a settings DOM the node is null and the entry is unchecked.
    const pugi::xml_node item = settings ? XmlSelectNode(*settings, "settings/templates/item[@order=$order]",
                                                         {{"order", QString::number(command - kCmdTemplateFirst)}})
                                         : pugi::xml_node();
    QString id;
    ui->SetCheck(command != kCmdTemplateNone && item && XmlGetAttr(item, "id", id) &&
                 id.toInt() == g_nCurrentTemplateId);
}

void CMainFrame::OnFocusFindEdit()
{
    // The bar is shown first so that the focus lands on a visible edit, which is found by its
    // object name, the decimal text of kIdcFindBarEdit.
    if (!IsFindBarVisible())
        ToggleFindBar();
    if (auto *edit = m_pFindBar->findChild<QWidget *>(QString::number(kIdcFindBarEdit)))
        edit->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::RunRecordsEditor(int printKind, int command)
{
    // Print and export may both be asked for; print runs first, and the focus then goes back to
    // the active view.
    const CFrameServices::Requests requests = RunOwnersCommand(this, command);
    if (requests.print)
        FrameServices().PrintReportView(printKind, this, command);
    if (requests.exportHtml)
        FrameServices().ExportReportHtml(printKind, this, command);
    FocusActiveView();
}

void CMainFrame::OnEstimators()
{
    RunRecordsEditor(101, kCmdEstimators);
}

void CMainFrame::OnCustomers()
{
    RunRecordsEditor(100, kCmdCustomers);
}

void CMainFrame::OnReports()
{
    // The reports use print kind 200 and offer preview instead of export.
    const CFrameServices::Requests requests = RunOwnersCommand(this, kCmdReports);
    if (requests.print)
        FrameServices().PrintReportView(200, this, kCmdReports);
    if (requests.preview)
        FrameServices().PreviewReportView(200, this, kCmdReports);
    FocusActiveView();
}

void CMainFrame::OnSettings()
{
    FrameServices().RunSettingsSheet(kIdsProgramSettingsCaption, nullptr, 0);
    FocusActiveView();
}

void CMainFrame::OnAdminSettings()
{
    // The requests this returns are not used, and the focus is not moved.
    RunOwnersCommand(this, kCmdAdminSettings);
}

void CMainFrame::OpenPricesDlg(int kind, int aux)
{
    // An edit in progress that does not validate keeps the user where he is.
    if (CDocView *view = GetActiveChildView(); view && !view->UpdateData(true))
        return;
    // The entry is matched on kind and on aux reduced to 0 or 1. When no entry matches, no dialog
    // runs, but the price kind is still refreshed and the caches reloaded.
    const auto prices = std::find_if(std::begin(kPricesCommands), std::end(kPricesCommands),
                                     [&](const CPricesCommand &c) { return c.kind == kind && c.aux == (aux ? 1 : 0); });
    const CFrameServices::Requests requests =
        prices != std::end(kPricesCommands) ? RunOwnersCommand(this, prices->command) : CFrameServices::Requests();
    StartupServices().RefreshPriceKind(kind, aux);
    // The resources are reloaded after the price kind is refreshed, and the index is rebuilt after
    // the reload, so it covers the reloaded resources.
    g_ClassifierCache.Reload(CClassifierCache::ReloadResources);
    g_ClassifierCache.IndexResources();
    const int printKind = PricesPrintKind(kind, aux);
    // Export runs before print here, with no owner and command 0, so no command is handed back.
    if (requests.exportHtml)
        FrameServices().ExportReportHtml(printKind, nullptr, 0);
    if (requests.print)
        FrameServices().PrintReportView(printKind, nullptr, 0);
}

void CMainFrame::OnDeFactoSheet()
{
    CountFeatureUse(1536, 0);
    // The entry is offered without opening the database: one that does not
    // open is told here.
    if (!DeFactoConnection()) {
        DfShowFailure(DfFailure::Connect);
        return;
    }
    ShowDeFactoSheet();
}

void CMainFrame::ShowDeFactoSheet()
{
    // Without a connection this returns without a word; only OnDeFactoSheet reports the failure.
    if (!DeFactoConnection())
        return;
    // A sheet already on screen is only brought to the front, so a second one is never opened.
    if (m_pDeFactoSheet && m_pDeFactoSheet->isVisible()) {
        m_pDeFactoSheet->activateWindow();
        m_pDeFactoSheet->raise();
        return;
    }
    // A hidden sheet is deleted and rebuilt, so the user's rights are read again on each opening.
    delete m_pDeFactoSheet.data();
    auto *sheet = new CPropertySheetVelm(kIdsDeFactoSheetCaption, 141, this, 0);
    // Closing only hides the sheet; the QPointer keeps it until the next opening deletes it.
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    sheet->SetMaximizeBox(true);
    sheet->SetHideButtons(true);
    const auto right = [](int index) { return g_Settings.GetUserRight(index) != kNoAccess; };
    const std::pair<CFrameServices::DeFactoPage, bool> pages[] = {
        {CFrameServices::Procurement, right(UR_DEFACTO_SAGADE)},
        {CFrameServices::Accounting, right(UR_DEFACTO_PPR)},
        {CFrameServices::Accounts, true},
        {CFrameServices::TimeSheet, true},
        {CFrameServices::Reports, right(UR_DEFACTO_REPORTS)},
        {CFrameServices::Objects, true},
    };
    // Only the pages the user's rights allow are made.
    for (const auto &[page, allowed] : pages)
        if (allowed)
            if (CPropertyPageVelm *made = FrameServices().CreateDeFactoPage(page, m_pPropertiesCache.get()))
                sheet->AddPage(made);
    m_pDeFactoSheet = sheet;
    // A sheet for which the rights allowed no page is kept but never created, so nothing shows.
    if (sheet->GetPageCount() > 0)
        sheet->Create(this);
}

CPropertySheetVelm *CMainFrame::GetDeFactoSheet() const
{
    return m_pDeFactoSheet;
}

void CMainFrame::OnInternetData()
{
    const CStartupServices::InternetData data = StartupServices().RunInternetDataWizard(this);
    // Each key packs the kind in its low 16 bits and the aux flag in the high ones: 0x00010040
    // gives kind 64, auxiliary.
    for (const uint32_t key : data.refreshedKinds)
        StartupServices().RefreshPriceKind(int(key & 0xFFFF), int(key >> 16));
    if (data.updateReceived)
        LaunchUpdater(false);
}

void CMainFrame::SetPrintViewOwner(QWidget *owner, int command, int printKind)
{
    // Kept for the preview's print button; the owner is held by a QPointer, so an owner destroyed
    // meanwhile is passed on as null.
    m_pPrintOwner = owner;
    m_nPrintOwnerCommand = command;
    m_nPrintKind = printKind;
}

void CMainFrame::OnPrintFromPreview()
{
    // The print uses whatever SetPrintViewOwner last stored.
    FrameServices().PrintReportView(m_nPrintKind, m_pPrintOwner, m_nPrintOwnerCommand);
}

void CMainFrame::OnTimer()
{
    // The ticker counts the ticks and calls AutosaveEstimates through the lambda given at
    // construction.
    m_autosave.OnTick();
}

void CMainFrame::AutosaveEstimates()
{
    // Summary estimates, report documents and orders are never autosaved.
    CMultiDocTemplate *estimates = m_pApp ? m_pApp->GetDocTemplate(kIdrEstimate) : nullptr;
    if (!estimates)
        return;
    // Each document of the estimate template is asked to autosave.
    for (CVelmDoc *doc : estimates->GetDocuments())
        doc->AutoSave();
}

void CMainFrame::OnOpenFileFromInstance(const QString &path)
{
    // For an empty path, or without an application, nothing is opened and the frame is not raised.
    if (path.isEmpty() || !m_pApp)
        return;
    qCInfo(lcInstance).noquote() << "another start hands over" << path;
    // A file that does not open is reported by the document.
    m_pApp->OpenDocumentFile(path);
    // The frame comes to the front even when the file fails to open.
    ActivateFrame();
}

void CMainFrame::OnActivateFromInstance()
{
    qCInfo(lcInstance) << "another start asks for the front";
    ActivateFrame();
}

void CMainFrame::ActivateFrame()
{
    // Only the minimized bit is cleared, so a window that was maximized comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
