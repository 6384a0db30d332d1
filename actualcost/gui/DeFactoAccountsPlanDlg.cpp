/*
 * Shows the stored chart of accounts as a tree. Each item holds, in its item data, the address of
 * a heap CDeFactoTreeItem that carries the id, caption and details; Record reads that address
 * back. FillTree frees every record, rebuilds the tree level by level from ReadDfAccounts,
 * re-expands the accounts that were open, and selects one. Each action first commits any pending
 * label edit, then calls a DfAccount function with a null database, then refills and selects the
 * affected account. The delete and properties buttons follow the selection.
 */
#include "actualcost/gui/DeFactoAccountsPlanDlg.h"

#include "actualcost/AccountsPlan.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoAccountDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <vector>

namespace {

// The record kind and image index given to every account item.
constexpr int kAccountKind = 9;
constexpr int kAccountImage = 0;

// Directions for Move. Any value other than the first three acts as a move out.
enum MoveKind { kUp, kDown, kIn, kOut };

CDeFactoTreeItem *Record(const CTreeListItemsCtrl *tree, const QTreeWidgetItem *item)
{
    // The item data holds the record address stored by FillChildren. A null item gives a null
    // record.
    return item ? reinterpret_cast<CDeFactoTreeItem *>(quintptr(tree->GetItemData(item))) : nullptr;
}

// Walks the whole subtree and collects the ids of expanded items that have records, so FillTree
// can open them again after rebuilding.
void CollectExpanded(const CTreeListItemsCtrl *tree, QTreeWidgetItem *item, QSet<int> &expanded)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        if (child->isExpanded())
            if (const CDeFactoTreeItem *record = Record(tree, child))
                expanded.insert(record->m_nId);
        CollectExpanded(tree, child, expanded);
    }
}

} // namespace

CDeFactoAccountsPlanDlg::CDeFactoAccountsPlanDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsAccountsPlanDlg));
    setSizeGripEnabled(true);
    auto *label = new QLabel(LoadString(kIdsAccountsPlanDlg + 1), this);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcToolbar));
    m_toolbar->setIconSize(QSize(16, 15));
    // The string table's texts of these commands are not shown as tips.
    const auto add = [this](QStyle::StandardPixmap icon, int command, void (CDeFactoAccountsPlanDlg::*slot)()) {
        // Each action's object name is "command" followed by its id, for example "command33019"
        // for add.
        QAction *action = m_toolbar->addAction(style()->standardIcon(icon), QString(), this, slot);
        action->setObjectName(QStringLiteral("command%1").arg(command));
        return action;
    };
    add(QStyle::SP_FileDialogNewFolder, kCmdAdd, &CDeFactoAccountsPlanDlg::OnAdd);
    // The properties and delete actions are kept so that UpdateToolbar can enable them.
    m_propertiesAction = add(QStyle::SP_FileDialogDetailedView, kCmdProperties, &CDeFactoAccountsPlanDlg::OnProperties);
    m_toolbar->addSeparator();
    m_deleteAction = add(QStyle::SP_TrashIcon, kCmdDelete, &CDeFactoAccountsPlanDlg::OnDelete);
    m_toolbar->addSeparator();
    add(QStyle::SP_ArrowUp, kCmdUp, &CDeFactoAccountsPlanDlg::OnMoveUp);
    add(QStyle::SP_ArrowDown, kCmdDown, &CDeFactoAccountsPlanDlg::OnMoveDown);
    add(QStyle::SP_ArrowLeft, kCmdOut, &CDeFactoAccountsPlanDlg::OnMoveOut);
    add(QStyle::SP_ArrowRight, kCmdIn, &CDeFactoAccountsPlanDlg::OnMoveIn);
    m_toolbar->addSeparator();
    // Printing is offered but does nothing here.
    QAction *print = m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    print->setObjectName(QStringLiteral("command%1").arg(kCmdPrint));
    // Rename has no button. It is added to the dialog as an action, and F2 also reaches it through
    // OnKeyDown.
    auto *rename = new QAction(this);
    rename->setObjectName(QStringLiteral("command%1").arg(kCmdRename));
    connect(rename, &QAction::triggered, this, &CDeFactoAccountsPlanDlg::OnRename);
    addAction(rename);

    m_treeList = new CTreeListCtrl(this, kIdcTreeList);
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    tree->setObjectName(QString::number(kIdcTree));
    tree->SetMode(tlmChartOfAccounts);
    tree->SetRows(&DeFactoTreeRows());
    tree->SetColumns(true);
    tree->SetMultiSelect(false);
    // There are two columns: the name at 200 wide and an untitled one at 80 wide.
    tree->InsertColumn(0, LoadString(kIdsAccountsPlanDlg + 2), 0, 200);
    tree->InsertColumn(1, QString(), 0, 80);
    m_treeList->RecalcLayout();

    auto *close = new QPushButton(LoadString(kIdsAccountsPlanDlg + 3), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_treeList, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_toolbar, 1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(420, 360);
    // The placement helper is a child of the dialog, keyed by the dialog id.
    new CDialogPlacement(this, kDialogId);

    connect(m_treeList, &CTreeListCtrl::BeginLabelEdit, this, &CDeFactoAccountsPlanDlg::OnBeginLabelEdit);
    connect(m_treeList, &CTreeListCtrl::EndLabelEdit, this, &CDeFactoAccountsPlanDlg::OnEndLabelEdit);
    connect(m_treeList, &CTreeListCtrl::KeyDown, this, &CDeFactoAccountsPlanDlg::OnKeyDown);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &CDeFactoAccountsPlanDlg::UpdateToolbar);
    connect(tree, &QTreeWidget::currentItemChanged, this, &CDeFactoAccountsPlanDlg::UpdateToolbar);
    // The first fill selects nothing.
    FillTree(0);
}

