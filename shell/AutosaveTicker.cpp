#include "shell/AutosaveTicker.h"

#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "shell/ProgressPopup.h"

bool CAutosaveTicker::OnTick()
{
    ++m_ticks;
    if (GetProfileInt(kLocalSettings, QStringLiteral("opt_autosave"), 1) == 0)
        return false;
    int interval = GetProfileInt(kLocalSettings, QStringLiteral("opt_autosave_interval"), 5);
    if (interval < 1)
        interval = 5;
    if (m_ticks % interval != 0)
        return false;
    // A popup pumps the timer in the middle of long work on a document.
    if (CProgressPopup::LiveCount() > 0)
        return false;
    AppServices().SetBusy(true);
    if (m_autosaveAll)
        m_autosaveAll();
    AppServices().SetBusy(false);
    return true;
}
