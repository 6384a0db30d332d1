#pragma once

#include <QString>

// Integers in attributes and profile values are read the C way: leading
// white space, an optional sign, then digits; anything else stops the read.
int LeadingInt(const QString &text);
int LeadingInt(const char *text);
