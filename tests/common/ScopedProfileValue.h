#pragma once

#include "platform/Profile.h"

#include <QString>

// A profile value set for a scope: the value it replaced comes back on
// leaving (an ASSERT that returns early included), or the value is removed
// when there was none.
class ScopedProfileValue
{
public:
    ScopedProfileValue(const QString &key, const QString &value,
                       const QString &section = QString::fromLatin1(kLocalSettings));
    ScopedProfileValue(const QString &key, int value, const QString &section = QString::fromLatin1(kLocalSettings));
    ~ScopedProfileValue();
    ScopedProfileValue(const ScopedProfileValue &) = delete;
    ScopedProfileValue &operator=(const ScopedProfileValue &) = delete;

private:
    QString m_section;
    QString m_key;
    bool m_had = false;
    QString m_previous;
};
