#pragma once

#include <QString>

// Device-mode codes as page setups and documents store them: orientation
// 1 portrait, 2 landscape; paper sizes by their Windows numbers (9 A4,
// 8 A3, 1 Letter); paper sources by their bin numbers (7 automatic).
// Plain values, so that layers without a printer can hold them.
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
