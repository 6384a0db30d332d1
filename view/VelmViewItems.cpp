// The estimate view: new items, deleting items, the information list and
// the routing of the view's commands.

#include "view/VelmView.h"
#include "view/VelmViewImport.h"

#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/EditScope.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "records/DocumentHeader.h"
#include "shell/common/CmdUI.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/StyledListCtrl.h"
#include "shell/controls/TemplatesMenu.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QTreeWidgetItemIterator>

namespace {

// Fills the %s of the format in turn.
QString FormatS(QString format, const QStringList &args)
{
    // The search resumes just past each inserted argument, so a "%s" inside an argument is never
    // replaced. For example, "%s-%s" with {"a%s", "b"} gives "a%s-b". Extra arguments are dropped,
    // and unmatched "%s" stay in place.
    qsizetype from = 0;
    for (const QString &arg : args) {
        const qsizetype at = format.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, arg);
        from = at + arg.size();
    }
    return format;
}

// "; " and the first 50 characters, or nothing for an empty field.
QString InfoPart(const QString &field)
{
    // For example, "Main street" gives "; Main street", and a 60-character field is cut to its
    // first 50.
    return field.isEmpty() ? QString() : QStringLiteral("; ") + field.left(50);
}

// Feature counter of new items.
constexpr int kFeatureNewItem = 528;

// Takes a snapshot of the direct children. A null parent stands for the top level.
std::vector<QTreeWidgetItem *> Children(QTreeWidget *tree, QTreeWidgetItem *parent)
{
    std::vector<QTreeWidgetItem *> list;
    QTreeWidgetItem *p = parent ? parent : tree->invisibleRootItem();
    for (int i = 0; i < p->childCount(); ++i)
        list.push_back(p->child(i));
    return list;
}

} // namespace

// --- the information list ---------------------------------------------------

void CVelmView::UpdateInfoList(int flags)
{
    // Rows 0 to 2 of the list are written below, so a list with fewer rows is left alone.
    if (!GetDocument() || !GetDocument()->GetDom() || m_listInfo->GetItemCount() < 3)
        return;
    // Bit 1 refreshes the document line and bit 4 the two totals lines. Other bits are not read
    // here.
    if (flags & 1) {
        CDocumentHeader header;
        header.Load(*GetDocument()->GetDom());
        // An unknown or invalid date leaves its place empty.
        const QString date = header.date_unknown || !header.date.isValid() ? QString() : FormatDate(header.date, -1);
        const QString customer = header.customer_is_text ? header.customer_text : header.customer_record.name;
        // The number and date go in as they are. Each optional field brings its own "; "
        // separator, so an empty field leaves no stray separator.
        m_listInfo->SetItemText(0, 1,
                                FormatS(LoadString(kIdsInfoDocumentLine),
                                        {header.number, date, InfoPart(header.title), InfoPart(header.object),
                                         InfoPart(header.location), InfoPart(customer)}));
    }
    if (flags & 4) {
        // The calculator shows the busy cursor while it runs.
        m_calc.Calculate();
        // The grand total is preferred. Without one, the last total line stands in.
        const CTotalLine *line = m_calc.FindTotalLine(tlkGrandTotal);
        if (!line && !m_calc.GetTotalLines().empty())
            line = m_calc.GetTotalLines().back().get();
        // With no total line at all, both totals rows show a dash.
        if (!line) {
            m_listInfo->SetItemText(1, 1, QStringLiteral("-"));
            m_listInfo->SetItemText(2, 1, QStringLiteral("-"));
            return;
        }
        const CCostAmounts &a = line->m_a;
        const bool g = m_bCurrencyGrouping;
        m_listInfo->SetItemText(
            1, 1,
            FormatS(LoadString(kIdsInfoTotalLine), {FormatAmountsTotal(a, true, 2, g), a.FormatTotal(true, 2, g), {}}));
        m_listInfo->SetItemText(
            2, 1,
            FormatS(LoadString(kIdsInfoComponentsLine), {a.FormatLabour(true, 2, g), a.FormatMaterials(true, 2, g),
                                                         a.FormatMachinery(true, 2, g), a.FormatOther(true, 2, g)}));
    }
}

// --- new items ----------------------------------------------------------------