CDeFactoAccountsPlanDlg::~CDeFactoAccountsPlanDlg()
{
    // The toolbar may be gone before the tree: no more toolbar updates.
    GetTree()->disconnect(this);
    // The tree list's label-edit and key signals are disconnected as well.
    m_treeList->disconnect(this);
    // Records are freed while the items still hold their addresses, and only then are the items
    // cleared.
    FreeRecords();
    GetTree()->clear();
}

CTreeListItemsCtrl *CDeFactoAccountsPlanDlg::GetTree() const
{
    return m_treeList->GetTree();
}

void CDeFactoAccountsPlanDlg::done(int result)
{
    // A label edit still open when the dialog closes is committed first, so the typed name is
    // stored.
    EndLabelEdit();
    QDialog::done(result);
}

void CDeFactoAccountsPlanDlg::FreeRecords()
{
    CTreeListItemsCtrl *tree = GetTree();
    FreeTreeItemData(tree, nullptr);
}

void CDeFactoAccountsPlanDlg::FillTree(int selectId)
{
    CTreeListItemsCtrl *tree = GetTree();
    QSet<int> expanded;
    // The open accounts are gathered before clearing, because clearing loses them.
    CollectExpanded(tree, tree->invisibleRootItem(), expanded);
    // Signals are blocked so that the half-built tree does not trigger UpdateToolbar; it is called
    // once at the end.
    const QSignalBlocker blocker(tree);
    FreeRecords();
    tree->clear();
    FillChildren(0, nullptr, expanded);
    // The account's ancestors are expanded so that it is visible, for example a new child under a
    // collapsed parent.
    if (QTreeWidgetItem *item = FindAccount(selectId)) {
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->SelectItem(item);
        tree->scrollToItem(item);
    }
    m_treeList->RecalcLayout();
    UpdateToolbar();
}

void CDeFactoAccountsPlanDlg::FillChildren(int parentId, QTreeWidgetItem *parent, const QSet<int> &expanded)
{
    CTreeListItemsCtrl *tree = GetTree();
    std::vector<DfAccountRecord> accounts;
    // Reads the accounts under parentId (0 for the top level) in stored order.
    ReadDfAccounts(nullptr, parentId, accounts);
    for (const DfAccountRecord &account : accounts) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = kAccountKind;
        record->m_nId = account.id;
        record->m_strCaption = account.name;
        record->m_strName = account.name;
        record->m_strCode = DfAccountDetails(account);
        // The item's own text stays empty, since the record's caption is what is drawn.
        QTreeWidgetItem *item = tree->InsertItem(QString(), kAccountImage, kAccountImage, parent);
        record->m_hItem = item;
        // The record is owned through this integer. FreeRecords releases it before any clear.
        tree->SetItemData(item, qint64(quintptr(record)));
        // Children are built depth-first before setExpanded, so an expanded item already has its
        // children.
        FillChildren(account.id, item, expanded);
        if (expanded.contains(account.id))
            item->setExpanded(true);
    }
}

