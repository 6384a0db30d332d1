// In-place editing of the cost records' cells and the adding of records.
#include "view/CostRecordList.h"

#include "core/CatalogCursor.h"
#include "core/ClassifierCache.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/ResourceStrings.h"
#include "core/SortedIndex.h"
#include "core/TextHelpers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ClassifierCacheGui.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/Text.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/TemplatesMenu.h"
#include "view/QuantityFormulas.h"
#include "view/VelmView.h"

#include <QComboBox>

namespace {

// Item data stored with the hour entry of the unit lists, and the unit id written with the hour
// unit into new extended type-32 records.
constexpr int kHourUnitId = 503;
// Counter passed to CountFeatureUse once for each record that AddRecord adds successfully.
constexpr int kFeatureAddRecord = 784;

// Serves CostRecordCatalog whenever no catalogue has been set.
ICostRecordCatalog g_defaultCatalog;
// Set through SetCostRecordCatalog; null means the default catalogue is used.
ICostRecordCatalog *g_catalog = nullptr;

// Unit name offered next to a resource's own unit and written into new extended type-32 records.
const QString kHour = QStringLiteral("h");

// Keeps the attributes of one kind of value together: the count, the price
// or the norm, with its formula.
struct ValueAttrs
{
    // Attribute holding the plain value.
    const char *value;
    // Attribute holding the formula text; when it is present, an edit starts from it instead of
    // the shown value.
    const char *formula;
};

// Only fCount and fPrice have their own pair; every other field falls through to the norm pair, so
// callers pass only fCount, fPrice or fNorm.
ValueAttrs ValueAttrsOf(int field)
{
    switch (field) {
    case CCostRecordList::fCount:
        return {"count", "count_ex"};
    case CCostRecordList::fPrice:
        return {"price", "price_ex"};
    default:
        return {"clx_norm", "clx_norm_ex"};
    }
}

// The unit of the settings' unit table by its name in the interface
// language; the name is bound as a variable, never pasted into the XPath.
pugi::xml_node FindUnitByName(const QString &name)
{
    // Without a settings document an empty node comes back, and its attribute lookups come back
    // empty as well.
    const XmlDocPtr settings = AppServices().GetSettingsXml();
    if (!settings)
        return {};
    // Picks the name attribute to match by interface language: English and Russian each have their
    // own attribute, and every other language matches the plain name attribute.
    const char *xpath = g_nUiLcid == kLcidEnglish   ? "//units/unit[@name_1033=$u]"
                        : g_nUiLcid == kLcidRussian ? "//units/unit[@name_1049=$u]"
                                                    : "//units/unit[@name=$u]";
    return XmlSelectNode(*settings, xpath, {{"u", name}});
}

// The record's type attribute, read as its leading integer.
int TypeOf(pugi::xml_node node)
{
    return LeadingInt(node.attribute("type").value());
}

// True only when subitem_aux reads as 1; any other value, or no attribute, counts as a main
// record.
bool AuxOf(pugi::xml_node node)
{
    return LeadingInt(node.attribute("subitem_aux").value()) == 1;
}

// For "a=b=c" this returns "c"; text without '=' comes back unchanged, and "x=" gives an empty
// string.
QString TextAfterLastEquals(const QString &text)
{
    const qsizetype at = text.lastIndexOf(QLatin1Char('='));
    return at < 0 ? text : text.mid(at + 1);
}

// Catalogue records as an in-place list's entries: the name in the
// interface language, the id as data.
void AddCursorEntries(CCatalogCursor &cursor, QComboBox *list)
{
    // Stops on a closed cursor or at the end; a record that lacks its name or id is skipped, and
    // the id's leading integer becomes the entry's data.
    for (; cursor.IsOpen() && !cursor.IsEof(); cursor.MoveNext()) {
        QString name, id;
        if (cursor.GetName(name) && cursor.GetField("id", id))
            list->addItem(name, LeadingInt(id));
    }
}

} // namespace

// --- catalogue services ---------------------------------------------------------

std::optional<QHash<QString, QString>> ICostRecordCatalog::FindResource(int id)
{
    // Returns nullopt when the main source is missing, the query fails, or no record has the id.
    CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
    if (!cursor.GetSource() || !cursor.Query(CatalogResources, QueryById, id) || cursor.IsEof())
        return std::nullopt;
    QHash<QString, QString> fields;
    // Only these six fields are copied, and only when non-empty, so contains() on the result also
    // means the field has a value; the editing handlers rely on this.
    for (const char *name : {"unit", "unit_id", "clx_norm", "clx_norm_unit", "clx_unit_unit", "clx_unit_unit_id"}) {
        QString value;
        if (cursor.GetField(name, value) && !value.isEmpty())
            fields.insert(QString::fromLatin1(name), value);
    }
    return fields;
}

