#pragma once

#include "document/EstimateTree.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/MultiTree.h"
#include "view/treelist/TreeListRows.h"
#include "view/treelist/TreeListRules.h"

#include <QHash>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSet>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CNodeInfo;
class CTreeListCtrl;
class CTreeListDelegate;
class CTreeListRow;
class CVelmDoc;
class QHeaderView;
class QLineEdit;
class QMenu;
class QStandardItemModel;

// The tree of the tree-list grid: a multi-selection tree whose rows are
// painted as a table under the grid's header (the painting is
// CTreeListDelegate's). A row's own text is only its number ("2.3.",
// "2A."); the caption adds the name.
//
// In the modes whose rows stand for document elements (0, 3 and 10) the
// rows follow the document's change notices: an item element that is
// inserted (or gets the id, type and order that a loaded row needs) gets
// its row with its subtree, one that goes loses its row, a changed format
// renumbers and redraws, and a replaced DOM reloads the whole tree, after
// which Reloaded tells the host that every row handle it held is void.
// A host that removes an element from the document leaves its row alone:
// the notice takes it away.
//
// The rows are also the handles of the estimate tree that the calculators
// walk (GetEstimateTree).
class CTreeListItemsCtrl : public CMultiTree
{
    Q_OBJECT
public:
    // Made by the grid's container, below which its header lies.
    explicit CTreeListItemsCtrl(CTreeListCtrl *container);
    ~CTreeListItemsCtrl() override;

    // What the host sets before it fills the grid.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    // The kind of the host's own records that its rows carry as item data;
    // none (null) for rows of document elements. Not owned.
    void SetRows(const ITreeListRows *rows) { m_rows = rows; }
    const ITreeListRows *GetRows() const { return m_rows; }
    void SetDocument(CVelmDoc *doc);
    CVelmDoc *GetDocument() const { return m_pDoc; }
    // Columns on: the rows are painted as a table. Off, the tree paints
    // natively and the column queries answer 0.
    void SetColumns(bool on);
    bool HasColumns() const { return m_bColumns; }
    void SetGridLines(bool on);
    bool HasGridLines() const { return m_bGridLines; }
    // opt_use_tree_items_color, read when the grid was made.
    bool UsesItemColors() const { return m_bUseItemColors; }
    void SetUseItemColors(bool on);

    // Columns. Format 1 right, 2 centre, anything else left; a width of -1
    // leaves the header's default. The header's index of the new column,
    // -1 on failure.
    int InsertColumn(int column, const QString &text, int format = 0, int width = -1);
    // Removes the column; false when there is none.
    bool DeleteColumn(int column);
    int GetColumnCount() const { return m_nColumns; }
    // The width of the logical column; 0 without columns or for no column.
    int GetColumnWidth(int column) const;
    // 0 left, 1 right, 2 centre; 0 for no column.
    int GetColumnFormat(int column) const;
    void RecalcTotalWidth();
    int GetTotalWidth() const { return m_nTotalWidth; }
    QHeaderView *GetHeader() const { return m_header; }
    // Horizontal offset of the rows and the header: 0 or negative.
    int GetScrollOffset() const { return m_nScrollOffset; }
    // Scrolls the rows and the header; the container's scroll bar follows.
    void SetScrollOffset(int offset);
    // The tree's client width (without its vertical scroll bar).
    int ClientWidth() const;

