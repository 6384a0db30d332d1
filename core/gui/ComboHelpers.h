#pragma once

class QAbstractItemView;
class QComboBox;

// Combo boxes filled from a resource list string of value/text pairs; each
// entry keeps its value as item data.

// Inserts the pairs ahead of any entries already present (pairs of value 0
// left out with skipZero); with select, selects the entry of the value, or
// entry 0 when none holds it.
void FillComboFromResource(unsigned id, int valueToSelect, QComboBox *combo, bool skipZero, bool select);
// Index selected: the first entry holding the value, else 0; -1 for an empty combo box.
int SelectComboByData(QComboBox *combo, int value);

// Selects one row alone (an index past the end means the last row), with
// the input focus and the current row when focus is set. -1 selects every
// row. Returns the index used.
int ListCtrlSelectItem(QAbstractItemView *list, int index, bool focus);
