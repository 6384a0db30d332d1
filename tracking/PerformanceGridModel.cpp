/*
 * Presents the performance entries of an estimate as a Qt table: one row per work item in tree
 * order, each optionally followed by its cost records. The columns are three leading ones, one per
 * shown reporting period, and two trailing total columns. FillRows builds the rows from the
 * attached tree and document, and SetPeriodEnds and SetShownPeriods pick the period window. data()
 * computes texts lazily through the performance functions, caching period cells per shown column
 * and totals per row until RefreshColumn or a reset clears them. Edits are handed to the m_store
 * callback, and only period cells whose mark says editable accept them.
 */
#include "tracking/PerformanceGridModel.h"

#include "core/CatalogFields.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/StringTable.h"
#include "tracking/PerformanceData.h"
#include "tracking/PerformanceStringIds.h"

#include <QColor>
#include <QDate>
#include <algorithm>
#include <cstring>

namespace {

int ItemImage(pugi::xml_node node, int type)
{
    const int format = ParseIntUtf8(node.attribute("item_fmt").value());
    // The offset adds 1 when any item_fmt bit outside 0x30 is set and 2 when any bit of 0x30 is
    // set, e.g. 0x10 gives 2 and 0x11 gives 3, within a block of 8 images per node kind.
    const int offset = ((format & ~0x30) ? 1 : 0) + ((format & 0x30) ? 2 : 0);
    return 8 * NodeKindIndex(type) + offset;
}

} // namespace

// Item types 1, 2, 101 and 202 keep their own kind, and every other type becomes 0; only kind 0
// and record rows show period values and totals.
int PerformanceRowKind(int itemType)
{
    switch (itemType) {
    case 1:
    case 2:
    case 101:
    case 202:
        return itemType;
    default:
        return 0;
    }
}

CPerformanceGridModel::CPerformanceGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void CPerformanceGridModel::Attach(CVelmDoc *doc, const IEstimateTree *tree, CaptionFn caption)
{
    // Only stores the document, tree and caption callback; rows appear once FillRows runs.
    m_doc = doc;
    m_tree = tree;
    m_caption = std::move(caption);
}

void CPerformanceGridModel::SetOptions(bool showRecords, bool averageMode, int periodKind, bool fourDecimals)
{
    // Stores the options without a reset: showRecords takes effect at the next FillRows, the
    // period kind and decimals are read whenever a cell is asked for, and averageMode applies only
    // to totals not yet cached.
    m_showRecords = showRecords;
    m_average = averageMode;
    m_periodKind = periodKind;
    m_fourDecimals = fourDecimals;
}

void CPerformanceGridModel::SetPeriodEnds(std::vector<int> ends)
{
    beginResetModel();
    m_ends = std::move(ends);
    // The window is clamped to the new ends: first to a valid index, or 0 when there are none, and
    // the shown count to the periods left from there, never below zero; every cached cell and
    // total is dropped.
    m_first = std::clamp(m_first, 0, std::max(0, int(m_ends.size()) - 1));
    m_shown = std::min(m_shown, int(m_ends.size()) - m_first);
    m_shown = std::max(m_shown, 0);
    m_cells.assign(size_t(m_shown), {});
    m_totals.clear();
    endResetModel();
}

void CPerformanceGridModel::SetShownPeriods(int first, int count)
{
    const int periods = int(m_ends.size());
    // Clamping keeps the window inside the periods: with 10 periods, first 8 and count 5 become
    // first 5 and count 5.
    count = std::clamp(count, 0, periods);
    first = std::clamp(first, 0, std::max(0, periods - count));
    if (first == m_first && count == m_shown)
        return;
    // A new count changes the column count and so needs a model reset; a mere shift keeps the
    // columns, clears the cached cells and renames the period headers.
    if (count != m_shown) {
        beginResetModel();
        m_first = first;
        m_shown = count;
        m_cells.assign(size_t(m_shown), {});
        endResetModel();
        return;
    }
    m_first = first;
    RefreshColumn(-1, false);
    emit headerDataChanged(Qt::Horizontal, kLeading, kLeading + m_shown - 1);
}

int CPerformanceGridModel::PeriodOfColumn(int column) const
{
    // Maps a column to an absolute period index; leading and trailing columns, and columns past
    // the ends, give -1.
    const int n = column - kLeading;
    if (n < 0 || n >= m_shown || m_first + n >= int(m_ends.size()))
        return -1;
    return m_first + n;
}

