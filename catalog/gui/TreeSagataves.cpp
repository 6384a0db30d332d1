/*
 * Shows favourite estimate files that are kept as favorite elements in the settings document, one
 * root per entry. A root whose type is nonzero gets a placeholder child; its first expansion reads
 * the file and puts the file's item tree in place of the placeholder. Adding or relocating checks
 * the document kind, offers to drop other entries for the same file, writes the entry, saves the
 * user settings and sorts the roots again. Menu and key commands pass through RunCommand, which
 * checks IsCommandEnabled first. A drag reads the root's file again and holds that document in
 * m_dragDocument while the drag carries one of its elements.
 */
#include "catalog/gui/TreeSagataves.h"

#include "catalog/Favorites.h"
#include "catalog/gui/CatalogImages.h"
#include "catalog/gui/CatalogServices.h"
#include "catalog/gui/TreeDropTarget.h"
#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/AppSettings.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/PropertiesDialogHost.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace {

// A function-local static, so a chooser set through SetFileChooser serves every pane; while it is
// empty, AddFavorite shows the file dialog instead.
CTreeSagataves::FileChooser &Chooser()
{
    static CTreeSagataves::FileChooser chooser;
    return chooser;
}

QString FileFilter()
{
    return QtFileFilter(LoadString(kIdsEstimateFileFilter));
}

// The menu's commands in the order of their texts.
const int kMenuCommands[] = {kCmdFavoriteOpen,     kCmdFavoriteDetails, kCmdFavoriteAdd,
                             kCmdFavoriteRelocate, kCmdFavoriteDetach,  kCmdFavoriteRefresh};

} // namespace

void CTreeSagataves::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

CTreeSagataves::CTreeSagataves(QWidget *parent) : CTreeDragDropView(parent)
{
    setObjectName(QStringLiteral("Sagataves"));
    AddCatalogImages(m_images, kIdbDocuments);
    // The document images come first, so the item strip added next starts at this index;
    // FillDocumentItems adds it to each item's image.
    m_nImageOffset = m_images.GetImageCount();
    m_images.AddStrip(QImage(QStringLiteral(":/velm/bitmaps/tree_items_160.png")), QColor(255, 0, 255));
    SetImageList(&m_images);
    setDragEnabled(true);
    connect(this, &QTreeWidget::itemExpanded, this, &CTreeSagataves::OnItemExpanded);
}

pugi::xml_node CTreeSagataves::SettingsDocument() const
{
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    return settings ? pugi::xml_node(*settings) : pugi::xml_node();
}

void CTreeSagataves::AddPlaceholder(QTreeWidgetItem *item)
{
    // Data 0 marks the branch as unread: OnItemExpanded fills a root only while its first child
    // carries 0.
    QTreeWidgetItem *placeholder = InsertItem(LoadString(kIdsPleaseWaitReading), 0, 0, item);
    SetItemData(placeholder, 0);
}

QTreeWidgetItem *CTreeSagataves::InsertRoot(pugi::xml_node entry)
{
    const int type = LeadingInt(XmlAttr(entry, "type"));
    // The image is the type plus one, e.g. type 2 gives image 3. A type of 0 gives image 1 and no
    // placeholder, so that root never expands.
    QTreeWidgetItem *item = InsertItem(FormatFavoriteLabel(entry, m_nFormat), type + 1, type + 1);
    SetItemData(item, LeadingInt(XmlAttr(entry, "id")));
    if (type != 0)
        AddPlaceholder(item);
    return item;
}

// Taking the roots out and putting them back loses expansion and selection, so both are recorded
// first and restored after the stable sort. Roots with equal labels keep their old order.
void CTreeSagataves::SortRoots()
{
    // Taking the roots out forgets what was open and selected.
    QTreeWidgetItem *current = currentItem();
    const bool selected = current && current->isSelected();
    QList<QTreeWidgetItem *> roots, expanded;
    while (topLevelItemCount() > 0) {
        if (topLevelItem(0)->isExpanded())
            expanded << topLevelItem(0);
        roots << takeTopLevelItem(0);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](QTreeWidgetItem *a, QTreeWidgetItem *b) { return a->text(0) < b->text(0); });
    addTopLevelItems(roots);
    for (QTreeWidgetItem *item : expanded)
        item->setExpanded(true);
    if (current && selected)
        SelectItem(current);
}

