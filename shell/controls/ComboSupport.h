#pragma once

class QComboBox;

// What the in-place list and the combo boxes share: the drop-down width
// and the completion of typed text from the entries.

// The widest entry text plus a vertical scroll bar and a "0", in the
// combo's font; at most cap when cap > 0; never narrower than the combo.
int DropDownWidth(const QComboBox *combo, int cap);
// Gives the open drop-down list that width.
void ApplyDroppedWidth(QComboBox *combo, int width);

// Completes the typed text of an editable combo from the first entry that
// begins with it (any case): the entry becomes the current one and its
// text the field's; the completed rest is selected unless the caret stood
// before the end of the typed text. The index found, -1 when no entry
// matches (the typed text then stays as it is).
int CompleteComboText(QComboBox *combo);
