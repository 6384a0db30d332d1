/*
 * Connects the application's printer selection, kept in AppServices, with Qt printers. Defaults
 * come from that selection, or else from the system's default printer. Device-mode codes are
 * translated to and from a QPrinter's orientation, paper size and paper source. The
 * selection-changing functions work on a copy of the defaults and then store it as the selection.
 */
#include "printer/AppPrinter.h"

#include "platform/AppServices.h"

#include "records/PageSetup.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace {

// The orientation codes of CDevMode.
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;


// Bin numbers of the device mode against the printer's paper sources.
struct SourceCode
{
    int bin;
    QPrinter::PaperSource source;
};
// Pairs device-mode bin numbers with Qt paper sources; a bin or source not listed here is neither
// read nor written.
constexpr SourceCode kSources[] = {
    {1, QPrinter::OnlyOne},     {2, QPrinter::Lower},          {3, QPrinter::Middle},         {4, QPrinter::Manual},
    {5, QPrinter::Envelope},    {6, QPrinter::EnvelopeManual}, {7, QPrinter::Auto},           {8, QPrinter::Tractor},
    {9, QPrinter::SmallFormat}, {10, QPrinter::LargeFormat},   {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
};

} // namespace

bool GetPrinterDeviceDefaults(CPrinterDefaults &defaults)
{
    if (const std::optional<CPrinterDefaults> chosen = AppServices().GetSelectedPrinter()) {
        defaults = *chosen;
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    defaults.printerName = info.printerName();
    // Starts from the CDevMode defaults, so only a paper size of the default page that has a
    // Windows number replaces them.
    defaults.devMode = CDevMode();
    const int paper = info.defaultPageSize().windowsId();
    if (paper > 0)
        defaults.devMode.paperSize = paper;
    return true;
}

void SelectPrinter(const CPrinterDefaults &defaults)
{
    AppServices().SetSelectedPrinter(defaults);
}

void ClearPrinterSelection()
{
    AppServices().SetSelectedPrinter(std::nullopt);
}

bool SelectDefaultPrinter()
{
    const std::optional<CPrinterDefaults> previous = AppServices().GetSelectedPrinter();
    // Cleared first, or GetPrinterDeviceDefaults would return the current selection instead of the
    // system default.
    AppServices().SetSelectedPrinter(std::nullopt);
    CPrinterDefaults defaults;
    if (!GetPrinterDeviceDefaults(defaults)) {
        AppServices().SetSelectedPrinter(previous);
        return false;
    }
    SelectPrinter(defaults);
    return true;
}

CDevMode DevModeOfPrinter(const QPrinter &printer)
{
    CDevMode mode;
    const QPageLayout layout = printer.pageLayout();
    mode.orientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    const int paper = layout.pageSize().windowsId();
    if (paper > 0)
        mode.paperSize = paper;
    // A paper source not in the table leaves the default bin, 7.
    for (const SourceCode &code : kSources) {
        if (code.source == printer.paperSource())
            mode.defaultSource = code.bin;
    }
    return mode;
}

void ApplyDevModeToPrinter(const CDevMode &devMode, QPrinter &printer)
{
    if (devMode.orientation == kPortrait)
        printer.setPageOrientation(QPageLayout::Portrait);
    else if (devMode.orientation == kLandscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    const QPageSize::PageSizeId size = QPageSize::id(devMode.paperSize);
    // A number Qt cannot map gives Custom, and the printer keeps its page size; for example, 9
    // maps to A4 and is applied.
    if (devMode.paperSize > 0 && size != QPageSize::Custom)
        printer.setPageSize(QPageSize(size));
    for (const SourceCode &code : kSources) {
        if (code.bin == devMode.defaultSource)
            printer.setPaperSource(code.source);
    }
}

void ApplyPageSetupToDefaultPrinter(const CPageSetup &setup)
{
    CPrinterDefaults defaults;
    if (!GetPrinterDeviceDefaults(defaults))
        return;
    // The setup goes onto a copy of the current defaults, which then becomes the selection, so
    // with no earlier selection the system default becomes the selected printer.
    setup.ApplyToDevMode(&defaults.devMode);
    SelectPrinter(defaults);
}
