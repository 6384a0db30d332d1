/*
 * Runs the in-place text field. The constructor places and focuses the field and applies the first
 * key. event and keyPressEvent turn Tab, Enter, Esc and the page or arrow keys into an end key.
 * Every way out passes through EndEdit, which the m_ended flag lets run once. EndWithKey records
 * the key, hands the focus to the list and then ends at once, so the focus-out that follows finds
 * the edit already ended. Grow widens the field after typed text, up to the parent's contents
 * rectangle.
 */
#include "shell/controls/InPlaceEdit.h"

#include "shell/controls/InPlaceSupport.h"

#include <QFocusEvent>
#include <QKeyEvent>

CInPlaceEdit::CInPlaceEdit(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                           const QString &initText, int firstKey)
    : QLineEdit(parent), m_id(id), m_item(item), m_column(column), m_initText(initText)
{
    setObjectName(QString::number(id));
    setFrame(true);
    // Only the two low style bits choose the alignment; ES_LEFT (0) matches neither test and keeps
    // the default left alignment.
    if ((style & ES_ALIGNMASK) == ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if ((style & ES_ALIGNMASK) == ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setGeometry(rect);
    setText(initText);
    show();
    setFocus(Qt::OtherFocusReason);
    // ApplyFirstKey returns true only when it typed a character, and only then can the text have
    // outgrown the cell.
    if (ApplyFirstKey(this, firstKey, false))
        Grow();
}

bool CInPlaceEdit::event(QEvent *event)
{
    // Accepting the ShortcutOverride stops Tab, Enter, Esc and mnemonics from being used as dialog
    // shortcuts, so they arrive here as key presses.
    if (event->type() == QEvent::ShortcutOverride && IsEditorOwnKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught here because QWidget::event would otherwise use it to move the focus
        // before keyPressEvent sees it; Backtab ends with the same VK_TAB code.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            EndWithKey(VK_TAB);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent *event)
{
    if (IsMnemonicKey(event)) {
        event->accept();
        return;
    }
    const int key = VirtualKeyOf(event);
    if (key == VK_RETURN) {
        EndWithKey(VK_RETURN);
        return;
    }
    if (key == VK_ESCAPE) {
        // The text is restored first, so the record that EndEdit sends carries the initial text.
        setText(m_initText);
        EndWithKey(VK_ESCAPE);
        return;
    }
    // Without Ctrl and with the flag off, arrows and page keys fall through and move the caret
    // inside the field.
    if (IsPageOrArrowKey(key) && ((event->modifiers() & Qt::ControlModifier) || m_arrowsEnd)) {
        EndWithKey(key);
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Keys that produce no text, such as caret moves, skip Grow.
    if (!event->text().isEmpty())
        Grow();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup of the edit's own (its context menu) keeps the edit open.
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

void CInPlaceEdit::EndWithKey(int key)
{
    m_endKey = key;
    // Moving the focus also leads to focusOutEvent; m_ended makes that second EndEdit return
    // early.
    FocusEditorHost(this);
    // A window without the focus sends no focus-out: end here all the same.
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    if (m_ended)
        return;
    // The flag is set before the emit, so a handler that moves the focus again cannot send a
    // second record.
    m_ended = true;
    InPlaceEditNotify notify;
    notify.idFrom = m_id;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = m_item;
    notify.subItem = m_column;
    notify.endKey = m_endKey;
    notify.text = text();
    emit EditEnded(notify);
    hide();
    // deleteLater rather than delete, because EndEdit may run inside one of this widget's own
    // event handlers.
    deleteLater();
}

void CInPlaceEdit::Grow()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Two spaces of margin are added: for the text "abc" the wanted width is the advance of "abc
    // ".
    const int wanted = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= width())
        return;
    // widest is the room from the field's left edge to the parent's right content edge; for
    // example, x 100 and a contents right of 299 give 200. The check after qMin stops the field
    // from shrinking when it already reaches past that edge.
    const int widest = parent->contentsRect().right() + 1 - x();
    const int newWidth = qMin(wanted, widest);
    if (newWidth > width())
        resize(newWidth, height());
}
