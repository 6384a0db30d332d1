/*
 * Keeps named snapshots of an estimate's resource prices inside the document XML and restores
 * them. Profile definitions sit under data_file/general/price_profiles, and each covered subitem
 * carries a child price_profile entry tagged with profile_id. AddPriceProfile picks the next id
 * and calls CopyPricesToProfile, which walks the calculator's tree and has CopyItem write the
 * entries. ApplyPriceProfile copies entries back onto subitems and reloads their cached nodes, and
 * DeletePriceProfile removes a definition and every entry with its id. Definitions and entries
 * share one element name and are told apart by where they sit.
 */
#include "catalog/PriceProfiles.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/CostAmounts.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"

#include <QDate>
#include <algorithm>
#include <cstring>

namespace {

constexpr const char *kProfile = "price_profile";
// The four resource kinds a category is given when it lacks them.
constexpr int kCategoryKinds[] = {32, 64, 128, 256};

pugi::xml_node DataFile(CVelmDoc &doc)
{
    // Gives a null node when the document has no DOM, which every later lookup treats as absent.
    return doc.GetDom() ? doc.GetDom()->child("data_file") : pugi::xml_node();
}

pugi::xml_node EntryOf(pugi::xml_node subitem, int profileId)
{
    for (pugi::xml_node entry = subitem.child(kProfile); entry; entry = entry.next_sibling(kProfile)) {
        // An entry without profile_id is skipped rather than read as 0, so it never matches
        // profile 0.
        if (!entry.attribute("profile_id").empty() && LeadingInt(entry.attribute("profile_id").value()) == profileId)
            return entry;
    }
    return {};
}

QString Amount2(double value)
{
    // The value is rounded, then printed with two fixed decimals, e.g. 3 gives 3.00.
    return QString::number(RoundTo(value, 2), 'f', 2);
}

void CopyItem(CVelmDoc &doc, CEstimateCalc &calc, TreeItem treeItem, int profileId)
{
    const IEstimateTree &tree = *calc.GetTree();
    // Tree items without a cached CItemInfo are skipped.
    auto *item = dynamic_cast<CItemInfo *>(doc.FindCachedNode(tree.GetItemData(treeItem)));
    if (!item)
        return;
    const bool category = tree.GetItemKind(treeItem) == tikCategory;
    CCostAmounts amounts;
    if (category) {
        // A category never calculated has no amounts to copy yet.
        if (!item->m_pCalc)
            calc.GetItemTotals(treeItem, CEstimateCalc::kPlainMode);
        if (item->m_pCalc)
            amounts = item->m_pCalc->plainTotal;
        for (const int kind : kCategoryKinds) {
            const bool present = std::any_of(item->m_linked.begin(), item->m_linked.end(),
                                             [kind](const CSubitemInfo *s) { return s->m_nType == kind; });
            if (present)
                continue;
            const pugi::xml_node created = doc.CreateNode(item->m_node, "subitem");
            if (!created)
                continue;
            XmlSetAttr(created, "type", QString::number(kind), true);
            XmlSetAttr(created, "count", QStringLiteral("1"), true);
            // After the records it had, the one just made not counted.
            XmlSetAttr(created, "order", QString::number(int(item->m_linked.size()) - 1), true);
            // The created node's cached record, when there is one, is reloaded from its new
            // attributes.
            if (CNodeInfo *record = doc.FindCachedNode(LeadingInt(created.attribute("id").value())))
                record->Load();
        }
    }
    // The list may grow while entries are written: walk a copy.
    const std::vector<CSubitemInfo *> linked = item->m_linked;
    for (const CSubitemInfo *subitem : linked) {
        const pugi::xml_node node = subitem->m_node;
        QString price;
        bool isVirtual = false;
        // A resource without a price attribute is captured only under a category. There the
        // category's total for its kind's cost component stands in, and the entry is marked
        // virtual.
        if (!XmlGetAttr(node, "price", price)) {
            if (!category)
                continue;
            price = Amount2(amounts[CostComponentOfKind(subitem->m_nType)]);
            isVirtual = true;
        }
        const pugi::xml_node entry = XmlCreateElement(node, kProfile, QString(), true, true);
        if (!entry)
            continue;
        XmlSetAttr(entry, "profile_id", QString::number(profileId), true);
        XmlSetAttr(entry, "price", price, true);
        QString value;
        if (XmlGetAttr(node, "price_ex", value))
            XmlSetAttr(entry, "price_ex", value, true);
        // A virtual entry keeps only the price, the formula and the flag; ApplyPriceProfile then
        // removes the subitem's price instead of writing it.
        if (isVirtual) {
            XmlSetAttr(entry, "category_virtual", QStringLiteral("1"), true);
            continue;
        }
        if (XmlGetAttr(node, "name", value))
            XmlSetAttr(entry, "name", value, true);
        if (XmlGetAttr(node, "price_group", value))
            XmlSetAttr(entry, "price_group", value, true);
    }
}

} // namespace

int PriceProfileToday()
{
    return DayNumber(QDate::currentDate());
}

pugi::xml_node PriceProfilesRoot(pugi::xml_node dataFile, bool create)
{
    if (!dataFile)
        return {};
    // Without create, a missing general gives a null node whose child lookup is also null, so no
    // root is returned.
    pugi::xml_node general = dataFile.child("general");
    if (!general && create)
        general = XmlCreateElement(dataFile, "general", QString(), true, true);
    pugi::xml_node root = general.child("price_profiles");
    if (!root && general && create)
        root = XmlCreateElement(general, "price_profiles", QString(), true, true);
    return root;
}

