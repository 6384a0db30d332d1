#pragma once

#include "catalog/PriceLookup.h"
#include "catalog/gui/TreeDragDropView.h"
#include "shell/controls/CatalogPanes.h"
#include "shell/controls/ImageList.h"

#include <QIcon>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class CCatalogCursor;
class CTreeDropTarget;
class QLabel;
class QMenu;

// Commands of the price pane (menu 215).
enum PricePaneCommand {
    kCmdPricePaneInfo = 32923,
    kCmdPricePaneFind = 32942,
    kCmdPricePaneDelete = 32816,
};

// The price database pane: one root per resource kind and its auxiliary
// variant, the main source's sections, resources and price rows below
// them, read when a branch first opens. Sections remember in the database
// whether they stay open. Items carry the record id (a root its kind bit,
// plus 0x10000 for the auxiliary variant); the image tells the node kind.
class CTreePrices : public CTreeDragDropView, public ICatalogPane, public IPricePaneDisplay
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CTreePrices(QWidget *parent = nullptr);
    ~CTreePrices() override;

    void FillRoots();
    // The root of kind 32, 64, 128 or 256 (its auxiliary variant with the
    // flag); null for other kinds.
    QTreeWidgetItem *GetKindRoot(int kind, bool auxiliary) const;
    // Reads the kind's branch again and selects the record that was
    // selected, when it is still there; the root, or null.
    QTreeWidgetItem *RefreshKind(int kind, bool auxiliary);

    // ICatalogPane
    void SetInfoStatic(QLabel *label) override;
    void SetOwnerBar(CTabControlBar *bar) override;
    void FillPane() override { FillRoots(); }

    bool IsCommandEnabled(int command) const;
    bool IsCommandChecked(int command) const;
    bool RunCommand(int command);
    QMenu *CreateContextMenu();
    CTreeDropTarget *GetDropTarget() const { return m_dropTarget.get(); }

    // IPricePaneDisplay: what a price stored from an estimate changes.
    void SetPriceRowText(int rowId, const QString &text) override;
    void AddPriceRowItem(int resourceId, int rowId, const QString &text) override;
    bool AddRootResourceItem(int kind, bool auxiliary, int resourceId, const QString &text) override;
    void Redraw() override;

protected:
    void startDrag(Qt::DropActions actions) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QTreeWidgetItem *NewItem(const QString &text, int image, qint64 data);
    void AddPlaceholder(QTreeWidgetItem *item);
    // Fills the level under the item (a root reads the top level).
    void FillLevel(QTreeWidgetItem *parent, CCatalogCursor *parentCursor, int parentId, int kind, bool auxiliary);
    void OnItemExpanded(QTreeWidgetItem *item);
    void OnItemCollapsed(QTreeWidgetItem *item);
    void OnSelectionChanged();
    int KindOf(QTreeWidgetItem *item) const;
    // Searched from the first root down, by item data and image.
    QTreeWidgetItem *FindByDataAndImage(qint64 data, int image) const;

    CImageList m_images;
    std::vector<QIcon> m_icons;
    std::array<QTreeWidgetItem *, 8> m_roots{};
    QTreeWidgetItem *m_reselect = nullptr;
    int m_reselectId = 0;
    std::unique_ptr<CTreeDropTarget> m_dropTarget;
    QPointer<QLabel> m_infoStatic;
    QPointer<CTabControlBar> m_ownerBar;
    int m_busyDepth = 0;
    int m_filling = 0; // expansions while filling are not the user's
};
