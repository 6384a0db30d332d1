#include "document/EstimateTree.h"

#include "core/SortedIndex.h"
#include "core/TreeItemKinds.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"

#include <cstring>

CDomEstimateTree::CDomEstimateTree(const CVelmDoc &doc)
    : CDomEstimateTree(doc.GetDom() ? pugi::xml_node(*doc.GetDom()) : pugi::xml_node())
{
}

CDomEstimateTree::CDomEstimateTree(pugi::xml_node root) : m_root(root)
{
    Reload();
}

namespace {
bool IsElement(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Where CSortedIndex would place the key among the children placed so far
// (first..end, sorted): the grid loads its rows through that index, and
// children with equal order values come out in its order, not the
// document's. Children that come in order are appended at once.
size_t InsertPosition(const COrderedItem *first, size_t n, int key)
{
    return SortedInsertPosition(n,
                                [&](size_t i) { return key < first[i].order ? -1 : (key > first[i].order ? 1 : 0); });
}

} // namespace

void AppendOrderedItems(pugi::xml_node element, std::vector<COrderedItem> &out)
{
    const size_t begin = out.size();
    for (pugi::xml_node c = element.child("item"); c; c = c.next_sibling("item")) {
        const pugi::xml_attribute order = c.attribute("order");
        if (!order)
            continue;
        const int key = LeadingInt(order.value());
        const size_t at = begin + InsertPosition(out.data() + begin, out.size() - begin, key);
        out.insert(out.begin() + std::ptrdiff_t(at), COrderedItem{key, c});
    }
}

void CDomEstimateTree::Reload()
{
    m_rows.clear();
    m_byId.clear();
    m_firstTop = kNoTreeItem;
    if (!m_root)
        return;
    for (pugi::xml_node n = m_root.root().first_child(); n; n = n.next_sibling()) {
        if (IsElement(n, "data_file")) {
            Load(n);
            break;
        }
    }
}

void CDomEstimateTree::Load(pugi::xml_node dataFile)
{
    // Depth first with a stack of our own, rows in the order a recursive
    // load would number them: an estimate may nest deeper than the call
    // stack reaches. The children of every open level lie in one buffer,
    // each level's after its parent's.
    struct Level
    {
        size_t begin; // the level's children in the buffer: begin..end
        size_t end;
        size_t next; // the next child to load
        TreeItem parent;
        TreeItem previous = kNoTreeItem;
    };
    std::vector<COrderedItem> children;
    std::vector<Level> levels;
    AppendOrderedItems(dataFile, children);
    levels.push_back({0, children.size(), 0, kNoTreeItem});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.end) {
            children.resize(level.begin);
            levels.pop_back();
            continue;
        }
        const pugi::xml_node node = children[level.next++].node;
        const pugi::xml_attribute id = node.attribute("id");
        const pugi::xml_attribute type = node.attribute("type");
        if (!id || !type)
            continue;
        Row row;
        row.node = node;
        row.id = LeadingInt(id.value());
        row.kind = TreeImageToGroup(8 * NodeKindIndex(LeadingInt(type.value())));
        row.parent = level.parent;
        m_rows.push_back(row);
        const TreeItem item = TreeItem(m_rows.size());
        if (!m_byId.contains(row.id))
            m_byId.insert(row.id, item);
        if (level.previous != kNoTreeItem)
            m_rows[level.previous - 1].nextSibling = item;
        else if (level.parent != kNoTreeItem)
            m_rows[level.parent - 1].firstChild = item;
        else
            m_firstTop = item;
        level.previous = item;
        const size_t begin = children.size();
        AppendOrderedItems(node, children);
        if (children.size() > begin)
            levels.push_back({begin, children.size(), begin, item});
    }
}

const CDomEstimateTree::Row *CDomEstimateTree::RowOf(TreeItem item) const
{
    if (item == kNoTreeItem || item == TVI_ROOT || item > m_rows.size())
        return nullptr;
    return &m_rows[item - 1];
}

TreeItem CDomEstimateTree::GetChildItem(TreeItem item) const
{
    if (item == TVI_ROOT)
        return m_firstTop;
    const Row *row = RowOf(item);
    return row ? row->firstChild : kNoTreeItem;
}

TreeItem CDomEstimateTree::GetNextSiblingItem(TreeItem item) const
{
    const Row *row = RowOf(item);
    return row ? row->nextSibling : kNoTreeItem;
}

TreeItem CDomEstimateTree::GetParentItem(TreeItem item) const
{
    const Row *row = RowOf(item);
    return row ? row->parent : kNoTreeItem;
}

int CDomEstimateTree::GetItemData(TreeItem item) const
{
    const Row *row = RowOf(item);
    return row ? row->id : 0;
}

int CDomEstimateTree::GetItemKind(TreeItem item) const
{
    const Row *row = RowOf(item);
    return row ? row->kind : tikNone;
}

TreeItem CDomEstimateTree::FindItem(int id) const
{
    return m_byId.value(id, kNoTreeItem);
}

pugi::xml_node CDomEstimateTree::GetItemNode(TreeItem item) const
{
    const Row *row = RowOf(item);
    return row ? row->node : pugi::xml_node();
}
