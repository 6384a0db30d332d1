// The id-to-node cache of CVelmDoc and the operations that keep it in step
// with the DOM.

#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QScopeGuard>
#include <cstring>
#include <strings.h>

namespace {
constexpr int kMaxDraws = 10000;

bool NameIs(pugi::xml_node node, const char *name)
{
    return strcasecmp(node.name(), name) == 0;
}

void Link(CSubitemInfo *subitem, CItemInfo *item)
{
    subitem->m_pOwner = item;
    item->m_linked.push_back(subitem);
}

CItemInfo *AsItem(CNodeInfo *record)
{
    return record && !record->m_bSubitem ? dynamic_cast<CItemInfo *>(record) : nullptr;
}

// Whether the name is the literal, compared as strcmp would.
template <size_t N> bool NameEquals(const char *name, const char (&literal)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (name[i] != literal[i])
            return false;
    return true;
}

// Hands the item elements below the document to a callback in document
// order, as "//item" selects them; for a template holder as
// "//templates//item", those below a templates element. pugixml walks the
// tree itself: one call into it per node instead of several.
template <typename F> class CItemWalker : public pugi::xml_tree_walker
{
public:
    CItemWalker(bool templatesOnly, F &visit) : m_templatesOnly(templatesOnly), m_visit(visit) {}

    bool for_each(pugi::xml_node &node) override
    {
        const char *name = node.name();
        if (!m_templatesOnly) {
            if (NameEquals(name, "item") && node.type() == pugi::node_element)
                m_visit(node);
            return true;
        }
        // Inside the outermost templates element every item counts.
        if (m_templatesDepth >= 0 && depth() <= m_templatesDepth)
            m_templatesDepth = -1;
        if (m_templatesDepth < 0) {
            if (NameEquals(name, "templates") && node.type() == pugi::node_element)
                m_templatesDepth = depth();
        } else if (NameEquals(name, "item") && node.type() == pugi::node_element) {
            m_visit(node);
        }
        return true;
    }

private:
    bool m_templatesOnly;
    int m_templatesDepth = -1;
    F &m_visit;
};

template <typename F> void ForEachCachedItem(pugi::xml_document &dom, bool templatesOnly, F &&visit)
{
    CItemWalker<F> walker(templatesOnly, visit);
    dom.traverse(walker);
}
} // namespace

CNodeInfo *CVelmDoc::FindCachedNode(int id) const
{
    return m_mapNodeCache.Find(id);
}

pugi::xml_node CVelmDoc::GetItemById(int id)
{
    if (CNodeInfo *record = FindCachedNode(id))
        return record->m_node;
    if (!m_pDom)
        return {};
    const pugi::xml_node item = XmlSelectNode(*m_pDom, "//item[@id=$id]", {{"id", QString::number(id)}});
    if (item)
        StoreRecord(std::make_unique<CItemInfo>(id, item, true));
    return item;
}

CVelmDoc::CIdDrawAhead::CIdDrawAhead(CVelmDoc &doc, size_t expected) : m_doc(doc), m_bOuter(!doc.m_idsAhead)
{
    if (m_bOuter)
        m_doc.m_idsAhead = std::make_unique<CIdsAhead>();
    m_doc.m_mapNodeCache.Reserve(m_doc.m_mapNodeCache.size() + expected);
}

CVelmDoc::CIdDrawAhead::~CIdDrawAhead()
{
    // The draws not handed out are dropped, as if they had been taken.
    if (m_bOuter)
        m_doc.m_idsAhead.reset();
}

int CVelmDoc::DrawAhead() const
{
    CIdsAhead &ahead = *m_idsAhead;
    if (ahead.count <= kIdsAhead) {
        uint32_t drawn[kIdsAhead];
        g_IdGenerator.Draw(drawn, kIdsAhead);
        for (uint32_t value : drawn) {
            ahead.ring[(ahead.head + ahead.count) % ahead.ring.size()] = value;
            ++ahead.count;
            m_mapNodeCache.Prefetch(static_cast<int>(value));
        }
    }
    const uint32_t value = ahead.ring[ahead.head];
    ahead.head = (ahead.head + 1) % ahead.ring.size();
    --ahead.count;
    return static_cast<int>(value);
}

