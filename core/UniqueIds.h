#pragma once

#include "platform/XmlDom.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <pugixml.hpp>
#include <random>

// The one process-wide MT19937 generator of element ids. Draws are
// serialised: the download worker draws while it merges provider records.
class CIdGenerator
{
public:
    CIdGenerator();
    // Standard MT19937 seeding of the reference implementation.
    void Seed(uint32_t seed);
    uint32_t Draw();
    // Draws count values in one go, as count single draws would.
    void Draw(uint32_t *values, size_t count);
    // Seeds from the clock and the calendar time (once, at start-up).
    void SeedFromClock();

private:
    std::mutex m_mutex;
    std::mt19937 m_engine;
    uint32_t m_seedCounter = 0;
};

extern CIdGenerator g_IdGenerator;

// Seed of the start-up: (hash(time) + counter) XOR hash(clock), each hash
// folding the value's four bytes, least significant first, as h*257+b.
uint32_t IdSeedFrom(uint32_t timeValue, uint32_t clockValue, uint32_t counter);

void SeedUniqueIds();

// A new id unused in the document (null = the active document), outside -15..15.
int XmlNewUniqueId(pugi::xml_node document = pugi::xml_node());
// A new id unused in both documents (null = the main source's catalogue and
// settings documents).
int XmlNewCatalogUniqueId(pugi::xml_node first = pugi::xml_node(), pugi::xml_node second = pugi::xml_node());

// Appends the node (move-only) or a copy of it with fresh ids under the parent.
pugi::xml_node XmlAppendNodeCopy(pugi::xml_node node, pugi::xml_node parent, bool moveOnly, bool markModified,
                                 bool catalogIds, bool shallow);

// The main data source's catalogue and settings documents, the defaults of
// XmlNewCatalogUniqueId; the global settings register them.
void SetCatalogIdDocuments(std::function<XmlDocPtr()> catalog, std::function<XmlDocPtr()> settings);

// Whether an element of the document carries this id.
bool XmlIdInUse(pugi::xml_node document, int id);
