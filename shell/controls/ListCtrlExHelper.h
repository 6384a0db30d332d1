#pragma once

#include "shell/controls/ListStyles.h"

#include <QColor>
#include <QHash>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CImageList;
class CListHeader;
class CListItemModel;
class QFontMetrics;

// One cell as the painting steps see it: its text, the row's image, item
// data and state (LVIS_* with the state image index in bits 12-15).
struct ListCellRecord
{
    int row = -1;
    int column = -1;
    QString text;
    int image = 0;
    qint64 data = 0;
    unsigned state = 0;
};

struct ListColumnRecord
{
    int index = -1;
    int format = LVCFMT_LEFT;
    int width = 0;
};

// Why a list asks its host for an in-place editor.
enum ListEditReason { kEditStartF2 = 1, kEditStartChar = 2, kEditStartClick = 4 };

// Bits of the flag words that the list itself reads; the others are the hosts'.
inline constexpr quint32 kColumnReadOnly = 0x1;      // the edit cursor skips the column
inline constexpr quint32 kCellReadOnlyMask = 0xF;    // == 1: painted in the read-only colour
inline constexpr quint32 kCellColorMask = 0xFF0000;  // one of the three cell colours below
inline constexpr quint32 kCellColorCream = 0x010000; // RGB(255,255,213)
inline constexpr quint32 kCellColorOchre = 0x020000; // RGB(222,204,143)
inline constexpr quint32 kCellColorCoral = 0x040000; // RGB(233,140,124)

// The sort column's and the read-only cells' colours, each component of
// the list's background treated alone: a near-white background darkens a
// little, any other brightens.
QColor SortColumnColor(const QColor &background);
QColor ReadOnlyColor(const QColor &background);

// The text as it fits the width: whole; else its longest prefix that fits
// with "..."; else the first character with "..", "." or alone.
QString FitTextToWidth(const QFontMetrics &metrics, const QString &text, int width);

// The shared base of the enhanced report lists: a flat item view whose
// movable header gives the display positions (header order), with flag
// words per column and per cell, the sort state with arrows in the header,
// the sort-column and read-only colours, its own row painting, and the
// edit cursor: the display position of the column in which the next
// in-place edit of the selected row starts.
class CListCtrlExHelper : public QTreeView
{
    Q_OBJECT
public:
    ~CListCtrlExHelper() override;

    // Rows and columns, by column index and row.
    CListItemModel *ItemModel() const { return m_model; }
    virtual int InsertColumn(int index, const QString &heading, int format = LVCFMT_LEFT, int width = -1,
                             int subItem = -1);
    bool DeleteColumn(int index);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    ListColumnRecord GetColumn(int column) const;

    int InsertItem(int row, const QString &text, int image = 0);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const;
    bool SetItemText(int row, int column, const QString &text);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, qint64 data);
    qint64 GetItemData(int row) const;
    bool SetItemImage(int row, int image);
    // Selection and focus come from the view; -1 as the row sets every row.
    unsigned GetItemState(int row, unsigned mask) const;
    bool SetItemState(int row, unsigned state, unsigned mask);
    bool GetCheck(int row) const;
    bool SetCheck(int row, bool checked);
    // The first selected row in index order, -1 when none is.
    int GetFirstSelectedItem() const;
    QList<int> GetSelectedItems() const;
    int GetSelectedCount() const;
    // Scrolls vertically so that the row shows (partly, when allowed).
    bool EnsureVisible(int row, bool partialOk);
    int GetTopIndex() const;
    // Rows that fit whole into the client area.
    int GetCountPerPage() const;
    int GetRowHeight() const;
    // Reorders the rows by their item data, as the host's callback compares them.
    void SortItems(const std::function<int(qint64, qint64)> &compare);

    unsigned GetStyle() const { return m_style; }
    void ModifyStyle(unsigned remove, unsigned add);
    unsigned GetExtendedStyle() const { return m_exStyle; }
    void SetExtendedStyle(unsigned exStyle);

    // Sort state: +n ascending by column n-1, -n descending, 0 none.
    void SetSortColumn(bool showArrows, int sortColumn);
    int GetSortColumn() const { return m_sortColumn; }
    void EnableClickSort(bool on);
    bool IsClickSortEnabled() const { return m_clickSort; }
    void EnableSortColumnColor(bool on);
    // Only a list with LVS_OWNERDRAWFIXED paints its rows by the rules of
    // DrawItem; switching on fails otherwise.
    bool EnableOwnerDraw(bool on);
    bool IsOwnerDrawEnabled() const { return m_ownerDraw; }
    // The row's images and label belong to the column shown first instead of column 0.
    void SetFirstColumnMode(bool on);
    void LoadSortArrows();
    void UpdateSortArrows();
    void InvalidateSortBand();
    QColor GetSortColumnColor() const { return m_sortColor; }
    QColor GetReadOnlyColor() const;
    // Image of the header item: 0 up, 1 down, -1 none.
    int GetHeaderArrow(int column) const;

    void SetColumnFlags(int column, quint32 flags);
    quint32 GetColumnFlags(int column) const;
    // Cell flags are kept under the row's item data: rows with equal data share them.
    void SetCellFlags(int row, int column, quint32 flags);
    quint32 GetCellFlags(int row, int column) const;
    void SetColumnZeroFormat(int format);
    // The list does not own the image lists; returns the previous one.
    CImageList *SetImageList(CImageList *list, int kind);
    CImageList *GetImageList(int kind) const;

    // The edit cursor, a display position (-1 for none).
    void SetEditColumn(int column);
    int GetEditCursor() const { return m_editCursor; }
    quint32 MoveEditColumn(int step);
    int IndexToOrder(int column) const;
    int OrderToIndex(int order) const;

    // Rectangles in viewport coordinates. Part: 0 the whole cell, 1 the
    // icon and 2 the label of the label cell.
    bool GetCellRect(int row, int column, int part, QRect &rect) const;
    bool GetStateIconRect(int row, QRect &rect) const;
    // The row under the point (-1 for none) with LVHT_* flags; refined for owner-drawn lists.
    int HitTest(const QPoint &point, unsigned *flags = nullptr) const;
    // The row and the column under the point; -1 for each that is missed.
    int SubItemHitTest(const QPoint &point, int *column, unsigned *flags = nullptr) const;
    int GetCellTextWidth(const QFontMetrics &metrics, const ListCellRecord &cell, int maxWidth) const;
    std::optional<ListCellRecord> AllocItemText(int row, int column) const;

