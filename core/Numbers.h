#pragma once

#include <QString>

class QLocale;

// The decimal points that formatting and parsing use: the numeric one and
// the monetary one. Only '.' and ',' are recognised. Set once from the
// user's locale at start-up; tests inject one.
struct NumberLocale {
    QChar decimalPoint = QLatin1Char('.');
    QChar monetaryPoint = QLatin1Char('.');
};
void SetNumberLocale(const NumberLocale &locale);
void SetNumberLocale(const QLocale &locale);
NumberLocale CurrentNumberLocale();

// The digit-group separator (string 10041, a no-break space); empty until
// LoadGroupSeparator runs at start-up.
extern QString g_GroupSeparator;
void LoadGroupSeparator();

// Rounds to n decimals, halves away from zero, as the decimal numbers the
// value stands for: a product or sum of decimal amounts that lands a few
// units of the last place below a half (1.005 is stored as 1.00499...)
// still rounds up, so amounts come out right to the cent. The one rule for
// money and amounts: the calculators, CCostAmounts and FormatFixed use it.
double RoundTo(double value, int decimals);
// At most n decimals, trailing zeros dropped; n < 0 is the general format.
QString FormatNumber(double value, int decimals, bool grouping = false);
// A double as a variant turns into text: up to 15 significant digits, with
// the user's decimal point.
QString VariantNumberText(double value);
// Exactly n decimals of the rounded value, or the zero text: zero mode 1
// gives "0" and modes 2 to 4 an empty text for an exact zero.
QString FormatFixed(double value, int decimals, bool grouping = false, int zeroMode = 0);
// Two decimals and a percent sign.
QString FormatPercent(double value);
// A number written with a comma or a point; 0 when the text is not wholly one.
double ParseNumber(const QString &text);
// As read from an attribute or a field: a null text gives 0.
double ParseNumberBstr(const QString &text);
