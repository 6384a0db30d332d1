#pragma once

#include "print/ReportInterfaces.h"

#include <QString>

// The program's report engine: made through the plug-in loader on first
// use and kept for the run, unless start-up (or a test) set one. E_FAIL
// and the loader's reason when it cannot be made.
HRESULT GetProgramReportEngine(ComPtr<IReportEngine> &engine, QString *error = nullptr);
// Null forgets the engine; the next use makes one again.
void SetProgramReportEngine(ComPtr<IReportEngine> engine);
