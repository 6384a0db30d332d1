/*
 * Turns a QComboBox into a check list. The support object filters the popup's view and viewport so
 * that left clicks and Space flip entries through the owner's callback while the list stays open.
 * It also cancels any current selection and caches the joined checked texts until the model
 * changes. The delegate draws each row as a style check box followed by elided text, reading
 * states only through the owner's getter.
 */
#include "shell/controls/CheckListSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

int EntryHeightOf(const QFontMetrics &metrics)
{
    // Line height plus leading plus 2 pixels; for example, height 13 with leading 0 gives 15.
    return metrics.height() + metrics.leading() + 2;
}

} // namespace

CCheckListSupport::CCheckListSupport(QComboBox *combo, GetCheckFn getCheck, FlipFn flip)
    : QObject(combo), m_combo(combo), m_getCheck(std::move(getCheck)), m_flip(std::move(flip))
{
    // A placeholder keeps the combo from choosing entry 0 when the first
    // entry comes in; the selection field shows the checked texts instead.
    combo->setPlaceholderText(QStringLiteral(" "));
    // The delegate shares the owner's getter, so rows draw the state the owner reports.
    combo->setItemDelegate(new CCheckListDelegate(m_getCheck, combo));
    QAbstractItemView *view = combo->view();
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // Any index the combo selects is reset at once. The reset itself emits -1, which the check
    // ignores, so it does not recurse.
    connect(combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index != -1)
            m_combo->setCurrentIndex(-1);
    });
    QAbstractItemModel *model = combo->model();
    // Any change to rows or their data drops the cached text, including the setItemData writes of
    // SetCheck.
    connect(model, &QAbstractItemModel::rowsInserted, this, &CCheckListSupport::Invalidate);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CCheckListSupport::Invalidate);
    connect(model, &QAbstractItemModel::modelReset, this, &CCheckListSupport::Invalidate);
    connect(model, &QAbstractItemModel::dataChanged, this, &CCheckListSupport::Invalidate);
}

QString CCheckListSupport::DisplayText() const
{
    // Rebuilt on the first call after invalidation; no checked entries gives an empty string.
    if (!m_textValid) {
        QStringList texts;
        for (int i = 0; i < m_combo->count(); ++i) {
            if (m_getCheck(i))
                texts.append(m_combo->itemText(i));
        }
        m_text = texts.join(QStringLiteral("; "));
        m_textValid = true;
    }
    return m_text;
}

int CCheckListSupport::EntryHeight() const
{
    return EntryHeightOf(m_combo->fontMetrics());
}

bool CCheckListSupport::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = m_combo->view();
    if (watched == view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click flips the entry again, like a second press, and is consumed; a single
        // press is not consumed.
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // A click below the last entry gives an invalid index and flips nothing.
                const QModelIndex index = view->indexAt(mouse->position().toPoint());
                if (index.isValid())
                    m_flip(index.row());
            }
            // The press goes on: it moves the list's current entry.
            return event->type() == QEvent::MouseButtonDblClick;
        }
        // Consuming the left release keeps the popup open; releases of other buttons pass through.
        case QEvent::MouseButtonRelease:
            // A release would choose the entry and close the list.
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        default:
            break;
        }
    } else if (watched == view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space with Ctrl or Alt is left to the view. Otherwise Space flips the current row and is
        // consumed even when there is no current row.
        if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (view->currentIndex().isValid())
                m_flip(view->currentIndex().row());
            return true;
        }
        // Consumed before the view sees it, so Enter closes the list without committing the
        // current row.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_combo->hidePopup();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

CCheckListDelegate::CCheckListDelegate(CCheckListSupport::GetCheckFn getCheck, QObject *parent)
    : QStyledItemDelegate(parent), m_getCheck(std::move(getCheck))
{
}

void CCheckListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    const QPalette &colors = option.palette;
    painter->save();
    painter->fillRect(option.rect, colors.color(selected ? QPalette::Highlight : QPalette::Base));

    const QFontMetrics metrics(option.font);
    // The check column is a line height plus leading plus 6 pixels wide; sizeHint uses the same
    // width, so rows measure what they draw.
    const int boxWidth = metrics.height() + metrics.leading() + 6;
    QStyleOptionButton box;
    box.rect = QRect(option.rect.left(), option.rect.top() + 1, boxWidth, option.rect.height() - 2);
    // The style's indicator width, clamped to the cell's inner height, then centred in the column.
    const int indicator = qMin(box.rect.height(), style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget));
    box.rect =
        QRect(box.rect.center().x() - indicator / 2, box.rect.center().y() - indicator / 2, indicator, indicator);
    box.palette = colors;
    box.state = QStyle::State_Enabled | (m_getCheck(index.row()) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);

    // Text starts one space's advance after the box column and is elided on the right to fit.
    const QRect textRect = option.rect.adjusted(boxWidth + metrics.horizontalAdvance(QLatin1Char(' ')), 0, 0, 0);
    painter->setFont(option.font);
    painter->setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // The focus frame is drawn only on a row that is both focused and selected.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected)) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.palette = colors;
        focus.backgroundColor = colors.color(QPalette::Highlight);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

QSize CCheckListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    const int boxWidth = metrics.height() + metrics.leading() + 6;
    // Box column plus a space and the full text, so the popup can measure its widest entry
    // unelided; for example, a 21 px box, 4 px space and 80 px text give 105.
    return {boxWidth + metrics.horizontalAdvance(QLatin1Char(' ') + index.data(Qt::DisplayRole).toString()),
            EntryHeightOf(metrics)};
}
