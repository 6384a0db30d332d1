#include "platform/ErrorInfo.h"

#include <QStringList>
#include <QThread>
#include <QVariant>

namespace {
// A dynamic property of the current thread's QThread object: Qt is one
// shared library, so every module sees the same one.
constexpr const char *kErrorProperty = "velm_error_info";
} // namespace

void SetErrorInfo(const QUuid &iid, const QString &text)
{
    QThread::currentThread()->setProperty(kErrorProperty, QStringList{iid.toString(), text});
}

bool GetErrorInfo(QUuid *iid, QString *text)
{
    QThread *thread = QThread::currentThread();
    const QVariant record = thread->property(kErrorProperty);
    if (!record.isValid())
        return false;
    thread->setProperty(kErrorProperty, QVariant());
    const QStringList parts = record.toStringList();
    if (iid)
        *iid = QUuid::fromString(parts.value(0));
    if (text)
        *text = parts.value(1);
    return true;
}
