/*
 * Paints each row of the tree-list grid itself once columns exist: the row image, the caption in
 * the first column, and the other columns' texts in header order, with selection, focus and grid
 * lines. Cell texts come from one of three sources, chosen by mode: the estimate node info in the
 * document modes, the host's row interface when one is set, or the change-act row. It also runs
 * the caption's in-place edit. Before an editor opens it asks the host through BeginLabelEdit, and
 * it hands the result to the tree's FinishLabelEdit.
 */
#include "view/treelist/TreeListDelegate.h"

#include "core/TreeItemKinds.h"
#include "document/NodeInfo.h"
#include "shell/controls/LabelEdit.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFocusRect>

CTreeListDelegate::CTreeListDelegate(CTreeListItemsCtrl *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

int CTreeListDelegate::LabelLeft(const QRect &cell) const
{
    // As the tree's hit test measures it: the image with a margin each side.
    const int margin = m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
    // A 16-pixel image with a focus margin of 2 (3 with the added pixel) puts the label 22 pixels
    // right of the cell's left edge.
    return cell.left() + m_tree->iconSize().width() + 2 * margin;
}

void CTreeListDelegate::DrawCellText(QPainter *painter, const QString &text, const QRect &cell, int cellWidth,
                                     int alignment)
{
    // Empty text, or a cell no wider than the 4 pixels kept free at its right, draws nothing.
    if (text.isEmpty())
        return;
    const QRect rect(cell.left(), cell.top(), cellWidth - 4, cell.height());
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QString shown = FitCellText(painter->fontMetrics(), text, cellWidth);
    const Qt::Alignment horizontal =
        alignment == 1 ? Qt::AlignRight : (alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    painter->drawText(rect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

bool CTreeListDelegate::HasRowData(QTreeWidgetItem *item) const
{
    // Checks the sources in the same order as CellText, so a row has data exactly when CellText
    // has a source to ask.
    const int mode = m_tree->GetMode();
    if (IsDocumentMode(mode))
        return m_tree->GetNodeInfo(item) != nullptr;
    if (m_tree->GetRows())
        return m_tree->GetItemData(item) != 0;
    if (mode == tlmChangeActs)
        return m_tree->GetChangeActRow(item) != nullptr;
    return false;
}

QString CTreeListDelegate::CellText(QTreeWidgetItem *item, int column, int group) const
{
    const int mode = m_tree->GetMode();
    if (IsDocumentMode(mode)) {
        const CNodeInfo *info = m_tree->GetNodeInfo(item);
        return info ? EstimateCellText(column, group, *info) : QString();
    }
    if (const ITreeListRows *rows = m_tree->GetRows()) {
        const qint64 data = m_tree->GetItemData(item);
        // An item data of 0 means the host gave the row no record.
        return data ? rows->CellText(mode, column, data) : QString();
    }
    if (mode == tlmChangeActs) {
        const CChangeActRow *row = m_tree->GetChangeActRow(item);
        return row ? ChangeActCellText(column, *row) : QString();
    }
    return {};
}

void CTreeListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeWidgetItem *item = m_tree->ItemOf(index);
    // Without columns, or for an index with no item, the standard painting is used.
    if (!m_tree->HasColumns() || !item) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Saving and restoring the painter keeps PaintRow's font and pen changes from reaching other
    // rows.
    painter->save();
    PaintRow(painter, option, item);
    painter->restore();
}

void CTreeListDelegate::PaintRow(QPainter *painter, const QStyleOptionViewItem &option, QTreeWidgetItem *item) const
{
    const QPalette &palette = m_tree->palette();
    const int mode = m_tree->GetMode();
    const bool focused = m_tree->hasFocus();
    const bool selected = m_tree->IsItemSelected(item);
    const bool dropTarget = m_tree->GetDropHilightItem() == item;
    const QHeaderView *header = m_tree->GetHeader();
    const int columns = header->count();
    const int offset = m_tree->GetScrollOffset();
    // Columns are walked in visual order: logicalIndex(0) is the column shown first, whatever its
    // number after moves.
    const int firstColumn = columns > 0 ? header->logicalIndex(0) : -1;
    const int firstWidth = m_tree->GetColumnWidth(firstColumn);
    // The offset is zero or negative, so firstRight is where the first column ends on screen.
    const int firstRight = offset + firstWidth;
    const QRect cell = option.rect;
    const int top = cell.top();
    const int height = cell.height();
    const int labelLeft = LabelLeft(cell);

    // The row's image, where the tree puts it.
    const int margin = m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
    const QSize iconSize = m_tree->iconSize();
    item->icon(0).paint(painter, QRect(QPoint(cell.left() + margin, top + (height - iconSize.height()) / 2), iconSize));

    // The row's own colour: an estimate item's format colour when the user
    // wants them.
    QColor itemColor = palette.color(QPalette::Text);
    // Format colours apply only in the estimate mode, only when the user has switched them on, and
    // never to subitems; the attribute holds a colour reference as an integer.
    if (mode == tlmEstimate && m_tree->UsesItemColors()) {
        const CNodeInfo *info = m_tree->GetNodeInfo(item);
        const pugi::xml_attribute colour =
            info && !info->m_bSubitem ? info->m_node.attribute("item_fmt_clr") : pugi::xml_attribute();
        if (colour)
            itemColor = ColorFromColorRef(quint32(ParseIntUtf8(colour.value())));
    }
    const ITreeListRows *rows = m_tree->GetRows();
    const qint64 data = rows ? m_tree->GetItemData(item) : 0;
    // Bold text comes only from the host's row interface.
    const bool bold = data && rows->IsBold(mode, data);

    // From the label (or the first column's end, when the label lies beyond
    // it) to the last column's end.
    const int rowLeft = columns >= 2 ? qMin(labelLeft, firstRight) : labelLeft;
    const QRect row(QPoint(rowLeft, top), QPoint(offset + m_tree->GetTotalWidth() - 1, top + height - 1));
    QColor textColor = itemColor;
    // A selected or drop-target row is filled with the highlight colour while the tree has focus,
    // and with the button colour otherwise. Only a selected row in a focused tree gets the focus
    // frame.
    if (selected || dropTarget) {
        painter->fillRect(row, palette.color(focused ? QPalette::Highlight : QPalette::Button));
        if (selected && focused) {
            QStyleOptionFocusRect focus;
            focus.initFrom(m_tree);
            focus.rect = row;
            focus.backgroundColor = palette.color(QPalette::Highlight);
            m_tree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_tree);
        }
        if (focused)
            textColor = palette.color(QPalette::HighlightedText);
    } else {
        // For an unselected row, only the caption's own width is cleared to the base colour, not
        // the whole row.
        const int labelWidth = m_tree->fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
        painter->fillRect(QRect(labelLeft, top, labelWidth, height), palette.color(QPalette::Base));
    }

    const QPen gridPen(palette.color(QPalette::Disabled, QPalette::Text), 1);
    const bool gridLines = m_tree->HasGridLines();
    if (gridLines) {
        painter->setPen(gridPen);
        // The horizontal line runs under the row to the client's right edge; the vertical one
        // marks the end of the first column.
        painter->drawLine(row.left(), top + height - 1, m_tree->ClientWidth(), top + height - 1);
        painter->drawLine(firstRight - 1, top, firstRight - 1, top + height - 2);
    }

    QFont font = m_tree->font();
    if (bold)
        font.setWeight(QFont::Bold);
    painter->setFont(font);
    painter->setPen(textColor);
    // The caption starts 2 pixels past the label. Its width is the first column's width less the
    // part left of the caption, measured from where the scrolled column starts.
    const int captionLeft = labelLeft + 2;
    DrawCellText(painter, m_tree->GetItemCaption(item, true), QRect(captionLeft, top, firstRight - captionLeft, height),
                 firstWidth - (captionLeft - offset), m_tree->GetColumnFormat(firstColumn));

    // Single-column grids and rows without data stop after the caption.
    if (columns < 2 || !HasRowData(item))
        return;
    // The group derived from the row's image is passed to every cell's text.
    const int group = TreeImageToGroup(m_tree->GetItemImage(item));
    const int clientWidth = m_tree->ClientWidth();
    int left = firstRight;
    // Only what the client shows.
    for (int position = 1; position < columns && left < clientWidth; ++position) {
        const int column = header->logicalIndex(position);
        const int width = m_tree->GetColumnWidth(column);
        DrawCellText(painter, CellText(item, column, group), QRect(left, top, width, height), width,
                     m_tree->GetColumnFormat(column));
        if (gridLines) {
            painter->setPen(gridPen);
            painter->drawLine(left + width - 1, top, left + width - 1, top + height - 2);
            // The pen goes back to the text colour for the next cell's text.
            painter->setPen(textColor);
        }
        left += width;
    }
}

QWidget *CTreeListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    QTreeWidgetItem *item = m_tree->ItemOf(index);
    if (!item)
        return nullptr;
    QString text = item->text(0);
    bool cancel = false;
    // The host may change the starting text or cancel; a cancelled edit opens no editor.
    emit m_tree->BeginLabelEdit(item, &text, &cancel);
    if (cancel)
        return nullptr;
    // The tree keeps the text and the index so that setEditorData can fill the editor and the edit
    // can be finished later.
    m_tree->m_labelEditText = text;
    m_tree->m_labelEditIndex = index;
    // Esc puts the text from before the edit back.
    auto *editor = new CLabelEdit(text, parent);
    editor->setFont(m_tree->font());
    return editor;
}

bool CTreeListDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        auto *editor = qobject_cast<QWidget *>(object);
        // A focus loss while the editor's window is hidden is not passed to the base filter, so it
        // neither commits nor closes the edit.
        if (editor && editor->window()->isHidden())
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void CTreeListDelegate::setEditorData(QWidget *editor, const QModelIndex &) const
{
    // The editor gets the text the host chose in BeginLabelEdit, not the item's own text.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(m_tree->GetLabelEditText());
}

void CTreeListDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    // The edited text goes to the tree's FinishLabelEdit rather than to the model.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        m_tree->FinishLabelEdit(m_tree->ItemOf(index), edit->text());
}

void CTreeListDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    // Over the caption's cell.
    const QHeaderView *header = m_tree->GetHeader();
    const int firstWidth = header->count() > 0 ? m_tree->GetColumnWidth(header->logicalIndex(0)) : 0;
    const int left = LabelLeft(option.rect);
    // With columns, the editor ends at the first column's scrolled right edge; it is always at
    // least 40 pixels wide.
    const int right = m_tree->HasColumns() ? m_tree->GetScrollOffset() + firstWidth : option.rect.right();
    editor->setGeometry(left, option.rect.top(), qMax(right - left, 40), option.rect.height());
}
