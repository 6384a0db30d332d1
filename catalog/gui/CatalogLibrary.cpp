#include "catalog/gui/CatalogLibrary.h"

#include "catalog/gui/CatalogServices.h"
#include "catalog/gui/PriceTools.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "catalog/gui/TreePrices.h"
#include "shell/MainFrame.h"
#include "view/VelmView.h"
#include "view/treelist/CatalogDrag.h"

namespace {

// The grid's drags go through the catalogue's drag start.
class CCatalogDrag : public ICatalogDrag
{
public:
    bool BeginCatalogDrag(int sourceKind, const QString &, CTreeDragDropCtrl *tree, QTreeWidgetItem *item,
                          const QString &) override
    {
        return ::BeginCatalogDrag(sourceKind, tree, item) == 1;
    }
};

} // namespace

void RegisterCatalogLibrary()
{
    CCatalogPaneClasses classes = CMainFrame::GetCatalogPaneClasses();
    classes.norms = &CTreeNormativi::staticMetaObject;
    classes.prices = &CTreePrices::staticMetaObject;
    CMainFrame::SetCatalogPaneClasses(classes);
    SetTreeDropTargetFactory([]() -> std::unique_ptr<ITreeDropTarget> { return std::make_unique<CTreeDropTarget>(); });
    static CCatalogDrag drag;
    InstallCatalogDrag(&drag);
    RegisterPriceTools();
    // The price dialog and the pane's reload, ahead of what was installed.
    static CCatalogFrameServices frame(&FrameServices());
    static CCatalogStartupServices startup(&StartupServices());
    InstallFrameServices(&frame);
    InstallStartupServices(&startup);
}
