/*
 * Renders a list of print tables as line-oriented text so that two printouts can be compared as
 * plain strings and the first differing line reported. Each table gets a header line, a widths
 * line and an optional column-styles line, then one line per row and one per present cell.
 * Optional marks such as repeated, new-page, colours, span, indent and charset appear only when
 * set, so plain rows stay short. DumpTables calls ComputeSpans on every table first, which changes
 * the tables it is given.
 */
#pragma once

// A printout's tables as text, for the reviewed references of the golden
// tests: per table its kind, columns, default style and flags, the
// requested widths and the column styles; per row its kind, style and
// marks; per cell its effective style, span (as the layout computes it
// from the empty slots), marks and text.
#include "print/PrintTable.h"

#include <QString>
#include <QStringList>

// The backslash is escaped first; otherwise the backslashes added for \r, \n and the non-breaking
// space would be doubled too. For example, a text holding a newline dumps as "a\nb", while a text
// holding a literal backslash and n dumps as "a\\nb". Each cell therefore stays on one line, and a
// non-breaking space stays distinct from a plain space.
inline QString GoldenText(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QChar(0x00A0), QLatin1String("\\_"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An unset colour prints as "-", so that value is never mistaken for a real colour number.
inline QString Colour(quint32 colour)
{
    return colour == kPrintColorNotSet ? QStringLiteral("-") : QString::number(colour);
}

inline QString DumpTables(const CPrintTableArray &tables)
{
    QStringList out;
    for (size_t t = 0; t < tables.size(); ++t) {
        CPrintTable &table = *tables[t];
        // The spans are computed here from the empty slots, before any cell's m_span is read
        // below.
        table.ComputeSpans();
        out << QStringLiteral("table %1 kind %2 columns %3 style %4 grid %5 keep %6 break-after %7")
                   .arg(t)
                   .arg(table.m_kind)
                   .arg(table.GetColumnCount())
                   .arg(table.m_defaultStyle)
                   .arg(table.m_noGrid ? 0 : 1)
                   .arg(table.m_keepTogether)
                   .arg(table.m_pageBreakAfter);
        QStringList widths;
        QStringList lines;
        // Every column's width is listed, but a column style only when it is non-zero, paired with
        // its index, as "3:529".
        for (int c = 0; c < table.GetColumnCount(); ++c) {
            widths << QString::number(table.GetColumn(c)->m_requestedWidth);
            if (table.GetColumn(c)->m_style)
                lines << QStringLiteral("%1:%2").arg(c).arg(table.GetColumn(c)->m_style);
        }
        out << QStringLiteral("  widths ") + widths.join(QLatin1Char(' '));
        if (!lines.isEmpty())
            out << QStringLiteral("  column styles ") + lines.join(QLatin1Char(' '));
        for (int r = 0; r < table.GetRowCount(); ++r) {
            const CPrintTableRow &row = *table.GetRow(r);
            QString head = QStringLiteral("  row %1 kind %2 style %3").arg(r).arg(row.m_kind).arg(row.m_style);
            if (row.m_isHeader)
                head += QStringLiteral(" repeated");
            if (row.m_pageBreakBefore)
                head += QStringLiteral(" new-page");
            if (row.m_textColor != kPrintColorNotSet || row.m_backColor != kPrintColorNotSet)
                head += QStringLiteral(" colours %1/%2").arg(Colour(row.m_textColor), Colour(row.m_backColor));
            out << head;
            for (int c = 0; c < row.GetCellCount(); ++c) {
                const CPrintTableCell *cell = row.GetCell(c);
                // Empty slots are skipped, but each printed cell keeps its own index c, so the
                // gaps a span covers still show.
                if (!cell)
                    continue;
                // The style comes from the table, as the effective style, not from the cell's own
                // m_style.
                QString line = QStringLiteral("    %1 style %2").arg(c).arg(table.GetCellStyle(r, c));
                if (cell->m_span != 1)
                    line += QStringLiteral(" span %1").arg(cell->m_span);
                if (cell->m_spansRows)
                    line += QStringLiteral(" spans-rows");
                if (cell->m_indentX)
                    line += QStringLiteral(" indent %1").arg(cell->m_indentX);
                if (cell->m_charset > 1)
                    line += QStringLiteral(" charset %1").arg(cell->m_charset);
                out << line + QLatin1Char(' ') + GoldenText(cell->m_text);
            }
        }
    }
    // The trailing newline lets dumps of several profiles be appended one after another.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
