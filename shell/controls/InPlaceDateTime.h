#pragma once

#include "core/gui/XmlWidgets.h"

#include <QDate>
#include <QDateEdit>

// A date field with its calendar over one cell of a list, at least 25
// pixels high. It takes the focus when made; Tab, Enter and Esc end it,
// and so does losing the focus to anything but its own calendar. It
// reports the edit once through EditEnded (the date, an empty text) and
// deletes itself.
class CInPlaceDateTime : public QDateEdit
{
    Q_OBJECT
public:
    CInPlaceDateTime(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                     const QDate &date);

    QDate GetInitialDate() const { return m_initDate; }
    bool IsCalendarOpen() const;

signals:
    void EditEnded(const InPlaceEditNotify &notify);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void EndWithKey(int key);
    void EndEdit();

    int m_id = 0;
    int m_item = -1;
    int m_column = -1;
    QDate m_initDate;
    int m_endKey = 0;
    bool m_ended = false;
};
