/*
 * Checks the combo and list helpers on real Qt widgets: filling a combo box from a string
 * resource, picking an entry by its data, and selecting rows in list and tree views. Datas and
 * SelectedRows read the widget state back into plain lists, so each expectation compares a whole
 * sequence at once.
 */
#include "core/gui/ComboHelpers.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Collects each entry's data as an int in entry order, so both the values and their positions are
// checked together.
QList<int> Datas(const QComboBox &combo)
{
    QList<int> out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemData(i).toInt();
    return out;
}

TEST(ComboHelpers, FillInsertsPairsAheadOfExistingEntries)
{
    QComboBox combo;
    combo.addItem("old", 42);
    // Resource 266 yields one pair, inserted at index 0 ahead of the existing entry with data 42,
    // and the value 1 selects it.
    FillComboFromResource(266, 1, &combo, true, true);
    EXPECT_EQ(Datas(combo), (QList<int>{1, 42}));
    EXPECT_EQ(combo.itemText(0), QString::fromUtf8("Pieskaitīt fiksētās pieskaitāmās izmaksas"));
    EXPECT_EQ(combo.currentIndex(), 0);

    QComboBox yesNo;
    yesNo.addItem("old", 42);
    // Resource 416 yields two pairs, data 1 then 0; selecting value 0 lands on index 1, whose text
    // is then checked.
    FillComboFromResource(416, 0, &yesNo, false, true);
    EXPECT_EQ(Datas(yesNo), (QList<int>{1, 0, 42}));
    EXPECT_EQ(yesNo.currentText(), QString::fromUtf8("Nē"));
    // A value no entry holds selects entry 0.
    QComboBox none;
    FillComboFromResource(416, 5, &none, false, true);
    EXPECT_EQ(none.currentIndex(), 0);
    // Without select the choice stays as it was.
    QComboBox untouched;
    untouched.addItem("old", 42);
    untouched.setCurrentIndex(-1);
    // With the last argument false the two pairs are still inserted, giving 3 entries, but the
    // index -1 set above is kept.
    FillComboFromResource(416, 0, &untouched, false, false);
    EXPECT_EQ(untouched.count(), 3);
    EXPECT_EQ(untouched.currentIndex(), -1);
}

TEST(ComboHelpers, SelectByData)
{
    QComboBox combo;
    // An empty combo has nothing to select and returns -1.
    EXPECT_EQ(SelectComboByData(&combo, 1), -1);
    for (int v : {10, 20, 20, 30})
        combo.addItem(QString::number(v), v);
    combo.setCurrentIndex(3);
    // Data 20 sits at indexes 1 and 2; the first match wins, whatever the current index 3 was.
    EXPECT_EQ(SelectComboByData(&combo, 20), 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    // A missing value falls back to entry 0, both as the return value and as the selection.
    EXPECT_EQ(SelectComboByData(&combo, 99), 0);
    EXPECT_EQ(combo.currentIndex(), 0);
}

std::vector<int> SelectedRows(const QAbstractItemView &view)
{
    std::vector<int> rows;
    for (const QModelIndex &i : view.selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Sorted so the comparison does not depend on the order in which the selection model reports
    // rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(ListCtrlSelectItem, SelectsOneRowAndClampsToTheLast)
{
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.addItems({"a", "b", "c"});
    list.item(0)->setSelected(true);

    // Index 7 of 3 rows clamps to the last row, 2, and the earlier selection of row 0 is dropped.
    EXPECT_EQ(ListCtrlSelectItem(&list, 7, false), 2);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{2});
    EXPECT_EQ(ListCtrlSelectItem(&list, 1, true), 1);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{1});
    EXPECT_EQ(list.currentRow(), 1);
    // -1 selects every row and returns -1 rather than a row number.
    EXPECT_EQ(ListCtrlSelectItem(&list, -1, false), -1);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 1, 2}));

    QListWidget empty;
    EXPECT_EQ(ListCtrlSelectItem(&empty, 0, true), -1);
    EXPECT_TRUE(SelectedRows(empty).empty());
}

TEST(ListCtrlSelectItem, SelectsWholeRowsOfAReportList)
{
    QStandardItemModel model(2, 3);
    QTreeView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With three columns in the tree view, selecting row 1 selects all 3 of its cells, not only
    // the first column.
    EXPECT_EQ(ListCtrlSelectItem(&view, 1, false), 1);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, QModelIndex()));
}

} // namespace
