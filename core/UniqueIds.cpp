/*
 * Draws element ids from one mutex-guarded MT19937 generator and places moved or copied nodes in
 * pugixml documents. The id functions draw until a value outside -15..15 is found on no element of
 * the documents checked, looked up by an XPath query on @id. The catalogue variant falls back to
 * documents registered through SetCatalogIdDocuments. XmlAppendNodeCopy either moves a node,
 * announcing a removal and an insertion, or appends a copy and redraws its ids against the target
 * document.
 */
#include "core/UniqueIds.h"

#include "core/XmlHelpers.h"
#include "platform/DocumentBase.h"

#include <QString>
#include <ctime>

namespace {
uint32_t Fold(uint32_t v)
{
    uint32_t h = 0;
    for (int i = 0; i < 4; ++i)
        h = h * 257u + ((v >> (8 * i)) & 0xFFu);
    return h;
}

// Cap on draws: the 10000th value is returned without checking whether it is free or in use.
constexpr int kMaxDraws = 10000;

// Empty until SetCatalogIdDocuments runs; until then a null argument to XmlNewCatalogUniqueId
// stays null and is checked against nothing.
std::function<XmlDocPtr()> g_catalogDoc;
std::function<XmlDocPtr()> g_settingsDoc;

// Values from -15 to 15 are never handed out as ids.
bool Free(int v)
{
    return v <= -16 || v >= 16;
}
} // namespace

CIdGenerator g_IdGenerator;

CIdGenerator::CIdGenerator()
{
    SeedFromClock();
}

void CIdGenerator::Seed(uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    m_engine.seed(seed);
}

uint32_t CIdGenerator::Draw()
{
    std::lock_guard lock(m_mutex);
    return static_cast<uint32_t>(m_engine());
}

void CIdGenerator::Draw(uint32_t *values, size_t count)
{
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < count; ++i)
        values[i] = static_cast<uint32_t>(m_engine());
}

void CIdGenerator::SeedFromClock()
{
    // Read before taking the lock; the counter makes two seedings with the same time and clock
    // give different seeds.
    const auto clockValue = static_cast<uint32_t>(std::clock());
    const auto timeValue = static_cast<uint32_t>(std::time(nullptr));
    std::lock_guard lock(m_mutex);
    m_engine.seed(IdSeedFrom(timeValue, clockValue, m_seedCounter));
    ++m_seedCounter;
}

uint32_t IdSeedFrom(uint32_t timeValue, uint32_t clockValue, uint32_t counter)
{
    return (Fold(timeValue) + counter) ^ Fold(clockValue);
}

void SeedUniqueIds()
{
    g_IdGenerator.SeedFromClock();
}

bool XmlIdInUse(pugi::xml_node document, int id)
{
    // A null document holds no ids, so every drawn value counts as unused in it.
    if (!document)
        return false;
    return bool(XmlSelectNode(document, "//*[@id=$id]", {{"id", QString::number(id)}}));
}

int XmlNewUniqueId(pugi::xml_node document)
{
    document = XmlResolveNode(document);
    int v = 0;
    for (int draws = 1;; ++draws) {
        v = static_cast<int>(g_IdGenerator.Draw());
        if (draws >= kMaxDraws)
            break;
        if (Free(v) && !XmlIdInUse(document, v))
            break;
    }
    return v;
}

int XmlNewCatalogUniqueId(pugi::xml_node first, pugi::xml_node second)
{
    // Hold the documents returned by the callbacks so the nodes taken from them stay valid while
    // the loop queries them.
    XmlDocPtr keepFirst, keepSecond;
    if (!first && g_catalogDoc && (keepFirst = g_catalogDoc()))
        first = *keepFirst;
    if (!second && g_settingsDoc && (keepSecond = g_settingsDoc()))
        second = *keepSecond;
    int v = 0;
    for (int draws = 1;; ++draws) {
        v = static_cast<int>(g_IdGenerator.Draw());
        if (draws >= kMaxDraws)
            break;
        if (Free(v) && !XmlIdInUse(first, v) && !XmlIdInUse(second, v))
            break;
    }
    return v;
}

void SetCatalogIdDocuments(std::function<XmlDocPtr()> catalog, std::function<XmlDocPtr()> settings)
{
    g_catalogDoc = std::move(catalog);
    g_settingsDoc = std::move(settings);
}

pugi::xml_node XmlAppendNodeCopy(pugi::xml_node node, pugi::xml_node parent, bool moveOnly, bool markModified,
                                 bool catalogIds, bool shallow)
{
    if (!node || !parent)
        return {};
    if (moveOnly) {
        // A move is announced as a removal and an insertion; between
        // documents both documents change.
        pugi::xml_node from = node.parent();
        const int id = NoticeId(node);
        if (from)
            NoteElementRemoving(node);
        pugi::xml_node moved;
        // Within one document the node is relinked; between documents it is copied, then the
        // original is removed after its document is stamped as changed.
        if (node.root() == parent.root()) {
            moved = parent.append_move(node);
        } else {
            moved = parent.append_copy(node);
            if (moved && from) {
                XmlNoteChange(node);
                from.remove_child(node);
            }
        }
        if (from && moved)
            NoteElementRemoved(from, id, markModified);
        if (!moved)
            return {};
        XmlNoteChange(moved);
        NoteElementInserted(moved, markModified);
        return moved;
    }

    const pugi::xml_node owner = parent.root();
    // With catalogIds the second document is null, so the registered settings document is checked
    // as well as the target.
    auto draw = [&] { return catalogIds ? XmlNewCatalogUniqueId(owner, pugi::xml_node()) : XmlNewUniqueId(owner); };

    // The copy is appended first: its ids are then drawn against the target
    // document with the copy in it, so they differ from each other as well.
    pugi::xml_node copy;
    // A shallow copy takes the element's name and attributes only, without children.
    if (shallow && node.type() == pugi::node_element) {
        copy = parent.append_child(node.name());
        if (copy)
            for (const pugi::xml_attribute &a : node.attributes())
                copy.append_attribute(a.name()).set_value(a.value());
    } else {
        copy = parent.append_copy(node);
    }
    if (!copy)
        return {};
    XmlNoteChange(copy);
    if (copy.type() == pugi::node_element) {
        // Announced once, whole, below.
        pugi::xml_attribute id = copy.attribute("id");
        // The copy's top element always gets an id; below it only elements that already carry one
        // are renumbered.
        if (!id)
            id = copy.append_attribute("id");
        id.set_value(QString::number(draw()).toUtf8().constData());
        XmlForEachElement(copy, true, [&](pugi::xml_node n) {
            if (pugi::xml_attribute a = n.attribute("id"))
                a.set_value(QString::number(draw()).toUtf8().constData());
        });
    }
    NoteElementInserted(copy, markModified);
    return copy;
}
