/*
 * Builds the XML pieces of the engine's scenario list: attribute text is escaped, each profile
 * becomes one empty element, and a scenario element wraps its profile list.
 */
#include "print/ReportInterfaces.h"

QString EscapeXmlAttribute(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Escapes all five predefined XML entities, so the result fits quotes of either kind; for
    // example, a&'b gives a&amp;&apos;b.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString FormatProfileList(const std::vector<std::pair<long, QString>> &profiles)
{
    QString out;
    for (const auto &[id, name] : profiles)
        out += QStringLiteral("<profile id='%1' name='%2'/>").arg(id).arg(EscapeXmlAttribute(name));
    return out;
}

QString FormatScenarioEntry(long id, const QString &clsid, long order, const QString &name, const QString &description,
                            const QString &profiles)
{
    // The profile list is inserted as given, without escaping, because it is already markup.
    return QStringLiteral("<scenario id='") + QString::number(id) + QStringLiteral("' clsid='") +
           EscapeXmlAttribute(clsid) + QStringLiteral("' order='") + QString::number(order) +
           QStringLiteral("' name='") + EscapeXmlAttribute(name) + QStringLiteral("' description='") +
           EscapeXmlAttribute(description) + QStringLiteral("'>") + profiles + QStringLiteral("</scenario>");
}
