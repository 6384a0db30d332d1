/*
 * Records DOM edits as a list of reversible changes and replays them for undo, redo and rollback.
 * Each Note call captures what would take its edit back: an attribute's earlier state, a copy of a
 * removed subtree kept in a stash document, or the path of an inserted node. Apply swaps a change
 * with its inverse, so Undo walks the list backwards and Redo walks the same entries forwards.
 * Paths are child positions counted from the nearer end. PathOf caches the path of the parent seen
 * last, and a process-wide epoch marks every journal's cache stale at once.
 */
#include "document/ChangeJournal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// Raised whenever the cached parent paths of every journal may be stale:
// a replay changes the DOM behind the notes, and a journal moved or
// cleared goes on with another history.
std::atomic<quint64> g_pathEpoch{1};

// Every journal compares its m_pathEpoch with this counter in PathOf, so one increment makes all
// of their cached parent paths rebuild.
void StalePaths()
{
    g_pathEpoch.fetch_add(1, std::memory_order_relaxed);
}

// The node's position among its siblings, counted from whichever end is
// nearer: appended rows of a long list cost one step.
int SiblingIndex(pugi::xml_node node)
{
    // Walks both ways in step, and the first end reached decides. Five siblings before and ten
    // after give 5; two before and none after give -1 (the last); with as many on each side the
    // forward count wins, because the previous sibling is tried first.
    pugi::xml_node back = node, ahead = node;
    for (int n = 0;; ++n) {
        back = back.previous_sibling();
        if (!back)
            return n;
        ahead = ahead.next_sibling();
        if (!ahead)
            return -(n + 1);
    }
}

// Collects indices from the node up to, but not including, the document node, then reverses them
// so the path starts at the top; the document node itself and a null node give an empty path.
std::vector<int> FullPathOf(pugi::xml_node node)
{
    std::vector<int> path;
    for (pugi::xml_node n = node; n && n.parent(); n = n.parent())
        path.push_back(SiblingIndex(n));
    std::reverse(path.begin(), path.end());
    return path;
}

// Index 0 is the first child, -1 the last and -2 the one before it; an index past either end gives
// a null node, which Resolve and InsertAt pass on as failure.
pugi::xml_node ChildAt(pugi::xml_node parent, int index)
{
    pugi::xml_node n;
    if (index >= 0) {
        n = parent.first_child();
        for (int i = 0; i < index && n; ++i)
            n = n.next_sibling();
    } else {
        n = parent.last_child();
        for (int i = -1; i > index && n; --i)
            n = n.previous_sibling();
    }
    return n;
}

// Follows only the first length steps, so Apply can find the parent of a node it must reinsert by
// stopping one short.
pugi::xml_node Resolve(pugi::xml_node document, const std::vector<int> &path, size_t length)
{
    pugi::xml_node n = document;
    for (size_t i = 0; i < length && n; ++i)
        n = ChildAt(n, path[i]);
    return n;
}

// A copy of the subtree put where its position says.
pugi::xml_node InsertAt(pugi::xml_node parent, int index, pugi::xml_node subtree)
{
    // Inserts next to a neighbour so the copy lands at exactly the recorded index: 3 goes after
    // child 2. A missing neighbour means the DOM no longer matches the path, and the result is
    // null.
    if (index == 0)
        return parent.prepend_copy(subtree);
    if (index == -1)
        return parent.append_copy(subtree);
    if (index > 0) {
        const pugi::xml_node before = ChildAt(parent, index - 1);
        return before ? parent.insert_copy_after(subtree, before) : pugi::xml_node();
    }
    // -n: n - 1 siblings follow it.
    const pugi::xml_node after = ChildAt(parent, index + 1);
    return after ? parent.insert_copy_before(subtree, after) : pugi::xml_node();
}

// An attribute that is not on the element yields the count, which is the end of the list.
int AttributeIndex(pugi::xml_node element, pugi::xml_attribute attribute)
{
    int i = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a && a != attribute; a = a.next_attribute())
        ++i;
    return i;
}

int AttributeCount(pugi::xml_node element)
{
    int i = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        ++i;
    return i;
}

// Whether the path leads to the node at the prefix or into its subtree.
bool IsWithin(const std::vector<int> &path, const std::vector<int> &prefix)
{
    // Equal paths count as within.
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// 0 for a non-element or a missing or empty id; Apply reads it before the removal so ReplayRemoved
// can be told which id went.
int IdOf(pugi::xml_node element)
{
    if (element.type() != pugi::node_element)
        return 0;
    const char *text = element.attribute("id").value();
    return *text ? std::atoi(text) : 0;
}

} // namespace

CChangeJournal::CChangeJournal() = default;
CChangeJournal::~CChangeJournal() = default;

