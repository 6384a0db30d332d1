#include "settings/SettingsSheetPages.h"

#include <gtest/gtest.h>

namespace {

using P = SettingsPage;

const std::vector<P> kGeneralPrint = {P::PrintSummary,    P::Print,     P::PrintCustomerCompany,
                                      P::PrintLayoutLogo, P::PrintCalc, P::PrintExSummary};
const std::vector<P> kStandardPrint = {P::PrintExStandard, P::PrintExLBN501, P::PrintExLBN501_6, P::PrintExLBN501_7};

std::vector<P> Join(std::initializer_list<std::vector<P>> parts)
{
    std::vector<P> out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(SettingsSheetPages, EachSheetGetsItsPagesInTreeOrder)
{
    const struct
    {
        const char *what;
        bool defaults;
        int kind;
        bool fromPrint;
        int printKind;
        std::vector<P> want;
    } cases[] = {
        {"program sheet", true, 0, false, 0,
         Join({{P::General, P::Percentage, P::Variables},
               kGeneralPrint,
               kStandardPrint,
               {P::OtherAlternatives, P::OtherSchedule, P::OtherEx, P::Net}})},
        // Without a document the defaults are edited, whatever else is asked.
        {"program sheet from print", true, 1, true, 300,
         Join({{P::General, P::Percentage, P::Variables}, kGeneralPrint, kStandardPrint,
               {P::OtherSchedule, P::OtherEx, P::Net}})},
        {"standard estimate", false, 1, false, 300,
         Join({{P::DocProperties, P::Variables, P::General}, kGeneralPrint, kStandardPrint, {P::OtherAlternatives}})},
        {"standard estimate from print, kind 300", false, 1, true, 300,
         Join({{P::DocProperties, P::Variables, P::General}, kGeneralPrint})},
        {"standard estimate from print, kind 0", false, 1, true, 0,
         Join({{P::DocProperties, P::Variables, P::General}, kGeneralPrint, kStandardPrint})},
        {"standard estimate from print, kind 301", false, 1, true, 301,
         Join({{P::DocProperties, P::Variables, P::General}, kGeneralPrint, kStandardPrint})},
        {"summary", false, 2, false, 0, Join({{P::DocProperties, P::General}, kGeneralPrint})},
        {"object estimate from print", false, 5, true, 0, Join({{P::DocProperties, P::General}, kGeneralPrint})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SettingsSheetPages(c.defaults, c.kind, c.fromPrint, c.printKind), c.want);
    }
    EXPECT_EQ(SettingsSheetPages(true, 0, false, 0).size(), 17u);
    EXPECT_EQ(SettingsSheetPages(false, 1, false, 0).size(), 14u);
    for (int kind = 2; kind <= 5; ++kind)
        EXPECT_EQ(SettingsSheetPages(false, kind, false, 0).size(), 8u) << kind;
}

} // namespace
