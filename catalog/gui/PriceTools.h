#pragma once

class CCommandRegistry;

// Registers the estimate view's price tools: the estimate by cost (1 when
// it changed the estimate) and the price-group change of the document or
// the item (1 when it wrote and recorded the undo step with the data
// given); and installs the price dialog's price-group recalculation.
void RegisterPriceTools(CCommandRegistry &commands);
