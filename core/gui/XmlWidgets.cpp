/*
 * Moves a combo box's choice between XML attributes and the widget, and stores an in-place list
 * edit's result as attributes. Values are written with the modified mark; a removed data attribute
 * is not marked.
 */
#include "core/gui/XmlWidgets.h"

#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <QComboBox>

void XmlLoadCombo(pugi::xml_node node, const char *textAttr, const char *dataAttr, QComboBox *combo,
                  int defaultValue, bool noDefault)
{
    if (!node || !combo)
        return;
    QString data;
    bool wanted = true;
    int value = defaultValue;
    // The data attribute's leading number is the value to find. When that attribute is absent the
    // default is used, unless noDefault is set, in which case only the text attribute is tried.
    if (dataAttr && XmlGetAttr(node, dataAttr, data))
        value = LeadingInt(data);
    else if (noDefault)
        wanted = false;
    if (wanted) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i).toInt() == value) {
                combo->setCurrentIndex(i);
                return;
            }
        }
    }
    QString text;
    if (textAttr && XmlGetAttr(node, textAttr, text)) {
        // The selection is cleared even when the text cannot be shown, because the combo box is
        // not editable.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(text);
    }
}

void XmlStoreCombo(pugi::xml_node node, const char *textAttr, const char *dataAttr, QComboBox *combo)
{
    if (!node || !combo)
        return;
    const int sel = combo->currentIndex();
    // Item data is written as decimal text. For example, data 12 stores "12".
    if (sel >= 0)
        XmlSetAttr(node, dataAttr, QString::number(combo->itemData(sel).toInt()), true);
    else
        XmlRemoveAttr(node, dataAttr, false);
    if (textAttr)
        XmlSetAttr(node, textAttr, combo->currentText(), true);
}

void XmlStoreListItem(pugi::xml_node node, const char *textAttr, const char *dataAttr, const InPlaceEditNotify &edit)
{
    if (!node)
        return;
    // MaskParam says that param holds the chosen entry's item data; without it, the data attribute
    // is removed.
    if (edit.mask & InPlaceEditNotify::MaskParam)
        XmlSetAttr(node, dataAttr, QString::number(edit.param), true);
    else
        XmlRemoveAttr(node, dataAttr, false);
    if (textAttr)
        XmlSetAttr(node, textAttr, edit.text, true);
}
