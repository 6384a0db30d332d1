#pragma once

#include "platform/PrinterDefaults.h"

#include <QMargins>

// The page setup dialog's "set as defaults": after the user confirms,
// the margins (hundredths of a millimetre, rounded to tenths of a
// millimetre) and the printer's orientation, paper size and source become
// the user's default page setup. False when the user declined.
bool SavePageSetupAsDefaults(const QMargins &margins, const CDevMode &devMode);
