// The estimate view: copy, cut and paste, of a text field's text or of whole
// items of the grid.

#include "view/VelmView.h"

#include "core/CopyPasteBlock.h"
#include "core/FeatureCounters.h"
#include "core/LangModules.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "core/gui/Clipboard.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Text.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/PasteSpecialDlg.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

namespace {

// Counted through CountFeatureUse only after a paste of items has committed. The paste-special
// count below is handled the same way.
constexpr int kFeaturePasteItems = 560;
constexpr int kFeaturePasteSpecial = 816;

// What a pasted cost record takes from its source, in this order: the
// first always when present, then those only when not empty, then the
// classifier's.
constexpr const char *kPastedAlways[] = {"id_db_exp", "id_db",         "type",  "count",      "unit",
                                         "unit_id",   "unit_category", "price", "price_group"};
constexpr const char *kPastedNonEmpty[] = {"special",  "code",     "code_norms", "code_KQN_global",
                                           "price_ex", "count_ex", "provider_id"};
constexpr const char *kPastedClassifier[] = {"clx_name_id", "clx_cat",     "clx_cat_id", "clx_type",    "clx_type_id",
                                             "clx_norm",    "clx_norm_ex", "clx_unit",   "clx_unit_id", "clx_unit_cat"};

// Copies the attributes named in the lists above from one cost record to another through
// XmlSetAttr, starting with name. The language-specific names are copied only when
// HasLanguageModules is true. An attribute missing from the source leaves the target's attribute
// as it is; it is not removed.
void CopyPastedAttributes(pugi::xml_node from, pugi::xml_node to)
{
    const auto copy = [&](const char *name, bool nonEmpty) {
        const pugi::xml_attribute a = from.attribute(name);
        // Example: for a source with code="", the entry from kPastedNonEmpty is skipped and the
        // target keeps its own code. An empty price from kPastedAlways would still be written.
        if (a && (!nonEmpty || *a.value()))
            XmlSetAttr(to, name, QString::fromUtf8(a.value()), true);
    };
    copy("name", false);
    if (HasLanguageModules())
        for (const char *name : {"name_1062", "name_1033", "name_1049"})
            copy(name, false);
    for (const char *name : kPastedAlways)
        copy(name, false);
    for (const char *name : kPastedNonEmpty)
        copy(name, true);
    for (const char *name : kPastedClassifier)
        copy(name, false);
}

// The text field that has the focus; null for anything else.
QWidget *FocusTextField()
{
    QWidget *focus = QApplication::focusWidget();
    // Any other widget, including the grid itself, gives null, so the callers fall through to
    // their item branches.
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus))
        return focus;
    return nullptr;
}

// Selection test for the three editor kinds that FocusTextField accepts. It is false for any other
// widget and for null, since qobject_cast of null gives null.
bool HasSelectedText(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->hasSelectedText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->textCursor().hasSelection();
    if (auto *rich = qobject_cast<QTextEdit *>(field))
        return rich->textCursor().hasSelection();
    return false;
}

// False for widgets outside the three editor kinds, so it only means something after
// FocusTextField has picked the field.
bool IsReadOnly(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(field))
        return rich->isReadOnly();
    return false;
}

// Calls the action with the field cast to its concrete class, so a generic lambda can call copy,
// cut or paste, which each class declares on its own. Nothing happens for other widgets.
template <typename Action> void OnTextField(QWidget *field, Action action)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        action(line);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        action(plain);
    else if (auto *rich = qobject_cast<QTextEdit *>(field))
        action(rich);
}

// Null when the running application is not a QGuiApplication, since QGuiApplication::clipboard
// needs one. Callers treat null as a clipboard with nothing on it.
const QMimeData *ClipboardData()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

