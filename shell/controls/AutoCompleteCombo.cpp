/*
 * Completion runs only on user edits. keyPressEvent records whether the key allows completion,
 * then the textEdited signal that key causes calls CompleteComboText. Its result is kept as the
 * last-found index.
 */
#include "shell/controls/AutoCompleteCombo.h"

#include "shell/controls/ComboSupport.h"

#include <QKeyEvent>
#include <QLineEdit>

CAutoCompleteCombo::CAutoCompleteCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The completion is the combo's own.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CAutoCompleteCombo::OnTextEdited);
}

void CAutoCompleteCombo::showPopup()
{
    // Measured here, then applied after QComboBox::showPopup has set the popup's own size.
    m_droppedWidth = DropDownWidth(this, 0);
    QComboBox::showPopup();
    ApplyDroppedWidth(this, m_droppedWidth);
}

void CAutoCompleteCombo::keyPressEvent(QKeyEvent *event)
{
    m_complete = event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete;
    QComboBox::keyPressEvent(event);
}

void CAutoCompleteCombo::OnTextEdited()
{
    if (m_complete)
        m_lastFound = CompleteComboText(this);
}
