/*
 * Handles the keys of the tree-label editor in event. Tab, Enter, Esc and the mnemonics are
 * accepted at ShortcutOverride so that no shortcut takes them. On the key press itself, Esc
 * restores the old text, Closing reports the key and the editor closes.
 */
#include "shell/controls/LabelEdit.h"

#include "shell/controls/InPlaceSupport.h"

#include <QKeyEvent>

CLabelEdit::CLabelEdit(const QString &restoreText, QWidget *parent) : QLineEdit(parent), m_restoreText(restoreText) {}

bool CLabelEdit::event(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QLineEdit::event(event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!IsEditorOwnKey(key))
        return QLineEdit::event(event);
    event->accept();
    if (event->type() == QEvent::ShortcutOverride || IsMnemonicKey(key))
        return true;
    const int code = VirtualKeyOf(key);
    if (code == VK_ESCAPE)
        setText(m_restoreText);
    emit Closing(code);
    // The close is a queued call, so it does not run inside this event handler.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
}
