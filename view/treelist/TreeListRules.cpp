/*
 * Holds the grid's window-free rules. It has mode predicates that decide what each host allows,
 * and it maps an item's type and format bits to an image index. CItemNumbering keeps a running
 * number and letter per parent, and ContinueAfter can resume that state from an existing number.
 * Further helpers shorten cell text to a width, convert stored colours, and choose each column's
 * text by mode.
 */
#include "view/treelist/TreeListRules.h"

#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "document/NodeInfo.h"
#include "view/treelist/ChangeActRow.h"

#include <QFontMetrics>

bool IsDocumentMode(int mode)
{
    return mode == tlmEstimate || mode == tlmSchedule || mode == tlmOffers;
}

bool HasLabelEditing(int mode)
{
    return mode != tlmSchedule && mode != tlmOffers;
}

// The range works because accounting through matching are the contiguous values 4 to 7.
bool HasContextMenu(int mode)
{
    // Not on the accounting, procurement, chart of accounts, matching and
    // time sheet grids.
    return !((mode >= tlmAccounting && mode <= tlmMatching) || mode == tlmTimeSheet);
}

int ItemImageIndex(int type, int itemFmt)
{
    int variant = 0;
    // Both format bits 0x10 and 0x20 fall in the date mask. So 0x10 gives variant 2, and 0x70
    // gives 2 + 1 = 3.
    if (itemFmt & kItemFmtDateLimited)
        variant += 2;
    if (itemFmt & ~kItemFmtDateLimited)
        variant += 1;
    return 8 * NodeKindIndex(type) + variant;
}

QString CItemNumbering::Next(int itemFmt)
{
    // A lettered child reuses the last plain number. With prefix "3.", the sequence runs "3.1.",
    // then "3.1A.", "3.1B.", and a plain child resets to "3.2.".
    if (itemFmt & kItemFmtLettered) {
        const QChar letter(char16_t(u'A' + m_letter++));
        return m_prefix + QString::number(m_n - 1) + letter + QLatin1Char('.');
    }
    m_letter = 0;
    return m_prefix + QString::number(m_n++) + QLatin1Char('.');
}

bool CItemNumbering::ContinueAfter(const QString &number)
{
    if (!number.startsWith(m_prefix) || !number.endsWith(QLatin1Char('.')))
        return false;
    // The digits and optional letter lie between the prefix and the final dot.
    const QStringView rest = QStringView(number).mid(m_prefix.size(), number.size() - m_prefix.size() - 1);
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9')
        ++digits;
    // A limit of nine digits keeps toInt within int, and at most one character may follow the
    // digits.
    if (digits == 0 || digits > 9 || rest.size() - digits > 1)
        return false;
    const int n = rest.left(digits).toInt();
    int letter = 0;
    if (rest.size() > digits) {
        const char16_t c = rest[digits].unicode();
        if (c < u'A' || c > u'Z')
            return false;
        letter = c - u'A' + 1;
    }
    // Only a lettered number may be 0 ("0A." before the first).
    if (n == 0 && letter == 0)
        return false;
    // For "3.2B.", m_n becomes 3 and m_letter becomes 2, so the next lettered child is "3.2C." and
    // the next plain one is "3.3.".
    m_n = n + 1;
    m_letter = letter;
    return true;
}

QString FitCellText(const QFontMetrics &metrics, const QString &text, int cellWidth)
{
    const int room = cellWidth - 8;
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= room)
        return text;
    QString fitted = text;
    while (!fitted.isEmpty() && metrics.horizontalAdvance(fitted) > room)
        fitted.chop(1);
    // When even one character is too wide, the result is just "...".
    if (!fitted.isEmpty())
        fitted.chop(1);
    return fitted + QStringLiteral("...");
}

QColor ColorFromColorRef(quint32 value)
{
    // The low byte is red, the next is green and the third is blue; the top byte is ignored. For
    // example, 0x0000FF00 gives pure green.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString EstimateCellText(int column, int group, const CNodeInfo &info)
{
    // Rows of any group but 0 show empty cells.
    if (group != 0)
        return {};
    switch (column) {
    case 1:
        return FormatNumber(info.m_dQuantity, 10, false);
    case 2:
        return info.m_strUnit;
    default:
        return {};
    }
}

QString ChangeActCellText(int column, const CChangeActRow &row)
{
    switch (column) {
    case 1:
        return row.m_strText2;
    case 2:
        return row.m_strText3;
    case 3:
        return row.m_strText4;
    default:
        return {};
    }
}
