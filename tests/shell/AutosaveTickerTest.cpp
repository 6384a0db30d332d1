#include "shell/AutosaveTicker.h"
#include "common/ScopedProfileValue.h"
#include "shell/ProgressPopup.h"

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

TEST(AutosaveTicker, SwitchedOffOrBusyItCountsButSavesNothing)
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
    {
        // A document is being opened, saved or imported.
        const auto popup = CreateProgressPopup(QStringLiteral("work"));
        ASSERT_GT(CProgressPopup::LiveCount(), 0);
        EXPECT_TRUE(SavedTicks(ticker, 2).empty());
    }
    EXPECT_EQ(ticker.GetTickCount(), 6);
    EXPECT_EQ(SavedTicks(ticker, 2), std::vector<int>{8});
    EXPECT_EQ(calls, 2);
}
