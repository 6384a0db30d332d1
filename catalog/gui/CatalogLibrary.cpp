#include "catalog/gui/CatalogLibrary.h"

#include "catalog/PriceLookup.h"
#include "catalog/gui/CatalogServices.h"
#include "catalog/gui/FindBarForm.h"
#include "catalog/gui/PriceTools.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/TreeDropTarget.h"
#include "catalog/gui/TreeNormativi.h"
#include "catalog/gui/TreePrices.h"
#include "catalog/gui/TreeSagataves.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"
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

// The price database of a resource kind, main or auxiliary: 1 with the
// report output asked for.
CommandHandler PricesDialog(int kind, int aux)
{
    return [kind, aux](const CCommandContext &context) {
        CPricesDlg dialog(0, kind, aux, context.window);
        dialog.exec();
        return PrintOrExportAsked(dialog);
    };
}

} // namespace

void RegisterCatalogLibrary(CCommandRegistry &commands)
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
    RegisterPriceTools(commands);
    CTreeDropTarget::RegisterDropHandlers();
    static CCatalogCostRecords costRecords;
    SetCostRecordCatalog(&costRecords);
    for (const CPricesCommand &prices : kPricesCommands)
        commands.Register(prices.command, PricesDialog(prices.kind, prices.aux));
    // The pane's reload, ahead of what was installed.
    static CCatalogStartupServices startup(&StartupServices());
    InstallStartupServices(&startup);
    // The view's "add to favourites" reaches the pane of the main frame: 1
    // when the document was added.
    commands.Register(kCmdAddToFavorites, [](const CCommandContext &) {
        IVelmFrame *frame = VelmFrame();
        auto *pane = frame ? qobject_cast<CTreeSagataves *>(frame->GetTemplatesTree()) : nullptr;
        return CCommandResult(pane && pane->AddFavorite(nullptr, true) ? 1 : 0);
    });
}
