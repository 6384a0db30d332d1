/*
 * Opens the work performance grid as a modal command and turns what the grid asked for into the
 * command's result. The grid reads its rows from the calling estimate view's tree when there is
 * one, or else from a tree built over the document and owned here. Item captions come from the
 * view or from each node's name attribute.
 */
#include "tracking/gui/PerformanceLibrary.h"

#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "shell/common/CommandRegistry.h"
#include "tracking/gui/PerformanceDlg.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QPointer>
#include <QTimer>
#include <memory>

CCommandResult RunPerformanceDialog(QWidget *parent, CVelmDoc &doc)
{
    auto *view = qobject_cast<CVelmView *>(parent);
    CTreeListItemsCtrl *viewTree = view ? view->GetTree() : nullptr;
    // Holds the document tree only when no view tree exists; it must outlive the dialog, whose
    // tree and caption both point into it.
    std::unique_ptr<CDomEstimateTree> own;
    const IEstimateTree *tree = viewTree ? viewTree->GetEstimateTree() : nullptr;
    std::function<QString(TreeItem)> caption;
    if (tree) {
        caption = [viewTree](TreeItem t) {
            return viewTree->GetItemCaption(CTreeListItemsCtrl::FromTreeItem(t), true);
        };
    } else {
        own = std::make_unique<CDomEstimateTree>(doc);
        tree = own.get();
        caption = [t = own.get()](TreeItem item) {
            return QString::fromUtf8(t->GetItemNode(item).attribute("name").value());
        };
    }
    CPerformanceDlg dialog(&doc, tree, caption, parent);
    dialog.DoModal();

    CCommandResult result;
    result.code = 1;
    result.output.print = dialog.IsPrintRequested();
    result.output.exportHtml = dialog.IsExportRequested();
    // The acts are the view's command, run after this one.
    if (dialog.IsActsRequested() && view) {
        // The guarded pointer lets the posted call do nothing if the view is gone by then.
        QPointer<CVelmView> target(view);
        QTimer::singleShot(0, view, [target] {
            if (target)
                target->RunCommand(kCmdAcceptanceActs);
        });
    }
    return result;
}

void RegisterPerformanceDialog(CCommandRegistry &commands)
{
    commands.Register(kCmdWorkPerformance, [](const CCommandContext &context) {
        // Without a document no dialog opens and the result is a default one.
        return context.document ? RunPerformanceDialog(context.window, *context.document) : CCommandResult();
    });
}
