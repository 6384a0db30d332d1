#pragma once

class CCommandRegistry;

// Installs the catalogue's panes in the main frame, its drop target on the
// estimate views and its drag start for the estimate grid, and registers
// the price databases of the main frame, the price tools and the
// favourites of the estimate view.
void RegisterCatalogLibrary(CCommandRegistry &commands);
