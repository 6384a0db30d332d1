#pragma once

#include <QDialog>
#include <QSet>

class CTreeListCtrl;
class CTreeListItemsCtrl;
class QAction;
class QToolBar;
class QTreeWidgetItem;

// The chart of accounts (dialog 1576): the accounts as a tree (mode 6) with
// their details, added, renamed, deleted with their branch, moved among
// their siblings and one level in or out, and their properties edited in
// dialog 309. Each change is stored at once, in one transaction; after it
// the tree shows what is stored.
class CDeFactoAccountsPlanDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1576;
    static constexpr int kIdcTreeList = 1426;
    static constexpr int kIdcTree = 1428;
    static constexpr int kIdcFrame = 1435;
    static constexpr int kIdcToolbar = 1058;
    static constexpr int kCmdAdd = 33019;
    static constexpr int kCmdProperties = 33030;
    static constexpr int kCmdDelete = 33020;
    static constexpr int kCmdRename = 32843;
    static constexpr int kCmdUp = 32783;
    static constexpr int kCmdDown = 32784;
    static constexpr int kCmdOut = 32792;
    static constexpr int kCmdIn = 32791;
    static constexpr int kCmdPrint = 32796;

    explicit CDeFactoAccountsPlanDlg(QWidget *parent = nullptr);
    ~CDeFactoAccountsPlanDlg() override;

    CTreeListCtrl *GetTreeList() const { return m_treeList; }
    CTreeListItemsCtrl *GetTree() const;
    QToolBar *GetToolbar() const { return m_toolbar; }
    // The item of an account, or null.
    QTreeWidgetItem *FindAccount(int id) const;
    // The account id of an item; 0 for none.
    int AccountId(const QTreeWidgetItem *item) const;

    // Fills the tree from the stored chart, keeping the expanded accounts,
    // and selects the account (0: none).
    void FillTree(int selectId);

    void OnAdd();
    void OnProperties();
    void OnDelete();
    void OnRename();
    void OnMoveUp();
    void OnMoveDown();
    void OnMoveIn();
    void OnMoveOut();
    void UpdateToolbar();

protected:
    void done(int result) override;

private:
    void FillChildren(int parentId, QTreeWidgetItem *parent, const QSet<int> &expanded);
    void FreeRecords();
    void EndLabelEdit();
    QTreeWidgetItem *Selected() const;
    void Move(int how);
    void OnBeginLabelEdit(QTreeWidgetItem *item, QString *text, bool *cancel);
    void OnEndLabelEdit(QTreeWidgetItem *item, const QString &text, bool *accept);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);

    CTreeListCtrl *m_treeList = nullptr;
    QToolBar *m_toolbar = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_propertiesAction = nullptr;
};
