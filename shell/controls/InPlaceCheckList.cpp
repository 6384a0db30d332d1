/*
 * Adds check states to the in-place list. It keeps them in a host map keyed by each entry's item
 * data, and it draws the closed combo with the checked entries' text taken from CCheckListSupport.
 */
#include "shell/controls/InPlaceCheckList.h"

#include "shell/controls/CheckListSupport.h"

#include <QAbstractItemView>
#include <QStylePainter>

CInPlaceCheckList::CInPlaceCheckList(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                                     const QString &initText, int firstKey)
    : CInPlaceList(parent, rect, style, id, item, column, initText, firstKey)
{
    // The support gets two callbacks, one reading an entry's state and one flipping it.
    m_support = new CCheckListSupport(
        this, [this](int index) { return GetCheck(index); }, [this](int index) { Flip(index); });
}

void CInPlaceCheckList::SetCheckMap(QHash<int, int> *map)
{
    m_checks = map;
    m_support->Invalidate();
    update();
}

void CInPlaceCheckList::SetCheck(int index, int state)
{
    if (!m_checks || index < 0 || index >= count())
        return;
    // States are keyed by item data, not index: entry 2 with data 7 is stored under 7.
    m_checks->insert(itemData(index).toInt(), state);
    m_support->Invalidate();
    update();
    // The open list's viewport is repainted too, since its boxes show the state.
    view()->viewport()->update();
}

int CInPlaceCheckList::GetCheck(int index) const
{
    if (!m_checks || index < 0 || index >= count())
        return 0;
    return m_checks->value(itemData(index).toInt(), 0);
}

QString CInPlaceCheckList::GetDisplayText() const
{
    return m_support->DisplayText();
}

void CInPlaceCheckList::Flip(int index)
{
    // Any nonzero state flips to 0, and 0 flips to 1.
    SetCheck(index, GetCheck(index) ? 0 : 1);
    emit CheckChanged(index);
}

void CInPlaceCheckList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The closed box shows the joined checked texts instead of the current entry, with no icon.
    option.currentText = GetDisplayText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
