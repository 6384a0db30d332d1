/*
 * Runs the in-place combo box and, when it is editable, the line edit it uses. Keys from either
 * widget go through CInPlaceList::HandleKey. HandleKey ends the edit on Tab, Enter and Esc, and on
 * the page or arrow keys with Ctrl held or the arrows-end flag set; for any other key it decides
 * whether typed text is completed from the entries. EndEdit sends one record with the text and,
 * when an entry stands chosen, that entry's item data, then deletes the combo. m_ended guards
 * EndEdit against the focus-out that follows EndWithKey.
 */
#include "shell/controls/InPlaceList.h"

#include "shell/controls/ComboSupport.h"
#include "shell/controls/InPlaceSupport.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

CInPlaceListEdit::CInPlaceListEdit(CInPlaceList *list) : QLineEdit(list), m_list(list)
{
    setObjectName(QStringLiteral("1001"));
}

bool CInPlaceListEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && IsEditorOwnKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab and Backtab map to VK_TAB, which HandleKey always takes, so the focus chain never
        // moves out of the field.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_list->HandleKey(key))
            return true;
    }
    return QLineEdit::event(event);
}

void CInPlaceListEdit::keyPressEvent(QKeyEvent *event)
{
    // The combo hands its keys on to the field; keys sent to the field
    // itself end the edit the same way.
    if (IsMnemonicKey(event) || m_list->HandleKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

CInPlaceList::CInPlaceList(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                           const QString &initText, int firstKey)
    : QComboBox(parent), m_id(id), m_item(item), m_column(column), m_initText(initText)
{
    setObjectName(QString::number(id));
    setMaxVisibleItems(20);
    setInsertPolicy(QComboBox::NoInsert);
    // Without a placeholder the combo would choose entry 0 as the host adds it.
    setPlaceholderText(QStringLiteral(" "));
    // Any other type value, such as CBS_DROPDOWNLIST, builds a pick-only combo with no line edit.
    const bool editable = (style & CBS_TYPEMASK) == CBS_DROPDOWN;
    if (editable) {
        setLineEdit(new CInPlaceListEdit(this));
        // Qt's own completer is removed; completion comes from CompleteComboText in OnTextEdited
        // instead, gated by m_complete.
        setCompleter(nullptr);
        // textEdited fires only on user edits, not on setEditText, so neither the initial text nor
        // the restore on Esc triggers completion.
        connect(lineEdit(), &QLineEdit::textEdited, this, &CInPlaceList::OnTextEdited);
    }
    setGeometry(rect);
    // The host adds the entries afterwards and chooses one itself.
    if (editable)
        setEditText(initText);
    show();
    setFocus(Qt::OtherFocusReason);
    if (editable)
        ApplyFirstKey(lineEdit(), firstKey, true);
}

void CInPlaceList::DropDown(bool caretToEnd)
{
    // The width is worked out even for an editable list, where no popup opens now, so
    // GetDroppedWidth can report it.
    m_droppedWidth = DropDownWidth(this, DropDownCap());
    if (!isEditable())
        showPopup();
    else if (caretToEnd)
        lineEdit()->end(false);
}

void CInPlaceList::showPopup()
{
    m_droppedWidth = DropDownWidth(this, DropDownCap());
    QComboBox::showPopup();
    // The width is applied after QComboBox::showPopup has sized the popup view itself.
    ApplyDroppedWidth(this, m_droppedWidth);
}

QString CInPlaceList::EditText() const
{
    return currentText();
}

bool CInPlaceList::HandleKey(QKeyEvent *event)
{
    const int key = VirtualKeyOf(event);
    if (key == VK_TAB || key == VK_RETURN) {
        EndWithKey(key);
        return true;
    }
    if (key == VK_ESCAPE) {
        // A pick-only list has no field to restore, so its chosen entry stays and EndEdit still
        // reports its data.
        if (isEditable())
            setEditText(m_initText);
        EndWithKey(VK_ESCAPE);
        return true;
    }
    if (IsPageOrArrowKey(key) && ((event->modifiers() & Qt::ControlModifier) || m_arrowsEnd)) {
        EndWithKey(key);
        return true;
    }
    // Any other key turns completion on again; deleting turns it off, so
    // that what was deleted does not come back.
    m_complete = key != VK_BACK && key != VK_DELETE;
    return false;
}

bool CInPlaceList::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && IsEditorOwnKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && HandleKey(key))
            return true;
    }
    return QComboBox::event(event);
}

void CInPlaceList::keyPressEvent(QKeyEvent *event)
{
    if (IsMnemonicKey(event) || HandleKey(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CInPlaceList::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // The list's own drop-down takes the focus: the edit goes on.
    const QWidget *popup = view()->window();
    // Both conditions keep the edit open: a popup focus reason, or a visible drop-down window
    // separate from the combo's own window.
    if (event->reason() != Qt::PopupFocusReason && !(popup != window() && popup->isVisible()))
        EndEdit();
}

void CInPlaceList::OnTextEdited()
{
    if (m_complete)
        CompleteComboText(this);
}

void CInPlaceList::EndWithKey(int key)
{
    m_endKey = key;
    FocusEditorHost(this);
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_ended)
        return;
    m_ended = true;
    InPlaceEditNotify notify;
    notify.idFrom = m_id;
    notify.mask = InPlaceEditNotify::MaskText;
    notify.item = m_item;
    notify.subItem = m_column;
    notify.endKey = m_endKey;
    // EditText is virtual, so a subclass can change the text the record carries without touching
    // this logic.
    notify.text = EditText();
    const int selected = currentIndex();
    // An editable field whose text was changed away from the entry holds no choice.
    if (selected >= 0 && (!isEditable() || itemText(selected) == currentText())) {
        notify.mask |= InPlaceEditNotify::MaskParam;
        // Item data that does not convert to an int gives 0.
        notify.param = itemData(selected).toInt();
    }
    emit EditEnded(notify);
    hide();
    // deleteLater, because EndEdit can run from inside this widget's own event handlers.
    deleteLater();
}
