// velm_regsvr <plug-in file>... [-u]: registers the plug-ins of the
// program's plug-in folder in the registration file beside the program, or
// with -u removes what they registered; the installation step of plug-ins.
#include "platform/PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// A path into the plug-in folder names its file; anything else is passed
// on as given, for the loader to refuse.
QString PluginFileName(const QString &argument)
{
    const QFileInfo file(argument);
    const QString folder = QFileInfo(CPluginLoader::PluginFolder()).canonicalFilePath();
    if (file.exists() && !folder.isEmpty() && file.absoluteDir().canonicalPath() == folder)
        return file.fileName();
    return argument;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList files;
    bool unregister = false;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg == QLatin1String("-u"))
            unregister = true;
        else
            files << arg;
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: velm_regsvr <plug-in file>... [-u]\n");
        return 2;
    }
    CPluginLoader &loader = CPluginLoader::Instance();
    int failed = 0;
    for (const QString &file : files) {
        const QString name = PluginFileName(file);
        const bool done = unregister ? loader.UnregisterServer(name) : loader.RegisterServer(name);
        if (!done) {
            std::fprintf(stderr, "velm_regsvr: %s: %s\n", qPrintable(file),
                         qPrintable(loader.GetLastError().isEmpty() ? QStringLiteral("nothing registered")
                                                                    : loader.GetLastError()));
            ++failed;
        }
    }
    if (failed == 0)
        std::printf("%s %lld plug-in(s) in %s\n", unregister ? "Unregistered" : "Registered",
                    static_cast<long long>(files.size()), qPrintable(loader.RegistryFile()));
    return failed == 0 ? 0 : 1;
}
