#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Choice lists kept in the string tables as pieces each ended by a
// separator, normally "/": values and texts in turn, as in "1/Jā/0/Nē/".
// Text after the last separator is not a piece. Inside a piece "CURRENCY"
// stands for the currency name and "SLASH" for a literal "/".

// The given name, or the currency symbol of the current locale when it is empty.
QString GetCurrencyName(const QString &currency = QString());

// Number of pieces.
int SplitString(const QString &text, QStringList &pieces, QChar separator = QLatin1Char('/'),
                const QString &currency = QString());
// Number of pieces of the string in the current resource module; -1 and no
// pieces when the string does not exist.
int SplitResString(unsigned id, QStringList &pieces, QChar separator = QLatin1Char('/'),
                   const QString &currency = QString());

// Pairs: a decimal value followed by its text; an odd last piece is ignored.
// Index of the text paired with the value, or -1.
int FindPairIndex(const QStringList &pieces, int value);
QString GetPairText(const QStringList &pieces, int value);
QString GetResListTextByValue(unsigned id, int value, QChar separator = QLatin1Char('/'),
                              const QString &currency = QString());
QString GetResPairText(unsigned id, int value);