void CTreeSagataves::FillTree()
{
    int busy = 0;
    CWaitCursor wait(busy);
    clear();
    const pugi::xml_node settings = SettingsDocument();
    // The XPath matches favorite elements at any depth. Each entry is refreshed before the check,
    // and an entry that lacks an id or a type gets no root.
    for (const pugi::xpath_node &x : XmlSelectNodes(settings, "//favorite")) {
        const pugi::xml_node entry = x.node();
        RefreshFavorite(entry);
        if (entry.attribute("id") && entry.attribute("type"))
            InsertRoot(entry);
    }
    SortRoots();
}

bool CTreeSagataves::AddFavorite(QTreeWidgetItem *relocate, bool useActiveDocument)
{
    if (useActiveDocument) {
        // The frame's active document is preferred, then the application's active one. A document
        // with no path (never saved) adds nothing, and its DOM is passed on so the file is not
        // read again.
        IVelmFrame *frame = VelmFrame();
        CVelmDoc *doc = frame ? frame->GetActiveVelmDoc() : nullptr;
        CDocumentBase *active = doc ? doc : AppServices().GetActiveDocument();
        if (!active || active->GetPathName().isEmpty())
            return false;
        return AddFavoriteFile(relocate, active->GetPathName(), active->GetDom());
    }
    // An empty path means cancel, from the dialog or from a test chooser alike.
    const QString path = Chooser() ? Chooser()(this)
                                   : QFileDialog::getOpenFileName(this, QString(), QString(), FileFilter(), nullptr,
                                                                  QFileDialog::ReadOnly);
    if (path.isEmpty())
        return false;
    return AddFavoriteFile(relocate, path);
}

bool CTreeSagataves::AddFavoriteFile(QTreeWidgetItem *relocate, const QString &path, XmlDocPtr document)
{
    // Only roots can be relocated; a document item gives false.
    if (relocate && relocate->parent())
        return false;
    if (!document)
        document = ReadFavoriteFile(path);
    if (!document)
        return false;
    const int kind = int(GetDocumentKind(*document));
    if (kind != dkEstimate && kind != dkSimple) {
        VelmMessageBox(kIdsFavoriteWrongKind, MB_OK | MB_ICONWARNING);
        return false;
    }
    const pugi::xml_node settings = SettingsDocument();
    if (!settings)
        return false;
    // The id is 0 when adding, or the relocated root's entry id, which also locates the entry to
    // rewrite below.
    const int relocatedId = relocate ? int(GetItemData(relocate)) : 0;
    const std::vector<pugi::xml_node> others = FindFavoritesOfFile(settings, path, relocatedId);
    // On Yes, every other entry for the file leaves the settings and its roots leave the tree. The
    // inner loop runs backwards, so deleting a root does not shift the indices still to visit. On
    // No the duplicates stay and the entry is still written.
    if (!others.empty() && VelmMessageBox(kIdsFavoriteDuplicate, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        for (const pugi::xml_node other : others) {
            const qint64 id = LeadingInt(XmlAttr(other, "id"));
            for (int i = topLevelItemCount() - 1; i >= 0; --i)
                if (GetItemData(topLevelItem(i)) == id)
                    delete topLevelItem(i);
            XmlRemoveChild(other.parent(), other, false);
        }
    }
    // Relocating rewrites the existing entry; adding appends a new one.
    pugi::xml_node entry = relocate ? FindFavorite(settings, relocatedId) : AppendFavorite(settings);
    if (!entry)
        return false;
    WriteFavorite(entry, path, kind, *document);
    SaveUserSettings(g_Settings);

    if (relocate) {
        // The old file's items go, and a new placeholder makes the next expansion read the new
        // file. The root is collapsed after sorting because SortRoots reopens roots that were
        // open.
        qDeleteAll(relocate->takeChildren());
        relocate->setText(0, FormatFavoriteLabel(entry, m_nFormat));
        SetItemImage(relocate, kind + 1, kind + 1);
        AddPlaceholder(relocate);
        SortRoots();
        relocate->setExpanded(false);
        return true;
    }
    QTreeWidgetItem *item = InsertRoot(entry);
    SortRoots();
    SelectItem(item);
    return true;
}

void CTreeSagataves::OnItemExpanded(QTreeWidgetItem *item)
{
    // Returns at once for document items, for roots without children, and for a branch already
    // read (first child with nonzero data).
    if (!item || item->parent() || item->childCount() == 0 || GetItemData(item->child(0)) != 0)
        return;
    const pugi::xml_node entry = FindFavorite(SettingsDocument(), int(GetItemData(item)));
    const XmlDocPtr document = entry ? ReadFavoriteFile(XmlAttr(entry, "file")) : XmlDocPtr();
    // The placeholder goes even when the file cannot be read. Such a root keeps image 1 and no
    // children, so it is not read again until the tree is refilled or the entry relocated.
    delete item->child(0);
    const int kind = document ? int(GetDocumentKind(*document)) : 0;
    if (kind == dkEstimate || kind == dkSimple) {
        SetItemImage(item, kind + 1, kind + 1);
        FillDocumentItems(FavoriteDataFile(document), item);
    } else {
        SetItemImage(item, 1, 1);
    }
}

void CTreeSagataves::FillDocumentItems(pugi::xml_node element, QTreeWidgetItem *parent)
{
    for (const pugi::xml_node node : OrderedFavoriteItems(element)) {
        // For example, with an image offset of 20 and a node kind index of 3, the image is 20 + 8
        // * 3 = 44.
        const int image = m_nImageOffset + 8 * NodeKindIndex(LeadingInt(XmlAttr(node, "type")));
        QTreeWidgetItem *item = InsertItem(XmlAttr(node, "name"), image, image, parent);
        SetItemData(item, LeadingInt(XmlAttr(node, "id")));
        // The recursion builds the whole subtree at once, as deep as the file's nesting.
        FillDocumentItems(node, item);
    }
}

void CTreeSagataves::SetNameFormat(int pattern)
{
    // Built anew from the entries' fields: a part of the old label may hold
    // hyphens of its own.
    const pugi::xml_node settings = SettingsDocument();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        // A root with data 0 has no entry to look up.
        if (GetItemData(item) == 0)
            continue;
        if (const pugi::xml_node entry = FindFavorite(settings, int(GetItemData(item))))
            item->setText(0, FormatFavoriteLabel(entry, pattern));
    }
    SortRoots();
    // Stored after relabelling, so roots inserted later use the new pattern.
    m_nFormat = pattern;
}

