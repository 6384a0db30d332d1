#pragma once

#include <QHash>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

class CVelmDoc;

// A row of an estimate tree: a handle of the tree's own, 0 for none. Rows
// carry their element's id as item data; the id is not the handle, so a
// damaged document with an id twice still gives a well-formed tree.
using TreeItem = std::uintptr_t;
inline constexpr TreeItem kNoTreeItem = 0;
// Stands for the invisible root above the top-level rows.
inline constexpr TreeItem TVI_ROOT = static_cast<TreeItem>(-0x10000);

// Row kinds, as the tree's images give them.
enum TreeItemKind : int { tikWork = 0, tikCategory = 1, tikSubtotal = 2, tikNone = -1 };

// The estimate tree as the calculators see it: the grid implements it over
// its rows, tests and benchmarks use CDomEstimateTree.
class IEstimateTree
{
public:
    virtual ~IEstimateTree() = default;
    // First child; for TVI_ROOT the first top-level row.
    virtual TreeItem GetChildItem(TreeItem item) const = 0;
    virtual TreeItem GetNextSiblingItem(TreeItem item) const = 0;
    // None for a top-level row.
    virtual TreeItem GetParentItem(TreeItem item) const = 0;
    // The element id of the row.
    virtual int GetItemData(TreeItem item) const = 0;
    // The row kind (GetTreeItemGroup of its image); tikNone for none.
    virtual int GetItemKind(TreeItem item) const = 0;

    bool ItemHasChildren(TreeItem item) const { return GetChildItem(item) != kNoTreeItem; }
};

// What a walk does after visiting a row.
enum class TreeWalk { Descend, Skip, Stop };

// Visits the rows below the root (TVI_ROOT: the whole tree) in pre-order,
// as a recursion over the children would, but with a stack of its own: an
// estimate may nest deeper than the call stack reaches. The visitor gets
// each row with the state its parent's visit passed down and answers
// whether to descend (setting the state for the children), skip the row's
// subtree, or stop.
template <typename State, typename Visit>
void WalkTreeBelow(const IEstimateTree &tree, TreeItem root, const State &rootState, Visit &&visit)
{
    struct Resume
    {
        TreeItem next;
        State state;
    };
    std::vector<Resume> stack;
    TreeItem t = tree.GetChildItem(root);
    State state = rootState;
    for (;;) {
        if (t == kNoTreeItem) {
            if (stack.empty())
                return;
            t = stack.back().next;
            state = std::move(stack.back().state);
            stack.pop_back();
            continue;
        }
        const TreeItem next = tree.GetNextSiblingItem(t);
        State childState = state;
        const TreeWalk what = visit(t, childState);
        if (what == TreeWalk::Stop)
            return;
        const TreeItem child = what == TreeWalk::Descend ? tree.GetChildItem(t) : kNoTreeItem;
        if (child == kNoTreeItem) {
            t = next;
            continue;
        }
        if (next != kNoTreeItem)
            stack.push_back({next, std::move(state)});
        state = std::move(childState);
        t = child;
    }
}

// The same without state passed down.
template <typename Visit> void WalkTreeBelow(const IEstimateTree &tree, TreeItem root, Visit &&visit)
{
    struct None
    {
    };
    WalkTreeBelow(tree, root, None{}, [&](TreeItem t, None &) { return visit(t); });
}

// An item child that the estimate tree shows, with its order value.
struct COrderedItem
{
    int order;
    pugi::xml_node node;
};
// Appends the element's item children that have an order attribute, in
// the order the grid shows them (equal values as CSortedIndex places
// them); the grid and CDomEstimateTree load their rows through it.
void AppendOrderedItems(pugi::xml_node element, std::vector<COrderedItem> &out);

// The tree the grid would show for a document: the item elements that have
// an id and a type, each parent's children in the order of their order
// attribute (an item without one is not shown), as the grid loads them.
class CDomEstimateTree : public IEstimateTree
{
public:
    explicit CDomEstimateTree(const CVelmDoc &doc);
    explicit CDomEstimateTree(pugi::xml_node root);

    // Reloads the rows from the document; earlier handles become invalid.
    void Reload();

    TreeItem GetChildItem(TreeItem item) const override;
    TreeItem GetNextSiblingItem(TreeItem item) const override;
    TreeItem GetParentItem(TreeItem item) const override;
    int GetItemData(TreeItem item) const override;
    int GetItemKind(TreeItem item) const override;

    // The first row of the element id; none when no row has it.
    TreeItem FindItem(int id) const;
    pugi::xml_node GetItemNode(TreeItem item) const;
    int GetCount() const { return int(m_rows.size()); }

private:
    struct Row
    {
        pugi::xml_node node;
        int id = 0;
        int kind = tikNone;
        TreeItem parent = kNoTreeItem;
        TreeItem firstChild = kNoTreeItem;
        TreeItem nextSibling = kNoTreeItem;
    };
    const Row *RowOf(TreeItem item) const;
    // Loads the rows of the items below the root element.
    void Load(pugi::xml_node dataFile);

    pugi::xml_node m_root;
    std::vector<Row> m_rows;
    TreeItem m_firstTop = kNoTreeItem;
    QHash<int, TreeItem> m_byId;
};