bool CPerformanceGridModel::ColumnRange(int column, int &from, int &to, int &end) const
{
    const int period = PeriodOfColumn(column);
    return period >= 0 && PeriodRange(m_ends, period, from, to, end);
}

void CPerformanceGridModel::FillRows()
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(m_showRecords && m_doc ? size_t(m_doc->GetNodeCacheCount()) : 0);
    std::vector<std::pair<int, const CSubitemInfo *>> records;
    if (m_doc && m_tree) {
        // Every tree item is visited, since the callback always returns Descend; tree items whose
        // data is not a cached CItemInfo give no row, but their children are still walked.
        WalkTreeBelow(*m_tree, TVI_ROOT, [&](TreeItem t) {
            const int id = m_tree->GetItemData(t);
            const auto *item = dynamic_cast<const CItemInfo *>(m_doc->FindCachedNode(id));
            if (!item)
                return TreeWalk::Descend;
            m_rows.push_back({id, PerformanceRowKind(item->m_nType), t, item});
            if (!m_showRecords || item->m_linked.empty())
                return TreeWalk::Descend;
            // The records of one item are gathered in linked order, keeping only those with both a
            // name and an id attribute; order defaults to 0 when absent.
            records.clear();
            for (const CSubitemInfo *c : item->m_linked) {
                bool name = false, hasId = false, hasOrder = false;
                int order = 0;
                // The scan stops once all three attributes have been seen, and only the first
                // order attribute counts.
                for (pugi::xml_attribute a = c->m_node.first_attribute(); a && !(name && hasId && hasOrder);
                     a = a.next_attribute()) {
                    // Records carry many attributes: compare names by hand.
                    const char *n = a.name();
                    if (n[0] == 'n' && n[1] == 'a' && n[2] == 'm' && n[3] == 'e' && !n[4])
                        name = true;
                    else if (n[0] == 'i' && n[1] == 'd' && !n[2])
                        hasId = true;
                    else if (!hasOrder && n[0] == 'o' && std::strcmp(n, "order") == 0) {
                        order = ParseIntUtf8(a.value());
                        hasOrder = true;
                    }
                }
                if (name && hasId)
                    records.emplace_back(order, c);
            }
            const auto byOrder = [](const auto &a, const auto &b) { return a.first < b.first; };
            // The stable sort, run only when needed, keeps linked order among records of equal
            // order; record rows share their item's tree item.
            if (!std::is_sorted(records.begin(), records.end(), byOrder))
                std::stable_sort(records.begin(), records.end(), byOrder);
            for (const auto &[order, c] : records)
                m_rows.push_back({c->m_nId, kRecordRow, t, c});
            return TreeWalk::Descend;
        });
    }
    // One cache per shown column is rebuilt and the totals are dropped, since row indexes may have
    // changed.
    m_cells.assign(size_t(m_shown), {});
    m_totals.clear();
    endResetModel();
}

void CPerformanceGridModel::RefreshColumn(int column, bool totals)
{
    // With no rows nothing is cached and no range can be signalled.
    if (m_rows.empty())
        return;
    // A negative column clears every period cache; a period column clears only its own, and other
    // columns clear none.
    if (column < 0) {
        for (auto &cells : m_cells)
            cells.clear();
    } else if (PeriodOfColumn(column) >= 0) {
        m_cells[size_t(column - kLeading)].clear();
    }
    if (totals)
        m_totals.clear();
    // The signalled range starts at the first period column, or at the given column. It ends at
    // the last column when totals are refreshed, else at the last period column or the given one.
    // Column -1 with totals thus covers every period and both total columns.
    const int left = column < 0 ? kLeading : column;
    const int right = totals ? columnCount() - 1 : column < 0 ? kLeading + m_shown - 1 : column;
    emit dataChanged(index(0, left), index(int(m_rows.size()) - 1, std::max(left, right)));
}

QString CPerformanceGridModel::RowCaption(const Row &row) const
{
    // Record rows are indented by two spaces under their item; item rows use the caption callback
    // when attached, else the name attribute.
    if (row.kind == kRecordRow)
        return QStringLiteral("  ") + QString::fromUtf8(row.node->m_node.attribute("name").value());
    return m_caption ? m_caption(row.treeItem) : QString::fromUtf8(row.node->m_node.attribute("name").value());
}

