/*
 * Looks up the catalogue resource behind an XML resource of an estimate, builds its display name,
 * and gathers the unit and average price amount of every resource below a classifier record.
 * FindCatalogResources tries its keys in a fixed order and stops at the first that finds a record.
 * The classifier helpers hand a visitor to WalkBranch, which visits every resource of one type
 * word in a branch. All queries run on the main data source through CCatalogCursor. The caption
 * and index helpers map a cost kind to a string id or to a column number.
 */
#include "core/ResourceMatching.h"

#include "core/CatalogCursor.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

namespace {

CDataSource *MainSource()
{
    return g_Settings.GetSource(DataSourceMain);
}

// Keeps the low 16 bits of the type and sets the kAuxiliaryType bit for the auxiliary variant, so
// for example type 0x10003 becomes 3, plus that bit when auxiliary.
int TypeWord(int type, bool auxiliary)
{
    return (auxiliary ? kAuxiliaryType : 0) | (type & 0xFFFF);
}

// Takes the leading digits of the current record's id field; gives 0 when the field cannot be
// read.
int RecordId(CCatalogCursor &cursor)
{
    QString id;
    return cursor.GetField("id", id) ? LeadingInt(id) : 0;
}

// Walks a classifier branch: its classifier records first, depth first,
// then its resources of the type word; the visitor returns false to stop.
template <class Visit> bool WalkBranch(CCatalogCursor &folder, int typeWord, Visit &visit)
{
    // One cursor serves both child queries; the classifier loop is done with it before the
    // resources are opened on it.
    CCatalogCursor children(folder.GetSource());
    if (children.OpenChildren(folder, CatalogClassifier, typeWord)) {
        for (; !children.IsEof(); children.MoveNext()) {
            // A false from any depth ends the whole walk, not only this branch.
            if (!WalkBranch(children, typeWord, visit))
                return false;
        }
    }
    if (children.OpenChildren(folder, CatalogResources, typeWord)) {
        for (; !children.IsEof(); children.MoveNext()) {
            if (!visit(children))
                return false;
        }
    }
    return true;
}

// Adds part in front with one space; for example part "A" and text "B C" give "A B C", and an
// empty text becomes the part alone.
void PrependPart(QString &text, const QString &part)
{
    if (part.isEmpty())
        return;
    text = text.isEmpty() ? part : part + QLatin1Char(' ') + text;
}

} // namespace

bool FindCatalogResources(pugi::xml_node resource, CCatalogCursor *prices, int &firstId, QList<int> *ids)
{
    CDataSource *source = MainSource();
    // Records every id the queries meet, even after a match is found, when the caller asks for
    // ids.
    const auto note = [ids](int id) {
        if (ids)
            ids->append(id);
    };
    bool found = false;
    int first = 0;
    QString value;

    if (XmlGetAttr(resource, "code", value)) {
        // A missing or zero provider_id accepts the first record of any provider.
        const int wanted = LeadingInt(XmlAttr(resource, "provider_id"));
        CCatalogCursor cursor(source);
        if (cursor.Query(CatalogResources, QueryByCode, value)) {
            for (; !cursor.IsEof(); cursor.MoveNext()) {
                const int id = RecordId(cursor);
                // Every record with the code is noted, so ids can also hold records of other
                // providers.
                note(id);
                QString provider;
                cursor.GetField("provider_id", provider);
                // Only the first record whose provider matches is kept; later ones are just noted.
                if (!found && (wanted == 0 || LeadingInt(provider) == wanted)) {
                    first = id;
                    found = true;
                }
            }
        }
    }
    if (!found && XmlGetAttr(resource, "code_KQN_global", value)) {
        CCatalogCursor cursor(source);
        // Only the first record of the global code is taken.
        if (cursor.Query(CatalogResources, QueryByGlobalCode, LeadingInt(value)) && !cursor.IsEof()) {
            first = RecordId(cursor);
            note(first);
            found = true;
        }
    }
    if (!found && XmlGetAttr(resource, "id_db_exp", value)) {
        CCatalogCursor cursor(source);
        if (cursor.Query(CatalogResources, QueryById, LeadingInt(value)) && !cursor.IsEof()) {
            // The id comes from the attribute itself; the query only confirms that such a resource
            // exists.
            first = LeadingInt(value);
            note(first);
            found = true;
        }
    }
    if (!found && XmlGetAttr(resource, "id_db", value)) {
        CCatalogCursor cursor(source);
        QString parent;
        // id_db names a price record, and the resource is that record's parent.
        if (cursor.Query(CatalogPrices, QueryById, LeadingInt(value)) && !cursor.IsEof() &&
            cursor.GetParentId(parent)) {
            first = LeadingInt(parent);
            note(first);
            found = true;
        }
    }
    QString type;
    if (!found && XmlGetAttr(resource, "type", type) && XmlGetAttr(resource, "name", value)) {
        // Only a subitem_aux of exactly 1 picks the auxiliary type word.
        const bool auxiliary = LeadingInt(XmlAttr(resource, "subitem_aux")) == 1;
        CCatalogCursor cursor(source);
        // Every record with the name and type word is noted, and the first one wins.
        if (cursor.Query(CatalogResourcesAny, QueryByName, value, TypeWord(LeadingInt(type), auxiliary))) {
            for (; !cursor.IsEof(); cursor.MoveNext()) {
                const int id = RecordId(cursor);
                note(id);
                if (!found) {
                    first = id;
                    found = true;
                }
            }
        }
    }
    if (!found)
        return false;
    // firstId is written only on success, so a failed search leaves the caller's value alone.
    firstId = first;
    if (!prices)
        return true;
    // A price cursor without a source gets the main one; a cursor that has a source keeps it.
    if (!prices->GetSource())
        prices->SetSource(source);
    return prices->Query(CatalogPrices, QueryChildren, first);
}

