/*
 * Runs the find bar: the text and context drive OnSearch, which drops the previous hits, searches
 * the open estimate documents or the main price source, and builds a tree whose items carry raw
 * pointers to hits held in m_results or m_prices. Double click or Enter calls GoTo, which
 * activates the estimate's MDI window and selects the row, or opens the prices tab and walks the
 * pane down the hit's id path. Each estimate group is tied to its document's notifier, so the
 * group and its rows go when the document is destroyed. Focus crossing the form's edge commits the
 * active view's edits.
 */
#include "catalog/gui/FindBarForm.h"

#include "catalog/gui/CatalogImages.h"
#include "catalog/gui/CatalogServices.h"
#include "catalog/gui/FindSettingsDlg.h"
#include "catalog/gui/TreePrices.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/TreeItemKinds.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/DocumentNotifier.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreeDragDropCtrl.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Counter id reported after each search, with 1 for estimates and 2 for prices.
constexpr int kFeatureFind = 1072;
constexpr int kMaxText = 255;

// Function-local static, so a runner set through SetSettingsRunner serves every form; while empty,
// OnSettings shows the real dialog.
CFindBarForm::SettingsRunner &Runner()
{
    static CFindBarForm::SettingsRunner runner;
    return runner;
}

// The kind nodes of a group in the order they are shown.
struct KindNode
{
    int list;
    unsigned title;
};
// Estimate groups show only the four main kinds; the price database adds the four auxiliary ones
// after them, in this order.
const KindNode kEstimateKinds[] = {{FindLabour, kIdsLabour},
                                   {FindMaterials, kIdsMaterials},
                                   {FindMachinery, kIdsMachinery},
                                   {FindOther, kIdsOtherCosts}};
const KindNode kPriceKinds[] = {{FindLabour, kIdsLabour},
                                {FindMaterials, kIdsMaterials},
                                {FindMachinery, kIdsMachinery},
                                {FindOther, kIdsOtherCosts},
                                {FindAuxLabour, kIdsAuxLabour},
                                {FindAuxMaterials, kIdsAuxMaterials},
                                {FindAuxMachinery, kIdsToolDepreciation},
                                {FindAuxOther, kIdsAuxOtherCosts}};

CVelmView *VelmViewOf(CDocumentBase *document)
{
    // Null for a null document or a first view that is not a CVelmView; OnSearch skips such
    // documents.
    return document ? dynamic_cast<CVelmView *>(document->GetFirstView()) : nullptr;
}

} // namespace

void CFindBarForm::SetSettingsRunner(SettingsRunner runner)
{
    Runner() = std::move(runner);
}

CFindBarForm::CFindBarForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::number(kIdd));
    auto *textLabel = new QLabel(LoadString(kIdsFindBarForm + 1), this);
    textLabel->setObjectName(QString::number(kIdcTextLabel));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(kIdcText));
    m_text->setMaxLength(kMaxText);
    auto *contextLabel = new QLabel(LoadString(kIdsFindBarForm + 2), this);
    contextLabel->setObjectName(QString::number(kIdcContextLabel));
    m_context = new QComboBox(this);
    m_context->setObjectName(QString::number(kIdcContext));
    // The context names come from one string split at newlines; their order must match the Context
    // enum, estimates first.
    m_context->addItems(LoadString(kIdsFindContexts).split(QLatin1Char('\n')));
    m_context->setCurrentIndex(ContextEstimates);
    m_search = new QPushButton(LoadString(kIdsFindBarForm + 3), this);
    m_search->setObjectName(QString::number(kIdcSearch));
    m_settings = new QPushButton(LoadString(kIdsFindBarForm + 4), this);
    m_settings->setObjectName(QString::number(kIdcSettings));
    m_tree = new CTreeDragDropCtrl(this);
    m_tree->setObjectName(QString::number(kIdcTree));
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setDragEnabled(false);
    m_tree->SetEmptyText(kIdsFindHint);

    // The fields stretch, the buttons keep their widths at the right edge,
    // the tree takes the rest.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(textLabel, 0, 0);
    layout->addWidget(m_text, 0, 1, 1, 3);
    layout->addWidget(contextLabel, 1, 0);
    layout->addWidget(m_context, 1, 1, 1, 3);
    layout->addWidget(m_search, 2, 2);
    layout->addWidget(m_settings, 2, 3);
    layout->addWidget(m_tree, 3, 0, 1, 4);
    layout->setColumnStretch(1, 1);

    QFont font;
    int special = 0;
    // Only when CreateInputFont reports a special font do the text, context and tree take it;
    // otherwise they keep the default.
    CreateInputFont(font, special);
    if (special)
        for (QWidget *w :
             {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_context), static_cast<QWidget *>(m_tree)})
            w->setFont(font);

    // Strips are added in a fixed order and each base recorded: the tab images (index 0 marks kind
    // and section nodes), the four document images at m_docBase, the item strip at m_itemBase and
    // the eighteen node images at m_resourceBase.
    m_images.AddStrip(LoadBitmapResource(kIdbCatalogTabs), QColor(255, 0, 255));
    m_docBase = m_images.GetImageCount();
    AddCatalogImages(m_images, kIdbDocuments);
    m_itemBase = m_images.GetImageCount();
    m_images.AddStrip(QImage(QStringLiteral(":/velm/bitmaps/tree_items_160.png")), QColor(255, 0, 255));
    m_resourceBase = m_images.GetImageCount();
    AddCatalogImages(m_images, kIdbCatalogNodes);
    m_tree->SetImageList(&m_images);
    // Read once here and again only after the settings dialog is accepted.
    m_options = FindOptions::Read();

    connect(m_search, &QPushButton::clicked, this, &CFindBarForm::OnSearch);
    connect(m_text, &QLineEdit::returnPressed, this, &CFindBarForm::OnSearch);
    connect(m_settings, &QPushButton::clicked, this, &CFindBarForm::OnSettings);
    // Any edit of the text turns a "nothing found" note back into the hint.
    connect(m_text, &QLineEdit::textChanged, this, [this] { ShowNote(kIdsFindHint); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { GoTo(item); });
    // Lets eventFilter take Enter on the tree before the tree sees it.
    m_tree->installEventFilter(this);
    // Coming to the form saves what the active view was editing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Once the destructor has begun, focus changes raised while QWidget tears the children
        // down are ignored.
        if (m_end.Reached("CFindBarForm focus"))
            return;
        // Only crossing the form's boundary saves; moves within the form or between other widgets
        // do not.
        const bool wasHere = old && isAncestorOf(old);
        const bool isHere = now && isAncestorOf(now);
        if (wasHere != isHere)
            SaveActiveViewEdits();
    });
}

