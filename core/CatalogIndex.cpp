/*
 * Keeps, for each XML document, hash maps from the lookup keys of catalogue elements to those
 * elements, and decides when such maps are stale. Numeric keys (`id`, `code_KQN_global`) are
 * stored by their integral value as XPathNumber reads it. Text keys (`name`, `code`) are stored by
 * a seeded hash of the text, and a lookup compares the exact text. Indexes live in a process-wide
 * cache guarded by a mutex and tied to their document through a weak pointer, so an entry is
 * dropped once its document is gone. The change stamp taken at build time is compared with the
 * document's current one to decide on a rebuild.
 */
#include "core/CatalogIndex.h"

#include "core/XmlHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Ordered as the Key enum: position k is the attribute of key k, which KeyOf and Find(text) rely
// on.
constexpr const char *kKeyAttrs[4] = {"id", "code_KQN_global", "name", "code"};

bool IsXPathSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool NumberKey(const char *text, qint64 &key)
{
    double v = 0;
    // Only whole numbers up to 9e15 in magnitude become keys; that bound is below 2^53, so each
    // such double converts exactly. Example: "12.0" and " 12 " both give key 12, while "1.5" is
    // not indexed.
    if (!XPathNumber(text, v) || !std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
        return false;
    key = static_cast<qint64>(v);
    return true;
}

// The index sits behind a unique_ptr so the address handed out does not move when the vector grows
// or when entries before it are erased.
struct CacheEntry
{
    std::weak_ptr<pugi::xml_document> document;
    std::unique_ptr<CCatalogIndex> index;
};

std::mutex g_cacheMutex;
std::vector<CacheEntry> g_cache;

// The entry of the document; entries of documents that are gone are dropped.
CacheEntry *FindEntry(const XmlDocPtr &document)
{
    // Called with g_cacheMutex held. Expired entries are purged first. Two pointers share an owner
    // exactly when neither orders before the other.
    CacheEntry *found = nullptr;
    g_cache.erase(
        std::remove_if(g_cache.begin(), g_cache.end(), [](const CacheEntry &e) { return e.document.expired(); }),
        g_cache.end());
    for (CacheEntry &e : g_cache) {
        if (!e.document.owner_before(document) && !document.owner_before(e.document))
            found = &e;
    }
    return found;
}

} // namespace

bool XPathNumber(const char *text, double &value)
{
    if (!text)
        return false;
    const char *p = text;
    while (IsXPathSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // A digit, or a point followed by a digit, must come next. So "-", "." and "+1" are rejected,
    // and a letter such as an exponent fails the end check below.
    if (!IsDigit(p[0]) && (p[0] != '.' || !IsDigit(p[1])))
        return false;
    const char *start = p;
    while (IsDigit(*p))
        ++p;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p))
            ++p;
    }
    const char *end = p;
    while (IsXPathSpace(*p))
        ++p;
    if (*p)
        return false;
    // from_chars wants a digit before the point.
    std::string number = *start == '.' ? "0" : "";
    number.append(start, end);
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc())
        return false;
    // The sign is applied after parsing because the copied digits never include it: " -.5 " is
    // parsed from "0.5" and becomes -0.5.
    if (negative)
        value = -value;
    return true;
}

bool XmlAttrNumberEquals(pugi::xml_node node, const char *name, double value)
{
    const pugi::xml_attribute a = node.attribute(name);
    double v = 0;
    return a && XPathNumber(a.value(), v) && v == value;
}

bool CCatalogIndex::IsIndexedElement(pugi::xml_node node)
{
    if (node.type() != pugi::node_element)
        return false;
    const char *name = node.name();
    return std::strcmp(name, "subitem") == 0 || std::strcmp(name, "item") == 0 || std::strcmp(name, "price") == 0 ||
           std::strcmp(name, "clx_type") == 0;
}

int CCatalogIndex::KeyOf(const char *attribute)
{
    if (!attribute)
        return -1;
    for (int k = 0; k < 4; ++k) {
        if (std::strcmp(attribute, kKeyAttrs[k]) == 0)
            return k;
    }
    return -1;
}

quint64 CCatalogIndex::TextKey(const char *text)
{
    // The seed is fixed, so equal texts always meet in one bucket; different texts may share a
    // hash, which Find(text) filters out.
    return qHash(QByteArrayView(text, qsizetype(std::strlen(text))), 0x5EED);
}

void CCatalogIndex::AddTo(QHash<quint64, Bucket> &map, quint64 key, pugi::xml_node element)
{
    Bucket &bucket = map[key];
    if (!bucket.first)
        bucket.first = element;
    else
        bucket.more.push_back(element);
}

void CCatalogIndex::RemoveFrom(QHash<quint64, Bucket> &map, quint64 key, pugi::xml_node element)
{
    const auto it = map.find(key);
    if (it == map.end())
        return;
    Bucket &bucket = *it;
    // When the first element goes, the last one of the list takes its place, so a bucket never has
    // a null first while elements remain. A bucket left empty is erased.
    if (bucket.first == element) {
        if (bucket.more.empty()) {
            map.erase(it);
            return;
        }
        bucket.first = bucket.more.back();
        bucket.more.pop_back();
        return;
    }
    const auto at = std::find(bucket.more.begin(), bucket.more.end(), element);
    if (at != bucket.more.end())
        bucket.more.erase(at);
}

