/*
 * Maps a text, its language id and its kind to one QString entry, using an open-addressing table
 * of slots probed linearly. A slot keeps the text's hash, pointer and length, and points into the
 * deque of entries. Find creates the table at 64 slots on first use and doubles it through Grow
 * once more than half the slots are in use. clear empties both the slots and the entries.
 */
#include "scenarios/default/PrintedTextCache.h"

#include <cstring>

namespace {
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 29);
}

// Eight bytes at a time; the language and the kind count too.
std::uint64_t Hash(const char *text, std::size_t length, int lcid, int type)
{
    // The seed mixes the length with lcid and type, so the same text in another language or kind
    // hashes differently.
    std::uint64_t h = Mix(length, (std::uint64_t(std::uint32_t(lcid)) << 8) ^ std::uint64_t(std::uint32_t(type)));
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        h = Mix(h, word);
    }
    std::uint64_t tail = 0;
    // The last 0 to 7 bytes, zero-padded into one word; when none are left the copy is empty.
    std::memcpy(&tail, text + i, length - i);
    h = Mix(h, tail);
    return h ^ (h >> 32);
}
} // namespace

QString &CPrintedTextCache::Find(const char *text, int lcid, int type, bool &made)
{
    if (m_slots.empty())
        m_slots.resize(64);
    const std::size_t length = std::strlen(text);
    const std::uint64_t hash = Hash(text, length, lcid, type);
    // Sizes start at 64 and only double, so they are always powers of two and the mask gives the
    // index.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (!slot.value) {
            // At most half full, so a probe always ends at an empty slot.
            slot = {hash, text, length, lcid, type, &m_values.emplace_back()};
            made = true;
            QString &value = *slot.value;
            // value stays valid through Grow, which moves only slots, not the deque's entries.
            if (m_values.size() * 2 > m_slots.size())
                Grow();
            return value;
        }
        if (slot.hash == hash && slot.length == length && slot.lcid == lcid && slot.type == type &&
            std::memcmp(slot.text, text, length) == 0) {
            made = false;
            return *slot.value;
        }
    }
}

void CPrintedTextCache::Grow()
{
    std::vector<Slot> grown(m_slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const Slot &slot : m_slots) {
        if (!slot.value)
            continue;
        std::size_t i = std::size_t(slot.hash) & mask;
        // Slots are placed by their stored hash, so no text is hashed again.
        while (grown[i].value)
            i = (i + 1) & mask;
        grown[i] = slot;
    }
    m_slots.swap(grown);
}

void CPrintedTextCache::clear()
{
    m_slots.clear();
    m_values.clear();
}
