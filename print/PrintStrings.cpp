#include "print/PrintStrings.h"

QString FillTextArguments(const QString &pattern, const QStringList &arguments)
{
    // Only the conversions the string table uses; the arguments go in as
    // they are, never read as formats themselves.
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern.at(i + 1);
            if (kind == QLatin1Char('s') || kind == QLatin1Char('i') || kind == QLatin1Char('d')) {
                if (next < arguments.size())
                    out += arguments.at(next);
                ++next;
                ++i;
                continue;
            }
            if (kind == QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
