/*
 * Keeps a table of page makers keyed by the sheet's page, wraps the frame services installed so
 * far in a layer that consults that table first, and fills the table with this library's pages.
 * RegisterDeFactoSheet registers the makers, sets the budget report's details opener and then
 * installs the wrapper; pages registered later still apply, because the wrapper reads the table
 * each time it makes a page.
 */
#include "actualcost/gui/DeFactoSheet.h"

#include "actualcost/gui/DeFactoDocumentsDlg.h"
#include "actualcost/gui/DeFactoPPRDlg.h"
#include "actualcost/gui/DeFactoIepirkumiDlg.h"
#include "actualcost/gui/DeFactoKontiDlg.h"
#include "actualcost/gui/DeFactoPPRLinesDlg.h"
#include "actualcost/gui/DeFactoReportsDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTimeTableDlg.h"
#include "actualcost/ReportBudget.h"

#include <QApplication>
#include <map>
#include <memory>
#include <vector>

namespace {

// A function-local static, so the table exists on first use no matter which registration runs
// first.
std::map<CFrameServices::DeFactoPage, DeFactoPageFactory> &Factories()
{
    static std::map<CFrameServices::DeFactoPage, DeFactoPageFactory> factories;
    return factories;
}

class CDeFactoFrameServices : public CChainedFrameServices
{
public:
    using CChainedFrameServices::CChainedFrameServices;

    // A page with a registered, non-empty maker is made by it; any other page, or an empty maker,
    // falls through to the services this layer was chained in front of.
    CPropertyPageVelm *CreateDeFactoPage(DeFactoPage page, CDocPropertiesCache *cache) override
    {
        const auto it = Factories().find(page);
        if (it != Factories().end() && it->second)
            return it->second(cache);
        return CChainedFrameServices::CreateDeFactoPage(page, cache);
    }
};

} // namespace

// A second registration for the same page replaces the first.
void RegisterDeFactoPage(CFrameServices::DeFactoPage page, DeFactoPageFactory factory)
{
    Factories()[page] = std::move(factory);
}

void RegisterDeFactoSheet()
{
    RegisterDeFactoPage(CFrameServices::Procurement,
                        [](CDocPropertiesCache *) -> CPropertyPageVelm * { return new CDeFactoIepirkumiDlg; });
    // Only the accounting and objects pages receive the properties cache; the other makers ignore
    // it.
    RegisterDeFactoPage(CFrameServices::Accounting, [](CDocPropertiesCache *cache) -> CPropertyPageVelm * {
        auto *page = new CDeFactoPPRDlg;
        page->SetPropertiesCache(cache);
        return page;
    });
    RegisterDeFactoPage(CFrameServices::Objects, [](CDocPropertiesCache *cache) -> CPropertyPageVelm * {
        auto *page = new CDeFactoDocumentsDlg;
        page->SetPropertiesCache(cache);
        return page;
    });
    RegisterDeFactoPage(CFrameServices::Accounts,
                        [](CDocPropertiesCache *) -> CPropertyPageVelm * { return new CDeFactoKontiDlg; });
    RegisterDeFactoPage(CFrameServices::TimeSheet,
                        [](CDocPropertiesCache *) -> CPropertyPageVelm * { return new CDeFactoTimeTableDlg; });
    RegisterDeFactoPage(CFrameServices::Reports, [](CDocPropertiesCache *) -> CPropertyPageVelm * {
        return new CDeFactoReportsDlg;
    });
    // The budget report's details: the lines of the item, over the window
    // that is active.
    CDeFactoReportBudget::SetDetailsOpener([](CDeFactoReportRow *item, CDocPropertiesCache *properties) {
        CDeFactoPPRLinesDlg dialog(QApplication::activeWindow());
        dialog.SetReportRow(item);
        dialog.SetPropertiesCache(properties);
        RunDeFactoDialog(dialog);
    });
    // Once in front of the services installed; again when they were
    // replaced since (tests install their own).
    static std::vector<std::unique_ptr<CDeFactoFrameServices>> installed;
    // The wrapper is still the current services, so a repeated call adds no second layer; every
    // installed layer stays alive in the vector because the chain may point at it.
    if (!installed.empty() && &FrameServices() == installed.back().get())
        return;
    installed.push_back(std::make_unique<CDeFactoFrameServices>(&FrameServices()));
    InstallFrameServices(installed.back().get());
}
