#pragma once

#include <QString>
#include <pugixml.hpp>

class QComboBox;

// What a list control's in-place editor reports to its parent when an edit
// ends: the row and column, the text, and the item data of the chosen entry
// when mask has MaskParam.
struct InPlaceEditNotify {
    static constexpr unsigned MaskParam = 4;
    unsigned mask = 0;
    int item = -1;
    int subItem = -1;
    int param = 0;
    QString text;
};

// Selects the combo entry whose item data is the data attribute (or the
// default); failing that, shows the text attribute in the edit field.
void XmlLoadCombo(pugi::xml_node node, const char *textAttr, const char *dataAttr, QComboBox *combo,
                  int defaultValue, bool noDefault);
// Writes the selected entry's item data (or removes the attribute when
// nothing is selected) and the combo's text.
void XmlStoreCombo(pugi::xml_node node, const char *textAttr, const char *dataAttr, QComboBox *combo);
void XmlStoreListItem(pugi::xml_node node, const char *textAttr, const char *dataAttr, const InPlaceEditNotify &edit);
