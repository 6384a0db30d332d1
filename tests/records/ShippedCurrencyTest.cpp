#include "core/DocumentKind.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "records/PrintSettings.h"

#include <QLocale>
#include <gtest/gtest.h>

// What a fresh user starts from (the new-document templates, the samples,
// the sample user settings) names its currency, so that the printouts'
// money captions read "(EUR)" even where the locale has no currency
// symbol, as the tests' C locale has none.
TEST(ShippedCurrency, TemplatesSamplesAndUserSettingsPrintInEuro)
{
    ASSERT_TRUE(QLocale().currencySymbol().isEmpty());
    ASSERT_TRUE(GetCurrencyName(QString()).isEmpty());
    for (const char *file : {"resources/program/templates/default.bin", "resources/program/templates/default_multi.bin",
                             "resources/program/templates/default_object.bin",
                             "resources/program/templates/default_report.bin",
                             "resources/program/templates/defacto_order.bin", "resources/samples/sample_estimate.vrv",
                             "resources/samples/sample_object.vrk", "resources/velm_settings_user.bin"}) {
        SCOPED_TRACE(file);
        const XmlDocPtr dom = XmlNewDocument();
        ASSERT_TRUE(XmlLoadFile(QStringLiteral(VELM_SOURCE_DIR "/") + QLatin1String(file), dom));
        ASSERT_TRUE(GeneralPrintElement(*dom));
        CPrintSettings settings;
        settings.Load(*dom);
        EXPECT_EQ(settings.currency_code, QStringLiteral("EUR"));
        EXPECT_EQ(GetCurrencyName(settings.currency_code), QStringLiteral("EUR"));
    }
}
