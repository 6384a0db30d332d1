#pragma once

#include "catalog/DragDropItem.h"
#include "catalog/HoverFeedback.h"
#include "view/VelmView.h"

#include <QObject>
#include <QPointer>
#include <functional>

class CPricesDlg;
class CTreeDragDropCtrl;
class CTreeNormativi;
class QDrag;
class QTreeWidgetItem;

// The one drop target of the estimate view and the catalogue trees: hover
// feedback on the window's tree, the effect from the window's rule, and the
// drop handed to the handler of the window's class. It filters the drag
// events of the window it is registered on.
//
// The platform draws the drag image itself while the pointer moves, so the
// image is never hidden around the feedback, and the drop source has no
// feedback of its own to give.
class CTreeDropTarget : public QObject, public ITreeDropTarget
{
    Q_OBJECT
public:
    enum TargetClass { TargetNone, TargetEstimate, TargetNorms, TargetPricesDlg, TargetPricePane, TargetTreeView };

    explicit CTreeDropTarget(CHoverFeedback::Clock clock = {}, QObject *parent = nullptr);

    bool Register(QWidget *window) override;
    QWidget *GetWindow() const { return m_window; }

    // The point is in the window's coordinates.
    int OnDragEnter(const QMimeData *data, Qt::KeyboardModifiers keys, const QPoint &point);
    int OnDragOver(const QMimeData *data, Qt::KeyboardModifiers keys, const QPoint &point);
    void OnDragLeave();
    bool OnDrop(const QMimeData *data, int effect, const QPoint &point);
    int GetEffect() const { return m_effect; }

    // False when the dragged item would go onto itself, onto its own parent
    // by a move, or into its own subtree; the reason shows only when asked.
    static bool CanDropHere(int effect, const QModelIndex &dragged, const QModelIndex &target, QWidget *parent,
                            bool showMessage);

    static TargetClass ClassOf(const QWidget *window);
    // The drop of each window class; without one a drop changes nothing.
    using DropHandler = std::function<void(QWidget *window, const CDragDropItem &record, int effect, QPoint point)>;
    static void SetDropHandler(TargetClass target, DropHandler handler);
    // Installs the three handlers below.
    static void RegisterDropHandlers();

    // Onto an estimate: a work of an estimate moved or copied, a norm made
    // a work with its resources and prices, a favourite copied in, a price
    // made a cost record of the selected work or of a new one. Each drop
    // is one undo step; a drop that stops changes nothing.
    static bool DropOnEstimate(CVelmView *view, const CDragDropItem &record, int effect, const QPoint &point);
    // After an item arrived: totals, subcontractors, the selection, the
    // orders of it and its later siblings, the numbering.
    static void FinishDroppedItem(CVelmView *view, pugi::xml_node element, QTreeWidgetItem *item);
    // The classifier attributes of a cost record from a section record.
    static void SetClxCategory(int sectionId, pugi::xml_node record);
    static void SetClxType(int sectionId, pugi::xml_node record);
    // Onto the norms pane: an estimate work becomes a norm; a norm or
    // section moves inside the catalogue.
    static bool DropOnNorms(CTreeNormativi *pane, const CDragDropItem &record, int effect, const QPoint &point);
    // Onto the prices dialog's tree: a section or resource moves.
    static bool DropOnPricesDlg(CPricesDlg *dialog, const CDragDropItem &record, int effect, const QPoint &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CTreeDragDropCtrl *FeedbackTree() const;
    int Decide(const CDragDropItem &record, Qt::KeyboardModifiers keys, const QPoint &point, bool *autoExpand);
    void Hover(CTreeDragDropCtrl *tree, const QPoint &treePoint, bool autoExpand);
    void ClearHighlight();

    QPointer<QWidget> m_window;
    TargetClass m_class = TargetNone;
    CHoverFeedback m_hover;
    int m_effect = DropEffectNone;
    QPointer<CTreeDragDropCtrl> m_highlightTree;
};

// Starts a drag of the item: the record, a plain-text caption and the
// item's image. Without an image no drag starts; it still answers 1.
// A node (favourite drags) shares its document until the next drag.
int BeginCatalogDrag(int sourceKind, CTreeDragDropCtrl *sourceTree, QTreeWidgetItem *item, XmlDocPtr document = {},
                     pugi::xml_node node = {}, CDocumentNotifier *notifier = nullptr, bool withoutImage = false);
// Runs a started drag; tests replace the platform's drag loop.
using DragRunner = std::function<Qt::DropAction(QDrag *drag)>;
void SetDragRunner(DragRunner runner);
// The record of the last drag started, while its drag object lives.
const CDragDropItem *CurrentDragRecord();
