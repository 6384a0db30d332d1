/*
 * Pushes the print settings' display options into an estimate view through its interface, then has
 * the view refresh its lists.
 */
#include "shell/common/ViewSettingsTarget.h"

#include "records/PrintSettings.h"

void ApplyViewSettings(const CPrintSettings &settings, IViewSettingsTarget *view)
{
    if (!view)
        return;
    view->SetCurrencyDecimals(settings.currency_dec_places);
    view->SetAmountDecimals(settings.entries_dec_places);
    view->SetProfitType(settings.profit_type);
    view->SetNoAmount(settings.no_amount);
    view->UpdateInfoList(4);
    view->RefreshCostRecords();
}
