/*
 * Registers the tracking features: the view's schedule model factory, the acts, performance and
 * schedule dialogs, the maker of the schedule defaults page and the schedule settings command.
 */
#include "tracking/gui/TrackingLibrary.h"

#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "settings/SettingsSheet.h"
#include "shell/common/CommandRegistry.h"
#include "tracking/gui/ActsLibrary.h"
#include "tracking/gui/OptionsOtherScheduleDlg.h"
#include "tracking/gui/PerformanceLibrary.h"
#include "tracking/gui/ScheduleDlg.h"
#include "tracking/gui/ScheduleViewModel.h"
#include "view/ViewResourceIds.h"

void RegisterTrackingLibrary(CCommandRegistry &commands)
{
    RegisterScheduleViewModel();
    RegisterActsDialog(commands);
    RegisterPerformanceDialog(commands);
    RegisterScheduleDialog(commands);
    // Each call makes a new settings page, and the caller receives the raw pointer.
    SetScheduleDefaultsPageMaker([]() -> CPropertyPageVelm * {
        auto *page = new COptionsOtherScheduleDlg;
        page->Attach(true, nullptr);
        return page;
    });
    // 1 when the schedule's parameters were given (OK).
    commands.Register(kCmdScheduleSettings, [](const CCommandContext &context) {
        // Without a document the settings editor is not opened and the command returns 0.
        const bool given = context.document && EditScheduleSettings(context.document->GetDom(), context.window) == IDOK;
        return CCommandResult(given ? 1 : 0);
    });
}
