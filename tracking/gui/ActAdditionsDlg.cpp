/*
 * Edits the act additions lines kept as children of one XML header node. Each list row stores its
 * line's id as item data, and RowLine finds the node again by that id, so rows only need to match
 * the XML until the next FillLines. OnBeginEdit opens an in-place editor for a cell and StoreEdit
 * writes its result straight into the XML; new, delete and move change the XML through
 * ActAdditions and then rebuild the list. The three option check boxes are read in OnInitDialog
 * and written back only by StoreOptions when OK is pressed, so SetHeader has to come before
 * DoModal.
 */
#include "tracking/gui/ActAdditionsDlg.h"

#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DialogToolbar.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/ActAdditions.h"
#include "tracking/ActsStringIds.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>

namespace {

// Column order is also the order of kWidths and of the captions kIdsAdditionColumns + column.
enum AdditionColumn : int { lcType, lcName, lcValue, lcMode };
constexpr int kWidths[4] = {80, 100, 50, 80};
// Attribute names for the three option check boxes, in the order of m_options and of the control
// ids in the constructor.
const char *const kOptionAttributes[3] = {"on_inner", "on_outer", "current_period_only"};

} // namespace

CActAdditionsDlg::CActAdditionsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsActAdditionsDlg));
    setSizeGripEnabled(true);

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcList));
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_pList->EnableOwnerDraw(true);
    m_pList->SetEmptyText(kIdsListEmptyHint);
    m_pList->SetContextMenu(kIdMenuRecords);
    m_pList->SetLayoutId(kLayoutId);
    for (int column = 0; column < 4; ++column)
        m_pList->InsertColumn(column, LoadString(kIdsAdditionColumns + unsigned(column)), LVCFMT_LEFT, kWidths[column]);
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { OnBeginEdit(row, column); });
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, &CActAdditionsDlg::OnCommand);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateToolbar(); });

    // The toolbar fills m_actions by command id, which Command and UpdateToolbar look up to enable
    // buttons.
    QToolBar *toolbar = MakeDialogToolbar(
        this, kIdToolbar,
        {{kCmdNewOverheadLine, kIdToolbarOverheadLines, kCmdNewOverheadLine, kCmdNewOverheadLine},
         {kCmdDeleteOverheadLines, kIdToolbarOverheadLines, kCmdDeleteOverheadLines, kCmdDeleteOverheadLines},
         {},
         {kCmdOverheadLineUp, kIdToolbarOverheadLines, kCmdOverheadLineUp, kCmdOverheadLineUp},
         {kCmdOverheadLineDown, kIdToolbarOverheadLines, kCmdOverheadLineDown, kCmdOverheadLineDown}},
        m_actions, [this](int command) { OnCommand(command); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_pList, 0, 0, 1, 2);
    layout->addWidget(toolbar, 1, 0, 1, 2);
    const int ids[3] = {kIdcOnInner, kIdcOnOuter, kIdcCurrentPeriodOnly};
    for (int i = 0; i < 3; ++i) {
        // Option captions are kIdsActAdditionsDlg + 1 to + 3; the OK caption follows at + 4.
        m_options[i] = new QCheckBox(LoadString(kIdsActAdditionsDlg + unsigned(i + 1)), this);
        m_options[i]->setObjectName(QString::number(ids[i]));
        layout->addWidget(m_options[i], 2 + i, 0);
    }
    auto *ok = new QPushButton(LoadString(kIdsActAdditionsDlg + 4), this);
    ok->setObjectName(QStringLiteral("1"));
    // Not auto-default, so focus on the button does not make Enter press OK.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The open cell edit ends first so its value reaches the XML before the options are stored
        // and the dialog closes.
        EndCellEdit();
        StoreOptions();
        accept();
    });
    layout->addWidget(ok, 4, 1, Qt::AlignRight);
    // Extra height goes to the list.
    layout->setRowStretch(0, 1);
    resize(420, 320);
}

CActAdditionsDlg::~CActAdditionsDlg()
{
    // An editor still alive is disconnected so its end-of-edit signal cannot reach StoreEdit on a
    // dialog being destroyed.
    if (m_editor)
        m_editor->disconnect(this);
}

QAction *CActAdditionsDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