    // Rows. Rows of the hosts that carry records of their own get the
    // record's address as item data (SetItemData); the host owns and frees
    // the records.
    QTreeWidgetItem *InsertItem(const QString &text, int image = 0, int selectedImage = 0,
                                QTreeWidgetItem *parent = nullptr, QTreeWidgetItem *insertAfter = TVI_LAST);
    // Loads the document's items at the top level after the rows there; the
    // host deletes all rows first to reload.
    void LoadFromDocument();
    // Deletes all rows and loads the document again; Reloaded follows.
    void Reload();
    // Loads the node's item children by their order under the parent (none:
    // the top level) after the given row, and numbers the parent's
    // children; the last row loaded, or null.
    QTreeWidgetItem *LoadChildren(pugi::xml_node node, QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter);
    // Inserts the row of an item element with its subtree under the parent
    // after the given row; the caller numbers it. An element without id or
    // type gets none (null). An element that has its row already (the
    // document announced it) keeps it, moved to the given place.
    QTreeWidgetItem *InsertItemNode(pugi::xml_node node, QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter);
    // Numbers the parent's children (none: the top level) after the prefix,
    // the parent's own number when none is given; and theirs with recursive.
    void RenumberChildren(QTreeWidgetItem *parent, const QString *prefix, bool recursive);
    // The row's number, with the name added by the mode.
    QString GetItemCaption(const QTreeWidgetItem *item, bool withName) const;
    // While a batch is open (batches nest), the rows that follow the
    // document's notices are put in their order and numbered once, when
    // the last batch closes, for each parent whose children they touched.
    void BeginBatch() { ++m_nBatch; }
    // Room in the index of rows by id for that many more rows, which a
    // bulk insert knows it brings.
    void ReserveRows(qsizetype count) { m_rowById.reserve(m_rowById.size() + count); }
    void EndBatch();
    // While set, items inserted right under the parent's element (null: the
    // top level) get no row from the notice: the host inserts each at its
    // place itself (InsertItemNode), instead of moving it there after.
    void SetHostPlacesRowsUnder(const QTreeWidgetItem *parent, bool on)
    {
        m_hostPlacesUnder = parent;
        m_bHostPlaces = on;
    }

    // The row of an element id (modes 0, 3 and 10); null when none has it.
    QTreeWidgetItem *FindItem(int id) const;
    // The cache entry of the row's element, or null.
    CNodeInfo *GetNodeInfo(const QTreeWidgetItem *item) const;
    // The row's record in the change-acts mode, or null.
    const CChangeActRow *GetChangeActRow(const QTreeWidgetItem *item) const;

    // The rows as the calculators walk them. Handles die with their rows:
    // after Reloaded the host attaches its calculator again.
    IEstimateTree *GetEstimateTree() const;
    static TreeItem ToTreeItem(const QTreeWidgetItem *item);
    static QTreeWidgetItem *FromTreeItem(TreeItem item);

    // The row that a drop would go to, drawn as selected; null for none.
    void SelectDropTarget(QTreeWidgetItem *item);
    QTreeWidgetItem *GetDropHilightItem() const;

    // Starts editing the row's label, where the mode allows it.
    bool EditLabel(QTreeWidgetItem *item);
    // The label editor while a label is edited, else null.
    QLineEdit *GetEditControl() const;
    // The text the label editor starts with (set by BeginLabelEdit).
    const QString &GetLabelEditText() const { return m_labelEditText; }
    // Ends a label edit with the text: the host decides (EndLabelEdit).
    void FinishLabelEdit(QTreeWidgetItem *item, const QString &text);

    // Re-checks the layout after clicks and keys: the tree's height and the
    // scroll bar follow whether the columns still fit.
    void SyncScrollBar();

    // Shows the context menu (menu 216) for the selection. A point that
    // hits a row is in client coordinates; a point of -1, -1 (the keyboard)
    // places it at the first selected row; another point is a screen point.
    void OnContextMenu(QPoint point);
    // The menu shown last, while it lives.
    QMenu *GetContextMenu() const { return m_pContextMenu.get(); }
    // A drag from the row: started only when the host commits its fields,
    // the row exists and at most one row is selected; true when started.
    bool OnBeginDrag(QTreeWidgetItem *item);

    // The row images: image list of bitmap 160.
    const CImageList &GetImages() const { return m_images; }

signals:
    // The rows were loaded anew; every handle held before is void.
    void Reloaded();
    // A command chosen in the context menu.
    void ContextCommand(int command);
    // A key, before the tree handles it.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A label edit starts: the host may change the text the editor starts
    // with (the row's number) or cancel it.
    void BeginLabelEdit(QTreeWidgetItem *item, QString *text, bool *cancel);
    // A label edit ends with the text; the label takes it only when the
    // host accepts it.
    void EndLabelEdit(QTreeWidgetItem *item, const QString &text, bool *accept);
    // Before a drag starts: the host commits its fields, or refuses.
    void CommitFields(bool *committed);
    void FocusIn();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    friend class CTreeListRow;
    friend class CTreeListDelegate;
    friend class CTreeListCtrl;
    class CEstimateRows;
    struct Loaded;

