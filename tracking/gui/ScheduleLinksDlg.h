#pragma once

#include "document/EstimateTree.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <unordered_set>
#include <vector>

class CScheduleItem;
class CScheduleModel;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The items after which a schedule item starts: the estimate's tree with a
// tick at each predecessor. Items whose link would make the item wait for
// itself (it, its ancestors and descendants, what comes after it, and what
// comes before any of these) are greyed and cannot be ticked.
class CScheduleLinksDlg : public QDialog
{
    Q_OBJECT
public:
    // The caption and image of a tree row as the schedule's tree shows them.
    using RowCaption = std::function<QString(TreeItem)>;
    using RowImage = std::function<int(TreeItem)>;

    CScheduleLinksDlg(CScheduleModel &model, CScheduleItem *item, QWidget *parent = nullptr);

    void SetRowSource(RowCaption caption, RowImage image);
    // Builds the tree; DoModal does it first.
    void OnInitDialog();
    int DoModal();

    // The ticked items in tree order; filled when the dialog closes with OK.
    const std::vector<CScheduleItem *> &GetResult() const { return m_result; }

    QTreeWidget *GetTree() const { return m_pTree; }
    QTreeWidgetItem *GetNode(const CScheduleItem *item) const { return m_nodes.value(item); }
    bool IsLinkable(const CScheduleItem *item) const { return !m_notLinkable.contains(item); }
    void OnUntickAll();

    void accept() override;

private:
    void CopyTree();
    void MarkNotLinkable();
    void OnItemChanged(QTreeWidgetItem *node, int column);
    CScheduleItem *ItemOf(const QTreeWidgetItem *node) const;

    CScheduleModel &m_model;
    CScheduleItem *m_pItem;
    RowCaption m_caption;
    RowImage m_image;
    bool m_bInitialized = false;
    bool m_bFilling = false;
    QTreeWidget *m_pTree = nullptr;
    QLabel *m_pPrompt = nullptr;
    QHash<const CScheduleItem *, QTreeWidgetItem *> m_nodes;
    std::unordered_set<const CScheduleItem *> m_notLinkable;
    std::vector<CScheduleItem *> m_result;
};
