/*
 * Connects the settings dialogs to the rest of the program. RegisterSettingsLibrary registers the
 * overheads, total correction and administrator commands, hands RunPriceOffersSettings over as the
 * offers runner, and installs frame services whose sheet calls go to RunSettingsSheet. The
 * overheads command runs its page modally and returns a deferred write for the caller. The other
 * runners are plain modal dialogs.
 */
#include "settings/SettingsLibrary.h"

#include "docdialogs/PriceOffersDlg.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "settings/OptionsAdminDlg.h"
#include "settings/OptionsOtherAlternativesDlg.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsIds.h"
#include "settings/SettingsSheet.h"
#include "settings/TotalCorrectionDlg.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "view/ViewResourceIds.h"

#include <QPushButton>
#include <memory>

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
        // The Apply button is both disabled and hidden, so OK and Cancel are the only ways out.
        if (QPushButton *apply = GetButton(kIdApplyNow)) {
            apply->setEnabled(false);
            apply->hide();
        }
    }
};

// The overheads command of the estimate view, over the view's calculator,
// and of a summary or object estimate, without one: the page alone in
// document mode. After OK the caller writes the lines into the document
// within its step.
CCommandResult RunOverheads(const CCommandContext &context)
{
    CCommandResult result;
    // Without a document the default result is returned, with no code and no write.
    if (!context.document)
        return result;
    // A shared_ptr is used because the write lambda copies it and so outlives this function.
    auto sheet = std::make_shared<COverheadsSheet>(context.window);
    // The page works over the view's calculator, which may be null for a summary or object
    // estimate, and is in document mode.
    auto *page = new COptionsPercentageDlg(context.calc, 0);
    page->SetDefaultsMode(false);
    sheet->AddPage(page);
    if (sheet->DoModal() != IDOK)
        return result;
    // Code 1 is set only after OK. Cancel returns the default result with no write.
    result.code = 1;
    // The sheet keeps the page until the lines are written.
    result.write = [sheet, page, doc = context.document] { page->SaveToDocument(doc->GetDom(), true); };
    return result;
}

// The frame's settings sheets.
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
};

} // namespace

bool RunTotalCorrection(QWidget *parent, CEstimateCalc &calc, int undoData)
{
    CTotalCorrectionDlg dialog(parent);
    dialog.SetCalculator(&calc);
    dialog.SetUndoData(undoData);
    // True only for OK; any other result counts as not corrected.
    return dialog.DoModal() == IDOK;
}

bool RunPriceOffersSettings(QWidget *parent, CPriceOffersData &model)
{
    CTreePropSheet sheet(kIdsDocumentSettingsCaption, parent);
    auto *page = new COptionsOtherAlternativesDlg;
    // Not in defaults mode: the page edits the comparison model's own DOM and is told of the
    // model.
    page->Attach(false, model.GetDom(), &model);
    sheet.AddPage(page);
    return sheet.DoModal() == IDOK;
}

void RegisterSettingsLibrary(CCommandRegistry &commands)
{
    SetPriceOffersSettingsRunner(&RunPriceOffersSettings);
    commands.Register(kIdcOverheads, &RunOverheads);
    commands.Register(kCmdTotalCorrection, [](const CCommandContext &context) {
        // Without a calculator no dialog opens, and the command returns 0.
        const bool corrected = context.calc && RunTotalCorrection(context.window, *context.calc, context.undoData);
        return CCommandResult(corrected ? 1 : 0);
    });
    commands.Register(kCmdAdminSettings, [](const CCommandContext &) {
        COptionsAdminDlg dialog;
        dialog.DoModal();
        // The command reports 1 whatever the dialog returned.
        return CCommandResult(1);
    });
    // As a static local it is built once, chained to the services installed at the first call, and
    // lives until the program ends.
    static CSettingsFrameServices frame(&FrameServices());
    InstallFrameServices(&frame);
}
