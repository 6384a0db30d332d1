/*
 * Fills and serves an in-memory copy of the classifier types and classifier resources of the main
 * data source. Types are read through the catalogue cursor. Resources are read directly from the
 * database or from the settings document. Both maps are keyed by id and own their records. Each
 * type's resources map only borrows pointers into the resource map, so it has to be emptied
 * whenever resources are and refilled with IndexResources. Reload clears what its flags name and
 * loads again, but it does not link resources to types.
 */
#include "core/ClassifierCache.h"

#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Text.h"

CClassifierCache g_ClassifierCache(g_Settings);

CClassifierCache::CClassifierCache(CGlobalSettings &settings) : m_settings(settings) {}

CClassifierCache::~CClassifierCache() = default;

void CClassifierCache::Reload(int flags)
{
    Clear(flags);
    // Types are loaded only for labour and machinery, ordinary before auxiliary. An id seen twice
    // keeps the later record.
    if (flags & ReloadTypes) {
        for (int kind : {ResourceLabour, ResourceMachinery}) {
            LoadTypes(kind, true);
            LoadTypes(kind, false);
        }
    }
    if (flags & ReloadResources) {
        for (int kind : {ResourceLabour, ResourceMaterials, ResourceMachinery, ResourceOther}) {
            // Each kind is read in both variants. The two queries split on subitem_aux, so a
            // record matches at most one of them.
            LoadResources(kind, false);
            LoadResources(kind, true);
        }
    }
}

void CClassifierCache::Clear(int flags)
{
    if (flags & ReloadTypes)
        m_types.clear();
    // Types hold raw pointers into m_resources, so their lists are emptied together with it;
    // otherwise they would point at freed records.
    if (flags & ReloadResources) {
        m_resources.clear();
        for (auto &t : m_types)
            t.second->resources.clear();
    }
}

void CClassifierCache::IndexResources()
{
    for (auto &t : m_types)
        t.second->resources.clear();
    // A resource whose typeId names no cached type ends up in no type's list.
    for (auto &r : m_resources) {
        const auto type = m_types.find(r.second->typeId);
        if (type != m_types.end())
            type->second->resources[r.first] = r.second.get();
    }
}

void CClassifierCache::LoadTypes(int kind, bool auxiliary)
{
    CCatalogCursor cursor(m_settings.GetSource(DataSourceMain));
    // The filter adds kAuxiliaryType to the kind bit for the auxiliary pass. A failed query leaves
    // the cache as it was.
    if (!cursor.Query(CatalogClxTypes, QueryAll, 0, (auxiliary ? kAuxiliaryType : 0) | kind))
        return;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        QString name, id, value;
        if (!cursor.GetName(name) || !cursor.GetField("id", id))
            continue;
        auto type = std::make_unique<ClassifierType>();
        type->id = LeadingInt(id);
        type->name = name;
        if (cursor.GetField("type", value))
            type->kind = LeadingInt(value);
        if (cursor.GetField("order", value))
            type->order = LeadingInt(value);
        // Only a value reading as 1 marks the type auxiliary; a missing field or any other number
        // gives 0.
        type->auxiliary = cursor.GetField("subitem_aux", value) && LeadingInt(value) == 1 ? 1 : 0;
        if (cursor.GetField("norm", value))
            type->norm = ParseNumberBstr(value);
        if (cursor.GetField("norm_calc", value))
            type->normCalc = ParseNumberBstr(value);
        m_types[type->id] = std::move(type);
    }
}

void CClassifierCache::LoadResources(int kind, bool auxiliary)
{
    CDataSource *source = m_settings.GetSource(DataSourceMain);
    if (!source || !source->IsOpened())
        return;
    const auto add = [&](int id, const QString &name, const QString &typeId, const QString &order) {
        auto resource = std::make_unique<ClassifierResource>();
        resource->id = id;
        resource->name = name;
        resource->kind = kind;
        resource->auxiliary = auxiliary ? 1 : 0;
        // A null string means the field was absent or NULL, so the default 0 stays. A present but
        // empty value still goes through LeadingInt.
        if (!typeId.isNull())
            resource->typeId = LeadingInt(typeId);
        if (!order.isNull())
            resource->order = LeadingInt(order);
        m_resources[id] = std::move(resource);
    };

    // Picks classifier records of category 1 and the given type whose parent is not a classifier.
    // A record without a parent passes, because the LEFT JOIN gives NULL for E1.[clx].
    if (source->GetMode() == DataSourceSql) {
        CADORecordset rs(source->GetConnection());
        const QString sql =
            QStringLiteral("SELECT E.* FROM dbo.[tblExpenses] AS E LEFT OUTER JOIN dbo.[tblExpenses] AS E1 "
                           "ON E.[parent_id]=E1.[id] WHERE E.[category]=1 AND E.[clx]=1 AND E.[type]=? AND "
                           "(E1.[clx] IS NULL OR E1.[clx]=0) AND ") +
            (auxiliary ? QStringLiteral("E.[subitem_aux]=1")
                       : QStringLiteral("(E.[subitem_aux]=0 OR E.[subitem_aux] IS NULL)"));
        // The kind is bound as the query's parameter rather than written into the text.
        if (!rs.Open(sql, CADORecordset::openQuery, {kind}))
            return;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QString name, typeId, order;
            if (!GetRecordName(rs, name) || rs.IsFieldNull(QStringLiteral("id")))
                continue;
            int id = 0;
            rs.GetFieldValue(QStringLiteral("id"), id);
            if (!rs.IsFieldNull(QStringLiteral("clx_type")))
                rs.GetFieldValue(QStringLiteral("clx_type"), typeId);
            if (!rs.IsFieldNull(QStringLiteral("order")))
                rs.GetFieldValue(QStringLiteral("order"), order);
            add(id, name, typeId, order);
        }
        return;
    }

    const XmlDocPtr settings = source->GetSettingsDom();
    if (!settings)
        return;
    // Example: kind 32, not auxiliary, gives settings/defaults//item[@clx=1 and @type=32 and
    // (not(@subitem_aux) or @subitem_aux=0)]. The parentheses keep the or inside the and.
    const QByteArray xpath = "settings/defaults//item[@clx=1 and @type=" + QByteArray::number(kind) + " and (" +
                             (auxiliary ? "@subitem_aux=1" : "not(@subitem_aux) or @subitem_aux=0") + ")]";
    for (const pugi::xpath_node &x : XmlSelectNodes(*settings, xpath.constData())) {
        const pugi::xml_node node = x.node();
        // A classifier record nested in another belongs to that one.
        if (LeadingInt(node.parent().attribute("clx").value()) == 1 && node.parent().attribute("clx"))
            continue;
        QString name, id;
        if (!XmlGetLocalizedName(node, name, false) || !XmlGetAttr(node, "id", id))
            continue;
        const pugi::xml_attribute typeId = node.attribute("clx_type");
        const pugi::xml_attribute order = node.attribute("order");
        // A missing clx_type or order becomes a null string, so add keeps its default.
        add(LeadingInt(id), name, typeId ? QString::fromUtf8(typeId.value()) : QString(),
            order ? QString::fromUtf8(order.value()) : QString());
    }
}

const ClassifierType *CClassifierCache::FindType(int id) const
{
    // Id 0 means no type and is never looked up.
    if (id == 0)
        return nullptr;
    const auto it = m_types.find(id);
    return it == m_types.end() ? nullptr : it->second.get();
}

const ClassifierResource *CClassifierCache::FindResource(int id) const
{
    if (id == 0)
        return nullptr;
    const auto it = m_resources.find(id);
    return it == m_resources.end() ? nullptr : it->second.get();
}