// A focused text field copies its own selection. Otherwise the grid must have focus, the fields
// must save through UpdateData, at least one item must be selected and the selection must not be
// locked. The XML of the selected items then goes to the clipboard as one block in the items
// format.
void CVelmView::OnEditCopy()
{
    if (QWidget *field = FocusTextField()) {
        OnTextField(field, [](auto *edit) { edit->copy(); });
        return;
    }
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || QApplication::focusWidget() != tree || !GetDocument() || !UpdateData(true) ||
        tree->GetSelectedCount() == 0 || m_bLockSelection)
        return;
    // Parents come before their children in display order: a taken item's
    // children travel inside it.
    std::vector<QTreeWidgetItem *> taken;
    QString xml;
    // QTreeWidgetItemIterator walks parents before children. Example: with parent P and its child
    // C both selected, P is taken first, and C is skipped because its ancestor is already in
    // taken.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!tree->IsItemSelected(*it) || IsItemOrAncestorInList(*it, taken))
            continue;
        // Item data holds the node id. An id with no cached node or no XML node is skipped, so the
        // count written into the block counts only the items whose XML went in.
        const CNodeInfo *info = GetDocument()->FindCachedNode(int(tree->GetItemData(*it)));
        if (!info || !info->m_node)
            continue;
        xml += QString::fromUtf8(XmlToUtf8(info->m_node));
        taken.push_back(*it);
    }
    CWaitCursor wait(m_nBusy);
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeItemsCopyPasteBlock(int(taken.size()), xml));
    // setMimeData takes ownership of data. Even when no item was taken, a block with count 0 still
    // replaces the clipboard contents.
    QGuiApplication::clipboard()->setMimeData(data);
}

// With the grid focused this does nothing, and OnUpdateEditCut keeps the command disabled there.
void CVelmView::OnEditCut()
{
    // Items are not cut out of the grid.
    if (QWidget *field = FocusTextField())
        OnTextField(field, [](auto *edit) { edit->cut(); });
}

// A text field pastes into itself. In the grid, only a clipboard entry in the items format is
// pasted.
void CVelmView::OnEditPaste()
{
    if (QWidget *field = FocusTextField()) {
        OnTextField(field, [](auto *edit) { edit->paste(); });
        return;
    }
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || QApplication::focusWidget() != tree || !GetDocument() || !UpdateData(true) || m_bLockSelection)
        return;
    const QMimeData *data = ClipboardData();
    const QString format = ClipboardFormatMimeType(kCopyPasteItemFormat);
    if (data && data->hasFormat(format))
        PasteItemsBlock(data->data(format));
    // Runs even when the clipboard held no items or the paste added nothing.
    UpdateInfoList(4);
}

// Parses a block into m_pastedItems and keeps the block in m_pastedBlock, so pasting the same
// clipboard again skips decoding and parsing. It returns the copy_paste_data element only when
// that element has at least one item child, otherwise a null node.
pugi::xml_node CVelmView::ReadPastedItems(const QByteArray &block)
{
    // A block taken from the clipboard again shares its bytes with the
    // one kept.
    const bool same = m_pastedItems && block.size() == m_pastedBlock.size() &&
                      (block.constData() == m_pastedBlock.constData() || block == m_pastedBlock);
    // On a mismatch the old cache is dropped before parsing, so a block that fails to decode or
    // load leaves no cache behind and gives a null node.
    if (!same) {
        m_pastedItems.reset();
        m_pastedBlock.clear();
        QString text;
        auto pasted = std::make_unique<pugi::xml_document>();
        if (!ReadItemsCopyPasteBlock(block, &text) || !XmlLoadXml(pasted.get(), text.toUtf8()))
            return {};
        m_pastedItems = std::move(pasted);
        m_pastedBlock = block;
    }
    const pugi::xml_node wrapper = m_pastedItems->child("copy_paste_data");
    // A wrapper with no item child, for example from a copy that took nothing, gives null.
    // PasteItemsBlock then returns 0 before it opens any undo scope.
    return wrapper.child("item") ? wrapper : pugi::xml_node();
}

