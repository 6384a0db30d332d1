#include "scenarios/default/ReportServer.h"

#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/PrintDictionary.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "platform/AppServices.h"
#include "platform/StringTable.h"
#include "records/PrintStyles.h"

#include <QFileInfo>
#include <QLocale>
#include <dlfcn.h>

namespace {
// The settings document the last Initialize read.
XmlDocPtr g_settingsDom;

// A server has no windows and no active document: a report takes its
// document from the report record. The settings document is its own.
class CReportServerServices : public CAppServices
{
public:
    XmlDocPtr GetActiveXml() override { return g_settingsDom; }
    XmlDocPtr GetSettingsXml() override { return g_settingsDom; }
};
} // namespace

QString ReportServerModuleFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ReportServerModuleFile), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return {};
}

void StartReportServerModule(const QString &moduleFile)
{
    SetBuiltinStringsFile(QString::fromLatin1(kReportStringsResource));
    const QFileInfo module(moduleFile);
    SetLanguageModuleLocation(module.absolutePath(), GetModuleBaseName(module.completeBaseName()));
    static CReportServerServices services;
    InstallAppServices(&services);
    g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    CStartupOptions options;
    options.numberLocale = QLocale();
    options.languageModules = true;
    options.askLanguage = false;
    VelmStartup(options);
    LoadResourceOverrides();
}

bool InitializeReportServer(const QString &moduleFile, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Never the C run-time locale: that would switch the program's number
    // formatting too.
    SetNumberLocale(QLocale());

    if (!LoadPrintLanguageModule(moduleFile)) {
        const QFileInfo module(moduleFile);
        return fail(QStringLiteral("The print language module %1 could not be loaded.")
                        .arg(LanguageModuleFile(module.absolutePath(), GetModuleBaseName(module.completeBaseName()),
                                                g_nPrintLcid)));
    }

    // The data sources of the program's folder; without the catalogue the
    // settings document alone will do.
    g_Settings.Load(SourceLoadAll, false, true);
    XmlDocPtr settings = g_Settings.GetSettingsDom();
    if (!settings || !settings->document_element()) {
        const QString file = GetUserSettingsFile();
        settings = XmlNewDocument();
        if (file.isEmpty() || !settings || !XmlLoadFile(file, settings) || !settings->document_element())
            return fail(QStringLiteral("The settings file %1 could not be loaded.")
                            .arg(file.isEmpty() ? QStringLiteral("velm_settings_user.bin") : file));
    }
    g_settingsDom = settings;

    if (!LoadResourceOverrides())
        return fail(QStringLiteral("The override file %1 could not be read.").arg(ResourceOverrideFile()));

    thePrintStyles.LoadCustomStyles(settings, true);
    thePrintDictionary.Load(*settings);
    return true;
}
