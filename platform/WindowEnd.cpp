/*
 * Reports whether the window's destructor has begun, logging the slot's name when it has.
 */
#include "platform/WindowEnd.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWindows, "velm.windows")

bool CWindowEnd::Reached(const char *slot) const
{
    if (m_bEnding)
        qCCritical(lcWindows, "%s reached while its window ends", slot);
    return m_bEnding;
}
