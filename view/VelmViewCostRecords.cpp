// The estimate view's commands on the current work's cost records: adding,
// moving, deleting, the in-place cell edits, and the item's print
// parameters. Every change is one undo step.
#include "view/VelmView.h"

#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "view/ItemPrintParamsDlg.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"

#include <QAction>
#include <QMenu>

namespace {

// Binds a command id to the record kind and auxiliary flag it adds, and to the text of its
// shortcut.
struct AddCommand
{
    int command;
    int type;
    bool auxiliary;
    const char *keys;
};

// Each of the four kinds appears once plain, on Ctrl+1 to Ctrl+4, and once auxiliary, on Ctrl+5 to
// Ctrl+8.
const AddCommand kAddCommands[] = {
    {kCmdNewLabourRecord, 32, false, "Ctrl+1"},       {kCmdNewMaterialRecord, 64, false, "Ctrl+2"},
    {kCmdNewMachineryRecord, 128, false, "Ctrl+3"},   {kCmdNewOtherRecord, 256, false, "Ctrl+4"},
    {kCmdNewAuxLabourRecord, 32, true, "Ctrl+5"},     {kCmdNewAuxMaterialRecord, 64, true, "Ctrl+6"},
    {kCmdNewAuxMachineryRecord, 128, true, "Ctrl+7"}, {kCmdNewAuxOtherRecord, 256, true, "Ctrl+8"},
};

// Linear search over kAddCommands. A null result is how RunCostRecordCommand and
// CostRecordCommandEnabled tell the add commands from the rest.
const AddCommand *FindAddCommand(int command)
{
    for (const AddCommand &c : kAddCommands) {
        if (c.command == command)
            return &c;
    }
    return nullptr;
}

// Undo action code for an add, offset from uaAddMaterial: 64 gives +0, 32 gives +1, 128 gives +2,
// and any other kind gives +3, with 4 more when auxiliary. Example: kind 128, auxiliary, gives
// uaAddMaterial + 6.
int AddActionCode(int type, bool auxiliary)
{
    const int base = type == 64    ? uaAddMaterial
                     : type == 32  ? uaAddMaterial + 1
                     : type == 128 ? uaAddMaterial + 2
                                   : uaAddMaterial + 3;
    return base + (auxiliary ? 4 : 0);
}

// The print parameter attributes of an item, in the dialog's order.
constexpr const char *kPrintAttrs[] = {"item_fmt_prn_exp", "item_fmt_prn_sal", "item_fmt_prn_mat", "item_fmt_prn_amo",
                                       "item_fmt_prn_oth"};

} // namespace

// Wires the cost-record list's edit, command and context-menu signals to the view, and installs
// the keyboard shortcuts. Menu entries are enabled through CommandEnabled, using the command id
// stored in each action's data.
void CVelmView::ConnectCostRecordCommands()
{
    connect(m_listCostRecords, &CListCtrlEx::BeginLabelEdit, this,
            [this](int row, int column, const QString &text, int reason) {
                BeginCostRecordEdit(row, column, text, reason);
            });
    connect(m_listCostRecords, &CListCtrlEx::CommandTriggered, this, [this](int command) { RunCommand(command); });
    connect(m_listCostRecords, &CListCtrlEx::ContextMenuAboutToShow, this, [this](int, QMenu *menu) {
        for (QAction *action : menu->actions()) {
            // A nullopt answer leaves the action's enabled state as it was.
            if (const std::optional<bool> enabled = CommandEnabled(action->data().toInt()))
                action->setEnabled(*enabled);
        }
    });
    // The accelerators: the add commands anywhere in the view, the moves in
    // the list (elsewhere Alt+Down opens a combo box).
    const auto shortcut = [this](QWidget *owner, int command, const QKeySequence &keys) {
        auto *action = new QAction(owner);
        action->setObjectName(QStringLiteral("key%1").arg(command));
        action->setShortcut(keys);
        // Each key works only while focus is in the owner or its children: the whole view for the
        // add keys, the list for the moves.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, command] {
            // Checked again when the key is pressed, because no menu update runs for a shortcut. A
            // command with no answer counts as disabled.
            if (CommandEnabled(command).value_or(false))
                RunCommand(command);
        });
        owner->addAction(action);
    };
    for (const AddCommand &c : kAddCommands)
        shortcut(this, c.command, QKeySequence(QString::fromLatin1(c.keys)));
    // The key variants have their own ids but run the same moves as the menu commands.
    shortcut(m_listCostRecords, kCmdCostRecordUpKey, QKeySequence(Qt::ALT | Qt::Key_Up));
    shortcut(m_listCostRecords, kCmdCostRecordDownKey, QKeySequence(Qt::ALT | Qt::Key_Down));
}

