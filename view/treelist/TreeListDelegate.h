#pragma once

#include <QStyledItemDelegate>

class CTreeListItemsCtrl;
class QTreeWidgetItem;

// Paints the rows of the tree-list grid as a table: the tree keeps its own
// lines and buttons, the delegate draws each row's image, its caption in
// the first displayed column and one text per further column, in the
// columns' display order, each with its own alignment, with the selection
// colours, bold rows, item colours and grid lines. The label editor covers
// the caption's cell.
class CTreeListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CTreeListDelegate(CTreeListItemsCtrl *tree);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Draws the text fitted to the cell width (FitCellText), on one line,
    // vertically centred, aligned 0 left, 1 right, 2 centre, in the cell's
    // left part of the cell width less 4 pixels; nothing for an empty text
    // or an empty rectangle.
    static void DrawCellText(QPainter *painter, const QString &text, const QRect &cell, int cellWidth, int alignment);

    // Where the label of a row whose cell (the tree's column) has that
    // rectangle begins: right of its image.
    int LabelLeft(const QRect &cell) const;

protected:
    // The label editor's focus leaving as its window closes ends nothing:
    // a half-typed name is not stored on the way out.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void PaintRow(QPainter *painter, const QStyleOptionViewItem &option, QTreeWidgetItem *item) const;
    QString CellText(QTreeWidgetItem *item, int column, int group) const;
    bool HasRowData(QTreeWidgetItem *item) const;

    CTreeListItemsCtrl *m_tree;
};
