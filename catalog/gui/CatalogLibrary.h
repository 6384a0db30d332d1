#pragma once

// Installs the catalogue's panes in the main frame, its drop target on the
// estimate views and its drag start for the estimate grid.
void RegisterCatalogLibrary();
