/*
 * Implements the node cache table: each record sits by id in a power-of-two slot array, probed
 * linearly from a multiplicative hash of the id. Put grows the array so it stays at most half
 * full, which means every probe reaches a free slot. Take closes the hole it leaves by shifting
 * later entries back, so no markers remain. Calling Reserve before SortForInsert lets a bulk load
 * store records in slot order.
 */
#include "document/NodeCacheMap.h"

#include <algorithm>

namespace {
constexpr int kMinBits = 4;
}

std::unique_ptr<CNodeInfo> CNodeCacheMap::Put(std::unique_ptr<CNodeInfo> record)
{
    if (!record)
        return nullptr;
    const int id = record->m_nId;
    return Put(Pending{id, std::move(record)});
}

std::unique_ptr<CNodeInfo> CNodeCacheMap::Put(Pending entry)
{
    if (!entry.record)
        return nullptr;
    // At most half full keeps the probe runs short.
    if ((m_count + 1) * 2 > m_slots.size())
        Grow(std::max<size_t>(m_slots.size() * 2, size_t(1) << kMinBits));
    const int id = entry.id;
    for (size_t i = Home(id);; i = (i + 1) & m_mask) {
        Slot &s = m_slots[i];
        if (!s.record) {
            s.id = id;
            s.record = entry.record.release();
            ++m_count;
            return nullptr;
        }
        // The same id again replaces the record in place; the count stays the same and the caller
        // gets the old record.
        if (s.id == id) {
            std::unique_ptr<CNodeInfo> old(s.record);
            s.record = entry.record.release();
            return old;
        }
    }
}

std::unique_ptr<CNodeInfo> CNodeCacheMap::Take(int id)
{
    // Before the first growth the slot array is empty, so it must not be probed.
    if (m_count == 0)
        return nullptr;
    size_t i = Home(id);
    for (;; i = (i + 1) & m_mask) {
        if (!m_slots[i].record)
            return nullptr;
        if (m_slots[i].id == id)
            break;
    }
    std::unique_ptr<CNodeInfo> taken(m_slots[i].record);
    m_slots[i] = Slot();
    --m_count;
    // Close the gap: move back every later entry of the run that may not
    // stay behind a free slot (backward-shift deletion).
    size_t gap = i;
    for (size_t j = (i + 1) & m_mask; m_slots[j].record; j = (j + 1) & m_mask) {
        const size_t home = Home(m_slots[j].id);
        // The entry at j may fill the gap unless its home lies cyclically in (gap, j]: with gap 5
        // and j 7, home 6 keeps it there and home 4 moves it.
        const bool canMove = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
        if (canMove) {
            m_slots[gap] = m_slots[j];
            m_slots[j] = Slot();
            gap = j;
        }
    }
    return taken;
}

void CNodeCacheMap::SortForInsert(std::vector<Pending> &records) const
{
    if (records.size() < 2 || m_bits == 0)
        return;
    // A counting sort on the top bits of the home slot: neighbouring
    // records then fall within a few cache lines of each other.
    const int keyBits = std::min(m_bits, 12);
    const int shift = m_bits - keyBits;
    std::vector<uint32_t> start((size_t(1) << keyBits) + 1, 0);
    for (const Pending &r : records)
        ++start[(Home(r.id) >> shift) + 1];
    for (size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<Pending> sorted(records.size());
    for (Pending &r : records)
        sorted[start[Home(r.id) >> shift]++] = std::move(r);
    records.swap(sorted);
}

void CNodeCacheMap::Clear()
{
    for (Slot &s : m_slots) {
        delete s.record;
        s = Slot();
    }
    m_count = 0;
}

void CNodeCacheMap::Reserve(size_t count)
{
    size_t capacity = size_t(1) << kMinBits;
    // The smallest power of two at least twice the count, never below 16: 100 records give 256
    // slots.
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity > m_slots.size())
        Grow(capacity);
}

void CNodeCacheMap::Grow(size_t capacity)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(capacity, Slot());
    // Home reads m_bits, so it is set before the records are placed again; records move and none
    // is freed.
    m_bits = 0;
    while ((size_t(1) << m_bits) < capacity)
        ++m_bits;
    m_mask = capacity - 1;
    for (const Slot &s : old) {
        if (!s.record)
            continue;
        size_t i = Home(s.id);
        while (m_slots[i].record)
            i = (i + 1) & m_mask;
        m_slots[i] = s;
    }
}