void CVelmView::NewItem(int type, bool child)
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || !GetDocument() || !GetDocument()->GetDom())
        return;
    EndInPlaceEdits();
    // A multiple selection comes down to its last item.
    if (tree->GetSelectedCount() > 1) {
        // Walks the selection to its end and makes its last item the only starting point.
        QTreeWidgetItem *last = tree->GetFirstSelectedItem();
        for (QTreeWidgetItem *next = last; next; next = tree->GetNextSelectedItem(next))
            last = next;
        tree->SelectItem(last);
    }
    QTreeWidgetItem *sel = tree->GetCaretItem();
    // A row whose id finds no element counts as no selection.
    const pugi::xml_node selected = sel ? GetDocument()->GetItemById(int(tree->GetItemData(sel))) : pugi::xml_node();
    if (!selected)
        sel = nullptr;
    // A sub-item needs a current element as its parent, so the call returns before any edit
    // starts.
    if (child && !m_pCurrentNode)
        return;

    // With nothing selected the item goes under the root. A child goes under the current element,
    // and otherwise the new item becomes a sibling of the selected one.
    pugi::xml_node parent;
    if (!selected)
        parent = GetDocument()->GetDom()->document_element();
    else if (child)
        parent = m_pCurrentNode;
    else
        parent = selected.parent();

    // The places among the siblings, before the new row joins them.
    int position;
    std::vector<QTreeWidgetItem *> later;
    // position is the index the new item follows, and its order is position + 1. In an empty tree,
    // position is -1 and the order is 0. With the selection at index 1 of 4 siblings, the new
    // order is 2 and the later siblings at indices 2 and 3 move to orders 3 and 4.
    if (!sel) {
        position = tree->GetChildCount(nullptr) - 1;
    } else if (child) {
        position = tree->GetChildCount(sel) - 1;
    } else {
        position = tree->GetItemIndex(sel);
        const std::vector<QTreeWidgetItem *> siblings = Children(tree, sel->parent());
        later.assign(siblings.begin() + position + 1, siblings.end());
    }

    // The undo step's kind is offset by the type: 0 for a work, 1 for a category and 2 for a
    // subtotal.
    CEditScope scope(*GetDocument(), uaAddWork + type);
    const pugi::xml_node node = GetDocument()->CreateNode(parent, "item");
    if (!node)
        return;
    // The id is kept so the element can be deleted again if a later write fails.
    const int newId = LeadingInt(node.attribute("id").value());
    // The flag stays raised until the step is committed or abandoned.
    m_bKeepUndoItem = true;
    bool ok = XmlSetLcid(node, true) && XmlSetAttr(node, "type", QString::number(type), true) &&
              XmlSetAttr(node, "order", QString::number(position + 1), true);
    // A new work starts with an amount of 1, and a new subtotal gets the localized subtotal name.
    if (ok && type == 0)
        ok = XmlSetAttr(node, "amount", QStringLiteral("1"), true);
    for (size_t i = 0; ok && i < later.size(); ++i) {
        const pugi::xml_node sibling = GetDocument()->GetItemById(int(tree->GetItemData(later[i])));
        ok = sibling && XmlSetAttr(sibling, "order", QString::number(position + 2 + int(i)), true);
    }
    if (ok && type == 2)
        ok = XmlSetLocalizedName(node, LoadString(kIdsSubtotal), true);
    if (ok && type == 0) {
        // Only works take the default motive from the local settings, and only when one is set.
        const QString motive = GetProfileString(QStringLiteral("LocalSettings"), QStringLiteral("opt_default_motive"));
        if (!motive.isEmpty())
            ok = XmlSetAttr(node, "motive", motive, true);
    }
    if (!ok) {
        // No element stays without its row: the new one goes again, and
        // the scope takes back what was written.
        GetDocument()->DeleteNode(newId);
        m_bKeepUndoItem = false;
        return;
    }

    // A child row goes last under the selected row. A sibling row goes after the selected row, or
    // last at the top level, which matches the order written above.
    QTreeWidgetItem *row = child ? tree->InsertItemNode(node, sel, TVI_LAST)
                                 : tree->InsertItemNode(node, sel ? sel->parent() : nullptr, sel ? sel : TVI_LAST);
    // A chosen template fills the new item inside the same undo step. Its sub-items are copied,
    // the listed attributes are copied when present, and the unit goes through the unit combo. The
    // row's fields are then stored and the row is recalculated.
    if (g_nCurrentTemplateId != 0) {
        const XmlDocPtr settings = g_Settings.GetSettingsDom();
        pugi::xml_node templateItem;
        if (settings) {
            for (const pugi::xpath_node &x : XmlSelectNodes(*settings, "settings/templates/item")) {
                if (LeadingInt(x.node().attribute("id").value()) == g_nCurrentTemplateId) {
                    templateItem = x.node();
                    break;
                }
            }
        }
        if (templateItem) {
            for (pugi::xml_node s : templateItem.children("subitem"))
                GetDocument()->InsertNodeCopy(s, node, true);
            for (const char *name : {"amount_ex", "code", "code_norms", "motive", "comment", "comment_private"}) {
                if (templateItem.attribute(name))
                    XmlSetAttr(node, name, XmlAttr(templateItem, name), true);
            }
            // The unit passes through the combo: first loaded from the template, then stored from
            // the combo onto the new element.
            XmlLoadCombo(templateItem, "unit", "unit_id", m_comboUnits, 0, true);
            XmlStoreCombo(node, "unit", "unit_id", m_comboUnits);
            StoreItemFields(0x20, false, row);
            RecalcItem(row);
        }
    }
    if (row) {
        // The new row shows: its parent opens.
        if (row->parent())
            row->parent()->setExpanded(true);
        // Selecting the row and loading the fields comes before the fields are stored back with
        // the new row.
        tree->SelectItem(row);
        DoDataExchange(false);
        StoreItemFields(0x45, false, row);
    }
    CountFeatureUse(kFeatureNewItem, m_nCostListDisplay);
    // Undo and redo select the item that is current after the step: the new one.
    scope.SetData(CurrentId(), 0);
    // The step is committed before its siblings are renumbered and label editing starts, so both
    // come after the undo step.
    scope.Commit();
    m_bKeepUndoItem = false;
    if (row)
        tree->RenumberChildren(row->parent(), nullptr, false);
    tree->viewport()->update();
    // Label editing opens on the new row, so it can be named at once.
    if (row)
        tree->EditLabel(row);
}

