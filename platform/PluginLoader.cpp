/*
 * Creates plug-in objects by class id. RegisteredLibrary finds the id's library name in an INI
 * registration file, LoadLibrary loads that bare name once from the plug-in folder or the extra
 * folder, and the library's DllGetClassObject and class factory make the object. RegisterServer
 * and UnregisterServer hand the library RegisterClassEntry as a callback, which writes or removes
 * entries through a RegistrationContext. The chosen registration file and extra folder are
 * mirrored onto the application object for every module's copy of the loader. Fail keeps each
 * error text for GetLastError, and loaded libraries stay in a map until FreeUnusedLibraries.
 */
#include "platform/PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "velm.plugins")

QString ProgramFolder()
{
    // Without an application object, the folder comes from resolving /proc/self/exe, a Linux path.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Registration keys: the class id in capitals without braces.
QString ClassKey(const QUuid &clsid)
{
    // Every lookup and write goes through this form: CLSID/ followed by the id's 36 characters in
    // capitals.
    return QStringLiteral("CLSID/") + clsid.toString(QUuid::WithoutBraces).toUpper();
}

// A bare library file name: no folder part, nothing hidden.
bool IsBareLibraryName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9_+-][A-Za-z0-9_.+-]*$)"));
    // The first character may not be a dot, and slashes and backslashes are never in the set. So
    // libfoo.so passes, while ../libfoo.so, .libfoo.so and sub/libfoo.so fail. A double dot
    // anywhere, as in a..so, fails too.
    return re.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

// Passed through the plug-in's registration function as an opaque pointer and back into
// RegisterClassEntry. count counts the entries handled; bad marks any name that is neither a class
// id nor a section entry.
struct RegistrationContext
{
    QSettings *settings;
    QString library;
    bool remove;
    int count = 0;
    bool bad = false;
};

// "<section>/<key>" of a named section: a plain section name other than
// CLSID (whose entries only class registrations write), optionally with one
// subgroup ("ReportScenarios/NT"), and a key without folder parts.
bool ParseSectionEntry(const QString &name, QString *section, QString *key)
{
    // ReportScenarios/NT/Font gives section ReportScenarios/NT and key Font. A third level, an
    // empty part, or a first part equal to CLSID in any case fails.
    static const QRegularExpression re(QStringLiteral(R"(^(([A-Za-z0-9_]+)(?:/[A-Za-z0-9_]+)?)/([^/\\]+)$)"));
    const QRegularExpressionMatch match = re.match(name);
    if (!match.hasMatch() || match.captured(2).compare(QLatin1String("CLSID"), Qt::CaseInsensitive) == 0)
        return false;
    *section = match.captured(1);
    *key = match.captured(3);
    return true;
}

void WriteSectionEntry(RegistrationContext *ctx, const QString &section, const QString &key, const char *value)
{
    const QString path = section + QLatin1Char('/') + key;
    const QString text = QString::fromUtf8(value ? value : "");
    // A null value registers as empty text. Removal with a null value removes the entry whatever
    // it holds; with a value, only when the stored text still equals it. count grows either way.
    if (!ctx->remove)
        ctx->settings->setValue(path, text);
    else if (!value || ctx->settings->value(path).toString() == text)
        // What another registration changed since stays.
        ctx->settings->remove(path);
    ++ctx->count;
}

extern "C" void RegisterClassEntry(void *context, const char *name, const char *value)
{
    auto *ctx = static_cast<RegistrationContext *>(context);
    const QString text = QString::fromUtf8(name ? name : "");
    const QUuid id = QUuid::fromString(text);
    // A name that is not a class id is read as a section entry. One that is neither sets bad, but
    // the entries before and after it are still written.
    if (id.isNull()) {
        QString section, key;
        if (ParseSectionEntry(text, &section, &key))
            WriteSectionEntry(ctx, section, key, value);
        else
            ctx->bad = true;
        return;
    }
    const QString key = ClassKey(id);
    if (ctx->remove) {
        // Only our own entry goes; another library's registration stays.
        if (ctx->settings->value(key + QStringLiteral("/Library")).toString() == ctx->library)
            ctx->settings->remove(key);
    } else {
        // Registering a class overwrites whatever library held it before; the value becomes its
        // description.
        ctx->settings->setValue(key + QStringLiteral("/Library"), ctx->library);
        ctx->settings->setValue(key + QStringLiteral("/Description"), QString::fromUtf8(value ? value : ""));
    }
    // Counted even when a removal leaves another library's entry in place.
    ++ctx->count;
}

// Every module carries its own copy of the loader (plug-ins link the
// static libraries privately), so the registration file chosen for the
// run lives on the application object, where all copies find it.
constexpr const char *kRegistryFileProperty = "velm_registry_file";
constexpr const char *kExtraFolderProperty = "velm_extra_plugin_folder";

} // namespace