    CTreeListCtrl *Container() const { return m_container; }
    CTreeListRow *NewRow();
    // The row of an item element, not yet in the tree; null without an id
    // or a type.
    CTreeListRow *MakeRow(pugi::xml_node element, Loaded &loaded);
    void SetRowImage(QTreeWidgetItem *item, int image);
    // The rows of the node's item children in their order, each with its
    // subtree, not yet in the tree; rows to expand once they are.
    std::vector<QTreeWidgetItem *> BuildRows(pugi::xml_node node, Loaded &loaded);
    QTreeWidgetItem *BuildSubtree(pugi::xml_node node, Loaded &loaded);
    // Puts the rows under the parent after the given row, numbering them
    // and the parent's other children first.
    void Attach(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter, const std::vector<QTreeWidgetItem *> &rows,
                const Loaded &loaded);
    int InsertPosition(QTreeWidgetItem *parent, QTreeWidgetItem *insertAfter) const;
    // True when some row's number changed.
    bool NumberRows(const std::vector<QTreeWidgetItem *> &children, const QString &prefix, bool recursive);
    int ItemFormat(const QTreeWidgetItem *item) const;
    void DeleteAllRows();
    void ForgetRow(CTreeListRow *row);
    void IndexRow(CTreeListRow *row, qint64 oldData);
    void UpdateContentWidth();
    // Lays the rows out now, so that the scroll bars and the client width
    // are up to date.
    void UpdateLayoutNow();

    // The document's notices.
    void OnElementInserted(pugi::xml_node element, int id);
    void OnElementAboutToBeRemoved(pugi::xml_node element, int id);
    void OnElementChanged(pugi::xml_node element, int id, const char *attribute);
    void OnDomReplaced();
    // Gives a loadable item element without a row its row, at its order
    // among its siblings' rows.
    void FollowInsertedItem(pugi::xml_node element);

    CTreeListCtrl *m_container;
    std::unique_ptr<QMenu> m_pContextMenu;
    QHeaderView *m_header = nullptr;
    QStandardItemModel *m_headerModel = nullptr;
    CTreeListDelegate *m_delegate = nullptr;
    CImageList m_images{16, 16};
    std::vector<QIcon> m_icons;
    CVelmDoc *m_pDoc = nullptr;
    std::vector<QMetaObject::Connection> m_docConnections;
    bool m_bColumns = false;
    bool m_bGridLines = false;
    int m_nScrollOffset = 0;
    int m_nMode = tlmEstimate;
    const ITreeListRows *m_rows = nullptr;
    bool m_bUseItemColors = false;
    int m_nColumns = 0;
    int m_nTotalWidth = 0;

    QHash<int, CTreeListRow *> m_rowById;
    int m_nBatch = 0;
    bool m_bHostPlaces = false;
    const QTreeWidgetItem *m_hostPlacesUnder = nullptr;
    // The parents whose children a batch touched, by their element id, each
    // with the first of its rows touched; the top level apart. Those whose
    // rows may be out of their order too.
    QHash<int, int> m_batchParents;
    bool m_bBatchTopLevel = false;
    int m_nBatchTopLevelFrom = 0;
    QSet<int> m_batchUnordered;
    bool m_bBatchTopLevelUnordered = false;
    void TouchParent(QTreeWidgetItem *parent, bool reordered, int from);
    // The parent's rows in the order in which a load would give them.
    void PutChildrenInOrder(QTreeWidgetItem *parent);
    // Whether the parent's rows from the one before that row on follow
    // their elements' order, each after the one before.
    bool InOrderFrom(QTreeWidgetItem *parent, int from) const;
    // Numbers the parent's rows from that row on, and the rows below those
    // whose number changed; true when some number changed.
    bool NumberRowsFrom(QTreeWidgetItem *parent, int from);
    bool m_bClearing = false;
    std::unique_ptr<CEstimateRows> m_estimateTree;
    QPersistentModelIndex m_dropTarget;
    QString m_labelEditText;
    QPersistentModelIndex m_labelEditIndex;
    QPoint m_lastRightRelease;
    bool m_bSyncing = false;
    int m_nBusy = 0;
};
