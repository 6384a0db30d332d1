/*
 * Turns laid-out print tables into the HTML table a spreadsheet opens, then encodes the finished
 * page. BuildHtmlBody takes the widest table's column count as the common width and computes each
 * table's spans with HtmlColumnSpans. It then appends every row through AppendHtmlRow, which
 * shares one style-to-class cache across all tables. FillExportTemplate puts the body and header
 * texts into a template, and EncodeWindows1257 turns the result into bytes for the code page the
 * template declares.
 */
#include "print/HtmlExport.h"

#include "platform/Progress.h"
#include "records/PrintStyles.h"

#include <QHash>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

// The first column takes what the even division leaves: the default kind with 3 columns in width
// 10 gives x = 3 and spans 4, 3, 3. Kinds 2 to 5 and 14 divide width - 1 over the other columns,
// so 3 columns in 7 give 1, 3, 3. Kinds 12 and 13 also pin the last span to 1, so 4 columns in 10
// give 1, 4, 4, 1.
std::vector<int> HtmlColumnSpans(int kind, int columns, int width)
{
    std::vector<int> spans(size_t(std::max(columns, 0)), 1);
    // Zero or negative columns yield an empty vector; fewer columns than a kind's rule needs leave
    // every span at 1.
    if (columns <= 0)
        return spans;
    switch (kind) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 14:
        if (columns >= 2) {
            const int x = (width - 1) / (columns - 1);
            std::fill(spans.begin(), spans.end(), x);
            spans[0] = width - (columns - 1) * x;
        }
        break;
    case 12:
    case 13:
        if (columns >= 3) {
            const int x = (width - 2) / (columns - 2);
            std::fill(spans.begin(), spans.end(), x);
            spans[0] = width - (columns - 2) * x - 1;
            spans.back() = 1;
        }
        break;
    default: {
        const int x = width / columns;
        std::fill(spans.begin(), spans.end(), x);
        spans[0] = width - x * (columns - 1);
        break;
    }
    }
    return spans;
}

bool IsNumberText(const QString &text)
{
    // The trailing-dot test comes first, so "12." fails while "12," passes; "1.5,2" fails on its
    // second separator.
    if (text.endsWith(QLatin1Char('.')))
        return false;
    bool separator = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            continue;
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator) {
            separator = true;
            continue;
        }
        return false;
    }
    return true;
}

