#pragma once

#include "core/gui/XmlWidgets.h"

#include <QLineEdit>

// A text field over one cell of a list. It takes the focus when made,
// widens itself as the text grows (up to the list's right edge, never
// narrower), and when it loses the focus it reports the edit once through
// EditEnded and deletes itself. Tab and Enter end it, Esc ends it with the
// initial text; page and arrow keys end it with Ctrl held or the
// arrows-end flag set. A host ends an edit early by taking the focus.
class CInPlaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    // The parent is the list's viewport (or the list); the rectangle is in
    // its coordinates. Style: ES_LEFT, ES_CENTER or ES_RIGHT.
    CInPlaceEdit(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                 const QString &initText, int firstKey);

    void SetArrowsEnd(bool on) { m_arrowsEnd = on; }
    bool GetArrowsEnd() const { return m_arrowsEnd; }

signals:
    void EditEnded(const InPlaceEditNotify &notify);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void EndWithKey(int key);
    void EndEdit();
    void Grow();

    int m_id = 0;
    int m_item = -1;
    int m_column = -1;
    QString m_initText;
    int m_endKey = 0;
    bool m_arrowsEnd = false;
    bool m_ended = false;
};
