#include "records/PageSetup.h"

#include "core/DocumentKind.h"
#include "core/TextHelpers.h"
#include "core/XmlHelpers.h"
#include "records/AppPrinter.h"
#include "records/RecordXml.h"

#include <QString>
#include <cstdlib>

namespace {

// MulDiv: the product over the divisor, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = std::llabs(denominator) / 2;
    const long long rounded =
        (product < 0) != (denominator < 0) ? (product - half) / denominator : (product + half) / denominator;
    return static_cast<int>(rounded);
}

void ReadProfile(const char *name, int &member)
{
    GetLocalSettingInt(QLatin1String(name), member, member);
}

} // namespace

void CPageSetup::Load(pugi::xml_node document)
{
    const pugi::xml_node print = GeneralPrintElement(document);
    if (!print) {
        ReadProfile("PageMarginTop", top);
        ReadProfile("PageMarginBottom", bottom);
        ReadProfile("PageMarginLeft", left);
        ReadProfile("PageMarginRight", right);
        ReadProfile("PageLayoutOrientation", orientation);
        ReadProfile("PageLayoutPaperSize", paperSize);
        ReadProfile("PageLayoutSource", source);
        ReadProfile("PageLayoutColor", color);
        return;
    }
    // A margin the document lacks comes from the user's defaults.
    const auto margin = [&print](const char *name, int &member) {
        if (!ReadIntAttr(print, name, member))
            ReadProfile(name, member);
    };
    margin("PageMarginTop", top);
    margin("PageMarginBottom", bottom);
    margin("PageMarginLeft", left);
    margin("PageMarginRight", right);
    ReadIntAttr(print, "PageLayoutOrientation", orientation);
    ReadIntAttr(print, "PageLayoutPaperSize", paperSize);
    ReadIntAttr(print, "PageLayoutSource", source);
    ReadFlagAttr(print, "PageLayoutColor", color);
}

void CPageSetup::Save(pugi::xml_node document) const
{
    if (!document) {
        SetLocalSettingInt(QStringLiteral("PageMarginTop"), top);
        SetLocalSettingInt(QStringLiteral("PageMarginBottom"), bottom);
        SetLocalSettingInt(QStringLiteral("PageMarginLeft"), left);
        SetLocalSettingInt(QStringLiteral("PageMarginRight"), right);
        SetLocalSettingInt(QStringLiteral("PageLayoutOrientation"), orientation);
        SetLocalSettingInt(QStringLiteral("PageLayoutPaperSize"), paperSize);
        SetLocalSettingInt(QStringLiteral("PageLayoutSource"), source);
        SetLocalSettingInt(QStringLiteral("PageLayoutColor"), color);
        return;
    }
    // The page setup of a document never changes the user's defaults: a
    // document without a print element gets one.
    pugi::xml_node print = GeneralPrintElement(document);
    if (!print)
        print = XmlCreateElement(GeneralElement(document), "print", QString(), true, true);
    if (!print)
        return;
    WriteIntAttr(print, "PageMarginTop", top, true);
    WriteIntAttr(print, "PageMarginBottom", bottom, true);
    WriteIntAttr(print, "PageMarginLeft", left, true);
    WriteIntAttr(print, "PageMarginRight", right, true);
    WriteIntAttr(print, "PageLayoutOrientation", orientation, true);
    WriteIntAttr(print, "PageLayoutPaperSize", paperSize, true);
    WriteIntAttr(print, "PageLayoutSource", source, true);
    WriteFlagAttr(print, "PageLayoutColor", color, true);
}

void CPageSetup::ApplyToDevMode(CDevMode *devMode) const
{
    if (!devMode)
        return;
    if (orientation >= 0)
        devMode->orientation = orientation;
    if (paperSize >= 0)
        devMode->paperSize = paperSize;
    if (source >= 0)
        devMode->defaultSource = source;
}

void CPageSetup::ApplyToDefaultPrinter() const
{
    CPrinterDefaults defaults;
    if (!GetPrinterDeviceDefaults(defaults))
        return;
    ApplyToDevMode(&defaults.devMode);
    SelectPrinter(defaults);
}

int CPageSetup::TwipsToHundredthsMm(int twips)
{
    return MulDiv(twips, 2540, 1440);
}

int CPageSetup::HundredthsMmToTwips(int hundredthsMm)
{
    return MulDiv(hundredthsMm, 1440, 2540);
}
