// The exports of the default report scenarios plug-in: its scenario
// classes and their registration, all but the price profiles as report scenarios.
#include "print/ReportInterfaces.h"
#include "scenarios/common/ScenarioModule.h"
#include "scenarios/common/ScenarioServer.h"
#include "scenarios/default/ReportScenario.h"
#include "scenarios/default/ReportServer.h"

namespace {

struct CDefaultScenarioModule
{
    using Class = CScenarioClass;
    using Scenario = CReportScenario;
    static constexpr const char *kProgIdPrefix = "ProgID/VelmReport_Default.";
    static constexpr const char *kSection = kReportScenariosSection;

    static const Class *Find(const QUuid &clsid) { return FindScenarioClass(clsid); }
    static int LiveObjects() { return LiveScenarioObjects(); }
    static void Start() { StartScenarioModule(ScenarioModuleFile(), kReportStringsResource); }
    // The price profiles have no scenario entry.
    template <typename Visit>
    static void ForEachClass(Visit visit)
    {
        for (const CScenarioClass &c : ScenarioClasses())
            visit(c.clsid, c.className, c.scenarioEntry);
    }
};

} // namespace

VELM_SCENARIO_MODULE_EXPORTS(CDefaultScenarioModule)
