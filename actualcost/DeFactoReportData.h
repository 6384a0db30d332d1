#pragma once

// The result of one actual-cost report run: its columns and its tree of
// rows. The reports page shows it; the printout and the HTML export read it
// as a tree report.
#include "print/TreeReport.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

// COLORREF of the default text colour.
inline constexpr quint32 kDeFactoDefaultColour = 0xFF000000u;

class CDeFactoReportColumn
{
public:
    virtual ~CDeFactoReportColumn() = default;

    QString caption;      // header text on the page
    QString plainCaption; // without the month name: the printout's caption row
    QString groupCaption; // month name of a month column: the printout's first header row
    int alignment = 1;    // 0 left, 1 right, 2 centre
    int displayFlags = 0; // 1 shaded background, 2 bold
    quint16 reserved = 0;
    int width = 65;
};

class CDeFactoReportRow : public ITreeReportRow
{
public:
    CDeFactoReportRow() = default;
    ~CDeFactoReportRow() override = default;
    // Copies children, texts and styles deeply; the copy's children point
    // at the copy, its own parent is left unset.
    CDeFactoReportRow(const CDeFactoReportRow &other) : ITreeReportRow() { CopyFrom(other); }
    CDeFactoReportRow &operator=(const CDeFactoReportRow &other)
    {
        if (this != &other) {
            CDeFactoReportRow *keepParent = parent;
            CopyFrom(other);
            parent = keepParent;
        }
        return *this;
    }

    // The text of a column; empty when the row has none.
    QString Text(int column) const
    {
        const auto it = texts.find(column);
        return it == texts.end() ? QString() : it->second;
    }
    bool HasText(int column) const { return texts.count(column) != 0; }

    quint16 GetRowStyle() const override { return style; }
    QString GetCellText(int column) const override { return Text(column); }
    bool GetCellStyle(int column, quint16 &cellStyle) const override
    {
        const auto it = styles.find(column);
        if (it == styles.end())
            return false;
        cellStyle = it->second;
        return true;
    }
    int GetChildRowCount() const override { return int(children.size()); }
    const ITreeReportRow &GetChildRow(int index) const override { return *children[size_t(index)]; }

    int id = 0;
    int kind = 0;
    int image = 0;
    int leaf = 0;
    quint16 style = 0;
    CDeFactoReportRow *parent = nullptr;
    quint32 colour = kDeFactoDefaultColour;
    QString caption;
    std::vector<std::unique_ptr<CDeFactoReportRow>> children;
    std::map<int, QString> texts;
    std::map<int, quint16> styles;

private:
    void CopyFrom(const CDeFactoReportRow &other)
    {
        id = other.id;
        kind = other.kind;
        image = other.image;
        leaf = other.leaf;
        style = other.style;
        parent = nullptr;
        colour = other.colour;
        caption = other.caption;
        texts = other.texts;
        styles = other.styles;
        children.clear();
        children.reserve(other.children.size());
        for (const auto &child : other.children) {
            children.push_back(std::make_unique<CDeFactoReportRow>(*child));
            children.back()->parent = this;
        }
    }
};

class CDeFactoReportData : public ITreeReport
{
public:
    CDeFactoReportData() { root.colour = kDeFactoDefaultColour; }
    ~CDeFactoReportData() override = default;
    CDeFactoReportData(const CDeFactoReportData &) = delete;
    CDeFactoReportData &operator=(const CDeFactoReportData &) = delete;

    // Appends a copy of the row (with its children, texts and styles) to
    // the parent's children; the index of the copy, -1 without a parent.
    int AddRow(CDeFactoReportRow *parent, const CDeFactoReportRow &row)
    {
        if (!parent)
            return -1;
        parent->children.push_back(std::make_unique<CDeFactoReportRow>(row));
        parent->children.back()->parent = parent;
        return int(parent->children.size()) - 1;
    }
    int GetColumnCount() const { return int(columns.size()); }
    // A copy of the column record; an empty one out of range.
    CDeFactoReportColumn GetColumn(int index) const
    {
        return index >= 0 && index < GetColumnCount() ? columns[size_t(index)] : CDeFactoReportColumn();
    }

    QString GetReportTitle() const override { return title; }
    int GetHeaderRowCount() const override { return headerRows; }
    int GetReportColumnCount() const override { return GetColumnCount(); }
    // The printout's captions: without the month, which the group row shows.
    QString GetColumnCaption(int column) const override { return GetColumn(column).plainCaption; }
    QString GetColumnGroupCaption(int column) const override { return GetColumn(column).groupCaption; }
    const ITreeReportRow &GetRootRow() const override { return root; }

    std::vector<CDeFactoReportColumn> columns;
    CDeFactoReportRow root;
    QString title;
    int headerRows = 1; // 2 when split by months
};
