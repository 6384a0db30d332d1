#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

class CNameLayoutItem;
class CPrintSettings;
struct CElementAttributes;

// The printed name of an estimate item: the active pieces of the print
// settings' name layout in their order (the name in the print language,
// the second name, the comments, the codes, the names of the item's cost
// records of each kind), each framed by its prefix and postfix, joined by
// the separator or put on a line of its own. The layout is read once for
// the names of a whole report.
class CItemPrintName
{
public:
    CItemPrintName(const CPrintSettings &settings, bool forPrint);

    // The item's name; `name` is its name alone in the print language, and
    // the attributes are the item's own, read before.
    QString Compose(pugi::xml_node item, const CElementAttributes &attributes, const QString &name) const;

private:
    std::vector<const CNameLayoutItem *> m_pieces;
    QString m_separator;
    bool m_forPrint;
};

// The item's code, joined with "/" and its norms code when it has both.
QString GetItemCodeText(const CElementAttributes &attributes);