// --- deleting items -------------------------------------------------------------

bool CVelmView::IsItemOrAncestorInList(QTreeWidgetItem *item, const std::vector<QTreeWidgetItem *> &list)
{
    // Checks the item and each of its ancestors against the list.
    for (QTreeWidgetItem *i = item; i; i = i->parent()) {
        if (std::find(list.begin(), list.end(), i) != list.end())
            return true;
    }
    return false;
}

void CVelmView::OnDeleteItem()
{
    CTreeListItemsCtrl *tree = GetTree();
    EndInPlaceEdits();
    if (!tree || !GetDocument() || tree->GetSelectedCount() == 0)
        return;
    // One selected item gets the singular question, and several get the plural one.
    const int count = tree->GetSelectedCount();
    if (VelmMessageBox(count == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    m_bKeepUndoItem = true;
    // The first selected item's parent is the row whose children are renumbered after the
    // deletion.
    QTreeWidgetItem *first = tree->GetFirstSelectedItem();
    QTreeWidgetItem *parent = first->parent();

    std::vector<QTreeWidgetItem *> collected;
    // The iterator visits parents before their descendants. A selected item under an already
    // collected one is therefore skipped, because its element goes with its ancestor.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (tree->IsItemSelected(*it) && !IsItemOrAncestorInList(*it, collected))
            collected.push_back(*it);
    }
    QTreeWidgetItem *last = collected.back();
    // Returns the neighbour step places away among the item's siblings, or null past either end.
    auto sibling = [](QTreeWidgetItem *item, int step) -> QTreeWidgetItem * {
        QTreeWidgetItem *p = item->parent() ? item->parent() : item->treeWidget()->invisibleRootItem();
        const int index = p->indexOfChild(item) + step;
        return index >= 0 && index < p->childCount() ? p->child(index) : nullptr;
    };
    // The selection moves to the sibling after the last deleted row, else to the one before the
    // first, else to the parent. At the top level with no sibling left, there is none and the id
    // is 0.
    QTreeWidgetItem *next = sibling(last, 1);
    if (!next || IsItemOrAncestorInList(next, collected))
        next = sibling(first, -1);
    if (!next || IsItemOrAncestorInList(next, collected))
        next = first->parent();
    const int nextId = next ? int(tree->GetItemData(next)) : 0;
    if (next && tree->IsMultiSelect())
        tree->SelectItem(next);

    CEditScope scope(*GetDocument(), uaDeleteItem, nextId);
    // The current element and row are dropped before the deletion, so neither refers to a deleted
    // element afterwards.
    m_pCurrentNode = pugi::xml_node();
    m_hCurrentItem = nullptr;
    m_bLockSelection = true;
    std::vector<int> ids;
    // Ids are read and totals invalidated while the rows still exist, because deleting an element
    // removes its row.
    for (QTreeWidgetItem *item : collected) {
        ids.push_back(int(tree->GetItemData(item)));
        m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(item), true, false, CEstimateCalc::kPlainMode);
    }
    // The rows go with their elements (the document announces it).
    for (int id : ids)
        GetDocument()->DeleteNode(id);
    m_bLockSelection = false;

    // The parent is no descendant of a deleted item: its row stays.
    QTreeWidgetItem *parentRow = parent;
    // The remaining siblings are renumbered from 0 to close the gaps. For example, deleting index
    // 1 of 5 leaves orders 0 to 3.
    const std::vector<QTreeWidgetItem *> remaining = Children(tree, parentRow);
    for (size_t i = 0; i < remaining.size(); ++i) {
        if (const pugi::xml_node element = GetDocument()->GetItemById(int(tree->GetItemData(remaining[i]))))
            XmlSetAttr(element, "order", QString::number(i), true);
    }

    // An emptied tree clears the item fields. The unit text is emptied with signals blocked, so no
    // change handler runs.
    if (tree->topLevelItemCount() == 0) {
        ClearFields();
        {
            const QSignalBlocker blocker(m_comboUnits);
            m_comboUnits->setEditText(QString());
        }
        DoDataExchange(false);
        UpdateCostSummary();
        EnableItemFields();
    }
    // The neighbour chosen above is looked up again by its id after the deletion.
    if (QTreeWidgetItem *again = nextId ? tree->FindItem(nextId) : nullptr) {
        if (tree->IsMultiSelect()) {
            tree->SelectItem(again);
            // The selection may not have moved: show the item in any case.
            OnItemSelChanged(again, nullptr);
        }
    }
    tree->RenumberChildren(parentRow, nullptr, true);
    // The totals row is refreshed before the step is committed.
    UpdateInfoList(4);
    scope.Commit();
    m_bKeepUndoItem = false;
}

