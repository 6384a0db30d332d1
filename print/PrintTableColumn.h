#pragma once

#include <QtGlobal>

// 32-bit colours of cells, rows and columns: red + green * 256 + blue *
// 65536, or this value for "not set".
inline constexpr quint32 kPrintColorNotSet = 0xFF000000;

// A column of a printable table: what the builder asks for and what the
// layout computed. Widths are device units of the layout device.
class CPrintTableColumn
{
public:
    explicit CPrintTableColumn(int requestedWidth = -1);
    virtual ~CPrintTableColumn();
    CPrintTableColumn(const CPrintTableColumn &) = delete;
    CPrintTableColumn &operator=(const CPrintTableColumn &) = delete;

    bool IsAutomatic() const { return m_requestedWidth < 0; }

    // Negative: automatic; 0 or more: a fixed width.
    int m_requestedWidth;
    // Computed; -1 before the layout.
    int m_width = -1;
    int m_minWidth = -1;
    int m_naturalWidth = -1;
    // 0: not set.
    quint16 m_style = 0;
    // The computed minimum width never falls below it.
    int m_minWidthFloor = 0;
    quint32 m_textColor = kPrintColorNotSet;
    quint32 m_backColor = kPrintColorNotSet;
    // 1: a horizontal page may begin at this column; cleared where a row
    // leaves the column's slot empty (the slot belongs to a span).
    int m_breakable = 1;
    // Horizontal page (strip) from 1, written by pagination.
    int m_horizontalPage = 1;
};
