#pragma once

#include <QString>

class QPrinter;

// Device-mode codes as page setups and documents store them: orientation
// 1 portrait, 2 landscape; paper sizes by their Windows numbers (9 A4,
// 8 A3, 1 Letter); paper sources by their bin numbers (7 automatic).
struct CDevMode
{
    int orientation = 1;
    int paperSize = 9;
    int defaultSource = 7;
};

// The application's printer: the chosen printer and its device mode.
struct CPrinterDefaults
{
    QString printerName;
    CDevMode devMode;
};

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
