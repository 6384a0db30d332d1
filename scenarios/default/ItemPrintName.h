#pragma once

#include <QString>
#include <pugixml.hpp>

class CPrintSettings;

// The printed name of an estimate item: the active pieces of the print
// settings' name layout in their order (the name in the print language,
// the second name, the comments, the codes, the names of the item's cost
// records of each kind), each framed by its prefix and postfix, joined by
// the separator or put on a line of its own.
QString ComposeItemPrintName(pugi::xml_node item, const CPrintSettings &settings, bool forPrint);

// The item's code, joined with "/" and its norms code when it has both.
QString GetItemCodeText(pugi::xml_node item);
