// The estimate view: copy, cut and paste, of a text field's text or of whole
// items of the grid.

#include "view/VelmView.h"

#include "core/CopyPasteBlock.h"
#include "core/FeatureCounters.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "core/gui/Clipboard.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Text.h"
#include "shell/AppHelpers.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kFeaturePasteItems = 560;

// The text field that has the focus; null for anything else.
QWidget *FocusTextField()
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus))
        return focus;
    return nullptr;
}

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

template <typename Action> void OnTextField(QWidget *field, Action action)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        action(line);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        action(plain);
    else if (auto *rich = qobject_cast<QTextEdit *>(field))
        action(rich);
}

const QMimeData *ClipboardData()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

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
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!tree->IsItemSelected(*it) || IsItemOrAncestorInList(*it, taken))
            continue;
        const CNodeInfo *info = GetDocument()->FindCachedNode(int(tree->GetItemData(*it)));
        if (!info || !info->m_node)
            continue;
        xml += QString::fromUtf8(XmlToUtf8(info->m_node));
        taken.push_back(*it);
    }
    CWaitCursor wait(m_nBusy);
    auto *data = new QMimeData;
    data->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeItemsCopyPasteBlock(int(taken.size()), xml));
    QGuiApplication::clipboard()->setMimeData(data);
}

void CVelmView::OnEditCut()
{
    // Items are not cut out of the grid.
    if (QWidget *field = FocusTextField())
        OnTextField(field, [](auto *edit) { edit->cut(); });
}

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
    UpdateInfoList(4);
}

int CVelmView::PasteItemsBlock(const QByteArray &block)
{
    CTreeListItemsCtrl *tree = GetTree();
    CVelmDoc *doc = GetDocument();
    if (!tree || !doc || !doc->GetDom())
        return 0;
    // A multiple selection comes down to its last item, which becomes the
    // caret too.
    QTreeWidgetItem *anchor = KeepLastSelectedItem(tree);
    if (tree->GetSelectedCount() == 1 && tree->GetFirstSelectedItem() != anchor) {
        anchor = tree->GetFirstSelectedItem();
        tree->SelectItem(anchor);
    }
    QString text;
    if (!ReadItemsCopyPasteBlock(block, &text))
        return 0;
    pugi::xml_document pasted;
    if (!XmlLoadXml(&pasted, text.toUtf8()))
        return 0;
    const pugi::xml_node wrapper = pasted.child("copy_paste_data");
    if (!wrapper.child("item"))
        return 0;

    CWaitCursor wait(m_nBusy);
    QTreeWidgetItem *treeParent = anchor ? anchor->parent() : nullptr;
    pugi::xml_node parent = doc->GetDom()->document_element();
    if (treeParent)
        parent = doc->GetItemById(int(tree->GetItemData(treeParent)));
    if (!parent)
        return 0;

    CEditScope scope(*doc, uaPasteItem);
    m_bKeepUndoItem = true;
    QTreeWidgetItem *after = anchor ? anchor : TVI_LAST;
    QTreeWidgetItem *last = nullptr;
    int count = 0;
    for (pugi::xml_node item : wrapper.children("item")) {
        // The copy goes last among the elements; its place is its order.
        const pugi::xml_node node = doc->InsertNodeCopy(item, parent, true);
        if (!node)
            continue;
        QTreeWidgetItem *row = tree->InsertItemNode(node, treeParent, after);
        if (!row)
            continue;
        after = row;
        last = row;
        ++count;
        const TreeItem treeItem = CTreeListItemsCtrl::ToTreeItem(row);
        m_calc.CheckSubcontractors(treeItem, false);
        m_calc.UpdateSubcontractors(treeItem);
        XmlSetAttr(node, "order", QString::number(tree->GetItemIndex(row)), false);
    }
    if (!last) {
        m_bKeepUndoItem = false;
        return 0;
    }
    QTreeWidgetItem *siblings = treeParent ? treeParent : tree->invisibleRootItem();
    int order = tree->GetItemIndex(last);
    for (int i = siblings->indexOfChild(last) + 1; i < siblings->childCount(); ++i) {
        if (const pugi::xml_node element = doc->GetItemById(int(tree->GetItemData(siblings->child(i)))))
            XmlSetAttr(element, "order", QString::number(++order), true);
    }
    m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(last), true, false, CEstimateCalc::kPlainMode);
    m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(last), true, false, CEstimateCalc::kBudgetMode);
    tree->SelectItem(last);
    if (m_hCurrentItem != last)
        OnItemSelChanged(last, nullptr);
    tree->RenumberChildren(treeParent, nullptr, true);
    tree->viewport()->repaint();
    scope.SetData(m_hCurrentItem ? int(tree->GetItemData(m_hCurrentItem)) : 0, 0);
    const bool committed = scope.Commit();
    m_bKeepUndoItem = false;
    if (!committed)
        return 0;
    CountFeatureUse(kFeaturePasteItems);
    return count;
}

bool CVelmView::OnUpdateEditCopy() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (QWidget *field = FocusTextField())
        return HasSelectedText(field);
    return focus == GetTree() && GetTree()->GetSelectedCount() > 0;
}

bool CVelmView::OnUpdateEditCut() const
{
    QWidget *field = FocusTextField();
    return field && HasSelectedText(field);
}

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

bool CVelmView::OnUpdateEditPasteSpecial() const
{
    CTreeListItemsCtrl *tree = GetTree();
    return tree && QApplication::focusWidget() == tree && GetClipboardItemId() == 0 && tree->GetSelectedCount() <= 1 &&
           m_pCurrentNode && m_nCurrentType == 0;
}
