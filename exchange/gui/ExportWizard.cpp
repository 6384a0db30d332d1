/*
 * Runs the export wizard modally and copies its page values into CExportChoices.
 * InstallExportWizard puts a frame-services layer in the chain; when that layer handles HTML
 * report export, it runs the wizard first and exports only when the wizard finishes.
 */
#include "exchange/gui/ExportWizard.h"

#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExportPages.h"
#include "print/PrintRequest.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

namespace {

class CExportFrameServices : public CChainedFrameServices
{
public:
    using CChainedFrameServices::CChainedFrameServices;

    using CChainedFrameServices::ExportReportHtml;
    void ExportReportHtml(const CPrintRequest &request, QWidget *owner, int command) override
    {
        CExportChoices choices;
        // A cancelled wizard, or one with no program chosen, exports nothing.
        if (RunExportWizard(request.kind, owner, choices))
            ::ExportReportHtml(request, owner, command, choices);
    }
};

} // namespace

bool RunExportWizard(int printKind, QWidget *parent, CExportChoices &choices)
{
    CPropertySheetVelm sheet(kIdsExportWizard, 0, parent);
    sheet.SetWizardMode();
    auto *program = new CExportPage1Dlg;
    auto *printout = new CExportPage2Dlg(printKind);
    auto *file = new CExportPage3Dlg;
    sheet.AddPage(program);
    sheet.AddPage(printout);
    sheet.AddPage(file);
    // Both Finish and a non-zero program id are needed; otherwise choices is left untouched.
    if (sheet.DoModal() != kIdWizFinish || !program->GetProgramId())
        return false;
    choices.formatId = program->GetProgramId();
    choices.scenarioId = printout->GetScenarioId();
    choices.profileId = printout->GetProfileId();
    choices.path = file->GetPath();
    choices.openAfterExport = file->GetOpenAfter();
    return true;
}

void InstallExportWizard()
{
    // Created at the first call and wrapping whatever FrameServices returned at that moment; later
    // calls install the same instance again.
    static CExportFrameServices services(&FrameServices());
    InstallFrameServices(&services);
}
