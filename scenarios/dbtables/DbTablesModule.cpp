// The exports of a database-table scenario plug-in; built twice, once per
// server (VELM_DBTABLES_SERVER 0: the catalogue tables, 1: the contact
// lists), each with its own classes and string table.
#include "scenarios/common/ScenarioModule.h"
#include "scenarios/common/ScenarioServer.h"
#include "scenarios/dbtables/DbReportServer.h"
#include "scenarios/dbtables/DbTableScenario.h"
#include "scenarios/dbtables/DbTablesStrings.h"

namespace {

struct CDbTablesModule
{
#if VELM_DBTABLES_SERVER == 0
    static constexpr DbTableServer kServer = DbTableServer::Subitems;
    static constexpr const char *kStrings = kSubitemsStringsResource;
    static constexpr const char *kProgIdPrefix = "ProgID/VelmReport_DBSubitems.";
#else
    static constexpr DbTableServer kServer = DbTableServer::Table;
    static constexpr const char *kStrings = kTableStringsResource;
    static constexpr const char *kProgIdPrefix = "ProgID/VelmReport_DBTable.";
#endif
    // Registered under the NT subgroup of the report scenarios, which the
    // engine's listing does not read.
    static constexpr const char *kSection = kReportScenariosNtSection;
    using Class = CDbScenarioClass;
    using Scenario = CDbTableScenario;

    static const Class *Find(const QUuid &clsid)
    {
        const CDbScenarioClass *found = FindDbScenarioClass(clsid);
        return found && found->server == kServer ? found : nullptr;
    }
    static int LiveObjects() { return LiveDbScenarioObjects(); }
    static void Start() { StartScenarioModule(ScenarioModuleFile(), kStrings); }
    template <typename Visit>
    static void ForEachClass(Visit visit)
    {
        for (const CDbScenarioClass &c : DbScenarioClasses())
            if (c.server == kServer)
                visit(c.clsid, c.className, c.description);
    }
};

} // namespace

VELM_SCENARIO_MODULE_EXPORTS(CDbTablesModule)
