/*
 * Supplies document tests with scoped hooks: an active-document setter, a counting view, queued
 * answers to save prompts, a file-size limit and failing pugixml allocations. It also offers file
 * helpers, two ways to build a CVelmDoc, and ExpectCacheMatchesDom. That last one rebuilds from
 * the DOM the records the node cache should hold and compares them field by field. The file-size
 * limit and the allocation hook put back the saved limit and allocator in their destructors.
 */
#pragma once

#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/DocumentBase.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

// The shell's active document.
class CDocAppState : public ScopedAppState
{
public:
    // Makes the given document the active one of the shell state this object scopes.
    void Activate(CVelmDoc *doc) { SetActiveDocument(doc); }
};

class CTestView : public IVelmDocView
{
public:
    // Counts every call and answers with valid, so a test can make the view refuse by clearing it.
    bool UpdateData(bool) override
    {
        ++calls;
        return valid;
    }
    bool valid = true;
    int calls = 0;
};

// Answers the save question and the file choice from queues, for its
// lifetime.
class CScriptedPrompts : public CAppServicesScope
{
public:
    // Each save question takes the next queued answer; once the queue is empty the answer is
    // IDCANCEL.
    int AskSaveChanges(const CDocumentBase &) override
    {
        ++asked;
        return Pop(answers, int(IDCANCEL));
    }
    // Each file choice takes the next queued path; once the queue is empty it returns an empty
    // path.
    QString AskSavePath(const CDocumentBase &) override
    {
        ++pathsAsked;
        return Pop(paths, QString());
    }
    std::deque<int> answers;
    std::deque<QString> paths;
    int asked = 0;
    int pathsAsked = 0;

private:
    // Copies the front value before popping it, or returns the fallback for an empty queue.
    template <typename T> static T Pop(std::deque<T> &q, T fallback)
    {
        if (q.empty())
            return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

// Files larger than the limit cannot be written while it lasts; root
// ignores permissions, but not this.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();

private:
    // The limit in force before construction, restored by the destructor.
    rlimit m_old{};
};

inline ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of terminating the
    // test process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old limit so that only the soft limit changes and the hard limit is kept.
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

inline ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
}

// While it lives, every pugixml allocation fails: a document that runs
// out of memory half-way through a change.
class ScopedFailingXmlAllocations
{
public:
    // Saves the current pugixml allocator pair so the destructor can put it back.
    ScopedFailingXmlAllocations()
        : m_allocate(pugi::get_memory_allocation_function()), m_deallocate(pugi::get_memory_deallocation_function())
    {
        // Allocation always returns null, while deallocation still calls free, so memory allocated
        // before the scope can be released while it lasts.
        pugi::set_memory_management_functions([](size_t) -> void * { return nullptr; }, [](void *p) { std::free(p); });
    }
    ~ScopedFailingXmlAllocations() { pugi::set_memory_management_functions(m_allocate, m_deallocate); }
    // Copying is deleted because each copy would restore the allocators on its own.
    ScopedFailingXmlAllocations(const ScopedFailingXmlAllocations &) = delete;
    ScopedFailingXmlAllocations &operator=(const ScopedFailingXmlAllocations &) = delete;

private:
    pugi::allocation_function m_allocate;
    pugi::deallocation_function m_deallocate;
};

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // An unopenable file and an empty file both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QString SamplePath(const QString &name)
{
    // The source directory is pasted into the literal at compile time.
    return QStringLiteral(VELM_SOURCE_DIR "/resources/samples/") + name;
}

// A document opened from a file as the shell opens one, or made from XML text.
inline std::unique_ptr<CVelmDoc> OpenDoc(const QString &path)
{
    auto doc = std::make_unique<CVelmDoc>();
    // Returns null when opening fails, so callers can assert on the pointer.
    if (!doc->OpenDocumentFile(path))
        return nullptr;
    return doc;
}

inline std::unique_ptr<CVelmDoc> DocFromXml(const QByteArray &xml)
{
    // Parses into a fresh DOM and hands it to a new document without any file path; unparsable
    // text gives null.
    XmlDocPtr dom = MakeXmlDoc();
    if (!XmlLoadXml(dom.get(), xml))
        return nullptr;
    auto doc = std::make_unique<CVelmDoc>();
    doc->SetDom(dom);
    return doc;
}