std::optional<CClassifierTypeEntry> ICostRecordCatalog::FindType(int id)
{
    // Copies the cached type's id, name and norm; a type that is not in the classifier cache gives
    // nullopt.
    const ClassifierType *type = g_ClassifierCache.FindType(id);
    if (!type)
        return std::nullopt;
    return CClassifierTypeEntry{type->id, type->name, type->norm};
}

int ICostRecordCatalog::FindResourceType(int classifierId)
{
    // 0 stands for no resource, and EndCategoryEdit treats 0 as no type.
    const ClassifierResource *resource = g_ClassifierCache.FindResource(classifierId);
    return resource ? resource->typeId : 0;
}

double ICostRecordCatalog::AverageAmount(int classifierId, int kind, bool auxiliary)
{
    return GetClassifierAverageAmount(classifierId, kind, auxiliary);
}

QString ICostRecordCatalog::ClassifierUnit(int classifierId, int kind, bool auxiliary)
{
    return GetClassifierUnit(classifierId, kind, auxiliary);
}

XmlDocPtr ICostRecordCatalog::TemplatesDocument()
{
    // AddRecord searches this document for the current template's subitems.
    return g_Settings.GetSettingsDom();
}

void SetCostRecordCatalog(ICostRecordCatalog *catalog)
{
    // Passing null returns CostRecordCatalog to the default catalogue.
    g_catalog = catalog;
}

ICostRecordCatalog &CostRecordCatalog()
{
    return g_catalog ? *g_catalog : g_defaultCatalog;
}

bool MayStorePriceInDatabase(bool option, int netUserMode, int pricesRight)
{
    // All four conditions must hold: the option is on, the user mode is neither read-only nor
    // own-only, and the prices right is not 2. For example, the option on with a read-only mode
    // gives false.
    return option && netUserMode != NetUserReadOnly && netUserMode != NetUserOwnOnly && pricesRight != 2;
}

// --- starting an edit -----------------------------------------------------------

bool CCostRecordList::UsesNorms(pugi::xml_node node) const
{
    // Labour, and main machinery, are priced by the norms of their types.
    const int type = TypeOf(node);
    // Type 32 always uses norms; type 128 uses them only when it is not auxiliary.
    return type == 32 || (type == 128 && !AuxOf(node));
}

bool CCostRecordList::BeginCellEdit(int row, int column, const QString &text, int reason, int nonWork, QWidget **editor)
{
    // Cleared first, so every failing return leaves the caller with no editor.
    if (editor)
        *editor = nullptr;
    // Rejects a missing list and rows or columns outside its bounds before any record is looked
    // up.
    if (!m_pList || row < 0 || row >= m_pList->GetItemCount() || column < 0 || column >= m_pList->GetColumnCount())
        return false;
    const quint32 flags = m_pList->GetColumnFlags(column);
    if (flags & kColumnReadOnly)
        return false;
    QString initial = text;
    pugi::xml_node node;
    int field = 0;
    // Rows flagged nonWork have no record node, so they skip the node lookup here and the filling
    // of choices below.
    if (!nonWork) {
        node = RowNode(row);
        if (!node)
            return false;
        field = FieldOfColumn(column);
        // A value cell opens on its formula when it has one; otherwise a shown "a=3" opens as "3",
        // the text after the last '='.
        if (field == fCount || field == fPrice || field == fNorm) {
            const ValueAttrs attrs = ValueAttrsOf(field);
            if (node.attribute(attrs.formula))
                initial = XmlAttr(node, attrs.formula);
            else if (initial.contains(QLatin1Char('=')))
                initial = TextAfterLastEquals(initial);
        }
    }
    QRect rect;
    // Without an edit rectangle no editor is made.
    if (!m_pList->GetEditRect(rect, row, column))
        return false;
    const bool typed = reason == kEditStartChar;
    // Bits 8 to 15 of the column flags choose the editor: 0x02 gives an editable drop-down, 0x04 a
    // drop-down list, and anything else a plain edit. For example, flags 0x0204 give kind 2.
    const unsigned kind = (flags >> 8) & 0xFF;
    QWidget *parent = m_pList->viewport();
    QWidget *made = nullptr;
    if (kind == 0x02 || kind == 0x04) {
        const unsigned style = kind == 0x02 ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
        // The end-key argument is VK_END for a drop-down list; an editable drop-down opened by a
        // typed character passes 13, as the plain edit does.
        auto *list = new CInPlaceList(parent, rect, style, 1, row, column, initial,
                                      kind == 0x04 ? VK_END
                                      : typed      ? 13
                                                   : VK_END);
        if (!nonWork)
            FillEditorChoices(list, node, field, reason);
        // A start by typing opens the list at once.
        if (typed)
            list->DropDown(true);
        made = list;
    } else {
        // Left-formatted columns edit left-aligned; every other format edits right-aligned.
        const unsigned align = m_pList->GetColumn(column).format == LVCFMT_LEFT ? ES_LEFT : ES_RIGHT;
        made = new CInPlaceEdit(parent, rect, align, 1, row, column, initial, typed ? 13 : VK_END);
    }
    if (editor)
        *editor = made;
    return true;
}

