// The drops of the drop target: onto an estimate view, onto the norms pane
// and onto the prices dialog's tree.

#include "catalog/gui/TreeDropTarget.h"

#include "catalog/PriceLookup.h"
#include "catalog/PricesDialogRules.h"
#include "catalog/gui/PriceSync.h"
#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/PricesTreeCtrl.h"
#include "catalog/gui/TreeNormativi.h"
#include "core/CatalogCursor.h"
#include "core/CatalogFields.h"
#include "core/ClassifierCache.h"
#include "core/DataSource.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/ResourceMatching.h"
#include "core/TreeItemKinds.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/CostRecordList.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <optional>

namespace {

// Feature-use counter ids passed to CountFeatureUse: the first after a norm drop, the second after
// a price drop, which also passes a provider id.
constexpr int kFeatureDropNorm = 544;
constexpr int kFeatureDropPrice = 800;

// --- the price synchronisation dialog ------------------------------------------

PriceSyncFactory &SyncFactory()
{
    // A function-local static that is created on first use and shared by SetPriceSyncFactory and
    // MakePriceSync; it stays empty until a factory is installed.
    static PriceSyncFactory factory;
    return factory;
}

// --- where a drop goes in the grid ----------------------------------------------

struct GridPlace
{
    QTreeWidgetItem *hit = nullptr;
    QTreeWidgetItem *parent = nullptr; // null: the top level
    // The sibling after which the new row goes; the default TVI_LAST appends it at the end of the
    // parent's children, as for a category hit or a miss.
    QTreeWidgetItem *after = TVI_LAST;
    // Set only when no row is hit: true when the point lies inside the viewport at or below the
    // last visible row's bottom edge, or anywhere in the viewport of an empty tree; the prices
    // case of DropOnEstimate counts this as a drop on the grid.
    bool belowLast = false;
};

// Walks from the last top-level row down through the last child of each expanded row, which gives
// the bottom row on screen; rows under a collapsed item are not entered, and an empty tree gives
// null.
QTreeWidgetItem *LastVisible(CTreeDragDropCtrl *tree)
{
    QTreeWidgetItem *last = tree->topLevelItemCount() ? tree->topLevelItem(tree->topLevelItemCount() - 1) : nullptr;
    while (last && last->isExpanded() && last->childCount())
        last = last->child(last->childCount() - 1);
    return last;
}

// A work or subtotal hit: after it; a category hit: its last child; none: last at the top.
GridPlace PlaceInGrid(CTreeDragDropCtrl *tree, QWidget *window, const QPoint &point)
{
    GridPlace place;
    // Clears any drop highlight left from the drag before hit testing.
    tree->SetDropHighlight(nullptr);
    // The point arrives in the coordinates of window, and hit testing needs viewport coordinates.
    const QPoint treePoint = tree->viewport()->mapFrom(window, point);
    place.hit = tree->HitTest(treePoint, nullptr);
    if (place.hit) {
        // A row of group 1 takes the drop as its last child; a row of any other group gets the new
        // row right after it, under the same parent (a null parent being the top level).
        if (GetTreeItemGroup(tree->IndexOf(place.hit)) != 1) {
            place.after = place.hit;
            place.parent = place.hit->parent();
        } else {
            place.parent = place.hit;
        }
    } else {
        QTreeWidgetItem *last = LastVisible(tree);
        place.belowLast = tree->viewport()->rect().contains(treePoint) &&
                          (!last || treePoint.y() >= tree->visualItemRect(last).bottom());
    }
    return place;
}

// The document of the view that holds a grid.
CVelmView *ViewOfTree(QObject *tree)
{
    // Climbs the QObject parent chain from the grid, so the nearest CVelmView ancestor wins; null
    // when the grid has none.
    for (QObject *o = tree; o; o = o->parent())
        if (auto *view = qobject_cast<CVelmView *>(o))
            return view;
    return nullptr;
}

// The estimate element a dragged grid row stands for, in its view's
// document (the active document when the view is not known).
pugi::xml_node DraggedEstimateElement(const CDragDropItem &record, CVelmDoc **owner)
{
    // Only drags from a CTreeDragDropCtrl with a valid model index are resolved; anything else
    // yields an empty node.
    auto *tree = qobject_cast<CTreeDragDropCtrl *>(record.SourceTree());
    if (!tree || !record.Item().isValid())
        return {};
    CVelmDoc *doc = nullptr;
    if (CVelmView *view = ViewOfTree(tree))
        doc = view->GetDocument();
    // Falls back to the active document when no enclosing view supplies one.
    if (!doc)
        doc = dynamic_cast<CVelmDoc *>(GetActiveDocument());
    if (!doc)
        return {};
    // owner is optional; DropOnEstimate uses it to compare the source document with the target and
    // so tell a move within one grid from a copy.
    if (owner)
        *owner = doc;
    // The row's item data holds the element id, which GetItemById maps back to the XML node.
    return doc->GetItemById(int(tree->GetItemData(tree->ItemOf(record.Item()))));
}

void ReloadCached(CVelmDoc *doc, int id)
{
    // Only nodes already in the document's cache are reloaded; an id that is not cached is
    // skipped.
    if (CNodeInfo *info = doc->FindCachedNode(id))
        info->Load();
}

// GetField's result is ignored, so a missing field reads as an empty string.
QString Field(CCatalogCursor &cursor, const char *name)
{
    QString value;
    cursor.GetField(name, value);
    return value;
}

// The field onto the record when the catalogue record has it.
void CopyField(CCatalogCursor &cursor, const char *field, pugi::xml_node record, const char *attr,
               bool skipEmpty = false)
{
    // A missing field leaves the attribute untouched; with skipEmpty an empty value also leaves it
    // untouched instead of writing an empty attribute.
    QString value;
    if (cursor.GetField(field, value) && !(skipEmpty && value.isEmpty()))
        XmlSetAttr(record, attr, value, true);
}

// At most ten decimals, without trailing zeros.
QString ShortNumber(double value)
{
    // Example: 12.5 gives "12.5000000000", and chopping zeros leaves "12.5"; 3.0 loses its zeros
    // and then the dot, giving "3"; the loop stops once the dot is gone, so 100 keeps its zeros.
    QString text = QString::number(value, 'f', 10);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

bool IsComplexKind(int kind)
{
    // The node kinds that WriteCostRecord and WriteClassifierAttrs treat as a whole section rather
    // than as a single resource.
    return kind == 204 || kind == 205;
}

// The classifier type the cache gives for a section.
void SetCachedClxType(int sectionId, pugi::xml_node record)
{
    // Goes from the section's cached resource to its type id and then to the type; if either
    // lookup fails the record is left unchanged.
    const ClassifierResource *resource = g_ClassifierCache.FindResource(sectionId);
    const ClassifierType *type = resource ? g_ClassifierCache.FindType(resource->typeId) : nullptr;
    if (!type)
        return;
    XmlSetAttr(record, "clx_type_id", QString::number(type->id), true);
    XmlSetAttr(record, "clx_type", type->name, true);
}

// The prices-pane drag as DropOnEstimate reads it from the model: subitem mask, auxiliary flag,
// the dragged node's kind, and the kinds and ids of its section and of that section's parent; kind
// -1 and id 0 mean that level was not found.
struct PriceDrag
{
    // The mask from SubitemMaskFromType, compared below with ResourceMaterials, ResourceLabour and
    // ResourceMachinery.
    int mask = 0;
    bool aux = false;
    int nodeKind = -1;
    int sectionId = 0;
    int sectionKind = -1;
    int outerId = 0; // the section's parent section
    int outerKind = -1;
};

// The classifier attributes of a cost record by where the dragged record lies.
void WriteClassifierAttrs(const PriceDrag &drag, CCatalogCursor *res, CCatalogCursor *price, pugi::xml_node rec)
{
    // Three paths: the dragged node is itself complex; a plain resource lies in a complex section;
    // otherwise nothing is written.
    const bool outerComplex = IsComplexKind(drag.outerKind);
    if (IsComplexKind(drag.nodeKind)) {
        // The id of the dragged classifier record, or 0 when no cursor is given.
        const int section = res ? LeadingInt(Field(*res, "id")) : 0;
        // For materials a complex node inside a complex section becomes a category with that
        // section as its type; on its own it is itself the type.
        if (drag.mask == ResourceMaterials) {
            if (IsComplexKind(drag.sectionKind)) {
                CTreeDropTarget::SetClxCategory(section, rec);
                CTreeDropTarget::SetClxType(drag.sectionId, rec);
            } else {
                CTreeDropTarget::SetClxType(section, rec);
            }
        } else {
            // For the other masks the node is the category, and labour also takes its type from
            // the classifier cache.
            CTreeDropTarget::SetClxCategory(section, rec);
            if (drag.mask == ResourceLabour)
                SetCachedClxType(section, rec);
        }
        return;
    }
    // A plain resource gets classifier attributes only when its section is complex and the
    // resource record is available.
    if (!IsComplexKind(drag.sectionKind) || !res)
        return;
    // Auxiliary machinery gets a norm of 1 and a price_ex formula built from the price amount, so
    // an amount of 250 becomes "250*n".
    if (drag.mask == ResourceMachinery && drag.aux) {
        XmlSetAttr(rec, "clx_norm", QStringLiteral("1"), true);
        if (price)
            XmlSetAttr(rec, "price_ex", QStringLiteral("%1*n").arg(Field(*price, "amount")), true);
        CopyField(*res, "unit", rec, "clx_unit");
        CopyField(*res, "unit_id", rec, "clx_unit_id");
    } else if (drag.mask == ResourceMaterials) {
        CopyField(*res, "clx_norm_unit", rec, "clx_norm");
        CopyField(*res, "clx_unit_unit", rec, "clx_unit");
        CopyField(*res, "clx_unit_unit_id", rec, "clx_unit_id");
        if (outerComplex) {
            CTreeDropTarget::SetClxCategory(drag.sectionId, rec);
            CTreeDropTarget::SetClxType(drag.outerId, rec);
            CopyField(*res, "id", rec, "clx_name_id");
        }
    } else {
        // Every other mask treats the section as the category and the resource as the name; labour
        // and machinery also take their type from the cache.
        CopyField(*res, "clx_norm_unit", rec, "clx_norm");
        CopyField(*res, "unit", rec, "clx_unit");
        CopyField(*res, "unit_id", rec, "clx_unit_id");
        CTreeDropTarget::SetClxCategory(drag.sectionId, rec);
        CopyField(*res, "id", rec, "clx_name_id");
        if (drag.mask == ResourceLabour || drag.mask == ResourceMachinery)
            SetCachedClxType(drag.sectionId, rec);
    }
}

// The cost record's attributes from a resource and its price row, or from
// a whole complex section.
void WriteCostRecord(const PriceDrag &drag, CCatalogCursor &res, CCatalogCursor *price, pugi::xml_node rec)
{
    // The resource's catalogue id goes to id_db_exp; the price row's id, when there is one, goes
    // to id_db below.
    CopyField(res, "id", rec, "id_db_exp");
    XmlSetAttr(rec, "type", QString::number(drag.mask), true);
    // subitem_aux is written only for auxiliary drags; otherwise the record keeps whatever it had.
    if (drag.aux)
        XmlSetAttr(rec, "subitem_aux", QStringLiteral("1"), true);
    // A complex node has no price row: price is the classifier's average for the section, mask and
    // aux flag, shortened by ShortNumber, and the unit also comes from the classifier.
    if (IsComplexKind(drag.nodeKind)) {
        const int section = LeadingInt(Field(res, "id"));
        XmlSetAttr(rec, "price", ShortNumber(GetClassifierAverageAmount(section, drag.mask, drag.aux)), true);
        XmlSetAttr(rec, "unit", GetClassifierUnit(section, drag.mask, drag.aux), true);
        WriteClassifierAttrs(drag, &res, nullptr, rec);
        return;
    }
    CopyField(res, "name", rec, "name");
    // The per-language name variants are copied only when language modules are present.
    if (HasLanguageModules())
        for (const char *variant : {"name_1062", "name_1033", "name_1049"})
            CopyField(res, variant, rec, variant);
    // Codes are copied with skipEmpty, so an empty catalogue code does not overwrite the record's
    // attribute.
    for (const char *code : {"code", "code_norms", "code_KQN_global"})
        CopyField(res, code, rec, code, true);
    for (const char *unit : {"unit", "unit_id", "unit_category"})
        CopyField(res, unit, rec, unit);
    // The catalogue's amount_ex is stored as the record's count_ex.
    CopyField(res, "amount_ex", rec, "count_ex", true);
    // With no price row, price, price_group and provider_id are not written.
    if (price) {
        CopyField(*price, "id", rec, "id_db");
        CopyField(*price, "amount", rec, "price");
        CopyField(*price, "price_group", rec, "price_group");
        CopyField(*price, "provider_id", rec, "provider_id");
    }
    WriteClassifierAttrs(drag, &res, price, rec);
}

// Shows the synchronisation of a dropped element's prices; false when no
// dialog is installed (the caller fills the prices instead).
bool RunPriceSync(CVelmView *view, pugi::xml_node element, bool saveEnabled, bool *saveInNorms)
{
    // With no factory installed, or one that returns null, no dialog is shown and the caller falls
    // back to FillItemPrices.
    std::unique_ptr<IPriceSync> sync = MakePriceSync();
    if (!sync)
        return false;
    // The dialog is shown only when differences are found; with none the call still returns true
    // and saveInNorms is left unchanged.
    if (sync->FindPriceDifferences(element) > 0) {
        sync->DoModal(view, saveEnabled);
        // saveInNorms is optional; the favourites drop passes null.
        if (saveInNorms)
            *saveInNorms = sync->SaveInNorms();
    }
    return true;
}

} // namespace

void SetPriceSyncFactory(PriceSyncFactory factory)
{
    SyncFactory() = std::move(factory);
}

std::unique_ptr<IPriceSync> MakePriceSync()
{
    // Null when no factory is installed; otherwise whatever the factory returns.
    return SyncFactory() ? SyncFactory()() : nullptr;
}

bool PriceSyncSaveEnabled(int netUserMode, bool ownNorm)
{
    // An admin may always save; anyone else only for an own norm and not in read-only mode, so an
    // own norm in read-only mode gives false.
    return netUserMode == NetUserAdmin || (ownNorm && netUserMode != NetUserReadOnly);
}

void CTreeDropTarget::RegisterDropHandlers()
{
    // Each handler checks the window's type and ignores a drop onto any other widget; the bool
    // result of the Drop method is discarded.
    SetDropHandler(TargetEstimate, [](QWidget *window, const CDragDropItem &record, int effect, QPoint point) {
        if (auto *view = qobject_cast<CVelmView *>(window))
            DropOnEstimate(view, record, effect, point);
    });
    SetDropHandler(TargetNorms, [](QWidget *window, const CDragDropItem &record, int effect, QPoint point) {
        if (auto *pane = qobject_cast<CTreeNormativi *>(window))
            DropOnNorms(pane, record, effect, point);
    });
    SetDropHandler(TargetPricesDlg, [](QWidget *window, const CDragDropItem &record, int effect, QPoint point) {
        if (auto *dialog = qobject_cast<CPricesDlg *>(window))
            DropOnPricesDlg(dialog, record, effect, point);
    });
}

// clx_cat_id is written only after the classifier record is found, so an unknown id leaves the
// record untouched; the name is added when the record has one.
void CTreeDropTarget::SetClxCategory(int sectionId, pugi::xml_node record)
{
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    QString name;
    if (!cursor.Query(CatalogClassifier, QueryById, sectionId) || cursor.IsEof())
        return;
    XmlSetAttr(record, "clx_cat_id", QString::number(sectionId), true);
    if (cursor.GetField("name", name))
        XmlSetAttr(record, "clx_cat", name, true);
}

// The same lookup as SetClxCategory, but it writes the type attributes.
void CTreeDropTarget::SetClxType(int sectionId, pugi::xml_node record)
{
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    QString name;
    if (!cursor.Query(CatalogClassifier, QueryById, sectionId) || cursor.IsEof())
        return;
    XmlSetAttr(record, "clx_type_id", QString::number(sectionId), true);
    if (cursor.GetField("name", name))
        XmlSetAttr(record, "clx_type", name, true);
}

void CTreeDropTarget::FinishDroppedItem(CVelmView *view, pugi::xml_node element, QTreeWidgetItem *item)
{
    CTreeListItemsCtrl *tree = view->GetTree();
    // A view without a grid, or a null item, makes this a no-op.
    if (!tree || !item)
        return;
    CEstimateCalc &calc = view->GetCalc();
    const TreeItem handle = CTreeListItemsCtrl::ToTreeItem(item);
    // Both calculation modes are invalidated for the new row before subcontractors are checked and
    // updated.
    calc.InvalidateItem(handle, true, false, CEstimateCalc::kPlainMode);
    calc.InvalidateItem(handle, true, false, CEstimateCalc::kBudgetMode);
    calc.CheckSubcontractors(handle, false);
    calc.UpdateSubcontractors(handle);

    // OnItemSelChanged is called directly when selecting did not make the row current, so that
    // StoreItemFields acts on the dropped row.
    tree->SelectItem(item);
    if (view->GetCurrentItem() != item)
        view->OnItemSelChanged(item, nullptr);
    // Quantity and unit as the element holds them.
    view->StoreItemFields(0x01 | 0x02, true, nullptr);

    QTreeWidgetItem *parent = item->parent();
    QTreeWidgetItem *siblings = parent ? parent : tree->invisibleRootItem();
    CVelmDoc *doc = view->GetDocument();
    // Rewrites order from the dropped row to the end of its siblings while rows before it keep
    // theirs; for a drop at index 2 of 5, children 2, 3 and 4 get orders 2, 3 and 4.
    for (int i = siblings->indexOfChild(item); i >= 0 && i < siblings->childCount(); ++i)
        if (const pugi::xml_node sibling = doc->GetItemById(int(tree->GetItemData(siblings->child(i)))))
            XmlSetAttr(sibling, "order", QString::number(i), true);
    // The passed element also gets the row's index as its order; a null element is skipped.
    if (element && siblings->indexOfChild(item) >= 0)
        XmlSetAttr(element, "order", QString::number(siblings->indexOfChild(item)), true);
    // The parent's children are renumbered only after the order attributes are written, then the
    // grid is repainted and the document marked modified.
    tree->RenumberChildren(parent, nullptr, true);
    tree->viewport()->update();
    doc->MarkModified(1);
}

bool CTreeDropTarget::DropOnEstimate(CVelmView *view, const CDragDropItem &record, int effect, const QPoint &point)
{
    CVelmDoc *doc = view ? view->GetDocument() : nullptr;
    CTreeListItemsCtrl *tree = view ? view->GetTree() : nullptr;
    // Returns false only when the view has no document, DOM or grid; every later early exit
    // returns true, so the drop counts as handled.
    if (!doc || !doc->GetDom() || !tree)
        return false;
    // If the view's fields fail to validate, the drop is consumed without any change.
    if (!view->UpdateData(true))
        return true;
    const GridPlace place = PlaceInGrid(tree, view, point);
    // The XML parent is the element of the grid's parent row, or the document element for a
    // top-level drop, where parentId is 0.
    const pugi::xml_node parent =
        place.parent ? doc->GetItemById(int(tree->GetItemData(place.parent))) : doc->GetDom()->document_element();
    const int parentId = place.parent ? int(tree->GetItemData(place.parent)) : 0;
    // Sync dialogs are shown unless the local setting opt_show_sync_price is 0.
    const bool showSync = GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_show_sync_price"), 1);

    // Begun before the first change, so that a drop that stops early
    // leaves the document and the grid alone.
    std::optional<CEditScope> scope;
    // Creates the edit scope at most once; each case calls it just before its first change.
    const auto begin = [&] {
        if (!scope)
            scope.emplace(*doc, uaDragItems, parentId);
    };
    QTreeWidgetItem *added = nullptr;
    switch (record.SourceKind()) {
    case DragSourceTree: {
        CVelmDoc *sourceDoc = nullptr;
        const pugi::xml_node source = DraggedEstimateElement(record, &sourceDoc);
        auto *sourceTree = qobject_cast<CTreeListItemsCtrl *>(record.SourceTree());
        if (!source || !parent || !sourceTree)
            return true;
        QTreeWidgetItem *dragged = sourceTree->ItemOf(record.Item());
        QTreeWidgetItem *movedFrom = nullptr;
        // Only a move within the same grid and document relocates the row; a copy, or a drag from
        // another view, inserts a fresh copy.
        if (effect == DropEffectMove && sourceDoc == doc && sourceTree == tree) {
            // A move keeps every id: schedule links and undo records name them.
            QTreeWidgetItem *oldParent = dragged->parent();
            QTreeWidgetItem *oldSiblings = oldParent ? oldParent : tree->invisibleRootItem();
            // The old position is read before the move so the old siblings from there on can be
            // renumbered.
            const int index = oldSiblings->indexOfChild(dragged);
            begin();
            // Invalidates the row's totals while it is still under its old parent.
            view->GetCalc().InvalidateItem(CTreeListItemsCtrl::ToTreeItem(dragged), true, false,
                                           CEstimateCalc::kPlainMode);
            // On failure this returns before Commit, with the grid untouched.
            if (!XmlAppendNodeCopy(source, parent, true, true, false, false))
                return true;
            // The old parent is found again by id after MoveItem instead of reusing the earlier
            // pointer.
            const int oldParentId = oldParent ? int(tree->GetItemData(oldParent)) : 0;
            added = tree->MoveItem(place.parent, dragged, place.after, true);
            QTreeWidgetItem *oldParentNow = oldParentId ? tree->FindItem(oldParentId) : nullptr;
            movedFrom = oldParentNow;
            QTreeWidgetItem *rest = oldParentNow ? oldParentNow : tree->invisibleRootItem();
            // The old siblings are renumbered only when the old parent was the top level or can
            // still be found.
            if (oldParentId == 0 || oldParentNow) {
                for (int i = index; i < rest->childCount(); ++i)
                    if (const pugi::xml_node sibling = doc->GetItemById(int(tree->GetItemData(rest->child(i)))))
                        XmlSetAttr(sibling, "order", QString::number(i), true);
                tree->RenumberChildren(oldParentNow, nullptr, true);
            }
        } else {
            begin();
            const pugi::xml_node copy = doc->InsertNodeCopy(source, parent, true);
            if (!copy)
                return true;
            added = tree->InsertItemNode(copy, place.parent, place.after);
        }
        // Both paths end the same way: schedule links are updated (movedFrom is null for a copy),
        // then FinishDroppedItem sets the order and recalculates.
        if (!added)
            return true;
        view->UpdateScheduleLinksAfterMove(added, movedFrom, 0);
        FinishDroppedItem(view, doc->GetItemById(int(tree->GetItemData(added))), added);
        break;
    }
    case DragSourceNorms: {
        // The catalogue record is read by kind and id from the pane's data source, turned into
        // item XML, and its crypted fields resolved before it is inserted.
        auto *pane = qobject_cast<CTreeNormativi *>(record.SourceTree());
        QTreeWidgetItem *item = pane ? pane->ItemOf(record.Item()) : nullptr;
        if (!item || !parent)
            return true;
        CDataSource *source = pane->SourceOf(item);
        const int kind = pane->KindOf(item);
        // Records under root group 202 never run the price sync; those under root group 101 are
        // passed to PriceSyncSaveEnabled as own norms.
        const bool provider = pane->RootGroupOf(item) == 202;
        CCatalogCursor cursor(source);
        if (!cursor.Query(kind, QueryById, int(pane->GetItemData(item))) || cursor.IsEof())
            return true;
        XmlDocPtr holder;
        pugi::xml_node element;
        if (!cursor.ToItemXml(element, &holder) || !element)
            return true;
        if (!ResolveCryptedFields(source, element, 7, true))
            return true;
        bool saveInNorms = false;
        const bool synced =
            showSync && !provider &&
            RunPriceSync(view, element,
                         PriceSyncSaveEnabled(g_Settings.GetNetUserMode(), pane->RootGroupOf(item) == 101),
                         &saveInNorms);
        // Without a sync run the prices are filled from the catalogue; after a sync that saved
        // into the norms the pane's resource labels are refreshed.
        if (!synced)
            FillItemPrices(element, false);
        else if (saveInNorms)
            pane->RefreshResourceLabels(item);
        begin();
        const pugi::xml_node node = doc->InsertNodeCopy(element, parent, true);
        if (!node)
            return true;
        // Each inserted subitem is reloaded by its id, if it is already cached.
        for (const pugi::xpath_node &x : XmlSelectNodes(node, ".//subitem"))
            ReloadCached(doc, LeadingInt(XmlAttr(x.node(), "id")));
        added = tree->InsertItemNode(node, place.parent, place.after);
        if (!added)
            return true;
        FinishDroppedItem(view, node, added);
        CountFeatureUse(kFeatureDropNorm, 0);
        break;
    }
    case DragSourceFavourites: {
        // A favourite carries its XML node directly; the copy is inserted first and then
        // synchronised in place, with saving disabled.
        const pugi::xml_node favourite = record.Node();
        if (!favourite || !parent)
            return true;
        begin();
        const pugi::xml_node node = doc->InsertNodeCopy(favourite, parent, true);
        if (!node)
            return true;
        if (showSync)
            RunPriceSync(view, node, false, nullptr);
        added = tree->InsertItemNode(node, place.parent, place.after);
        if (!added)
            return true;
        FinishDroppedItem(view, node, added);
        break;
    }
    case DragSourcePrices: {
        // Onto the cost-record list, or onto the grid for a new work.
        CListCtrlEx *list = view->GetCostRecords() ? view->GetCostRecords()->GetList() : nullptr;
        // Over the list's place, shown or not (a category hides it).
        const bool onList = list && list->viewport()->rect().contains(list->viewport()->mapFrom(view, point));
        // The list takes precedence over the grid; a grid drop needs a hit row or a point below
        // the last row, otherwise the case ends with nothing done.
        const bool onGrid = !onList && (place.hit || place.belowLast);
        if (!onList && !onGrid)
            break;
        // A list drop needs a current row of group 0 that has a node; with any other current row
        // the drop is consumed.
        if (onList && !(view->GetCurrentItem() && view->GetCurrentNode() &&
                        GetTreeItemGroup(tree->IndexOf(view->GetCurrentItem())) == 0))
            return true;
        auto *paneTree = qobject_cast<CTreeDragDropCtrl *>(record.SourceTree());
        const QModelIndex index = record.Item();
        // The dragged index must lie below the top level, since its root kind and section are read
        // from its ancestors.
        if (!paneTree || !index.isValid() || !index.parent().isValid())
            return true;
        int auxFlag = 0;
        PriceDrag drag;
        // GetTreeRootKind also reports the root's auxiliary flag, which becomes drag.aux.
        const int rootKind = GetTreeRootKind(index, &auxFlag);
        drag.aux = auxFlag != 0;
        drag.mask = SubitemMaskFromType(rootKind);
        drag.nodeKind = GetTreeItemKind(index);
        // The current row is invalidated first, since a cost record is about to be added to it.
        if (view->GetCurrentItem())
            view->GetCalc().InvalidateItem(CTreeListItemsCtrl::ToTreeItem(view->GetCurrentItem()), true, false,
                                           CEstimateCalc::kPlainMode);
        CDataSource *source = g_Settings.GetSource(DataSourceMain);
        CCatalogCursor res(source), price(source);
        // Maps a pane index to the catalogue id stored as its item data.
        const auto idOf = [paneTree](const QModelIndex &i) { return int(paneTree->GetItemData(paneTree->ItemOf(i))); };
        QModelIndex section;
        bool hasPrice = false;
        // Kinds 103 and 203 are price rows whose parent is the resource and grandparent the
        // section; 102 and 202 are resources that take the last selected price if there is one;
        // 204 and 205 are classifier records with no price; any other kind is ignored.
        switch (drag.nodeKind) {
        case 103:
        case 203:
            if (!res.Query(CatalogResourcesAny, QueryById, idOf(index.parent())) || res.IsEof() ||
                !price.Query(CatalogPrices, QueryById, idOf(index)) || price.IsEof())
                return true;
            hasPrice = true;
            section = index.parent().parent();
            break;
        case 102:
        case 202:
            if (!res.Query(CatalogResourcesAny, QueryById, idOf(index)) || res.IsEof())
                return true;
            hasPrice = SeekLastSelectedPrice(&res, &price);
            section = index.parent();
            break;
        case 204:
        case 205:
            if (!res.Query(CatalogClassifier, QueryById, idOf(index)) || res.IsEof())
                return true;
            section = index.parent();
            break;
        default:
            return true;
        }
        // Example: root, section, resource, price fills sectionKind and sectionId but not the
        // outer fields, because the section's parent is the top level; one more level above the
        // section fills them as well.
        if (section.isValid() && section.parent().isValid()) {
            drag.sectionKind = GetTreeItemKind(section);
            drag.sectionId = idOf(section);
            if (section.parent().parent().isValid()) {
                drag.outerKind = GetTreeItemKind(section.parent());
                drag.outerId = idOf(section.parent());
            }
        }
        // Complex nodes can only be dropped on the list, and a grid drop also needs an XML parent.
        if (onGrid && (IsComplexKind(drag.nodeKind) || !parent))
            return true;
        begin();
        // A grid drop first makes a work named after the section, else after the resource, else
        // the unnamed string, with type 0 and amount 1; FinishDroppedItem makes it current, so the
        // cost record below goes into it.
        if (onGrid) {
            QString name;
            CCatalogCursor sectionRecord(source);
            if (!(drag.sectionId && sectionRecord.Query(CatalogClassifier, QueryById, drag.sectionId) &&
                  !sectionRecord.IsEof() && sectionRecord.GetName(name) && !name.isEmpty()))
                res.GetField("name", name);
            if (name.isEmpty())
                name = LoadString(kIdsUnnamed);
            // Made once, under its parent: one id and one cache entry.
            const pugi::xml_node work = doc->CreateNode(parent, "item", name);
            if (!work)
                return true;
            XmlSetAttr(work, "type", QStringLiteral("0"), true);
            XmlSetAttr(work, "amount", QStringLiteral("1"), true);
            ReloadCached(doc, LeadingInt(XmlAttr(work, "id")));
            added = tree->InsertItemNode(work, place.parent, place.after);
            if (!added)
                return true;
            FinishDroppedItem(view, work, added);
        }
        // The current node is the new work for a grid drop and the selected work for a list drop.
        const pugi::xml_node item = view->GetCurrentNode();
        if (!item)
            return true;
        const pugi::xml_node rec = view->CreateCostRecordNode(drag.mask, drag.aux, item);
        if (!rec)
            return true;
        const int recId = LeadingInt(XmlAttr(rec, "id"));
        WriteCostRecord(drag, res, hasPrice ? &price : nullptr, rec);
        // Both the order attribute and the list insertion use row + 1, the place after the row
        // FindCostRecordInsertRow returns for this mask and aux flag.
        const int row = view->FindCostRecordInsertRow(drag.mask, drag.aux);
        XmlSetAttr(rec, "order", QString::number(row + 1), true);
        XmlSetAttr(rec, "count", QStringLiteral("1"), true);
        ReloadCached(doc, recId);
        const int newRow = view->InsertCostRecordRow(rec, row + 1);
        // The new list row is selected only when the list exists and the insert returned a row.
        if (list && newRow >= 0)
            ListCtrlSelectItem(list, newRow, false);
        view->RecalcItem();
        view->UpdateCostSummary();
        // The provider id comes from the price row when one was found, otherwise from the resource
        // record.
        CountFeatureUse(kFeatureDropPrice, LeadingInt(Field(hasPrice ? price : res, "provider_id")));
        break;
    }
    default:
        return true;
    }
    // begin() ensures a scope exists even for a case that broke out without a change, so Commit
    // always has one to act on.
    begin();
    if (!scope->Commit())
        return true;
    view->UpdateInfoList(4);
    return true;
}

bool CTreeDropTarget::DropOnNorms(CTreeNormativi *pane, const CDragDropItem &record, int effect, const QPoint &point)
{
    if (!pane)
        return false;
    // Clears the highlight and hit tests the point, which is relative to the pane itself here.
    pane->SetDropHighlight(nullptr);
    QTreeWidgetItem *target = pane->HitTest(pane->viewport()->mapFrom(pane, point), nullptr);
    switch (record.SourceKind()) {
    case DragSourceTree: {
        // An estimate row dropped on a norms row is inserted into the norms under it, after the
        // target is expanded.
        const pugi::xml_node element = DraggedEstimateElement(record, nullptr);
        if (!element || !target)
            return true;
        target->setExpanded(true);
        pane->InsertElementIntoNorms(element, target);
        return true;
    }
    case DragSourceNorms: {
        // Only moves within this pane are handled, and CanDropHere then checks the effect and the
        // target.
        if (record.SourceTree() != pane || !record.Item().isValid())
            return true;
        QTreeWidgetItem *dragged = pane->ItemOf(record.Item());
        if (!CanDropHere(effect, record.Item(), target ? pane->IndexOf(target) : QModelIndex(), pane, true) ||
            !dragged || !target)
            return true;
        QTreeWidgetItem *newParent = nullptr;
        QTreeWidgetItem *after = TVI_LAST;
        int position = 0;
        const int group = pane->GroupOf(target);
        // Groups 0 and 2 take the dragged row as their next sibling; others take it as a child
        // placed before the first child of group 101 or 202, or at the end; children of groups 1,
        // 1, 101 give position 2, after the second child.
        if (group == 0 || group == 2) {
            newParent = target->parent();
            position = pane->GetItemIndex(target) + 1;
            after = target;
        } else {
            newParent = target;
            // A lone child with item data 0 is expanded first, so the children are counted after
            // expanding.
            if (newParent->childCount() == 1 && pane->GetItemData(newParent->child(0)) == 0)
                newParent->setExpanded(true);
            position = pane->GetChildCount(newParent);
            for (int row = 0; row < newParent->childCount(); ++row) {
                const int childGroup = pane->GroupOf(newParent->child(row));
                if (childGroup == 101 || childGroup == 202) {
                    position = row;
                    break;
                }
            }
            after = position > 0 ? newParent->child(position - 1) : TVI_FIRST;
        }
        target->setExpanded(true);
        // The target's root group decides between own and common norms, so a move can change the
        // record's catalogue kind.
        const int newKind = pane->RootGroupOf(target) == 101 ? CatalogOwnNorms : CatalogNorms;
        const int oldKind = pane->KindOf(dragged);
        // A parent in group 101, or no parent, counts as the top level with parent id 0; the old
        // parent is judged by the same rule.
        const bool newTop = !newParent || pane->GroupOf(newParent) == 101;
        const int newParentId = newTop ? 0 : int(pane->GetItemData(newParent));
        QTreeWidgetItem *oldParent = dragged->parent();
        const bool oldTop = !oldParent || pane->GroupOf(oldParent) == 101;
        const int oldParentId = oldTop ? 0 : int(pane->GetItemData(oldParent));
        CCatalogCursor cursor(pane->SourceOf(dragged));
        // The catalogue is updated first; the tree row moves only if MoveToPosition succeeds.
        if (!cursor.MoveToPosition(oldKind, int(pane->GetItemData(dragged)), newKind, newTop, newParentId, position,
                                   oldTop, oldParentId))
            return true;
        QTreeWidgetItem *moved = pane->MoveItem(newParent, dragged, after, true);
        if (moved)
            pane->SelectItem(moved);
        pane->viewport()->update();
        return true;
    }
    default:
        return true;
    }
}

bool CTreeDropTarget::DropOnPricesDlg(CPricesDlg *dialog, const CDragDropItem &record, int effect, const QPoint &point)
{
    CPricesTreeCtrl *tree = dialog ? dialog->GetTree() : nullptr;
    if (!tree)
        return false;
    tree->SetDropHighlight(nullptr);
    // Only reordering within this dialog's own tree is accepted.
    if (record.SourceKind() != DragSourceTree || record.SourceTree() != tree || !record.Item().isValid())
        return true;
    const QPoint treePoint = tree->viewport()->mapFrom(dialog, point);
    QTreeWidgetItem *target = tree->HitTest(treePoint, nullptr);
    // With no row hit, a point above the last visible row's bottom is ignored; a point below it
    // moves the row to the top level.
    if (!target) {
        QTreeWidgetItem *last = LastVisible(tree);
        if (last && treePoint.y() < tree->visualItemRect(last).bottom())
            return true;
    }
    QTreeWidgetItem *dragged = tree->ItemOf(record.Item());
    // Dropping a row onto itself does nothing.
    if (!dragged || dragged == target)
        return true;
    const bool section = IsSectionKind(GetTreeItemKind(record.Item()));
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    CCatalogCursor cursor(source);
    if (!cursor.Query(section ? CatalogClassifier : CatalogResources, QueryById, int(tree->GetItemData(dragged))) ||
        cursor.IsEof())
        return true;
    // The old order and the type, with kAuxiliaryType added when subitem_aux is 1, are read before
    // the move so the old level can be shifted afterwards.
    const int oldOrder = LeadingInt(Field(cursor, "order"));
    const int type =
        LeadingInt(Field(cursor, "type")) | (LeadingInt(Field(cursor, "subitem_aux")) == 1 ? kAuxiliaryType : 0);
    QTreeWidgetItem *oldParent = dragged->parent();
    const int oldParentId = oldParent ? int(tree->GetItemData(oldParent)) : 0;
    // The dialog's tree shows one kind; its top level has no parent record.
    QTreeWidgetItem *newParent = target;
    const int newParentId = target ? int(tree->GetItemData(target)) : 0;
    // Opened before the move, so that the section reads its records as they
    // were and the moved one is added once, below.
    if (target)
        target->setExpanded(true);
    // MoveTo reparents the record; a null target passes true for the top level.
    if (!cursor.MoveTo(newParentId, !target))
        return true;
    // Sections come before resources.
    QTreeWidgetItem *level = newParent ? newParent : tree->invisibleRootItem();
    int sections = 0, resources = 0;
    QTreeWidgetItem *lastSection = nullptr;
    // Counts the children of the new level other than the dragged row and rows with data 0:
    // sections only while no resource has been seen, and resources other than kinds 103 and 203;
    // with sections A and B then resources x and y, a section goes to position 2 after B and a
    // resource to position 2 at the end.
    for (int i = 0; i < level->childCount(); ++i) {
        QTreeWidgetItem *child = level->child(i);
        if (child == dragged || tree->GetItemData(child) == 0)
            continue;
        const int kind = GetTreeItemKind(tree->IndexOf(child));
        if (IsSectionKind(kind)) {
            if (resources == 0) {
                ++sections;
                lastSection = child;
            }
        } else if (kind != 103 && kind != 203) {
            ++resources;
        }
    }
    const int position = section ? sections : resources;
    QTreeWidgetItem *after = section ? (lastSection ? lastSection : TVI_FIRST) : TVI_LAST;
    // The new order is written and saved before the old level is shifted.
    cursor.Edit();
    if (!cursor.SetFieldInt("order", position) || !cursor.Update())
        return true;
    CCatalogCursor close(source);
    // ShiftOrder gets the old order, -1, the old parent (top level when its id is 0) and the
    // record's type, applied to the old level only after the update succeeded.
    close.ShiftOrder(oldOrder, -1, section ? CatalogClassifier : CatalogResources, oldParentId == 0, oldParentId, type);
    QTreeWidgetItem *moved = tree->MoveItem(newParent, dragged, after, true);
    if (moved)
        tree->SelectItem(moved);
    tree->viewport()->update();
    return true;
}