CFindBarForm::~CFindBarForm()
{
    // The focus leaves the form in QWidget's destructor, after this one.
    m_end.Begin();
    // Dropped here so no later focus change reaches this object's lambda.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    ForgetResults();
}

void CFindBarForm::ForgetResults()
{
    // Document connections go first, so a document destroyed later cannot call OnDocumentGone with
    // a group no longer held.
    for (const QMetaObject::Connection &connection : m_docConnections)
        disconnect(connection);
    m_docConnections.clear();
    // Results go before the tree items that point at them.
    m_tree->clear();
    m_results.clear();
    m_prices.reset();
}

void CFindBarForm::SaveActiveViewEdits()
{
    IVelmFrame *frame = VelmFrame();
    // With no frame or no active child view there is nothing to save.
    if (CDocView *view = frame ? frame->GetActiveChildView() : nullptr)
        view->UpdateData(true);
}

void CFindBarForm::ShowNote(unsigned stringId)
{
    // Set only on a change, so typing does not reset the note on every keystroke.
    if (m_tree->GetEmptyTextId() != stringId)
        m_tree->SetEmptyText(stringId);
}

const CFindResultItem *CFindBarForm::HitOf(const QTreeWidgetItem *item) const
{
    // The stored pointer is valid only while its result is held, which is why ForgetResults clears
    // the tree before the results.
    return item ? reinterpret_cast<const CFindResultItem *>(m_tree->GetItemData(item)) : nullptr;
}

void CFindBarForm::SetColumns(int context)
{
    // Skipped for the same context, so repeated searches keep the user's column widths.
    if (context == m_columnsContext)
        return;
    m_columnsContext = context;
    if (context == ContextEstimates) {
        m_tree->setColumnCount(1);
        m_tree->setHeaderLabels({LoadString(kIdsFindNameColumn)});
        m_tree->setHeaderHidden(false);
        return;
    }
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels(
        {LoadString(kIdsFindNameColumn), LoadString(kIdsFindBarForm + 5), LoadString(kIdsFindBarForm + 6)});
    // Name, code and provider columns; the name gets the tree width less 130, at least 60: a
    // 400-pixel tree gives 270, 60 and 70.
    m_tree->header()->resizeSection(0, std::max(60, m_tree->width() - 130));
    m_tree->header()->resizeSection(1, 60);
    m_tree->header()->resizeSection(2, 70);
}

