#pragma once

#include "shell/printing/ReportExport.h"

class QWidget;

// The export wizard: program, printout and file pages for the print kind;
// false when it was cancelled or no program was chosen.
bool RunExportWizard(int printKind, QWidget *parent, CExportChoices &choices);

// Puts the wizard in front of the frame's export: the printout is written
// with what it chose.
void InstallExportWizard();
