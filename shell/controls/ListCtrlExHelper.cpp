/*
 * Provides the report-list base: a QTreeView over a CListItemModel that answers list-control style
 * calls for items, columns, states, styles, image lists and hit tests, and paints each row itself.
 * Column flags sit in a vector by logical column and cell flags in a hash keyed by each row's item
 * data, so column insertions and row deletions keep them in step with the model. An edit cursor
 * holds a visual column position; arrow keys, MoveEditColumn and SetEditColumn move it, and F2
 * emits BeginLabelEdit for the first selected row at that column. drawRow hands each row to
 * DrawItem (owner-draw) or DrawCustomItem, which share the label geometry, the background colours
 * and the sort band that paintEvent draws below the rows. Palette changes rebuild the sort arrows,
 * the derived colours and the built check-box images.
 */
#include "shell/controls/ListCtrlExHelper.h"

#include "shell/controls/ImageList.h"
#include "shell/controls/ListItemModel.h"
#include "shell/controls/ResourceIds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Width given to a new column when InsertColumn gets a negative width.
constexpr int kDefaultColumnWidth = 100;
// Pixels between the header text and its sort arrow, and room kept free for it when the text is
// elided.
constexpr int kArrowGap = 6;

// The row height: the text with a little air, or the tallest image.
class CListCtrlExDelegate : public QStyledItemDelegate
{
public:
    // The delegate only reads the list (font, cell rectangles, row height); it does not own it.
    CListCtrlExDelegate(QObject *parent, const CListCtrlExHelper *list) : QStyledItemDelegate(parent), m_list(list) {}

    // Width is the text advance plus 12, so a 50-pixel text asks for 62; the height is always
    // GetRowHeight, which keeps every row the same height as uniformRowHeights expects.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics metrics(m_list->font());
        int width = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 12;
        // The label column gives room to the row's images too.
        QRect cell, label;
        // Part 0 is the whole cell and part 2 the label of the label column. Sections do not
        // overlap, so the label's left edge falls strictly inside the cell only for the label
        // column, which then also counts the width of its state image and icon.
        if (m_list->GetCellRect(index.row(), index.column(), 0, cell) &&
            m_list->GetCellRect(index.row(), index.column(), 2, label) && label.left() > cell.left() &&
            label.left() < cell.right())
            width += label.left() - cell.left();
        return {width, m_list->GetRowHeight()};
    }

private:
    const CListCtrlExHelper *m_list;
};

// Maps the LVCFMT justify bits to a Qt alignment; any other value gives left.
Qt::Alignment TextAlignment(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// A 9 x 5 arrow bitmap, black figure on white, as a transparent image in the
// colour of grey text.
QPixmap ArrowImage(int bitmapId, const QColor &figure)
{
    // Converting to ARGB32 lets each scan line be read as QRgb pixels below.
    QImage image = LoadBitmapResource(bitmapId).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? figure.rgb() : 0;
    }
    return QPixmap::fromImage(image);
}

} // namespace

// The header of a report list: the sort arrow of a column stands right of its text.
class CListHeader : public QHeaderView
{
public:
    // Always a horizontal header.
    explicit CListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The header keeps only a pointer to the image list and repaints with it.
    void SetArrowImages(const CImageList *images)
    {
        m_images = images;
        viewport()->update();
    }
    // One arrow image index per logical column, -1 for none.
    void SetArrows(std::vector<int> arrows)
    {
        m_arrows = std::move(arrows);
        viewport()->update();
    }
    int Arrow(int logical) const
    {
        // Columns outside the vector (for example added after the last SetArrows) report -1 and
        // show no arrow.
        return logical >= 0 && size_t(logical) < m_arrows.size() ? m_arrows[size_t(logical)] : -1;
    }

protected:
    // The style draws only the section background; text and arrow are drawn here so the arrow can
    // sit right after the text.
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, logical);
        option.rect = rect;
        // The style's own sort indicator is switched off and the text cleared, so CE_HeaderSection
        // paints the bare section.
        option.sortIndicator = QStyleOptionHeader::None;
        const QString text = option.text;
        option.text.clear();
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        QRect textRect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        const int arrow = m_images ? Arrow(logical) : -1;
        const QSize arrowSize = m_images ? m_images->GetImageSize() : QSize();
        if (arrow >= 0)
            textRect.setRight(textRect.right() - arrowSize.width() - kArrowGap);
        const QFontMetrics metrics(font());
        // Elided to the room left; a negative width is taken as 0.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, qMax(0, textRect.width()));
        const int flags = int(option.textAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine;
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(textRect, flags, shown);
        if (arrow >= 0) {
            // The arrow goes one pixel past the end of the drawn text plus the gap, or after the
            // text area's left when the text is empty.
            const QRect drawn = metrics.boundingRect(textRect, flags, shown);
            int x = (shown.isEmpty() ? textRect.left() : drawn.right() + 1) + kArrowGap;
            // The arrow's right edge is kept 2 pixels inside the section, so in a narrow section
            // it may cover the end of the text.
            x = qMin(x, rect.right() - arrowSize.width() - 2);
            const int y = rect.top() + (rect.height() - arrowSize.height()) / 2;
            // Clipping to the section keeps the arrow off the neighbouring section.
            painter->setClipRect(rect);
            m_images->Draw(painter, arrow, QPoint(x, y), arrowSize, false, QColor());
        }
        painter->restore();
    }

private:
    const CImageList *m_images = nullptr;
    std::vector<int> m_arrows;
};

// Near-white backgrounds (every channel above 240) darken each channel by 8, so white gives
// (247,247,247). Otherwise channels below 232 rise by a tenth and the rest become 255:
// (100,150,240) gives (110,165,255).
QColor SortColumnColor(const QColor &background)
{
    const int r = background.red(), g = background.green(), b = background.blue();
    if (r > 240 && g > 240 && b > 240)
        return QColor(r - 8, g - 8, b - 8);
    const auto lift = [](int c) { return c < 232 ? c + c / 10 : 255; };
    return QColor(lift(r), lift(g), lift(b));
}

// Same scheme with stronger steps: near-white darkens by 16, otherwise channels below 200 rise by
// a fifth, so (100,150,220) gives (120,180,255).
QColor ReadOnlyColor(const QColor &background)
{
    const int r = background.red(), g = background.green(), b = background.blue();
    if (r > 240 && g > 240 && b > 240)
        return QColor(r - 16, g - 16, b - 16);
    const auto lift = [](int c) { return c < 200 ? c + c / 5 : 255; };
    return QColor(lift(r), lift(g), lift(b));
}

// Returns the text unchanged when it fits; otherwise the longest prefix followed by three dots,
// then the first character with two or one dot, and at last the first character alone even if it
// is still too wide.
QString FitTextToWidth(const QFontMetrics &metrics, const QString &text, int width)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= width)
        return text;
    static const QString kDots = QStringLiteral("...");
    // Widths grow with the prefix: bisect for the longest one that fits.
    qsizetype low = 1, high = text.size() - 1, best = 0;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(middle) + kDots) <= width) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    if (best > 0)
        return text.left(best) + kDots;
    const QString first = text.left(1);
    for (const char *tail : {"..", "."}) {
        const QString candidate = first + QLatin1String(tail);
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return first;
}

