#pragma once

#include <QString>

// The per-period values of a record; the actual-cost screens define it.
class CDeFactoPeriodMap;

// A row record of the actual-cost screens (accounting, procurement, chart
// of accounts, import matching, time sheet): the item data of the grid in
// those modes. The host owns it; the grid reads the kind, amounts 1 to 8
// and some of the texts.
struct CDeFactoTreeItem
{
    int m_nFlags = 0;
    // -1 while unset.
    int m_nKind = -1;
    int m_nId = 0;
    int m_nParam = 0;
    QString m_strText1;
    int m_nValue = 0;
    double m_dAmount1 = 0;
    double m_dAmount2 = 0;
    double m_dAmount3 = 0;
    double m_dAmount4 = 0;
    double m_dAmount5 = 0;
    double m_dAmount6 = 0;
    QString m_strText2;
    QString m_strText3;
    QString m_strText4;
    QString m_strText5;
    int m_nValue2 = 0;
    int m_nValue3 = 0;
    double m_dAmount7 = 0;
    CDeFactoPeriodMap *m_pPeriods = nullptr;
    double m_dAmount8 = 0;
    QString m_strText6;
    QString m_strText7;
    QString m_strText8;
    QString m_strText9;
    int m_nValue4 = 0;

    // Amount 1 to 8 and text 1 to 9 by their numbers; 0 and an empty text
    // for any other number.
    double Amount(int n) const;
    QString Text(int n) const;
};

inline double CDeFactoTreeItem::Amount(int n) const
{
    switch (n) {
    case 1:
        return m_dAmount1;
    case 2:
        return m_dAmount2;
    case 3:
        return m_dAmount3;
    case 4:
        return m_dAmount4;
    case 5:
        return m_dAmount5;
    case 6:
        return m_dAmount6;
    case 7:
        return m_dAmount7;
    case 8:
        return m_dAmount8;
    default:
        return 0;
    }
}

inline QString CDeFactoTreeItem::Text(int n) const
{
    switch (n) {
    case 1:
        return m_strText1;
    case 2:
        return m_strText2;
    case 3:
        return m_strText3;
    case 4:
        return m_strText4;
    case 5:
        return m_strText5;
    case 6:
        return m_strText6;
    case 7:
        return m_strText7;
    case 8:
        return m_strText8;
    case 9:
        return m_strText9;
    default:
        return {};
    }
}