bool CActAdditionsDlg::OnInitDialog()
{
    // Without a header DoModal returns Rejected and shows nothing.
    if (!m_header)
        return false;
    for (int i = 0; i < 3; ++i)
        m_options[i]->setChecked(m_header.attribute(kOptionAttributes[i]).as_int() == 1);
    FillLines();
    return true;
}

int CActAdditionsDlg::DoModal()
{
    if (!OnInitDialog())
        return Rejected;
    return exec();
}

void CActAdditionsDlg::StoreOptions()
{
    // Every option is written as "1" or "0", whatever it was before.
    for (int i = 0; i < 3; ++i)
        XmlSetAttr(m_header, kOptionAttributes[i],
                   m_options[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), true);
}

void CActAdditionsDlg::FillLines()
{
    m_pList->DeleteAllItems();
    // The list is rebuilt from the XML in the order ActAdditions::Lines gives; selection is lost,
    // so callers select again.
    for (pugi::xml_node line : ActAdditions::Lines(m_header)) {
        const int type = line.attribute("type").as_int();
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), ActAdditions::TypeText(type));
        m_pList->SetItemData(row, line.attribute("id").as_int());
        m_pList->SetItemText(row, lcName, QString::fromUtf8(line.attribute("name").value()));
        m_pList->SetItemText(row, lcValue, QString::fromUtf8(line.attribute("value").value()));
        m_pList->SetItemText(row, lcMode, ActAdditions::ModeText(type, line.attribute("mode").as_int()));
    }
    UpdateToolbar();
}

void CActAdditionsDlg::UpdateToolbar()
{
    const QList<int> selected = m_pList->GetSelectedItems();
    const int count = m_pList->GetItemCount();
    // Moving needs exactly one selected row and at least two rows; up is blocked on the first row,
    // down on the last.
    const bool one = selected.size() == 1 && count > 1;
    if (QAction *a = Command(kCmdDeleteOverheadLines))
        a->setEnabled(count > 0);
    if (QAction *a = Command(kCmdOverheadLineUp))
        a->setEnabled(one && selected.front() > 0);
    if (QAction *a = Command(kCmdOverheadLineDown))
        a->setEnabled(one && selected.front() < count - 1);
}

void CActAdditionsDlg::OnCommand(int command)
{
    // The generic new and delete record commands lead to the same handlers as the toolbar's line
    // commands.
    if (command == kCmdNewOverheadLine || command == kCmdNewRecord)
        OnNewLine();
    else if (command == kCmdDeleteOverheadLines || command == kCmdDeleteRecord)
        OnDeleteLines();
    else if (command == kCmdOverheadLineUp)
        OnMove(-1);
    else if (command == kCmdOverheadLineDown)
        OnMove(1);
}

pugi::xml_node CActAdditionsDlg::RowLine(int row) const
{
    // Rows out of range give a null node, which every caller checks.
    if (row < 0 || row >= m_pList->GetItemCount())
        return {};
    return ActAdditions::FindLine(m_header, int(m_pList->GetItemData(row)));
}

void CActAdditionsDlg::OnNewLine()
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    // The new line goes after the last selected row, or at the end with no selection; with rows 1
    // and 3 selected it goes to position 4.
    const int position = selected.isEmpty() ? m_pList->GetItemCount() : selected.back() + 1;
    // When ActAdditions::NewLine fails, the list stays as it was.
    if (!ActAdditions::NewLine(m_header, position))
        return;
    FillLines();
    // The new row is selected, scrolled into view and its name cell opened for editing.
    const int row = ListCtrlSelectItem(m_pList, position, true);
    m_pList->EnsureVisible(row, false);
    m_pList->SetEditColumn(lcName);
    EditCell(row, lcName);
}

void CActAdditionsDlg::OnDeleteLines()
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.isEmpty())
        return;
    // One selected row asks about the current entry, more ask about the selected entries.
    const unsigned question = selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Ids are collected before deleting, since the row-to-line mapping is gone once the XML
    // changes.
    std::vector<int> ids;
    for (int row : selected)
        ids.push_back(int(m_pList->GetItemData(row)));
    ActAdditions::DeleteLines(m_header, ids);
    FillLines();
    if (m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, std::min(selected.back() - int(selected.size() - 1), m_pList->GetItemCount() - 1),
                           true);
    UpdateToolbar();
}