double CPerformanceGridModel::WholeQuantity(const Row &row) const
{
    if (row.kind != kRecordRow)
        return row.node->m_dQuantity;
    const auto *record = static_cast<const CSubitemInfo *>(row.node);
    // A record's quantity is per unit of its owner unless GetSpecial() is 2 or there is no owner;
    // e.g. 0.5 per unit under an owner of 12 gives 6.
    const double f = record->GetSpecial() == 2 || !record->m_pOwner ? 1.0 : record->m_pOwner->m_dQuantity;
    return RoundTo(f * record->m_dQuantity, 4);
}

int CPerformanceGridModel::RowImage(const Row &row) const
{
    if (row.kind == kRecordRow) {
        const auto *record = static_cast<const CSubitemInfo *>(row.node);
        // Record images count from the record type less one, never below 0, with 4 added when
        // GetSubitemAux() is set.
        return std::max(0, SubitemTypeFromMask(record->m_nType) - 1) + (record->GetSubitemAux() ? 4 : 0);
    }
    return ItemImage(row.node->m_node, static_cast<const CItemInfo *>(row.node)->m_nType);
}

int CPerformanceGridModel::RowOf(int elementId) const
{
    // A linear search giving the first row with the id, and -1 when there is none.
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].id == elementId)
            return i;
    return -1;
}

int CPerformanceGridModel::GetRowElement(int row) const
{
    // These row getters give 0, -1, null or kNoTreeItem for a row out of range.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].id : 0;
}

int CPerformanceGridModel::GetRowKind(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].kind : -1;
}

CNodeInfo *CPerformanceGridModel::GetRowNode(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? const_cast<CNodeInfo *>(m_rows[size_t(row)].node) : nullptr;
}

TreeItem CPerformanceGridModel::GetRowTreeItem(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].treeItem : kNoTreeItem;
}

bool CPerformanceGridModel::IsRowEditable(int row) const
{
    const int kind = GetRowKind(row);
    // Record rows and kinds 0 and 1 are editable; the other item kinds are read only.
    return kind == kRecordRow || kind == 0 || kind == 1;
}

int CPerformanceGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CPerformanceGridModel::columnCount(const QModelIndex &parent) const
{
    // kLeading columns, then the shown periods, then kTrailing columns, of which the first two
    // after the periods hold total and remainder.
    return parent.isValid() ? 0 : kLeading + m_shown + kTrailing;
}

const CPerformanceGridModel::Totals &CPerformanceGridModel::RowTotals(int row) const
{
    // Totals are computed once per row and cached until RefreshColumn with totals or a reset; rows
    // of other kinds cache empty texts.
    const auto found = m_totals.constFind(row);
    if (found != m_totals.constEnd())
        return *found;
    Totals totals;
    const Row &r = m_rows[size_t(row)];
    double a = 0, p = 0;
    // Only kind-0 work rows and records get totals; e.g. an amount of 4 and 40 percent over a
    // whole quantity of 10 show 4 (40%) and a remainder of 6.
    if ((r.kind == 0 || r.kind == kRecordRow) &&
        HasPerformance(GetRowNode(row), r.kind == kRecordRow ? 1 : 0, m_average, a, p)) {
        totals.total = QStringLiteral("%1 (%2%)").arg(FormatNumber(a, 4), FormatNumber(p, 2));
        totals.remainder = FormatNumber(WholeQuantity(r) - a, 4);
    }
    return *m_totals.insert(row, totals);
}

QString CPerformanceGridModel::PeriodCell(int row, int period) const
{
    // The cache is indexed by position in the shown window, so period must lie inside it, as
    // PeriodOfColumn ensures for the callers.
    QHash<int, QString> &cells = m_cells[size_t(period - m_first)];
    const auto found = cells.constFind(row);
    if (found != cells.constEnd())
        return *found;
    const Row &r = m_rows[size_t(row)];
    int from = 0, to = 0, end = 0;
    QString text;
    // Empty texts are cached too, so other row kinds and empty periods are not recomputed.
    if ((r.kind == 0 || r.kind == kRecordRow) && PeriodRange(m_ends, period, from, to, end))
        text = FormatPerformanceCell(GetRowNode(row), from, to, end);
    return *cells.insert(row, text);
}

