// Velm's entry point: the program's windows on the documents named, or a
// report printed into a PDF file. One program runs per user: a later start
// hands its files to it and ends with 0.
//
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY), or when
// VELM_SNAPSHOT names a PNG file, the program runs offscreen and on its
// own: it opens the documents, writes a picture of its main window into
// that file (a file in the temporary folder when none is named), prints the
// file's path and ends; its status tells whether every document opened.
// With VELM_STARTUP_TIMING set it reports on stderr when its main window
// showed (milliseconds since the epoch), for the start-up benchmark.

#include "app/CommandLine.h"
#include "app/ProgramParts.h"
#include "core/Numbers.h"
#include "core/Startup.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CommandRegistry.h"
#include "shell/frame/MainFrame.h"
#include "view/QuantityFormulas.h"
#include "view/UndoDropDown.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void UseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int Usage(QTextStream &err)
{
    err << "usage: Velm [document file...]\n"
           "       Velm --print <scenario>[:<profile>] [--kind <print kind>] --pdf <out.pdf> [estimate file]\n"
           "       Velm --print list [--kind <print kind>] [estimate file]\n";
    return 2;
}

// The main window as it shows once the documents are open.
bool SaveSnapshot(QWidget *window, const QString &path)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return window->grab().save(path, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (IsPrintCommand(arguments)) {
        // Printing needs fonts, not a screen.
        if (!HasDisplay())
            UseOffscreenPlatform();
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Velm"));
        VelmStartup();
        return RunPrintCommand(arguments, out, err);
    }

    for (const QString &argument : std::as_const(arguments))
        if (argument.startsWith(QLatin1Char('-')))
            return Usage(err);
    const QString snapshot = qEnvironmentVariable("VELM_SNAPSHOT");
    const bool unattended = !HasDisplay() || !snapshot.isEmpty();
    if (unattended)
        UseOffscreenPlatform();

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VRolm"));
    QCoreApplication::setApplicationName(QStringLiteral("Velm"));

    // The formula parser's decimal point is process-wide: it follows the
    // number locale that start-up sets again from the same system locale.
    SetNumberLocale(QLocale());
    SetFormulaDecimalSeparator();

    // Each library registers the commands it owns.
    RegisterProgramCommands(Commands());
    CVelmApp velm;
    SetProgramViewClasses(velm);
    if (!velm.InitInstance(arguments, unattended)) {
        velm.ExitInstance();
        return velm.GetStartupState().handedOver ? 0 : 1;
    }
    InstallUndoDropDown(velm.GetMainFrame());
    if (qEnvironmentVariableIsSet("VELM_STARTUP_TIMING"))
        err << "velm: main window shown at " << QDateTime::currentMSecsSinceEpoch() << Qt::endl;
    int status = 0;
    if (unattended) {
        const QString path = snapshot.isEmpty() ? QDir::temp().filePath(QStringLiteral("velm-main-window.png"))
                                                : QDir::current().absoluteFilePath(snapshot);
        if (!SaveSnapshot(velm.GetMainFrame(), path)) {
            err << "cannot write " << path << '\n';
            status = 1;
        } else {
            out << path << '\n';
        }
        if (velm.GetFailedFileCount() > 0)
            status = 1;
    } else {
        status = QApplication::exec();
    }
    velm.ExitInstance();
    return status;
}
