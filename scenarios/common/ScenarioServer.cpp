#include "scenarios/common/ScenarioServer.h"

#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Startup.h"
#include "platform/AppServices.h"
#include "platform/StringTable.h"

#include <QFileInfo>
#include <QLocale>
#include <dlfcn.h>

namespace {
// The settings document the last Initialize read.
XmlDocPtr g_settingsDom;

// A server has no windows and no active document: a report takes its
// document from the report record. The settings document is its own.
class CScenarioServerServices : public CAppServices
{
public:
    XmlDocPtr GetActiveXml() override { return g_settingsDom; }
    XmlDocPtr GetSettingsXml() override { return g_settingsDom; }
};
} // namespace

QString ScenarioModuleFile()
{
    // This library is linked into each plug-in: the address lies in the
    // plug-in's own file.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&ScenarioModuleFile), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return {};
}

void StartScenarioModule(const QString &moduleFile, const char *stringsResource)
{
    SetBuiltinStringsFile(QString::fromLatin1(stringsResource));
    const QFileInfo module(moduleFile);
    SetLanguageModuleLocation(module.absolutePath(), GetModuleBaseName(module.completeBaseName()));
    static CScenarioServerServices services;
    InstallAppServices(&services);
    g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
    CStartupOptions options;
    options.numberLocale = QLocale();
    options.languageModules = true;
    options.askLanguage = false;
    VelmStartup(options);
    LoadResourceOverrides();
}

void SetScenarioSettingsDom(const XmlDocPtr &settings)
{
    g_settingsDom = settings;
}