void CCostRecordList::FillEditorChoices(QComboBox *list, pugi::xml_node node, int field, int reason)
{
    // Holds back the list's signals while entries are added and selected; they are released when
    // the function returns.
    const QSignalBlocker blocker(list);
    const bool typed = reason == kEditStartChar;
    const int type = TypeOf(node);
    const bool aux = AuxOf(node);
    // The auxiliary flag is folded into the type, so catalogue queries tell auxiliary records from
    // main ones.
    const int typeKey = type | (aux ? kAuxiliaryType : 0);
    // The classifier lists keep the order in which they are filled.
    const auto sortList = [list] { list->model()->sort(0); };
    switch (field) {
    case fUnit:
    case fNormUnit: {
        const bool norm = field == fNormUnit;
        // A norm-priced record with a classifier name is offered only the hour and its resource's
        // own unit; the break then skips the general unit fill.
        if (UsesNorms(node) && node.attribute("clx_name_id")) {
            const auto resource = CostRecordCatalog().FindResource(LeadingInt(node.attribute("clx_name_id").value()));
            if (resource && resource->contains(QStringLiteral("unit"))) {
                list->addItem(kHour, kHourUnitId);
                list->addItem(resource->value(QStringLiteral("unit")),
                              LeadingInt(resource->value(QStringLiteral("unit_id"))));
                sortList();
                break;
            }
        }
        // Otherwise the unit table is filled around the record's current unit id and category;
        // only the main unit passes its unit_flags, and the norm unit passes 0.
        const char *idAttr = norm ? "clx_unit_id" : "unit_id";
        const char *categoryAttr = norm ? "clx_unit_cat" : "unit_category";
        const char *unitAttr = norm ? "clx_unit" : "unit";
        if (node.attribute(idAttr))
            FillUnitsCombo(LeadingInt(node.attribute(idAttr).value()), list,
                           LeadingInt(node.attribute(categoryAttr).value()),
                           norm ? 0 : LeadingInt(node.attribute("unit_flags").value()), !typed);
        else
            FillUnitsCombo(0, list, 0, 0, false);
        // When the edit was not started by typing, the record's current unit is selected, so typed
        // text is not replaced.
        if (!typed)
            XmlLoadCombo(node, unitAttr, idAttr, list, 0, true);
        break;
    }
    case fPrice: {
        // Norm-priced records also get a norm entry. For norm 12.5 with an hour unit it reads
        // "12.50*n | (norma)", otherwise "12.50*(8/n) | (norma)"; EndValueEdit later cuts the text
        // at the '|'.
        FillPriceCombo(node, list);
        if (UsesNorms(node) && node.attribute("clx_type_id")) {
            if (const auto t = CostRecordCatalog().FindType(LeadingInt(node.attribute("clx_type_id").value()))) {
                const QString format = IsHourUnit(XmlAttr(node, "clx_unit")) ? QStringLiteral("%1*n | (norma)")
                                                                             : QStringLiteral("%1*(8/n) | (norma)");
                list->addItem(format.arg(FormatFixed(t->norm, 2, false, 0)), 0);
            }
        }
        sortList();
        break;
    }
    case fSpecial:
        // Special marks come from a resource list, are sorted, and, unless typing started the
        // edit, the record's "special" value is selected.
        FillComboFromResource(kIdsSpecialMarks, 0, list, false, false);
        sortList();
        if (!typed)
            XmlLoadCombo(node, nullptr, "special", list, 0, true);
        break;
    case fClassifierName:
        // Names are the children of the record's category, filtered by typeKey; a record with no
        // category gets an empty list.
        if (node.attribute("clx_cat_id")) {
            CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
            if (cursor.GetSource() && cursor.Query(CatalogResources, QueryChildren,
                                                   LeadingInt(node.attribute("clx_cat_id").value()), typeKey))
                AddCursorEntries(cursor, list);
        }
        break;
    case fClassifierCategory:
        // Norm-priced records take their categories from the classifier cache, preselecting the
        // current category and type; other records query the classifier children of their type.
        if (UsesNorms(node)) {
            FillInPlaceList(g_ClassifierCache, list, type, aux, LeadingInt(node.attribute("clx_cat_id").value()),
                            LeadingInt(node.attribute("clx_type_id").value()), false);
        } else {
            CCatalogCursor cursor(g_Settings.GetSource(DataSourceMain));
            if (cursor.GetSource() && cursor.Query(CatalogClassifier, QueryChildren,
                                                   LeadingInt(node.attribute("clx_type_id").value()), typeKey))
                AddCursorEntries(cursor, list);
        }
        break;
    case fClassifierType: {
        // The current type id is preselected in both branches; only the fill routine differs
        // between norm-priced and other records.
        const int selected = LeadingInt(node.attribute("clx_type_id").value());
        if (UsesNorms(node))
            FillCombo(g_ClassifierCache, list, type, aux, selected, 0, false);
        else
            FillInPlaceList(g_ClassifierCache, list, type, aux, selected, 0, false);
        break;
    }
    default:
        break;
    }
}