// The model and the header are created as members before the body, so the header is in place when
// LoadSortArrows runs.
CListCtrlExHelper::CListCtrlExHelper(QWidget *parent)
    : QTreeView(parent), m_model(new CListItemModel(this)), m_header(new CListHeader(this))
{
    // The custom header is set before the model, so the model's columns become its sections.
    setHeader(m_header);
    setModel(m_model);
    setItemDelegate(new CListCtrlExDelegate(this, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Every row has the same height; RowBounds, RowAt, GetCountPerPage and EnsureVisible compute
    // positions as row index times GetRowHeight.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view never starts editors itself; editing goes through BeginLabelEdit to the host.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // Per-item scrolling makes the vertical scroll bar value the top row index, which GetTopIndex
    // returns.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A list takes the focus from its own left clicks only, so that a right
    // click on an unfocused list leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // The last column keeps its own width instead of filling the viewport.
    m_header->setStretchLastSection(false);
    // Hosts may narrow a column to nothing.
    m_header->setMinimumSectionSize(0);
    m_header->setSectionsClickable(true);
    // Columns are made movable only by SetExtendedStyle with LVS_EX_HEADERDRAGDROP.
    m_header->setSectionsMovable(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A header click goes to OnColumnClick, which may flip the sort order before ColumnClick is
    // emitted.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // The divider double-click sizes columns our way in first-column mode.
    disconnect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &QTreeView::resizeColumnToContents);
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, &CListCtrlExHelper::OnDividerDoubleClick);
    // A resized column moves the sort band, so the area below the rows is repainted.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (m_sortColorOn)
            InvalidateSortBand();
    });
    // Moving a column changes the visual order that the edit cursor and the label column depend
    // on.
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });

    LoadSortArrows();
    m_header->SetArrowImages(m_arrows.get());
}

CListCtrlExHelper::~CListCtrlExHelper() = default;

// --- rows and columns -------------------------------------------------

int CListCtrlExHelper::InsertColumn(int index, const QString &heading, int format, int width, int subItem)
{
    // The sub-item argument is not used; the column index alone places the column.
    Q_UNUSED(subItem);
    // The index is clamped to 0 through the column count, so 7 on a three-column list appends at
    // 3.
    index = std::clamp(index, 0, GetColumnCount());
    // One flag per column, so the edit cursor walks every column.
    if (m_columnFlags.size() < size_t(GetColumnCount()))
        m_columnFlags.resize(size_t(GetColumnCount()), 0);
    // Flags of the columns from the index on move one to the right, like the model's columns.
    m_columnFlags.insert(m_columnFlags.begin() + index, 0);
    // Shorter cell vectors need no insert, since missing entries read as 0.
    for (std::vector<quint32> &cells : m_cellFlags) {
        if (size_t(index) < cells.size())
            cells.insert(cells.begin() + index, 0);
    }
    // The caller's column-0 format, alignment included, is kept for SetColumnZeroFormat and for
    // the shrunk selection in DrawItem.
    if (index == 0)
        m_column0Format = format;
    // The list keeps column 0 left-aligned unless it paints its rows itself.
    const int stored = index == 0 ? (format & ~LVCFMT_JUSTIFYMASK) | LVCFMT_LEFT : format;
    if (!m_model->InsertColumn(index, heading, stored))
        return -1;
    // A negative width gives the default of 100 pixels.
    m_header->resizeSection(index, width >= 0 ? width : kDefaultColumnWidth);
    if (index == 0)
        SetColumnZeroFormat(format);
    // Arrows are rebuilt because column positions after the index shifted.
    UpdateSortArrows();
    return index;
}

bool CListCtrlExHelper::DeleteColumn(int index)
{
    // Out-of-range indexes change nothing and return false.
    if (index < 0 || index >= GetColumnCount())
        return false;
    if (size_t(index) < m_columnFlags.size())
        m_columnFlags.erase(m_columnFlags.begin() + index);
    for (std::vector<quint32> &cells : m_cellFlags) {
        if (size_t(index) < cells.size())
            cells.erase(cells.begin() + index);
    }
    const bool removed = m_model->RemoveColumn(index);
    // The arrows follow the header's new section count.
    UpdateSortArrows();
    return removed;
}

int CListCtrlExHelper::GetColumnCount() const
{
    return m_model->columnCount();
}

int CListCtrlExHelper::GetColumnWidth(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return m_header->sectionSize(column);
}

bool CListCtrlExHelper::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return false;
    m_header->resizeSection(column, qMax(0, width));
    return true;
}

ListColumnRecord CListCtrlExHelper::GetColumn(int column) const
{
    ListColumnRecord record;
    if (column < 0 || column >= GetColumnCount())
        return record;
    record.index = column;
    record.format = m_model->GetFormat(column);
    record.width = GetColumnWidth(column);
    return record;
}

// Returns the model's row index, negative on failure.
int CListCtrlExHelper::InsertItem(int row, const QString &text, int image)
{
    const int added = m_model->InsertRow(row, text, image);
    // With check boxes every new row starts with state image index 1, the unchecked box.
    if (added >= 0 && (m_exStyle & LVS_EX_CHECKBOXES))
        m_model->SetState(added, IndexToStateImageMask(1));
    return added;
}

bool CListCtrlExHelper::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    // Cell flags are keyed by item data, so rows with equal item data share one entry and removing
    // one row removes the entry for all of them.
    m_cellFlags.remove(m_model->GetItemData(row));
    return m_model->RemoveRow(row);
}

bool CListCtrlExHelper::DeleteAllItems()
{
    // All cell flags go with the rows.
    m_cellFlags.clear();
    m_model->RemoveAll();
    return true;
}

int CListCtrlExHelper::GetItemCount() const
{
    return m_model->rowCount();
}

bool CListCtrlExHelper::SetItemText(int row, int column, const QString &text)
{
    return m_model->SetText(row, column, text);
}

QString CListCtrlExHelper::GetItemText(int row, int column) const
{
    return m_model->GetText(row, column);
}

bool CListCtrlExHelper::SetItemData(int row, qint64 data)
{
    return m_model->SetItemData(row, data);
}

qint64 CListCtrlExHelper::GetItemData(int row) const
{
    return m_model->GetItemData(row);
}

bool CListCtrlExHelper::SetItemImage(int row, int image)
{
    return m_model->SetImage(row, image);
}

// The selected and focused bits come from the selection model and the current index, never from
// the stored state; the other bits come from the model. The result is masked.
unsigned CListCtrlExHelper::GetItemState(int row, unsigned mask) const
{
    if (row < 0 || row >= GetItemCount())
        return 0;
    unsigned state = m_model->GetState(row) & ~(LVIS_SELECTED | LVIS_FOCUSED);
    if (selectionModel()->isSelected(m_model->index(row, 0)))
        state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state & mask;
}