QTreeWidgetItem *CTreeSagataves::SelectedRoot() const
{
    QTreeWidgetItem *item = currentItem();
    // Only a top-level current item that is also selected counts; otherwise null, which disables
    // most commands.
    return item && !item->parent() && item->isSelected() ? item : nullptr;
}

void CTreeSagataves::OnOpen()
{
    QTreeWidgetItem *item = SelectedRoot();
    const pugi::xml_node entry = item ? FindFavorite(SettingsDocument(), int(GetItemData(item))) : pugi::xml_node();
    const QString file = XmlAttr(entry, "file");
    // Nothing opens when the entry gives no file or when user right 0 equals 2.
    if (file.isEmpty() || g_Settings.GetUserRight(0) == 2)
        return;
    if (IVelmFrame *frame = VelmFrame())
        frame->OpenDocumentFile(ResolveFilePath(file));
}

void CTreeSagataves::OnDetails()
{
    QTreeWidgetItem *item = SelectedRoot();
    IPropertiesDialogHost *host = GetPropertiesDialogHost();
    if (!item || !host)
        return;
    const pugi::xml_node entry = FindFavorite(SettingsDocument(), int(GetItemData(item)));
    // The file is read from disk on every call, and it is shown only when that read succeeds.
    if (const XmlDocPtr document = entry ? ReadFavoriteFile(XmlAttr(entry, "file")) : XmlDocPtr())
        host->ShowProperties(this, 2, document);
}