// --- ending an edit -------------------------------------------------------------

void CCostRecordList::StoreRecords(QTreeWidgetItem *gridItem)
{
    // The item's cached records are read again and its totals dropped.
    if (m_pHost)
        m_pHost->OnCostRecordChanged(gridItem);
}

// Text with '=' is a formula: for "m2=a*b", "a*b" goes into the formula attribute. Templates mode
// then clears the unit; otherwise the host recalculates the item. The cell text is rebuilt as the
// resulting unit, '=' and the formula.
void CCostRecordList::EndUnitEdit(pugi::xml_node node, int row, int field, QString &text, QTreeWidgetItem *gridItem)
{
    const bool norm = field == fNormUnit;
    const char *unitAttr = norm ? "clx_unit" : "unit";
    const char *idAttr = norm ? "clx_unit_id" : "unit_id";
    const char *categoryAttr = norm ? "clx_unit_cat" : "unit_category";
    const char *formulaAttr = norm ? "clx_unit_ex" : "unit_ex";
    QString unit;
    if (text.contains(QLatin1Char('='))) {
        const QString formula = TextAfterLastEquals(text);
        XmlSetAttr(node, formulaAttr, formula, true);
        if (m_nListMode == kModeTemplates)
            XmlSetAttr(node, unitAttr, QString(), true);
        else if (m_pHost)
            m_pHost->RecalcCostItem(gridItem);
        unit = XmlAttr(node, unitAttr);
        text = unit + QLatin1Char('=') + formula;
    } else {
        unit = text;
        XmlSetAttr(node, unitAttr, unit, true);
    }

    // A unit found with both an id and a category stores both; a unit not found in the table drops
    // both; a unit found without one of them leaves them unchanged.
    const pugi::xml_node found = FindUnitByName(unit);
    const pugi::xml_attribute id = found.attribute("id");
    const pugi::xml_attribute category = found.attribute("category");
    if (id && category) {
        XmlSetAttr(node, idAttr, QString::fromUtf8(id.value()), true);
        XmlSetAttr(node, categoryAttr, QString::fromUtf8(category.value()), true);
    } else if (!found) {
        XmlRemoveAttr(node, idAttr, true);
        XmlRemoveAttr(node, categoryAttr, true);
    }
    if (m_pHost)
        StoreRecords(gridItem);

    // A new norm unit on a norm-priced record reloads the norm from its resource: an hour unit
    // takes clx_norm, a unit equal to the resource's unit (ignoring case) takes clx_norm_unit. Any
    // other unit leaves the norm and the price formula untouched.
    if (norm && UsesNorms(node) && node.attribute("clx_name_id")) {
        const auto resource = CostRecordCatalog().FindResource(LeadingInt(node.attribute("clx_name_id").value()));
        if (!resource)
            return;
        QString value;
        if (IsHourUnit(unit))
            value = resource->value(QStringLiteral("clx_norm"));
        else if (unit.compare(resource->value(QStringLiteral("unit")), Qt::CaseInsensitive) == 0)
            value = resource->value(QStringLiteral("clx_norm_unit"));
        if (value.isEmpty())
            return;
        XmlSetAttr(node, "clx_norm", value, true);
        // The loaded norm replaces any norm formula, which would otherwise recompute over it.
        XmlRemoveAttr(node, "clx_norm_ex", true);
        if (m_pHost)
            SetClassifierPriceFormula(node);
        SetRow(node, row, false);
    }
}