bool CListCtrlExHelper::SetItemState(int row, unsigned state, unsigned mask)
{
    // Row -1 means every row.
    if (row == -1) {
        // Every row: the selection in one step, the rest row by row.
        if (mask & LVIS_SELECTED) {
            if (state & LVIS_SELECTED)
                selectAll();
            else
                selectionModel()->clearSelection();
        }
        // For all rows the focus can only be cleared; a request to set it is ignored.
        if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        if (mask & ~(LVIS_SELECTED | LVIS_FOCUSED)) {
            // Each row gets the remaining stored bits through the single-row branch, with
            // selection and focus masked out.
            for (int r = 0; r < GetItemCount(); ++r)
                SetItemState(r, state, mask & ~(LVIS_SELECTED | LVIS_FOCUSED));
        }
        return true;
    }
    if (row < 0 || row >= GetItemCount())
        return false;
    const QModelIndex index = m_model->index(row, 0);
    if (mask & LVIS_SELECTED) {
        // The whole row is selected or deselected, matching the SelectRows behaviour.
        selectionModel()->select(index,
                                 QItemSelectionModel::Rows | ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                                      : QItemSelectionModel::Deselect));
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (currentIndex().row() == row)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // Bits other than selection and focus are stored in the model; ItemStateChanged fires only
    // when they change, with the new state first and the old one second.
    const unsigned own = mask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    if (own) {
        const unsigned before = m_model->GetState(row);
        const unsigned after = (before & ~own) | (state & own);
        if (after != before) {
            m_model->SetState(row, after);
            emit ItemStateChanged(row, after, before);
        }
    }
    return true;
}

