/*
 * Locates, loads and caches the language-module string tables and the resource override file, and
 * answers text lookups in the print language. At start-up LoadLanguageModules sets g_nUiLcid and
 * the print language from the profile. LoadPrintLanguageModule redoes the print part later. A
 * separate print module is kept only when the print language differs from the interface language.
 * LoadLangString tries g_ResOverrides first, then the print or interface module, then LoadString.
 */
#include "core/LangModules.h"

#include "core/Files.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QtDebug>

LangModule g_hPrintLangModule;
std::atomic<int> g_nHasLangModules{-1};
std::map<unsigned, CResOverride> g_ResOverrides;

namespace {
constexpr int kLangTextCapacity = 2048;

QString g_moduleFolder;
QString g_moduleBaseName;

// A missing file gives no module and no message; only an existing file that fails to load is
// logged.
LangModule LoadModuleFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    auto table = std::make_shared<CStringTable>();
    QString error;
    if (!table->LoadFile(path, &error)) {
        qWarning("Language module %s not loaded: %s", qPrintable(path), qPrintable(error));
        return {};
    }
    return table;
}

// Latvian has no module file: its print texts are the built-in table, not
// whatever module the interface happens to use.
LangModule LoadPrintModule(const QString &folder, const QString &baseName, int lcid)
{
    LangModule module = LoadModuleFile(LanguageModuleFile(folder, baseName, lcid));
    // The aliasing constructor with an empty owner points at the built-in table without owning it.
    // Because the result is non-null, LoadLangString prefers it to the interface module.
    if (!module && lcid == kLcidLatvian)
        module = LangModule(LangModule(), &BuiltinStrings());
    return module;
}
} // namespace

QString CResOverride::Text(int lcid) const
{
    // An entry that has only value1033 answers a request for 1049 with its default value.
    if (lcid == kLcidEnglish && value1033)
        return *value1033;
    if (lcid == kLcidRussian && value1049)
        return *value1049;
    return value;
}

void SetLanguageModuleLocation(const QString &folder, const QString &baseName)
{
    g_moduleFolder = folder;
    g_moduleBaseName = baseName;
    // Setting -1 makes the next HasLanguageModules probe the new location.
    g_nHasLangModules = -1;
}

QString LanguageModuleFolder()
{
    return g_moduleFolder.isEmpty() ? GetModuleFolderPath() : WithTrailingSeparator(g_moduleFolder);
}

QString LanguageModuleBaseName()
{
    return g_moduleBaseName.isEmpty() ? GetModuleBaseName() : g_moduleBaseName;
}

QString LanguageModuleFile(const QString &folder, const QString &baseName, int lcid)
{
    return WithTrailingSeparator(folder) + QStringLiteral("%1_%2").arg(baseName).arg(lcid) +
           QLatin1String(kLanguageModuleExt);
}

QString ResourceOverrideFile()
{
    return LanguageModuleFolder() + QStringLiteral("%1_res.bin").arg(LanguageModuleBaseName());
}

bool HasLanguageModules()
{
    int has = g_nHasLangModules;
    // Any value but 0 or 1 means unknown. Threads asking at once may each check the file, and the
    // last store stays.
    if (has != 0 && has != 1) {
        const QString english = LanguageModuleFile(LanguageModuleFolder(), LanguageModuleBaseName(), kLcidEnglish);
        has = QFileInfo(english).isFile() ? 1 : 0;
        g_nHasLangModules = has;
    }
    return has == 1;
}