void CCostRecordList::EndNameEdit(pugi::xml_node node, int row, const InPlaceEditNotify &notify,
                                  QTreeWidgetItem *gridItem)
{
    const QString &text = notify.text;
    // A new name drops the price group (clearing its cell) and id_db_exp, so the price no longer
    // refers to the previous entry.
    const auto forgetPriceSource = [&] {
        XmlRemoveAttr(node, "price_group", true);
        SetCell(row, fPriceGroup, QString());
        XmlRemoveAttr(node, "id_db_exp", true);
    };
    // In the plain list the name is compared with the cached subitem's full name, or with the
    // localized name. An unchanged name does nothing; a changed one also drops the classifier type
    // and category.
    if (!Extended()) {
        QString current;
        if (const CNodeInfo *cached = m_pDoc->FindCachedNode(int(m_pList->GetItemData(row)));
            cached && cached->m_bSubitem)
            current = GetSubitemFullName(static_cast<const CSubitemInfo *>(cached), false, false);
        if (current.isEmpty())
            XmlGetLocalizedName(node, current, false);
        if (text == current)
            return;
        XmlSetLocalizedName(node, text, true);
        forgetPriceSource();
        for (const char *name : {"clx_type", "clx_type_id", "clx_cat", "clx_cat_id"})
            XmlRemoveAttr(node, name, true);
        return;
    }

    QString current;
    XmlGetLocalizedName(node, current, false);
    if (text != current) {
        XmlSetLocalizedName(node, text, true);
        forgetPriceSource();
    }
    // A notify without a param drops the classifier link and returns before the row is redrawn or
    // the records are stored.
    if (!(notify.mask & InPlaceEditNotify::MaskParam)) {
        XmlRemoveAttr(node, "clx_name_id", true);
        XmlRemoveAttr(node, "id_db_exp", true);
        return;
    }
    // The chosen id is stored both as the classifier name link and as id_db_exp.
    const QString id = QString::number(notify.param);
    XmlSetAttr(node, "clx_name_id", id, true);
    XmlSetAttr(node, "id_db_exp", id, true);
    if (const auto resource = CostRecordCatalog().FindResource(notify.param)) {
        const auto value = [&](const char *name) { return resource->value(QString::fromLatin1(name)); };
        const auto has = [&](const char *name) { return resource->contains(QString::fromLatin1(name)); };
        const int type = TypeOf(node);
        // Norm-priced records copy the norm and set the unit to both clx_unit and unit. The unit
        // ids are set together, or removed together when the resource has none, so the pairs stay
        // in step.
        if (UsesNorms(node)) {
            if (has("clx_norm_unit"))
                XmlSetAttr(node, "clx_norm", value("clx_norm_unit"), true);
            if (has("unit")) {
                XmlSetAttr(node, "clx_unit", value("unit"), true);
                XmlSetAttr(node, "unit", value("unit"), true);
            }
            if (has("unit_id")) {
                XmlSetAttr(node, "clx_unit_id", value("unit_id"), true);
                XmlSetAttr(node, "unit_id", value("unit_id"), true);
            } else {
                XmlRemoveAttr(node, "clx_unit_id", true);
                XmlRemoveAttr(node, "unit_id", true);
            }
            if (m_pHost)
                SetClassifierPriceFormula(node);
        } else if (type == 64) {
            if (has("clx_norm_unit"))
                XmlSetAttr(node, "clx_norm", value("clx_norm_unit"), true);
            if (has("clx_unit_unit")) {
                XmlSetAttr(node, "clx_unit", value("clx_unit_unit"), true);
                if (has("clx_unit_unit_id"))
                    XmlSetAttr(node, "clx_unit_id", value("clx_unit_unit_id"), true);
                else
                    XmlRemoveAttr(node, "clx_unit_id", true);
            }
        }
    }
    // Runs whether or not the resource was found, once a param was given.
    CostRecordCatalog().FillSubitemPrice(node, true);
    SetRow(node, row, false);
    if (m_pHost)
        StoreRecords(gridItem);
}

