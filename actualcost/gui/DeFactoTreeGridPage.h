#pragma once

#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>

class CListCtrlEx;
class CTreeListCtrl;
class CTreeListItemsCtrl;
struct CDeFactoTreeItem;
class QAction;
class QComboBox;
class QToolBar;
class QTreeWidgetItem;

// A page of the actual-cost sheet with an object's rows in a tree and a
// list beside it that mirrors the tree's visible rows, one column per
// period. The tree and the list take turns as the active control; the
// records hang on the tree rows and are freed with them.
class CDeFactoTreeGridPage : public CPropertyPageVelm
{
    Q_OBJECT
public:
    using CPropertyPageVelm::CPropertyPageVelm;

    QComboBox *GetObjectCombo() const { return m_objectCombo; }
    CTreeListCtrl *GetTreeList() const { return m_treeList; }
    CTreeListItemsCtrl *GetTree() const;
    CListCtrlEx *GetList() const { return m_list; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QAction *GetAction(int command) const;
    QWidget *GetEditor() const { return m_editor; }
    // The object of the combo's selection, else of its type-ahead; 0 for none.
    int GetChosenObject() const;
    CDeFactoTreeItem *GetRecord(const QTreeWidgetItem *item) const;
    CDeFactoTreeItem *GetListRecord(int row) const;
    // The list row of a tree row's record; -1 when not shown.
    int ListRowOf(const CDeFactoTreeItem *record) const;

    // The list's current column, as a click or the edit cursor leaves it;
    // the list becomes the active control.
    int GetCurrentColumn() const;
    void SetCurrentColumn(int column);
    bool IsListActive() const { return m_bListActive; }
    void SetListActive(bool active);

    virtual void UpdateToolbar() = 0;

    // The record kind of the row that stands for children not read yet.
    static constexpr int kPlaceholderKind = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A tree row for the record (which the row then owns).
    QTreeWidgetItem *AddRow(CDeFactoTreeItem *record, int image, QTreeWidgetItem *parent,
                            QTreeWidgetItem *after = nullptr);
    // A "..." row under parent, replaced by the children when it opens.
    void AddPlaceholder(QTreeWidgetItem *parent);
    // Ends an edit in progress, empties the list and frees every record.
    void FreeRecords();
    QTreeWidgetItem *FirstVisibleRow() const;
    // The one selected tree row; none when several or no rows are selected.
    QTreeWidgetItem *SelectedRow() const;

    QTreeWidgetItem *m_pFirstVisible = nullptr;
    bool m_bListActive = false;
    QPointer<QWidget> m_editor;
    QComboBox *m_objectCombo = nullptr;
    QToolBar *m_toolbar = nullptr;
    CTreeListCtrl *m_treeList = nullptr;
    CListCtrlEx *m_list = nullptr;
};
