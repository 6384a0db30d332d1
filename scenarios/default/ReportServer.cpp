/*
 * Prepares the plug-in's own copies of shared library state before a report, step by step,
 * stopping at the first failure with a text for the caller. The custom print styles and the print
 * dictionary come last because both read the settings document found in the earlier steps.
 */
#include "scenarios/default/ReportServer.h"

#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/PrintDictionary.h"
#include "core/XmlHelpers.h"
#include "platform/StringTable.h"
#include "records/PrintStyles.h"
#include "scenarios/common/ScenarioServer.h"

#include <QFileInfo>
#include <QLocale>

bool InitializeReportServer(const QString &moduleFile, QString *error)
{
    // Sets the optional error text and returns false, so each failure path is a single return.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Never the C run-time locale: that would switch the program's number
    // formatting too.
    SetNumberLocale(QLocale());

    // The failure text names the file that was sought, built from the module's folder, its base
    // name and the global print lcid.
    if (!LoadPrintLanguageModule(moduleFile)) {
        const QFileInfo module(moduleFile);
        return fail(QStringLiteral("The print language module %1 could not be loaded.")
                        .arg(LanguageModuleFile(module.absolutePath(), GetModuleBaseName(module.completeBaseName()),
                                                g_nPrintLcid)));
    }

    // The data sources of the program's folder; without the catalogue the
    // settings document alone will do.
    g_Settings.Load(SourceLoadAll, false, true);
    // If the loaded sources give no settings document or one without a root element, the user's
    // settings file is loaded into a new document instead.
    XmlDocPtr settings = g_Settings.GetSettingsDom();
    if (!settings || !settings->document_element()) {
        const QString file = GetUserSettingsFile();
        settings = XmlNewDocument();
        // The fallback fails when no file name is known, the document cannot be created, loading
        // fails or there is no root; an empty name is reported under a fixed default file name.
        if (file.isEmpty() || !settings || !XmlLoadFile(file, settings) || !settings->document_element())
            return fail(QStringLiteral("The settings file %1 could not be loaded.")
                            .arg(file.isEmpty() ? QStringLiteral("velm_settings_user.bin") : file));
    }
    // Whichever document was found is handed to the scenario layer and then used for the styles
    // and the dictionary below.
    SetScenarioSettingsDom(settings);

    if (!LoadResourceOverrides())
        return fail(QStringLiteral("The override file %1 could not be read.").arg(ResourceOverrideFile()));

    thePrintStyles.LoadCustomStyles(settings, true);
    thePrintDictionary.Load(*settings);
    return true;
}
