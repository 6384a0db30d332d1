/*
 * Combo box and item view helpers. One fills a combo from a resource string of value/text pairs,
 * one selects an entry by its item data, and one selects rows in a list view.
 */
#include "core/gui/ComboHelpers.h"

#include "core/ResourceStrings.h"
#include "platform/Text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

void FillComboFromResource(unsigned id, int valueToSelect, QComboBox *combo, bool skipZero, bool select)
{
    if (!combo)
        return;
    QStringList pieces;
    // The pieces alternate value and text. For example, pieces "3", "A", "0", "B" with skipZero
    // give a single entry "A" with data 3. A last piece that has no text after it is ignored.
    SplitResString(id, pieces, QLatin1Char('/'));
    int at = 0;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        const int value = LeadingInt(pieces[i]);
        if (skipZero && value == 0)
            continue;
        // at counts only the inserted entries, so the pairs keep their order and go ahead of
        // anything already in the combo.
        combo->insertItem(at++, pieces[i + 1], value);
    }
    if (!select || combo->count() == 0)
        return;
    if (QLineEdit *edit = combo->lineEdit(); edit && edit->hasSelectedText())
        edit->del();
    SelectComboByData(combo, valueToSelect);
}

int SelectComboByData(QComboBox *combo, int value)
{
    if (!combo || combo->count() == 0)
        return -1;
    // found starts at 0, so a value held by no entry selects the first entry rather than none.
    int found = 0;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == value) {
            found = i;
            break;
        }
    }
    combo->setCurrentIndex(found);
    return found;
}

int ListCtrlSelectItem(QAbstractItemView *list, int index, bool focus)
{
    if (!list || !list->model() || !list->selectionModel())
        return index;
    QAbstractItemModel *model = list->model();
    QItemSelectionModel *selection = list->selectionModel();
    const QModelIndex root = list->rootIndex();
    const int count = model->rowCount(root);
    selection->clearSelection();
    // An index past the end is clamped: 7 in a five-row list becomes 4, and with no rows it
    // becomes -1.
    if (index >= count)
        index = count - 1;
    // The old selection has already been cleared, so an index below -1, or an empty list, leaves
    // no row selected.
    if (index < -1 || count == 0)
        return index;
    if (focus)
        list->setFocus();
    // An index of -1 spans rows 0 to count - 1; any other index selects a range of that one row.
    const int first = index == -1 ? 0 : index;
    const int last = index == -1 ? count - 1 : index;
    const QModelIndex top = model->index(first, 0, root);
    const QModelIndex bottom = model->index(last, 0, root);
    // Rows makes the selection cover every column of each row.
    selection->select(QItemSelection(top, bottom), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Only one row can hold the focus; with -1 it ends on the last.
    if (focus)
        selection->setCurrentIndex(bottom, QItemSelectionModel::NoUpdate);
    return index;
}
