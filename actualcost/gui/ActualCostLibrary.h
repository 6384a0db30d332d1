#pragma once

class CCommandRegistry;

// Registers the commands of the actual-cost pages (the estimate view's
// "save in the database") and the pages of the actual-cost sheet.
void RegisterActualCostLibrary(CCommandRegistry &commands);
