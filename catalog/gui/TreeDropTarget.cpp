/*
 * Routes drag and drop into one registered window and starts catalogue drags. Register installs
 * the object as event filter on the window, its viewport, its feedback tree and, for an estimate
 * view, the cost-record list. eventFilter maps each drag event into window coordinates and passes
 * it to OnDragEnter, OnDragOver, OnDragLeave or OnDrop. OnDragOver takes the effect from Decide,
 * which picks a rule by the window's class, drives hover feedback through CHoverFeedback, and
 * refuses spots that CanDropHere rejects. OnDrop passes the record to the handler stored for the
 * window's class. BeginCatalogDrag builds the CDragDropItem record, keeps a node's document alive
 * until the next drag, and runs the drag through a replaceable runner.
 */
#include "catalog/gui/TreeDropTarget.h"

#include "catalog/DropRules.h"
#include "core/GlobalSettings.h"
#include "core/TreeItemKinds.h"
#include "platform/MessageBox.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/TreeDragDropCtrl.h"
#include "view/CostRecordList.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <array>

namespace {

// One table shared by every target, indexed by TargetClass: six slots for the six enumerators. A
// slot left empty makes OnDrop on that class do nothing.
std::array<CTreeDropTarget::DropHandler, 6> &Handlers()
{
    static std::array<CTreeDropTarget::DropHandler, 6> handlers;
    return handlers;
}

// Edge rows where a resting pointer scrolls the tree.
int ScrollMargin(const CTreeDragDropCtrl *tree)
{
    // A 20-pixel font gives a 10-pixel band; a 6-pixel font gives 3, raised to the floor of 4.
    return qMax(4, tree->fontMetrics().height() / 2);
}

// Walks the parent chain, and the widget itself counts, so the window and every descendant match.
bool IsUnder(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

CTreeDropTarget::CTreeDropTarget(CHoverFeedback::Clock clock, QObject *parent) : QObject(parent), m_hover(clock) {}

// The first matching class name wins, so a widget that inherits several of these names gets the
// class that is tested earliest.
CTreeDropTarget::TargetClass CTreeDropTarget::ClassOf(const QWidget *window)
{
    if (!window)
        return TargetNone;
    if (window->inherits("CVelmView"))
        return TargetEstimate;
    if (window->inherits("CTreeNormativi"))
        return TargetNorms;
    if (window->inherits("CPricesDlg"))
        return TargetPricesDlg;
    if (window->inherits("CTreePrices"))
        return TargetPricePane;
    if (window->inherits("CTreeViewEx"))
        return TargetTreeView;
    return TargetNone;
}

void CTreeDropTarget::SetDropHandler(TargetClass target, DropHandler handler)
{
    // Static: the handler applies to every registered target of that class, including targets
    // registered later.
    Handlers()[size_t(target)] = std::move(handler);
}

// Calling this again switches the target to the new window. Filters on earlier widgets stay
// installed, but eventFilter ignores any widget that is not under the current window.
bool CTreeDropTarget::Register(QWidget *window)
{
    if (!window)
        return false;
    m_window = window;
    m_class = ClassOf(window);
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Item views receive drags on their viewports.
    const auto watch = [this](QWidget *w) {
        if (!w)
            return;
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    };
    if (auto *area = qobject_cast<QAbstractScrollArea *>(window))
        watch(area->viewport());
    // The window itself is already filtered above, so a window that is its own tree is skipped
    // here.
    if (CTreeDragDropCtrl *tree = FeedbackTree(); tree && tree != window) {
        watch(tree);
        watch(tree->viewport());
    }
    if (auto *view = qobject_cast<CVelmView *>(window); view && view->GetCostRecords())
        if (CListCtrlEx *list = view->GetCostRecords()->GetList()) {
            watch(list);
            watch(list->viewport());
        }
    return true;
}

// An estimate view gives its tree, a tree gives itself, and any other window gives its first
// descendant tree. A destroyed window gives null.
CTreeDragDropCtrl *CTreeDropTarget::FeedbackTree() const
{
    if (!m_window)
        return nullptr;
    if (auto *view = qobject_cast<CVelmView *>(m_window.data()))
        return view->GetTree();
    if (auto *tree = qobject_cast<CTreeDragDropCtrl *>(m_window.data()))
        return tree;
    return m_window->findChild<CTreeDragDropCtrl *>();
}

bool CTreeDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // m_window is a QPointer, so after the window is destroyed every event passes through
    // untouched.
    if (!widget || !m_window || !IsUnder(widget, m_window))
        return false;
    // Event positions are in the watched widget's coordinates, whether that is a viewport or the
    // list. Mapping them keeps every handler in window coordinates.
    const auto toWindow = [&](const QPointF &p) { return widget->mapTo(m_window, p.toPoint()); };
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        const int effect = OnDragEnter(e->mimeData(), e->modifiers(), toWindow(e->position()));
        // A refused enter still reports a move action; the answer that counts comes with each
        // move.
        e->setDropAction(effect == DropEffectCopy ? Qt::CopyAction : Qt::MoveAction);
        // Entering is always accepted so that the moves keep coming.
        e->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const int effect = OnDragOver(e->mimeData(), e->modifiers(), toWindow(e->position()));
        // An ignored move shows the no-drop cursor, and Qt will not deliver a drop at that spot.
        if (effect == DropEffectNone) {
            e->ignore();
        } else {
            e->setDropAction(effect == DropEffectCopy ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave();
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        // The effect is computed again from the final point and keys, because the keys may have
        // changed since the last move. If it is refused, the feedback is cleared as on leave.
        const int effect = OnDragOver(e->mimeData(), e->modifiers(), toWindow(e->position()));
        if (effect == DropEffectNone) {
            OnDragLeave();
            e->ignore();
            return true;
        }
        OnDrop(e->mimeData(), effect, toWindow(e->position()));
        e->setDropAction(effect == DropEffectCopy ? Qt::CopyAction : Qt::MoveAction);
        e->accept();
        return true;
    }
    default:
        return false;
    }
}

int CTreeDropTarget::OnDragEnter(const QMimeData *data, Qt::KeyboardModifiers keys, const QPoint &point)
{
    m_hover.Reset();
    // Entering checks only that the data is a catalogue record: Ctrl gives the key effect for
    // copy. The class rules run first on the next move.
    m_effect = CDragDropItem::FromMime(data) ? KeyDropEffect(keys & Qt::ControlModifier) : DropEffectNone;
    return m_effect;
}

int CTreeDropTarget::OnDragOver(const QMimeData *data, Qt::KeyboardModifiers keys, const QPoint &point)
{
    const CDragDropItem *record = CDragDropItem::FromMime(data);
    if (!record) {
        m_effect = DropEffectNone;
        return m_effect;
    }
    bool autoExpand = true;
    // Auto-expand stays on unless the class rule turns it off, as the norms rule may and the price
    // pane always does.
    int effect = Decide(*record, keys, point, &autoExpand);
    if (CTreeDragDropCtrl *tree = FeedbackTree()) {
        const QPoint treePoint = tree->viewport()->mapFrom(m_window, point);
        Hover(tree, treePoint, autoExpand);
        // The rule check runs only when the record carries a tree index. An empty spot passes an
        // invalid target index.
        if (effect != DropEffectNone && record->Item().isValid()) {
            QTreeWidgetItem *hit = tree->HitTest(treePoint, nullptr);
            const QModelIndex target = hit ? tree->IndexOf(hit) : QModelIndex();
            if (!CanDropHere(effect, record->Item(), target, m_window, false))
                effect = DropEffectNone;
        }
    }
    m_effect = effect;
    return m_effect;
}

// Hit-tests the point in the feedback tree and feeds class-specific inputs to the rule functions.
// The rules themselves live in DropRules.
int CTreeDropTarget::Decide(const CDragDropItem &record, Qt::KeyboardModifiers keys, const QPoint &point,
                            bool *autoExpand)
{
    const bool ctrl = keys & Qt::ControlModifier;
    CTreeDragDropCtrl *tree = FeedbackTree();
    QTreeWidgetItem *hit = nullptr;
    QPoint treePoint;
    if (tree) {
        treePoint = tree->viewport()->mapFrom(m_window, point);
        hit = tree->HitTest(treePoint, nullptr);
    }
    const QModelIndex hitIndex = hit ? tree->IndexOf(hit) : QModelIndex();
    // True when no row is under the point and the point is at or below the bottom of the last
    // visible row, or when the tree has no rows. For an expanded last root whose last child is
    // collapsed, that child is the row measured.
    const auto belowLast = [&] {
        if (!tree || hit)
            return false;
        QTreeWidgetItem *last = tree->topLevelItemCount() ? tree->topLevelItem(tree->topLevelItemCount() - 1) : nullptr;
        while (last && last->isExpanded() && last->childCount())
            last = last->child(last->childCount() - 1);
        return !last || treePoint.y() >= tree->visualItemRect(last).bottom();
    };
    switch (m_class) {
    case TargetNorms: {
        NormsDropInput in;
        in.sourceKind = record.SourceKind();
        in.netUserMode = g_Settings.GetNetUserMode();
        // Both groups are -1 over empty space.
        in.rootGroup = hitIndex.isValid() ? GetTreeRootGroup(hitIndex) : -1;
        in.itemGroup = hitIndex.isValid() ? GetTreeItemGroup(hitIndex) : -1;
        const QModelIndex dragged = record.Item();
        in.dragFromOwnNorms = dragged.isValid() && GetTreeRootGroup(dragged) == 101;
        const NormsDropResult result = NormsDropEffect(in);
        *autoExpand = result.autoExpand;
        return result.effect;
    }
    case TargetPricePane:
        *autoExpand = false;
        return PricePaneDropEffect();
    case TargetEstimate: {
        auto *view = qobject_cast<CVelmView *>(m_window.data());
        EstimateDropInput in;
        in.sourceKind = record.SourceKind();
        in.draggedKind = GetTreeItemKind(record.Item());
        in.onGridItem = hit != nullptr;
        in.belowLastGridItem = belowLast();
        in.ctrl = ctrl;
        // A view with no window counts as active.
        in.activeView = !view || !view->window() || view->isActiveWindow();
        if (view && view->GetCostRecords() && view->GetCostRecords()->GetList()) {
            CListCtrlEx *list = view->GetCostRecords()->GetList();
            in.listVisible = list->isVisible();
            const QPoint listPoint = list->viewport()->mapFrom(m_window, point);
            // True anywhere inside the list's viewport rectangle, whether or not a row is there.
            in.onListRowOrEmpty = list->viewport()->rect().contains(listPoint);
        }
        return EstimateDropEffect(in);
    }
    case TargetPricesDlg: {
        PricesDropInput in;
        in.netUserMode = g_Settings.GetNetUserMode();
        in.hasTarget = hit != nullptr;
        in.belowLastItem = belowLast();
        in.targetKind = GetTreeItemKind(hitIndex);
        // An invalid index gives PricePageNone; a top-level index passes -1 as its parent kind.
        const auto page = [&](const QModelIndex &index) {
            return index.isValid() ? PricesItemPage(in.netUserMode, GetTreeItemKind(index),
                                                    index.parent().isValid() ? GetTreeItemKind(index.parent()) : -1)
                                   : int(PricePageNone);
        };
        in.targetPage = page(hitIndex);
        const QModelIndex dragged = record.Item();
        in.draggedPage = page(dragged);
        // Only the dragged item's direct children are scanned.
        if (dragged.isValid())
            for (int row = 0; row < dragged.model()->rowCount(dragged); ++row)
                if (page(dragged.model()->index(row, 0, dragged)) == PricePageSubComplex)
                    in.draggedHasSubComplex = true;
        const int kind = tree ? tree->property("resourceKind").toInt() : 0;
        in.kind64View = kind == 64 || (kind == 128 && tree->property("auxiliary").toBool());
        return PricesDropEffect(in);
    }
    default:
        // Trees of other classes use the Ctrl key alone.
        return KeyDropEffect(ctrl);
    }
}

void CTreeDropTarget::Hover(CTreeDragDropCtrl *tree, const QPoint &treePoint, bool autoExpand)
{
    QTreeWidgetItem *hit = tree->HitTest(treePoint, nullptr);
    const QRect area = tree->viewport()->rect();
    CHoverFeedback::Edge edge = CHoverFeedback::EdgeNone;
    // Drags report points inside the window only, so the bands along its
    // top and bottom edges stand for the places above and below it.
    if (treePoint.y() < area.top() + ScrollMargin(tree))
        edge = CHoverFeedback::EdgeAbove;
    else if (treePoint.y() > area.bottom() - ScrollMargin(tree))
        edge = CHoverFeedback::EdgeBelow;
    // The expand hint is true only for a collapsed row that has children.
    const CHoverFeedback::Step step =
        m_hover.Over(treePoint, hit && hit->childCount() > 0 && !hit->isExpanded(), autoExpand, edge);
    // The highlight changes only when the hover step reports a move. The tree is remembered so
    // that ClearHighlight can find it after the pointer has left.
    if (step.moved) {
        tree->SetDropHighlight(hit);
        m_highlightTree = tree;
        // Over empty estimate space, the cost-record row under the pointer becomes the only
        // selected row.
        if (m_class == TargetEstimate && hit == nullptr) {
            auto *view = qobject_cast<CVelmView *>(m_window.data());
            CListCtrlEx *list = view && view->GetCostRecords() ? view->GetCostRecords()->GetList() : nullptr;
            if (list && list->isVisible()) {
                // The list is no descendant of the tree: through the screen.
                const QPoint listPoint = list->viewport()->mapFromGlobal(tree->viewport()->mapToGlobal(treePoint));
                const int row = list->HitTest(listPoint);
                if (row >= 0) {
                    list->SetEditColumn(-1);
                    for (int r = 0; r < list->GetItemCount(); ++r)
                        list->SetItemState(r, r == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
                    list->viewport()->update();
                }
            }
        }
    }
    if (step.expand && hit)
        hit->setExpanded(true);
    // One line per step: a negative step scrolls up, a positive step down.
    if (step.scroll != 0 && tree->verticalScrollBar())
        tree->verticalScrollBar()->triggerAction(step.scroll < 0 ? QAbstractSlider::SliderSingleStepSub
                                                                 : QAbstractSlider::SliderSingleStepAdd);
}

void CTreeDropTarget::ClearHighlight()
{
    // A tree destroyed during the drag leaves the QPointer null, so nothing is called on it.
    if (m_highlightTree)
        m_highlightTree->SetDropHighlight(nullptr);
    m_highlightTree = nullptr;
}

void CTreeDropTarget::OnDragLeave()
{
    ClearHighlight();
    m_hover.Reset();
}

bool CTreeDropTarget::OnDrop(const QMimeData *data, int effect, const QPoint &point)
{
    // Feedback is cleared before the handler runs, so the handler sees the tree unhighlighted. The
    // drop is reported as handled even when no handler is set.
    ClearHighlight();
    m_hover.Reset();
    const CDragDropItem *record = CDragDropItem::FromMime(data);
    const DropHandler &handler = Handlers()[size_t(m_class)];
    if (record && handler) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        handler(m_window, *record, effect, point);
        QApplication::restoreOverrideCursor();
    }
    return true;
}

bool CTreeDropTarget::CanDropHere(int effect, const QModelIndex &dragged, const QModelIndex &target, QWidget *parent,
                                  bool showMessage)
{
    const unsigned refusal = DropRefusal(effect, dragged, target);
    // A nonzero refusal is the message id shown in the box.
    if (refusal && showMessage)
        VelmMessageBox(refusal, MB_OK);
    return refusal == 0;
}

// Drag start.

namespace {

DragRunner &Runner()
{
    static DragRunner runner;
    return runner;
}

QPointer<CDragDropItem> &Current()
{
    // A QPointer: once the drag deletes its mime data, CurrentDragRecord returns null.
    static QPointer<CDragDropItem> current;
    return current;
}

// The node of the last drag keeps its document until the next drag starts.
XmlDocPtr &CurrentNodeDocument()
{
    static XmlDocPtr document;
    return document;
}

} // namespace

void SetDragRunner(DragRunner runner)
{
    Runner() = std::move(runner);
}

const CDragDropItem *CurrentDragRecord()
{
    return Current();
}

// Returns 1 on every path, whether or not a drag ran. An invalid icon size falls back to 16 by 16.
int BeginCatalogDrag(int sourceKind, CTreeDragDropCtrl *sourceTree, QTreeWidgetItem *item, XmlDocPtr document,
                     pugi::xml_node node, CDocumentNotifier *notifier, bool withoutImage)
{
    if (!sourceTree || !item)
        return 1;
    const QPixmap pixmap =
        item->icon(0).pixmap(sourceTree->iconSize().isValid() ? sourceTree->iconSize() : QSize(16, 16));
    if (pixmap.isNull() && !withoutImage)
        return 1;
    auto *record = new CDragDropItem(sourceKind, sourceTree, sourceTree->IndexOf(item));
    if (document) {
        record->SetNode(document, node, notifier);
        // Replacing the stored pointer releases the previous drag's document.
        CurrentNodeDocument() = document;
    } else {
        CurrentNodeDocument().reset();
    }
    // QDrag takes ownership of the mime data, so the record lives exactly as long as the drag
    // object.
    auto *drag = new QDrag(sourceTree);
    drag->setMimeData(record);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        // The pointer sits 8 pixels right of and 8 pixels below the image's top-left corner.
        drag->setHotSpot(QPoint(8, 8));
    }
    Current() = record;
    if (Runner())
        Runner()(drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Deleted later rather than now, so the record stays readable until control returns to the
    // event loop.
    drag->deleteLater();
    return 1;
}
