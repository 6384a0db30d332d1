/*
 * Builds a sorted list of entries over an XML node set or over one of three maps, without changing
 * the source. A Set call picks the source, clears the entries and fixes the sort field. Build then
 * turns each element or map entry into an entry and places it by bisection through Insert. Each
 * entry's payload points back to where it came from. Entries are owned by the index and read back
 * by position.
 */
#include "core/SortedIndex.h"

#include "platform/Text.h"

#include <cmath>

namespace {

// The key kind of the new entry decides how both entries are compared; an unknown kind counts as
// equal.
int Compare(const CSortedIndexEntry &e, const CSortedIndexEntry &f)
{
    switch (e.keyKind) {
    case CSortedIndexEntry::KeyInt:
        return e.intValue < f.intValue ? -1 : (e.intValue > f.intValue ? 1 : 0);
    case CSortedIndexEntry::KeyText: {
        // Reduced to -1, 0 or 1, because SortedInsertPosition only looks at the sign.
        const int c = QString::compare(e.text, f.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case CSortedIndexEntry::KeyDouble:
        // Equal and unordered (NaN) values both count as equal.
        if (e.doubleValue == f.doubleValue || std::isunordered(e.doubleValue, f.doubleValue))
            return 0;
        return e.doubleValue > f.doubleValue ? 1 : -1;
    default:
        return 0;
    }
}

std::unique_ptr<CSortedIndexEntry> MakeIntEntry(int value, int payload)
{
    auto e = std::make_unique<CSortedIndexEntry>();
    e->keyKind = CSortedIndexEntry::KeyInt;
    e->intValue = value;
    e->payload = payload;
    return e;
}

} // namespace

CSortedIndex::CSortedIndex() = default;
CSortedIndex::~CSortedIndex() = default;

// The node set is copied into the index, and a null list leaves none. The return value only tells
// whether a list was given.
bool CSortedIndex::SetNodeList(const pugi::xpath_node_set *list, int sortField)
{
    m_entries.clear();
    m_nodeList.reset();
    if (list)
        m_nodeList = *list;
    m_sortField = sortField;
    m_sourceKind = SourceNodeList;
    return list != nullptr;
}

bool CSortedIndex::SetStringMap(const TextMap *map)
{
    m_entries.clear();
    m_textMap = map;
    m_sourceKind = SourceTextMap;
    // Map sources never use SortDocumentOrder, so their entries are always bisected.
    m_sortField = 0;
    return map != nullptr;
}

bool CSortedIndex::SetIntMap(const IntMap *map)
{
    m_entries.clear();
    m_intMap = map;
    m_sourceKind = SourceIntMap;
    m_sortField = 1;
    return map != nullptr;
}

bool CSortedIndex::SetDoubleMap(const DoubleMap *map)
{
    m_entries.clear();
    m_doubleMap = map;
    m_sourceKind = SourceDoubleMap;
    m_sortField = 1;
    return map != nullptr;
}

// Every source is rebuilt from scratch; the call returns true even when the source is null and
// nothing is built.
bool CSortedIndex::Build()
{
    m_entries.clear();
    switch (m_sourceKind) {
    case SourceNodeList:
        BuildFromNodeList();
        break;
    case SourceTextMap:
        if (m_textMap) {
            for (auto it = m_textMap->cbegin(); it != m_textMap->cend(); ++it) {
                auto e = std::make_unique<CSortedIndexEntry>();
                e->keyKind = CSortedIndexEntry::KeyText;
                // For map sources the map value is the key and the map key becomes the payload.
                e->text = it.value();
                e->payload = it.key();
                Insert(std::move(e));
            }
        }
        break;
    case SourceIntMap:
        if (m_intMap) {
            for (auto it = m_intMap->cbegin(); it != m_intMap->cend(); ++it)
                Insert(MakeIntEntry(it.value(), it.key()));
        }
        break;
    case SourceDoubleMap:
        if (m_doubleMap) {
            for (auto it = m_doubleMap->cbegin(); it != m_doubleMap->cend(); ++it) {
                auto e = std::make_unique<CSortedIndexEntry>();
                e->keyKind = CSortedIndexEntry::KeyDouble;
                e->doubleValue = it.value();
                e->payload = it.key();
                Insert(std::move(e));
            }
        }
        break;
    default:
        break;
    }
    return true;
}

void CSortedIndex::BuildFromNodeList()
{
    if (!m_nodeList)
        return;
    // The payload is the position in the list, counting skipped null nodes, so payloads always
    // index the original list.
    const int count = static_cast<int>(m_nodeList->size());
    for (int p = 0; p < count; ++p) {
        const pugi::xml_node node = (*m_nodeList)[static_cast<size_t>(p)].node();
        if (!node)
            continue;
        switch (m_sortField) {
        case SortDocumentOrder:
            // Entries in document order are appended as they come, with the position as both key
            // and payload.
            m_entries.push_back(MakeIntEntry(p, p));
            break;
        case SortName: {
            const pugi::xml_attribute a = node.attribute("name");
            // An element without a name attribute is left out of the index.
            if (!a)
                break;
            auto e = std::make_unique<CSortedIndexEntry>();
            e->keyKind = CSortedIndexEntry::KeyText;
            e->text = QString::fromUtf8(a.value());
            e->payload = p;
            Insert(std::move(e));
            break;
        }
        case SortOrder:
        case SortId: {
            const pugi::xml_attribute a = node.attribute(m_sortField == SortOrder ? "order" : "id");
            // An element without the attribute is left out; the key is the attribute's leading
            // digits.
            if (a)
                Insert(MakeIntEntry(LeadingInt(a.value()), p));
            break;
        }
        default:
            // An unknown sort field ends the build with no entries.
            return;
        }
    }
}

const CSortedIndexEntry *CSortedIndex::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_entries[static_cast<size_t>(position)].get();
}

void CSortedIndex::Insert(std::unique_ptr<CSortedIndexEntry> entry)
{
    // Inserting in the middle shifts the later entries one place on.
    const int position = InsertPosition(*entry);
    m_entries.insert(m_entries.begin() + position, std::move(entry));
}

int CSortedIndex::InsertPosition(const CSortedIndexEntry &entry) const
{
    const int n = GetCount();
    // An empty index and document order both append at the end.
    if (n == 0 || m_sortField == SortDocumentOrder)
        return n;
    return int(SortedInsertPosition(size_t(n), [&](size_t i) { return Compare(entry, *m_entries[i]); }));
}