std::vector<PriceProfileInfo> ReadPriceProfiles(pugi::xml_node dataFile)
{
    std::vector<PriceProfileInfo> out;
    const pugi::xml_node root = PriceProfilesRoot(dataFile, false);
    for (pugi::xml_node p = root.child(kProfile); p; p = p.next_sibling(kProfile)) {
        PriceProfileInfo info;
        // Profiles are returned in document order.
        info.id = LeadingInt(p.attribute("id").value());
        info.type = LeadingInt(p.attribute("type").value());
        info.date = LeadingInt(p.attribute("date").value());
        info.name = XmlAttr(p, "name");
        info.description = XmlAttr(p, "description");
        info.node = p;
        out.push_back(info);
    }
    return out;
}

pugi::xml_node FindPriceProfile(pugi::xml_node dataFile, int id)
{
    const pugi::xml_node root = PriceProfilesRoot(dataFile, false);
    for (pugi::xml_node p = root.child(kProfile); p; p = p.next_sibling(kProfile)) {
        if (!p.attribute("id").empty() && LeadingInt(p.attribute("id").value()) == id)
            return p;
    }
    return {};
}

int AddPriceProfile(CVelmDoc &doc, CEstimateCalc &calc)
{
    const pugi::xml_node dataFile = DataFile(doc);
    if (!dataFile)
        return -1;
    int id = 0;
    // The next id is one above the largest, so ids 0 and 3 give 4 and no profiles give 0; gaps are
    // not reused.
    for (const PriceProfileInfo &p : ReadPriceProfiles(dataFile))
        id = std::max(id, p.id + 1);
    const pugi::xml_node root = PriceProfilesRoot(dataFile, true);
    const pugi::xml_node profile = XmlCreateElement(root, kProfile, QString(), true, true);
    if (!profile)
        return -1;
    XmlSetAttr(profile, "id", QString::number(id), true);
    XmlSetAttr(profile, "type", QStringLiteral("0"), true);
    XmlSetAttr(profile, "date", QString::number(PriceProfileToday()), true);
    CopyPricesToProfile(doc, calc, id);
    return id;
}

void CopyPricesToProfile(CVelmDoc &doc, CEstimateCalc &calc, int profileId)
{
    const IEstimateTree *tree = calc.GetTree();
    if (!tree)
        return;
    std::vector<TreeItem> items;
    // Every tree item is gathered first and copied afterwards, so the walk is over before CopyItem
    // adds subitems to the document.
    WalkTreeBelow(*tree, TVI_ROOT, [&](TreeItem t) {
        items.push_back(t);
        return TreeWalk::Descend;
    });
    for (const TreeItem t : items)
        CopyItem(doc, calc, t, profileId);
}

bool DeletePriceProfile(CVelmDoc &doc, int id)
{
    const pugi::xml_node dataFile = DataFile(doc);
    const pugi::xml_node profile = FindPriceProfile(dataFile, id);
    if (!profile)
        return false;
    // The definition goes first; entries are collected and only then removed, so the XPath result
    // is not walked while nodes are deleted.
    XmlRemoveChild(profile.parent(), profile, true);
    std::vector<pugi::xml_node> entries;
    for (const pugi::xpath_node &n : XmlSelectNodes(dataFile, "//subitem/price_profile")) {
        const pugi::xml_attribute owner = n.node().attribute("profile_id");
        // Entries without profile_id are kept.
        if (owner && LeadingInt(owner.value()) == id)
            entries.push_back(n.node());
    }
    for (const pugi::xml_node entry : entries)
        XmlRemoveChild(entry.parent(), entry, true);
    return true;
}

int ApplyPriceProfile(CVelmDoc &doc, int id)
{
    const pugi::xml_node dataFile = DataFile(doc);
    if (!dataFile)
        return 0;
    int changed = 0;
    for (const pugi::xpath_node &n : XmlSelectNodes(dataFile, "//subitem")) {
        const pugi::xml_node subitem = n.node();
        // Subitems without an id are skipped, because the cached record is found by that id.
        if (subitem.attribute("id").empty())
            continue;
        const pugi::xml_node entry = EntryOf(subitem, id);
        QString price;
        // Subitems without an entry, or whose entry has no price or an empty one, keep their
        // current values.
        if (!entry || !XmlGetAttr(entry, "price", price) || price.isEmpty())
            continue;
        if (LeadingInt(entry.attribute("category_virtual").value()) == 1) {
            XmlRemoveAttr(subitem, "price", true);
        } else {
            XmlSetAttr(subitem, "price", price, true);
            XmlSetAttr(subitem, "name", XmlAttr(entry, "name"), true);
            QString group;
            if (XmlGetAttr(entry, "price_group", group))
                XmlSetAttr(subitem, "price_group", group, true);
            else
                XmlRemoveAttr(subitem, "price_group", true);
        }
        // An empty formula removes the subitem's price_ex, so a profile taken without a formula
        // restores that too.
        const QString formula = XmlAttr(entry, "price_ex");
        if (!formula.isEmpty())
            XmlSetAttr(subitem, "price_ex", formula, true);
        else
            XmlRemoveAttr(subitem, "price_ex", true);
        // The cached record is reloaded so it sees the new attributes. changed counts every
        // subitem that had an entry, whether or not a value differed.
        if (CNodeInfo *record = doc.FindCachedNode(LeadingInt(subitem.attribute("id").value())))
            record->Load();
        ++changed;
    }
    return changed;
}
