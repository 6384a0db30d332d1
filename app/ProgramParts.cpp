/*
 * Puts the program together in one place. RegisterProgramCommands lets each library add the
 * commands it owns to the registry. SetProgramViewClasses binds each document resource id to the
 * Qt meta-object of a view class, so the estimate, summary, report and order documents each get
 * their own view.
 */
#include "app/ProgramParts.h"

#include "actualcost/gui/ActualCostLibrary.h"
#include "actualcost/gui/DeFactoViewOrder.h"
#include "catalog/gui/CatalogLibrary.h"
#include "docdialogs/DocDialogsLibrary.h"
#include "docdialogs/VelmViewMultiple.h"
#include "docdialogs/VelmViewReport.h"
#include "exchange/gui/ImportWizard.h"
#include "settings/SettingsLibrary.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/gui/TrackingLibrary.h"
#include "view/VelmView.h"

void RegisterProgramCommands(CCommandRegistry &commands)
{
    RegisterCatalogLibrary(commands);
    RegisterSettingsLibrary(commands);
    RegisterDocDialogsLibrary(commands);
    RegisterTrackingLibrary(commands);
    RegisterExchangeLibrary(commands);
    RegisterActualCostLibrary(commands);
}

void SetProgramViewClasses(CVelmApp &app)
{
    app.SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
    app.SetViewClass(kIdrSummary, &CVelmViewMultiple::staticMetaObject);
    app.SetViewClass(kIdrReport, &CVelmViewReport::staticMetaObject);
    app.SetViewClass(kIdrOrder, &CDeFactoViewOrder::staticMetaObject);
}
