#pragma once

#include "catalog/PricesTreeRules.h"
#include "shell/controls/TreeDragDropCtrl.h"

#include <functional>

// The tree of the prices dialog: item pages, the drag start of own records
// and the context menu's enabling. The dialog sets the menu and the
// resource kind shown, and checks its fields before a drag.
class CPricesTreeCtrl : public CTreeDragDropCtrl
{
    Q_OBJECT
public:
    explicit CPricesTreeCtrl(QWidget *parent = nullptr);

    void SetContextMenuId(int id) { m_contextMenuId = id; }
    int GetContextMenuId() const { return m_contextMenuId; }
    // 32, 64, 128 or 256; the drop target reads them as properties.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    void SetAuxiliary(bool auxiliary);
    bool GetAuxiliary() const { return m_auxiliary; }

    int GetItemPage(QTreeWidgetItem *item) const;
    PricesMenuFlags GetMenuFlags() const;
    // The dialog's data exchange; a drag starts only when it passes.
    void SetDataExchange(std::function<bool()> exchange) { m_dataExchange = std::move(exchange); }
    // Whether a drag of the item may start (and then was started).
    bool BeginDrag(QTreeWidgetItem *item);
    // Where the menu opens: the pointer, or the middle of the item's label.
    QPoint MenuPoint(const QPoint &pointer) const;

protected:
    void startDrag(Qt::DropActions actions) override;

private:
    int m_contextMenuId = 0;
    int m_kind = 64;
    bool m_auxiliary = false;
    std::function<bool()> m_dataExchange;
};