CPluginLoader &CPluginLoader::Instance()
{
    // Never destroyed: objects from plug-ins may be released during exit.
    static CPluginLoader *loader = new CPluginLoader;
    return *loader;
}

CPluginLoader::CPluginLoader() = default;
CPluginLoader::~CPluginLoader() = default;

QString CPluginLoader::PluginFolder()
{
    return ProgramFolder() + QStringLiteral("/plugins/");
}

QString CPluginLoader::DefaultRegistryFile()
{
    return ProgramFolder() + QStringLiteral("/velm_machine.ini");
}

QString CPluginLoader::RegistryFile() const
{
    QString file = m_registryFile;
    // A choice stored on the application object by any copy wins over this copy's own. With
    // neither, the file beside the program is used.
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        const QVariant shared = app->property(kRegistryFileProperty);
        if (shared.isValid())
            file = shared.toString();
    }
    return file.isEmpty() ? DefaultRegistryFile() : file;
}

void CPluginLoader::SetRegistryFile(const QString &path)
{
    m_registryFile = path;
    // An empty path clears the property, so each copy falls back to its own member or to the
    // default.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kRegistryFileProperty, path.isEmpty() ? QVariant() : QVariant(path));
}

void CPluginLoader::SetExtraPluginFolder(const QString &folder)
{
    m_extraFolder = folder;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kExtraFolderProperty, folder.isEmpty() ? QVariant() : QVariant(folder));
}

QString CPluginLoader::ExtraPluginFolder() const
{
    // As with the registration file, the application's property wins. There is no default folder,
    // so empty means none.
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        const QVariant shared = app->property(kExtraFolderProperty);
        if (shared.isValid())
            return shared.toString();
    }
    return m_extraFolder;
}

HRESULT CPluginLoader::Fail(HRESULT hr, const QString &text)
{
    m_lastError = text;
    // An unregistered class is recorded for GetLastError but not logged.
    if (hr != REGDB_E_CLASSNOTREG)
        qCWarning(lcPlugins).noquote() << text;
    return hr;
}

QString CPluginLoader::RegisteredLibrary(const QUuid &clsid) const
{
    if (clsid.isNull())
        return {};
    // Opened afresh on each lookup, so registrations synced since, by any copy or process, are
    // seen.
    const QSettings settings(RegistryFile(), QSettings::IniFormat);
    // Surrounding spaces in the stored name are dropped before it reaches IsBareLibraryName.
    return settings.value(ClassKey(clsid) + QStringLiteral("/Library")).toString().trimmed();
}

QLibrary *CPluginLoader::LoadLibrary(const QString &fileName, HRESULT *hr)
{
    *hr = CO_E_DLLNOTFOUND;
    // hr starts as CO_E_DLLNOTFOUND, so each refusal before a load is tried reports that code.
    if (!IsBareLibraryName(fileName)) {
        Fail(*hr, QStringLiteral("plug-in \"%1\" refused: only files of the plug-in folder are loaded").arg(fileName));
        return nullptr;
    }
    QString path;
    // Searched in order and the first hit wins: a library of the same name in the program's folder
    // hides one in the extra folder.
    QStringList folders{PluginFolder()};
    if (const QString extra = ExtraPluginFolder(); !extra.isEmpty())
        folders << extra + QLatin1Char('/');
    for (const QString &candidate : std::as_const(folders)) {
        // canonicalFilePath is empty for a folder that does not exist, which skips that candidate.
        const QString folder = QFileInfo(candidate).canonicalFilePath();
        const QFileInfo file(candidate + fileName);
        // A link that leads out of the plug-in folder counts as outside.
        if (!folder.isEmpty() && file.exists() && QFileInfo(file.canonicalFilePath()).absolutePath() == folder) {
            // The canonical path keys the cache, so names that resolve to the same file share one
            // QLibrary.
            path = file.canonicalFilePath();
            break;
        }
    }
    if (path.isEmpty()) {
        Fail(*hr, QStringLiteral("plug-in \"%1\" is not in the plug-in folder").arg(fileName));
        return nullptr;
    }
    if (QLibrary *lib = m_libraries.value(path))
        return lib;
    // The unique_ptr deletes the QLibrary if load fails; on success the map takes the raw pointer.
    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load()) {
        *hr = CO_E_ERRORINDLL;
        Fail(*hr, QStringLiteral("plug-in \"%1\" does not load: %2").arg(fileName, lib->errorString()));
        return nullptr;
    }
    *hr = S_OK;
    QLibrary *raw = lib.release();
    m_libraries.insert(path, raw);
    return raw;
}

