#pragma once

#include <QMap>
#include <QString>

class QTreeWidgetItem;

// A row of the actual-cost objects page: the item data of the grid in the
// objects mode. The page owns it; the grid shows the caption (the object's
// number) and each column's text by the column's index.
struct CDeFactoObjectRow
{
    QString m_strCaption;
    QMap<int, QString> m_mapCells;
    int m_nId = 0;
    QTreeWidgetItem *m_hItem = nullptr;
};
