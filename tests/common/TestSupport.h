#pragma once

#include "platform/AppState.h"

#include <QString>

// The temporary root that the test main made for this run; the profile and
// the XDG folders lie below it.
QString TestRootDir();
// A fresh empty folder below the root.
QString MakeTestDir(const QString &name);
// Test data of the current test program.
QString TestDataPath(const QString &name);

// Installs a CBasicAppState for a test's lifetime.
class ScopedAppState : public CBasicAppState
{
public:
    ScopedAppState() { SetAppState(this); }
    ~ScopedAppState() override { SetAppState(nullptr); }
};
