/*
 * Remembers, before overwriting, whether the key existed and its old text; the destructor restores
 * that text or removes the key it created.
 */
#include "common/ScopedProfileValue.h"

ScopedProfileValue::ScopedProfileValue(const QString &key, const QString &value, const QString &section)
    : m_section(section), m_key(key), m_had(ProfileHasValue(section, key))
{
    if (m_had)
        m_previous = GetProfileString(section, key);
    WriteProfileString(section, key, value);
}

// The number is stored as its decimal text, so 5 becomes "5".
ScopedProfileValue::ScopedProfileValue(const QString &key, int value, const QString &section)
    : ScopedProfileValue(key, QString::number(value), section)
{
}

ScopedProfileValue::~ScopedProfileValue()
{
    if (m_had)
        WriteProfileString(m_section, m_key, m_previous);
    else
        ProfileRemoveValue(m_section, m_key);
}
