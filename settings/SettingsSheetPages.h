#pragma once

#include <vector>

// The pages of the two settings sheets, by the dialog each page is.
enum class SettingsPage {
    DocProperties = 171,
    Variables = 364,
    General = 192,
    Percentage = 194,
    PrintSummary = 1557,
    Print = 193,
    PrintCustomerCompany = 313,
    PrintLayoutLogo = 1584,
    PrintCalc = 1556,
    PrintExSummary = 1565,
    PrintExStandard = 164,
    PrintExLBN501 = 1571,
    PrintExLBN501_6 = 1597,
    PrintExLBN501_7 = 1598,
    OtherAlternatives = 1593,
    OtherSchedule = 1592,
    OtherEx = 255,
    Net = 225,
};

// The icon of a page in the sheet's tree: 0 environment, 1 document,
// 2 company requisites, 3 overheads, 4 print, 5 network.
int SettingsPageIcon(SettingsPage page);

// The pages of a sheet in the order the tree shows them. Without a document
// (defaults) the program sheet; otherwise the document sheet of a document of
// that kind (1 a standard estimate). Opened from printing, only the print
// pages of the current print kind are given.
std::vector<SettingsPage> SettingsSheetPages(bool defaults, int documentKind, bool fromPrint, int printKind);
