#pragma once

#include <QHeaderView>

// A list header two text lines high whose headings are centred and
// wrapped over the lines.
class CMultiLineHeaderCtrl : public QHeaderView
{
    Q_OBJECT
public:
    explicit CMultiLineHeaderCtrl(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
