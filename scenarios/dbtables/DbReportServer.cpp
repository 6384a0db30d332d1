#include "scenarios/dbtables/DbReportServer.h"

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

// Sets up the plug-in's state on each Initialize, in this order: number locale, print language
// module, the shared settings document, then the resource overrides. The settings file must exist,
// parse and have a root element. Styles, print dictionary and data sources are loaded from the
// document only after every read has succeeded.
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
    SetScenarioSettingsDom(settings);
    thePrintStyles.LoadCustomStyles(settings, true);
    thePrintDictionary.Load(*settings);
    g_Settings.Load(SourceLoadAll, false, true);
    return true;
}
