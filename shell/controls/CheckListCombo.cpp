/*
 * Stores each entry's check state as its item data and leaves drawing, event handling and the
 * joined display text to CCheckListSupport. Each change invalidates the cached text and repaints
 * both the combo and the open list.
 */
#include "shell/controls/CheckListCombo.h"

#include "shell/controls/CheckListSupport.h"

#include <QAbstractItemView>
#include <QStylePainter>

CCheckListCombo::CCheckListCombo(QWidget *parent) : QComboBox(parent)
{
    m_support = new CCheckListSupport(
        this, [this](int index) { return GetCheck(index); },
        [this](int index) {
            // A flip writes 1 or 0, so any nonzero state counts as checked and flips to 0.
            SetCheck(index, GetCheck(index) ? 0 : 1);
            emit CheckChanged(index);
        });
}

int CCheckListCombo::SetCheck(int index, int state)
{
    if (index < 0 || index >= count())
        return -1;
    setItemData(index, state);
    m_support->Invalidate();
    update();
    view()->viewport()->update();
    return 0;
}

int CCheckListCombo::GetCheck(int index) const
{
    // An index without an entry gives invalid data, which reads as 0.
    return itemData(index).toInt();
}

void CCheckListCombo::SetCheckAll(int state)
{
    for (int i = 0; i < count(); ++i)
        SetCheck(i, state);
}

QString CCheckListCombo::GetDisplayText() const
{
    return m_support->DisplayText();
}

void CCheckListCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label shows the checked texts instead of a current entry, which the support keeps at -1.
    option.currentText = GetDisplayText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
