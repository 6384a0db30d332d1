#pragma once

#include "print/ReportInParam.h"

#include <functional>

class CPropertyPageVelm;
class CVelmDoc;

// The program settings sheet (caption 150, no document: the defaults that
// new documents take) and the document settings sheet (caption 167) of a
// document. From printing only the print pages of the print kind printed
// are offered. Returns IDOK or IDCANCEL.
int RunSettingsSheet(unsigned captionId, CVelmDoc *document, bool fromPrint, int printKind = pkDocument);

// The schedule settings page bound to the defaults of new estimates, made
// by the schedule's library, which registers its maker; without one the
// program sheet goes without the page.
using SchedulePageMaker = std::function<CPropertyPageVelm *()>;
void SetScheduleDefaultsPageMaker(SchedulePageMaker maker);
