/*
 * Builds and runs the settings sheet for the program defaults, when there is no document, or for
 * one document. SettingsSheetPages gives the page list in order. Each entry becomes a page, except
 * that the print entries become a single block from CPrintOptionSheetPages, and every new page
 * takes the entry's icon. After the modal run, OK saves the print settings, and also the overheads
 * page in defaults mode; the variables page has already written its data when it was left.
 * Whatever the result, a document's properties page may then ask for a print or export, and stale
 * variable formulas are recalculated in the estimate view.
 */
#include "settings/SettingsSheet.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "docdialogs/DocPropertiesPage.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "print/ReportInParam.h"
#include "records/PrintSettings.h"
#include "settings/OptionsGeneralDlg.h"
#include "settings/OptionsNetDlg.h"
#include "settings/OptionsOtherAlternativesDlg.h"
#include "settings/OptionsOtherExDlg.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/OptionsVariablesDlg.h"
#include "settings/SettingsSheetPages.h"
#include "shell/common/FrameServices.h"
#include "shell/common/ViewSettingsTarget.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "shell/printoptions/PrintOptionSheetPages.h"
#include "view/VelmView.h"

#include <QPushButton>
#include <algorithm>

namespace {

// The sheet without Apply: what OK stores is all there is.
class CSettingsTreeSheet : public CTreePropSheet
{
public:
    using CTreePropSheet::CTreePropSheet;

protected:
    void OnInitDialog() override
    {
        CTreePropSheet::OnInitDialog();
        if (QPushButton *apply = GetButton(kIdApplyNow)) {
            apply->setEnabled(false);
            apply->hide();
        }
    }
};

SchedulePageMaker &ScheduleDefaultsPageMaker()
{
    // Being static, a maker set once serves every later sheet. It stays empty until
    // SetScheduleDefaultsPageMaker is called.
    static SchedulePageMaker maker;
    return maker;
}

CVelmView *EstimateViewOf(CVelmDoc *document)
{
    if (!document)
        return nullptr;
    // The first view that is a CVelmView wins; other view types are skipped. The result is null if
    // there is none.
    for (IVelmDocView *view : document->GetViews())
        if (auto *estimate = dynamic_cast<CVelmView *>(view))
            return estimate;
    return nullptr;
}

} // namespace

void SetScheduleDefaultsPageMaker(SchedulePageMaker maker)
{
    ScheduleDefaultsPageMaker() = std::move(maker);
}

int RunSettingsSheet(unsigned captionId, CVelmDoc *document, bool fromPrint, int printKind)
{
    const XmlDocPtr dom = document ? document->GetDom() : nullptr;
    // A document without a DOM is treated like no document at all: the defaults sheet.
    const bool defaults = !dom;
    // In defaults mode the kind is 0, so standard is false.
    const int kind = dom ? int(GetDocumentKind(*dom)) : 0;
    const bool standard = !defaults && kind == dkEstimate;
    CVelmView *view = EstimateViewOf(document);

    CSettingsTreeSheet sheet(captionId);
    CPrintSettings print;
    // For defaults, loading starts from an empty node, and Save without a DOM stores them later.
    print.Load(defaults ? pugi::xml_node() : pugi::xml_node(*dom));
    CPrintOptionSheetPages printPages(&print, defaults, printKind);

    CDocPropertiesPage *properties = nullptr;
    COptionsVariablesDlg *variables = nullptr;
    COptionsPercentageDlg *overheads = nullptr;
    const std::vector<SettingsPage> pages = SettingsSheetPages(defaults, kind, fromPrint, printKind);
    // The print block adds its estimate report pages only when the list has PrintExStandard.
    const bool estimateReports = std::find(pages.begin(), pages.end(), SettingsPage::PrintExStandard) != pages.end();
    bool printAdded = false;
    CImageList icons(16, 16);
    // The icons are 16 by 16 pixels and are cut from one bitmap strip. SettingsPageIcon gives the
    // index into it.
    icons.AddStrip(LoadBitmapResource(kIdbSettingsPages), QColor(255, 0, 255));
    for (const SettingsPage page : pages) {
        // Remembering the page count before this entry lets the icon loop below touch only the
        // pages this entry added.
        const int firstNew = sheet.GetPageCount();
        switch (page) {
        case SettingsPage::DocProperties:
            properties = new CDocPropertiesPage(dom);
            sheet.AddPage(properties);
            break;
        case SettingsPage::Variables:
            variables = new COptionsVariablesDlg;
            variables->Attach(defaults, dom);
            sheet.AddPage(variables);
            break;
        case SettingsPage::General:
            // In defaults mode the page gets a null DOM and the defaults flag.
            sheet.AddPage(new COptionsGeneralDlg(defaults ? nullptr : dom, defaults));
            break;
        case SettingsPage::Percentage:
            overheads = new COptionsPercentageDlg(nullptr);
            // The list has Percentage only for the defaults sheet, so the page is always in
            // defaults mode.
            overheads->SetDefaultsMode(true);
            sheet.AddPage(overheads);
            break;
        case SettingsPage::OtherAlternatives: {
            auto *offers = new COptionsOtherAlternativesDlg;
            offers->Attach(defaults, dom, nullptr);
            sheet.AddPage(offers);
            break;
        }
        case SettingsPage::OtherSchedule:
            // With no maker, or a maker that returns null, the sheet goes without the schedule
            // page.
            if (ScheduleDefaultsPageMaker())
                if (CPropertyPageVelm *schedule = ScheduleDefaultsPageMaker()())
                    sheet.AddPage(schedule);
            break;
        case SettingsPage::OtherEx:
            sheet.AddPage(new COptionsOtherExDlg);
            break;
        case SettingsPage::Net:
            sheet.AddPage(new COptionsNetDlg);
            break;
        default:
            // The print pages come as one block, in their own order.
            if (!printAdded) {
                printAdded = true;
                printPages.AddToSheet(sheet, estimateReports);
            }
            break;
        }
        // Each page added for this entry (the print block adds many) shows its icon.
        for (int index = firstNew; index < sheet.GetPageCount(); ++index)
            sheet.GetPage(index)->SetIcon(icons.GetIcon(SettingsPageIcon(page)));
    }

    const int result = sheet.DoModal();
    if (result == IDOK) {
        if (defaults) {
            // In defaults mode the print settings and the overheads go to the program settings,
            // the overheads through the settings DOM with false.
            print.Save();
            if (overheads)
                overheads->SaveToDocument(g_Settings.GetSettingsDom(), false);
        } else {
            print.Save(*dom);
            // View settings are applied only to a standard estimate whose print view settings
            // changed. A null view reaches ApplyToView as a null target.
            if (standard && printPages.ViewSettingsChanged())
                printPages.ApplyToView(dynamic_cast<IViewSettingsTarget *>(view), kind);
        }
    }
    // Whatever the result: the properties page's request, then the
    // variables written when the page was left.
    if (!defaults) {
        // These requests run even after Cancel.
        if (properties && properties->IsPrintRequested())
            FrameServices().PrintReportView(properties->GetRequestedPrintKind(), nullptr, 0);
        if (properties && properties->IsExportRequested())
            FrameServices().ExportReportHtml(properties->GetRequestedPrintKind(), nullptr, 0);
        // A recalculation needs an estimate view, a standard estimate and the variables page, and
        // the page must have reported its values changed.
        if (view && standard && variables && variables->IsFormulasStale())
            view->RecalcVariableFormulas();
    }
    return result;
}
