/*
 * Places each managed widget at its base rectangle, with each edge shifted by a percentage of how
 * far the window has grown past the base size. AddWidget registers or updates a widget's entry.
 * setGeometry and PlacedRect both pass the growth to Place, which does the arithmetic. A window
 * smaller than the base counts as zero growth, so widgets never shrink below their base
 * rectangles. The base size is also the layout's size hint and minimum size. Set it with
 * SetBaseSize before the first layout pass.
 */
#include "view/ViewLayoutMap.h"

#include <QWidget>
#include <QWidgetItem>

CViewLayoutMap::CViewLayoutMap(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

CViewLayoutMap::~CViewLayoutMap()
{
    // The layout owns the QWidgetItems it created or was given. Items removed with takeAt are the
    // caller's to free.
    for (Entry &e : m_entries)
        delete e.item;
}

// Linear search by widget; -1 when the widget is not managed.
int CViewLayoutMap::IndexOf(const QWidget *widget) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].item->widget() == widget)
            return int(i);
    }
    return -1;
}

void CViewLayoutMap::AddWidget(QWidget *widget, const QRect &base, int left, int top, int right, int bottom)
{
    if (!widget)
        return;
    const int index = IndexOf(widget);
    if (index >= 0) {
        // Replacing an entry keeps its existing layout item and updates only the rectangle and
        // shares.
        m_entries[size_t(index)] = {m_entries[size_t(index)].item, base, left, top, right, bottom};
    } else {
        // Makes the widget a child of the layout's parent widget.
        addChildWidget(widget);
        m_entries.push_back({new QWidgetItem(widget), base, left, top, right, bottom});
    }
    invalidate();
}

bool CViewLayoutMap::Contains(const QWidget *widget) const
{
    return IndexOf(widget) >= 0;
}

QRect CViewLayoutMap::GetBaseRect(const QWidget *widget) const
{
    const int index = IndexOf(widget);
    return index >= 0 ? m_entries[size_t(index)].base : QRect();
}

void CViewLayoutMap::SetBaseRect(QWidget *widget, const QRect &base)
{
    const int index = IndexOf(widget);
    if (index < 0)
        return;
    m_entries[size_t(index)].base = base;
    invalidate();
}

void CViewLayoutMap::AdjustBaseRect(QWidget *widget, int dLeft, int dTop, int dRight, int dBottom)
{
    const int index = IndexOf(widget);
    // The edges are adjusted relative to the current base; an unmanaged widget is ignored.
    if (index >= 0)
        SetBaseRect(widget, m_entries[size_t(index)].base.adjusted(dLeft, dTop, dRight, dBottom));
}

QRect CViewLayoutMap::Place(const Entry &e, int dx, int dy)
{
    const QRect &b = e.base;
    // Integer shares as the resize kit computes them.
    const int left = b.left() + dx * e.left / 100;
    const int right = b.left() + b.width() + dx * e.right / 100;
    const int top = b.top() + dy * e.top / 100;
    const int bottom = b.top() + b.height() + dy * e.bottom / 100;
    // Width and height are clamped at 0 when the edges cross.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QRect CViewLayoutMap::PlacedRect(const QWidget *widget, const QSize &size) const
{
    const int index = IndexOf(widget);
    if (index < 0)
        return QRect();
    // Only growth counts; a window smaller than the base is placed as if it had the base size.
    const int dx = std::max(0, size.width() - m_base.width());
    const int dy = std::max(0, size.height() - m_base.height());
    return Place(m_entries[size_t(index)], dx, dy);
}

void CViewLayoutMap::addItem(QLayoutItem *item)
{
    // Items come only through AddWidget; one added otherwise keeps its place.
    const QRect base = item->widget() ? item->widget()->geometry() : item->geometry();
    // Zero shares keep the item at its current geometry.
    m_entries.push_back({item, base, 0, 0, 0, 0});
}

QLayoutItem *CViewLayoutMap::itemAt(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)].item : nullptr;
}

QLayoutItem *CViewLayoutMap::takeAt(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return nullptr;
    // Removes the entry and gives ownership of the item to the caller.
    QLayoutItem *item = m_entries[size_t(index)].item;
    m_entries.erase(m_entries.begin() + index);
    return item;
}

int CViewLayoutMap::count() const
{
    return int(m_entries.size());
}

QSize CViewLayoutMap::sizeHint() const
{
    return m_base;
}

// The form is never smaller than its base: its frame grows to show it.
QSize CViewLayoutMap::minimumSize() const
{
    return m_base;
}

void CViewLayoutMap::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Growth is measured against the base size, then each rectangle is moved to the layout's
    // origin.
    const int dx = std::max(0, rect.width() - m_base.width());
    const int dy = std::max(0, rect.height() - m_base.height());
    // Hidden controls are placed too, so that they show in place.
    for (const Entry &e : m_entries) {
        if (QWidget *w = e.item->widget())
            w->setGeometry(Place(e, dx, dy).translated(rect.topLeft()));
    }
}