QString EscapeHtml(const QString &text)
{
    const auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return u == '&' || u == '<' || u == '>' || u == '"' || u == '\'';
    };
    // Without any special character the text is returned unchanged and no new string is built.
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString out;
    out.reserve(text.size());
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
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString EscapeHeaderText(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Quotes become a backslash followed by the four hex digits of their code, rather than a
        // backslash before the character.
        case '"':
            out += QLatin1String("\\0022");
            break;
        case '\'':
            out += QLatin1String("\\0027");
            break;
        case '\\':
        case '!':
        case '@':
        case '#':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case ';':
        case ':':
        case ',':
        case '.':
        case '/':
            out += QLatin1Char('\\');
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// More than the markup of any one row needs.
constexpr qsizetype kRowRoom = 64 * 1024;

void AppendColour(QString &style, const char *property, quint32 colour)
{
    // Colours keep red in the low byte and are written as #RRGGBB, so 0x00336699 becomes #996633.
    // The first colour opens the style attribute, later ones add ';', and the caller closes it.
    if (colour == kPrintColorNotSet)
        return;
    style += style.isEmpty() ? QStringLiteral(" style='") : QStringLiteral(";");
    style += QLatin1String(property) % QStringLiteral(":#") %
             QStringLiteral("%1%2%3")
                 .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
                 .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                 .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

int MarginOf(const CPrintStyles &styles, quint16 style, quint16 attr)
{
    // Negative margins count as 0.
    return std::max(styles.GetInt(style, attr), 0);
}

} // namespace

void AppendHtmlRow(QString &body, const CPrintTable &table, int row, const std::vector<int> &spans,
                   const CPrintStyles &styles)
{
    // A fresh class cache for this row alone, so nothing is shared between calls.
    QHash<quint16, QString> classes;
    AppendHtmlRow(body, table, row, spans, styles, classes);
}

void AppendHtmlRow(QString &body, const CPrintTable &table, int row, const std::vector<int> &spans,
                   const CPrintStyles &styles, QHash<quint16, QString> &classes)
{
    const CPrintTableRow *tableRow = table.GetRow(row);
    // A row number with no row appends nothing, not even <tr>.
    if (!tableRow)
        return;
    const int columns = int(spans.size());
    // The merge of kinds 12 and 13 works on copies: the job's table stays.
    std::vector<std::optional<QStringView>> texts(size_t(columns), std::nullopt);
    for (int c = 0; c < columns; ++c)
        if (const CPrintTableCell *cell = tableRow->GetCell(c))
            texts[size_t(c)] = cell->m_text.View();
    QString merged;
    const bool mergeKind = table.m_kind == 12 || table.m_kind == 13;
    // With the first four cells present, cells 0 and 1 join into one text and cell 2 moves to
    // column 1. Columns 2 and 3 become empty, so column 1's colspan covers them. merged is
    // declared outside the branch because texts[0] views it until the loop ends.
    if (mergeKind && columns >= 4 && texts[0] && texts[1] && texts[2] && texts[3]) {
        merged = texts[0]->toString();
        merged += *texts[1];
        texts[0] = QStringView(merged);
        texts[1] = texts[2];
        texts[2] = texts[3] = std::nullopt;
    }

    body += u"<tr>";
    for (int c = 0; c < columns; ++c) {
        if (!texts[size_t(c)])
            continue;
        int span = spans[size_t(c)];
        for (int next = c + 1; next < columns && !texts[size_t(next)]; ++next)
            span += spans[size_t(next)];
        QString style;
        AppendColour(style, "color", table.GetCellColor(row, c, true));
        AppendColour(style, "background-color", table.GetCellColor(row, c, false));
        if (!style.isEmpty())
            style += QLatin1String(";'");
        const quint16 styleId = table.GetCellStyle(row, c);
        auto found = classes.constFind(styleId);
        // Each style's class attribute is built once and reused for every later cell of that
        // style.
        if (found == classes.constEnd())
            found = classes.insert(styleId, QLatin1String(" class='xl_") % EscapeHtml(styles.GetStyleName(styleId)) %
                                                QLatin1Char('\''));
        body += u"<td";
        body += style;
        body += *found;
        if (span > 1) {
            body += u" colspan='";
            body += QString::number(span);
            body += u'\'';
        }
        if (mergeKind) {
            // Margins of 6 and 6 give a height of 3; a sum under 4 adds no height.
            const int height = (MarginOf(styles, styleId, PrintStyleAttr::margin_top) +
                                MarginOf(styles, styleId, PrintStyleAttr::margin_bottom)) /
                               4;
            if (height > 0)
                body += QLatin1String(" style='mso-height-source:userset;height:") % QString::number(height) %
                        QLatin1String("pt'");
        }
        const QString text = texts[size_t(c)]->toString();
        // Numbers go out as plain cell content with '.' turned into ',' so the spreadsheet reads
        // them as numbers. Other texts carry x:str with the escaped text, so they are kept as
        // text.
        if (IsNumberText(text)) {
            body += u'>';
            for (const QChar ch : text)
                body += ch == QLatin1Char('.') ? QLatin1Char(',') : ch;
        } else {
            const QString escaped = EscapeHtml(text);
            body += u" x:str='";
            body += escaped;
            body += u"'>";
            body += escaped;
        }
        body += u"</td>";
    }
    body += u"</tr>";
}

QString BuildHtmlBody(const CPrintTableArray &tables, const CPrintStyles &styles, IProgress *progress)
{
    // The common width is the largest column count of any table, and the row total sets the
    // progress range.
    int width = 0;
    int total = 0;
    for (const auto &table : tables) {
        width = std::max(width, table->GetColumnCount());
        total += table->GetRowCount();
    }
    if (progress)
        progress->SetRange(0, total, 1);
    QString body = QStringLiteral("<table>");
    // An estimate of 160 characters per row plus one row's room is reserved up front.
    body.reserve(qsizetype(total) * 160 + kRowRoom);
    QHash<quint16, QString> classes;
    for (const auto &table : tables) {
        const std::vector<int> spans = HtmlColumnSpans(table->m_kind, table->GetColumnCount(), width);
        for (int row = 0; row < table->GetRowCount(); ++row) {
            if (progress)
                progress->StepIt();
            // Grow by doubling: appends alone would reallocate to the exact size.
            if (body.capacity() - body.size() < kRowRoom)
                body.reserve(std::max(body.capacity() * 2, body.size() + kRowRoom));
            AppendHtmlRow(body, *table, row, spans, styles, classes);
        }
    }
    body += QLatin1String("</table>");
    return body;
}

QString FillExportTemplate(QString text, const QString &headerLeft, const QString &headerRight,
                           const QString &footerLeft, const QString &body)
{
    text.replace(QLatin1String("VR_VELM_HEADER_LEFT"), headerLeft);
    text.replace(QLatin1String("VR_VELM_HEADER_RIGHT"), headerRight);
    text.replace(QLatin1String("VR_VELM_FOOTER_LEFT"), footerLeft);
    // The body goes in after the header and footer texts, and VR_VELM_PREFIX is simply removed.
    text.replace(QLatin1String("VR_VELM_BODY"), body);
    text.replace(QLatin1String("VR_VELM_ENCODING"), QLatin1String("windows-1257"));
    text.replace(QLatin1String("VR_VELM_PREFIX"), QString());
    return text;
}

QByteArray EncodeWindows1257(const QString &text)
{
    QStringEncoder encoder("windows-1257");
    QByteArray out = encoder.encode(text);
    // Whole-text encoding is tried first; on error the text is rebuilt one code point at a time.
    // ASCII is copied directly, other code points are each encoded once and cached in known, and
    // an unencodable code point 20013 becomes "&#20013;".
    if (!encoder.hasError())
        return out;
    // Only a text with characters outside the code page takes the slow way.
    out.clear();
    out.reserve(text.size());
    QHash<char32_t, QByteArray> known;
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x80) {
            out += char(code);
            continue;
        }
        auto found = known.constFind(code);
        if (found == known.constEnd()) {
            QStringEncoder one("windows-1257");
            QByteArray bytes = one.encode(QString::fromUcs4(&code, 1));
            if (one.hasError())
                bytes = "&#" + QByteArray::number(uint(code)) + ';';
            found = known.insert(code, bytes);
        }
        out += *found;
    }
    return out;
}
