/*
 * A tree view that owns a drop target registered at construction and starts a norm drag from its
 * current item, ignoring Qt's drop actions.
 */
#include "catalog/gui/TreeViewEx.h"

#include "catalog/gui/TreeDropTarget.h"

CTreeViewEx::CTreeViewEx(QWidget *parent) : CTreeDragDropView(parent)
{
    setDragEnabled(true);
    m_dropTarget = std::make_unique<CTreeDropTarget>();
    m_dropTarget->Register(this);
}

CTreeViewEx::~CTreeViewEx() = default;

void CTreeViewEx::startDrag(Qt::DropActions)
{
    if (QTreeWidgetItem *item = currentItem())
        BeginCatalogDrag(DragSourceNorms, this, item, {}, {}, nullptr, true);
}
