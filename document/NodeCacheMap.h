#pragma once

#include "document/NodeInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

// The table of a document's node cache: element id to the record it owns.
// Open addressing with the key beside the pointer, so that a lookup is
// usually one memory access; the estimate view and the calculators look
// up ids by the hundred thousand.
class CNodeCacheMap
{
public:
    struct Slot
    {
        int id = 0;
        CNodeInfo *record = nullptr; // null: free
    };

    CNodeCacheMap() = default;
    ~CNodeCacheMap() { Clear(); }
    CNodeCacheMap(const CNodeCacheMap &) = delete;
    CNodeCacheMap &operator=(const CNodeCacheMap &) = delete;

    CNodeInfo *Find(int id) const
    {
        if (m_count == 0)
            return nullptr;
        for (size_t i = Home(id);; i = (i + 1) & m_mask) {
            const Slot &s = m_slots[i];
            if (!s.record)
                return nullptr;
            if (s.id == id)
                return s.record;
        }
    }
    bool Contains(int id) const { return Find(id) != nullptr; }
    // Starts fetching the slot where the id's lookup begins, for a lookup
    // or a store some time later.
    void Prefetch(int id) const
    {
        if (m_bits > 0)
            __builtin_prefetch(&m_slots[Home(id)], 1);
    }

    // A record on its way into the table, its id beside it: sorting and
    // storing tens of thousands of them then reads none of the records,
    // which lie all over memory by then.
    struct Pending
    {
        int id = 0; // the record's m_nId
        std::unique_ptr<CNodeInfo> record;
    };

    // Stores the record under its id; returns the record it replaces.
    std::unique_ptr<CNodeInfo> Put(std::unique_ptr<CNodeInfo> record);
    std::unique_ptr<CNodeInfo> Put(Pending entry);
    // Orders records, stably, by where they will lie in the table once it
    // holds the capacity reserved: stored in that order, a bulk load walks
    // the table from one end to the other instead of all over it.
    void SortForInsert(std::vector<Pending> &records) const;
    // Removes the record of the id from the table and hands it over.
    std::unique_ptr<CNodeInfo> Take(int id);
    void Clear();
    void Reserve(size_t count);
    size_t size() const { return m_count; }

    // Every record, in no particular order.
    template <typename F> void ForEach(F &&f) const
    {
        for (const Slot &s : m_slots)
            if (s.record)
                f(s.id, s.record);
    }

private:
    size_t Home(int id) const
    {
        // Ids are random draws, but damaged or imported documents may
        // number their elements in sequence: spread them anyway.
        return size_t((uint32_t(id) * 2654435769u) >> (32 - m_bits));
    }
    void Grow(size_t capacity);

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_bits = 0;
    size_t m_count = 0;
};