quint32 CPerformanceGridModel::CellMark(int row, int period) const
{
    const int kind = GetRowKind(row);
    if (kind != 0 && kind != 1 && kind != kRecordRow)
        return 1;
    // The low nibble is 1 for read-only cells and 2 for editable ones; the high bits pick the
    // background: 0x010000 a record on a weekday, 0x020000 a record on a weekend, and 0x040000 an
    // item on a weekend.
    quint32 mark = 2;
    bool weekend = false;
    // Weekends are marked only for day and arbitrary periods, by the weekday of the period's end.
    if ((m_periodKind == ppkDay || m_periodKind == ppkArbitrary) && period >= 0 && period < int(m_ends.size()))
        weekend = DateFromDayNumber(m_ends[size_t(period)]).dayOfWeek() >= 6;
    if (kind == kRecordRow)
        mark |= weekend ? 0x020000 : 0x010000;
    else if (weekend)
        mark |= 0x040000;
    return mark;
}

QString CPerformanceGridModel::CellText(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const Row &r = m_rows[size_t(row)];
    switch (column) {
    case 0:
        return RowCaption(r);
    case 1:
        // Kind-1 rows show a fixed 1, records their whole quantity with 4 decimals, and other rows
        // 4 or 2 decimals by the option.
        return r.kind == 1            ? QStringLiteral("1")
               : r.kind == kRecordRow ? FormatNumber(WholeQuantity(r), 4)
                                      : FormatNumber(WholeQuantity(r), m_fourDecimals ? 4 : 2);
    case 2:
        return r.node->m_strUnit;
    default:
        break;
    }
    const int period = PeriodOfColumn(column);
    if (period >= 0)
        return PeriodCell(row, period);
    // The first column after the periods is the total, the next the remainder.
    if (column == kLeading + m_shown)
        return RowTotals(row).total;
    if (column == kLeading + m_shown + 1)
        return RowTotals(row).remainder;
    return {};
}

QVariant CPerformanceGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellText(row, column);
    case Qt::DecorationRole:
        // Only the first column gets an image, and only when an image callback is set; the
        // callback receives whether the row is a record and the image index.
        if (column != 0 || !m_images)
            return {};
        return m_images(m_rows[size_t(row)].kind == kRecordRow, RowImage(m_rows[size_t(row)]));
    case Qt::TextAlignmentRole:
        return int((PeriodOfColumn(column) >= 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const int period = PeriodOfColumn(column);
        if (period < 0)
            return {};
        const quint32 mark = CellMark(row, period);
        // Colours follow CellMark: grey for read-only cells, then the record and weekend shades;
        // an editable item cell on a weekday keeps the default background.
        if ((mark & 0xF) == 1)
            return QColor(240, 240, 240);
        if (mark & 0x010000)
            return QColor(255, 255, 213);
        if (mark & 0x020000)
            return QColor(222, 204, 143);
        if (mark & 0x040000)
            return QColor(233, 140, 124);
        return {};
    }
    case kCellFlagsRole: {
        const int period = PeriodOfColumn(column);
        // Non-period columns report mark 1, read only.
        return period >= 0 ? CellMark(row, period) : 1u;
    }
    case kElementIdRole:
        return m_rows[size_t(row)].id;
    case kRowKindRole:
        return m_rows[size_t(row)].kind;
    case kImageRole:
        return RowImage(m_rows[size_t(row)]);
    default:
        return {};
    }
}

QVariant CPerformanceGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return LoadString(kIdsPerformanceColumnItem);
    case 1:
        return LoadString(kIdsPerformanceColumnQuantity);
    case 2:
        return LoadString(kIdsPerformanceColumnUnit);
    default:
        break;
    }
    const int period = PeriodOfColumn(section);
    if (period >= 0) {
        // The leftmost shown period gets no previous end, so its caption never carries the year;
        // later ones compare with the period before.
        const int previous = section > kLeading && period > 0 ? m_ends[size_t(period) - 1] : 0;
        return PeriodColumnCaption(m_ends[size_t(period)], previous);
    }
    if (section == kLeading + m_shown)
        return LoadString(kIdsPerformanceColumnTotal);
    if (section == kLeading + m_shown + 1)
        return LoadString(kIdsPerformanceColumnRemainder);
    return {};
}

Qt::ItemFlags CPerformanceGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int period = PeriodOfColumn(index.column());
    // Only period cells with 2 in the mark's low nibble can be edited, that is cells of kind 0,
    // kind 1 or record rows.
    if (period >= 0 && (CellMark(index.row(), period) & 0xF) == 2)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CPerformanceGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Edits need the edit role, an editable cell and a store callback; the text is passed on as
    // typed, true is returned once the callback has run, and no cached cell is cleared here.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_store)
        return false;
    m_store(index.row(), index.column(), value.toString());
    return true;
}
