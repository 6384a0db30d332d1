#pragma once

#include <QDate>
#include <QString>
#include <pugixml.hpp>

class QComboBox;

// What a list control's in-place editor reports to its host when an edit
// ends: the editor's control id, the row and column, the text, the item
// data of the chosen entry when mask has MaskParam, the key that ended the
// edit and, from a date editor, the date.
struct InPlaceEditNotify
{
    static constexpr unsigned MaskText = 1;
    static constexpr unsigned MaskParam = 4;
    int idFrom = 0;
    unsigned mask = 0;
    int item = -1;
    int subItem = -1;
    int param = 0;
    // 9 Tab, 13 Enter, 27 Esc (the host discards the value), 33 and 34 the
    // page keys, 37 to 40 the arrows; 0 when the focus simply went elsewhere.
    int endKey = 0;
    QString text;
    QDate date;
};

// Selects the combo entry whose item data is the data attribute (or the
// default); failing that, shows the text attribute in the edit field.
void XmlLoadCombo(pugi::xml_node node, const char *textAttr, const char *dataAttr, QComboBox *combo,
                  int defaultValue, bool noDefault);
// Writes the selected entry's item data (or removes the attribute when
// nothing is selected) and the combo's text.
void XmlStoreCombo(pugi::xml_node node, const char *textAttr, const char *dataAttr, QComboBox *combo);
void XmlStoreListItem(pugi::xml_node node, const char *textAttr, const char *dataAttr, const InPlaceEditNotify &edit);