QString ComposeSubitemName(pugi::xml_node resource, int kind, bool auxiliary, bool forPrint, bool dropCaption)
{
    if (!resource)
        return {};
    QString name;
    XmlGetLocalizedName(resource, name, forPrint);
    if (dropCaption && !name.isEmpty()) {
        const QString caption = LoadString(GetCostKindCaptionId(kind, auxiliary, false));
        if (name.compare(caption, Qt::CaseInsensitive) == 0)
            name.clear();
    }
    QString part;
    // The category is put in front first and the type after it, so the type ends up leading; name
    // "X", category "C", type "T" give "T C X".
    if (XmlGetAttr(resource, "clx_cat", part))
        PrependPart(name, part);
    // Labour resources never get their classifier type in front.
    if (kind != ResourceLabour && XmlGetAttr(resource, "clx_type", part))
        PrependPart(name, part);
    return name;
}

QString GetClassifierUnit(int classifierId, int type, bool auxiliary)
{
    CCatalogCursor folder(MainSource());
    if (!folder.Query(CatalogClassifier, QueryById, classifierId) || folder.IsEof())
        return {};
    QString unit;
    auto visit = [&unit](CCatalogCursor &resource) {
        QString own;
        // A resource without a readable unit field is skipped. The first unit read is kept, and
        // the first unit that differs beyond letter case clears it and stops the walk.
        if (!resource.GetField("unit", own))
            return true;
        if (unit.isEmpty()) {
            unit = own;
            return true;
        }
        if (unit.compare(own, Qt::CaseInsensitive) != 0) {
            unit.clear();
            return false;
        }
        return true;
    };
    // The walk's result is not needed, because the unit text already tells whether the units
    // agreed.
    WalkBranch(folder, TypeWord(type, auxiliary), visit);
    return unit;
}

double GetClassifierAverageAmount(int classifierId, int type, bool auxiliary)
{
    CCatalogCursor folder(MainSource());
    if (!folder.Query(CatalogClassifier, QueryById, classifierId) || folder.IsEof())
        return 0.0;
    const int typeWord = TypeWord(type, auxiliary);
    double sum = 0.0;
    int count = 0;
    // The average is taken over prices, not resources: prices 2 and 4 under one resource and 9
    // under another give (2+4+9)/3 = 5.
    auto visit = [&](CCatalogCursor &resource) {
        CCatalogCursor prices(resource.GetSource());
        // A resource's prices are opened with the same type word as the walk.
        if (prices.OpenChildren(resource, CatalogPrices, typeWord)) {
            for (; !prices.IsEof(); prices.MoveNext()) {
                QString amount;
                if (prices.GetField("amount", amount)) {
                    sum += ParseNumberBstr(amount);
                    ++count;
                }
            }
        }
        return true;
    };
    WalkBranch(folder, typeWord, visit);
    // When no price has an amount, the result is 0 instead of a division by zero.
    return count ? sum / count : 0.0;
}

unsigned GetCostKindCaptionId(int kind, bool shortForm, bool auxiliary)
{
    // The short form wins; otherwise auxiliary picks the aux id.
    const auto pick = [&](unsigned plain, unsigned aux, unsigned shortId) {
        return shortForm ? shortId : (auxiliary ? aux : plain);
    };
    switch (kind) {
    case ResourceMaterials:
        return pick(kIdsMaterials, kIdsAuxMaterials, kIdsMaterialsShort);
    case ResourceLabour:
        return pick(kIdsLabour, kIdsAuxLabour, kIdsLabourShort);
    case ResourceMachinery:
        return pick(kIdsMachinery, kIdsToolDepreciation, kIdsMachineryShort);
    default:
        break;
    }
    // Kinds from 512 to 2816 in steps of 256 use consecutive ids: k = (kind - 512) / 256, so 768
    // gives 1 and 2816 gives 9.
    if (kind >= 512 && kind <= 2816 && kind % 256 == 0) {
        const unsigned k = unsigned(kind - 512) / 256;
        return pick(kIdsOtherCostGroups + k, kIdsAuxOtherCostGroups + k, kIdsOtherCostGroupsShort + k);
    }
    // Every other kind falls back to the generic other-cost captions.
    return pick(kIdsOtherCosts, kIdsAuxOtherCosts, kIdsOtherCostsShort);
}

int CostKindIndex(int kind, bool auxiliary)
{
    int index = 4;
    if (kind == ResourceMaterials)
        index = 1;
    else if (kind == ResourceLabour)
        index = 2;
    else if (kind == ResourceMachinery)
        index = 3;
    // The auxiliary variant shifts the index by four; for example, auxiliary machinery gives 7.
    return auxiliary ? index + 4 : index;
}
