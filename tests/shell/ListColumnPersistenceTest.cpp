/*
 * Checks how CListCtrlEx keeps column widths and display order in a profile section. Each key
 * joins the id of the nearest parent that has one, the list's own id, its layout id and a column
 * number, so each list and layout gets its own set of values. SetUp names the view with
 * kIdFormView and empties the section, and TearDown empties it again, so tests never read each
 * other's values. MakeList builds a list named 1066 on that view whose default column widths are
 * 60 plus the column number. A layout id of 0 turns both reading and writing off.
 */
#include "ShellTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "platform/Profile.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"

#include <QHeaderView>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kSection = QString::fromLatin1(kListColumnWidthSection);

// A list 1066 on a form view, layout 3: its keys start with this.
const QString kPrefix = QStringLiteral("0x0000e900_0x0000042a_03_");

class ListColumnPersistence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Object names serve as control ids, and the list's keys take their first part from this
        // one.
        m_view.setObjectName(QString::number(kIdFormView));
        // Starts every test from an empty section.
        for (const QString &key : GetProfileValueNames(kSection))
            ProfileRemoveValue(kSection, key);
    }
    void TearDown() override
    {
        for (const QString &key : GetProfileValueNames(kSection))
            ProfileRemoveValue(kSection, key);
    }

    std::unique_ptr<CListCtrlEx> MakeList(int layoutId, int columns)
    {
        // Parenting the list to m_view puts that view's id into the list's keys.
        auto list = std::make_unique<CListCtrlEx>(&m_view);
        list->setObjectName(QStringLiteral("1066"));
        list->SetLayoutId(layoutId);
        for (int column = 0; column < columns; ++column)
            list->InsertColumn(column, QStringLiteral("K%1").arg(column), LVCFMT_LEFT, 60 + column);
        return list;
    }

    // The top-level window, declared before m_view so that it is built first and destroyed last.
    QWidget m_window;
    QWidget m_view{&m_window};
};

} // namespace

TEST_F(ListColumnPersistence, KeysNameTheParentTheListTheLayoutAndTheColumn)
{
    auto list = MakeList(3, 1);
    // The width key ends with the column as two digits, so column 2 gives 02.
    EXPECT_EQ(list->ColumnWidthKey(2), kPrefix + QStringLiteral("02"));
    // The order key puts o_ in front of the column number, and column 12 gives o_12.
    EXPECT_EQ(list->ColumnOrderKey(12), kPrefix + QStringLiteral("o_12"));
    // Containers without an id are looked through; a top-level window has none.
    QWidget box(&m_view);
    CListCtrlEx inner(&box);
    inner.setObjectName(QStringLiteral("1287"));
    inner.SetLayoutId(4);
    // The list's id 1287 appears as its hexadecimal 0x00000507, and layout 4 appears as 04.
    EXPECT_EQ(inner.ColumnWidthKey(0), QStringLiteral("0x0000e900_0x00000507_04_00"));
    CListCtrlEx onWindow(&m_window);
    onWindow.setObjectName(QStringLiteral("1066"));
    // A list whose parent is the top-level window gets zeros for the parent part, and 00 because
    // its layout id was never set.
    EXPECT_EQ(onWindow.ColumnWidthKey(1), QStringLiteral("0x00000000_0x0000042a_00_01"));
}

TEST_F(ListColumnPersistence, WidthsComeFromTheProfileAtLeastFive)
{
    struct Case
    {
        int column;
        const char *stored; // null: no key
        int want;
    } cases[] = {
        {0, "0", 5}, {1, "4", 5}, {2, "5", 5}, {3, "120", 120}, {4, nullptr, 64},
    };
    std::vector<std::unique_ptr<ScopedProfileValue>> values;
    for (const Case &c : cases) {
        if (c.stored)
            values.push_back(std::make_unique<ScopedProfileValue>(
                kPrefix + QStringLiteral("%1").arg(c.column, 2, 10, QLatin1Char('0')), QString::fromLatin1(c.stored),
                kSection));
    }
    auto list = MakeList(3, 5);
    for (const Case &c : cases)
        EXPECT_EQ(list->GetColumnWidth(c.column), c.want) << c.column;

    // Without a layout id the profile is not read.
    auto plain = MakeList(0, 5);
    // The value 120 is still stored under the 03 key, yet a list with layout 0 keeps its default
    // width of 63 for column 3.
    EXPECT_EQ(plain->GetColumnWidth(3), 63);
}

TEST_F(ListColumnPersistence, SavedOnDestructionAndRestoredInOrder)
{
    {
        auto list = MakeList(3, 4);
        list->SetColumnWidth(1, 150);
        // The list is destroyed at the end of this block, and that is where the width and order
        // are written to the profile.
        list->header()->moveSection(3, 0); // shows 3 0 1 2
    }
    EXPECT_EQ(GetProfileInt(kSection, kPrefix + QStringLiteral("01"), -1), 150);
    // An order key holds the display position of its column: column 3 is now shown first, and
    // column 0 second.
    EXPECT_EQ(GetProfileInt(kSection, kPrefix + QStringLiteral("o_03"), -1), 0);
    EXPECT_EQ(GetProfileInt(kSection, kPrefix + QStringLiteral("o_00"), -1), 1);

    auto list = MakeList(3, 4);
    EXPECT_EQ(list->GetColumnWidth(1), 150);
    // The stored order is not applied when the list is built; it takes effect only once
    // RestoreColumnOrder is called.
    EXPECT_EQ(list->OrderToIndex(0), 0);
    list->RestoreColumnOrder();
    const std::vector<int> shown = {list->OrderToIndex(0), list->OrderToIndex(1), list->OrderToIndex(2),
                                    list->OrderToIndex(3)};
    EXPECT_EQ(shown, (std::vector<int>{3, 0, 1, 2}));
}

TEST_F(ListColumnPersistence, OneMissingOrderKeyAppliesNoOrder)
{
    ScopedProfileValue o0(kPrefix + QStringLiteral("o_00"), 2, kSection);
    ScopedProfileValue o1(kPrefix + QStringLiteral("o_01"), 0, kSection);
    // Keys for columns 0 and 1 exist but column 2 has none, so the whole order is left as it was.
    auto partial = MakeList(3, 3);
    partial->RestoreColumnOrder();
    EXPECT_EQ(partial->OrderToIndex(0), 0);
    EXPECT_EQ(partial->OrderToIndex(2), 2);

    ScopedProfileValue o2(kPrefix + QStringLiteral("o_02"), 1, kSection);
    auto whole = MakeList(3, 3);
    whole->RestoreColumnOrder();
    // The full set puts column 0 at position 2, column 1 at 0 and column 2 at 1, so positions 0, 1
    // and 2 show columns 1, 2 and 0.
    EXPECT_EQ(whole->OrderToIndex(0), 1);
    EXPECT_EQ(whole->OrderToIndex(1), 2);
    EXPECT_EQ(whole->OrderToIndex(2), 0);
    // With layout id 0 the list writes nothing when it is destroyed, as the next test shows, so
    // the profile keeps only the values set up here.
    whole->SetLayoutId(0);
}

TEST_F(ListColumnPersistence, NothingKeptWithoutALayoutId)
{
    {
        auto list = MakeList(0, 3);
        list->SetColumnWidth(0, 99);
        // Nothing is written either by the explicit save or by the destruction at the end of the
        // block.
        list->SaveColumnWidths();
    }
    EXPECT_TRUE(GetProfileValueNames(kSection).isEmpty());
}
