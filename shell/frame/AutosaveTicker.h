#pragma once

#include <functional>

// The autosave clock of the main frame: every tick of its one-minute timer
// is counted; at each multiple of opt_autosave_interval (read at every
// tick, so a change holds at once) the open estimates are autosaved, unless
// opt_autosave is 0. A stored interval below 1 counts as 5. While a progress
// popup lives, a document is being opened, saved or imported: a save that
// falls due then waits for the first tick after the popup is gone (unless
// autosave is switched off meanwhile).
class CAutosaveTicker
{
public:
    explicit CAutosaveTicker(std::function<void()> autosaveAll) : m_autosaveAll(std::move(autosaveAll)) {}

    // One tick; true when it autosaved.
    bool OnTick();
    int GetTickCount() const { return m_ticks; }

    static constexpr int kTickMilliseconds = 60000;

private:
    std::function<void()> m_autosaveAll;
    int m_ticks = 0;
    // A save fell due under a progress popup.
    bool m_bDeferred = false;
};