void CFindBarForm::OnSearch()
{
    const QString text = m_text->text();
    // An empty text does nothing and leaves the previous hits in place.
    if (text.isEmpty())
        return;
    ForgetResults();
    // The wait cursor counts nesting through m_busyDepth.
    CWaitCursor wait(m_busyDepth);
    const int context = m_context->currentIndex();
    SetColumns(context);
    if (context == ContextEstimates) {
        std::vector<FindEstimate> estimates;
        IVelmFrame *frame = VelmFrame();
        const CDocView *active = frame ? frame->GetActiveVelmView() : nullptr;
        // Only documents with a CVelmView are searched; the one whose view is active is flagged.
        for (CVelmDoc *doc : frame ? frame->GetTemplateDocuments(kIdrEstimate) : std::vector<CVelmDoc *>()) {
            CVelmView *view = VelmViewOf(doc);
            if (!view)
                continue;
            FindEstimate estimate;
            estimate.document = doc;
            estimate.view = view;
            estimate.active = view == active;
            // The caption outlives the loop; if the view is deleted the guard turns null and the
            // caption falls back to the item's name attribute instead of the view's row caption.
            QPointer<CVelmView> guard(view);
            estimate.caption = [guard](pugi::xml_node item) -> QString {
                QTreeWidgetItem *row = guard ? guard->GetTree()->FindItem(item.attribute("id").as_int()) : nullptr;
                return row ? guard->GetTree()->GetItemCaption(row, true)
                           : QString::fromUtf8(item.attribute("name").value());
            };
            estimates.push_back(std::move(estimate));
        }
        m_results = FindInEstimates(estimates, text, m_options);
        for (const auto &group : m_results)
            if (CDocumentBase *doc = group->Document()) {
                const CFindResultGroup *g = group.get();
                // The group is captured by raw pointer; it stays valid while m_results owns it,
                // and ForgetResults disconnects before freeing it.
                m_docConnections.push_back(
                    connect(&doc->Notifier(), &QObject::destroyed, this, [this, g] { OnDocumentGone(g); }));
            }
        BuildEstimateTree();
    } else {
        m_prices = FindInPrices(g_Settings.GetSource(DataSourceMain), text, m_options);
        BuildPriceTree();
    }
    // Covers both contexts, including a null price result, which builds no rows.
    if (m_tree->topLevelItemCount() == 0)
        ShowNote(kIdsNothingFound);
    CountFeatureUse(kFeatureFind, context == ContextEstimates ? 1 : 2);
}

QTreeWidgetItem *CFindBarForm::AddHit(const CFindResultItem &hit, int image, QTreeWidgetItem *parent)
{
    // The same image serves normal and selected states; the hit's address goes into the item data,
    // so the hit must stay where it is while the row exists.
    QTreeWidgetItem *item = m_tree->InsertItem(hit.text, image, image, parent);
    m_tree->SetItemData(item, reinterpret_cast<qint64>(&hit));
    return item;
}

void CFindBarForm::BuildEstimateTree()
{
    bool first = true;
    for (const auto &group : m_results) {
        // Each document's root uses the standard-estimate document image; only the first root is
        // expanded.
        QTreeWidgetItem *root = m_tree->InsertItem(group->title, m_docBase + 2, m_docBase + 2);
        for (const KindNode &kind : kEstimateKinds) {
            const auto &list = group->lists[kind.list];
            if (list.empty())
                continue;
            QTreeWidgetItem *kindItem = m_tree->InsertItem(LoadString(kind.title), 0, 0, root);
            for (const auto &name : list) {
                // The item strip holds eight images per node kind and the first of each is used:
                // kind index 3 gives m_itemBase + 24.
                const int image = m_itemBase + 8 * NodeKindIndex(name->itemType);
                QTreeWidgetItem *nameItem = AddHit(*name, image, kindItem);
                for (const auto &occurrence : name->children)
                    AddHit(*occurrence, m_itemBase + 8 * NodeKindIndex(occurrence->itemType), nameItem);
            }
        }
        // Hits outside the kind lists hang directly under the document root.
        for (const auto &hit : group->lists[FindItems])
            AddHit(*hit, m_itemBase + 8 * NodeKindIndex(hit->itemType), root);
        if (first)
            root->setExpanded(true);
        first = false;
    }
}

void CFindBarForm::BuildPriceTree()
{
    // Null when nothing was searched in the price context.
    if (!m_prices)
        return;
    for (const KindNode &kind : kPriceKinds) {
        const auto &list = m_prices->lists[kind.list];
        if (list.empty())
            continue;
        QTreeWidgetItem *kindItem = m_tree->InsertItem(LoadString(kind.title), 0, 0);
        QTreeWidgetItem *sections = nullptr;
        for (const auto &entry : list) {
            // Sections gather under one node created at the first section entry; other entries
            // hang under the kind node.
            if (entry->section && !sections)
                sections = m_tree->InsertItem(LoadString(kIdsFindSections), 0, 0, kindItem);
            QTreeWidgetItem *item =
                AddHit(*entry, m_resourceBase + entry->PriceIcon(), entry->section ? sections : kindItem);
            // The code column is filled only when the text does not already show the code.
            if (!entry->text.contains(entry->code))
                item->setText(1, entry->code);
            // The provider column shows on the entry only when every child price has its provider:
            // entry A with prices A and B leaves it blank while the price rows show A and B; an
            // entry without prices always shows it.
            bool otherProvider = false;
            for (const auto &price : entry->children)
                otherProvider = otherProvider || price->provider != entry->provider;
            if (!otherProvider)
                item->setText(2, entry->provider);
            for (const auto &price : entry->children) {
                QTreeWidgetItem *priceItem = AddHit(*price, m_resourceBase + price->PriceIcon(), item);
                priceItem->setText(2, price->provider);
            }
        }
        kindItem->setExpanded(true);
    }
}

