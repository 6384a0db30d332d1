#pragma once

#include "platform/PrinterDefaults.h"

class CPageSetup;
class QPrinter;

// The application's printer once one was selected, else the system's
// default printer; FALSE when there is none.
bool GetPrinterDeviceDefaults(CPrinterDefaults &defaults);
// Makes the printer the application's printer.
void SelectPrinter(const CPrinterDefaults &defaults);
// Forgets the application's printer (the system default applies again).
void ClearPrinterSelection();
// Makes the system's default printer the application's; FALSE (and no
// change) when no printer is installed.
bool SelectDefaultPrinter();

// The device mode of a printer's page layout and paper source, and back.
// Codes the printer cannot take (an unknown paper size, orientation 0) leave
// its setting as it was.
CDevMode DevModeOfPrinter(const QPrinter &printer);
void ApplyDevModeToPrinter(const CDevMode &devMode, QPrinter &printer);

// The page setup's orientation, paper size and source on the application's
// printer (CPageSetup::ApplyToDevMode); nothing without a printer.
void ApplyPageSetupToDefaultPrinter(const CPageSetup &setup);