void CActAdditionsDlg::OnMove(int step)
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.size() == 1) {
        const int row = selected.front();
        const pugi::xml_node line = RowLine(row);
        // At the first or last row the neighbour is null and nothing moves, but the toolbar is
        // still updated.
        const pugi::xml_node other = RowLine(row + step);
        if (line && other) {
            // The two lines swap their order and the list is refilled; the selection follows the
            // moved line to row + step.
            ActAdditions::SwapOrders(line, other);
            FillLines();
            ListCtrlSelectItem(m_pList, row + step, true);
        }
    }
    UpdateToolbar();
}

void CActAdditionsDlg::EditCell(int row, int column)
{
    EndCellEdit();
    OnBeginEdit(row, column);
}

void CActAdditionsDlg::EndCellEdit()
{
    if (!m_editor)
        return;
    // Taking focus to the list ends the editor's edit; the editor is checked again because the
    // QPointer becomes null if the editor is deleted during that focus change.
    m_pList->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

void CActAdditionsDlg::OnBeginEdit(int row, int column)
{
    const pugi::xml_node line = RowLine(row);
    // Only rows with a line and the four known columns can be edited.
    if (!line || column < 0 || column > lcMode)
        return;
    QRect rect;
    // Without an edit rectangle for the cell no editor opens.
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    const QString text = m_pList->GetItemText(row, column);
    const int type = line.attribute("type").as_int();
    // Type and mode are chosen from drop-down lists; the mode list depends on the line's current
    // type through ModeListId.
    if (column == lcType || column == lcMode) {
        auto *editor =
            new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcList, row, column, text, VK_RETURN);
        if (column == lcType)
            FillComboFromResource(kIdsAdditionTypes, type, editor, false, true);
        else
            FillComboFromResource(ActAdditions::ModeListId(type), line.attribute("mode").as_int(), editor, false, true);
        connect(editor, &CInPlaceList::EditEnded, this, &CActAdditionsDlg::StoreEdit);
        m_editor = editor;
        // The list opens at once so one click both starts the edit and shows the choices.
        editor->DropDown(true);
    } else {
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcList, row, column, text, VK_RETURN);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CActAdditionsDlg::StoreEdit);
        m_editor = editor;
    }
}

void CActAdditionsDlg::StoreEdit(const InPlaceEditNotify &notify)
{
    // Escape drops the edit without storing.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    const pugi::xml_node line = RowLine(row);
    if (!line)
        return;
    switch (notify.subItem) {
    case lcType: {
        // A chosen list item sets the type; without one the type attribute is removed.
        if (notify.mask & InPlaceEditNotify::MaskParam)
            ActAdditions::SetType(line, notify.param);
        else
            XmlRemoveAttr(line, "type", true);
        const int type = line.attribute("type").as_int();
        m_pList->SetItemText(row, lcType, ActAdditions::TypeText(type));
        // After a type change the mode cell shows the text of mode 0 for the new type.
        m_pList->SetItemText(row, lcMode, ActAdditions::ModeText(type, 0));
        break;
    }
    case lcName:
        XmlSetAttr(line, "name", notify.text, true);
        m_pList->SetItemText(row, lcName, notify.text);
        break;
    case lcValue:
        // StoreValue writes the value and returns the text the cell shows.
        m_pList->SetItemText(row, lcValue, ActAdditions::StoreValue(line, notify.text));
        break;
    case lcMode:
        XmlStoreListItem(line, nullptr, "mode", notify);
        m_pList->SetItemText(row, lcMode,
                             ActAdditions::ModeText(line.attribute("type").as_int(), line.attribute("mode").as_int()));
        break;
    default:
        return;
    }
    // The edited row is selected again, and Tab or Return moves editing on to the next column.
    ListCtrlSelectItem(m_pList, row, true);
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

bool CActAdditionsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is ignored so Insert, Delete and the arrows on the number pad act
        // like the main keys.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        int command = 0;
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Insert)
            command = kCmdNewOverheadLine;
        else if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete)
            command = kCmdDeleteOverheadLines;
        else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Up)
            command = kCmdOverheadLineUp;
        else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Down)
            command = kCmdOverheadLineDown;
        if (command) {
            OnCommand(command);
            // Handled keys are consumed and do not reach the list.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
