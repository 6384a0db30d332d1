#pragma once

#include "print/PrintTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

class CPrintStyles;
class IProgress;

// The laid-out report as an HTML table that a spreadsheet program opens:
// every table's columns stretched over the widest table's, one row per
// report row, the cell's style as class xl_<style name>.

// Column spans of a table of the given kind and column count within width
// columns; kinds 12 and 13 keep a column for the merged cells.
std::vector<int> HtmlColumnSpans(int kind, int columns, int width);
// Digits with at most one "." or "," and a leading "-", not ending in ".";
// an empty text counts as a number.
bool IsNumberText(const QString &text);
// &, <, >, " and ' as entities.
QString EscapeHtml(const QString &text);
// Header and footer texts as the spreadsheet's page setup reads them: a
// backslash before each special character, exactly one.
QString EscapeHeaderText(const QString &text);

// One <tr> of the row; the width is the widest table's column count.
void AppendHtmlRow(QString &body, const CPrintTable &table, int row, const std::vector<int> &spans,
                   const CPrintStyles &styles);
// The same with the class attributes of the styles met so far.
void AppendHtmlRow(QString &body, const CPrintTable &table, int row, const std::vector<int> &spans,
                   const CPrintStyles &styles, QHash<quint16, QString> &classes);
// "<table>", every row of every table, "</table>"; progress steps once per
// row.
QString BuildHtmlBody(const CPrintTableArray &tables, const CPrintStyles &styles, IProgress *progress = nullptr);
// The template with its six placeholders filled.
QString FillExportTemplate(QString text, const QString &headerLeft, const QString &headerRight,
                           const QString &footerLeft, const QString &body);
// windows-1257, with what it cannot hold as numeric character references.
QByteArray EncodeWindows1257(const QString &text);
