// Velm's entry point. Until the windows exist, the program opens an
// estimate and prints its total lines, or prints a report into a PDF file.

#include "app/CommandLine.h"
#include "core/Startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <memory>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool printing = IsPrintCommand(arguments);
    // Printing needs fonts, not a screen.
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (printing)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velm"));
    VelmStartup();

    QTextStream out(stdout);
    QTextStream err(stderr);
    return printing ? RunPrintCommand(arguments, out, err) : PrintTotalLines(arguments, out, err);
}
