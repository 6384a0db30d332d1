#pragma once

#include "catalog/gui/TreeDragDropView.h"
#include "platform/XmlDom.h"
#include "shell/controls/CatalogPanes.h"
#include "shell/controls/FavoritesTree.h"
#include "shell/controls/ImageList.h"

#include <QString>
#include <functional>

class QMenu;

// Commands of the favourites pane (menu 189).
enum FavoritesCommand {
    kCmdFavoriteOpen = 32880,
    kCmdFavoriteDetails = 32851,
    kCmdFavoriteAdd = 32858,
    kCmdFavoriteRelocate = 32852,
    kCmdFavoriteDetach = 32853,
    kCmdFavoriteRefresh = 32879,
};

// The "Sagataves" pane: frequently used estimate files, one root per file
// labelled by number, date and customer; a root opens to the file's item
// tree, read from disk once, whose items drag into an estimate. The list
// lives in the settings document and reaches the user settings file when
// an entry is added or relocated.
class CTreeSagataves : public CTreeDragDropView, public ICatalogPane, public IFavoritesTree
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CTreeSagataves(QWidget *parent = nullptr);

    void FillTree();
    // The file of the active document, or one chosen in a file dialog;
    // relocating gives the entry of the item another file. True when an
    // entry was added or relocated.
    bool AddFavorite(QTreeWidgetItem *relocate, bool useActiveDocument);
    // The same with the file and its content given (null: read the file).
    bool AddFavoriteFile(QTreeWidgetItem *relocate, const QString &path, XmlDocPtr document = {});
    void OnOpen();
    void OnDetails();
    void OnDetach();
    void OnItemExpanded(QTreeWidgetItem *item);
    // Drags a document item (roots do not drag); true when a drag started.
    bool OnBeginDrag(QTreeWidgetItem *item);

    bool IsCommandEnabled(int command) const;
    bool RunCommand(int command);
    QMenu *CreateContextMenu();
    int GetNameFormat() const { return m_nFormat; }
    // The image of a root: its document kind + 1 (1 for an unreadable file).
    int GetImageOffset() const { return m_nImageOffset; }

    // IFavoritesTree
    void SetNameFormat(int pattern) override;
    // ICatalogPane
    void FillPane() override { FillTree(); }

    // Tests answer the file dialog: the chosen path, empty for cancel.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void SetFileChooser(FileChooser chooser);

protected:
    void startDrag(Qt::DropActions actions) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTreeWidgetItem *InsertRoot(pugi::xml_node entry);
    void AddPlaceholder(QTreeWidgetItem *item);
    void SortRoots();
    void FillDocumentItems(pugi::xml_node element, QTreeWidgetItem *parent);
    QTreeWidgetItem *SelectedRoot() const;
    pugi::xml_node SettingsDocument() const;

    CImageList m_images{16, 16};
    int m_nImageOffset = 0;
    int m_nFormat = 0;
    // The file whose element a drag carries.
    XmlDocPtr m_dragDocument;
};