void CCostRecordList::EndValueEdit(pugi::xml_node node, int field, QString &text, const InPlaceEditNotify &notify,
                                   QTreeWidgetItem *gridItem)
{
    const ValueAttrs attrs = ValueAttrsOf(field);
    const bool price = field == fPrice;
    // A chosen price entry gives its price, the norm entry its formula.
    if (price) {
        // "12.50*n | (norma)" becomes "12.50*n "; a '|' at position 0 keeps the whole text.
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        if (bar > 0)
            text = text.left(bar);
    }
    // The formula test looks at the full text, before the part up to the last '=' is cut off.
    const bool formula = IsFormulaText(text);
    if (text.contains(QLatin1Char('=')))
        text = TextAfterLastEquals(text);
    double v = ParseNumber(text);
    // Prices strictly between 0 and 0.01 count as 0; for example, 0.004 becomes 0, while negative
    // prices are left as they are.
    if (price && v > 0 && v < 0.01)
        v = 0;
    // A formula is stored as typed; templates mode sets the value to 0, otherwise the host
    // recalculates. The cell then shows the value read back from the record.
    if (formula) {
        XmlSetAttr(node, attrs.formula, text, true);
        if (m_nListMode == kModeTemplates)
            XmlSetAttr(node, attrs.value, QStringLiteral("0"), true);
        else if (m_pHost)
            m_pHost->RecalcCostItem(gridItem);
        v = XmlAttrNumber(node, attrs.value);
    } else {
        // A plain value is stored as typed, and any formula is dropped so it cannot recompute over
        // the value.
        XmlSetAttr(node, attrs.value, text, true);
        XmlRemoveAttr(node, attrs.formula, true);
    }
    // Prices show 2 decimals; counts and norms show up to 10.
    text = price ? FormatFixed(v, 2, false, 0) : FormatNumber(v, 10, false);

    if (price) {
        const bool option = GetProfileInt(QStringLiteral("LocalSettings"), QStringLiteral("opt_auto_save_prices"), 1);
        // The entry counts as coming from the database when the notify has no param or a positive
        // one; a zero or negative param never stores the price.
        const bool fromDatabase = !(notify.mask & InPlaceEditNotify::MaskParam) || notify.param > 0;
        if (RoundTo(v, 2) != 0 && fromDatabase &&
            MayStorePriceInDatabase(option, g_Settings.GetNetUserMode(), g_Settings.GetUserRight(UR_PRICES)))
            CostRecordCatalog().AddSubitemToDatabase(node);
        const pugi::xml_attribute group = node.attribute("price_group");
        // The price-group cell is refreshed from the record and cleared when it has no group.
        SetCell(notify.item, fPriceGroup,
                group ? GetResListTextByValue(kIdsPriceGroups, LeadingInt(group.value())) : QString());
    }
    if (m_pHost) {
        StoreRecords(gridItem);
        // A formula edit has already asked the host for a recalculation above, outside templates
        // mode.
        if (!formula)
            m_pHost->RecalcCostItem(gridItem);
    }
}

void CCostRecordList::EndCategoryEdit(pugi::xml_node node, int row, const InPlaceEditNotify &notify,
                                      QTreeWidgetItem *gridItem)
{
    XmlSetAttr(node, "clx_cat", notify.text, true);
    // Without a param only the category text is kept, and its id is removed.
    if (!(notify.mask & InPlaceEditNotify::MaskParam)) {
        XmlRemoveAttr(node, "clx_cat_id", true);
        return;
    }
    const int c = notify.param;
    XmlSetAttr(node, "clx_cat_id", QString::number(c), true);
    const int type = TypeOf(node);
    const bool aux = AuxOf(node);
    ICostRecordCatalog &catalog = CostRecordCatalog();
    // For type 64 a nonzero average amount becomes the price, dropping the price formula and
    // group. A non-empty classifier unit replaces the unit and drops its id, which would no longer
    // match the new unit.
    if (type == 64) {
        const double a = catalog.AverageAmount(c, type, aux);
        if (a != 0) {
            const QString amount = FormatFixed(a, 2, false, 0);
            XmlSetAttr(node, "price", amount, true);
            XmlRemoveAttr(node, "price_ex", true);
            XmlRemoveAttr(node, "price_group", true);
            SetCell(row, fPrice, amount);
            SetCell(row, fPriceGroup, QString());
        }
        const QString unit = catalog.ClassifierUnit(c, type, aux);
        if (!unit.isEmpty()) {
            XmlSetAttr(node, "unit", unit, true);
            XmlRemoveAttr(node, "unit_id", true);
            SetCell(row, fUnit, unit);
        }
        if (m_pHost)
            StoreRecords(gridItem);
    }
    // A type-32 record without a type takes it from the category's resource; a type id of 0, or a
    // type missing from the cache, leaves it unset.
    if (type == 32 && XmlAttr(node, "clx_type").isEmpty()) {
        if (const int typeId = catalog.FindResourceType(c)) {
            if (const auto t = catalog.FindType(typeId)) {
                XmlSetAttr(node, "clx_type_id", QString::number(t->id), true);
                XmlSetAttr(node, "clx_type", t->name, true);
                SetCell(row, fClassifierType, t->name);
            }
        }
    }
}

