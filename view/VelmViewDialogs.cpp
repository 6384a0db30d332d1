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

template <typename Runner> Runner &Hook()
{
    static Runner runner;
    return runner;
}
struct ChangeActsTag;
struct ScheduleTag;
struct PriceOffersTag;
template <typename Tag> ReportDialogRunner &ReportHook()
{
    static ReportDialogRunner runner;
    return runner;
}
DocumentDialogRunner &InvoicesHook()
{
    static DocumentDialogRunner runner;
    return runner;
}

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

void SetChangeActsDialogRunner(ReportDialogRunner runner)
{
    ReportHook<ChangeActsTag>() = std::move(runner);
}

void SetScheduleDialogRunner(ReportDialogRunner runner)
{
    ReportHook<ScheduleTag>() = std::move(runner);
}

void SetPriceOffersDialogRunner(ReportDialogRunner runner)
{
    ReportHook<PriceOffersTag>() = std::move(runner);
}

void SetInvoicesDialogRunner(DocumentDialogRunner runner)
{
    InvoicesHook() = std::move(runner);
}

void SetScheduleSettingsRunner(ScheduleSettingsRunner runner)
{
    Hook<ScheduleSettingsRunner>() = std::move(runner);
}

void SetTemplatesDialogRunner(TemplatesDialogRunner runner)
{
    Hook<TemplatesDialogRunner>() = std::move(runner);
}

void CVelmView::OnFilePageSetup()
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !doc->GetDom())
        return;
    PageSetupForDocument(doc->GetDom()->document_element(), this);
    doc->RecordUndo(uaPageLayout, CurrentId(), 0);
}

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
    if (m_bInitialised && !m_bLoading && m_pCurrentNode && m_bFieldsDirty)
        UpdateData(true);
}

bool CVelmView::OnUpdateSaveResources() const
{
    const int mode = g_Settings.GetNetUserMode();
    return m_pCurrentNode && m_nCurrentType == 0 && mode != NetUserReadOnly && mode != NetUserOwnOnly &&
           m_nCostListDisplay == 1 && m_listCostRecords && m_listCostRecords->GetSelectedCount() > 0;
}

void CVelmView::OnEditTemplates()
{
    EndInPlaceEdits();
    if (!UpdateData(true))
        return;
    if (Hook<TemplatesDialogRunner>()) {
        Hook<TemplatesDialogRunner>()(nullptr);
        return;
    }
    CItemTemplatesDlg dialog(nullptr, CostRecordCatalog().TemplatesDocument());
    dialog.DoModal();
}

void CVelmView::OnSelectTemplate(int command)
{
    g_nCurrentTemplateId = 0;
    if (command == kCmdTemplateNone)
        return;
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    if (!settings)
        return;
    const pugi::xml_node item = XmlSelectNode(*settings, "settings/templates/item[@order=$order]",
                                              {{"order", QString::number(command - kCmdTemplateFirst)}});
    QString id;
    if (item && XmlGetAttr(item, "id", id))
        g_nCurrentTemplateId = id.toInt();
}

void CVelmView::OnChangeActs()
{
    if (!UpdateData(true) || !GetDocument() || !ReportHook<ChangeActsTag>())
        return;
    const CFrameServices::Requests requests = ReportHook<ChangeActsTag>()(this, *GetDocument());
    OutputRequested(requests, kPrintKindChangeActs, this, kCmdChangeActs);
}

void CVelmView::OnSchedule()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc || !doc->GetDom())
        return;
    // A new estimate's schedule has no parameters yet: they come first.
    const pugi::xml_node settings = XmlSelectNode(*doc->GetDom(), "data_file/general/sch_settings");
    if (settings && !settings.first_attribute()) {
        VelmMessageBox(LoadString(kIdsScheduleSettingsFirst), MB_OK);
        if (!Hook<ScheduleSettingsRunner>() || !Hook<ScheduleSettingsRunner>()(this, *doc))
            return;
    }
    if (!ReportHook<ScheduleTag>())
        return;
    const CFrameServices::Requests requests = ReportHook<ScheduleTag>()(this, *doc);
    doc->RecordUndo(uaSchedule, CurrentId(), 0);
    OutputRequested(requests, kPrintKindSchedule, this, kCmdSchedule);
}

void CVelmView::OnInvoices()
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !InvoicesHook())
        return;
    InvoicesHook()(this, *doc);
    doc->RecordUndo(uaFinanceDocuments, CurrentId(), 0);
}

void CVelmView::OnPriceOffers()
{
    EndInPlaceEdits();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc || !ReportHook<PriceOffersTag>())
        return;
    const CFrameServices::Requests requests = ReportHook<PriceOffersTag>()(this, *doc);
    OutputRequested(requests, kPrintKindPriceOffers, this, kCmdPriceOffers);
    doc->RecordUndo(uaOffers, CurrentId(), 0);
}

bool CVelmView::OnUpdatePriceOffers() const
{
    return g_Settings.GetUserRight(UR_DOC_EDIT) != 2;
}