namespace doc_test {
// What the cache should hold for one id: the node, whether it is a subitem, and its owning item
// when it has one.
struct Expected
{
    pugi::xml_node node;
    bool subitem = false;
    int owner = 0; // id of the owning item, 0 for none
    // False for items and for subitems under item_alt, whose owner is expected to be null.
    bool hasOwner = false;
};

// Builds a fresh record from the same node and compares the cached record's values with it; the
// ASSERT returns early when the record has the wrong type.
inline void ExpectSameValues(const CNodeInfo &cached, const Expected &e, int id)
{
    if (e.subitem) {
        const CSubitemInfo fresh(id, e.node, true);
        const auto *s = dynamic_cast<const CSubitemInfo *>(&cached);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(s->m_dQuantity, fresh.m_dQuantity) << id;
        EXPECT_EQ(s->m_strUnit, fresh.m_strUnit) << id;
        EXPECT_EQ(s->m_dPrice, fresh.m_dPrice) << id;
        EXPECT_EQ(s->m_nType, fresh.m_nType) << id;
        EXPECT_EQ(s->m_bPriceMissing, fresh.m_bPriceMissing) << id;
        EXPECT_EQ(s->GetMilestones().size(), fresh.GetMilestones().size()) << id;
    } else {
        const CItemInfo fresh(id, e.node, true);
        const auto *i = dynamic_cast<const CItemInfo *>(&cached);
        ASSERT_NE(i, nullptr) << id;
        EXPECT_EQ(i->m_dQuantity, fresh.m_dQuantity) << id;
        EXPECT_EQ(i->m_strUnit, fresh.m_strUnit) << id;
        EXPECT_EQ(i->m_nType, fresh.m_nType) << id;
        EXPECT_EQ(i->GetMilestones().size(), fresh.GetMilestones().size()) << id;
    }
}
} // namespace doc_test

// Walks the DOM the way the cache is built, and the cache itself, and
// reports every difference: a missing, extra or stale record, a wrong
// owner, a linked record that is not in the cache.
inline void ExpectCacheMatchesDom(const CVelmDoc &doc)
{
    // In a void function the ASSERT returns at once when there is no DOM.
    ASSERT_TRUE(doc.GetDom());
    using namespace doc_test;
    std::map<int, Expected> expected;
    // A template holder is searched only under templates; other documents are searched everywhere.
    const pugi::xpath_node_set items =
        XmlSelectNodes(*doc.GetDom(), doc.IsTemplateHolder() ? "//templates//item" : "//item");
    for (const pugi::xpath_node &x : items) {
        const pugi::xml_node item = x.node();
        // Items without an id are not expected in the cache.
        if (!item.attribute("id"))
            continue;
        const int id = LeadingInt(item.attribute("id").value());
        const pugi::xml_attribute type = item.attribute("type");
        // Only items of type 0 or 1 contribute subitems: direct ones with this item as owner, and
        // those under item_alt without an owner.
        if (type && (LeadingInt(type.value()) == 0 || LeadingInt(type.value()) == 1)) {
            for (pugi::xml_node s : item.children("subitem"))
                if (s.attribute("id"))
                    expected[LeadingInt(s.attribute("id").value())] = {s, true, id, true};
            for (pugi::xml_node alt : item.children("item_alt"))
                for (pugi::xml_node s : alt.children("subitem"))
                    if (s.attribute("id"))
                        expected[LeadingInt(s.attribute("id").value())] = {s, true, 0, false};
        }
        // Map assignment means a repeated id keeps the last node seen.
        expected[id] = {item, false, 0, false};
    }

    const CNodeCacheMap &cache = doc.GetNodeCache();
    // The sizes must match so that extra cached records are caught as well as missing ones.
    EXPECT_EQ(cache.size(), expected.size());
    for (const auto &[id, e] : expected) {
        const CNodeInfo *found = cache.Find(id);
        if (!found) {
            ADD_FAILURE() << "not cached: " << id;
            continue;
        }
        const CNodeInfo &record = *found;
        EXPECT_EQ(record.m_nId, id);
        EXPECT_EQ(record.m_node, e.node) << id;
        EXPECT_EQ(record.m_bSubitem, e.subitem) << id;
        ExpectSameValues(record, e, id);
        if (e.subitem) {
            const auto *s = static_cast<const CSubitemInfo *>(&record);
            // An owner counts only while it is the record cached under its id.
            const CNodeInfo *owner = e.hasOwner ? cache.Find(e.owner) : nullptr;
            // The owner must be cached with the subitem's parent node; a record cached under that
            // id for another node does not count.
            const bool ownerCached = owner && owner->m_node == e.node.parent();
            EXPECT_EQ(s->m_pOwner, ownerCached ? owner : nullptr) << id;
        }
    }
    // Every linked record is a live record of the cache and points back.
    cache.ForEach([&](int id, const CNodeInfo *record) {
        const auto *item = dynamic_cast<const CItemInfo *>(record);
        if (!item)
            return;
        std::vector<pugi::xml_node> linkedNodes;
        for (const CSubitemInfo *s : item->m_linked) {
            // Inside the lambda the ASSERT only ends this record's check, and the next record is
            // still visited.
            ASSERT_EQ(cache.Find(s->m_nId), s) << "dangling record under item " << id;
            EXPECT_EQ(s->m_pOwner, item);
            linkedNodes.push_back(s->m_node);
        }
        // Keeps the item's direct subitem children that appear among the linked nodes, in DOM
        // order. Equality then requires m_linked to follow DOM order with no repeats.
        std::vector<pugi::xml_node> domOrder;
        for (pugi::xml_node s : item->m_node.children("subitem"))
            if (std::find(linkedNodes.begin(), linkedNodes.end(), s) != linkedNodes.end())
                domOrder.push_back(s);
        EXPECT_EQ(linkedNodes, domOrder) << "linked records out of DOM order under " << id;
    });
}
