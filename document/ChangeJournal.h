#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// What a replay does beside the DOM: a document keeps its cache in step
// and announces each change as its edits do.
class IChangeReplayTarget
{
public:
    virtual ~IChangeReplayTarget() = default;
    // The element and its subtree are still there.
    virtual void ReplayRemoving(pugi::xml_node element) = 0;
    virtual void ReplayRemoved(pugi::xml_node parent, int id) = 0;
    virtual void ReplayInserted(pugi::xml_node element) = 0;
    virtual void ReplayChanged(pugi::xml_node element, const char *attribute) = 0;
};

// The changes of a DOM, each kept as what takes it back: the attribute's
// value before, the removed subtree, the place of an inserted node. A
// change taken back turns into what makes it again, so the same list walked
// from the last change to the first undoes an edit and walked from the
// first to the last redoes it. Nodes are found by their place (child
// positions from the document node), which the replay restores exactly, so
// a change costs what it touched whatever the size of the document.
class CChangeJournal
{
public:
    CChangeJournal();
    ~CChangeJournal();
    CChangeJournal(CChangeJournal &&) noexcept;
    CChangeJournal &operator=(CChangeJournal &&) noexcept;
    CChangeJournal(const CChangeJournal &) = delete;
    CChangeJournal &operator=(const CChangeJournal &) = delete;

    // The notices, as the document gives them.
    void NoteInserted(pugi::xml_node node);
    void NoteRemoving(pugi::xml_node node);
    // Before the attribute changes; with a null name the element's content
    // (its text) is about to change, and NoteChanged follows.
    void NoteChanging(pugi::xml_node element, const char *attribute);
    void NoteChanged(pugi::xml_node element, const char *attribute);

    bool IsEmpty() const { return m_changes.empty(); }
    size_t Size() const { return m_changes.size(); }

    // Takes the changes back, the last first; the journal then holds the
    // way forward. False when a change did not find its place (the DOM was
    // changed behind the journal's back).
    bool Undo(pugi::xml_node document, IChangeReplayTarget *target);
    // Makes them again, the first first.
    bool Redo(pugi::xml_node document, IChangeReplayTarget *target);
    // Takes back and forgets the changes from the position on.
    bool RollBack(pugi::xml_node document, size_t from, IChangeReplayTarget *target);
    // The later changes follow these (steps merged into one).
    void Append(CChangeJournal &&later);
    void Clear();

private:
    struct Change
    {
        enum Kind : unsigned char { kAttribute, kNode };
        Kind kind = kAttribute;
        // The attribute's state to put back: present, its value and its
        // position among the element's attributes.
        bool present = false;
        int attrIndex = 0;
        // Child positions from the document node; a negative one counts
        // from the last child (-1 the last).
        std::vector<int> path;
        QByteArray name;
        QByteArray value;
        // The subtree to insert at the path; null while the node is in the
        // DOM there (the change takes it out).
        pugi::xml_node stash;
    };

    bool Apply(Change &change, pugi::xml_node document, IChangeReplayTarget *target);
    pugi::xml_node Stash(pugi::xml_node node);
    // The node's path, its parent's taken from the cache below when the
    // parent is the one noted last.
    std::vector<int> PathOf(pugi::xml_node node);
    // A node inserted or removed: the cache follows the node's parent.
    void NoteStructure(pugi::xml_node node);

    std::vector<Change> m_changes;
    // Removed subtrees are copied here; merged journals bring theirs.
    std::vector<std::unique_ptr<pugi::xml_document>> m_stashes;
    // A removed subtree could not be copied (no memory): the journal
    // cannot be replayed.
    bool m_broken = false;
    // The path of the parent under which changes were noted last: rows
    // appended under one parent, or its children's attributes set, cost a
    // step each instead of a walk along every ancestor's siblings. Inserts
    // and removals under that parent leave its path as it is; one anywhere
    // else, a replay or a journal moved or cleared makes it stale.
    pugi::xml_node m_pathParent;
    std::vector<int> m_parentPath;
    quint64 m_pathEpoch = 0;
};