// --- command states ------------------------------------------------------------

bool CVelmView::OnUpdateDeleteItem() const
{
    // Deleting needs a caret and a selection whose items all share one parent.
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || !tree->GetCaretItem() || tree->GetSelectedCount() == 0)
        return false;
    QTreeWidgetItem *first = tree->GetFirstSelectedItem();
    for (QTreeWidgetItem *item = first; item; item = tree->GetNextSelectedItem(item)) {
        if (item->parent() != first->parent())
            return false;
    }
    return true;
}

bool CVelmView::OnUpdateNewSubItem() const
{
    CTreeListItemsCtrl *tree = GetTree();
    QTreeWidgetItem *focused = tree ? tree->GetCaretItem() : nullptr;
    // Sub-items can be added only when the caret's row is in tree group 1.
    return focused && GetTreeItemGroup(tree->IndexOf(focused)) == 1;
}

void CVelmView::OnMoveItemUp()
{
    // MoveItems and CanMove take 2 for up, 3 for down, 0 for out and 1 for in.
    MoveItems(2);
}

void CVelmView::OnMoveItemDown()
{
    MoveItems(3);
}

bool CVelmView::OnUpdateMoveItem(int direction) const
{
    return CanMove(direction);
}

bool CVelmView::OnUpdateTrackingCommand() const
{
    // The tracking commands are disabled only when user right 1 equals 2.
    return g_Settings.GetUserRight(1) != 2;
}

