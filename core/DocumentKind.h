#pragma once

#include "platform/XmlDom.h"

#include <QDate>
#include <functional>
#include <pugixml.hpp>

// Facts of a document that many parts need: its kind, the report scenario
// remembered for each print layout slot, the timed format flags of an item
// and the decimals of unit sums.

// From the attribute type of data_file.
enum DocumentKind : int {
    dkUnknown = 0,
    dkEstimate = 1, // "standart"
    dkSimple = 2,   // "simple"
    dkMulti = 3,    // "multi", summary estimate
    dkReport = 4,   // "report"
    dkObject = 5,   // "object"
};

// A null document is the active one (or the program settings document).
DocumentKind GetDocumentKind(pugi::xml_node document);

// The fixed places of the format, reached by walking down to them instead
// of searching the document (an estimate holds hundreds of thousands of
// elements). The general block is the general child of the root element
// (data_file, or settings in the program settings document); null when
// the node or the block is missing. Any node of the document will do.
pugi::xml_node GeneralElement(pugi::xml_node node);
// The print block: the first print element below a general element in
// document order, as "//general//print" selects it (it may lie deeper than
// the block's children); the walk ends there.
pugi::xml_node GeneralPrintElement(pugi::xml_node node);
// The income block (overhead lines): general/income, else the first income
// element anywhere, where older settings files kept it (directly under the
// root). Null when there is none.
pugi::xml_node IncomeElement(pugi::xml_node node);
// The one place the income block is written, general/income. A block found
// only elsewhere is moved there whole; with create, a missing block (and a
// missing general block) is made empty. Null when there is none to write to.
pugi::xml_node PlaceIncomeElement(pugi::xml_node node, bool create, bool markModified);

// Print layout slots live as layout_<n>_scenario and layout_<n>_profile on
// the general print element. A null document means the settings document
// of the main data source, which the global settings hand in here.
void SetMainSettingsDomProvider(std::function<XmlDocPtr()> provider);
void GetPrintLayout(pugi::xml_node document, int slot, int &scenario, int &profile);
void SetPrintLayout(pugi::xml_node document, int slot, int scenario, int profile, bool markModified);

// Flags of GetItemFormatFlags; 0x40 and 0x80 are passed through as stored.
enum ItemFormatFlag : int {
    iffNotOnYet = 0x10,    // switched on from a date still to come
    iffSwitchedOff = 0x20, // switched off, from a date already reached or for good
    iff40 = 0x40,
    iff80 = 0x80,
};
// Items are judged against the income lines' on-date when their on-date
// switch is set, otherwise against today.
int GetItemFormatFlags(pugi::xml_node item, bool useOnDate, const QDate &onDate);

// Decimals of a unit sum: 4 in precision mode 1, else 2.
int SumDecimals(int precisionMode);
