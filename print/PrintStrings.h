#pragma once

#include "platform/StringIds.h"

#include <QString>
#include <QStringList>

// Positions of the document's custom print texts that the print job
// prints on every page.
inline constexpr int kCustomTextFooter = 50;
inline constexpr int kCustomTextHeader = 60;

// A text of the string table with its %s, %i and %d filled in order by the
// arguments; "%%" is a percent sign. The arguments go in as they are.
QString FillTextArguments(const QString &pattern, const QStringList &arguments);
