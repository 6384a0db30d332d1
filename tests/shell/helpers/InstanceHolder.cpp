// A first instance for the tests of the single-instance guard, in a
// process of its own: takes the lock for the profile folder given, listens
// after the delay given (milliseconds) and prints every request it gets.
#include "shell/app/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QTextStream out(stdout);
    CSingleInstance guard(QString::fromLocal8Bit(argv[1]));
    if (!guard.TryLock()) {
        out << "busy" << Qt::endl;
        return 1;
    }
    out << "locked" << Qt::endl;
    if (argc > 2)
        QThread::msleep(QString::fromLocal8Bit(argv[2]).toULong());
    if (!guard.Listen())
        return 1;
    out << "listening" << Qt::endl;
    guard.SetReceiver([&](const QString &file) { out << "open " << file << Qt::endl; },
                      [&] { out << "front" << Qt::endl; });
    return app.exec();
}