LangModule LoadLanguageModules(bool askUser)
{
    const int uiLcid = GetProfileInt(kLocalSettings, QStringLiteral("opt_lcid_ui"), kLcidLatvian);
    const int printLcid = GetProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidLatvian);
    g_hPrintLangModule.reset();
    // Without the English module the profile is ignored and both languages are Latvian.
    if (!HasLanguageModules()) {
        SetPrintLanguage(kLcidLatvian);
        g_nUiLcid = kLcidLatvian;
        return {};
    }
    // This runs after the reset above, so the language table is read without an old print module.
    // A language absent from the table leaves g_nPrintLcid unchanged.
    SetPrintLanguage(printLcid);
    g_nUiLcid = uiLcid;
    // For this run only: the profile keeps the user's choice.
    if (g_nUiLcid != kLcidEnglish && g_nUiLcid != GetSystemDefaultLcid()) {
        // Example: a Russian interface on a Latvian system asks the user, or switches silently
        // without askUser. An English interface is never switched.
        if (!askUser || VelmMessageBox(kIdsSwitchToEnglish, MB_YESNO | MB_ICONQUESTION) == IDYES)
            g_nUiLcid = kLcidEnglish;
    }
    const QString folder = LanguageModuleFolder();
    const QString baseName = LanguageModuleBaseName();
    LangModule uiModule = LoadModuleFile(LanguageModuleFile(folder, baseName, g_nUiLcid));
    if (g_nPrintLcid != g_nUiLcid)
        g_hPrintLangModule = LoadPrintModule(folder, baseName, g_nPrintLcid);
    return uiModule;
}

bool LoadPrintLanguageModule(const QString &moduleFile)
{
    const int printLcid = GetProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidLatvian);
    if (printLcid == g_nPrintLcid || !HasLanguageModules())
        return true;
    QString folder = LanguageModuleFolder();
    QString baseName = LanguageModuleBaseName();
    if (!moduleFile.isEmpty()) {
        const QFileInfo info(moduleFile);
        folder = info.absolutePath();
        baseName = GetModuleBaseName(info.completeBaseName());
    }
    // The old table is released before the new one loads.
    g_hPrintLangModule.reset();
    g_hPrintLangModule = LoadPrintModule(folder, baseName, printLcid);
    // This comes after the load so that SetPrintLanguage reads the language table through the new
    // print module.
    SetPrintLanguage(printLcid);
    // The language is switched all the same; texts fall back on the
    // interface module, but the caller learns that the module is missing.
    return g_hPrintLangModule != nullptr;
}

bool LoadResourceOverrides()
{
    const QString path = ResourceOverrideFile();
    if (!QFileInfo::exists(path))
        return true;
    XmlDocPtr doc = XmlNewDocument();
    if (!doc || !XmlLoadFile(path, doc))
        return false;
    // Entries without a key or value are skipped. The map is never cleared here, so earlier
    // entries stay unless the same key replaces them.
    for (const pugi::xpath_node &selected : XmlSelectNodes(*doc, "//resources/resource")) {
        const pugi::xml_node node = selected.node();
        QString key;
        CResOverride entry;
        if (!XmlGetAttr(node, "key", key) || !XmlGetAttr(node, "value", entry.value))
            continue;
        QString variant;
        if (XmlGetAttr(node, "value_1033", variant))
            entry.value1033 = variant;
        if (XmlGetAttr(node, "value_1049", variant))
            entry.value1049 = variant;
        g_ResOverrides[unsigned(LeadingInt(key))] = std::move(entry);
    }
    return true;
}

int LoadResourceText(const CStringTable *module, unsigned id, QString &text, int capacity)
{
    text.clear();
    const CStringTable &table = module ? *module : BuiltinStrings();
    if (!table.Contains(id))
        return 0;
    const QString stored = table.Get(id);
    // Capacity 2048 keeps at most 2047 characters. The full length is returned, so a cut can be
    // detected; an empty entry returns 0.
    text = stored.left(qMax(capacity - 1, 0));
    return int(stored.size());
}

QString LoadLangString(unsigned id, const QString &currencyName)
{
    // Overrides win over every module and follow the print language.
    const auto found = g_ResOverrides.find(id);
    if (found != g_ResOverrides.end())
        return found->second.Text(g_nPrintLcid);

    const LangModule current = ResourceStrings();
    const LangModule &source = g_hPrintLangModule ? g_hPrintLangModule : current;
    QString text;
    // A missing or empty entry falls back on LoadString.
    if (LoadResourceText(source.get(), id, text, kLangTextCapacity) <= 0)
        text = LoadString(id);
    static const QString kCurrency = QStringLiteral("CURRENCY");
    if (text.contains(kCurrency))
        text.replace(kCurrency, GetCurrencyName(currencyName));
    return text;
}