// Inserts copies of the block's items as siblings right after the anchor row, or at the end of the
// top level when there is no anchor, all in one undo step. It returns the number of rows added,
// which is 0 when none went in or the step did not commit.
int CVelmView::PasteItemsBlock(const QByteArray &block)
{
    CTreeListItemsCtrl *tree = GetTree();
    CVelmDoc *doc = GetDocument();
    if (!tree || !doc || !doc->GetDom())
        return 0;
    // A multiple selection comes down to its last item, which becomes the
    // caret too.
    QTreeWidgetItem *anchor = KeepLastSelectedItem(tree);
    // If exactly one item is selected and it is not the item KeepLastSelectedItem returned, that
    // selected item becomes the anchor and is selected again.
    if (tree->GetSelectedCount() == 1 && tree->GetFirstSelectedItem() != anchor) {
        anchor = tree->GetFirstSelectedItem();
        tree->SelectItem(anchor);
    }
    const pugi::xml_node wrapper = ReadPastedItems(block);
    if (!wrapper)
        return 0;

    CWaitCursor wait(m_nBusy);
    // The pasted items become children of the anchor's parent. The matching element is looked up
    // by the parent row's id, or is the root element for a top-level anchor.
    QTreeWidgetItem *treeParent = anchor ? anchor->parent() : nullptr;
    pugi::xml_node parent = doc->GetDom()->document_element();
    if (treeParent)
        parent = doc->GetItemById(int(tree->GetItemData(treeParent)));
    // A parent row whose id has no element stops the paste before any undo scope is opened.
    if (!parent)
        return 0;

    CEditScope scope(*doc, uaPasteItem);
    // Stays true for the whole paste. It is reset to false on both normal returns further down.
    m_bKeepUndoItem = true;
    // With no anchor, TVI_LAST puts the first row at the end of its parent.
    QTreeWidgetItem *after = anchor ? anchor : TVI_LAST;
    QTreeWidgetItem *last = nullptr;
    std::vector<QTreeWidgetItem *> pastedRows;
    int count = 0;
    const QTreeWidgetItem *holder = treeParent ? treeParent : tree->invisibleRootItem();
    // The anchor's index among its siblings. It is -1 without an anchor, and place then uses the
    // child count instead.
    int index = anchor ? tree->GetItemIndex(anchor) : -1;
    // The rows that follow the inserts are put in order and numbered once.
    tree->BeginBatch();
    auto endBatch = qScopeGuard([tree] { tree->EndBatch(); });
    // Each row goes in at its place as its item comes, not last and moved.
    tree->SetHostPlacesRowsUnder(treeParent, true);
    auto placed = qScopeGuard([tree] { tree->SetHostPlacesRowsUnder(nullptr, false); });
    for (pugi::xml_node item : wrapper.children("item")) {
        // Each row goes right after the one before: its place is known
        // without a search. The copy goes last among the elements with that
        // place as its order, written before the copy is announced.
        const int place = anchor ? index + 1 : holder->childCount();
        const pugi::xml_node node = doc->InsertNodeCopy(item, parent, true, place);
        // A failed insert is skipped. after and index are left unchanged, so the next item goes
        // where this one would have gone.
        if (!node)
            continue;
        QTreeWidgetItem *row = tree->InsertItemNode(node, treeParent, after);
        if (!row)
            continue;
        after = row;
        last = row;
        ++count;
        pastedRows.push_back(row);
        // If the row landed at place, index becomes place; otherwise the row's real index is
        // looked up and written as the element's order. Example: an anchor at index 3 gives place
        // 4; the row lands at 4, so the next item gets place 5.
        index = holder->child(place) == row ? place : tree->GetItemIndex(row);
        if (index != place)
            XmlSetAttr(node, "order", QString::number(index), false);
        UpdateScheduleLinksAfterMove(row, nullptr, 0);
    }
    // The guard only matters if the loop is left by an exception. On the normal path, placement is
    // switched off here, before the subcontractor pass runs.
    placed.dismiss();
    tree->SetHostPlacesRowsUnder(nullptr, false);
    // The calculator walks the grid, which it lays out again after each
    // insert: the subcontractors are settled once all rows are in.
    for (QTreeWidgetItem *row : pastedRows) {
        const TreeItem treeItem = CTreeListItemsCtrl::ToTreeItem(row);
        m_calc.CheckSubcontractors(treeItem, false);
        m_calc.UpdateSubcontractors(treeItem);
    }
    // Nothing was pasted: the batch guard ends the batch on return, and Commit is never called on
    // the scope.
    if (!last) {
        m_bKeepUndoItem = false;
        return 0;
    }
    // The batch is ended by hand rather than by the guard, so the order writes below come after
    // it.
    endBatch.dismiss();
    tree->EndBatch();
    // The rows after the pasted ones are in their places already: their
    // orders follow outside the batch, which would check the order of
    // every row from the first pasted on again.
    QTreeWidgetItem *siblings = treeParent ? treeParent : tree->invisibleRootItem();
    // Example: the last pasted row is at index 5 among 9 siblings, so the rows at 6, 7 and 8 get
    // orders 6, 7 and 8.
    int order = tree->GetItemIndex(last);
    for (int i = order + 1; i < siblings->childCount(); ++i) {
        if (const pugi::xml_node element = doc->GetItemById(int(tree->GetItemData(siblings->child(i)))))
            XmlSetAttr(element, "order", QString::number(++order), true);
    }
    // The last pasted row is invalidated in the plain mode here and in the budget mode on the next
    // line.
    m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(last), true, false, CEstimateCalc::kPlainMode);
    m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(last), true, false, CEstimateCalc::kBudgetMode);
    {
        // The fields are loaded once, for the row selected, not emptied
        // first for the rows the selection leaves.
        const QScopedValueRollback hold(m_bHoldSelectionNotices, true);
        tree->SelectItem(last);
    }
    // Called directly because the held selection change sent no notice, so the fields for last are
    // loaded exactly once.
    OnItemSelChanged(last, nullptr);
    tree->viewport()->update();
    // The undo data records the current item's id, or 0 when there is no current item.
    scope.SetData(m_hCurrentItem ? int(tree->GetItemData(m_hCurrentItem)) : 0, 0);
    const bool committed = scope.Commit();
    // Cleared before the commit result is checked, so it is also reset when the commit fails.
    m_bKeepUndoItem = false;
    if (!committed)
        return 0;
    // The feature is counted only for a paste that committed.
    CountFeatureUse(kFeaturePasteItems);
    return count;
}