void CCostRecordList::EndTypeEdit(pugi::xml_node node, int row, const InPlaceEditNotify &notify,
                                  QTreeWidgetItem *gridItem)
{
    XmlSetAttr(node, "clx_type", notify.text, true);
    if (!(notify.mask & InPlaceEditNotify::MaskParam)) {
        XmlRemoveAttr(node, "clx_type_id", true);
        return;
    }
    const int t = notify.param;
    XmlSetAttr(node, "clx_type_id", QString::number(t), true);
    const int type = TypeOf(node);
    const bool aux = AuxOf(node);
    ICostRecordCatalog &catalog = CostRecordCatalog();
    double rate = 0;
    QString unit;
    bool priced = true;
    // Norm-priced records are priced by the type's norm, and an unknown type is not priced at all.
    // Type 64 takes the average amount and unit; other types get neither.
    if (UsesNorms(node)) {
        const auto entry = catalog.FindType(t);
        priced = entry.has_value();
        rate = entry ? entry->norm : 0;
    } else if (type == 64) {
        rate = catalog.AverageAmount(t, type, aux);
        unit = catalog.ClassifierUnit(t, type, aux);
    } else {
        priced = false;
    }
    // A zero rate leaves the price as it was. Type 32 also gets a per-n price formula, so a rate
    // of 12.5 gives "12.50*n"; other types drop the formula.
    if (priced && rate != 0) {
        const QString amount = FormatFixed(rate, 2, false, 0);
        XmlSetAttr(node, "price", amount, true);
        if (type == 32)
            XmlSetAttr(node, "price_ex", amount + QStringLiteral("*n"), true);
        else
            XmlRemoveAttr(node, "price_ex", true);
        XmlRemoveAttr(node, "price_group", true);
    }
    if (priced && !unit.isEmpty()) {
        XmlSetAttr(node, "unit", unit, true);
        XmlRemoveAttr(node, "unit_id", true);
    }
    // The row is redrawn even when nothing was priced.
    SetRow(node, row, false);
    if (m_pHost)
        StoreRecords(gridItem);
}

bool CCostRecordList::EndCellEdit(const InPlaceEditNotify &notify, QTreeWidgetItem *gridItem)
{
    const int row = notify.item;
    const int column = notify.subItem;
    const pugi::xml_node node = RowNode(row);
    // The row's record must still exist as an item of the document.
    if (!node || !m_pDoc->GetItemById(LeadingInt(node.attribute("id").value())))
        return false;
    // Snapshot used to tell whether the handler below changed the document.
    const quint64 changes = m_pDoc->GetChangeCount();
    const int field = FieldOfColumn(column);
    QString text = notify.text;
    switch (field) {
    case fUnit:
    case fNormUnit:
        EndUnitEdit(node, row, field, text, gridItem);
        break;
    case fName:
    case fClassifierName:
        EndNameEdit(node, row, notify, gridItem);
        break;
    case fCount:
    case fPrice:
    case fNorm:
        EndValueEdit(node, field, text, notify, gridItem);
        break;
    case fSpecial:
        XmlStoreListItem(node, nullptr, "special", notify);
        if (m_pHost)
            StoreRecords(gridItem);
        break;
    case fClassifierCategory:
        EndCategoryEdit(node, row, notify, gridItem);
        break;
    case fClassifierType:
        EndTypeEdit(node, row, notify, gridItem);
        break;
    case fItemName:
        if (m_pHost)
            m_pHost->SetCostItemName(text, gridItem);
        break;
    default:
        break;
    }
    // The record takes the language of the edit that changed it.
    if (m_pDoc->GetChangeCount() != changes)
        XmlSetLcid(node, true);

    // The unit and value handlers rewrite text; for the other fields the notify's text is shown.
    m_pList->SetItemText(row, column, text);
    // Fields that change the item's totals; unit and name edits are left out.
    const bool totals = field == fCount || field == fPrice || field == fSpecial || field == fClassifierName ||
                        field == fClassifierCategory || field == fClassifierType || field == fNorm;
    const bool ownItem = gridItem == m_currentItem;
    if (totals && m_pHost) {
        // View mode always passes true; prices mode passes whether the edited item is the current
        // one, then redraws the row.
        if (m_nListMode == kModeView)
            m_pHost->OnCostRecordEdited(gridItem, true);
        else if (m_nListMode == kModePrices) {
            m_pHost->OnCostRecordEdited(gridItem, ownItem);
            SetRow(node, row, false);
        }
    }
    ListCtrlSelectItem(m_pList, row, true);
    if (m_nListMode == kModePrices && ownItem)
        RefreshRows(true);
    // Tab or Return moves to the next column and passes over the special-marks column.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN) {
        m_pList->MoveEditColumn(1);
        if (m_pList->OrderToIndex(m_pList->GetEditCursor()) == ColumnOfField(fSpecial))
            m_pList->MoveEditColumn(1);
    }
    return true;
}