// The path cache is not moved; the epoch bump makes every journal's cached parent path, this one's
// included, rebuild on its next PathOf.
CChangeJournal::CChangeJournal(CChangeJournal &&other) noexcept
    : m_changes(std::move(other.m_changes)), m_stashes(std::move(other.m_stashes)), m_broken(other.m_broken)
{
    StalePaths();
}

CChangeJournal &CChangeJournal::operator=(CChangeJournal &&other) noexcept
{
    m_changes = std::move(other.m_changes);
    m_stashes = std::move(other.m_stashes);
    m_broken = other.m_broken;
    StalePaths();
    return *this;
}

// The parent's path is rebuilt only when the parent differs from the last one or the epoch has
// moved; otherwise it is copied and just the node's own sibling index is appended, so rows
// appended under one parent walk the ancestors once.
std::vector<int> CChangeJournal::PathOf(pugi::xml_node node)
{
    const pugi::xml_node parent = node.parent();
    const quint64 epoch = g_pathEpoch.load(std::memory_order_relaxed);
    if (parent != m_pathParent || epoch != m_pathEpoch) {
        m_parentPath = FullPathOf(parent);
        m_pathParent = parent;
        m_pathEpoch = epoch;
    }
    std::vector<int> path;
    path.reserve(m_parentPath.size() + 1);
    path.assign(m_parentPath.begin(), m_parentPath.end());
    path.push_back(SiblingIndex(node));
    return path;
}

void CChangeJournal::NoteStructure(pugi::xml_node node)
{
    // A sibling of an ancestor of the cached parent may have come or gone.
    if (node.parent() != m_pathParent)
        m_pathParent = pugi::xml_node();
}

// Copies go into the newest stash document. The documents are held by pointer, so stash nodes
// already handed out stay valid as the vector grows. A failed copy returns a null node.
pugi::xml_node CChangeJournal::Stash(pugi::xml_node node)
{
    if (m_stashes.empty())
        m_stashes.push_back(std::make_unique<pugi::xml_document>());
    return m_stashes.back()->append_copy(node);
}

// The change has no stash, so applying it removes whatever sits at the path. A null node or the
// document node itself is not recorded.
void CChangeJournal::NoteInserted(pugi::xml_node node)
{
    if (!node || !node.parent())
        return;
    NoteStructure(node);
    Change change;
    change.kind = Change::kNode;
    change.path = PathOf(node);
    m_changes.push_back(std::move(change));
}

void CChangeJournal::NoteRemoving(pugi::xml_node node)
{
    if (!node || !node.parent())
        return;
    NoteStructure(node);
    Change change;
    change.kind = Change::kNode;
    change.path = PathOf(node);
    // A node that goes again in the edit that made it, with nothing
    // noted since but changes inside it, leaves no change behind (an edit
    // that could not complete takes its new element out again).
    size_t first = m_changes.size();
    // Walks back over changes inside the removed node's path and stops at the first change outside
    // it, or at a stash-less node change at exactly this path, which is its insertion. Example: an
    // insert at [0,3], an attribute set at [0,3], an attribute set at [0,3,1], then a removal of
    // [0,3]. The walk stops at the insert, and all three changes are dropped.
    while (first > 0 && IsWithin(m_changes[first - 1].path, change.path) &&
           !(m_changes[first - 1].kind == Change::kNode && !m_changes[first - 1].stash &&
             m_changes[first - 1].path == change.path))
        --first;
    if (first > 0 && m_changes[first - 1].kind == Change::kNode && !m_changes[first - 1].stash &&
        m_changes[first - 1].path == change.path) {
        m_changes.resize(first - 1);
        return;
    }
    change.stash = Stash(node);
    // Without its copy the removal could not be taken back.
    if (!change.stash)
        m_broken = true;
    m_changes.push_back(std::move(change));
}

// A null or parentless element notes nothing; otherwise the attribute's state is captured before
// it changes.
void CChangeJournal::NoteChanging(pugi::xml_node element, const char *attribute)
{
    if (!element || !element.parent())
        return;
    if (!attribute) {
        // The content as a whole: the element as it was comes back in
        // place of the changed one.
        NoteRemoving(element);
        return;
    }
    Change change;
    change.kind = Change::kAttribute;
    change.path = PathOf(element);
    change.name = attribute;
    const pugi::xml_attribute a = element.attribute(attribute);
    change.present = bool(a);
    if (a) {
        change.value = a.value();
        change.attrIndex = AttributeIndex(element, a);
    } else {
        // An absent attribute records the count as its index, so a replay that creates it appends
        // it at the end.
        change.attrIndex = AttributeCount(element);
    }
    m_changes.push_back(std::move(change));
}

// Only a content change needs this notice. The old element was stashed as removed by NoteChanging,
// and the new one is recorded here as inserted, so an undo takes the new one out and puts the old
// one back. NoteChanging already captured everything an attribute change needs.
void CChangeJournal::NoteChanged(pugi::xml_node element, const char *attribute)
{
    if (!attribute)
        NoteInserted(element);
}

