/*
 * Exercises the plug-in loader against a throwaway INI registry from CSettingsTestEnv, where a key
 * CLSID/<class>/Library names the library that serves a class. The first test walks the life
 * cycle: the class is not registered, RegisterServer writes the key, CreateInstance loads the
 * library and returns an object whose interfaces can be queried, and UnregisterServer removes the
 * key. The second test shows that a library is found only by its bare file name, in the program's
 * plug-in folder or in the extra folder set on the shared loader instance.
 */
#include "platform/PluginLoader.h"
#include "SettingsTestEnv.h"
#include "core/CatalogProvider.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {

const QUuid kProvider1 = QUuid::fromString(QLatin1String("{CE1A8D4B-1E54-44CE-8C46-E93AF497007E}"));
const char *const kLibrary = "libvelm_test_provider.so";

void RegisterAs(const QString &registry, const QString &library)
{
    // The key reaches the file when this QSettings is destroyed on return, which is before the
    // loader reads the registry.
    QSettings ini(registry, QSettings::IniFormat);
    ini.setValue(QStringLiteral("CLSID/CE1A8D4B-1E54-44CE-8C46-E93AF497007E/Library"), library);
}

} // namespace

TEST(PluginLoader, RegistersCreatesAndUnregisters)
{
    CSettingsTestEnv env;
    CPluginLoader &loader = CPluginLoader::Instance();
    ComPtr<ICatalogProvider> provider;
    EXPECT_EQ(loader.CreateInstance(kProvider1, provider), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(provider);

    ASSERT_TRUE(loader.RegisterServer(kLibrary)) << qPrintable(loader.GetLastError());
    EXPECT_EQ(loader.RegisteredLibrary(kProvider1), kLibrary);
    ASSERT_EQ(loader.CreateInstance(kProvider1, provider), S_OK) << qPrintable(loader.GetLastError());
    ASSERT_TRUE(provider);
    QString plain;
    ASSERT_EQ(provider->DecodeValue(QStringLiteral("skeindārtS"), &plain), S_OK);
    EXPECT_EQ(plain, QStringLiteral("Strādnieks"));
    // Another interface of the same object, and one it does not have.
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(provider.As(unknown), S_OK);
    ComPtr<IClassFactory> notThere;
    EXPECT_EQ(provider.As(notThere), E_NOINTERFACE);
    EXPECT_FALSE(notThere);
    // A class the library does not serve.
    ComPtr<ICatalogProvider> other;
    // The temporary QSettings is destroyed, and its write saved, before CreateInstance runs.
    QSettings(env.RegistryFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("CLSID/17AF81C1-DD8E-4B6D-BE60-EB32DB7D794F/Library"), kLibrary);
    EXPECT_EQ(loader.CreateInstance(QUuid::fromString(QLatin1String("{17AF81C1-DD8E-4B6D-BE60-EB32DB7D794F}")), other),
              CLASS_E_CLASSNOTAVAILABLE);

    ASSERT_TRUE(loader.UnregisterServer(kLibrary));
    EXPECT_TRUE(loader.RegisteredLibrary(kProvider1).isEmpty());
    EXPECT_EQ(loader.CreateInstance(kProvider1, other), REGDB_E_CLASSNOTREG);
    // The object made before stays usable.
    EXPECT_EQ(provider->DecodeValue(QStringLiteral("ba"), &plain), S_OK);
    EXPECT_EQ(plain, "ab");
}

TEST(PluginLoader, LoadsOnlyFromItsOwnPluginFolder)
{
    CSettingsTestEnv env;
    CPluginLoader &loader = CPluginLoader::Instance();
    // The test plug-in lies beside the tests, not in the program's folder.
    const QString real = loader.ExtraPluginFolder() + QLatin1Char('/') + kLibrary;
    // The test library exists only in the extra folder, so it cannot be loaded from the program's
    // own folder by accident.
    ASSERT_TRUE(QFile::exists(real)) << qPrintable(real);
    EXPECT_FALSE(QFile::exists(CPluginLoader::PluginFolder() + kLibrary));
    // Even the right library is refused when the registration names a path.
    const QString library = QString::fromLatin1(kLibrary);
    // Absolute, parent-folder, current-folder, sub-folder and missing names all give
    // CO_E_DLLNOTFOUND together with an error text.
    for (const QString &named : QStringList{real, "../plugins/" + library, "./" + library, "sub/" + library,
                                            QStringLiteral("libnot_there.so")}) {
        RegisterAs(env.RegistryFile(), named);
        ComPtr<ICatalogProvider> provider;
        EXPECT_EQ(loader.CreateInstance(kProvider1, provider), CO_E_DLLNOTFOUND) << qPrintable(named);
        EXPECT_FALSE(provider);
        EXPECT_FALSE(loader.GetLastError().isEmpty());
    }
    EXPECT_FALSE(loader.RegisterServer(real));
    // Without the second folder the program knows only its own plug-ins.
    const QString extra = loader.ExtraPluginFolder();
    // The loader is a shared instance, so the extra folder is put back for any later test.
    loader.SetExtraPluginFolder(QString());
    EXPECT_FALSE(loader.RegisterServer(library));
    loader.SetExtraPluginFolder(extra);
    EXPECT_TRUE(loader.RegisterServer(library)) << qPrintable(loader.GetLastError());
}
