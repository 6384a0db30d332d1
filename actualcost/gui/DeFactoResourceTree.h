#pragma once

#include <QPointer>
#include <map>

class CADODatabase;
class CDocPropertiesCache;
class CTreeListCtrl;
class QTreeWidgetItem;

// Fills a tree-list (mode 7) with one estimate section's resources grouped
// by account: the undetermined account with the cost kinds first, then the
// accounts by name. The cost targets (kind 11) carry the estimate, ordered
// and booked amounts. The records it attaches are freed by DeleteItemData.
class CDeFactoResourceTree
{
public:
    // Reads from the database given, or from the module's connection. The
    // grid shows the records it attaches.
    CDeFactoResourceTree(CTreeListCtrl *control, CDocPropertiesCache *cache, CADODatabase *db = nullptr);

    // Adds the account nodes under the parent (null: the top level) with
    // their cost targets; the only top-level account is expanded.
    void Fill(QTreeWidgetItem *parent, int docId, int sectionId);
    // Adds the cost targets of one account (0: the undetermined one).
    void FillAccount(QTreeWidgetItem *node, int accountId, int docId, int sectionId);
    // Adds the node of one cost kind, unless the object leaves it out.
    void AddCostKindNode(int docId, int bit, QTreeWidgetItem *parent, const std::map<int, double> &sums,
                         const std::map<int, double> &quantities);
    // Frees the records below the parent (null: the whole tree); the items
    // stay. Nothing when the tree is gone.
    void DeleteItemData(QTreeWidgetItem *parent);

    QPointer<CTreeListCtrl> m_pControl;
    CDocPropertiesCache *m_pCache = nullptr;
    CADODatabase *m_pDb = nullptr;
};