bool CListCtrlExHelper::GetCheck(int row) const
{
    // The state image index lives in bits 12 to 15; a row counts as checked only at index 2, the
    // value SetCheck writes for checked, so 0 and 1 read as unchecked.
    return ((GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}

bool CListCtrlExHelper::SetCheck(int row, bool checked)
{
    return SetItemState(row, IndexToStateImageMask(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// The smallest top row over all selection ranges, or -1 with no selection.
int CListCtrlExHelper::GetFirstSelectedItem() const
{
    int first = -1;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

QList<int> CListCtrlExHelper::GetSelectedItems() const
{
    QList<int> rows;
    // selectedRows comes in selection order, so the rows are sorted ascending.
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CListCtrlExHelper::GetSelectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int CListCtrlExHelper::GetRowHeight() const
{
    // Font height plus 3, raised to the tallest small or state image plus 1: a 13-pixel font gives
    // 16, and 16-pixel images then give 17.
    int height = QFontMetrics(font()).height() + 3;
    for (const CImageList *images : {m_smallImages, m_stateImages}) {
        if (images)
            height = qMax(height, images->GetImageSize().height() + 1);
    }
    return height;
}

int CListCtrlExHelper::GetTopIndex() const
{
    // Under per-item scrolling the scroll value is the top row; an empty list reports 0.
    return GetItemCount() > 0 ? verticalScrollBar()->value() : 0;
}

int CListCtrlExHelper::GetCountPerPage() const
{
    // At least 1, even when the viewport is shorter than a row.
    return qMax(1, viewport()->height() / GetRowHeight());
}

bool CListCtrlExHelper::EnsureVisible(int row, bool partialOk)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    // Runs the pending layout so the scroll bar range is current before it is read and set.
    executeDelayedItemsLayout();
    const int top = GetTopIndex();
    const int height = GetRowHeight();
    // With a 100-pixel viewport and 16-pixel rows, 6 rows fit whole and 7 are at least partly
    // shown.
    const int whole = viewport()->height() / height;
    const int shown = (viewport()->height() + height - 1) / height;
    // With top 10, rows 10 to 15 count as visible, and row 16 too when partial rows are accepted.
    if (row >= top && row < top + (partialOk ? shown : qMax(1, whole)))
        return true;
    QScrollBar *bar = verticalScrollBar();
    // A row above the top becomes the top; a row below becomes the last whole row, so row 16 sets
    // the top to 11.
    bar->setValue(row < top ? row : row - qMax(1, whole) + 1);
    return true;
}

void CListCtrlExHelper::SortItems(const std::function<int(qint64, qint64)> &compare)
{
    // The comparer is given the rows' item data.
    m_model->Sort(compare);
}

void CListCtrlExHelper::ModifyStyle(unsigned remove, unsigned add)
{
    // Removes, then adds style bits; without LVS_OWNERDRAWFIXED owner-draw painting is switched
    // off.
    m_style = (m_style & ~remove) | add;
    if (!(m_style & LVS_OWNERDRAWFIXED))
        m_ownerDraw = false;
    setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
    // LVS_NOCOLUMNHEADER hides the header and LVS_NOSORTHEADER makes its sections unclickable, so
    // no ColumnClick is emitted.
    m_header->setVisible(!(m_style & LVS_NOCOLUMNHEADER));
    m_header->setSectionsClickable(!(m_style & LVS_NOSORTHEADER));
    // Column 0's alignment depends on the style, so it is applied again.
    SetColumnZeroFormat(m_column0Format);
    viewport()->update();
}

void CListCtrlExHelper::SetExtendedStyle(unsigned exStyle)
{
    m_exStyle = exStyle;
    m_header->setSectionsMovable(m_exStyle & LVS_EX_HEADERDRAGDROP);
    // Built check boxes are used only when no state image list is set; rows without a state image
    // get index 1, unchecked.
    if ((m_exStyle & LVS_EX_CHECKBOXES) && !m_stateImages) {
        BuildCheckBoxImages();
        SetImageList(m_checkBoxImages.get(), LVSIL_STATE);
        for (int row = 0; row < GetItemCount(); ++row) {
            if (!(m_model->GetState(row) & LVIS_STATEIMAGEMASK))
                m_model->SetState(row, m_model->GetState(row) | IndexToStateImageMask(1));
        }
    }
    // Full-row selection decides whether column 0 keeps its requested alignment.
    SetColumnZeroFormat(m_column0Format);
    viewport()->update();
}

void CListCtrlExHelper::BuildCheckBoxImages()
{
    // Two 16x16 images, unchecked added first and checked second, so state image indexes 1 and 2
    // draw them once DrawStateIcon subtracts 1.
    constexpr int kSize = 16;
    m_checkBoxImages = std::make_unique<CImageList>(kSize, kSize);
    for (const bool checked : {false, true}) {
        QPixmap pixmap(kSize, kSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QStyleOptionViewItem option;
        option.initFrom(this);
        // The style's check indicator is drawn 13 pixels wide, one pixel in from the corner.
        option.rect = QRect(1, 1, kSize - 3, kSize - 3);
        option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, this);
        painter.end();
        m_checkBoxImages->Add(pixmap);
    }
}

// --- sorting, colours and arrows ---------------------------------------

void CListCtrlExHelper::SetSortColumn(bool showArrows, int sortColumn)
{
    // The sort column is signed and one-based: n is ascending on column n-1 with the up arrow, -n
    // descending with the down arrow, 0 none.
    m_showArrows = showArrows;
    m_sortColumn = sortColumn;
    m_header->SetArrowImages(m_arrows.get());
    UpdateSortArrows();
    viewport()->update();
}

void CListCtrlExHelper::EnableClickSort(bool on)
{
    m_clickSort = on;
    viewport()->update();
}

void CListCtrlExHelper::EnableSortColumnColor(bool on)
{
    m_sortColorOn = on;
    // The colour follows the current base colour; changeEvent recomputes it on palette changes.
    if (on)
        m_sortColor = SortColumnColor(palette().color(QPalette::Base));
    viewport()->update();
}

bool CListCtrlExHelper::EnableOwnerDraw(bool on)
{
    // Owner-draw painting needs the LVS_OWNERDRAWFIXED style; otherwise nothing changes and the
    // result is false.
    if (on && !(m_style & LVS_OWNERDRAWFIXED))
        return false;
    m_ownerDraw = on;
    viewport()->update();
    return true;
}

void CListCtrlExHelper::SetFirstColumnMode(bool on)
{
    // In first-column mode the label, icons and check box belong to the visually first column.
    m_firstColumnMode = on;
    viewport()->update();
}

void CListCtrlExHelper::LoadSortArrows()
{
    // The arrows are tinted with the disabled window text colour.
    const QColor grayText = palette().color(QPalette::Disabled, QPalette::WindowText);
    // Arrow images are 9 by 5 pixels; the old list is destroyed here, so the header is handed the
    // new one.
    m_arrows = std::make_unique<CImageList>(9, 5);
    m_upArrow = m_arrows->Add(ArrowImage(kIdbSortUp, grayText));
    m_downArrow = m_arrows->Add(ArrowImage(kIdbSortDown, grayText));
    if (m_header)
        m_header->SetArrowImages(m_arrows.get());
}

void CListCtrlExHelper::UpdateSortArrows()
{
    // One entry per header section, -1 unless arrows are shown and the section is the sort column.
    std::vector<int> arrows(size_t(m_header->count()), -1);
    for (int column = 0; column < int(arrows.size()); ++column) {
        if (!m_showArrows)
            continue;
        if (m_sortColumn == column + 1)
            arrows[size_t(column)] = m_upArrow;
        else if (m_sortColumn == -(column + 1))
            arrows[size_t(column)] = m_downArrow;
    }
    m_header->SetArrows(std::move(arrows));
}

int CListCtrlExHelper::GetHeaderArrow(int column) const
{
    return m_header->Arrow(column);
}

// Repaints the viewport below the last row, where paintEvent draws the sort band. With 20 rows,
// top 15 and 16-pixel rows the band area starts at 80.
void CListCtrlExHelper::InvalidateSortBand()
{
    const int rowsShown = GetItemCount() - GetTopIndex();
    const int below = qMax(0, rowsShown) * GetRowHeight();
    if (below < viewport()->height())
        viewport()->update(QRect(0, below, viewport()->width(), viewport()->height() - below));
}

QColor CListCtrlExHelper::GetReadOnlyColor() const
{
    // Computed once from the base colour and cached; changeEvent clears it so the next call
    // recomputes.
    if (!m_readOnlyColor.isValid())
        m_readOnlyColor = ReadOnlyColor(palette().color(QPalette::Base));
    return m_readOnlyColor;
}

void CListCtrlExHelper::OnColumnClick(int column)
{
    // Only click sorting changes the sort column here; ColumnClick is emitted in every case.
    if (m_clickSort) {
        // The same column flips the order, another column starts ascending: with 3 (column 2
        // ascending), a click on column 2 gives -3 and a click on column 0 gives 1.
        if (column + 1 == std::abs(m_sortColumn))
            m_sortColumn = -m_sortColumn;
        else
            m_sortColumn = column + 1;
        UpdateSortArrows();
        viewport()->update();
    }
    emit ColumnClick(column);
}

// --- flags -----------------------------------------------------------------

void CListCtrlExHelper::SetColumnFlags(int column, quint32 flags)
{
    // Negative columns are ignored; the vector grows with zeros to reach the column.
    if (column < 0)
        return;
    if (m_columnFlags.size() <= size_t(column))
        m_columnFlags.resize(size_t(column) + 1, 0);
    m_columnFlags[size_t(column)] = flags;
    viewport()->update();
}

quint32 CListCtrlExHelper::GetColumnFlags(int column) const
{
    return column >= 0 && size_t(column) < m_columnFlags.size() ? m_columnFlags[size_t(column)] : 0;
}

void CListCtrlExHelper::SetCellFlags(int row, int column, quint32 flags)
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return;
    // Indexing creates the row's entry under its item data; the vector grows with zeros.
    std::vector<quint32> &cells = m_cellFlags[m_model->GetItemData(row)];
    if (cells.size() <= size_t(column))
        cells.resize(size_t(column) + 1, 0);
    cells[size_t(column)] = flags;
    viewport()->update();
}

quint32 CListCtrlExHelper::GetCellFlags(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return 0;
    // constFind reads without creating an entry; unknown rows and columns past the vector read as
    // 0.
    const auto found = m_cellFlags.constFind(m_model->GetItemData(row));
    if (found == m_cellFlags.cend() || size_t(column) >= found->size())
        return 0;
    return (*found)[size_t(column)];
}

void CListCtrlExHelper::SetColumnZeroFormat(int format)
{
    if (GetColumnCount() == 0)
        return;
    // Only owner-draw style or full-row selection lets column 0 take another alignment; otherwise
    // it stays left.
    if (!(m_style & LVS_OWNERDRAWFIXED) && !(m_exStyle & LVS_EX_FULLROWSELECT))
        return;
    const int current = m_model->GetFormat(0);
    // Only the justify bits are replaced, the rest of the stored format stays.
    m_model->SetFormat(0, (current & ~LVCFMT_JUSTIFYMASK) | (format & LVCFMT_JUSTIFYMASK));
}

// Returns the list that was replaced; the lists are not owned here. Unknown kinds change nothing
// and return nullptr.
CImageList *CListCtrlExHelper::SetImageList(CImageList *list, int kind)
{
    CImageList *previous = nullptr;
    switch (kind) {
    case LVSIL_SMALL:
        previous = std::exchange(m_smallImages, list);
        m_header->SetArrowImages(m_arrows.get());
        break;
    case LVSIL_STATE:
        previous = std::exchange(m_stateImages, list);
        break;
    case LVSIL_NORMAL:
        previous = std::exchange(m_normalImages, list);
        break;
    default:
        return nullptr;
    }
    // The row height depends on the image sizes, so the layout is redone.
    doItemsLayout();
    viewport()->update();
    return previous;
}

CImageList *CListCtrlExHelper::GetImageList(int kind) const
{
    switch (kind) {
    case LVSIL_SMALL:
        return m_smallImages;
    case LVSIL_STATE:
        return m_stateImages;
    case LVSIL_NORMAL:
        return m_normalImages;
    default:
        return nullptr;
    }
}

// --- the edit cursor ----------------------------------------------------

void CListCtrlExHelper::SetEditColumn(int column)
{
    // The cursor stores the column's visual position, -1 for a column out of range.
    m_editCursor = IndexToOrder(column);
    viewport()->update();
}

// Walks from the cursor in steps, skipping read-only columns, and wraps to the other end once.
// With four positions where 1 and 2 are read-only, cursor 0 and step 1 lands on 3; from 3 it wraps
// to 0. Returns the flags of the column reached.
quint32 CListCtrlExHelper::MoveEditColumn(int step)
{
    const int positions = GetColumnCount();
    const auto readOnly = [this](int position) { return GetColumnFlags(OrderToIndex(position)) & kColumnReadOnly; };
    int position = m_editCursor + step;
    // Off one end the walk goes on from the other, once.
    for (int pass = 0; pass < 2; ++pass) {
        for (; position >= 0 && position < positions; position += step) {
            if (!readOnly(position)) {
                m_editCursor = position;
                return GetColumnFlags(OrderToIndex(position));
            }
        }
        position = step < 0 ? positions - 1 : 0;
    }
    // When every column is read-only, a backward step ends on the last position with its flags and
    // a forward step on position 0 returning 0.
    if (step < 0) {
        m_editCursor = positions - 1;
        return GetColumnFlags(OrderToIndex(m_editCursor));
    }
    m_editCursor = 0;
    return 0;
}

int CListCtrlExHelper::IndexToOrder(int column) const
{
    // Logical index to visual position; -1 when out of range.
    if (column < 0 || column >= m_header->count())
        return -1;
    return m_header->visualIndex(column);
}

int CListCtrlExHelper::OrderToIndex(int order) const
{
    // Visual position to logical index; -1 when out of range.
    if (order < 0 || order >= m_header->count())
        return -1;
    return m_header->logicalIndex(order);
}

// --- geometry -----------------------------------------------------------------

int CListCtrlExHelper::LabelColumn() const
{
    // Column 0 carries the label unless first-column mode gives it to the visually first column.
    if (m_firstColumnMode) {
        const int first = OrderToIndex(0);
        if (first >= 0)
            return first;
    }
    return 0;
}

bool CListCtrlExHelper::ColumnZeroMoved() const
{
    // True when column 0 is no longer shown first.
    return GetColumnCount() > 0 && IndexToOrder(0) != 0;
}

QRect CListCtrlExHelper::RowBounds(int row) const
{
    // The top is the row's distance from the top row times the row height, so rows above the top
    // have a negative top.
    const int top = (row - GetTopIndex()) * GetRowHeight();
    int width = 0;
    // The row is as wide as all shown sections together, shifted left by the horizontal scroll.
    for (int column = 0; column < m_header->count(); ++column) {
        if (!m_header->isSectionHidden(column))
            width += m_header->sectionSize(column);
    }
    return {-horizontalOffset(), top, width, GetRowHeight()};
}

int CListCtrlExHelper::RowAt(int y) const
{
    // Points above the rows hit nothing; below the last row also give -1.
    if (y < 0)
        return -1;
    const int row = GetTopIndex() + y / GetRowHeight();
    return row < GetItemCount() ? row : -1;
}

CListCtrlExHelper::LabelGeometry CListCtrlExHelper::LabelCellGeometry(int row) const
{
    LabelGeometry geometry;
    const QRect bounds = RowBounds(row);
    const int column = LabelColumn();
    // A list without columns gets empty rectangles.
    if (column < 0 || column >= GetColumnCount())
        return geometry;
    geometry.cell =
        QRect(m_header->sectionViewportPosition(column), bounds.top(), m_header->sectionSize(column), bounds.height());
    const int left = geometry.cell.left();
    int iconLeft = left + 2;
    // With state images the check box starts 4 pixels into the cell and the icon one pixel after
    // it; otherwise the icon starts 2 pixels in.
    if (m_stateImages) {
        const int stateWidth = m_stateImages->GetImageSize().width();
        geometry.state = QRect(left + 4, bounds.top(), stateWidth, bounds.height());
        iconLeft = left + 4 + stateWidth + 1;
    }
    const int iconWidth = m_smallImages ? m_smallImages->GetImageSize().width() : 0;
    // The icon never reaches past its own cell (in first-column mode not
    // even onto the cell's last pixel).
    const int iconRight = qMin(iconLeft + iconWidth, geometry.cell.right() + (column == 0 ? 1 : 0));
    geometry.icon = QRect(iconLeft, bounds.top(), qMax(0, iconRight - iconLeft), bounds.height());
    // The label runs from the icon's end (even where the icon was clipped) to the cell's right
    // edge. For a cell at 0 with 16-pixel state images and icons, the state image covers 4 to 19,
    // the icon starts at 21 and the label at 37.
    geometry.label = QRect(QPoint(iconLeft + iconWidth, bounds.top()), QPoint(geometry.cell.right(), bounds.bottom()));
    return geometry;
}

bool CListCtrlExHelper::GetCellRect(int row, int column, int part, QRect &rect) const
{
    rect = QRect();
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return false;
    // Part 0 is the given column's whole cell; parts 1 and 2 are the icon and label of the label
    // column whatever column is asked for. Other parts fill in the label but return false.
    if (part == 0) {
        const QRect bounds = RowBounds(row);
        rect = QRect(m_header->sectionViewportPosition(column), bounds.top(), m_header->sectionSize(column),
                     bounds.height());
        return true;
    }
    const LabelGeometry geometry = LabelCellGeometry(row);
    rect = part == 1 ? geometry.icon : geometry.label;
    return part == 1 || part == 2;
}

bool CListCtrlExHelper::GetStateIconRect(int row, QRect &rect) const
{
    rect = QRect();
    if (row < 0 || row >= GetItemCount())
        return false;
    const LabelGeometry geometry = LabelCellGeometry(row);
    // Spans from 4 pixels into the label cell to 2 pixels before the icon, even when no state
    // images are set.
    rect = QRect(QPoint(geometry.cell.left() + 4, geometry.cell.top()),
                 QPoint(geometry.icon.left() - 2, geometry.cell.bottom()));
    return true;
}

int CListCtrlExHelper::HitTest(const QPoint &point, unsigned *flags) const
{
    unsigned hit = LVHT_NOWHERE;
    int row = RowAt(point.y());
    // The column under the point by x, in viewport coordinates.
    const int column = m_header->logicalIndexAt(point.x());
    if (row >= 0 && column >= 0) {
        // The label column is split into state image, icon and label; other columns count as the
        // label only under full-row selection.
        if (column == LabelColumn()) {
            const LabelGeometry geometry = LabelCellGeometry(row);
            if (geometry.state.contains(point))
                hit = LVHT_ONITEMSTATEICON;
            else if (geometry.icon.contains(point))
                hit = LVHT_ONITEMICON;
            else
                hit = LVHT_ONITEMLABEL;
        } else if (m_exStyle & LVS_EX_FULLROWSELECT) {
            hit = LVHT_ONITEMLABEL;
        }
    }
    // A miss reports no row, so owner-draw testing below runs only on a hit.
    if (hit == LVHT_NOWHERE)
        row = -1;
    // Owner-drawn rows have their parts where this list paints them.
    if (m_ownerDraw && row >= 0) {
        QRect label, icon, state;
        // Column 0 here still yields the label column's parts, since parts 1 and 2 ignore the
        // column.
        GetCellRect(row, 0, 2, label);
        GetCellRect(row, 0, 1, icon);
        GetStateIconRect(row, state);
        if (label.contains(point))
            hit = LVHT_ONITEMLABEL;
        else if (icon.contains(point))
            hit = LVHT_ONITEMICON;
        else if (m_stateImages && state.contains(point))
            hit = LVHT_ONITEMSTATEICON;
    }
    if (flags)
        *flags = hit;
    return row;
}

int CListCtrlExHelper::SubItemHitTest(const QPoint &point, int *column, unsigned *flags) const
{
    const int row = RowAt(point.y());
    // The column is looked up only when the point is on a row.
    const int hitColumn = row >= 0 ? m_header->logicalIndexAt(point.x()) : -1;
    unsigned hit = LVHT_NOWHERE;
    if (row >= 0 && hitColumn >= 0) {
        // Any cell of a row counts as its label, except the state image and icon of the label
        // column.
        hit = LVHT_ONITEMLABEL;
        if (hitColumn == LabelColumn()) {
            const LabelGeometry geometry = LabelCellGeometry(row);
            if (geometry.state.contains(point))
                hit = LVHT_ONITEMSTATEICON;
            else if (geometry.icon.contains(point))
                hit = LVHT_ONITEMICON;
        }
    }
    if (column)
        *column = hitColumn;
    if (flags)
        *flags = hit;
    // Returns -1 when no column lies under the point.
    return hitColumn >= 0 ? row : -1;
}

int CListCtrlExHelper::GetCellTextWidth(const QFontMetrics &metrics, const ListCellRecord &cell, int maxWidth) const
{
    // Empty text or no room gives 0.
    if (cell.text.isEmpty() || maxWidth <= 0)
        return 0;
    // Measures the text as it would be drawn, dots included.
    return metrics.horizontalAdvance(FitTextToWidth(metrics, cell.text, maxWidth));
}

// Copies the cell's text and the row's image, item data and full state into a record; out-of-range
// cells give nothing.
std::optional<ListCellRecord> CListCtrlExHelper::AllocItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return std::nullopt;
    ListCellRecord record;
    record.row = row;
    record.column = column;
    record.text = m_model->GetText(row, column);
    record.image = m_model->GetImage(row);
    record.data = m_model->GetItemData(row);
    // The full mask keeps selection and focus as the selection model reports them.
    record.state = GetItemState(row, ~0u);
    return record;
}

int CListCtrlExHelper::WidestText(int column) const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    // Widest text of the column over all rows, in the list's font.
    for (int row = 0; row < GetItemCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(m_model->GetText(row, column)));
    return widest;
}

void CListCtrlExHelper::OnDividerDoubleClick(int column)
{
    // In first-column mode with column 0 moved, column 0 and the visually first column are sized
    // here; any other divider, or any divider outside that mode, uses the view's own fit to
    // contents.
    if (m_firstColumnMode && ColumnZeroMoved() && (column == 0 || column == OrderToIndex(0))) {
        // Column 0 gets its widest text plus 12, so 80 pixels of text give 92. The visually first
        // column also gets room for its state image and icon, measured on row 0, plus 8.
        int width = WidestText(column);
        if (column == 0) {
            width += 6;
        } else {
            QRect label;
            if (GetItemCount() > 0 && GetCellRect(0, column, 2, label))
                width += label.left() - m_header->sectionViewportPosition(column);
            width += 2;
        }
        SetColumnWidth(column, width + 6);
        return;
    }
    resizeColumnToContents(column);
}

void CListCtrlExHelper::AutoSizeAllColumns()
{
    for (int column = 0; column < GetColumnCount(); ++column) {
        // Column 0 and the visually first column go through the divider sizing, which falls back
        // to the view's own fit outside first-column mode.
        if (column == 0 || column == OrderToIndex(0))
            OnDividerDoubleClick(column);
        else
            resizeColumnToContents(column);
    }
}

// --- painting -----------------------------------------------------------------

QColor CListCtrlExHelper::CellBackground(int row, int column) const
{
    // The row's own colour wins, then the sort column colour under click sorting, then the
    // read-only colour for columns whose flags equal kColumnReadOnly exactly.
    QColor color = palette().color(QPalette::Base);
    if (const QColor own = RowBackground(row); own.isValid())
        color = own;
    else if (m_clickSort && m_sortColorOn && column == std::abs(m_sortColumn) - 1)
        color = m_sortColor;
    else if (GetColumnFlags(column) == kColumnReadOnly)
        color = GetReadOnlyColor();
    const quint32 cell = GetCellFlags(row, column);
    // Cell flags override the column: read-only bits equal to 1 give the read-only colour,
    // otherwise a colour code gives its fixed colour and other codes keep the colour chosen above.
    if ((cell & kCellReadOnlyMask) == 1) {
        color = GetReadOnlyColor();
    } else {
        switch (cell & kCellColorMask) {
        case kCellColorCream:
            color = QColor(255, 255, 213);
            break;
        case kCellColorOchre:
            color = QColor(222, 204, 143);
            break;
        case kCellColorCoral:
            color = QColor(233, 140, 124);
            break;
        default:
            break;
        }
    }
    return color;
}

void CListCtrlExHelper::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Owner-draw painting and the standard path both paint the whole row from its rectangle.
    if (m_ownerDraw)
        DrawItem(painter, option.rect, index.row());
    else
        DrawCustomItem(painter, option.rect, index.row());
}

void CListCtrlExHelper::DrawFocusRect(QPainter *painter, const QRect &rect) const
{
    QStyleOptionFocusRect option;
    // The focus frame is drawn by the style on the base colour.
    option.initFrom(this);
    option.rect = rect;
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, this);
}

void CListCtrlExHelper::DrawGridLines(QPainter *painter, const QRect &cell) const
{
    // Grid lines only with LVS_EX_GRIDLINES, on the right and bottom edges of each cell.
    if (!(m_exStyle & LVS_EX_GRIDLINES))
        return;
    painter->setPen(palette().color(QPalette::Midlight));
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
}

void CListCtrlExHelper::DrawItem(QPainter *painter, const QRect &rowRect, int row) const
{
    // The row's state and image come from column 0; a row out of range paints nothing.
    const std::optional<ListCellRecord> record = AllocItemText(row, 0);
    if (!record)
        return;
    const bool focused = hasFocus();
    const bool selected = record->state & LVIS_SELECTED;
    const bool selectedFocused = selected && focused;
    const bool selectedShown = selected && (m_style & LVS_SHOWSELALWAYS);
    const bool focusDrawn = (record->state & LVIS_FOCUSED) && focused;
    const bool fullRow = m_exStyle & LVS_EX_FULLROWSELECT;
    const QPalette &colors = palette();
    // The selection colour is the highlight only when the list has focus, and button colour when
    // the selection is shown without focus.
    const QColor selection = colors.color(selectedFocused ? QPalette::Highlight : QPalette::Button);
    const QColor normalText = colors.color(QPalette::Text);
    const QFontMetrics metrics(font());

    const int labelColumn = LabelColumn();
    const LabelGeometry label = LabelCellGeometry(row);
    QRect bounds = RowBounds(row);
    // The geometry uses scroll-relative tops, so rectangles are moved to the painted row's top.
    bounds.moveTop(rowRect.top());
    QRect focusRect;
    if (fullRow) {
        focusRect = bounds;
        // With full-row selection and column 0 unmoved or in first-column mode, the focus frame
        // starts at column 0's label or at the first visual column's width, whichever is less.
        if (!ColumnZeroMoved() || m_firstColumnMode) {
            QRect label0;
            GetCellRect(row, 0, 2, label0);
            const int first = OrderToIndex(0);
            focusRect.setLeft(qMin(label0.left(), first >= 0 ? m_header->sectionSize(first) : 0));
        }
    }

    ForEachVisibleCell(rowRect, [&](int position, int column, const QRect &cell) {
        const std::optional<ListCellRecord> text = AllocItemText(row, column);
        const ListColumnRecord columnRecord = GetColumn(column);
        const QColor background = CellBackground(row, column);
        const bool isLabel = column == labelColumn;
        QRect labelRect = label.label;
        labelRect.moveTop(rowRect.top());
        // The label text is inset 2 pixels on the left and 2 (column 0) or 6 on the right; other
        // cells 6 on both sides.
        const QRect textRect =
            isLabel ? labelRect.adjusted(2, 0, column == 0 ? -2 : -6, 0) : cell.adjusted(6, 0, -6, 0);

        // Without full-row selection only the label, shrunk to its text, can carry the selection.
        QRect shrunk;
        if (isLabel && !fullRow) {
            const int alignment = (column == 0 ? m_column0Format : columnRecord.format) & LVCFMT_JUSTIFYMASK;
            const int textWidth = text ? GetCellTextWidth(metrics, *text, textRect.width()) : 0;
            // The shrunk label is the text width plus 8, or plus 12 when centred: 40 pixels of
            // centred text give 52, set in the middle of the label and clipped to it.
            const int width = textWidth + (alignment == LVCFMT_CENTER ? 12 : 8);
            shrunk = QRect(labelRect.left(), labelRect.top(), width, labelRect.height());
            if (alignment == LVCFMT_RIGHT)
                shrunk.moveRight(labelRect.right());
            else if (alignment == LVCFMT_CENTER)
                shrunk.moveLeft(labelRect.left() + (labelRect.width() - width) / 2);
            shrunk = shrunk.intersected(labelRect);
            // Without full-row selection the focus frame follows the shrunk label.
            focusRect = shrunk;
        }

        QColor textColor = normalText;
        painter->fillRect(cell, background);
        // Selection colour goes only on the cell whose visual position equals the edit cursor.
        if ((selectedFocused || selectedShown) && position == m_editCursor) {
            const QColor selectedText = selectedFocused ? colors.color(QPalette::HighlightedText) : normalText;
            if (fullRow) {
                // In the label column only the label part is filled, so icons keep the cell
                // background.
                painter->fillRect(isLabel ? labelRect.intersected(cell) : cell, selection);
                textColor = selectedText;
            } else if (isLabel) {
                painter->fillRect(shrunk, selection);
                textColor = selectedText;
            }
        }
        if (isLabel) {
            // Icons are drawn after the backgrounds so fills do not cover them.
            DrawRowIcons(painter, *record, row, rowRect.top(), label.icon);
        }
        if (text) {
            painter->setPen(textColor);
            DrawSubItemText(painter, *text, columnRecord, textRect);
        }
        DrawGridLines(painter, cell);
    });
    // The frame is drawn once after all cells so no cell paints over it.
    if (focusDrawn && !focusRect.isEmpty())
        DrawFocusRect(painter, focusRect);
}

void CListCtrlExHelper::DrawCustomItem(QPainter *painter, const QRect &rowRect, int row) const
{
    const std::optional<ListCellRecord> record = AllocItemText(row, 0);
    if (!record)
        return;
    const bool focused = hasFocus();
    const bool selected = record->state & LVIS_SELECTED;
    // The selection shows with focus, or without it under LVS_SHOWSELALWAYS.
    const bool showSelection = selected && (focused || (m_style & LVS_SHOWSELALWAYS));
    const bool fullRow = m_exStyle & LVS_EX_FULLROWSELECT;
    const QPalette &colors = palette();
    const QColor selection = colors.color(focused ? QPalette::Highlight : QPalette::Button);
    const QColor selectedText = colors.color(focused ? QPalette::HighlightedText : QPalette::Text);
    const int labelColumn = LabelColumn();
    const LabelGeometry label = LabelCellGeometry(row);
    QRect focusRect = RowBounds(row);
    focusRect.moveTop(rowRect.top());

    ForEachVisibleCell(rowRect, [&](int position, int column, const QRect &cell) {
        const bool isLabel = column == labelColumn;
        QRect labelRect = label.label;
        labelRect.moveTop(rowRect.top());
        const QColor own = RowBackground(row);
        // Row colour first, then the sort column colour whenever it is on, then the base colour;
        // column and cell flags are not used here.
        const QColor background = own.isValid() ? own
                                  : m_sortColorOn && column == std::abs(m_sortColumn) - 1
                                      ? m_sortColor
                                      : colors.color(QPalette::Base);
        painter->fillRect(cell, background);
        QColor textColor = colors.color(QPalette::Text);
        if (showSelection && (fullRow || isLabel)) {
            // Full-row selection fills every cell, otherwise only the label part.
            painter->fillRect(fullRow ? cell : labelRect, selection);
            textColor = selectedText;
        }
        if (isLabel) {
            // Without full-row selection the focus frame covers the label part.
            if (!fullRow)
                focusRect = labelRect;
            // Cells of 4 pixels or less get no icons.
            if (cell.width() > 4) {
                DrawRowIcons(painter, *record, row, rowRect.top(), label.icon);
            }
        }
        if (const std::optional<ListCellRecord> text = AllocItemText(row, column)) {
            painter->setPen(textColor);
            DrawSubItemText(painter, *text, GetColumn(column),
                            isLabel ? labelRect.adjusted(2, 0, -2, 0) : cell.adjusted(6, 0, -6, 0));
        }
        DrawGridLines(painter, cell);
    });
    if ((record->state & LVIS_FOCUSED) && focused)
        DrawFocusRect(painter, focusRect);
}

void CListCtrlExHelper::DrawRowIcons(QPainter *painter, const ListCellRecord &record, int row, int top,
                                     QRect icon) const
{
    QRect state;
    // Rectangles come from scroll-relative geometry and are moved to the painted row's top.
    GetStateIconRect(row, state);
    state.moveTop(top);
    icon.moveTop(top);
    DrawStateIcon(painter, record, state);
    DrawSmallIcon(painter, record, icon);
}

void CListCtrlExHelper::DrawSmallIcon(QPainter *painter, const ListCellRecord &row, const QRect &rect) const
{
    // Image 0 is never shown.
    if (!m_smallImages || row.image <= 0)
        return;
    // The image is drawn highlighted when the row is selected and the list has focus.
    m_smallImages->Draw(painter, row.image, rect.topLeft(), rect.size(), (row.state & LVIS_SELECTED) && hasFocus(),
                        palette().color(QPalette::Highlight));
}

void CListCtrlExHelper::DrawStateIcon(QPainter *painter, const ListCellRecord &row, const QRect &rect) const
{
    // The state image index sits in bits 12 to 15; index n draws image n-1, and 0 draws nothing.
    const int image = int((row.state & LVIS_STATEIMAGEMASK) >> 12);
    if (!m_stateImages || image <= 0)
        return;
    m_stateImages->Draw(painter, image - 1, rect.topLeft(), rect.size(), (row.state & LVIS_SELECTED) && hasFocus(),
                        palette().color(QPalette::Highlight));
}

void CListCtrlExHelper::DrawSubItemText(QPainter *painter, const ListCellRecord &cell, const ListColumnRecord &column,
                                        const QRect &rect) const
{
    if (cell.text.isEmpty())
        return;
    // The text is fitted with dots to the rectangle and drawn unclipped in the column's alignment,
    // vertically centred.
    const QString text = FitTextToWidth(QFontMetrics(font()), cell.text, rect.width());
    painter->drawText(
        rect, int(TextAlignment(column.format)) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void CListCtrlExHelper::paintEvent(QPaintEvent *event)
{
    // A derived class can paint the whole viewport instead, for example for an empty list.
    if (PaintEmptyArea(event))
        return;
    // The sort band: the sort column's colour runs down below the last row.
    const int sortColumn = std::abs(m_sortColumn) - 1;
    if (m_sortColorOn && m_clickSort && sortColumn >= 0 && sortColumn < GetColumnCount() &&
        !m_header->isSectionHidden(sortColumn)) {
        QPainter painter(viewport());
        // The band covers the sort column's full viewport height and is painted before the rows,
        // so it shows only below the last row.
        const QRect band(m_header->sectionViewportPosition(sortColumn), 0, m_header->sectionSize(sortColumn),
                         viewport()->height());
        painter.fillRect(band.intersected(event->rect()), m_sortColor);
    }
    QTreeView::paintEvent(event);
}

void CListCtrlExHelper::changeEvent(QEvent *event)
{
    // Only palette changes matter below.
    QTreeView::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // Arrows are rebuilt in the new grey and handed to the header again.
    LoadSortArrows();
    UpdateSortArrows();
    if (m_sortColorOn)
        m_sortColor = SortColumnColor(palette().color(QPalette::Base));
    // The read-only colour is recomputed on next use.
    m_readOnlyColor = QColor();
    // Built check boxes are redrawn only when they are the state list in use; the old list is
    // freed by the rebuild, so the pointer is set again.
    if (m_checkBoxImages && m_stateImages == m_checkBoxImages.get()) {
        BuildCheckBoxImages();
        m_stateImages = m_checkBoxImages.get();
    }
    viewport()->update();
}

void CListCtrlExHelper::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // Horizontal scrolling moves the sort column, so the band below the rows is repainted.
    if (dx)
        InvalidateSortBand();
}

// --- input -----------------------------------------------------------------

void CListCtrlExHelper::StartEditFromF2()
{
    // The edit starts in the first selected row at the column under the edit cursor, with
    // kEditStartF2 as its start kind.
    const int row = GetFirstSelectedItem();
    const int column = OrderToIndex(m_editCursor);
    if (row >= 0 && column >= 0)
        emit BeginLabelEdit(row, column, GetItemText(row, column), kEditStartF2);
}

void CListCtrlExHelper::keyPressEvent(QKeyEvent *event)
{
    // In first-column mode with column 0 moved, Ctrl is tracked here and Ctrl with keypad plus
    // sizes all columns instead of the view's default.
    if (m_firstColumnMode && ColumnZeroMoved()) {
        if (event->key() == Qt::Key_Control) {
            m_ctrlDown = true;
            return;
        }
        if (m_ctrlDown && event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) {
            AutoSizeAllColumns();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right move the edit cursor one visual position within the columns; if
        // AfterCursorKey returns true the key is consumed, otherwise the view handles it too.
        if (m_editCursor > 0)
            --m_editCursor;
        viewport()->update();
        if (AfterCursorKey())
            return;
        break;
    case Qt::Key_Right:
        if (m_editCursor < m_header->count() - 1)
            ++m_editCursor;
        viewport()->update();
        if (AfterCursorKey())
            return;
        break;
    case Qt::Key_F2:
        // F2 also reaches the view after the edit request.
        StartEditFromF2();
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

void CListCtrlExHelper::keyReleaseEvent(QKeyEvent *event)
{
    // Only a release matching a tracked Ctrl press is swallowed.
    if (event->key() == Qt::Key_Control && m_ctrlDown) {
        m_ctrlDown = false;
        return;
    }
    QTreeView::keyReleaseEvent(event);
}

bool CListCtrlExHelper::PressDefault(QMouseEvent *event, bool doubleClick)
{
    const QPoint point = event->position().toPoint();
    // The focus policy ignores clicks, so a left click takes the focus here.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    unsigned flags = 0;
    const int row = HitTest(point, &flags);
    if (m_style & LVS_OWNERDRAWFIXED) {
        // Under the owner-draw style the clicked row is repainted across the viewport width.
        QRect bounds = RowBounds(row);
        viewport()->update(bounds.adjusted(0, 0, viewport()->width(), 0));
    }
    // A click on the state image toggles the check box and skips the view's handling, so the
    // selection stays unchanged; false tells the caller so.
    if (row >= 0 && (flags & LVHT_ONITEMSTATEICON) && (m_exStyle & LVS_EX_CHECKBOXES)) {
        SetCheck(row, !GetCheck(row));
        viewport()->update();
        return false;
    }
    // Double clicks are also handled as presses, so doubleClicked is emitted here for the cell
    // under the point.
    QTreeView::mousePressEvent(event);
    if (doubleClick) {
        const QModelIndex index = indexAt(point);
        if (index.isValid())
            emit doubleClicked(index);
    }
    return true;
}

void CListCtrlExHelper::mousePressEvent(QMouseEvent *event)
{
    // Only the left button goes through PressDefault; other buttons keep the view's handling.
    if (event->button() == Qt::LeftButton)
        PressDefault(event, false);
    else
        QTreeView::mousePressEvent(event);
}

void CListCtrlExHelper::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Left double clicks take the press path, which emits doubleClicked itself.
    if (event->button() == Qt::LeftButton)
        PressDefault(event, true);
    else
        QTreeView::mouseDoubleClickEvent(event);
}

void CListCtrlExHelper::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // The first selected row takes the focus state.
    const int first = GetFirstSelectedItem();
    if (first >= 0)
        selectionModel()->setCurrentIndex(m_model->index(first, 0), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void CListCtrlExHelper::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    // A context menu of the list leaves the focus state where it is.
    if (event->reason() != Qt::PopupFocusReason)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}