bool CVelmView::RunCommand(int command)
{
    // Cost-record commands are tried first and then the template range. True means the view
    // handled the command; false leaves it to others.
    if (RunCostRecordCommand(command))
        return true;
    if (command >= kCmdTemplateNone && command <= kCmdTemplateLast) {
        OnSelectTemplate(command);
        return true;
    }
    switch (command) {
    case kCmdNewWork:
        NewItem(0, false);
        return true;
    case kCmdNewSubWork:
        NewItem(0, true);
        return true;
    case kCmdNewCategory:
        NewItem(1, false);
        return true;
    case kCmdNewSubCategory:
        NewItem(1, true);
        return true;
    case kCmdNewSubtotal:
        NewItem(2, false);
        return true;
    case kCmdNewSubSubtotal:
        NewItem(2, true);
        return true;
    case kCmdDeleteItems:
        OnDeleteItem();
        return true;
    case kCmdMoveItemUp:
        OnMoveItemUp();
        return true;
    case kCmdMoveItemDown:
        OnMoveItemDown();
        return true;
    case kCmdMoveItemOut:
        MoveItems(0);
        return true;
    case kCmdMoveItemIn:
        MoveItems(1);
        return true;
    case kCmdRenameItem:
        OnRenameItem();
        return true;
    case kCmdFormatNewPage:
    case kCmdFormatMarker:
    case kCmdFormatDividing:
        OnItemFormatCommand(command);
        return true;
    case kCmdFormatTextColour:
        OnColourCommand(4);
        return true;
    case kCmdFormatBackColour:
        OnColourCommand(8);
        return true;
    case kIdcOverheads:
        OnOverheads();
        return true;
    case kCmdSaveToDatabase:
        OnSaveToDatabase();
        return true;
    case kCmdImport:
        RunViewImport(*this);
        return true;
    case kCmdTotalCorrection:
        OnTotalCorrection();
        return true;
    case kCmdDocRequisites:
        OnRequisites();
        return true;
    case kCmdDocProcessing:
        OnDocumentProcessing();
        return true;
    case kCmdViewByCosts:
        OnByCosts();
        return true;
    case kCmdDocPriceGroups:
    case kCmdItemPriceGroups:
        OnPriceGroups(command == kCmdItemPriceGroups);
        return true;
    case kCmdEditUndo:
    case kCmdEditRedo:
        UndoRedo(command == kCmdEditUndo, 1);
        return true;
    case kCmdAddWorkFromNorms:
        OnAddWorkFromNorms();
        return true;
    case kCmdFilePageSetup:
        OnFilePageSetup();
        return true;
    case kIdcDisplayStandard:
    case kIdcDisplayExtended:
    case kIdcDisplaySimplified:
        // The display mode is the command's offset from kIdcDisplayStandard.
        OnCostListDisplay(command - kIdcDisplayStandard);
        return true;
    case kCmdEditTemplates:
        OnEditTemplates();
        return true;
    case kCmdChangeActs:
        OnChangeActs();
        return true;
    case kCmdSchedule:
        OnSchedule();
        return true;
    case kCmdInvoices:
        OnInvoices();
        return true;
    case kCmdPriceOffers:
        OnPriceOffers();
        return true;
    case kCmdEditCopy:
        OnEditCopy();
        return true;
    case kCmdEditCut:
        OnEditCut();
        return true;
    case kCmdEditPaste:
        OnEditPaste();
        return true;
    case kCmdEditPasteSpecial:
        OnEditPasteSpecial();
        return true;
    case kCmdFilePrint:
    case kCmdPrintEstimate:
        OnFilePrint();
        return true;
    case kCmdFilePrintPreview:
    case kCmdPreviewEstimate:
        OnFilePrintPreview();
        return true;
    case kCmdExportEstimate:
        OnFileExport();
        return true;
    case kIdcGeneralSettings:
        OnGeneralSettings();
        return true;
    case kCmdWorkPerformance:
        OnWorkPerformance();
        return true;
    case kCmdAcceptanceActs:
        OnAcceptanceActs();
        return true;
    case kCmdAddToFavorites:
        OnAddToFavorites();
        return true;
    case kCmdPriceSynchronisation:
        OnPriceSynchronisation();
        return true;
    case kCmdCheckIntegrity:
        OnCheckIntegrity();
        return true;
    // While an estimate view is active these do nothing.
    case kCmdSaveResourcesToDatabase:
    case kCmdPriceProfiles:
    case kCmdContractChanges:
    case kCmdAlternativeItem:
    case kCmdListSettings:
        return true;
    default:
        return false;
    }
}

