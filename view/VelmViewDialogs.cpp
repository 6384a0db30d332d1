// The estimate view's remaining commands: page setup, the cost-record
// display, the item templates, and the document dialogs of other
// subsystems with the undo steps and the report output they ask for.

#include "view/VelmView.h"

#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TemplatesMenu.h"
#include "shell/printoptions/PageSetupDlg.h"
#include "view/ItemTemplatesDlg.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

// Print kinds and owner commands of the reports the dialogs ask for.
constexpr int kPrintKindChangeActs = 302;
constexpr int kPrintKindSchedule = 600;
constexpr int kPrintKindPriceOffers = 700;

// Runs each output the command result asked for, in this order: HTML export, print, preview. Any
// combination of them, or none, may be set.
void OutputRequested(const CFrameServices::Requests &requests, int printKind, QWidget *owner, int command)
{
    if (requests.exportHtml)
        FrameServices().ExportReportHtml(printKind, owner, command);
    if (requests.print)
        FrameServices().PrintReportView(printKind, owner, command);
    if (requests.preview)
        FrameServices().PreviewReportView(printKind, owner, command);
}

} // namespace

void CVelmView::OnFilePageSetup()
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !doc->GetDom())
        return;
    PageSetupForDocument(doc->GetDom()->document_element(), this);
    // The undo step is recorded whatever the dialog's outcome, since the result of
    // PageSetupForDocument is not checked.
    doc->RecordUndo(uaPageLayout, CurrentId(), 0);
}

// Switches the cost-record list to the display radio with the given id. If the fields cannot be
// saved, the previous radio is checked again and nothing else changes. The list is refilled only
// when the display actually changed and a work is shown.
void CVelmView::OnCostListDisplay(int display)
{
    QAbstractButton *radio = m_radioDisplay->button(display);
    if (!radio || !radio->isEnabled())
        return;
    const int before = m_nCostListDisplay;
    radio->setChecked(true);
    if (!UpdateData(true)) {
        if (QAbstractButton *old = m_radioDisplay->button(before))
            old->setChecked(true);
        return;
    }
    m_nCostListDisplay = display;
    if (display != before && m_pCurrentNode && m_pCostRecords)
        FillCostRecordList();
}

void CVelmView::OnFieldKillFocus()
{
    // Saves the fields only once the view is set up, not while it is loading, and only when a
    // field has changed.
    if (m_bInitialised && !m_bLoading && m_pCurrentNode && m_bFieldsDirty)
        UpdateData(true);
}

bool CVelmView::OnUpdateSaveResources() const
{
    const int mode = g_Settings.GetNetUserMode();
    // Needs a current work, a network user mode other than read-only or own-only, the display with
    // id 1, and at least one selected record.
    return m_pCurrentNode && m_nCurrentType == 0 && mode != NetUserReadOnly && mode != NetUserOwnOnly &&
           m_nCostListDisplay == 1 && m_listCostRecords && m_listCostRecords->GetSelectedCount() > 0;
}

void CVelmView::OnEditTemplates()
{
    EndInPlaceEdits();
    if (!UpdateData(true))
        return;
    // A registered command stands in for the view's own dialog (tests).
    if (Commands().Run(kCmdEditTemplates, CCommandContext()))
        return;
    CItemTemplatesDlg dialog(nullptr, CostRecordCatalog().TemplatesDocument());
    dialog.DoModal();
}

void CVelmView::OnSelectTemplate(int command)
{
    // Reset first, so the none command, missing settings or an unmatched order all leave no
    // template selected.
    g_nCurrentTemplateId = 0;
    if (command == kCmdTemplateNone)
        return;
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    if (!settings)
        return;
    // The command's offset from kCmdTemplateFirst is matched against the template's order
    // attribute. Example: kCmdTemplateFirst + 2 finds the item with order="2".
    const pugi::xml_node item = XmlSelectNode(*settings, "settings/templates/item[@order=$order]",
                                              {{"order", QString::number(command - kCmdTemplateFirst)}});
    QString id;
    if (item && XmlGetAttr(item, "id", id))
        g_nCurrentTemplateId = id.toInt();
}

void CVelmView::OnChangeActs()
{
    if (!UpdateData(true) || !GetDocument())
        return;
    // The reports are produced only when the command ran. No undo step is recorded here.
    if (const std::optional<CCommandResult> acts = Commands().Run(kCmdChangeActs, CommandContext()))
        OutputRequested(acts->output, kPrintKindChangeActs, this, kCmdChangeActs);
}

void CVelmView::OnSchedule()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc || !doc->GetDom())
        return;
    // A new estimate's schedule has no parameters yet: they come first.
    const pugi::xml_node settings = XmlSelectNode(*doc->GetDom(), "data_file/general/sch_settings");
    // An sch_settings element with no attributes means the parameters were never set. A missing
    // element skips this check and goes straight to the schedule.
    if (settings && !settings.first_attribute()) {
        VelmMessageBox(LoadString(kIdsScheduleSettingsFirst), MB_OK);
        const std::optional<CCommandResult> given = Commands().Run(kCmdScheduleSettings, CommandContext());
        // Only result code 1 from the settings command goes on. Any other code, or no command,
        // stops here.
        if (!given || given->code != 1)
            return;
    }
    const std::optional<CCommandResult> schedule = Commands().Run(kCmdSchedule, CommandContext());
    if (!schedule)
        return;
    // Here the undo step comes before the reports, while OnPriceOffers records its step after
    // them.
    doc->RecordUndo(uaSchedule, CurrentId(), 0);
    OutputRequested(schedule->output, kPrintKindSchedule, this, kCmdSchedule);
}

void CVelmView::OnInvoices()
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !Commands().Run(kCmdInvoices, CommandContext()))
        return;
    // The step is recorded only when the command ran.
    doc->RecordUndo(uaFinanceDocuments, CurrentId(), 0);
}

void CVelmView::OnPriceOffers()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc)
        return;
    const std::optional<CCommandResult> offers = Commands().Run(kCmdPriceOffers, CommandContext());
    if (!offers)
        return;
    OutputRequested(offers->output, kPrintKindPriceOffers, this, kCmdPriceOffers);
    doc->RecordUndo(uaOffers, CurrentId(), 0);
}

bool CVelmView::OnUpdatePriceOffers() const
{
    // Enabled for every document-edit right value except 2.
    return g_Settings.GetUserRight(UR_DOC_EDIT) != 2;
}