// Enabled for a focused text field that has a selection, or for the focused grid with at least one
// item selected.
bool CVelmView::OnUpdateEditCopy() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (QWidget *field = FocusTextField())
        return HasSelectedText(field);
    return focus == GetTree() && GetTree()->GetSelectedCount() > 0;
}

// Cut applies only to text fields that have a selection. Grid items are never cut.
bool CVelmView::OnUpdateEditCut() const
{
    QWidget *field = FocusTextField();
    return field && HasSelectedText(field);
}

// A focused text field takes a paste when it is writable and the clipboard holds text. For the
// focused grid, the test is that GetClipboardItemId returns 0.
bool CVelmView::OnUpdateEditPaste() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (QWidget *field = FocusTextField()) {
        const QMimeData *data = ClipboardData();
        return !IsReadOnly(field) && data && data->hasText();
    }
    return focus == GetTree() && GetClipboardItemId() == 0;
}

// Requires the focused grid, at most one selected item and a current node of type 0, the same type
// the cost-record commands treat as a work.
bool CVelmView::OnUpdateEditPasteSpecial() const
{
    CTreeListItemsCtrl *tree = GetTree();
    return tree && QApplication::focusWidget() == tree && GetClipboardItemId() == 0 && tree->GetSelectedCount() <= 1 &&
           m_pCurrentNode && m_nCurrentType == 0;
}

void CVelmView::OnEditPasteSpecial()
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || QApplication::focusWidget() != tree || !OnUpdateEditPasteSpecial() || !UpdateData(true) ||
        m_bLockSelection)
        return;
    const QMimeData *data = ClipboardData();
    const QString format = ClipboardFormatMimeType(kCopyPasteItemFormat);
    // When the clipboard lacks the items format, an empty array is passed on.
    PasteSpecialBlock(data && data->hasFormat(format) ? data->data(format) : QByteArray());
}

