#include "core/ListSort.h"

#include <QStandardItemModel>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A two-column list: column 0 a label, column 1 the value under test; the
// item data of row r is 100 + r.
class ListSortTest : public ::testing::Test
{
protected:
    void Fill(int valueType, const std::vector<QString> &values)
    {
        m_model.clear();
        m_model.setColumnCount(2);
        m_helper.Reset();
        m_helper.SetColumnType(1, valueType);
        for (size_t r = 0; r < values.size(); ++r) {
            auto *label = new QStandardItem(QStringLiteral("row"));
            label->setData(100 + static_cast<int>(r), Qt::UserRole);
            m_model.appendRow({label, new QStandardItem(values[r])});
            m_helper.AddRow(&m_model, static_cast<int>(r));
        }
    }

    // The values in the order the list's sort would put them.
    std::vector<QString> Sorted(int param) const
    {
        std::vector<int> rows;
        for (int r = 0; r < m_model.rowCount(); ++r)
            rows.push_back(r);
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return m_helper.CompareRows(100 + a, 100 + b, param) < 0; });
        std::vector<QString> out;
        for (int r : rows)
            out.push_back(m_model.item(r, 1)->text());
        return out;
    }

    int Compare(int row1, int row2, int param = 1) const { return m_helper.CompareRows(100 + row1, 100 + row2, param); }

    QStandardItemModel m_model;
    CListSortHelper m_helper;
};

} // namespace

TEST_F(ListSortTest, DottedNumbersSortByLevel)
{
    Fill(CListSortHelper::ColumnDottedNumber, {"2.", "1.10.", "1.2a.", "1.", "12", "1.2.", "1..2.", "", "1.2.x"});
    // Text after the last dot is not part of the key; no dot gives an empty key.
    EXPECT_EQ(Compare(5, 8), 0);
    EXPECT_EQ(Compare(4, 7), 0);
    const std::vector<QString> ascending{"12", "", "1.", "1..2.", "1.2.", "1.2.x", "1.2a.", "1.10.", "2."};
    EXPECT_EQ(Sorted(1), ascending);
    EXPECT_EQ(Sorted(1 | CListSortHelper::kDescending).front(), QString("2."));
    EXPECT_EQ(Sorted(1 | CListSortHelper::kDescending).back(), QString(""));
}

TEST_F(ListSortTest, NumberColumnsSortByValueBeforeTheEqualsSign)
{
    Fill(CListSortHelper::ColumnNumber, {"100", "12=3+9", "abc", "-1", "9", "2,5", "11.75"});
    EXPECT_EQ(Sorted(1), (std::vector<QString>{"-1", "abc", "2,5", "9", "11.75", "12=3+9", "100"}));
    EXPECT_EQ(Sorted(1 | CListSortHelper::kDescending),
              (std::vector<QString>{"100", "12=3+9", "11.75", "9", "2,5", "abc", "-1"}));
    // As text "100" would come before "9".
    m_helper.SetColumnType(1, CListSortHelper::ColumnText);
    EXPECT_LT(Compare(0, 4), 0);
}

TEST_F(ListSortTest, TextColumnsIgnoreCase)
{
    Fill(7, {"beta", "ALPHA", "Beta", "gamma"});
    EXPECT_EQ(Compare(0, 2), 0);
    EXPECT_GT(Compare(0, 1), 0);
    EXPECT_LT(Compare(0, 1, 1 | CListSortHelper::kDescending), 0);
    // The low byte picks the column: the labels are all equal.
    EXPECT_EQ(Compare(0, 1, 0), 0);
    // A column the rows do not have compares as empty texts.
    EXPECT_EQ(Compare(0, 1, 5), 0);
}

TEST_F(ListSortTest, RowsAreCopiesKeyedByItemData)
{
    Fill(CListSortHelper::ColumnText, {"b", "a"});
    EXPECT_GT(Compare(0, 1), 0);
    // Unknown item data compares equal to every row.
    EXPECT_EQ(m_helper.CompareRows(100, 999, 1), 0);
    EXPECT_EQ(m_helper.CompareRows(999, 101, 1), 0);

    // The copy does not follow the list; adding the row again replaces it.
    m_model.item(0, 1)->setText(QStringLiteral("0"));
    EXPECT_GT(Compare(0, 1), 0);
    m_helper.AddRow(&m_model, 0);
    EXPECT_LT(Compare(0, 1), 0);

    EXPECT_EQ(m_helper.GetColumnType(1), CListSortHelper::ColumnText);
    m_helper.SetColumnType(3, CListSortHelper::ColumnNumber);
    EXPECT_EQ(m_helper.GetColumnType(3), CListSortHelper::ColumnNumber);
    m_helper.Reset();
    EXPECT_EQ(m_helper.GetColumnType(3), 0);
    EXPECT_EQ(Compare(0, 1), 0);
}
