/*
 * Edits the name layout of the print settings: a checked list of name fields with prefix, postfix
 * and special columns, a separator field, and a toolbar plus Alt+Up/Down to reorder the fields.
 * Each row stores the kind index of its item, and RowItem maps a row back to the settings item
 * with that index. Edits and moves therefore write straight into the items, while SaveToRecords
 * stores only the check marks and the separator. Rows are ordered by the items' order values,
 * which MoveSelected swaps before SortRows sorts again.
 */
#include "shell/printoptions/OptionsPrintLayoutNameDlg.h"

#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace {

QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsPrintLayoutName + offset);
}

// Splits the list's resource string into pieces and returns the text that goes with the value, as
// shown in the special column.
QString ListText(unsigned listId, int value)
{
    QStringList pieces;
    SplitResString(listId, pieces);
    return GetPairText(pieces, value);
}

struct ColumnSpec
{
    unsigned heading;
    int width;
};
// Headings and pixel widths of the four columns, in column order; column 0 names the field.
constexpr ColumnSpec kColumns[] = {{kIdsNameLayoutFieldColumn, 200},
                                   {kIdsNameLayoutPrefixColumn, 60},
                                   {kIdsNameLayoutPostfixColumn, 60},
                                   {kIdsNameLayoutSpecialColumn, 130}};

} // namespace

COptionsPrintLayoutNameDlg::COptionsPrintLayoutNameDlg(QWidget *parent)
    : COptionsPrintPage(kIddOptionsPrintLayoutName, kIdsOptionsPrintLayoutName, parent)
{
    auto *heading = new QLabel(Text(1), this);
    heading->setWordWrap(true);
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcNameList));
    // The check boxes in the rows hold each item's active flag.
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, LVS_REPORT | LVS_SHOWSELALWAYS);
    for (int i = 0; i < 4; ++i)
        m_pList->InsertColumn(i, LoadString(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
    // The field's name is not edited: the cursor passes it by.
    for (int i = 0; i < 4; ++i)
        m_pList->SetColumnFlags(i, i == 0 ? kColumnReadOnly : 0);
    // The page watches the list's key presses so it can catch Alt+Up and Alt+Down.
    m_pList->installEventFilter(this);

    // The toolbar stands where the hidden frame keeps its place.
    auto *frame = new QFrame(this);
    frame->setObjectName(QString::number(kIdcNameToolbarFrame));
    frame->hide();
    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdToolbarNameLayout));
    m_pToolbar->setIconSize(QSize(16, 15));
    // A command of 0 marks a separator. Any other command takes its tooltip from the string with
    // the same id, and every command except kCmdNameItemUp moves the selection down.
    for (int command : ToolbarButtons(kIdToolbarNameLayout)) {
        if (command == 0) {
            m_pToolbar->addSeparator();
            continue;
        }
        QAction *action = m_pToolbar->addAction(ToolbarCommandImage(kIdToolbarNameLayout, command), QString());
        action->setObjectName(QString::number(command));
        action->setToolTip(LoadString(unsigned(command)));
        connect(action, &QAction::triggered, this,
                [this, command] { MoveSelected(command == kCmdNameItemUp ? -1 : 1); });
    }

    auto *separatorLabel = new QLabel(Text(2), this);
    separatorLabel->setObjectName(QString::number(kIdcNameSeparatorLabel));
    m_pSeparator = new QLineEdit(this);
    m_pSeparator->setObjectName(QString::number(kIdcNameSeparator));
    separatorLabel->setBuddy(m_pSeparator);

    auto *grid = new QGridLayout;
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(m_pList, 1, 0, 1, 2);
    grid->addWidget(m_pToolbar, 2, 0, 1, 2);
    grid->addWidget(frame, 2, 0, 1, 2);
    grid->addWidget(separatorLabel, 3, 0);
    grid->addWidget(m_pSeparator, 3, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    Body()->addLayout(grid, 1);

    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &COptionsPrintLayoutNameDlg::OnBeginEdit);
}

// Matches the row's stored kind against the items' index, and with duplicate indices the first
// item wins. Returns null without settings, for a row out of range, or when no item has that kind
// any more.
CNameLayoutItem *COptionsPrintLayoutNameDlg::RowItem(int row) const
{
    if (!m_pSettings || row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    const qint64 kind = m_pList->GetItemData(row);
    for (const auto &item : m_pSettings->name_layout.items)
        if (item && item->index == kind)
            return item.get();
    return nullptr;
}

void COptionsPrintLayoutNameDlg::CopyFromRecords()
{
    if (!m_pSettings)
        return;
    m_pSeparator->setText(m_pSettings->name_layout.separator);
    FillList();
}

// Rows are appended in the items' stored sequence and then sorted by their order values, so a
// row's position need not match its item's position.
void COptionsPrintLayoutNameDlg::FillList()
{
    m_pList->DeleteAllItems();
    QStringList fields;
    SplitResString(kIdsNameLayoutFields, fields);
    for (const auto &item : m_pSettings->name_layout.items) {
        if (!item)
            continue;
        // A kind this version does not know gets no row.
        if (FindPairIndex(fields, item->index) < 0)
            continue;
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), GetPairText(fields, item->index));
        // The kind, not the row number, identifies the item, since sorting moves rows.
        m_pList->SetItemData(row, item->index);
        m_pList->SetItemText(row, 1, item->prefix);
        m_pList->SetItemText(row, 2, item->postfix);
        m_pList->SetItemText(row, 3, ListText(kIdsNameLayoutSpecials, item->special));
        m_pList->SetCheck(row, item->active != 0);
    }
    SortRows();
}

