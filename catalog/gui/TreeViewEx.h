#pragma once

#include "catalog/gui/TreeDragDropView.h"

#include <memory>

class CTreeDropTarget;

// A tree view that takes drops and starts norm drags (kind 1) even when an
// item has no image. No pane creates one; the drop target knows its class.
class CTreeViewEx : public CTreeDragDropView
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CTreeViewEx(QWidget *parent = nullptr);
    ~CTreeViewEx() override;

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    std::unique_ptr<CTreeDropTarget> m_dropTarget;
};
