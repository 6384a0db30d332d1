#pragma once

#include "docdialogs/PriceOffersColumns.h"
#include "shell/controls/ListCtrlEx.h"

#include <QFont>
#include <functional>

// The comparison list: cells coloured for the lowest, highest and default
// prices and for the difference of two offers, totals in bold.
class CPriceOffersListCtrl : public CListCtrlEx
{
    Q_OBJECT
public:
    // The look of a cell by row, column and text.
    using LookProvider = std::function<CPriceOfferCellLook(int row, int column, const QString &text)>;

    explicit CPriceOffersListCtrl(QWidget *parent = nullptr);
    void SetLookProvider(LookProvider provider) { m_look = std::move(provider); }
    // What a cell would be painted with, for the row and column.
    CPriceOfferCellLook CellLook(int row, int column) const;

protected:
    void DrawSubItemText(QPainter *painter, const ListCellRecord &cell, const ListColumnRecord &column,
                         const QRect &rect) const override;

private:
    LookProvider m_look;
    QFont m_bold;
};
