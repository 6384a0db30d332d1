#pragma once

class QWidget;

// Installs the estimate view's price tools: the estimate by cost and the
// price-group change.
void RegisterPriceTools();
// The price-group recalculation of a price database section (the price
// dialog's 32898).
void RunPriceGroupRecalc(int sectionId, int kind, int aux, QWidget *parent);
