#pragma once

#include <QString>
#include <pugixml.hpp>
#include <vector>

// The heading fields of the analytics form, kept as attributes of the
// document's analytics element.
struct AnalyticsParamsFields
{
    QString number;
    QString part;
    QString alternative;
    double square = 0;
    QString squareDesc;
    double square2 = 0;
    QString squareDesc2;

    bool operator==(const AnalyticsParamsFields &) const = default;
};

// The analytics form's heading data: the fields and two tables of free
// lines ("analytics_line" children, by type), each line with an "order"
// consecutive from 0 within its type. Nothing is created without the
// analytics element; every write marks the document modified.
class CAnalyticsParams
{
public:
    static constexpr int kLineColumns = 10;

    explicit CAnalyticsParams(pugi::xml_node analytics = {}) : m_analytics(analytics) {}

    pugi::xml_node GetElement() const { return m_analytics; }

    // Attributes that are missing leave the field empty (or 0); a number
    // that is not one reads as 0.
    AnalyticsParamsFields ReadFields() const;
    // Writes every field; only the changed ones mark the document.
    bool StoreFields(const AnalyticsParamsFields &fields) const;

    // The orders of the current type's lines, one per row, ascending; a
    // line without one is not shown. Lines are looked up by their order on
    // every use, since the document may change under the rows.
    int GetType() const { return m_type; }
    void SetType(int type);
    const std::vector<int> &Rows() const { return m_rows; }
    void Reload();
    // The line of the current type with the given order.
    pugi::xml_node FindLine(int order) const;
    static QString LineText(pugi::xml_node line, int column);
    // Column 0 to 9 of the line of that order: false when the line has gone.
    bool SetLineText(int order, int column, const QString &text);

    // A line at the end, its order the number of lines shown: its row, or -1.
    int NewLine();
    // Removes the line of a row and closes the gap in the orders after it.
    bool DeleteLine(int row);
    // Exchanges the orders of a row's line and its neighbour's (step -1 or
    // 1): false when either has gone.
    bool MoveLine(int row, int step);

private:
    pugi::xml_node m_analytics;
    int m_type = 0;
    std::vector<int> m_rows;
};
