/*
 * Sizes a combo's drop-down list and completes the typed text of an editable combo from its
 * entries.
 */
#include "shell/controls/ComboSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

int DropDownWidth(const QComboBox *combo, int cap)
{
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // For example, a widest text of 120, a scroll bar of 16 and a "0" of 7 give 143, which is then
    // clipped to cap and raised to the combo's width.
    int width = widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo) +
                metrics.horizontalAdvance(QLatin1Char('0'));
    if (cap > 0)
        width = qMin(width, cap);
    return qMax(width, combo->width());
}

void ApplyDroppedWidth(QComboBox *combo, int width)
{
    QWidget *popup = combo->view()->window();
    // Only a separate popup window that is open is resized; when the view sits in the combo's own
    // window, nothing is moved.
    if (popup == combo->window() || !popup->isVisible())
        return;
    QRect geometry = popup->geometry();
    geometry.setWidth(width);
    popup->setGeometry(geometry);
}

int CompleteComboText(QComboBox *combo)
{
    QLineEdit *edit = combo->lineEdit();
    if (!edit)
        return -1;
    const QString typed = edit->text();
    if (typed.isEmpty())
        return -1;
    // The caret is read before setText, which would move it.
    const int caretStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int caretEnd = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return -1;
    const QString entry = combo->itemText(found);
    combo->setCurrentIndex(found);
    if (edit->text() != entry)
        edit->setText(entry);
    // A caret inside the typed text keeps its selection. Otherwise the appended rest is selected:
    // typed "ab" with entry "abcd" selects 2 characters from position 2.
    if (caretEnd < typed.size())
        edit->setSelection(caretStart, caretEnd - caretStart);
    else
        edit->setSelection(int(typed.size()), int(entry.size() - typed.size()));
    return found;
}