bool CChangeJournal::Apply(Change &change, pugi::xml_node document, IChangeReplayTarget *target)
{
    // Node changes shift sibling positions along later paths, so every cached parent path is
    // marked stale.
    if (change.kind == Change::kNode)
        StalePaths();
    if (change.kind == Change::kAttribute) {
        // Reads the attribute's present state, restores the recorded one, then stores the present
        // state in the change, so the next Apply of this entry undoes this one.
        pugi::xml_node element = Resolve(document, change.path, change.path.size());
        if (!element || element.type() != pugi::node_element)
            return false;
        const char *name = change.name.constData();
        pugi::xml_attribute a = element.attribute(name);
        const bool present = bool(a);
        QByteArray value;
        int index = 0;
        if (a) {
            value = a.value();
            index = AttributeIndex(element, a);
        } else {
            index = AttributeCount(element);
        }
        if (change.present) {
            if (!a) {
                // A re-created attribute goes before the one now at its old index, or at the end
                // when there are fewer, so the attribute order comes back as it was.
                const pugi::xml_attribute at = [&] {
                    pugi::xml_attribute x = element.first_attribute();
                    for (int i = 0; i < change.attrIndex && x; ++i)
                        x = x.next_attribute();
                    return x;
                }();
                a = at ? element.insert_attribute_before(name, at) : element.append_attribute(name);
            }
            if (!a || !a.set_value(change.value.constData()))
                return false;
        } else if (a) {
            element.remove_attribute(a);
        }
        change.present = present;
        change.value = std::move(value);
        change.attrIndex = index;
        if (target)
            target->ReplayChanged(element, name);
        return true;
    }

    // No stash: the node at the path is one this change takes out. It is copied to a stash first,
    // and the target hears of it both while the subtree is still there and afterwards, with the
    // parent and the removed id.
    if (!change.stash) {
        const pugi::xml_node node = Resolve(document, change.path, change.path.size());
        pugi::xml_node parent = node.parent();
        if (!node || !parent)
            return false;
        const int id = IdOf(node);
        change.stash = Stash(node);
        if (!change.stash)
            return false;
        if (target)
            target->ReplayRemoving(node);
        if (!parent.remove_child(node))
            return false;
        if (target)
            target->ReplayRemoved(parent, id);
        return true;
    }
    // An empty path names the document node, which cannot be reinserted.
    if (change.path.empty())
        return false;
    const pugi::xml_node parent = Resolve(document, change.path, change.path.size() - 1);
    if (!parent)
        return false;
    const pugi::xml_node inserted = InsertAt(parent, change.path.back(), change.stash);
    if (!inserted)
        return false;
    // Frees the copy from its stash document once it is back in the DOM; the null stash turns the
    // change back into a removal for its next Apply.
    change.stash.parent().remove_child(change.stash);
    change.stash = pugi::xml_node();
    if (target)
        target->ReplayInserted(inserted);
    return true;
}

// Stops at the first change that fails and leaves the earlier ones applied; a broken journal
// refuses before touching the DOM.
bool CChangeJournal::Undo(pugi::xml_node document, IChangeReplayTarget *target)
{
    if (m_broken)
        return false;
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        if (!Apply(*it, document, target))
            return false;
    return true;
}

bool CChangeJournal::Redo(pugi::xml_node document, IChangeReplayTarget *target)
{
    if (m_broken)
        return false;
    for (Change &change : m_changes)
        if (!Apply(change, document, target))
            return false;
    return true;
}

// Every change past from is popped even after a failure: ok stays false and short-circuits the
// remaining Apply calls, so those changes are discarded without replay. A journal emptied this way
// is cleared, which frees its stash documents and resets the broken flag.
bool CChangeJournal::RollBack(pugi::xml_node document, size_t from, IChangeReplayTarget *target)
{
    bool ok = !m_broken;
    while (m_changes.size() > from) {
        ok = ok && Apply(m_changes.back(), document, target);
        m_changes.pop_back();
    }
    if (m_changes.empty())
        Clear();
    return ok;
}

// Paths noted by later refer to the DOM after this journal's changes, so the epoch is bumped. An
// empty journal simply takes later's contents whole.
void CChangeJournal::Append(CChangeJournal &&later)
{
    StalePaths();
    m_broken = m_broken || later.m_broken;
    if (m_changes.empty()) {
        *this = std::move(later);
        return;
    }
    m_changes.reserve(m_changes.size() + later.m_changes.size());
    for (Change &change : later.m_changes)
        m_changes.push_back(std::move(change));
    // Stashes keep their place at the back, where new copies go.
    for (auto &stash : later.m_stashes)
        m_stashes.insert(m_stashes.begin(), std::move(stash));
    // Empties later, whose changes and stash documents were moved out above.
    later.Clear();
}

void CChangeJournal::Clear()
{
    StalePaths();
    m_changes.clear();
    m_stashes.clear();
    m_broken = false;
}