// Adds the cost records (subitem elements) from the pasted items to the current work, filtered by
// kind in the dialog and optionally replacing the existing records, all in one undo step. It
// returns -1 when it cannot run, the block cannot be read, the dialog is cancelled or the commit
// fails. Otherwise it returns the number of records added.
int CVelmView::PasteSpecialBlock(const QByteArray &block)
{
    CTreeListItemsCtrl *tree = GetTree();
    CVelmDoc *doc = GetDocument();
    if (!tree || !doc || tree->GetSelectedCount() != 1 || !m_pCurrentNode || m_nCurrentType != 0)
        return -1;
    // Stays -1 when the block cannot be read or the dialog is cancelled. The refresh steps at the
    // end run in those cases too.
    int added = -1;
    QString text;
    pugi::xml_document pasted;
    if (ReadItemsCopyPasteBlock(block, &text) && XmlLoadXml(&pasted, text.toUtf8())) {
        CWaitCursor wait(m_nBusy);
        CPasteSpecialDlg dialog;
        if (dialog.DoModal() == QDialog::Accepted) {
            CEditScope scope(*doc, uaPasteSpecial, CurrentId());
            const pugi::xml_node item = m_pCurrentNode;
            if (dialog.m_nDeleteExisting && doc->FindCachedNode(CurrentId())) {
                m_listCostRecords->DeleteAllItems();
                // Each pass takes the first subitem child again. If both the document delete and
                // the direct XML removal fail, the loop stops, so it cannot repeat forever on a
                // record that will not go.
                while (const pugi::xml_node record = item.child("subitem"))
                    if (!doc->DeleteNode(LeadingInt(record.attribute("id").value())) &&
                        !XmlRemoveChild(item, record, true))
                        break;
            }
            added = 0;
            // //subitem matches cost records at any depth in the pasted document, so the records
            // of child items that travelled inside their parents are taken as well.
            for (const pugi::xpath_node &x : XmlSelectNodes(pasted, "//subitem")) {
                const pugi::xml_node source = x.node();
                // A record without a kind counts as other costs; an unknown kind is always taken.
                const int kind = source.attribute("type") ? LeadingInt(source.attribute("type").value()) : 256;
                // Example: type="64" is taken only when the materials option is on, while
                // type="512" is taken whatever the options say.
                const bool taken = kind == 32    ? dialog.m_nLabour != 0
                                   : kind == 64  ? dialog.m_nMaterials != 0
                                   : kind == 128 ? dialog.m_nMachinery != 0
                                   : kind == 256 ? dialog.m_nOther != 0
                                                 : true;
                if (!taken)
                    continue;
                // Only a subitem_aux value whose leading integer is 1 makes the record auxiliary.
                const bool auxiliary = LeadingInt(source.attribute("subitem_aux").value()) == 1;
                const pugi::xml_node record = CreateCostRecordNode(kind, auxiliary, item);
                if (!record)
                    continue;
                CopyPastedAttributes(source, record);
                // None of the copied lists include subitem_aux, so it is set again here for an
                // auxiliary record.
                if (auxiliary)
                    XmlSetAttr(record, "subitem_aux", QStringLiteral("1"), true);
                // The order written is one past the row FindCostRecordInsertRow returns, and the
                // row is inserted at that same index, so the list position and the order agree.
                const int after = FindCostRecordInsertRow(kind, auxiliary);
                XmlSetAttr(record, "order", QString::number(after + 1), true);
                // The new record's cache entry reloads so that it sees the attributes just copied
                // in.
                if (CNodeInfo *cached = doc->FindCachedNode(LeadingInt(record.attribute("id").value())))
                    cached->Load();
                InsertCostRecordRow(record, after + 1);
                ++added;
            }
            StoreItemFields(0x20, false);
            scope.SetData(CurrentId(), 0);
            if (scope.Commit())
                CountFeatureUse(kFeaturePasteSpecial);
            else
                added = -1;
            if (m_hCurrentItem)
                tree->SelectItem(m_hCurrentItem);
        }
    }
    // The recalculation and the refreshes run in every case, including a cancelled dialog or an
    // unreadable block.
    RecalcItem();
    if (m_hCurrentItem) {
        m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(m_hCurrentItem), true, false, CEstimateCalc::kPlainMode);
        m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(m_hCurrentItem), true, false, CEstimateCalc::kBudgetMode);
    }
    UpdateInfoList(4);
    UpdateCostSummary();
    return added;
}
