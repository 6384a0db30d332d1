#pragma once

// Gives the estimate view the schedule model behind its item moves and the
// schedule settings sheet.
void RegisterTrackingLibrary();
