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
    explicit CItemPrintName(const CPrintSettings &settings);

    // The item's name from its attributes, read before.
    QString Compose(pugi::xml_node item, const CElementAttributes &attributes) const;

private:
    std::vector<const CNameLayoutItem *> m_pieces;
    QString m_separator;
};

// A name in the print language as XmlGetLocalizedName gives it for print,
// from an element's attributes read before: the name's own attribute in that
// language, else the plain name through the print dictionary; lcid is the
// element's language id.
QString NameInPrintLanguage(const char *printName, const char *name, int lcid);

// The item's code, joined with "/" and its norms code when it has both.
QString GetItemCodeText(const CElementAttributes &attributes);
