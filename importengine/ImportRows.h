#pragma once

#include <pugixml.hpp>

struct CSheetCells;

// Turns a worksheet's rows into `import_data` by the scenario's type and
// parameters (`scenario_params`: row range, switches, field mapping).
void BuildImportData(const CSheetCells &cells, long scenarioType, const pugi::xml_node &params,
                     pugi::xml_node importData);
