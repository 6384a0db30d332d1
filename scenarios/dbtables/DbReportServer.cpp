#include "scenarios/dbtables/DbReportServer.h"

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
XmlDocPtr g_settingsDom;

// No windows and no documents: the settings document is the module's own.
class CDbReportServices : public CAppServices
{
public:
    XmlDocPtr GetActiveXml() override { return g_settingsDom; }
    XmlDocPtr GetSettingsXml() override { return g_settingsDom; }
};
} // namespace

QString DbReportModuleFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&DbReportModuleFile), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return {};
}

void StartDbReportModule(const QString &moduleFile, const char *stringsResource)
{
    SetBuiltinStringsFile(QString::fromLatin1(stringsResource));
    const QFileInfo module(moduleFile);
    SetLanguageModuleLocation(module.absolutePath(), GetModuleBaseName(module.completeBaseName()));
    static CDbReportServices services;
    InstallAppServices(&services);
    g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    CStartupOptions options;
    options.numberLocale = QLocale();
    options.languageModules = true;
    options.askLanguage = false;
    VelmStartup(options);
    LoadResourceOverrides();
}

bool InitializeDbReportServer(const QString &moduleFile)
{
    // Only the plug-in's copy of the number locale: a process-wide locale
    // would switch the program's formatting too.
    SetNumberLocale(QLocale());
    if (!LoadPrintLanguageModule(moduleFile))
        return false;
    const XmlDocPtr settings = XmlNewDocument();
    const QString file = GetSharedSettingsFile();
    if (!settings || !QFileInfo(file).isFile() || !XmlLoadFile(file, settings) || !settings->document_element())
        return false;
    if (!LoadResourceOverrides())
        return false;
    g_settingsDom = settings;
    thePrintStyles.LoadCustomStyles(settings, true);
    thePrintDictionary.Load(*settings);
    g_Settings.Load(SourceLoadAll, false, true);
    return true;
}
