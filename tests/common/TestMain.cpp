#include "core/Startup.h"
#include "platform/PluginLoader.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

QString g_testRootDir;

// Both kinds of test program share this main; a GUI program is one whose
// tests are linked with the gui flag set (see velm_test_is_gui).
extern bool velm_test_is_gui;

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/velm-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    g_testRootDir = root.path();
    const auto sub = [&](const char *name) {
        const QString path = g_testRootDir + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path.toLocal8Bit();
    };
    qputenv("VELM_PROFILE_DIR", sub("profile"));
    qputenv("XDG_CONFIG_HOME", sub("config"));
    qputenv("XDG_DATA_HOME", sub("data"));
    qputenv("XDG_CACHE_HOME", sub("cache"));
    qputenv("XDG_STATE_HOME", sub("state"));
    qputenv("XDG_RUNTIME_DIR", sub("runtime"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");

    std::unique_ptr<QCoreApplication> app;
    if (!::testing::GTEST_FLAG(list_tests)) {
        if (velm_test_is_gui)
            app = std::make_unique<QApplication>(argc, argv);
        else
            app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Qt takes the environment's locale on start; tests pin C.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    SetProfileFolder(QString::fromLocal8Bit(qgetenv("VELM_PROFILE_DIR")));
    // The tests' own plug-ins lie beside the tests, out of the program's folder.
    CPluginLoader::Instance().SetExtraPluginFolder(QStringLiteral(VELM_TEST_PLUGIN_DIR));
    // As the program starts, with the C locale and the built-in texts.
    CStartupOptions startup;
    startup.numberLocale = QLocale::c();
    startup.languageModules = false;
    VelmStartup(startup);

    // No test may touch the program's registration file: what a test
    // registers there would greet every later start of the program.
    const auto machineFile = [] {
        QFile file(CPluginLoader::DefaultRegistryFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray machineBefore = machineFile();
    int rc = RUN_ALL_TESTS();
    if (machineFile() != machineBefore) {
        std::fprintf(stderr, "A test changed the program's registration file %s\n",
                     qPrintable(CPluginLoader::DefaultRegistryFile()));
        rc = 1;
    }
    app.reset();
    return rc;
}
