#pragma once

class CCommandRegistry;
class CEstimateCalc;
class CPriceOffersData;
class QWidget;

// Registers the overhead lines page of the estimate and summary views, the
// wanted-total correction and the main frame's administrator settings, and
// installs the settings sheets and the offers display page.
void RegisterSettingsLibrary(CCommandRegistry &commands);

// The view's wanted-total correction: the dialog over its calculator; true
// when the estimate was corrected and the step recorded.
bool RunTotalCorrection(QWidget *parent, CEstimateCalc &calc, int undoData);
// The offers display page alone in a tree sheet over the comparison's
// model: true for OK.
bool RunPriceOffersSettings(QWidget *parent, CPriceOffersData &model);
