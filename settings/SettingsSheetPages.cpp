/*
 * Decides which pages a settings sheet gets, in what order, and which icon each page shows. The
 * defaults sheet starts with General, Percentage and Variables. A document sheet starts with
 * DocProperties, then Variables for a standard estimate, then General. The shared print pages
 * follow, then the standard-estimate print pages and the offers page where allowed, and finally,
 * for defaults only, the schedule, environment and network pages.
 */
#include "settings/SettingsSheetPages.h"

namespace {

constexpr int kStandardEstimate = 1;

} // namespace

int SettingsPageIcon(SettingsPage page)
{
    // The result is an index into the sheet's icon strip. All print pages fall to the default
    // index, 4.
    switch (page) {
    case SettingsPage::DocProperties:
    case SettingsPage::Variables:
        return 1;
    case SettingsPage::General:
        return 2;
    case SettingsPage::Percentage:
        return 3;
    case SettingsPage::OtherAlternatives:
    case SettingsPage::OtherSchedule:
    case SettingsPage::OtherEx:
        return 0;
    case SettingsPage::Net:
        return 5;
    default:
        return 4;
    }
}

std::vector<SettingsPage> SettingsSheetPages(bool defaults, int documentKind, bool fromPrint, int printKind)
{
    using P = SettingsPage;
    // Document kind 1 is a standard estimate, and the defaults sheet never counts as one.
    const bool standard = !defaults && documentKind == kStandardEstimate;
    std::vector<P> pages;
    if (defaults) {
        pages = {P::General, P::Percentage, P::Variables};
    } else {
        pages.push_back(P::DocProperties);
        if (standard)
            pages.push_back(P::Variables);
        pages.push_back(P::General);
    }
    pages.insert(pages.end(), {P::PrintSummary, P::Print, P::PrintCustomerCompany, P::PrintLayoutLogo, P::PrintCalc,
                               P::PrintExSummary});
    const bool standardPrintPages =
        defaults || (!fromPrint && standard) || (fromPrint && (printKind == 0 || printKind == 301) && standard);
    if (standardPrintPages)
        pages.insert(pages.end(), {P::PrintExStandard, P::PrintExLBN501, P::PrintExLBN501_6, P::PrintExLBN501_7});
    // The offers page is never offered from printing.
    if (!fromPrint && (defaults || standard))
        pages.push_back(P::OtherAlternatives);
    // The schedule page edits here the defaults of new estimates; a
    // document's schedule settings have a sheet of their own.
    if (defaults)
        pages.insert(pages.end(), {P::OtherSchedule, P::OtherEx, P::Net});
    return pages;
}
