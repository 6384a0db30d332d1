#include "common/TestSupport.h"

#include <QDir>
#include <QUuid>

extern QString g_testRootDir;

QString TestRootDir() { return g_testRootDir; }

QString MakeTestDir(const QString &name)
{
    const QString path = g_testRootDir + QStringLiteral("/work/") + name + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

extern const char *velm_test_data_dir;

QString TestDataPath(const QString &name) { return QString::fromUtf8(velm_test_data_dir) + QLatin1Char('/') + name; }
