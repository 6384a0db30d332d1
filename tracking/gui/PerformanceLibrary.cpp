#include "tracking/gui/PerformanceLibrary.h"

#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "tracking/gui/PerformanceDlg.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QPointer>
#include <QTimer>
#include <memory>

CTrackingDialogResult RunPerformanceDialog(QWidget *parent, CVelmDoc &doc)
{
    auto *view = qobject_cast<CVelmView *>(parent);
    CTreeListItemsCtrl *viewTree = view ? view->GetTree() : nullptr;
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

    CTrackingDialogResult result;
    result.requests.print = dialog.IsPrintRequested();
    result.requests.exportHtml = dialog.IsExportRequested();
    // The acts are the view's command, run after this one.
    if (dialog.IsActsRequested() && view) {
        QPointer<CVelmView> target(view);
        QTimer::singleShot(0, view, [target] {
            if (target)
                target->RunCommand(kCmdAcceptanceActs);
        });
    }
    return result;
}

void RegisterPerformanceDialog()
{
    SetPerformanceDialogRunner(&RunPerformanceDialog);
}
