#pragma once

// Live objects and server locks of the import plug-in; the library stays
// loaded while any is counted.
void ModuleObjectCreated();
void ModuleObjectDestroyed();
