#pragma once

#include <QTreeWidget>
#include <vector>

// A tree with several columns, each with its own alignment, width and
// look (display flags: 1 shaded background, 2 bold text) that every item
// inserted afterwards takes.
class CColumnTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CColumnTreeCtrl(QWidget *parent = nullptr);

    // Alignment 0 left, 1 right, 2 centre.
    void InsertColumn(const QString &caption, int alignment, int width, int displayFlags);
    void DeleteAllColumns();
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetDisplayFlags(int column) const;
    // A new item, last under the parent (the top level for null), in the
    // columns' look.
    QTreeWidgetItem *InsertItem(QTreeWidgetItem *parent, const QString &text, const QIcon &icon = QIcon());
    void SetItemText(QTreeWidgetItem *item, int column, const QString &text);

private:
    struct Column
    {
        int alignment;
        int displayFlags;
    };
    void ApplyLook(QTreeWidgetItem *item, int column) const;

    std::vector<Column> m_columns;
};
