#include "tracking/gui/TrackingLibrary.h"

#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "settings/SettingsSheet.h"
#include "tracking/gui/ActsLibrary.h"
#include "tracking/gui/OptionsOtherScheduleDlg.h"
#include "tracking/gui/PerformanceLibrary.h"
#include "tracking/gui/ScheduleDlg.h"
#include "tracking/gui/ScheduleViewModel.h"
#include "view/VelmView.h"

void RegisterTrackingLibrary()
{
    RegisterScheduleViewModel();
    RegisterActsDialog();
    RegisterPerformanceDialog();
    RegisterScheduleDialog();
    SetScheduleDefaultsPageMaker([]() -> CPropertyPageVelm * {
        auto *page = new COptionsOtherScheduleDlg;
        page->Attach(true, nullptr);
        return page;
    });
    SetScheduleSettingsRunner(
        [](QWidget *parent, CVelmDoc &doc) { return EditScheduleSettings(doc.GetDom(), parent) == IDOK; });
}