// Returns true for any command of this group, whether or not the action changed anything, and
// false for every other command.
bool CVelmView::RunCostRecordCommand(int command)
{
    if (const AddCommand *add = FindAddCommand(command)) {
        AddCostRecord(add->type, add->auxiliary);
        return true;
    }
    switch (command) {
    case kCmdCostRecordUp:
    case kCmdCostRecordUpKey:
        MoveCostRecord(false);
        return true;
    case kCmdCostRecordDown:
    case kCmdCostRecordDownKey:
        MoveCostRecord(true);
        return true;
    case kCmdDeleteCostRecords:
        OnDeleteCostRecords();
        return true;
    case kCmdItemPrintFormats:
        OnItemPrintFormats();
        return true;
    default:
        return false;
    }
}

// Gives nullopt for commands outside this group so the caller can look elsewhere. Add commands
// need a current work, that is, a node of type 0.
std::optional<bool> CVelmView::CostRecordCommandEnabled(int command) const
{
    const bool work = m_pCurrentNode && m_nCurrentType == 0;
    if (FindAddCommand(command))
        return work;
    switch (command) {
    case kCmdCostRecordUp:
    case kCmdCostRecordUpKey:
        return CanMoveCostRecord(false);
    case kCmdCostRecordDown:
    case kCmdCostRecordDownKey:
        return CanMoveCostRecord(true);
    case kCmdDeleteCostRecords:
        return work && m_listCostRecords->GetItemCount() > 0 && m_listCostRecords->GetSelectedCount() > 0;
    case kCmdItemPrintFormats:
        return bool(m_pCurrentNode);
    default:
        return std::nullopt;
    }
}

// --- adding, moving, deleting ---------------------------------------------------

int CVelmView::AddCostRecord(int type, bool auxiliary)
{
    EndInPlaceEdits();
    if (!m_pCostRecords || !GetDocument() || !m_pCurrentNode || m_nCurrentType != 0)
        return -1;
    SetCostContext();
    // The undo scope opens before the record is added. A failed add returns without Commit.
    CEditScope scope(*GetDocument(), AddActionCode(type, auxiliary), CurrentId());
    const int row = m_pCostRecords->AddRecord(type, auxiliary, m_pCurrentNode);
    if (row < 0)
        return -1;
    // The step records the work's id and the item data of the new row.
    scope.SetData(CurrentId(), int(m_listCostRecords->GetItemData(row)));
    scope.Commit();
    return row;
}

// A move is allowed only when a row is selected (kind >= 0) and the row GetRowKind reports in the
// move's direction has the same kind, so a record stays within its kind group.
bool CVelmView::CanMoveCostRecord(bool down) const
{
    if (!m_pCostRecords || !m_pCurrentNode || m_nCurrentType != 0)
        return false;
    const int kind = m_pCostRecords->GetSelectedKind();
    return kind >= 0 && m_pCostRecords->GetRowKind(-1, down ? 512 : 256) == kind;
}

void CVelmView::MoveCostRecord(bool down)
{
    if (!CanMoveCostRecord(down) || !GetDocument())
        return;
    EndInPlaceEdits();
    SetCostContext();
    const int b = m_listCostRecords->GetFirstSelectedItem();
    // Example: moving row 3 down gives to = 4; moving it up gives to = 2.
    const int to = down ? b + 1 : b - 1;
    CVelmDoc *doc = GetDocument();
    const pugi::xml_node moved = doc->GetItemById(int(m_listCostRecords->GetItemData(b)));
    if (!moved)
        return;
    CEditScope scope(*doc, uaMoveResource, CurrentId(), to);
    // The rows after b move up one place when b is taken out.
    for (int i = b + 1; i < m_listCostRecords->GetItemCount(); ++i) {
        const pugi::xml_node node = doc->GetItemById(int(m_listCostRecords->GetItemData(i)));
        if (!node || !XmlSetAttr(node, "order", QString::number(i - 1), true))
            return;
    }
    if (!XmlSetAttr(moved, "order", QString::number(to), true) || !m_listCostRecords->DeleteItem(b))
        return;
    // The moved record is inserted again at index to, and the index actually returned is what gets
    // selected after the commit.
    const int row = InsertCostRecordRow(moved, to);
    RecalcItem();
    UpdateCostSummary();
    UpdateInfoList(4);
    scope.Commit();
    ListCtrlSelectItem(m_listCostRecords, row, true);
}

