#include "common/ScopedProfileValue.h"
#include "shell/controls/ProgressPopup.h"
#include "shell/frame/AutosaveTicker.h"

#include <gtest/gtest.h>

namespace {
// The ticks (1-based) at which the ticker autosaved.
std::vector<int> SavedTicks(CAutosaveTicker &ticker, int ticks)
{
    std::vector<int> saved;
    for (int i = 0; i < ticks; ++i)
        if (ticker.OnTick())
            saved.push_back(ticker.GetTickCount());
    return saved;
}
} // namespace

TEST(AutosaveTicker, SavesAtEachMultipleOfTheInterval)
{
    ScopedProfileValue on(QStringLiteral("opt_autosave"), 1);
    const struct
    {
        int interval;
        std::vector<int> saved;
    } rows[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {5, {5, 10}},
        {0, {5, 10}}, // a stored 0 counts as 5
        {-3, {5, 10}},
        {4, {4, 8, 12}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.interval);
        ScopedProfileValue interval(QStringLiteral("opt_autosave_interval"), row.interval);
        int calls = 0;
        CAutosaveTicker ticker([&] { ++calls; });
        EXPECT_EQ(SavedTicks(ticker, 12), row.saved);
        EXPECT_EQ(calls, int(row.saved.size()));
    }
}

TEST(AutosaveTicker, SwitchedOffItCountsButSavesNothing)
{
    ScopedProfileValue interval(QStringLiteral("opt_autosave_interval"), 2);
    int calls = 0;
    CAutosaveTicker ticker([&] { ++calls; });
    {
        ScopedProfileValue off(QStringLiteral("opt_autosave"), 0);
        EXPECT_TRUE(SavedTicks(ticker, 3).empty());
    }
    // Switched back on: the next multiple of the interval saves.
    EXPECT_EQ(SavedTicks(ticker, 1), std::vector<int>{4});
    EXPECT_EQ(calls, 1);
}

// A document is being opened, saved or imported while a progress popup
// lives: a save that falls due then is made at the first tick after it.
TEST(AutosaveTicker, ASaveDueUnderAPopupComesAtTheFirstTickAfterIt)
{
    ScopedProfileValue on(QStringLiteral("opt_autosave"), 1);
    ScopedProfileValue interval(QStringLiteral("opt_autosave_interval"), 5);
    int calls = 0;
    CAutosaveTicker ticker([&] { ++calls; });
    EXPECT_TRUE(SavedTicks(ticker, 3).empty());
    {
        const auto popup = CreateProgressPopup(QStringLiteral("work"));
        ASSERT_GT(CProgressPopup::LiveCount(), 0);
        EXPECT_TRUE(SavedTicks(ticker, 3).empty()); // ticks 4 to 6, 5 due
    }
    // Tick 7 makes the save of tick 5; tick 10 is due as ever.
    EXPECT_EQ(SavedTicks(ticker, 4), (std::vector<int>{7, 10}));
    EXPECT_EQ(calls, 2);

    // A popup over ticks that are not due leaves nothing waiting.
    {
        const auto popup = CreateProgressPopup(QStringLiteral("work"));
        EXPECT_TRUE(SavedTicks(ticker, 2).empty()); // ticks 11, 12
    }
    EXPECT_TRUE(SavedTicks(ticker, 2).empty()); // ticks 13, 14

    // Autosave switched off before the popup goes drops the waiting save.
    {
        const auto popup = CreateProgressPopup(QStringLiteral("work"));
        EXPECT_TRUE(SavedTicks(ticker, 1).empty()); // tick 15 due
        ScopedProfileValue off(QStringLiteral("opt_autosave"), 0);
        EXPECT_TRUE(SavedTicks(ticker, 1).empty());
    }
    EXPECT_TRUE(SavedTicks(ticker, 1).empty()); // tick 17
    EXPECT_EQ(ticker.GetTickCount(), 17);
    EXPECT_EQ(calls, 2);
}
