/*
 * Connects the import wizards to the application: it runs the estimate and price offers import
 * sheets, registers both as commands, and installs a start-up services wrapper. For the estimate
 * import, after Finish the parameters page's engine writes the rows into a new XML document, and
 * the correction page's settings are then applied to that document. Failures are reported through
 * result.error while result.code stays 1.
 */
#include "exchange/gui/ImportWizard.h"
#include "exchange/gui/PriceSyncDlg.h"

#include "core/XmlHelpers.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/PriceOffersDlg.h"
#include "exchange/EstimateImport.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/WebService.h"
#include "exchange/WebSync.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ExportWizard.h"
#include "exchange/gui/ImportPage1Dlg.h"
#include "exchange/gui/ImportPage25Dlg.h"
#include "exchange/gui/ImportPage2Dlg.h"
#include "exchange/gui/ImportPage3Dlg.h"
#include "exchange/gui/WebSyncPages.h"
#include "exchange/gui/WelcomeDlg.h"
#include "exchange/gui/WhatsNewDlg.h"
#include "platform/ErrorInfo.h"
#include "platform/PluginLoader.h"
#include "platform/StringTable.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/StartupServices.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"

namespace {

// Start-up asks once whether the import component can be made (the view
// offers its import only then) and runs the Internet-data screens.
class CExchangeStartupServices : public CStartupServices
{
public:
    explicit CExchangeStartupServices(CStartupServices *next) : m_next(next) {}

    // Creates an instance on each call and records the outcome through
    // SetImportComponentAvailable; the instance is released when the ComPtr leaves scope.
    bool HasImportComponent() override
    {
        ComPtr<IImportEngine> engine;
        const bool made = CPluginLoader::Instance().CreateInstance(kClsidImportEngine, engine) == S_OK && engine;
        SetImportComponentAvailable(made);
        return made;
    }
    bool IsWebServiceReachable() override { return ::IsWebServiceReachable(); }
    bool FetchInfoMessage() override { return ::FetchInfoMessage(); }
    bool HasNewProviderData() override { return ::HasNewProviderData(); }
    void RunWhatsNew(QWidget *parent, int mode) override
    {
        CWhatsNewDlg dialog(mode == InfoMessage ? CWhatsNewDlg::InfoMessage : CWhatsNewDlg::WhatsNew, parent);
        dialog.exec();
    }
    Welcome RunWelcome(QWidget *parent) override
    {
        CWelcomeDlg dialog(parent);
        dialog.exec();
        return {dialog.GetChoice(), dialog.GetLastFile()};
    }
    InternetData RunInternetDataWizard(QWidget *parent) override { return ::RunInternetDataWizard(parent); }
    // Only this call is forwarded to the wrapped services; every other override is answered here.
    void RefreshPriceKind(int kind, int aux) override { m_next->RefreshPriceKind(kind, aux); }

private:
    CStartupServices *m_next;
};

} // namespace

CCommandResult RunEstimateImportWizard(QWidget *parent, CVelmView &view)
{
    CCommandResult result;
    CPropertySheetVelm sheet(kIdsImportWizard, kIddImportFile, parent);
    sheet.SetWizardMode();
    auto *file = new CImportPage1Dlg;
    auto *params = new CImportPage2Dlg(kImportEstimateItems);
    auto *correction = new CImportPage25Dlg;
    auto *target = new CImportPage3Dlg(view.GetTree());
    // Page order matters: the parameters page reads the path from page 0, and the target page
    // reaches the parameters at index 1.
    sheet.AddPage(file);
    sheet.AddPage(params);
    sheet.AddPage(correction);
    sheet.AddPage(target);
    // Cancel, or no engine, returns the default result.
    if (sheet.DoModal() != kIdWizFinish || !params->GetEngine())
        return result;
    result.code = 1;
    result.targetId = target->GetTarget();
    result.data = XmlNewDocument();
    GetErrorInfo(nullptr, nullptr);
    if (FAILED(params->GetEngine()->ImportData(result.data.get()))) {
        QString why;
        GetErrorInfo(nullptr, &why);
        // Falls back to the generic message when the engine leaves no error text.
        result.error = why.isEmpty() ? LoadString(kIdsImportNotInserted) : why;
    } else if (!CorrectImportData(result.data, correction->GetCorrection())) {
        result.error = LoadString(kIdsImportNotInserted);
    }
    return result;
}

void RunPriceOffersImportWizard(QWidget *parent, CVelmDoc &)
{
    CPropertySheetVelm sheet(kIdsImportWizard, kIddImportFile, parent);
    sheet.SetWizardMode();
    sheet.AddPage(new CImportPage1Dlg);
    // Uses the offers scenario type.
    sheet.AddPage(new CImportPage2Dlg(kImportPriceOffers));
    // The offers take nothing yet: the pages keep the file and parameters.
    sheet.DoModal();
}

void RegisterExchangeLibrary(CCommandRegistry &commands)
{
    commands.Register(kCmdImport, [](const CCommandContext &context) {
        auto *view = qobject_cast<CVelmView *>(context.view);
        // Returns an empty result when the context's view is not a CVelmView.
        return view ? RunEstimateImportWizard(context.window, *view) : CCommandResult();
    });
    commands.Register(kCmdImportOffers, [](const CCommandContext &context) {
        if (!context.document)
            return CCommandResult();
        RunPriceOffersImportWizard(context.window, *context.document);
        // Returns code 1 whatever the wizard's outcome.
        return CCommandResult(1);
    });
    // Static, so it outlives this call. It wraps the services current at the first call; later
    // calls install the same object again.
    static CExchangeStartupServices startup(&StartupServices());
    InstallStartupServices(&startup);
    InstallExportWizard();
    InstallPriceSync(commands);
}
