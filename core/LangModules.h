#pragma once

#include "platform/StringTable.h"

#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

// Language modules: string tables in English and Russian next to the program,
// named "<base name>_<language id>.lng" (Velm_1033.lng), laid over the
// built-in Latvian table. The English module's presence switches the
// multilingual machinery on.

// A loaded module; none means the program's own (Latvian) texts.
using LangModule = std::shared_ptr<const CStringTable>;

inline constexpr const char *kLanguageModuleExt = ".lng";

// Module of the print language when it differs from the interface language.
extern LangModule g_hPrintLangModule;
// Cached answer of HasLanguageModules: -1 not yet known, 1 yes, 0 no.
// Atomic: the first to ask may be several threads of one report at once.
extern std::atomic<int> g_nHasLangModules;

// One text of the resource override file.
struct CResOverride
{
    QString value;
    std::optional<QString> value1033;
    std::optional<QString> value1049;

    // A language variant the entry lacks falls back to the default text.
    QString Text(int lcid) const;
};
extern std::map<unsigned, CResOverride> g_ResOverrides;

// Where the modules and the override file are looked for: the program's
// folder and base name unless moved here (empty texts restore them). Moving
// forgets the cached HasLanguageModules answer.
void SetLanguageModuleLocation(const QString &folder = QString(), const QString &baseName = QString());
QString LanguageModuleFolder();
QString LanguageModuleBaseName();
// Module file of a language in a folder, for a base name.
QString LanguageModuleFile(const QString &folder, const QString &baseName, int lcid);
// "<base name>_res.bin" in the module folder.
QString ResourceOverrideFile();

bool HasLanguageModules();
// Start-up: sets the interface and print languages from the profile (asking
// the user, when allowed, to switch to English on a system of another
// language) and loads the print module. Returns the interface module, which
// the caller installs with SetResourceStrings; none for Latvian.
LangModule LoadLanguageModules(bool askUser);
// After the print language setting changed. The module file's folder and
// title locate the modules; empty means this program. False when the
// module of the new print language does not load.
bool LoadPrintLanguageModule(const QString &moduleFile = QString());
// FALSE only when an existing override file cannot be read.
bool LoadResourceOverrides();

// Entry of a module (null = the built-in table), cut to capacity - 1
// characters; returns the entry's full length, 0 when absent.
int LoadResourceText(const CStringTable *module, unsigned id, QString &text, int capacity);
// A text in the print language; "CURRENCY" becomes the currency name (the
// locale's symbol when none is given).
QString LoadLangString(unsigned id, const QString &currencyName = QString());
