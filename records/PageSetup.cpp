#include "records/PageSetup.h"

#include "core/DocumentKind.h"
#include "core/XmlHelpers.h"
#include "platform/PrinterDefaults.h"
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

// A margin the document lacks comes from the user's defaults; a value
// missing in both keeps the member's.
constexpr RecordField<CPageSetup> kFields[] = {
    IntField("PageMarginTop", &CPageSetup::top, 0, kFieldProfileWhenMissing),
    IntField("PageMarginBottom", &CPageSetup::bottom, 0, kFieldProfileWhenMissing),
    IntField("PageMarginLeft", &CPageSetup::left, 0, kFieldProfileWhenMissing),
    IntField("PageMarginRight", &CPageSetup::right, 0, kFieldProfileWhenMissing),
    IntField("PageLayoutOrientation", &CPageSetup::orientation),
    IntField("PageLayoutPaperSize", &CPageSetup::paperSize),
    IntField("PageLayoutSource", &CPageSetup::source),
    FlagField("PageLayoutColor", &CPageSetup::color),
};
const FieldScope kKeepMembers = {.missing = ProfileMissing::KeepMember};

} // namespace

void CPageSetup::Load(pugi::xml_node document)
{
    const pugi::xml_node print = GeneralPrintElement(document);
    if (print)
        ReadFields(*this, kFields, print, kKeepMembers);
    else
        ReadProfileFields(*this, kFields, kKeepMembers);
}

void CPageSetup::Save(pugi::xml_node document) const
{
    if (!document) {
        WriteProfileFields(*this, kFields);
        return;
    }
    // The page setup of a document never changes the user's defaults: a
    // document without a print element gets one.
    pugi::xml_node print = GeneralPrintElement(document);
    if (!print)
        print = XmlCreateElement(GeneralElement(document), "print", QString(), true, true);
    if (!print)
        return;
    WriteFields(*this, kFields, print, true);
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

int CPageSetup::TwipsToHundredthsMm(int twips)
{
    return MulDiv(twips, 2540, 1440);
}

int CPageSetup::HundredthsMmToTwips(int hundredthsMm)
{
    return MulDiv(hundredthsMm, 1440, 2540);
}
