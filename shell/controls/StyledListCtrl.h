#pragma once

#include "shell/controls/ListCtrlExHelper.h"

// A report list whose rows take their look from their item data: bit 0 the
// shadow colour as background instead of the button face, bit 1 bold, bit 2
// italic, bit 3 dark red text.
class CStyledListCtrl : public CListCtrlExHelper
{
    Q_OBJECT
public:
    struct RowStyle
    {
        QColor background;
        QColor text;
        bool bold = false;
        bool italic = false;
    };

    explicit CStyledListCtrl(QWidget *parent = nullptr);

    RowStyle GetRowStyle(int row) const;

protected:
    void DrawCustomItem(QPainter *painter, const QRect &rowRect, int row) const override;
};
