#pragma once

#include "document/EstimateTree.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CNodeInfo;
class CVelmDoc;

// The rows and cells of the work performance grid as a virtual model: the
// rows are walked from the estimate tree once, the texts of a period cell
// and of the totals are computed when first shown and kept until the
// column or the row is refreshed. Only the shown period columns exist.
class CPerformanceGridModel : public QAbstractTableModel
{
public:
    // Columns before and after the period columns.
    static constexpr int kLeading = 3;
    static constexpr int kTrailing = 2;
    // Row kinds beyond the item types: a cost-record row.
    static constexpr int kRecordRow = -2;
    // Roles: the cell mark (1 read-only, 2 editable) with the colour bits of
    // the list's cell flags, the row's element id and its kind.
    static constexpr int kCellFlagsRole = Qt::UserRole + 1;
    static constexpr int kElementIdRole = Qt::UserRole + 2;
    static constexpr int kRowKindRole = Qt::UserRole + 3;
    static constexpr int kImageRole = Qt::UserRole + 4;

    using CaptionFn = std::function<QString(TreeItem)>;
    // The icon of a row: the kind index of a cost record (0 materials to 3
    // other, plus 4 when auxiliary), or of an item (eight per item kind).
    using ImageFn = std::function<QVariant(bool record, int image)>;
    void SetImageProvider(ImageFn images) { m_images = std::move(images); }

    explicit CPerformanceGridModel(QObject *parent = nullptr);

    void Attach(CVelmDoc *doc, const IEstimateTree *tree, CaptionFn caption);
    // The display settings the cells follow.
    void SetOptions(bool showRecords, bool averageMode, int periodKind, bool profitType4Decimals);
    void SetPeriodEnds(std::vector<int> ends);
    const std::vector<int> &GetPeriodEnds() const { return m_ends; }
    int GetPeriodCount() const { return int(m_ends.size()); }
    // The shown period columns: the first shown period and how many.
    void SetShownPeriods(int first, int count);
    int GetFirstPeriod() const { return m_first; }
    int GetShownCount() const { return m_shown; }
    // The period of a model column; -1 for a fixed column or past the periods.
    int PeriodOfColumn(int column) const;
    // The range of the period shown in a column; false when it has none.
    bool ColumnRange(int column, int &from, int &to, int &end) const;

    // Walks the tree again.
    void FillRows();
    // Drops the kept texts of a column (all shown periods for -1), and the
    // totals when asked, so that they are computed anew.
    void RefreshColumn(int column, bool totals);

    int RowOf(int elementId) const;
    int GetRowElement(int row) const;
    int GetRowKind(int row) const;
    CNodeInfo *GetRowNode(int row) const;
    // The tree item of a row's element (for category rows).
    TreeItem GetRowTreeItem(int row) const;
    const IEstimateTree *GetTree() const { return m_tree; }
    CVelmDoc *GetDocument() const { return m_doc; }

    bool IsRowEditable(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // A cell's typed text goes to the dialog, which stores it.
    using StoreFn = std::function<void(int row, int column, const QString &text)>;
    void SetStoreFunction(StoreFn store) { m_store = std::move(store); }

    QString CellText(int row, int column) const;

private:
    struct Row
    {
        int id = 0;
        int kind = 0; // the item type's row kind: 0 work, 1 category, 2 subtotal, 101, 202; kRecordRow
        TreeItem treeItem = kNoTreeItem;
        // The cache's record, which lives as long as its element: the grid's
        // own edits add and remove entries only.
        const CNodeInfo *node = nullptr;
    };
    // The row's texts and figures, read when shown.
    QString RowCaption(const Row &row) const;
    double WholeQuantity(const Row &row) const;
    int RowImage(const Row &row) const;
    struct Totals
    {
        QString total;
        QString remainder;
    };
    const Totals &RowTotals(int row) const;
    QString PeriodCell(int row, int period) const;
    quint32 CellMark(int row, int period) const;

    CVelmDoc *m_doc = nullptr;
    const IEstimateTree *m_tree = nullptr;
    CaptionFn m_caption;
    StoreFn m_store;
    ImageFn m_images;
    bool m_showRecords = false;
    bool m_average = false;
    int m_periodKind = 0;
    bool m_fourDecimals = false;
    std::vector<int> m_ends;
    int m_first = 0;
    int m_shown = 0;
    std::vector<Row> m_rows;
    // Kept texts: per shown column by row, and the totals by row;
    // only what was shown is kept.
    mutable std::vector<QHash<int, QString>> m_cells;
    mutable QHash<int, Totals> m_totals;
};

// The row kind of an item type: 1 category, 2 subtotal, 101 and 202 as they
// are, every other type a work (0).
int PerformanceRowKind(int itemType);