void CVelmView::OnDeleteCostRecords()
{
    EndInPlaceEdits();
    if (!m_pCostRecords || !GetDocument() || !m_pCurrentNode || m_listCostRecords->GetSelectedCount() == 0)
        return;
    const unsigned question =
        m_listCostRecords->GetSelectedCount() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(LoadString(question), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SetCostContext();
    // The step records the work's id and 0.
    CEditScope scope(*GetDocument(), uaDeleteResource, CurrentId(), 0);
    // A deletion that failed part way is still one step.
    m_pCostRecords->DeleteSelected();
    scope.Commit();
    UpdateCostSummary();
}

// --- cell edits -----------------------------------------------------------------

bool CVelmView::BeginCostRecordEdit(int row, int column, const QString &text, int reason)
{
    // Starts an in-place editor through m_pCostRecords and keeps it in m_pCellEdit. When the
    // editor ends with any key but Escape, EndCostRecordEdit turns the result into an undo step.
    // Returns false when no editor was made.
    EndInPlaceEdits();
    if (!m_pCostRecords)
        return false;
    SetCostContext();
    QWidget *editor = nullptr;
    if (!m_pCostRecords->BeginCellEdit(row, column, text, reason, m_nCurrentType, &editor) || !editor)
        return false;
    m_pCellEdit = editor;
    const auto ended = [this](const InPlaceEditNotify &notify) {
        if (notify.endKey != VK_ESCAPE)
            EndCostRecordEdit(notify);
    };
    // Only CInPlaceEdit and CInPlaceList are connected. An editor of any other class ends without
    // producing a step.
    if (auto *edit = qobject_cast<CInPlaceEdit *>(editor))
        connect(edit, &CInPlaceEdit::EditEnded, this, ended);
    else if (auto *list = qobject_cast<CInPlaceList *>(editor))
        connect(list, &CInPlaceList::EditEnded, this, ended);
    return true;
}

bool CVelmView::EndCostRecordEdit(const InPlaceEditNotify &notify)
{
    if (!m_pCostRecords || !GetDocument() || notify.item < 0 || notify.item >= m_listCostRecords->GetItemCount())
        return false;
    // With no current item the list is what an earlier item left: an edit
    // there would change records whose owner nothing recalculates.
    if (!m_hCurrentItem || !m_pCurrentNode)
        return false;
    // A record that is no longer cached is left alone, with no step.
    if (!GetDocument()->FindCachedNode(int(m_listCostRecords->GetItemData(notify.item))))
        return false;
    SetCostContext();
    // The change count taken before the edit shows afterwards whether the edit changed anything.
    const quint64 changes = GetDocument()->GetChangeCount();
    CEditScope scope(*GetDocument(), uaResourceEdit, CurrentId(), notify.item);
    // An edit that m_pCostRecords rejects returns without Commit.
    if (!m_pCostRecords->EndCellEdit(notify, m_hCurrentItem))
        return false;
    // An edit that changed nothing is no step.
    if (GetDocument()->GetChangeCount() == changes)
        return false;
    return scope.Commit();
}

// --- what the cost-record list asks of the view -----------------------------------

void CVelmView::RecalcCostItem(QTreeWidgetItem *item)
{
    RecalcItem(item);
}

void CVelmView::OnCostRecordEdited(QTreeWidgetItem *, bool ownItem)
{
    // Totals and the summary are refreshed only for a record of the view's own item. The info list
    // is refreshed every time.
    if (ownItem) {
        UpdateCostRecordTotals();
        UpdateCostSummary();
    }
    UpdateInfoList(4);
}

void CVelmView::OnCostRecordAdded(QTreeWidgetItem *item)
{
    RecalcItem(item);
    UpdateCostSummary();
    UpdateInfoList(4);
}

bool CVelmView::SetCostItemName(const QString &name, QTreeWidgetItem *item)
{
    return SetItemName(name, item);
}

// --- item print parameters ------------------------------------------------------

void CVelmView::OnItemPrintFormats()
{
    EndInPlaceEdits();
    if (!UpdateData(true) || !m_pCurrentNode || !GetDocument())
        return;
    CItemPrintParamsDlg dialog(this);
    dialog.m_nSubitemsEnabled = m_nCurrentType;
    // Pointers to the five dialog modes in the order of kPrintAttrs, so index i pairs each member
    // with its attribute.
    int *members[] = {&dialog.m_nSubitemsMode, &dialog.m_nLabourMode, &dialog.m_nMaterialsMode,
                      &dialog.m_nMachineryMode, &dialog.m_nOtherMode};
    for (int i = 0; i < 5; ++i)
        *members[i] = LeadingInt(m_pCurrentNode.attribute(kPrintAttrs[i]).value());
    // Cancel keeps the members as read: the same values are written back.
    dialog.DoModal();
    // The step is opened and committed after Cancel as well, writing back the values that were
    // read.
    CEditScope scope(*GetDocument(), uaItemEdit, CurrentId());
    bool any = false;
    for (int *member : members)
        any = any || *member != 0;
    // The item format flag passed as 256 is set to 1 when any mode is non-zero, and to 0
    // otherwise.
    SetItemFormat(256, any ? 1 : 0);
    for (int i = 0; i < 5; ++i) {
        // A zero mode removes the attribute instead of writing 0.
        if (*members[i] != 0)
            XmlSetAttr(m_pCurrentNode, kPrintAttrs[i], QString::number(*members[i]), true);
        else
            XmlRemoveAttr(m_pCurrentNode, kPrintAttrs[i], true);
    }
    scope.Commit();
}
