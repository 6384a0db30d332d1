/*
 * Provides the shared dialog behind single-table lists edited in place. The constructor builds the
 * list with the given columns, an add and delete toolbar, and a close button; subclasses supply
 * AppendRows, InsertRow, StoreCell and DeleteRow. FillList clears the list and refills it through
 * AppendRows. OnAdd inserts the table row before the list row and opens an editor on its first
 * cell. OnDelete removes confirmed rows from the table and then from the list. EndCellEdit writes
 * a cell through StoreCell and changes the shown text only on success. OnAdd, OnDelete and
 * BeginCellEdit first end the editor kept in m_editor.
 */
#include "actualcost/gui/DeFactoListDlg.h"

#include "actualcost/gui/DeFactoServices.h"
#include "core/Language.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

CDeFactoListDlg::CDeFactoListDlg(unsigned dialogId, unsigned captionId,
                                 const QList<std::pair<unsigned, int>> &columns, bool withTips, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::number(dialogId));
    setWindowTitle(LoadString(captionId));
    setSizeGripEnabled(true);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(0, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetSortColumn(false, 1);
    m_list->SetLayoutId(1);
    m_list->SetEmptyText(kIdsListEmptyHint);
    QFont font = m_list->font();
    // The adjusted font is applied only when CreateInputFont reports special as nonzero.
    int special = 0;
    CreateInputFont(font, special);
    if (special)
        m_list->setFont(font);
    for (int column = 0; column < columns.size(); ++column) {
        m_list->InsertColumn(column, LoadString(columns[column].first), LVCFMT_LEFT, columns[column].second);
        m_list->SetColumnFlags(column, 0x102);
    }
    // The filter turns Insert and Delete pressed in the list into the add and delete commands.
    m_list->installEventFilter(this);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcToolbar));
    m_toolbar->setIconSize(QSize(16, 15));
    QAction *add = m_toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString(), this,
                                        &CDeFactoListDlg::OnAdd);
    add->setObjectName(QStringLiteral("command%1").arg(kCmdAdd));
    m_deleteAction = m_toolbar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this,
                                          &CDeFactoListDlg::OnDelete);
    m_deleteAction->setObjectName(QStringLiteral("command%1").arg(kCmdDelete));
    if (withTips) {
        add->setToolTip(LoadString(kCmdAdd));
        m_deleteAction->setToolTip(LoadString(kCmdDelete));
    }
    auto *close = new QPushButton(LoadString(captionId + 1), this);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_toolbar, 1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(320, 300);
    new CDialogPlacement(this, dialogId);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { BeginCellEdit(row, column); });
}

void CDeFactoListDlg::FillList()
{
    m_list->DeleteAllItems();
    AppendRows();
    // Delete is enabled only while the refill left rows in the list.
    UpdateDeleteButton();
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, 0, false);
}

void CDeFactoListDlg::UpdateDeleteButton()
{
    m_deleteAction->setEnabled(m_list->GetItemCount() > 0);
}

bool CDeFactoListDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the list are handled; the two keys that are handled are consumed, so the
    // list does not also receive them.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            OnAdd();
            return true;
        }
        if (key == Qt::Key_Delete) {
            OnDelete();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDeFactoListDlg::OnAdd()
{
    EndInPlaceEdit(m_editor);
    const int id = InsertRow();
    // A negative id means the table insert failed and its message was already shown; the list is
    // left unchanged.
    if (id < 0)
        return;
    m_deleteAction->setEnabled(true);
    const int row = m_list->InsertItem(m_list->GetItemCount(), QString());
    m_list->SetItemData(row, id);
    ListCtrlSelectItem(m_list, row, true);
    // The new row is empty, so editing starts in column 0 at once.
    m_list->SetEditColumn(0);
    BeginListCellEdit(m_list, row, 0);
}

void CDeFactoListDlg::OnDelete()
{
    EndInPlaceEdit(m_editor);
    const int selected = m_list->GetSelectedCount();
    if (selected == 0)
        return;
    if (VelmMessageBox(selected == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QList<qint64> failed;
    int lastRemoved = -1;
    const QList<int> rows = m_list->GetSelectedItems();
    std::vector<qint64> ids;
    // Ids are collected first because each removal shifts the indexes of the rows after it.
    for (const int row : rows)
        ids.push_back(m_list->GetItemData(row));
    for (const qint64 id : ids) {
        // The row is found again by its id; with no break, the last row holding that id is the one
        // taken.
        int row = -1;
        for (int r = 0; r < m_list->GetItemCount(); ++r)
            if (m_list->GetItemData(r) == id)
                row = r;
        if (row < 0)
            continue;
        // A failed delete leaves the row in the list and records its id.
        if (DeleteRow(int(id))) {
            m_list->DeleteItem(row);
            lastRemoved = row;
        } else {
            failed << id;
        }
    }
    UpdateDeleteButton();
    // With the list emptied there is nothing to reselect.
    if (m_list->GetItemCount() == 0)
        return;
    // The rows that could not be deleted stay selected; else the row that
    // took the place of the last one removed.
    if (!failed.isEmpty()) {
        m_list->SetItemState(-1, 0, LVIS_SELECTED);
        for (int r = 0; r < m_list->GetItemCount(); ++r)
            if (failed.contains(m_list->GetItemData(r)))
                m_list->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        return;
    }
    // Worked: with rows 0 to 4 and only row 4 removed, lastRemoved is 4 and 4 rows remain, so
    // min(4, 3) selects row 3; removing only row 1 instead selects the new row 1.
    ListCtrlSelectItem(m_list, std::min(lastRemoved, m_list->GetItemCount() - 1), false);
}

bool CDeFactoListDlg::BeginCellEdit(int row, int column)
{
    // Ending the previous editor first means a new edit never overlaps one still open; an invalid
    // or read-only cell then returns false without opening one.
    EndInPlaceEdit(m_editor);
    if (row < 0 || row >= m_list->GetItemCount() || column < 0 || column >= m_list->GetColumnCount())
        return false;
    if (m_list->GetColumnFlags(column) & kColumnReadOnly)
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    auto *editor =
        new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcList, row, column, m_list->GetItemText(row, column), 1);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoListDlg::EndCellEdit);
    m_editor = editor;
    return true;
}

void CDeFactoListDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    const int row = notify.item;
    // Escape, or a row removed meanwhile, ends the edit without storing anything.
    if (notify.endKey == VK_ESCAPE || row < 0 || row >= m_list->GetItemCount())
        return;
    // A failing update leaves the cell as it was, without a message.
    if (StoreCell(int(m_list->GetItemData(row)), notify.subItem, notify.text))
        m_list->SetItemText(row, notify.subItem, notify.text);
    // Tab or Return moves editing on to the next column, whether or not the store succeeded.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}
