#pragma once

#include <QString>

// A row of the construction change acts: the item data of the grid in the
// change-acts mode. The host owns it; the grid shows the first text beside
// the row's number and the other three in columns 1 to 3.
struct CChangeActRow
{
    int m_nWord1 = 0;
    int m_nWord2 = 0;
    QString m_strText1;
    QString m_strText2;
    QString m_strText3;
    QString m_strText4;
};
