#pragma once

// Ids of the database-table scenario plug-ins' own string tables. Each
// plug-in has its table (the layout ids of the two overlap).

// The catalogue tables (strings_subitems.txt).
inline constexpr unsigned kIdsCatalogName = 30011;
inline constexpr unsigned kIdsCatalogDescription = 30012;
inline constexpr unsigned kIdsCatalogProfileBasic = 30013;
inline constexpr unsigned kIdsCatalogProfileExtended = 30014;
inline constexpr unsigned kIdsLayoutCatalogBasic = 30100;
inline constexpr unsigned kIdsLayoutMaterials = 30112;
inline constexpr unsigned kIdsLayoutMaterialsAux = 30114;
inline constexpr unsigned kIdsLayoutLabour = 30116;
inline constexpr unsigned kIdsLayoutLabourAux = 30118;
inline constexpr unsigned kIdsLayoutMachinery = 30120;
inline constexpr unsigned kIdsLayoutMachineryAux = 30122;
inline constexpr unsigned kIdsLayoutOther = 30124;
inline constexpr unsigned kIdsLayoutOtherAux = 30126;

// The contact lists (strings_table.txt).
inline constexpr unsigned kIdsCustomersName = 30001;
inline constexpr unsigned kIdsCustomersDescription = 30002;
inline constexpr unsigned kIdsOperatorsName = 30003;
inline constexpr unsigned kIdsOperatorsDescription = 30004;
inline constexpr unsigned kIdsContactProfileBasic = 30005;
inline constexpr unsigned kIdsLayoutCustomers = 30100;
inline constexpr unsigned kIdsLayoutOperators = 30110;

inline constexpr const char *kSubitemsStringsResource = ":/velm_report_dbtables/strings_subitems.txt";
inline constexpr const char *kTableStringsResource = ":/velm_report_dbtables/strings_table.txt";