void CCatalogIndex::AddAttr(pugi::xml_node element, int key, const char *value)
{
    // ById and ByGlobalCode are numeric; a non-integral or non-numeric value is not indexed, so
    // Find by number cannot return that element. Negative numbers wrap to large unsigned keys, the
    // same way here and in Find.
    if (key < ByName) {
        qint64 number = 0;
        if (NumberKey(value, number))
            AddTo(m_maps[key], quint64(number), element);
    } else {
        AddTo(m_maps[key], TextKey(value), element);
    }
}

// Must see the same value that AddAttr saw, or the bucket is not found and the element stays
// indexed.
void CCatalogIndex::RemoveAttr(pugi::xml_node element, int key, const char *value)
{
    if (key < ByName) {
        qint64 number = 0;
        if (NumberKey(value, number))
            RemoveFrom(m_maps[key], quint64(number), element);
    } else {
        RemoveFrom(m_maps[key], TextKey(value), element);
    }
}

void CCatalogIndex::AddElement(pugi::xml_node element)
{
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const int key = KeyOf(a.name());
        if (key >= 0)
            AddAttr(element, key, a.value());
    }
}

void CCatalogIndex::RemoveElement(pugi::xml_node element)
{
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const int key = KeyOf(a.name());
        if (key >= 0)
            RemoveAttr(element, key, a.value());
    }
}

void CCatalogIndex::Build(pugi::xml_node document)
{
    for (auto &map : m_maps)
        map.clear();
    m_stamp = XmlChangeStamp(document);
    AddSubtree(document);
}

void CCatalogIndex::AddSubtree(pugi::xml_node root)
{
    XmlForEachElement(root, true, [this](pugi::xml_node n) {
        if (IsIndexedElement(n))
            AddElement(n);
    });
}

void CCatalogIndex::RemoveSubtree(pugi::xml_node root)
{
    XmlForEachElement(root, true, [this](pugi::xml_node n) {
        if (IsIndexedElement(n))
            RemoveElement(n);
    });
}

// Must run while the attribute still holds its old value, since the bucket is found from it;
// AddKey follows once the new value is set.
void CCatalogIndex::RemoveKey(pugi::xml_node element, const char *attribute)
{
    const int key = KeyOf(attribute);
    const pugi::xml_attribute a = element.attribute(attribute);
    if (key >= 0 && a && IsIndexedElement(element))
        RemoveAttr(element, key, a.value());
}

void CCatalogIndex::AddKey(pugi::xml_node element, const char *attribute)
{
    const int key = KeyOf(attribute);
    const pugi::xml_attribute a = element.attribute(attribute);
    if (key >= 0 && a && IsIndexedElement(element))
        AddAttr(element, key, a.value());
}

void CCatalogIndex::Find(Key key, qint64 number, Nodes &out) const
{
    if (key != ById && key != ByGlobalCode)
        return;
    const auto it = m_maps[key].constFind(quint64(number));
    if (it == m_maps[key].cend())
        return;
    out.push_back(it->first);
    out.insert(out.end(), it->more.begin(), it->more.end());
}

void CCatalogIndex::Find(Key key, const QByteArray &text, Nodes &out) const
{
    if (key != ByName && key != ByCode)
        return;
    const auto it = m_maps[key].constFind(TextKey(text.constData()));
    if (it == m_maps[key].cend())
        return;
    // Equal hashes of different texts are passed over.
    const char *attribute = kKeyAttrs[key];
    const auto add = [&](pugi::xml_node n) {
        if (std::strcmp(n.attribute(attribute).value(), text.constData()) == 0)
            out.push_back(n);
    };
    add(it->first);
    for (const pugi::xml_node &n : it->more)
        add(n);
}

CCatalogIndex *CatalogIndexFor(const XmlDocPtr &document)
{
    if (!document)
        return nullptr;
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    CacheEntry *entry = FindEntry(document);
    if (!entry) {
        g_cache.push_back({document, std::make_unique<CCatalogIndex>()});
        entry = &g_cache.back();
        entry->index->Build(*document);
    } else if (entry->index->m_stamp != XmlChangeStamp(*document)) {
        entry->index->Build(*document);
    }
    return entry->index.get();
}

CCatalogIndex *CatalogIndexIfCurrent(const XmlDocPtr &document)
{
    if (!document)
        return nullptr;
    const std::lock_guard<std::mutex> lock(g_cacheMutex);
    CacheEntry *entry = FindEntry(document);
    // Unlike CatalogIndexFor, this never builds: a missing or stale index gives null.
    if (!entry || entry->index->m_stamp != XmlChangeStamp(*document))
        return nullptr;
    return entry->index.get();
}

void CatalogIndexChanged(CCatalogIndex *index, pugi::xml_node anyNode)
{
    // Adopts the current stamp and so declares the index mended; the caller has already applied
    // the matching Remove and Add calls.
    if (index)
        index->m_stamp = XmlChangeStamp(anyNode);
}
