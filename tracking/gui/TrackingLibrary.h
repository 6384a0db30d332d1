#pragma once

class CCommandRegistry;

// Gives the estimate view the schedule model behind its item moves and
// registers its schedule, schedule settings, work performance and
// acceptance acts commands.
void RegisterTrackingLibrary(CCommandRegistry &commands);
