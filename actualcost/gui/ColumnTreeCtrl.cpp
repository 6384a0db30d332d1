/*
 * Pairs each QTreeWidget column with its own alignment code and display flags, kept in m_columns.
 * InsertColumn appends to both at the same index, and InsertItem applies every current column's
 * look to a new item. An item inserted before a column existed does not take that column's look
 * later. The column count is the size of m_columns.
 */
#include "actualcost/gui/ColumnTreeCtrl.h"

#include <QHeaderView>

namespace {

// Code 1 is right, 2 is centre, and any other value is left. Every case is centred vertically.
Qt::Alignment AlignmentOf(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The background used by columns with display flag 1.
const QColor kShade(240, 240, 240);

} // namespace

CColumnTreeCtrl::CColumnTreeCtrl(QWidget *parent) : QTreeWidget(parent)
{
    // The tree starts with no columns; InsertColumn adds them one at a time.
    setColumnCount(0);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Columns keep the widths they were given, because the last one does not stretch.
    header()->setStretchLastSection(false);
}

void CColumnTreeCtrl::InsertColumn(const QString &caption, int alignment, int width, int displayFlags)
{
    // The new index is the count before the push, so a third column gets index 2.
    const int index = int(m_columns.size());
    m_columns.push_back({alignment, displayFlags});
    setColumnCount(index + 1);
    QTreeWidgetItem *head = headerItem();
    head->setText(index, caption);
    head->setTextAlignment(index, AlignmentOf(alignment));
    setColumnWidth(index, width);
}

void CColumnTreeCtrl::DeleteAllColumns()
{
    m_columns.clear();
    setColumnCount(0);
}

int CColumnTreeCtrl::GetDisplayFlags(int column) const
{
    // A column out of range has no flags and reports 0.
    return column >= 0 && column < GetColumnCount() ? m_columns[size_t(column)].displayFlags : 0;
}

void CColumnTreeCtrl::ApplyLook(QTreeWidgetItem *item, int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return;
    const Column &look = m_columns[size_t(column)];
    item->setTextAlignment(column, AlignmentOf(look.alignment));
    // The flags combine, so 3 gives a shaded background and bold text.
    if (look.displayFlags & 1)
        item->setBackground(column, kShade);
    if (look.displayFlags & 2) {
        // A bold copy of the tree's font, set for this column only.
        QFont bold = font();
        bold.setBold(true);
        item->setFont(column, bold);
    }
}

QTreeWidgetItem *CColumnTreeCtrl::InsertItem(QTreeWidgetItem *parent, const QString &text, const QIcon &icon)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    if (!icon.isNull())
        item->setIcon(0, icon);
    // Only the columns that exist now are styled here.
    for (int column = 0; column < GetColumnCount(); ++column)
        ApplyLook(item, column);
    return item;
}

void CColumnTreeCtrl::SetItemText(QTreeWidgetItem *item, int column, const QString &text)
{
    // A null item is ignored.
    if (item)
        item->setText(column, text);
}
