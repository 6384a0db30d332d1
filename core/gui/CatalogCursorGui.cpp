/*
 * Moves a value between a catalogue cursor's current record and a combo box, in both directions.
 * Loading looks for the entry whose item data equals the integer field and, failing that, shows
 * the text field in the edit field. Storing writes the combo's text and the chosen entry's item
 * data. The unit functions are the same pair with the fixed field names "unit" and "unit_id".
 */
#include "core/gui/CatalogCursorGui.h"

#include "core/CatalogCursor.h"
#include "platform/Text.h"

#include <QComboBox>

void SelectComboFromFields(CCatalogCursor &cursor, QComboBox *combo, const char *textField, const char *intField)
{
    if (!cursor.IsOpen() || !combo)
        return;
    bool selected = false;
    QString number;
    // An empty combo box, or an integer field that cannot be read, skips the search and goes
    // straight to the text field.
    if (cursor.GetField(intField, number) && combo->count() > 0) {
        const int value = LeadingInt(number);
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i).toInt() == value) {
                combo->setCurrentIndex(i);
                selected = true;
                break;
            }
        }
    }
    QString text;
    if (!selected && cursor.GetField(textField, text)) {
        // The index is cleared first so that no earlier entry stays selected under the new edit
        // text.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

void SelectUnitInCombo(CCatalogCursor &cursor, QComboBox *combo)
{
    SelectComboFromFields(cursor, combo, "unit", "unit_id");
}

bool StoreComboToFields(CCatalogCursor &cursor, QComboBox *combo, const char *textField, const char *intField)
{
    if (!cursor.IsOpen() || !combo)
        return false;
    if (!cursor.SetField(textField, combo->currentText()))
        return false;
    const int index = combo->currentIndex();
    // The text field is written before this one, so a failure here still leaves the new text in
    // the record; -1 stands for text typed with no entry chosen.
    return cursor.SetFieldInt(intField, index >= 0 ? combo->itemData(index).toInt() : -1);
}

bool StoreUnitFromCombo(CCatalogCursor &cursor, QComboBox *combo)
{
    return StoreComboToFields(cursor, combo, "unit", "unit_id");
}