// --- adding a record ------------------------------------------------------------

int CCostRecordList::AddRecord(int type, bool auxiliary, pugi::xml_node item)
{
    if (!item || !m_pDoc || !m_pList)
        return -1;
    pugi::xml_node node;
    // Templates are used only in view mode and only when a template is current.
    if (g_nCurrentTemplateId != 0 && m_nListMode == kModeView) {
        if (const XmlDocPtr settings = CostRecordCatalog().TemplatesDocument()) {
            // For template 7 and type 32 this selects
            // "settings/templates/item[@id=7]/subitem[@type=32 and (not(@subitem_aux) or
            // @subitem_aux=0)]", which matches main subitems only; the auxiliary flag is applied
            // afterwards.
            const QByteArray xpath = QStringLiteral("%1/%2[@id=%3]/%4[@type=%5 and (not(@subitem_aux) or "
                                                    "@subitem_aux=0)]")
                                         .arg(QStringLiteral("settings/templates"), QStringLiteral("item"))
                                         .arg(g_nCurrentTemplateId)
                                         .arg(QStringLiteral("subitem"))
                                         .arg(type)
                                         .toUtf8();
            pugi::xml_node first;
            int firstOrder = 0;
            for (const pugi::xpath_node &x : XmlSelectNodes(*settings, xpath.constData())) {
                const int order = LeadingInt(x.node().attribute("order").value());
                // Keeps the lowest order; because the test is strict, a tie keeps the earlier
                // node.
                if (!first || order < firstOrder) {
                    first = x.node();
                    firstOrder = order;
                }
            }
            if (first)
                node = m_pDoc->InsertNodeCopy(first, item, true);
        }
    }
    // With no template copy, a new record gets defaults: price 0, count 1, special 0, unit_flags
    // 2. Any write that fails returns -1.
    if (!node) {
        node = CreateRecordNode(type, auxiliary, item);
        if (!node)
            return -1;
        const bool written = XmlSetAttr(node, "type", QString::number(type), true) &&
                             XmlSetAttr(node, "price", QStringLiteral("0"), true) &&
                             XmlSetAttr(node, "count", QStringLiteral("1"), true) &&
                             XmlSetAttr(node, "special", QStringLiteral("0"), true) &&
                             XmlSetAttr(node, "unit_flags", QStringLiteral("2"), true);
        if (!written)
            return -1;
    }
    XmlSetLcid(node, true);
    // Applied to both template copies and new records.
    if (auxiliary)
        XmlSetAttr(node, "subitem_aux", QStringLiteral("1"), true);
    // The record goes just after the returned row: if that row is 3, the order becomes 4 and the
    // record is inserted at row 4.
    const int after = FindInsertRow(type, auxiliary);
    XmlSetAttr(node, "order", QString::number(after + 1), true);
    const int row = InsertRow(node, after + 1);
    if (row < 0)
        return -1;
    // The cached node is reloaded so it reflects the new record's attributes.
    CNodeInfo *cached = m_pDoc->FindCachedNode(LeadingInt(node.attribute("id").value()));
    if (cached)
        cached->Load();

    const bool itemCached = cached && cached->m_bSubitem && static_cast<CSubitemInfo *>(cached)->m_pOwner;
    int editField = fName;
    // In the extended list, with a cached owner, the name is removed, the norm is set to 1 and
    // units are preset by type. The cache is loaded again after these changes, and editing starts
    // on the type column instead of the name.
    if (Extended() && itemCached) {
        XmlRemoveAttr(node, "name", true);
        XmlSetAttr(node, "clx_norm", QStringLiteral("1"), true);
        if (type == 64) {
            XmlSetAttr(node, "clx_unit", QStringLiteral("iepak."), true);
        } else if (type == 32) {
            XmlSetAttr(node, "clx_unit", kHour, true);
            XmlSetAttr(node, "clx_unit_id", QString::number(kHourUnitId), true);
            XmlSetAttr(node, "unit", kHour, true);
            XmlSetAttr(node, "unit_id", QString::number(kHourUnitId), true);
        }
        cached->Load();
        SetRow(node, row, false);
        editField = fClassifierType;
    }
    const int column = ColumnOfField(editField);
    // SetEditColumn takes the display order, while BeginListCellEdit takes the column index.
    m_pList->SetEditColumn(m_pList->IndexToOrder(column));
    BeginListCellEdit(m_pList, row, column);

    // The host is told about the current item, not about the item passed in.
    if (m_pHost)
        m_pHost->OnCostRecordAdded(m_currentItem);
    ListCtrlSelectItem(m_pList, row, false);
    CountFeatureUse(kFeatureAddRecord);
    return row;
}
