#pragma once

#include <QMap>
#include <QString>

// A row of the actual-cost objects page: the item data of the grid in the
// objects mode. The host owns it; the grid shows the caption as the row's
// caption and each column's text by the column's index.
struct CDeFactoObjectRow
{
    QString m_strCaption;
    QMap<int, QString> m_mapCells;
};
