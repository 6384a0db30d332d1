#include "shell/frame/AutosaveTicker.h"

#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "shell/controls/ProgressPopup.h"

bool CAutosaveTicker::OnTick()
{
    ++m_ticks;
    if (GetProfileInt(kLocalSettings, QStringLiteral("opt_autosave"), 1) == 0) {
        m_bDeferred = false;
        return false;
    }
    int interval = GetProfileInt(kLocalSettings, QStringLiteral("opt_autosave_interval"), 5);
    if (interval < 1)
        interval = 5;
    if (m_ticks % interval != 0 && !m_bDeferred)
        return false;
    // A popup pumps the timer in the middle of long work on a document:
    // the save waits for the first tick after it.
    if (CProgressPopup::LiveCount() > 0) {
        m_bDeferred = true;
        return false;
    }
    m_bDeferred = false;
    AppServices().SetBusy(true);
    if (m_autosaveAll)
        m_autosaveAll();
    AppServices().SetBusy(false);
    return true;
}