int CVelmDoc::NewUniqueId() const
{
    int v = 0;
    for (int draws = 1;; ++draws) {
        v = m_idsAhead ? DrawAhead() : static_cast<int>(g_IdGenerator.Draw());
        if (draws >= kMaxDraws)
            break;
        if (v != 0 && v != -1 && !m_mapNodeCache.Contains(v))
            break;
    }
    return v;
}

CNodeInfo *CVelmDoc::StoreRecord(std::unique_ptr<CNodeInfo> record)
{
    CNodeInfo *raw = record.get();
    if (m_pendingRecords) {
        m_pendingRecords->push_back({raw->m_nId, std::move(record)});
        return raw;
    }
    Store({raw->m_nId, std::move(record)});
    return raw;
}

void CVelmDoc::Store(CNodeCacheMap::Pending entry)
{
    // A damaged document can hold an id twice: the later element wins, and
    // the record it replaces leaves no reference behind.
    if (std::unique_ptr<CNodeInfo> replaced = m_mapNodeCache.Put(std::move(entry)))
        Unlink(replaced.get());
}

void CVelmDoc::Unlink(CNodeInfo *record)
{
    if (record->m_bSubitem) {
        auto *subitem = static_cast<CSubitemInfo *>(record);
        if (subitem->m_pOwner)
            std::erase(subitem->m_pOwner->m_linked, subitem);
        subitem->m_pOwner = nullptr;
    } else if (CItemInfo *item = AsItem(record)) {
        for (CSubitemInfo *subitem : item->m_linked)
            subitem->m_pOwner = nullptr;
        item->m_linked.clear();
    }
}

void CVelmDoc::FreeRecord(int id)
{
    if (std::unique_ptr<CNodeInfo> record = m_mapNodeCache.Take(id))
        Unlink(record.get());
}

void CVelmDoc::ForgetSubtree(pugi::xml_node root)
{
    auto forget = [this](pugi::xml_node element) {
        const pugi::xml_attribute id = element.attribute("id");
        if (!id)
            return;
        const int key = ParseIntUtf8(id.value());
        const CNodeInfo *record = m_mapNodeCache.Find(key);
        if (record && record->m_node == element)
            FreeRecord(key);
    };
    XmlForEachElement(root, true, forget);
}

pugi::xml_node CVelmDoc::CreateNode(pugi::xml_node parent, const char *tag, const QString &name)
{
    if (!parent || parent.type() != pugi::node_element || !tag || !*tag)
        return {};
    const QString text = name.isEmpty() ? LoadString(kIdsUnnamed) : name;
    const int id = NewUniqueId();
    pugi::xml_node element = parent.append_child(tag);
    if (!element)
        return {};
    if (!element.append_attribute("id").set_value(id) ||
        !element.append_attribute("name").set_value(text.toUtf8().constData())) {
        parent.remove_child(element);
        return {};
    }
    XmlNoteChange(element);
    if (strcasecmp(tag, "subitem") == 0) {
        auto *record = static_cast<CSubitemInfo *>(StoreRecord(std::make_unique<CSubitemInfo>(id, element, true)));
        const pugi::xml_attribute parentId = parent.attribute("id");
        if (CItemInfo *owner = parentId ? AsItem(FindCachedNode(ParseIntUtf8(parentId.value()))) : nullptr)
            Link(record, owner);
    } else {
        StoreRecord(std::make_unique<CItemInfo>(id, element, true));
    }
    // Announced once it is cached, so that listeners find it by its id.
    NotifyInserted(element);
    MarkModified(1);
    return element;
}

bool CVelmDoc::DeleteNode(int id)
{
    const pugi::xml_node element = GetItemById(id);
    if (!element)
        return false;
    pugi::xml_node parent = element.parent();
    if (!parent)
        return false;
    // Announced while the element and its records are still there.
    NotifyAboutToBeRemoved(element);
    // pugixml frees the removed nodes: no record may point at them after.
    ForgetSubtree(element);
    if (!parent.remove_child(element))
        return false;
    XmlNoteChange(parent);
    NotifyRemoved(parent, id);
    MarkModified(1);
    return true;
}