HRESULT CPluginLoader::GetClassObject(const QUuid &clsid, const QUuid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Cleared first, so after a successful call GetLastError is empty.
    m_lastError.clear();
    const QString library = RegisteredLibrary(clsid);
    if (library.isEmpty())
        return Fail(REGDB_E_CLASSNOTREG, QStringLiteral("class %1 is not registered").arg(clsid.toString()));
    HRESULT hr = S_OK;
    QLibrary *lib = LoadLibrary(library, &hr);
    if (!lib)
        return hr;
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(lib->resolve("DllGetClassObject"));
    if (!getClassObject)
        return Fail(CO_E_ERRORINDLL, QStringLiteral("plug-in \"%1\" exports no DllGetClassObject").arg(library));
    hr = getClassObject(&clsid, &iid, object);
    // Whatever the plug-in left in object is dropped on failure.
    if (FAILED(hr)) {
        *object = nullptr;
        return Fail(hr, QStringLiteral("plug-in \"%1\" gives no class object for %2 (0x%3)")
                            .arg(library, clsid.toString())
                            .arg(quint32(hr), 8, 16, QLatin1Char('0')));
    }
    return hr;
}

HRESULT CPluginLoader::CreateInstance(const QUuid &clsid, const QUuid &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    // Two steps: the class object is asked for IClassFactory, then that factory makes the object
    // with the caller's interface.
    HRESULT hr = GetClassObject(clsid, IClassFactory::kIid, factory.Receive());
    if (FAILED(hr))
        return hr;
    // A plug-in may report success yet hand back no factory.
    if (!factory)
        return Fail(E_POINTER, QStringLiteral("no class factory for %1").arg(clsid.toString()));
    hr = factory->CreateInstance(nullptr, iid, object);
    if (FAILED(hr)) {
        *object = nullptr;
        return Fail(hr, QStringLiteral("class %1 made no object with the interface asked for (0x%2)")
                            .arg(clsid.toString())
                            .arg(quint32(hr), 8, 16, QLatin1Char('0')));
    }
    return hr;
}

bool CPluginLoader::RegisterServer(const QString &libraryFile)
{
    HRESULT hr = S_OK;
    QLibrary *lib = LoadLibrary(libraryFile, &hr);
    if (!lib)
        return false;
    auto reg = reinterpret_cast<DllRegisterServerFn>(lib->resolve("DllRegisterServer"));
    if (!reg) {
        Fail(CO_E_ERRORINDLL, QStringLiteral("plug-in \"%1\" exports no DllRegisterServer").arg(libraryFile));
        return false;
    }
    QSettings settings(RegistryFile(), QSettings::IniFormat);
    RegistrationContext ctx{&settings, libraryFile, false};
    hr = reg(&RegisterClassEntry, &ctx);
    // sync comes before reading status, so a failed write to the file shows up as an error.
    settings.sync();
    if (FAILED(hr) || ctx.bad || settings.status() != QSettings::NoError) {
        Fail(E_FAIL, QStringLiteral("plug-in \"%1\" did not register").arg(libraryFile));
        return false;
    }
    // A library that registers nothing returns false without setting an error text.
    return ctx.count > 0;
}

bool CPluginLoader::UnregisterServer(const QString &libraryFile)
{
    HRESULT hr = S_OK;
    QLibrary *lib = LoadLibrary(libraryFile, &hr);
    if (!lib)
        return false;
    auto unreg = reinterpret_cast<DllUnregisterServerFn>(lib->resolve("DllUnregisterServer"));
    if (!unreg) {
        Fail(CO_E_ERRORINDLL, QStringLiteral("plug-in \"%1\" exports no DllUnregisterServer").arg(libraryFile));
        return false;
    }
    QSettings settings(RegistryFile(), QSettings::IniFormat);
    RegistrationContext ctx{&settings, libraryFile, true};
    hr = unreg(&RegisterClassEntry, &ctx);
    settings.sync();
    // Unlike registering, success here does not need any entry to have been handled.
    return SUCCEEDED(hr) && !ctx.bad && settings.status() == QSettings::NoError;
}

void CPluginLoader::FreeUnusedLibraries()
{
    for (auto it = m_libraries.begin(); it != m_libraries.end();) {
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>((*it)->resolve("DllCanUnloadNow"));
        // Only an exact S_OK unloads. A library without DllCanUnloadNow, or one answering anything
        // else, stays loaded. erase returns the next position, so the loop advances without ++it
        // on that path.
        if (canUnload && canUnload() == S_OK) {
            (*it)->unload();
            delete *it;
            it = m_libraries.erase(it);
        } else {
            ++it;
        }
    }
}
