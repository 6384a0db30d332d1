#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

// The rows of a report list: texts by column, and per row its item data,
// image and state word. Column 0 carries the item data under
// kTreeItemDataRole and the image under kTreeImageRole, as every list
// helper of the program reads them.
class CListItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CListItemModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool InsertColumn(int index, const QString &heading, int format);
    bool RemoveColumn(int index);
    QString GetHeading(int column) const;
    bool SetHeading(int column, const QString &heading);
    int GetFormat(int column) const;
    bool SetFormat(int column, int format);

    // The index of the new row (the row is clamped to the count), -1 without columns.
    int InsertRow(int row, const QString &text, int image);
    bool RemoveRow(int row);
    void RemoveAll();

    bool SetText(int row, int column, const QString &text);
    QString GetText(int row, int column) const;
    bool SetItemData(int row, qint64 data);
    qint64 GetItemData(int row) const;
    bool SetImage(int row, int image);
    int GetImage(int row) const;
    // The state word of a row apart from selection and focus (the state image bits).
    bool SetState(int row, unsigned state);
    unsigned GetState(int row) const;

    // Reorders the rows by a comparison of their item data (negative: the
    // first goes first); rows that compare equal keep their order.
    void Sort(const std::function<int(qint64, qint64)> &compare);

private:
    struct Column
    {
        QString heading;
        int format = 0;
    };
    struct Row
    {
        std::vector<QString> texts;
        qint64 data = 0;
        int image = 0;
        unsigned state = 0;
    };
    bool ValidRow(int row) const { return row >= 0 && row < int(m_rows.size()); }

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};
