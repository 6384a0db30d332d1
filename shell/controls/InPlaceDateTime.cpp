/*
 * Edits a date in place over a cell and reports the result once through EditEnded, with the item,
 * column, date and the key that ended the edit, then deletes itself. Return, Escape and Tab end
 * the edit with that key. Losing focus ends it without a key, except while the calendar popup
 * holds focus.
 */
#include "shell/controls/InPlaceDateTime.h"

#include "shell/controls/InPlaceSupport.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

constexpr int kMinimumHeight = 25;

} // namespace

CInPlaceDateTime::CInPlaceDateTime(QWidget *parent, const QRect &rect, unsigned, int id, int item, int column,
                                   const QDate &date)
    : QDateEdit(parent), m_id(id), m_item(item), m_column(column), m_initDate(date)
{
    setObjectName(QString::number(id));
    setCalendarPopup(true);
    QRect area = rect;
    // Rectangles lower than the minimum height are raised to it, and the top stays where it is.
    if (area.height() < kMinimumHeight)
        area.setHeight(kMinimumHeight);
    setGeometry(area);
    setDate(date);
    show();
    setFocus(Qt::OtherFocusReason);
}

bool CInPlaceDateTime::IsCalendarOpen() const
{
    const QCalendarWidget *calendar = calendarWidget();
    return calendar && calendar->window()->isVisible();
}

bool CInPlaceDateTime::event(QEvent *event)
{
    // Keys that IsEditorOwnKey picks are claimed here, so window shortcuts do not take them from
    // the editor.
    if (event->type() == QEvent::ShortcutOverride && IsEditorOwnKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Tab would otherwise move between the date's sections.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            EndWithKey(VK_TAB);
            return true;
        }
    }
    return QDateEdit::event(event);
}

void CInPlaceDateTime::keyPressEvent(QKeyEvent *event)
{
    const int key = VirtualKeyOf(event);
    if (key == VK_RETURN || key == VK_ESCAPE) {
        EndWithKey(key);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void CInPlaceDateTime::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    // Focus moving to the calendar popup does not end the edit.
    if (event->reason() != Qt::PopupFocusReason && !IsCalendarOpen())
        EndEdit();
}

void CInPlaceDateTime::EndWithKey(int key)
{
    // The key is stored before focus moves, because moving focus can run focusOutEvent and EndEdit
    // first. That call then reports this key, and the later call returns at once.
    m_endKey = key;
    FocusEditorHost(this);
    EndEdit();
}

void CInPlaceDateTime::EndEdit()
{
    // m_ended makes the notification go out only once, however many paths reach here.
    if (m_ended)
        return;
    m_ended = true;
    InPlaceEditNotify notify;
    notify.idFrom = m_id;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = m_item;
    notify.subItem = m_column;
    notify.endKey = m_endKey;
    notify.date = date();
    emit EditEnded(notify);
    hide();
    // Deleted later, so the handler that ended the edit can still return through this object.
    deleteLater();
}
