/*
 * After a yes/no question, stores the page setup window's values as the user's default CPageSetup,
 * converting margins from hundredths of a millimetre to 1/1440 inch.
 */
#include "shell/printoptions/PageSetupDefaults.h"

#include "core/Numbers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "records/PageSetup.h"

#include <cmath>

namespace {

// Tenths of a millimetre, halves away from zero, then 1/1440 inch.
int StoredMargin(int hundredthsMm)
{
    // For 1234 hundredths: 123.4 rounds to 123 tenths, times 10 gives 1230, then 1230 × 1440 /
    // 2540 ≈ 697.3 is stored as 697.
    const int rounded = int(RoundTo(hundredthsMm / 10.0, 0)) * 10;
    return int(std::lround(rounded * 1440.0 / 2540.0));
}

} // namespace

bool SavePageSetupAsDefaults(const QMargins &margins, const CDevMode &devMode)
{
    if (VelmMessageBox(kIdsSaveAsDefaultsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    CPageSetup setup;
    setup.orientation = devMode.orientation;
    setup.paperSize = devMode.paperSize;
    setup.source = devMode.defaultSource;
    setup.left = StoredMargin(margins.left());
    setup.top = StoredMargin(margins.top());
    setup.right = StoredMargin(margins.right());
    setup.bottom = StoredMargin(margins.bottom());
    setup.Save();
    VelmMessageBox(kIdsSavedAsDefaults, MB_OK | MB_ICONINFORMATION);
    return true;
}