QTreeWidgetItem *CDeFactoAccountsPlanDlg::FindAccount(int id) const
{
    // Id 0 means no account, and no search is made.
    if (id == 0)
        return nullptr;
    CTreeListItemsCtrl *tree = GetTree();
    // A linear walk over every item that returns the first one with a matching id.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (const CDeFactoTreeItem *record = Record(tree, *it); record && record->m_nId == id)
            return *it;
    return nullptr;
}

int CDeFactoAccountsPlanDlg::AccountId(const QTreeWidgetItem *item) const
{
    const CDeFactoTreeItem *record = Record(GetTree(), item);
    return record ? record->m_nId : 0;
}

QTreeWidgetItem *CDeFactoAccountsPlanDlg::Selected() const
{
    return GetTree()->GetFirstSelectedItem();
}

void CDeFactoAccountsPlanDlg::UpdateToolbar()
{
    const bool selected = Selected() != nullptr;
    // Delete and properties need a selection. Add works without one, at the top level.
    m_deleteAction->setEnabled(selected);
    m_propertiesAction->setEnabled(selected);
}

void CDeFactoAccountsPlanDlg::EndLabelEdit()
{
    // As leaving the editor would: the text is stored, then the editor closes.
    CTreeListItemsCtrl *tree = GetTree();
    if (QLineEdit *editor = tree->GetEditControl()) {
        // Called by name because commitData and closeEditor are protected slots of
        // QAbstractItemView.
        QMetaObject::invokeMethod(tree, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(tree, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

void CDeFactoAccountsPlanDlg::OnAdd()
{
    EndLabelEdit();
    CTreeListItemsCtrl *tree = GetTree();
    QTreeWidgetItem *selected = Selected();
    // With no selection, the new account goes first at the top level. With a selection, it becomes
    // the sibling right after it: for a selected child at index 2, it goes in position 3 under the
    // same parent.
    int parentId = 0;
    int position = 0;
    if (selected) {
        parentId = AccountId(selected->parent());
        position = tree->GetItemIndex(selected) + 1;
    }
    const int id = AddDfAccount(nullptr, parentId, position, LoadString(kIdsUnnamedAccount));
    if (id == 0) {
        DfShowFailure(DfFailure::Insert);
        // On failure the tree is refilled and the old selection is kept.
        FillTree(AccountId(selected));
        return;
    }
    FillTree(id);
    // The new account's name opens for editing at once.
    tree->EditLabel(FindAccount(id));
}

void CDeFactoAccountsPlanDlg::OnRename()
{
    EndLabelEdit();
    if (QTreeWidgetItem *item = Selected())
        GetTree()->EditLabel(item);
}

void CDeFactoAccountsPlanDlg::OnBeginLabelEdit(QTreeWidgetItem *item, QString *text, bool *cancel)
{
    const CDeFactoTreeItem *record = Record(GetTree(), item);
    // An item without a record cannot be renamed.
    if (!record) {
        *cancel = true;
        return;
    }
    *text = record->m_strName;
}

void CDeFactoAccountsPlanDlg::OnEndLabelEdit(QTreeWidgetItem *item, const QString &text, bool *accept)
{
    // The record carries the caption that is drawn; the item's own text stays empty.
    *accept = false;
    CDeFactoTreeItem *record = Record(GetTree(), item);
    // If the name is unchanged or there is no record, nothing is stored.
    if (!record || text == record->m_strName)
        return;
    // On failure the record keeps its old name.
    if (!RenameDfAccount(nullptr, record->m_nId, text)) {
        DfShowFailure(DfFailure::Connect);
        return;
    }
    record->m_strName = text;
    record->m_strCaption = text;
    m_treeList->RecalcLayout();
    GetTree()->viewport()->update();
}

void CDeFactoAccountsPlanDlg::OnDelete()
{
    EndLabelEdit();
    CTreeListItemsCtrl *tree = GetTree();
    QTreeWidgetItem *item = Selected();
    // Exactly one item must be selected, and it must have a record.
    if (!item || tree->GetSelectedCount() != 1 || !Record(tree, item))
        return;
    if (VelmMessageBox(kIdsDeleteCurrentEntry, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int id = AccountId(item);
    // After the deletion the sibling in its place, else the one before, else the parent.
    QTreeWidgetItem *holder = item->parent() ? item->parent() : tree->invisibleRootItem();
    const int index = holder->indexOfChild(item);
    // With 4 children, deleting index 2 selects child 3, which takes its place. Deleting index 3
    // finds no child 4 and selects child 2. Deleting an only child selects the parent, which is 0
    // (no selection) at the top level.
    QTreeWidgetItem *next = holder->child(index + 1) ? holder->child(index + 1) : holder->child(index - 1);
    const int nextId = next ? AccountId(next) : AccountId(item->parent());
    if (!DeleteDfAccountBranch(nullptr, id)) {
        DfShowFailure(DfFailure::Delete);
        // If the branch could not be deleted, the account stays selected.
        FillTree(id);
    } else {
        FillTree(nextId);
    }
    // Focus returns to the tree after the toolbar click.
    tree->setFocus();
}

void CDeFactoAccountsPlanDlg::Move(int how)
{
    EndLabelEdit();
    CTreeListItemsCtrl *tree = GetTree();
    QTreeWidgetItem *item = Selected();
    if (!item)
        return;
    QTreeWidgetItem *holder = item->parent() ? item->parent() : tree->invisibleRootItem();
    const int index = holder->indexOfChild(item);
    DfAccountMove move = DfAccountMove::Up;
    switch (how) {
    case kUp:
        // The first child cannot move up, the last cannot move down, the first cannot move in
        // because it has no previous sibling, and a top-level account cannot move out.
        if (index == 0)
            return;
        break;
    case kDown:
        if (index + 1 >= holder->childCount())
            return;
        move = DfAccountMove::Down;
        break;
    case kIn:
        if (index == 0)
            return;
        move = DfAccountMove::In;
        break;
    default:
        if (!item->parent())
            return;
        move = DfAccountMove::Out;
        break;
    }
    const int id = AccountId(item);
    // The new parent is expanded before the refill, so FillTree keeps it open and the moved
    // account stays visible.
    if (how == kIn)
        holder->child(index - 1)->setExpanded(true);
    // The tree is refilled even after a failure, so it shows what is stored.
    if (!MoveDfAccount(nullptr, id, move))
        DfShowFailure(DfFailure::Connect);
    FillTree(id);
    tree->setFocus();
}

void CDeFactoAccountsPlanDlg::OnMoveUp()
{
    Move(kUp);
}

void CDeFactoAccountsPlanDlg::OnMoveDown()
{
    Move(kDown);
}

void CDeFactoAccountsPlanDlg::OnMoveIn()
{
    Move(kIn);
}

void CDeFactoAccountsPlanDlg::OnMoveOut()
{
    Move(kOut);
}

void CDeFactoAccountsPlanDlg::OnProperties()
{
    EndLabelEdit();
    CDeFactoTreeItem *record = Record(GetTree(), Selected());
    if (!record)
        return;
    // The account is read fresh from the store; if it is gone, nothing happens.
    const std::optional<DfAccountRecord> account = ReadDfAccount(nullptr, record->m_nId);
    if (!account)
        return;
    CDeFactoAccountDlg dialog(this);
    dialog.m_nActive = account->active ? 1 : 0;
    dialog.m_strAccountD = account->accountD;
    dialog.m_strAccountK = account->accountK;
    dialog.m_strComment = account->comment;
    // The transfer is done explicitly so that showing the dialog does not repeat it.
    dialog.TransferToControls();
    // Any result other than Accepted leaves the account untouched.
    if (RunDeFactoDialog(dialog) != QDialog::Accepted)
        return;
    if (!UpdateDfAccountProperties(nullptr, record->m_nId, dialog.m_nActive != 0, dialog.m_strAccountD,
                                   dialog.m_strAccountK, dialog.m_strComment)) {
        DfShowFailure(DfFailure::Connect);
        return;
    }
    // The details are re-read from the store so that the drawn details match the stored values.
    if (const std::optional<DfAccountRecord> stored = ReadDfAccount(nullptr, record->m_nId))
        record->m_strCode = DfAccountDetails(*stored);
    GetTree()->viewport()->update();
}

void CDeFactoAccountsPlanDlg::OnKeyDown(int key, Qt::KeyboardModifiers)
{
    // Only Delete and F2 are handled; any other key is ignored.
    if (key == Qt::Key_Delete)
        OnDelete();
    else if (key == Qt::Key_F2)
        OnRename();
}
