#include "document/EstimateTree.h"

#include "core/SortedIndex.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"

CDomEstimateTree::CDomEstimateTree(const CVelmDoc &doc)
    : CDomEstimateTree(doc.GetDom() ? pugi::xml_node(*doc.GetDom()) : pugi::xml_node())
{
}

CDomEstimateTree::CDomEstimateTree(pugi::xml_node root) : m_root(root)
{
    Reload();
}

void CDomEstimateTree::Reload()
{
    m_rows.clear();
    m_byId.clear();
    m_firstTop = kNoTreeItem;
    if (!m_root)
        return;
    const pugi::xml_node dataFile = XmlSelectNode(m_root.root(), "data_file");
    if (dataFile)
        LoadChildren(dataFile, kNoTreeItem);
}

void CDomEstimateTree::LoadChildren(pugi::xml_node element, TreeItem parent)
{
    const pugi::xpath_node_set children = XmlSelectNodes(element, "item");
    if (children.empty())
        return;
    CSortedIndex index;
    index.SetNodeList(&children, CSortedIndex::SortOrder);
    index.Build();
    TreeItem previous = kNoTreeItem;
    for (int i = 0; i < index.GetCount(); ++i) {
        const pugi::xml_node node = children[size_t(index.GetAt(i)->payload)].node();
        const pugi::xml_attribute id = node.attribute("id");
        const pugi::xml_attribute type = node.attribute("type");
        if (!id || !type)
            continue;
        Row row;
        row.node = node;
        row.id = LeadingInt(id.value());
        row.kind = TreeImageToGroup(8 * NodeKindIndex(LeadingInt(type.value())));
        row.parent = parent;
        m_rows.push_back(row);
        const TreeItem item = TreeItem(m_rows.size());
        if (!m_byId.contains(row.id))
            m_byId.insert(row.id, item);
        if (previous != kNoTreeItem)
            m_rows[previous - 1].nextSibling = item;
        else if (parent != kNoTreeItem)
            m_rows[parent - 1].firstChild = item;
        else
            m_firstTop = item;
        previous = item;
        LoadChildren(node, item);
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
