#pragma once

// Gives the estimate view the schedule model behind its item moves, the
// schedule settings sheet and the acceptance acts dialog.
void RegisterTrackingLibrary();