pugi::xml_node CVelmDoc::InsertNodeCopy(pugi::xml_node node, pugi::xml_node parent, bool clone, int order, bool giveIds)
{
    if (!node || !parent)
        return {};
    // pugixml moves nodes only within their document; from another one
    // the node is copied and its document keeps it.
    const bool move = !clone && node.root() == parent.root();
    const pugi::xml_node from = move ? node.parent() : pugi::xml_node();
    const int oldId = from ? NoticeId(node) : 0;
    if (from)
        NotifyAboutToBeRemoved(node);
    pugi::xml_node appended = move ? parent.append_move(node) : parent.append_copy(node);
    if (move && appended) {
        // The moved elements are cached again under their new ids.
        ForgetSubtree(appended);
        if (from)
            NotifyRemoved(from, oldId);
    }
    if (!appended || appended.type() != pugi::node_element)
        return appended;

    pugi::xml_attribute id = appended.attribute("id");
    if (!id)
        id = appended.append_attribute("id");
    const int newId = NewUniqueId();
    id.set_value(newId);
    if (order >= 0) {
        pugi::xml_attribute a = appended.attribute("order");
        if (!a)
            a = appended.append_attribute("order");
        a.set_value(order);
    }
    // One walk renews the ids below and finds the items to cache.
    std::vector<pugi::xml_node> items;
    XmlForEachElement(appended, false, [&](pugi::xml_node element) {
        const char *name = element.name();
        const bool item = std::strcmp(name, "item") == 0;
        pugi::xml_attribute a = element.attribute("id");
        if (!a && giveIds && (item || std::strcmp(name, "subitem") == 0))
            a = element.append_attribute("id");
        if (a && !NameIs(element, "performance_milestone"))
            a.set_value(NewUniqueId());
        if (item)
            items.push_back(element);
    });
    XmlNoteChange(appended);
    CacheItemTree(appended);
    CacheNodeList(items, nullptr);
    NotifyInserted(appended, newId);
    MarkModified(1);
    return appended;
}

void CVelmDoc::CacheItemTree(pugi::xml_node node)
{
    const bool isSubitem = NameIs(node, "subitem");
    const CNodeAttrs attrs = CNodeAttrs::Scan(node, isSubitem);
    if (!attrs.id)
        return;
    const int id = ParseIntUtf8(attrs.id);
    if (isSubitem) {
        auto *record = static_cast<CSubitemInfo *>(StoreRecord(std::make_unique<CSubitemInfo>(id, node, attrs)));
        const pugi::xml_attribute parentId = node.parent().attribute("id");
        if (CItemInfo *owner = parentId ? AsItem(FindCachedNode(ParseIntUtf8(parentId.value()))) : nullptr)
            Link(record, owner);
        return;
    }
    // One pass over the children finds the work's cost records, its offers
    // and its first milestone; it is the first to read them from memory.
    // Reused between items: this runs once per item of the document.
    thread_local std::vector<pugi::xml_node> subitems;
    thread_local std::vector<pugi::xml_node> offers;
    subitems.clear();
    offers.clear();
    pugi::xml_node milestone;
    bool milestoneFound = false;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const char *name = c.name();
        if (NameEquals(name, "subitem")) {
            subitems.push_back(c);
        } else if (NameEquals(name, "item_alt")) {
            offers.push_back(c);
        } else if (!milestoneFound && NameEquals(name, "performance_milestone")) {
            milestone = c;
            milestoneFound = true;
        }
    }
    auto item = std::make_unique<CItemInfo>(id, node, attrs, milestone);
    if (item->m_nType == 0 || item->m_nType == 1) {
        CacheSubitems(subitems, item.get());
        // The offers' resources are cached but belong to no item's records.
        for (const pugi::xml_node &offer : offers)
            for (pugi::xml_node s = offer.child("subitem"); s; s = s.next_sibling("subitem")) {
                const CNodeAttrs sub = CNodeAttrs::Scan(s, true);
                if (sub.id)
                    StoreRecord(std::make_unique<CSubitemInfo>(ParseIntUtf8(sub.id), s, sub));
            }
    }
    StoreRecord(std::move(item));
}

