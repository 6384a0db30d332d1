/*
 * Reads and writes local integer settings, builds text forms for SQL literals, and matches unit
 * words for hours and days.
 */
#include "core/TextHelpers.h"

#include "core/Numbers.h"
#include "platform/Profile.h"

#include <initializer_list>

namespace {
bool IsOneOf(const QString &unit, std::initializer_list<const char *> words)
{
    // Trims the unit and ignores letter case, so " H " matches "h".
    const QStringView trimmed = QStringView(unit).trimmed();
    for (const char *word : words) {
        if (trimmed.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

bool GetLocalSettingInt(const QString &name, int &value, int defaultValue)
{
    // The profile's default covers a missing value, so there is no failure to report.
    value = GetProfileInt(kLocalSettings, name, defaultValue);
    return true;
}

bool SetLocalSettingInt(const QString &name, int value)
{
    return WriteProfileInt(kLocalSettings, name, value);
}

QString SqlQuote(const QString &text)
{
    QString out = text;
    // Each single quote is doubled; "it's" becomes "it''s".
    return out.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString DotDecimal(const QString &text)
{
    QString out = text;
    // Every comma becomes a point, not only the decimal one.
    return out.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString FormatNumberSql(double value, int decimals)
{
    return DotDecimal(FormatNumber(value, decimals, false));
}

bool IsHourUnit(const QString &unit)
{
    return IsOneOf(unit, {"h", "c/h", "c\\h"});
}

bool IsDayUnit(const QString &unit)
{
    return IsOneOf(unit, {"diena", "dnn.", "dnn"});
}
