#pragma once

#include <cstddef>

#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

// One entry of a sorted index: its key and where it came from (the element's
// position in the node list, or the key of the map entry).
struct CSortedIndexEntry
{
    enum KeyKind { KeyInt = 0, KeyText = 1, KeyDouble = 2 };
    int keyKind = KeyInt;
    QString text;
    int intValue = 0;
    double doubleValue = 0.0;
    int payload = 0;
};

// Where a new entry goes among n sorted ones: compare(i) tells whether the
// new key sorts before (< 0), with (0) or after (> 0) entry i. The bisection
// decides where equal keys land, and callers rely on that order (a run of
// equal keys built one by one comes out reversed).
template <typename Compare> size_t SortedInsertPosition(size_t n, Compare compare)
{
    if (n == 0 || compare(0) <= 0)
        return 0;
    const int last = compare(n - 1);
    if (last == 0)
        return n - 1;
    if (last > 0)
        return n;
    size_t low = 0;
    size_t high = n - 1;
    for (;;) {
        if (high == low + 1)
            return low + 1;
        if (high <= low)
            return compare(low) > 0 ? low + 1 : low;
        const size_t mid = (low + high) / 2;
        const int c = compare(mid);
        if (c == 0)
            return mid;
        if (c < 0)
            high = mid;
        else
            low = mid;
    }
}

// A sorted view over XML elements or map entries that leaves the source as
// it is. Entries are placed by bisection as they come; an entry equal to an
// existing one goes before it, so equal keys do not keep source order.
class CSortedIndex
{
public:
    enum SortField { SortDocumentOrder = -1, SortName = 0, SortOrder = 1, SortId = 2 };
    enum SourceKind { SourceNodeList = 0, SourceTextMap = 1, SourceIntMap = 2, SourceDoubleMap = 3 };

    using TextMap = QMap<qint32, QString>;
    using IntMap = QMap<qint32, qint32>;
    using DoubleMap = QMap<qint32, double>;

    CSortedIndex();
    ~CSortedIndex();
    CSortedIndex(const CSortedIndex &) = delete;
    CSortedIndex &operator=(const CSortedIndex &) = delete;

    // Sort field for a node list: SortDocumentOrder, SortName, SortOrder or
    // SortId. The index keeps its own handle on the list; the maps are only
    // referenced and must outlive Build.
    bool SetNodeList(const pugi::xpath_node_set *list, int sortField);
    bool SetStringMap(const TextMap *map);
    bool SetIntMap(const IntMap *map);
    bool SetDoubleMap(const DoubleMap *map);

    bool Build();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CSortedIndexEntry *GetAt(int position) const;

private:
    void Insert(std::unique_ptr<CSortedIndexEntry> entry);
    int InsertPosition(const CSortedIndexEntry &entry) const;
    void BuildFromNodeList();

    std::vector<std::unique_ptr<CSortedIndexEntry>> m_entries;
    std::optional<pugi::xpath_node_set> m_nodeList;
    const TextMap *m_textMap = nullptr;
    const IntMap *m_intMap = nullptr;
    const DoubleMap *m_doubleMap = nullptr;
    int m_sortField = SortName;
    int m_sourceKind = SourceNodeList;
};
