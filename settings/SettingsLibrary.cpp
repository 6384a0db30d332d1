#include "settings/SettingsLibrary.h"

#include "docdialogs/PriceOffersDlg.h"
#include "docdialogs/VelmViewMultiple.h"
#include "document/EditScope.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "settings/AnalyticsParamsDlg.h"
#include "settings/OptionsAdminDlg.h"
#include "settings/OptionsAnalyticsDlg.h"
#include "settings/OptionsOtherAlternativesDlg.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsIds.h"
#include "settings/SettingsSheet.h"
#include "settings/TotalCorrectionDlg.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "view/VelmView.h"

#include <QPushButton>

namespace {

// The page alone in a sheet: OK and Cancel, no Apply.
class COverheadsSheet : public CPropertySheetVelm
{
public:
    explicit COverheadsSheet(QWidget *parent)
        : CPropertySheetVelm(kIdsProgramSettingsCaption, kIddOptionsPercentage, parent)
    {
    }

protected:
    void OnInitDialog() override
    {
        CPropertySheetVelm::OnInitDialog();
        if (QPushButton *apply = GetButton(kIdApplyNow)) {
            apply->setEnabled(false);
            apply->hide();
        }
    }
};

// The view's overheads command: the page in document mode over the view's
// calculator, stored into the document after OK.
class COverheadsPageRunner : public IOverheadsPage
{
public:
    explicit COverheadsPageRunner(CEstimateCalc &calc) : m_calc(calc) {}

    bool DoModal(QWidget *parent) override
    {
        m_sheet = std::make_unique<COverheadsSheet>(parent);
        m_page = new COptionsPercentageDlg(&m_calc, 0);
        m_page->SetDefaultsMode(false);
        m_sheet->AddPage(m_page);
        return m_sheet->DoModal() == IDOK;
    }

    void SaveToDocument(XmlDocPtr document) override
    {
        if (m_page)
            m_page->SaveToDocument(document, true);
    }

private:
    CEstimateCalc &m_calc;
    std::unique_ptr<COverheadsSheet> m_sheet;
    COptionsPercentageDlg *m_page = nullptr;
};

// The frame's settings commands.
class CSettingsFrameServices : public CChainedFrameServices
{
public:
    using CChainedFrameServices::CChainedFrameServices;

    void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) override
    {
        ::RunSettingsSheet(captionId, document, flags != 0);
    }
    void RunPrintSettingsSheet(unsigned captionId, CVelmDoc *document, int printKind) override
    {
        ::RunSettingsSheet(captionId, document, true, printKind);
    }
    void RunAdminSettings() override
    {
        COptionsAdminDlg dialog;
        dialog.DoModal();
    }
};

// The overheads of a summary or object estimate: the page alone, reading and
// writing the document's own lines.
void RunSummaryOverheads(QWidget *parent, CVelmDoc &doc)
{
    COverheadsSheet sheet(parent);
    auto *page = new COptionsPercentageDlg(nullptr, 0);
    page->SetDefaultsMode(false);
    sheet.AddPage(page);
    if (sheet.DoModal() != IDOK)
        return;
    CEditScope scope(doc, uaOverheads);
    page->SaveToDocument(doc.GetDom(), true);
    scope.Commit();
}

} // namespace

bool RunTotalCorrection(QWidget *parent, CEstimateCalc &calc, int undoData)
{
    CTotalCorrectionDlg dialog(parent);
    dialog.SetCalculator(&calc);
    dialog.SetUndoData(undoData);
    return dialog.DoModal() == IDOK;
}

bool RunPriceOffersSettings(QWidget *parent, CPriceOffersData &model)
{
    CTreePropSheet sheet(kIdsDocumentSettingsCaption, parent);
    auto *page = new COptionsOtherAlternativesDlg;
    page->Attach(false, model.GetDom(), &model);
    sheet.AddPage(page);
    return sheet.DoModal() == IDOK;
}

void RegisterSettingsLibrary()
{
    SetPriceOffersSettingsRunner(&RunPriceOffersSettings);
    SetOverheadsPageFactory([](CEstimateCalc &calc) -> std::unique_ptr<IOverheadsPage> {
        return std::make_unique<COverheadsPageRunner>(calc);
    });
    SetTotalCorrectionRunner(&RunTotalCorrection);
    SetSummaryOverheadsRunner(&RunSummaryOverheads);
    SetAnalyticsParamsRunner([](QWidget *parent) {
        CAnalyticsParamsDlg dialog(parent);
        dialog.DoModal();
    });
    static CSettingsFrameServices frame(&FrameServices());
    InstallFrameServices(&frame);
}
