/*
 * Key and focus helpers shared by the in-place editors. Key events are reduced to the VirtualKey
 * codes that end-of-edit records carry, then sorted into page or arrow keys, mnemonics and keys
 * the editor keeps for itself. The first key that opened an edit is applied to its field. Ending
 * an edit hands the focus to the list the editor stands on.
 */
#include "shell/controls/InPlaceSupport.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLineEdit>

int VirtualKeyOf(const QKeyEvent *event)
{
    // Backtab also maps to VK_TAB, and Return and keypad Enter share VK_RETURN, so the records do
    // not tell these apart.
    switch (event->key()) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return VK_NONE;
    }
}

bool IsPageOrArrowKey(int virtualKey)
{
    // The arrows are 37 to 40 in a row; VK_END and VK_HOME (35, 36) lie between the page keys and
    // the arrows and are excluded.
    return virtualKey == VK_PRIOR || virtualKey == VK_NEXT || (virtualKey >= VK_LEFT && virtualKey <= VK_DOWN);
}

bool IsMnemonicKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A printable first character is required, so Alt alone, or Alt with a key that gives no
    // printable text, is not a mnemonic.
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !event->text().isEmpty() &&
           event->text().at(0).isPrint();
}

bool IsEditorOwnKey(const QKeyEvent *event)
{
    const int key = VirtualKeyOf(event);
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || IsMnemonicKey(event);
}

QWidget *EditorHost(QWidget *editor)
{
    QWidget *parent = editor ? editor->parentWidget() : nullptr;
    if (!parent)
        return nullptr;
    // Item views put editors on their viewport; the focus then goes to the scroll area around it,
    // which is the list itself.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(parent->parentWidget()); area && area->viewport() == parent)
        return area;
    return parent;
}

void FocusEditorHost(QWidget *editor)
{
    if (QWidget *host = EditorHost(editor))
        host->setFocus(Qt::OtherFocusReason);
    else
        editor->clearFocus();
}

bool ApplyFirstKey(QLineEdit *edit, int firstKey, bool listField)
{
    const int firstSelectAll = listField ? VK_PRIOR : 32;
    if (firstKey == 1 || firstKey == VK_RETURN) {
        edit->end(false);
    } else if (firstKey == VK_BACK) {
        edit->end(false);
        edit->backspace();
    } else if ((!listField && firstKey == VK_TAB) || (firstKey >= firstSelectAll && firstKey <= VK_DOWN)) {
        edit->selectAll();
    } else {
        // The whole text is selected first, so the inserted character replaces it: the first key
        // 'x' on "old" leaves "x".
        edit->selectAll();
        const char32_t character = char32_t(firstKey);
        edit->insert(QString::fromUcs4(&character, 1));
        return true;
    }
    return false;
}
