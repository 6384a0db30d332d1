#include "view/treelist/TreeListRules.h"

#include "actualcost/DeFactoObjectRow.h"
#include "actualcost/DeFactoTreeItem.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "document/NodeInfo.h"
#include "view/treelist/ChangeActRow.h"

#include <QFontMetrics>

bool IsDocumentMode(int mode)
{
    return mode == tlmEstimate || mode == tlmSchedule || mode == tlmOffers;
}

bool IsDeFactoMode(int mode)
{
    return (mode >= tlmAccounting && mode <= tlmMatching) || mode == tlmTimeSheet;
}

bool HasLabelEditing(int mode)
{
    return mode != tlmSchedule && mode != tlmOffers;
}

bool HasContextMenu(int mode)
{
    return !IsDeFactoMode(mode);
}

int ItemImageIndex(int type, int itemFmt)
{
    int variant = 0;
    if (itemFmt & kItemFmtDateLimited)
        variant += 2;
    if (itemFmt & ~kItemFmtDateLimited)
        variant += 1;
    return 8 * NodeKindIndex(type) + variant;
}

QString CItemNumbering::Next(int itemFmt)
{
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
    const QStringView rest = QStringView(number).mid(m_prefix.size(), number.size() - m_prefix.size() - 1);
    qsizetype digits = 0;
    while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9')
        ++digits;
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
    if (!fitted.isEmpty())
        fitted.chop(1);
    return fitted + QStringLiteral("...");
}

QColor ColorFromColorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString EstimateCellText(int column, int group, const CNodeInfo &info)
{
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

QString ObjectRowCellText(int column, const CDeFactoObjectRow &row)
{
    return row.m_mapCells.value(column);
}

namespace {
QString Fixed(double value, int decimals)
{
    return FormatFixed(value, decimals, false);
}
QString Number(double value, int decimals)
{
    return FormatNumber(value, decimals, false);
}
// "If not 0": the cell stays empty for a zero value.
QString UnlessZero(double value, const QString &text)
{
    return value == 0 ? QString() : text;
}
} // namespace

QString DeFactoCellText(int mode, int column, const CDeFactoTreeItem &r)
{
    const bool timeSheet = mode == tlmTimeSheet;
    switch (r.m_nKind) {
    case 2:
        return column == 4 ? Fixed(r.m_dValue[4], 2) : QString();
    case 3:
        switch (column) {
        case 1:
            return Number(r.m_dValue[0], 10);
        case 2:
            return r.m_strUnit;
        case 3:
            return Fixed(r.m_dValue[3], 4);
        case 4:
            return Fixed(r.m_dValue[4], 2);
        case 5:
            return r.m_strExtra[0];
        case 6:
            return r.m_strExtra[1];
        case 7:
            return r.m_strExtra[2];
        default:
            return {};
        }
    case 4:
        if (timeSheet) {
            if (column == 1)
                return UnlessZero(r.m_dValue[0], Number(r.m_dValue[0], 10));
            return column == 3 ? r.m_strUnit : QString();
        }
        if (column == 1)
            return UnlessZero(r.m_dAmount, Fixed(r.m_dAmount, 2));
        return column == 2 ? r.m_strUnit : QString();
    case 5:
    case 6:
    case 7:
        if (timeSheet) {
            switch (column) {
            case 1:
                return Fixed(r.m_dValue[0], 2);
            case 2:
                return Number(r.m_dExtra, 10);
            case 3:
                return r.m_strUnit;
            default:
                return {};
            }
        }
        switch (column) {
        case 1:
            return Fixed(r.m_dAmount, 2);
        case 2:
            return r.m_strUnit;
        case 3:
            return Fixed(r.m_dAmount - r.m_dValue[0], 2);
        case 6:
            return UnlessZero(r.m_dValue[3], Fixed(r.m_dValue[3], 2));
        case 7:
            // Procurement holds the planned sum, which a resource's special
            // value can set apart from quantity times price.
            return UnlessZero(r.m_dValue[3],
                              Fixed(mode == tlmProcurement ? r.m_dValue[4] : r.m_dAmount * r.m_dValue[3], 2));
        default:
            return {};
        }
    case 9:
        return column == 1 ? r.m_strCode : QString();
    case 11:
        switch (column) {
        case 1:
            return Fixed(r.m_dValue[4], 2);
        case 2:
            return Fixed(r.m_dValue[5], 2);
        case 3:
            return Fixed(r.m_dValue[4] - r.m_dValue[5], 2);
        case 4:
            return Number(r.m_dValue[0], 0);
        case 5:
            return Number(r.m_dValue[1], 0);
        case 6:
            return Number(r.m_dValue[2], 0);
        default:
            return {};
        }
    case 12:
        switch (column) {
        case 2:
            return Number(r.m_dExtra, 10);
        case 3:
            return r.m_strUnit;
        case 4:
            return Fixed(r.m_dValue[3], 2);
        case 5:
            return Fixed(r.m_dExtra * r.m_dValue[3], 2);
        default:
            return {};
        }
    default:
        return {};
    }
}

bool IsBoldRow(int mode, const CDeFactoTreeItem *record)
{
    return IsDeFactoMode(mode) && record && (record->m_nKind == 2 || record->m_nKind == 4);
}
