#pragma once

#include <QString>
#include <array>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CVelmDoc;

// The estimate by cost, without widgets: every resource (subitem) of an
// estimate put into a group of equal resources under its cost kind, with
// the rename and the delete of a resource in chosen items and the totals
// of a group.

// One use of a resource: the subitem and the estimate item that holds it.
struct ResourceEntry
{
    pugi::xml_node subitem;
    int subitemId = 0;
    pugi::xml_node item;
    int itemId = 0;
    QString itemName; // in the interface language
};

// Equal resources of one kind: the key is the composed name, which a
// rename keeps.
struct ResourceGroup
{
    QString key;
    QString name; // the resource name, or "{nenosaukts}"
    int kind = 0;
    int aux = 0;
    QString clxType;
    QString clxCat;
    std::vector<ResourceEntry> entries;
};

// The eight kind keys (aux << 16 | kind) in the order of the tree's roots,
// with the roots' captions and images.
struct CostKindRoot
{
    int key;
    unsigned captionId;
    int image;
};
const std::array<CostKindRoot, 8> &CostKindRoots();

class CResourceGroups
{
public:
    using GroupMap = std::map<QString, std::unique_ptr<ResourceGroup>>;

    // Groups every subitem of the document that has an id and a type of
    // the eight kind keys, in document order.
    void Build(pugi::xml_node document);
    void Clear() { m_maps.clear(); }

    // The groups of a kind key (empty for another key), by key.
    const GroupMap &Groups(int kindKey) const;
    ResourceGroup *Find(int kindKey, const QString &key) const;
    int GroupCount() const;

    // The group's tree text: clx_type, clx_cat and name, each when not empty.
    static QString GroupDisplayName(const ResourceGroup &group);

    // Gives the chosen entries' subitems the new name (marking the document
    // modified) and the group that name; the key stays. The trimmed name
    // must be non-empty and differ from the old one.
    static bool Rename(ResourceGroup &group, const QString &name, const std::vector<int> &chosen);
    // Deletes the chosen entries' subitems that have an `order` from the
    // document, closing the gap in their siblings' orders; the deleted
    // entries leave the group, and an emptied group leaves its map (the
    // pointer is then dangling). The number deleted; groupRemoved tells.
    int DeleteEntries(CVelmDoc &doc, ResourceGroup *group, const std::vector<int> &chosen, bool *groupRemoved);

private:
    std::map<int, GroupMap> m_maps;
};

inline int CostKindKey(int kind, int aux)
{
    return (aux ? 1 << 16 : 0) | kind;
}

// Quantity and cost of resources, with their common unit (" " when they
// differ), as the totals below the list show them.
struct ResourceTotals
{
    double quantity = 0;
    double cost = 0;
    QString unit;
};
// Adds one subitem's cached values: special 1 counts quantity only,
// special 2 the count and price x count, else q x count and the unit sum
// rounded to the sum decimals times q. Nothing without the cached subitem
// or its item.
void AddEntryTotals(CVelmDoc &doc, int subitemId, int sumDecimals, ResourceTotals &totals);
// The text of string 161.
QString ResourceTotalsText(const ResourceTotals &totals);
