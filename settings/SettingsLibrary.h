#pragma once

class CEstimateCalc;
class CPriceOffersData;
class QWidget;

// Installs the overhead lines page and the wanted-total correction behind
// the estimate view's commands, and the analytics page's parameters dialog.
void RegisterSettingsLibrary();

// The view's wanted-total correction: the dialog over its calculator; true
// when the estimate was corrected and the step recorded.
bool RunTotalCorrection(QWidget *parent, CEstimateCalc &calc, int undoData);
// The offers display page alone in a tree sheet over the comparison's
// model: true for OK.
bool RunPriceOffersSettings(QWidget *parent, CPriceOffersData &model);
