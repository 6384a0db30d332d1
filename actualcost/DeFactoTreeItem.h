#pragma once

#include <QString>

class QTreeWidgetItem;

// What a page keeps per row and period of its record (the procurement
// page's amounts); the record owns it.
class CDeFactoAmounts
{
public:
    virtual ~CDeFactoAmounts() = default;
};

// The item data of every tree row of the actual-cost pages. The page that
// made a record frees it (FreeTreeItemData), the amounts first. What the
// values mean depends on the page; the tree-list grid reads them by the
// record's kind.
struct CDeFactoTreeItem
{
    // Set only by the accounting tree.
    CDeFactoTreeItem *m_pParent = nullptr;
    // The row's node kind; -1 while unset.
    int m_nKind = -1;
    // The database id the row stands for, by kind.
    int m_nId = 0;
    int m_nLinkId = 0;
    QString m_strText;
    double m_dValue[6] = {0, 0, 0, 0, 0, 0};
    QString m_strUnit;
    // What the tree shows in its first column.
    QString m_strCaption;
    QString m_strName;
    QString m_strCode;
    // Owned; null until the page loads it.
    CDeFactoAmounts *m_pAmounts = nullptr;
    int m_nCodeItemId = 0;
    double m_dAmount = 0;
    QTreeWidgetItem *m_hItem = nullptr;
    double m_dExtra = 0;
    QString m_strExtra[4];
    int m_nExtra = 0;
};
