/*
 * Runs the startup steps in the order the header sets out, then registers the settings documents
 * with their providers.
 */
#include "core/Startup.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/UniqueIds.h"
#include "platform/MessageBox.h"

void RegisterSettingsDocuments()
{
    // The lambdas ask g_Settings each time they run instead of holding a document taken now.
    SetCatalogIdDocuments([] { return g_Settings.GetCatalogDom(); }, [] { return g_Settings.GetSettingsDom(); });
    SetMainSettingsDomProvider([] { return g_Settings.GetSettingsDom(); });
}

void VelmStartup(const CStartupOptions &options)
{
    SetNumberLocale(options.numberLocale);
    LoadGroupSeparator();
    // Without language modules the current resource strings stay in place.
    if (options.languageModules)
        SetResourceStrings(LoadLanguageModules(options.askLanguage));
    // Catalogue names follow the interface language the modules chose.
    g_Settings.SetUiLanguage(g_nUiLcid);
    RegisterSettingsDocuments();
    SetMessageCaption(options.messageCaption);
}