void CVelmDoc::CacheSubitems(const std::vector<pugi::xml_node> &subitems, CItemInfo *item)
{
    if (item)
        item->m_linked.reserve(item->m_linked.size() + subitems.size());
    for (const pugi::xml_node &s : subitems) {
        const CNodeAttrs attrs = CNodeAttrs::Scan(s, true);
        if (!attrs.id)
            continue;
        auto *record =
            static_cast<CSubitemInfo *>(StoreRecord(std::make_unique<CSubitemInfo>(ParseIntUtf8(attrs.id), s, attrs)));
        if (item)
            Link(record, item);
    }
}

void CVelmDoc::CacheNodeList(const std::vector<pugi::xml_node> &nodes, IProgress *progress)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (progress)
            progress->SetPos(int(i));
        CacheItemTree(nodes[i]);
    }
}

void CVelmDoc::RebuildNodeCache(IProgress *progress)
{
    if (!m_pDom)
        return;
    if (progress) {
        int count = 0;
        ForEachCachedItem(*m_pDom, m_bTemplateHolder, [&count](pugi::xml_node) { ++count; });
        progress->SetRange(0, count, 1);
    }
    // Each item is cached as the walk meets it, while its elements are
    // still in the processor's cache: a list of the items first and the
    // records after would read the whole DOM from memory twice.
    std::vector<CNodeCacheMap::Pending> pending;
    {
        // Tens of thousands of records: from shared blocks, not the heap
        // one by one.
        CNodeArenaScope arena;
        m_pendingRecords = &pending;
        const auto stopPending = qScopeGuard([this] { m_pendingRecords = nullptr; });
        int done = 0;
        ForEachCachedItem(*m_pDom, m_bTemplateHolder, [&](pugi::xml_node item) {
            if (progress)
                progress->SetPos(done++);
            CacheItemTree(item);
        });
    }
    m_mapNodeCache.Reserve(m_mapNodeCache.size() + pending.size());
    // The stable order keeps the later of two elements with one id the winner.
    m_mapNodeCache.SortForInsert(pending);
    for (CNodeCacheMap::Pending &entry : pending)
        Store(std::move(entry));
}

void CVelmDoc::FreeNodeCache()
{
    m_mapNodeCache.Clear();
}

bool CVelmDoc::CacheSetItemValue(int id, int type)
{
    CItemInfo *item = AsItem(FindCachedNode(id));
    if (!item || item->m_nType == type)
        return false;
    item->m_nType = type;
    return true;
}

bool CVelmDoc::CacheSetQuantity(int id, double quantity)
{
    CNodeInfo *record = FindCachedNode(id);
    if (!record || record->m_dQuantity == quantity)
        return false;
    record->m_dQuantity = quantity;
    return true;
}

bool CVelmDoc::CacheSetUnit(int id, const QString &unit)
{
    CNodeInfo *record = FindCachedNode(id);
    if (!record || record->m_strUnit == unit)
        return false;
    record->m_strUnit = unit;
    return true;
}

bool CVelmDoc::CacheSetSubcontractor(int id, const QString &name)
{
    CItemInfo *item = AsItem(FindCachedNode(id));
    if (!item)
        return false;
    // A change of letter case alone is kept but is no change for the totals.
    if (name.compare(item->m_strSubcontractor, Qt::CaseInsensitive) == 0) {
        item->m_strSubcontractor = name;
        return false;
    }
    item->m_strSubcontractor = name;
    item->m_bSubcontractor = !name.isEmpty();
    return true;
}

bool CVelmDoc::CacheReloadLinked(int id)
{
    CItemInfo *item = AsItem(FindCachedNode(id));
    if (!item)
        return false;
    bool changed = false;
    for (CSubitemInfo *subitem : item->m_linked)
        changed |= subitem->Load();
    return changed;
}

void CVelmDoc::DropCollectedTotals(pugi::xml_node element)
{
    for (pugi::xml_node n = element; n; n = n.parent()) {
        if (n.type() != pugi::node_element || !NameIs(n, "item"))
            continue;
        const int id = NoticeId(n);
        CItemInfo *record = id ? AsItem(m_mapNodeCache.Find(id)) : nullptr;
        if (record && record->m_node == n)
            record->m_pCollected.reset();
    }
}