void CTreeSagataves::OnDetach()
{
    QTreeWidgetItem *item = SelectedRoot();
    if (!item || VelmMessageBox(kIdsFavoriteDetach, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const pugi::xml_node entry = FindFavorite(SettingsDocument(), int(GetItemData(item)));
    if (!entry)
        return;
    // The index is taken before the root is deleted. Selection then moves to the root above it;
    // for the first root, max(0, -1) = 0 selects the new first root, and none when the list is now
    // empty.
    XmlRemoveChild(entry.parent(), entry, false);
    const int index = indexOfTopLevelItem(item);
    delete item;
    if (QTreeWidgetItem *next = topLevelItem(std::max(0, index - 1)))
        SelectItem(next);
}

bool CTreeSagataves::IsCommandEnabled(int command) const
{
    // Add and Refresh need no selection, Details also needs a properties host, and unknown
    // commands are never enabled.
    switch (command) {
    case kCmdFavoriteAdd:
    case kCmdFavoriteRefresh:
        return true;
    case kCmdFavoriteDetails:
        return SelectedRoot() && GetPropertiesDialogHost();
    case kCmdFavoriteOpen:
    case kCmdFavoriteRelocate:
    case kCmdFavoriteDetach:
        return SelectedRoot() != nullptr;
    default:
        return false;
    }
}

bool CTreeSagataves::RunCommand(int command)
{
    // Each caller passes through this check, so a disabled command runs nothing and reports false.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdFavoriteOpen:
        OnOpen();
        break;
    case kCmdFavoriteDetails:
        OnDetails();
        break;
    case kCmdFavoriteAdd:
        AddFavorite(nullptr, false);
        break;
    case kCmdFavoriteRelocate:
        AddFavorite(SelectedRoot(), false);
        break;
    case kCmdFavoriteDetach:
        OnDetach();
        break;
    case kCmdFavoriteRefresh:
        FillTree();
        break;
    default:
        return false;
    }
    return true;
}

QMenu *CTreeSagataves::CreateContextMenu()
{
    auto *menu = new QMenu(this);
    // Texts come from consecutive string ids after kIdsMenuFavorites, so kMenuCommands must keep
    // the order of those strings. Separators go before Add and Refresh, and each action is named
    // by its id, e.g. command32858.
    for (size_t i = 0; i < std::size(kMenuCommands); ++i) {
        const int command = kMenuCommands[i];
        if (command == kCmdFavoriteAdd || command == kCmdFavoriteRefresh)
            menu->addSeparator();
        QAction *action = menu->addAction(LoadString(kIdsMenuFavorites + 1 + unsigned(i)), this,
                                          [this, command] { RunCommand(command); });
        action->setObjectName(QStringLiteral("command%1").arg(command));
        action->setEnabled(IsCommandEnabled(command));
    }
    return menu;
}

void CTreeSagataves::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint point = event->pos();
    // A menu opened from the keyboard appears half a row height inside the current item's corner.
    // With no current item the rectangle is empty and the viewport's origin is used.
    if (event->reason() != QContextMenuEvent::Mouse) {
        QTreeWidgetItem *item = currentItem();
        const QRect rect = item ? visualItemRect(item) : QRect();
        point = viewport()->mapTo(this, rect.topLeft() + QPoint(rect.height() / 2, rect.height() / 2));
    }
    QMenu *menu = CreateContextMenu();
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(point));
}

void CTreeSagataves::keyPressEvent(QKeyEvent *event)
{
    // Only an unmodified Delete detaches; with any modifier the key goes to the base view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        OnDetach();
        event->accept();
        return;
    }
    CTreeDragDropView::keyPressEvent(event);
}

void CTreeSagataves::startDrag(Qt::DropActions)
{
    OnBeginDrag(currentItem());
}

bool CTreeSagataves::OnBeginDrag(QTreeWidgetItem *item)
{
    // Roots do not drag. The item's root leads to the entry and file, and the dragged element is
    // found in the file by the item's data as its id.
    if (!item || !item->parent())
        return false;
    QTreeWidgetItem *root = item;
    while (root->parent())
        root = root->parent();
    const pugi::xml_node entry = FindFavorite(SettingsDocument(), int(GetItemData(root)));
    XmlDocPtr document = entry ? ReadFavoriteFile(XmlAttr(entry, "file")) : XmlDocPtr();
    if (!document)
        return false;
    const pugi::xml_node node =
        XmlSelectNode(*document, "//item[@id=$id]", {{"id", QString::number(GetItemData(item))}});
    if (!node)
        return false;
    // The node belongs to this document, so the member keeps the document alive while the drag
    // uses it. True only when BeginCatalogDrag returns 1.
    m_dragDocument = document;
    return BeginCatalogDrag(DragSourceFavourites, this, item, m_dragDocument, node) == 1;
}
