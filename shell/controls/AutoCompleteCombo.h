#pragma once

#include <QComboBox>

// An editable combo that completes typed text from its entries (off after
// Backspace or Delete until the next other key) and opens a drop-down as
// wide as its widest entry. It keeps the index of the entry completion
// found last, which hosts take when nothing is selected.
class CAutoCompleteCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CAutoCompleteCombo(QWidget *parent = nullptr);

    // -1 when the last typed text matched nothing.
    int GetLastFound() const { return m_lastFound; }
    bool IsCompletionOn() const { return m_complete; }
    int GetDroppedWidth() const { return m_droppedWidth; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnTextEdited();

    bool m_complete = true;
    int m_lastFound = -1;
    int m_droppedWidth = 0;
};
