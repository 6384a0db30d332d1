/*
 * Splits choice-list strings into pieces and finds the text paired with a number. SplitResString
 * checks that the string exists, then passes it to SplitString. The pair lookups walk the
 * resulting pieces two at a time.
 */
#include "core/ResourceStrings.h"

#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QLocale>

QString GetCurrencyName(const QString &currency)
{
    if (!currency.isEmpty())
        return currency;
    return QLocale().currencySymbol(QLocale::CurrencySymbol);
}

int SplitString(const QString &text, QStringList &pieces, QChar separator, const QString &currency)
{
    pieces.clear();
    const QString currencyText = GetCurrencyName(currency);
    qsizetype from = 0;
    // Empty pieces are kept, and text after the last separator is dropped; "a//b/c" gives "a", ""
    // and "b".
    for (qsizetype at = text.indexOf(separator, from); at >= 0; at = text.indexOf(separator, from)) {
        QString piece = text.mid(from, at - from);
        // The placeholders are replaced after splitting, so the "/" from SLASH never splits a
        // piece.
        piece.replace(QLatin1String("CURRENCY"), currencyText);
        piece.replace(QLatin1String("SLASH"), QLatin1String("/"));
        pieces.append(piece);
        from = at + 1;
    }
    return int(pieces.size());
}

int SplitResString(unsigned id, QStringList &pieces, QChar separator, const QString &currency)
{
    pieces.clear();
    const auto module = ResourceStrings();
    // The id has to be in the resource module or in the built-in table before it is loaded.
    if (!(module && module->Contains(id)) && !BuiltinStrings().Contains(id))
        return -1;
    return SplitString(LoadString(id), pieces, separator, currency);
}

int FindPairIndex(const QStringList &pieces, int value)
{
    // Only even positions are read as values; for pieces "1","Jā","0","Nē" and value 0 the result
    // is 3.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        if (LeadingInt(pieces[i]) == value)
            return int(i + 1);
    }
    return -1;
}

QString GetPairText(const QStringList &pieces, int value)
{
    const int at = FindPairIndex(pieces, value);
    return at >= 0 ? pieces[at] : QString();
}

QString GetResListTextByValue(unsigned id, int value, QChar separator, const QString &currency)
{
    QStringList pieces;
    // A missing string leaves no pieces, so the text is empty.
    SplitResString(id, pieces, separator, currency);
    return GetPairText(pieces, value);
}

QString GetResPairText(unsigned id, int value)
{
    QStringList pieces;
    SplitResString(id, pieces, QLatin1Char('/'));
    return GetPairText(pieces, value);
}