void CFindBarForm::OnDocumentGone(const CFindResultGroup *group)
{
    // Walked backwards so deleting a root does not shift roots still to visit; deleting an item
    // also removes its children.
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *root = m_tree->topLevelItem(i);
        // A group's root holds no hit; its hits tell the group.
        bool ofGroup = false;
        // The iterator runs on past the root's own rows into later roots, but those of this group
        // were already deleted by the backwards walk, so only this root's rows can match.
        for (QTreeWidgetItemIterator it(root); *it && !ofGroup; ++it)
            if (const CFindResultItem *hit = HitOf(*it))
                ofGroup = hit->group == group;
        if (ofGroup)
            delete root;
    }
    // The group is freed only after every row pointing into it is gone.
    const auto gone =
        std::find_if(m_results.begin(), m_results.end(), [group](const auto &g) { return g.get() == group; });
    if (gone != m_results.end())
        m_results.erase(gone);
}

bool CFindBarForm::GoTo(QTreeWidgetItem *item)
{
    const CFindResultItem *hit = HitOf(item);
    // Null items, kind and group nodes and hits without a group lead nowhere.
    if (!hit || !hit->group)
        return false;
    return hit->group->kind == CFindResultGroup::Prices ? GoToPriceHit(*hit) : GoToEstimateHit(*hit);
}

bool CFindBarForm::GoToEstimateHit(const CFindResultItem &hit)
{
    // A name node leads to its first occurrence.
    const CFindResultItem &target = hit.children.empty() ? hit : *hit.children.front();
    // Fails when the document is gone, the view is not a CVelmView or the row id is no longer in
    // its tree.
    auto *view = qobject_cast<CVelmView *>(hit.group->View());
    if (!hit.group->Document() || !view)
        return false;
    QTreeWidgetItem *row = view->GetTree()->FindItem(target.id);
    if (!row)
        return false;
    IVelmFrame *frame = VelmFrame();
    // The enclosing MDI sub-window is activated only when the view is not already the active
    // child.
    if (frame && frame->GetActiveChildView() != view) {
        for (QWidget *w = view; w; w = w->parentWidget())
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
                if (sub->mdiArea())
                    sub->mdiArea()->setActiveSubWindow(sub);
                break;
            }
    }
    view->GetTree()->SelectItem(row);
    view->GetTree()->setFocus();
    return true;
}

bool CFindBarForm::GoToPriceHit(const CFindResultItem &hit)
{
    IVelmFrame *frame = VelmFrame();
    if (!frame)
        return false;
    // The prices tab is shown first so the pane exists before it is looked up.
    frame->ShowCatalogTab(CTreePrices::staticMetaObject);
    auto *pane = qobject_cast<CTreePrices *>(frame->GetPricesTree());
    if (!pane)
        return false;
    // Ids from the top of the tree down to the hit; each step searches from the found item's first
    // child, the first step from the top: for path 7, 12, item 7 is found and expanded, then 12 is
    // searched among its children.
    const std::vector<qint64> path = PricePathOf(g_Settings.GetSource(DataSourceMain), hit);
    QTreeWidgetItem *found = nullptr;
    for (const qint64 id : path) {
        const QModelIndex first =
            found ? (found->childCount() ? pane->IndexOf(found->child(0)) : QModelIndex()) : QModelIndex();
        // An item with no children cannot hold the next id.
        if (found && !first.isValid())
            return false;
        const QModelIndex next = FindTreeItemByData(pane->model(), first, id, -1, false);
        if (!next.isValid())
            return false;
        found = pane->ItemOf(next);
        found->setExpanded(true);
    }
    // An empty path finds nothing.
    if (!found)
        return false;
    pane->SelectItem(found);
    pane->scrollToItem(found);
    return true;
}

void CFindBarForm::OnSettings()
{
    bool ok = false;
    // Tests answer through the runner; otherwise the real dialog is shown, which writes the
    // options itself.
    if (Runner()) {
        ok = Runner()(this);
    } else {
        CFindSettingsDlg dialog(this);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return;
    // Accepting re-reads the stored options but does not repeat the search; the hint replaces any
    // note.
    m_options = FindOptions::Read();
    ShowNote(kIdsFindHint);
}

bool CFindBarForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed even when GoTo fails; other keys reach the tree.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            GoTo(m_tree->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
