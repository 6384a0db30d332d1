/*
 * Reads and writes the analytics heading attributes and keeps the order values of the current
 * type's analytics_line children. Reload rebuilds m_rows from the document. NewLine, DeleteLine
 * and MoveLine change the document first and then m_rows, rewriting order attributes as rows close
 * up or trade places. A line is found by an XPath on type and order each time it is needed.
 */
#include "settings/AnalyticsParams.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"

#include <algorithm>

namespace {

constexpr const char *kLine = "analytics_line";

// Example: type 1 and order 3 give analytics_line[@type=1 and @order=3].
QByteArray LineQuery(int type, int order)
{
    return QByteArray(kLine) + "[@type=" + QByteArray::number(type) + " and @order=" + QByteArray::number(order) + "]";
}

QByteArray ColumnName(int column)
{
    return "col_" + QByteArray::number(column);
}

} // namespace

// Without the element it returns default fields.
AnalyticsParamsFields CAnalyticsParams::ReadFields() const
{
    AnalyticsParamsFields fields;
    if (!m_analytics)
        return fields;
    fields.number = XmlAttr(m_analytics, "number");
    fields.part = XmlAttr(m_analytics, "part");
    fields.alternative = XmlAttr(m_analytics, "alternatine");
    fields.square = ParseNumberBstr(XmlAttr(m_analytics, "square"));
    fields.squareDesc = XmlAttr(m_analytics, "square_desc");
    fields.square2 = ParseNumberBstr(XmlAttr(m_analytics, "square2"));
    fields.squareDesc2 = XmlAttr(m_analytics, "square_desc2");
    return fields;
}

// Without the element nothing is written and it returns false.
bool CAnalyticsParams::StoreFields(const AnalyticsParamsFields &fields) const
{
    if (!m_analytics)
        return false;
    XmlSetAttr(m_analytics, "part", fields.part, true);
    XmlSetAttr(m_analytics, "alternatine", fields.alternative, true);
    XmlSetAttr(m_analytics, "square", VariantNumberText(fields.square), true);
    XmlSetAttr(m_analytics, "square2", VariantNumberText(fields.square2), true);
    XmlSetAttr(m_analytics, "square_desc", fields.squareDesc, true);
    XmlSetAttr(m_analytics, "square_desc2", fields.squareDesc2, true);
    XmlSetAttr(m_analytics, "number", fields.number, true);
    return true;
}

// The rows are reloaded at once, so Rows() always matches the type.
void CAnalyticsParams::SetType(int type)
{
    m_type = type;
    Reload();
}

// Lines without an order attribute are skipped, and the rest are sorted ascending.
void CAnalyticsParams::Reload()
{
    m_rows.clear();
    if (!m_analytics)
        return;
    const QByteArray query = QByteArray(kLine) + "[@type=" + QByteArray::number(m_type) + "]";
    for (const pugi::xpath_node &found : XmlSelectNodes(m_analytics, query.constData()))
        if (const pugi::xml_attribute order = found.node().attribute("order"))
            m_rows.push_back(order.as_int());
    std::stable_sort(m_rows.begin(), m_rows.end());
}

pugi::xml_node CAnalyticsParams::FindLine(int order) const
{
    if (!m_analytics)
        return {};
    return XmlSelectNode(m_analytics, LineQuery(m_type, order).constData());
}

QString CAnalyticsParams::LineText(pugi::xml_node line, int column)
{
    return XmlAttr(line, ColumnName(column).constData());
}

// Column 0 to 9 maps to col_0 to col_9; anything else is refused.
bool CAnalyticsParams::SetLineText(int order, int column, const QString &text)
{
    const pugi::xml_node line = FindLine(order);
    if (!line || column < 0 || column >= kLineColumns)
        return false;
    return XmlSetAttr(line, ColumnName(column).constData(), text, true);
}

// The new order is the current row count. Example: three rows give order 3 in row 3. The type
// attribute lets Reload find the line later. It returns -1 without the element or when creation
// fails.
int CAnalyticsParams::NewLine()
{
    if (!m_analytics)
        return -1;
    const int n = int(m_rows.size());
    const pugi::xml_node line = XmlCreateElement(m_analytics, kLine, QString(), true, true);
    if (!line)
        return -1;
    XmlSetAttr(line, "order", QString::number(n), true);
    XmlSetAttr(line, "type", QString::number(m_type), true);
    m_rows.push_back(n);
    return n;
}

// Example: rows {0,1,2,3} with row 1 deleted become {0,2,3}, and the loop renumbers them to
// {0,1,2} in the document and in m_rows.
bool CAnalyticsParams::DeleteLine(int row)
{
    if (!m_analytics || row < 0 || row >= int(m_rows.size()))
        return false;
    const int order = m_rows[size_t(row)];
    if (!XmlRemoveSelected(m_analytics, LineQuery(m_type, order).constData(), true))
        return false;
    m_rows.erase(m_rows.begin() + row);
    // The lines after it close the gap, in the order the rows show them.
    int next = order;
    for (size_t r = size_t(row); r < m_rows.size(); ++r) {
        if (const pugi::xml_node line = FindLine(m_rows[r]))
            XmlSetAttr(line, "order", QString::number(next), true);
        m_rows[r] = next++;
    }
    return true;
}

// Both lines are found before anything is written, so a missing one changes nothing. Example: row
// 2 with step -1 gives its line order 1 and row 1's line order 2, and Reload sorts the rows again.
bool CAnalyticsParams::MoveLine(int row, int step)
{
    const int target = row + step;
    if (row < 0 || target < 0 || row >= int(m_rows.size()) || target >= int(m_rows.size()))
        return false;
    const pugi::xml_node line = FindLine(m_rows[size_t(row)]);
    const pugi::xml_node other = FindLine(m_rows[size_t(target)]);
    if (!line || !other)
        return false;
    // The orders run 0 to n - 1 in row sequence: the row indexes exchange them.
    XmlSetAttr(line, "order", QString::number(target), true);
    XmlSetAttr(other, "order", QString::number(row), true);
    Reload();
    return true;
}