void COptionsPrintLayoutNameDlg::SortRows()
{
    // An item missing from the settings counts as order 0.
    const auto orderOf = [this](qint64 kind) {
        for (const auto &item : m_pSettings->name_layout.items)
            if (item && item->index == kind)
                return item->order;
        return 0;
    };
    m_pList->SortItems([&](qint64 a, qint64 b) {
        const int left = orderOf(a), right = orderOf(b);
        // Example: orders 3 and 1 give 1, so the second row goes first.
        return left < right ? -1 : left > right ? 1 : 0;
    });
}

bool COptionsPrintLayoutNameDlg::SaveToRecords()
{
    if (!m_pSettings)
        return true;
    // Takes the focus back from an open in-place editor before the check marks are read.
    EndEdit();
    // Prefix, postfix, special and order are already in the items from the edits and moves, so
    // only the active flags are gathered here.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        if (CNameLayoutItem *item = RowItem(row))
            item->active = m_pList->GetCheck(row) ? 1 : 0;
    m_pSettings->name_layout.separator = m_pSeparator->text();
    return true;
}

void COptionsPrintLayoutNameDlg::RestoreInitial(const CPrintSettings &initial)
{
    // Only the separator: the fields keep what the user made of them.
    m_pSeparator->setText(initial.name_layout.separator);
}

void COptionsPrintLayoutNameDlg::EndEdit()
{
    if (m_editor)
        m_pList->setFocus();
}

// Example: with the third row selected and step -1, its order is swapped with the second row's
// item, the rows are sorted again, and the moved item's new row is selected. Nothing happens with
// no rows or several rows selected, or when moving the first row up or the last row down, because
// RowItem then returns null.
void COptionsPrintLayoutNameDlg::MoveSelected(int step)
{
    EndEdit();
    if (m_pList->GetSelectedCount() != 1)
        return;
    const int row = m_pList->GetFirstSelectedItem();
    CNameLayoutItem *item = RowItem(row);
    CNameLayoutItem *other = RowItem(row + step);
    if (!item || !other)
        return;
    std::swap(item->order, other->order);
    SortRows();
    // The row is found again by its item, since sorting may have moved it.
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        if (RowItem(i) == item)
            ListCtrlSelectItem(m_pList, i, true);
}

bool COptionsPrintLayoutNameDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keypad arrows count too, but Alt combined with any other modifier, such as Shift, does
        // not match.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveSelected(key->key() == Qt::Key_Up ? -1 : 1);
            // The handled key is consumed, so the list does not also move its selection.
            return true;
        }
    }
    return COptionsPrintPage::eventFilter(watched, event);
}

void COptionsPrintLayoutNameDlg::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    Q_UNUSED(text);
    if (column < 1 || column > 3)
        return;
    CNameLayoutItem *item = RowItem(row);
    if (!item)
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    // A typed character starts the editor with no key; any other start passes VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    if (column == 3) {
        // The special column gets a drop-down list filled from the same resource, with the item's
        // current value preselected, and it opens at once.
        auto *editor = new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcNameList, row, column,
                                        m_pList->GetItemText(row, column), firstKey);
        FillComboFromResource(kIdsNameLayoutSpecials, item->special, editor, false, true);
        connect(editor, &CInPlaceList::EditEnded, this, &COptionsPrintLayoutNameDlg::OnEditEnded);
        m_editor = editor;
        editor->DropDown(true);
    } else {
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcNameList, row, column,
                                        m_pList->GetItemText(row, column), firstKey);
        connect(editor, &CInPlaceEdit::EditEnded, this, &COptionsPrintLayoutNameDlg::OnEditEnded);
        m_editor = editor;
    }
}

void COptionsPrintLayoutNameDlg::OnEditEnded(const InPlaceEditNotify &notify)
{
    // Escape discards the edit: neither the item nor the cell changes.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    CNameLayoutItem *item = RowItem(row);
    if (!item)
        return;
    switch (notify.subItem) {
    case 1:
        item->prefix = notify.text;
        m_pList->SetItemText(row, 1, notify.text);
        break;
    case 2:
        item->postfix = notify.text;
        m_pList->SetItemText(row, 2, notify.text);
        break;
    case 3:
        // When the notification carries no chosen value, the item keeps its special and the cell
        // is rewritten from it.
        if (notify.mask & InPlaceEditNotify::MaskParam)
            item->special = notify.param;
        m_pList->SetItemText(row, 3, ListText(kIdsNameLayoutSpecials, item->special));
        break;
    default:
        return;
    }
    ListCtrlSelectItem(m_pList, row, false);
    // Tab or Enter moves the editing one column on; other end keys leave it where it is.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}
