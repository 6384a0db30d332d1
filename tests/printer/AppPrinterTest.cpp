#include "printer/AppPrinter.h"
#include "common/TestSupport.h"
#include "records/PageSetup.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

class AppPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearPrinterSelection(); }
    void TearDown() override { ClearPrinterSelection(); }
};

} // namespace

TEST_F(AppPrinterTest, TheApplicationPrinterIsChangedInPlace)
{
    CPageSetup p;
    p.orientation = 2;
    p.paperSize = 8;
    // No printer at all: nothing to change, nothing selected.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        EXPECT_FALSE(SelectDefaultPrinter());
        ApplyPageSetupToDefaultPrinter(p);
        CPrinterDefaults none;
        EXPECT_FALSE(GetPrinterDeviceDefaults(none));
    }

    SelectPrinter({QStringLiteral("Birojs"), CDevMode()});
    ApplyPageSetupToDefaultPrinter(p);
    CPrinterDefaults chosen;
    ASSERT_TRUE(GetPrinterDeviceDefaults(chosen));
    EXPECT_EQ(chosen.printerName, QStringLiteral("Birojs"));
    EXPECT_EQ(chosen.devMode.orientation, 2);
    EXPECT_EQ(chosen.devMode.paperSize, 8);
    EXPECT_EQ(chosen.devMode.defaultSource, 7);
}

TEST_F(AppPrinterTest, DeviceModeMapsOntoAPrintersPageLayout)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    CDevMode mode;
    mode.orientation = 2;
    mode.paperSize = 8; // A3
    mode.defaultSource = 2;
    ApplyDevModeToPrinter(mode, printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
    const CDevMode back = DevModeOfPrinter(printer);
    EXPECT_EQ(back.orientation, 2);
    EXPECT_EQ(back.paperSize, 8);

    // Codes the printer cannot take leave its settings alone.
    CDevMode odd;
    odd.orientation = 0;
    odd.paperSize = 31999;
    odd.defaultSource = 99;
    ApplyDevModeToPrinter(odd, printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
}
