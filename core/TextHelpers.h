#pragma once

#include <QString>

// Integer settings of the profile section LocalSettings. The read always
// succeeds (the default stands in for a missing value).
bool GetLocalSettingInt(const QString &name, int &value, int defaultValue);
bool SetLocalSettingInt(const QString &name, int value);

// Text forms for SQL literals. Statements of this program bind their values
// as parameters; these serve only where a literal must be shown or logged.
QString SqlQuote(const QString &text);
QString DotDecimal(const QString &text);
// FormatNumber without grouping, always with a decimal point.
QString FormatNumberSql(double value, int decimals);

// Units that mean hours ("h", "c/h", "c\h") or days ("diena", "dnn.", "dnn"),
// in any letter case and with white space around.
bool IsHourUnit(const QString &unit);
bool IsDayUnit(const QString &unit);
