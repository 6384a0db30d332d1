#pragma once

class QWidget;

// Installs the estimate view's price tools: the estimate by cost and the
// price-group change; and the price dialog's price-group recalculation.
void RegisterPriceTools();
