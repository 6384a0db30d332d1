#pragma once

class CPrintSettings;

// What the settings sheet passes on to an open estimate view once it was
// confirmed; the estimate view implements it.
class IViewSettingsTarget
{
public:
    virtual ~IViewSettingsTarget() = default;
    virtual void SetCurrencyDecimals(int places) = 0;
    virtual void SetAmountDecimals(int places) = 0;
    virtual void SetProfitType(int type) = 0;
    virtual void SetNoAmount(int mode) = 0;
    virtual void UpdateInfoList(int flags) = 0;
    virtual void RefreshCostRecords() = 0;
};

// The display options of the settings to the view, in this order, then its
// information list and cost records refreshed; nothing without a view.
void ApplyViewSettings(const CPrintSettings &settings, IViewSettingsTarget *view);
