#pragma once

#include "core/gui/XmlWidgets.h"

#include <QComboBox>
#include <QLineEdit>

class CInPlaceList;

// The editable field of an in-place list: its keys end the list's edit
// like the list's own, and mnemonics are swallowed.
class CInPlaceListEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CInPlaceListEdit(CInPlaceList *list);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CInPlaceList *m_list;
};

// A combo box over one cell of a list: pick-only (CBS_DROPDOWNLIST) or with
// an editable field (CBS_DROPDOWN) that completes typed text from the
// entries. It takes the focus when made, and when it loses the focus it
// reports the edit once through EditEnded (with the chosen entry's item
// data when an entry is chosen) and deletes itself. The host fills it
// after making it; filling does not choose an entry of itself.
class CInPlaceList : public QComboBox
{
    Q_OBJECT
public:
    // The rectangle is the cell's, in the parent's coordinates.
    CInPlaceList(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                 const QString &initText, int firstKey);

    // Sets the drop-down width; a pick-only list opens its list, an
    // editable one with caretToEnd puts the caret after the text.
    void DropDown(bool caretToEnd);
    int GetDroppedWidth() const { return m_droppedWidth; }

    void SetArrowsEnd(bool on) { m_arrowsEnd = on; }
    bool GetArrowsEnd() const { return m_arrowsEnd; }
    bool IsCompletionOn() const { return m_complete; }

    void showPopup() override;

signals:
    void EditEnded(const InPlaceEditNotify &notify);

protected:
    friend class CInPlaceListEdit;

    // The text the record carries.
    virtual QString EditText() const;
    // The widest the drop-down list may be.
    virtual int DropDownCap() const { return 200; }
    // Keys of the list and of its field; true when the key was taken.
    bool HandleKey(QKeyEvent *event);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void EndWithKey(int key);
    void EndEdit();
    void OnTextEdited();

    int m_id = 0;
    int m_item = -1;
    int m_column = -1;
    QString m_initText;
    int m_endKey = 0;
    int m_droppedWidth = 0;
    bool m_arrowsEnd = false;
    bool m_complete = true;
    bool m_ended = false;
};
