#pragma once

#include "shell/controls/CatalogPanes.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/LabelEdit.h"
#include "shell/controls/TreeDragDropCtrl.h"

#include <QIcon>
#include <QPointer>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CCatalogCursor;
class CDataSource;

class CTreeDropTarget;
class QLabel;
class QMenu;

// Commands of the norms pane (menu 178).
enum NormsCommand {
    kCmdNormsCopy = 57634,
    kCmdNormsPaste = 57637,
    kCmdNormsNewSection = 32903,
    kCmdNormsNewSubsection = 32904,
    kCmdNormsRename = 32833,
    kCmdNormsDelete = 32831,
    kCmdNormsMoveUp = 32783,
    kCmdNormsMoveDown = 32784,
    kCmdNormsSort = 32901,
    kCmdNormsDetails = 32832,
    kCmdNormsInfoPane = 32923,
};

// The norms catalogue pane: the main catalogue's records, one root per
// provider database, then "Mani normatīvi" with the user's own norms.
// Branches are read when first opened; a norm shows its resources with
// their prices. Items carry the record id as item data; the image tells
// the group (norm, section, subtotal, the two kinds of root).
class CTreeNormativi : public CTreeDragDropCtrl, public ICatalogPane, public INormsSearch
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CTreeNormativi(QWidget *parent = nullptr);
    ~CTreeNormativi() override;

    void FillTree();
    void RefreshResourceLabels(QTreeWidgetItem *item);

    // ICatalogPane
    void SetInfoStatic(QLabel *label) override;
    void SetOwnerBar(CTabControlBar *bar) override;
    void FillPane() override { FillTree(); }
    // The pane has no search item, so a search changes nothing.
    void ShowSearch(const QString &text) override;

    // Where an item's record lives: its source and catalogue kind.
    CDataSource *SourceOf(QTreeWidgetItem *item) const;
    int KindOf(QTreeWidgetItem *item) const;
    int RootGroupOf(QTreeWidgetItem *item) const;
    int GroupOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *OwnNormsRoot() const;
    int GetFirstResourceImage() const { return m_firstResourceImage; }

    // Commands; each answers whether it changed something.
    bool IsCommandEnabled(int command) const;
    bool RunCommand(int command);
    bool DeleteSelected(bool ask = true);
    bool MoveSelectedUp();
    bool MoveSelectedDown();
    QTreeWidgetItem *AddSection(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter, bool rename = true);
    bool CopySelected();
    // Pastes the clipboard's block at the selected item, keeping its order.
    bool PasteClipboard();
    // Writes an `item` element as new records into a section or root, or
    // after a norm or subtotal; the new tree item, or null.
    QTreeWidgetItem *InsertElementIntoNorms(pugi::xml_node element, QTreeWidgetItem *target);
    // Label editing: the pane stores the name and sets the text itself.
    bool BeginRename(QTreeWidgetItem *item);
    bool EndRename(QTreeWidgetItem *item, const QString &text);
    CLabelEdit *GetLabelEdit() const { return m_labelEdit; }

    QMenu *CreateContextMenu();

    // The command a key runs in the pane, or 0.
    static int KeyCommand(const QKeyEvent *event);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions actions) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QTreeWidgetItem *NewItem(const QString &text, int image, qint64 data);
    void FillChildren(QTreeWidgetItem *parent, CDataSource *source, int kind, int parentId);
    void FillResources(QTreeWidgetItem *norm, CDataSource *source, int kind, int normId);
    void AddPlaceholder(QTreeWidgetItem *item);
    void OnItemExpanding(QTreeWidgetItem *item);
    void OnSelectionChanged();
    void ShowRecordInLanguageBar();
    bool CanChange(QTreeWidgetItem *item) const;
    void StoreOrdersAfterMove(QTreeWidgetItem *moved, QTreeWidgetItem *formerPrevious);

    CImageList m_images;
    std::vector<QIcon> m_icons;
    int m_firstResourceImage = 0;
    std::unique_ptr<CTreeDropTarget> m_dropTarget;
    QPointer<CLabelEdit> m_labelEdit;
    QPointer<QLabel> m_infoStatic;
    QPointer<CTabControlBar> m_ownerBar;
    int m_busyDepth = 0;
};
