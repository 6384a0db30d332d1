#pragma once

class CCatalogCursor;
class QComboBox;

// Combo boxes bound to fields of a catalogue cursor's current record: an
// integer field (the entry whose item data holds it) and a text field (the
// edit text when no entry holds the integer). Nothing happens on a closed
// cursor or a null combo box.
void SelectComboFromFields(CCatalogCursor &cursor, QComboBox *combo, const char *textField, const char *intField);
void SelectUnitInCombo(CCatalogCursor &cursor, QComboBox *combo);
// The combo box's text and the chosen entry's item data (-1 for none) into
// the fields; FALSE when a field could not be written.
bool StoreComboToFields(CCatalogCursor &cursor, QComboBox *combo, const char *textField, const char *intField);
bool StoreUnitFromCombo(CCatalogCursor &cursor, QComboBox *combo);