signals:
    // The host opens an in-place editor, or not, for the cell.
    void BeginLabelEdit(int row, int column, const QString &text, int reason);
    // After a header click changed the sort column (when click sorting is on); the host sorts.
    void ColumnClick(int column);
    // The state image of a row changed (a check box toggled).
    void ItemStateChanged(int row, unsigned newState, unsigned oldState);

protected:
    explicit CListCtrlExHelper(QWidget *parent);

    // Row painting of owner-drawn lists, in steps a derived list may replace.
    virtual void DrawItem(QPainter *painter, const QRect &rowRect, int row) const;
    virtual void DrawSmallIcon(QPainter *painter, const ListCellRecord &row, const QRect &rect) const;
    virtual void DrawStateIcon(QPainter *painter, const ListCellRecord &row, const QRect &rect) const;
    virtual void DrawSubItemText(QPainter *painter, const ListCellRecord &cell, const ListColumnRecord &column,
                                 const QRect &rect) const;
    // Rows of lists without owner drawing: the standard look with the sort column coloured.
    virtual void DrawCustomItem(QPainter *painter, const QRect &rowRect, int row) const;
    // A row's own background for every cell; invalid for the list's colours.
    virtual QColor RowBackground(int row) const { return {}; }
    virtual void OnColumnClick(int column);
    // After Left or Right moved the cursor: true when the key is done with.
    virtual bool AfterCursorKey() { return false; }
    // Paints the client area instead of the rows; false to paint as usual.
    virtual bool PaintEmptyArea(QPaintEvent *) { return false; }

    void StartEditFromF2();
    // A left press or double click: focus, the row redraw and the check
    // boxes; false when a check box took it.
    bool PressDefault(QMouseEvent *event, bool doubleClick);
    // The cell to the left of which the row's images stand.
    int LabelColumn() const;

    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    int m_editCursor = 0;

private:
    // Calls paint(position, column, cell) for each shown column, in display
    // order, whose cell lies in the viewport.
    template <typename Paint> void ForEachVisibleCell(const QRect &rowRect, Paint &&paint) const
    {
        int x = -horizontalOffset();
        for (int position = 0; position < m_header->count(); ++position) {
            const int column = m_header->logicalIndex(position);
            if (column < 0 || m_header->isSectionHidden(column))
                continue;
            const QRect cell(x, rowRect.top(), m_header->sectionSize(column), rowRect.height());
            x += cell.width();
            if (cell.right() >= 0 && cell.left() <= viewport()->width())
                paint(position, column, cell);
        }
    }
    // The state and small images of the label cell, on the row at top.
    void DrawRowIcons(QPainter *painter, const ListCellRecord &record, int row, int top, QRect icon) const;

    struct LabelGeometry
    {
        QRect cell;
        QRect state;
        QRect icon;
        QRect label;
    };
    LabelGeometry LabelCellGeometry(int row) const;
    QRect RowBounds(int row) const;
    int RowAt(int y) const;
    QColor CellBackground(int row, int column) const;
    int WidestText(int column) const;
    bool ColumnZeroMoved() const;
    void OnDividerDoubleClick(int column);
    void AutoSizeAllColumns();
    void DrawFocusRect(QPainter *painter, const QRect &rect) const;
    void DrawGridLines(QPainter *painter, const QRect &cell) const;
    void BuildCheckBoxImages();

    CListItemModel *m_model = nullptr;
    CListHeader *m_header = nullptr;
    unsigned m_style = LVS_REPORT;
    unsigned m_exStyle = 0;
    bool m_showArrows = false;
    bool m_sortColorOn = false;
    std::unique_ptr<CImageList> m_arrows;
    int m_upArrow = -1;
    int m_downArrow = -1;
    QColor m_sortColor;
    int m_sortColumn = 1;
    int m_column0Format = LVCFMT_LEFT;
    bool m_firstColumnMode = false;
    bool m_ctrlDown = false;
    bool m_clickSort = false;
    bool m_ownerDraw = false;
    std::vector<quint32> m_columnFlags;
    QHash<qint64, std::vector<quint32>> m_cellFlags;
    mutable QColor m_readOnlyColor;
    CImageList *m_smallImages = nullptr;
    CImageList *m_stateImages = nullptr;
    CImageList *m_normalImages = nullptr;
    std::unique_ptr<CImageList> m_checkBoxImages;
};