bool CVelmView::OnCmdMsg(int command, CCmdUI *ui)
{
    // Without a UI object the command is run. With one, only its state is set.
    if (!ui)
        return RunCommand(command);
    const std::optional<bool> enabled = CommandEnabled(command);
    // A command this view does not know returns false, leaving it to others.
    if (!enabled)
        return false;
    ui->Enable(*enabled);
    // Undo and redo name the step they would take.
    if (command == kCmdEditUndo || command == kCmdEditRedo) {
        CCmdUIState state;
        if (const CVelmDoc *doc = GetDocument()) {
            if (command == kCmdEditUndo)
                doc->GetUndoHistory().UpdateUndoUI(state);
            else
                doc->GetUndoHistory().UpdateRedoUI(state);
            // The menu text comes from the undo history's state for that step.
            ui->SetText(state.text);
        }
    }
    return true;
}

QWidget *CVelmView::GetFocusControl()
{
    // Focus goes to the tree when there is one, otherwise to the view itself.
    return GetTree() ? static_cast<QWidget *>(GetTree()) : this;
}

std::optional<bool> CVelmView::CommandEnabled(int command) const
{
    // Cost-record commands are checked first. A command not listed here gives nullopt.
    if (const std::optional<bool> enabled = CostRecordCommandEnabled(command))
        return enabled;
    switch (command) {
    case kCmdDeleteItems:
        return OnUpdateDeleteItem();
    case kCmdNewSubWork:
    case kCmdNewSubCategory:
    case kCmdNewSubSubtotal:
        return OnUpdateNewSubItem();
    case kCmdMoveItemUp:
        return OnUpdateMoveItem(2);
    case kCmdMoveItemDown:
        return OnUpdateMoveItem(3);
    case kCmdMoveItemOut:
        return OnUpdateMoveItem(0);
    case kCmdMoveItemIn:
        return OnUpdateMoveItem(1);
    case kCmdRenameItem:
        return GetTree() && GetTree()->GetCaretItem() != nullptr;
    case kCmdWorkPerformance:
    case kCmdAcceptanceActs:
        return OnUpdateTrackingCommand();
    case kCmdSaveToDatabase:
        return OnUpdateSaveToDatabase();
    case kCmdImport:
        return CanRunViewImport(*this);
    case kCmdViewByCosts:
    case kCmdDocPriceGroups:
        return GetDocument() != nullptr;
    case kCmdItemPriceGroups:
        return GetDocument() && GetTree() && GetTree()->GetCaretItem() != nullptr;
    case kCmdEditUndo:
    case kCmdEditRedo: {
        CCmdUIState state;
        if (const CVelmDoc *doc = GetDocument()) {
            if (command == kCmdEditUndo)
                doc->GetUndoHistory().UpdateUndoUI(state);
            else
                doc->GetUndoHistory().UpdateRedoUI(state);
        }
        // Undo and redo are enabled from the history's state for the step.
        return state.enabled;
    }
    case kCmdEditCopy:
        return OnUpdateEditCopy();
    case kCmdEditCut:
        return OnUpdateEditCut();
    case kCmdEditPaste:
        return OnUpdateEditPaste();
    case kCmdEditPasteSpecial:
        return OnUpdateEditPasteSpecial();
    case kCmdSaveResourcesToDatabase:
        return OnUpdateSaveResources();
    case kCmdPriceOffers:
        return OnUpdatePriceOffers();
    case kCmdFilePrint:
    case kCmdPrintEstimate:
    case kCmdFilePrintPreview:
    case kCmdPreviewEstimate:
    case kCmdExportEstimate:
    case kIdcGeneralSettings:
    case kCmdAddToFavorites:
    case kCmdCheckIntegrity:
        return true;
    case kCmdPriceSynchronisation:
        // Price synchronisation needs a current element.
        return bool(m_pCurrentNode);
    case kCmdAddWorkFromNorms:
    case kCmdFilePageSetup:
    case kCmdEditTemplates:
    case kCmdChangeActs:
    case kCmdSchedule:
    case kCmdInvoices:
    case kIdcOverheads:
    case kCmdTotalCorrection:
    case kCmdDocRequisites:
    case kCmdDocProcessing:
        return true;
    case kIdcDisplayStandard:
    case kIdcDisplayExtended:
        // These commands follow the enabled state of their display radio button.
        return m_radioDisplay->button(command - kIdcDisplayStandard)->isEnabled();
    case kCmdNewWork:
    case kCmdNewCategory:
    case kCmdNewSubtotal:
    case kCmdFormatNewPage:
    case kCmdFormatMarker:
    case kCmdFormatDividing:
    case kCmdFormatTextColour:
    case kCmdFormatBackColour:
        return true;
    default:
        return std::nullopt;
    }
}
