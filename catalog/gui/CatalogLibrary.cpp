#include "catalog/gui/CatalogLibrary.h"

#include "catalog/PriceLookup.h"
#include "catalog/gui/CatalogServices.h"
#include "catalog/gui/FindBarForm.h"
#include "catalog/gui/PriceTools.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "catalog/gui/TreePrices.h"
#include "catalog/gui/TreeSagataves.h"
#include "shell/controls/FrameInterface.h"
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

// The cost records' price database: prices stored and looked up in the
// main source, the price pane following what was stored.
class CCatalogCostRecords : public ICostRecordCatalog
{
public:
    bool AddSubitemToDatabase(pugi::xml_node subitem) override
    {
        IVelmFrame *frame = VelmFrame();
        ::AddSubitemToDatabase(subitem, frame ? frame->GetWindow()->findChild<CTreePrices *>() : nullptr);
        return true;
    }
    bool FillSubitemPrice(pugi::xml_node subitem, bool force) override { return ::FillSubitemPrice(subitem, force); }
};

} // namespace

void RegisterCatalogLibrary()
{
    CCatalogPaneClasses classes = GetCatalogPaneClasses();
    classes.norms = &CTreeNormativi::staticMetaObject;
    classes.prices = &CTreePrices::staticMetaObject;
    classes.favourites = &CTreeSagataves::staticMetaObject;
    classes.findForm = &CFindBarForm::staticMetaObject;
    SetCatalogPaneClasses(classes);
    SetTreeDropTargetFactory([]() -> std::unique_ptr<ITreeDropTarget> { return std::make_unique<CTreeDropTarget>(); });
    static CCatalogDrag drag;
    InstallCatalogDrag(&drag);
    RegisterPriceTools();
    CTreeDropTarget::RegisterDropHandlers();
    static CCatalogCostRecords costRecords;
    SetCostRecordCatalog(&costRecords);
    // The price dialog and the pane's reload, ahead of what was installed.
    static CCatalogFrameServices frame(&FrameServices());
    static CCatalogStartupServices startup(&StartupServices());
    InstallFrameServices(&frame);
    InstallStartupServices(&startup);
    // The view's "add to favourites" reaches the pane of the main frame.
    SetFavoriteAdder([](const QString &) {
        IVelmFrame *frame = VelmFrame();
        auto *pane = frame ? qobject_cast<CTreeSagataves *>(frame->GetTemplatesTree()) : nullptr;
        return pane && pane->AddFavorite(nullptr, true);
    });
}
