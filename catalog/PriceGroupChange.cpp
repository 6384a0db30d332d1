/*
 * Walks an estimate's items and subitems in grid order to move the subitems of one kind from the
 * source price group to the target group. Run picks the start element and ProcessItem numbers each
 * item (1., 1.2., ...). Each item then goes to ProcessChildren, which hands the item's subitems of
 * the kind to ProcessSubitem before it recurses into the child items. ProcessSubitem counts in
 * every pass, fills preview rows in Preview, and in Write takes the price from FindTargetPrice and
 * rewrites the subitem's attributes. The pass, the counts and m_rows are shared state that Run
 * resets, and SetGroups must have set the kind and groups before Run.
 */
#include "catalog/PriceGroupChange.h"

#include "catalog/PriceGroupRecalc.h"
#include "catalog/PricesDialogRules.h"

#include "core/CatalogCursor.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool HasAttr(pugi::xml_node node, const char *name)
{
    return !node.attribute(name).empty();
}

// A subitem without price_group counts as kNoPriceGroup; a present value is read by its leading
// integer.
int GroupOf(pugi::xml_node subitem)
{
    const pugi::xml_attribute group = subitem.attribute("price_group");
    return group ? LeadingInt(group.value()) : kNoPriceGroup;
}

// The children of the tag in the order of their `order`, ties in document
// order: gaps and duplicates in the orders leave nobody out.
std::vector<pugi::xml_node> OrderedChildren(pugi::xml_node element, const char *tag, int kind)
{
    struct Entry
    {
        int order;
        pugi::xml_node node;
    };
    std::vector<Entry> entries;
    const bool subitems = std::strcmp(tag, "subitem") == 0;
    for (pugi::xml_node child = element.child(tag); child; child = child.next_sibling(tag)) {
        const pugi::xml_attribute order = child.attribute("order");
        // Subitems are filtered by a type equal to the kind, not by order; a subitem without an
        // order gets INT_MAX and sorts after every ordered sibling.
        if (subitems) {
            if (LeadingInt(child.attribute("type").value()) != kind)
                continue;
        } else if (!order) {
            // The grid shows no item without an order; neither does the walk.
            continue;
        }
        entries.push_back({order ? LeadingInt(order.value()) : INT_MAX, child});
    }
    // stable_sort keeps document order among equal orders, so two subitems that both have order 3
    // stay in the order they appear.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    std::vector<pugi::xml_node> out;
    out.reserve(entries.size());
    for (const Entry &e : entries)
        out.push_back(e.node);
    return out;
}

} // namespace

void CPriceGroupChange::SetGroups(int kind, int sourceGroup, int targetGroup, const QString &targetText)
{
    m_kind = kind;
    m_source = sourceGroup;
    m_target = targetGroup;
    m_targetText = targetText;
}

void CPriceGroupChange::Run(Pass pass)
{
    m_pass = pass;
    m_existing = m_missing = m_written = 0;
    m_rows.clear();
    if (!m_doc || !m_doc->GetDom())
        return;
    // The notes are filled once per run with the target group's text and then copied into each
    // preview row.
    m_noteExists = FillPercentS(LoadString(kIdsPriceGroupNoteExists), {m_targetText});
    m_noteMissing = FillPercentS(LoadString(kIdsPriceGroupNoteMissing), {m_targetText});
    // Without a scope the walk starts at data_file.
    pugi::xml_node start = m_scope;
    if (!start)
        start = m_doc->GetDom()->child("data_file");
    if (!start)
        return;
    const pugi::xml_attribute type = start.attribute("type");
    // Only a type-0 item as the start is numbered 1. and has its own subitems processed; from any
    // other start only child items are walked, so subitems directly under it are not visited.
    if (type && std::strcmp(start.name(), "item") == 0 && LeadingInt(type.value()) == 0)
        ProcessItem(start, 1, QString());
    else
        ProcessChildren(start, QString(), false);
}

int CPriceGroupChange::ProcessItem(pugi::xml_node item, int number, const QString &prefix)
{
    // Numbers nest through the prefix: the second numbered child of item 1. becomes 1.2.
    const QString numberText = prefix + QString::number(number) + QLatin1Char('.');
    int last = -1;
    // Only the preview needs the item's own row; in Preview an item without a type yields no row
    // and its subtree is not walked.
    if (m_pass == Preview) {
        const pugi::xml_attribute type = item.attribute("type");
        if (!type)
            return -1;
        const int kind = LeadingInt(type.value());
        QString caption;
        if (!XmlGetLocalizedName(item, caption, false) || caption.isEmpty())
            caption = LoadString(kind == 2 ? kIdsSubtotal : kIdsUnnamed);
        Row row;
        row.cells[0] = numberText + QLatin1Char(' ') + caption;
        row.image = 8 * NodeKindIndex(kind) + 1;
        m_rows.push_back(row);
        last = int(m_rows.size()) - 1;
    }
    // Subitems come before child items so that the first of them can share the item's row; the
    // result is the highest row index the subtree filled, or -1.
    const int fromSubitems = ProcessChildren(item, numberText, true);
    const int fromItems = ProcessChildren(item, numberText, false);
    return std::max({last, fromSubitems, fromItems});
}

int CPriceGroupChange::ProcessChildren(pugi::xml_node element, const QString &prefix, bool subitems)
{
    const std::vector<pugi::xml_node> children = OrderedChildren(element, subitems ? "subitem" : "item", m_kind);
    if (children.empty())
        return -1;
    // The first subitem listed here shares the row of its item.
    bool intoLastRow = true;
    int last = -1;
    // Only the items that OrderedChildren kept take a number, so an item without an order shifts
    // no numbering.
    int number = 0;
    for (const pugi::xml_node child : children) {
        if (subitems)
            ProcessSubitem(child, intoLastRow, last);
        else
            last = std::max(last, ProcessItem(child, ++number, prefix));
    }
    return last;
}

bool CPriceGroupChange::FindTargetPrice(pugi::xml_node subitem, double &price) const
{
    CCatalogCursor prices;
    int first = -1;
    // The first price row whose group equals the target wins; an empty price_group counts as no
    // group, and an empty amount gives a price of 0.
    if (!FindCatalogResources(subitem, &prices, first) || !prices.IsOpen())
        return false;
    for (; !prices.IsEof(); prices.MoveNext()) {
        QString group, amount;
        const bool hasGroup = prices.GetField("price_group", group) && !group.isEmpty();
        if ((hasGroup ? LeadingInt(group) : kNoPriceGroup) != m_target)
            continue;
        price = prices.GetField("amount", amount) && !amount.isEmpty() ? ParseNumber(amount) : 0;
        return true;
    }
    return false;
}

void CPriceGroupChange::ProcessSubitem(pugi::xml_node subitem, bool &intoLastRow, int &lastRow)
{
    // A subitem missing any of id, type, name or price is neither counted nor listed.
    if (!HasAttr(subitem, "id") || !HasAttr(subitem, "type") || !HasAttr(subitem, "name") || !HasAttr(subitem, "price"))
        return;
    const int group = GroupOf(subitem);
    // When the source and target groups are the same, each matching subitem counts as coming from
    // the source and never as existing.
    const bool fromSource = group == m_source;
    if (!fromSource && group != m_target)
        return;
    double newPrice = 0;
    // The lookup runs in every pass, so Count already tallies the missing subitems.
    const bool found = fromSource && FindTargetPrice(subitem, newPrice);
    if (!fromSource)
        ++m_existing;
    else if (!found)
        ++m_missing;

    if (m_pass == Preview) {
        // A new row opens unless this is the item's first subitem and a row exists; after that
        // each subitem gets its own row.
        if (!(intoLastRow && !m_rows.empty()))
            m_rows.push_back(Row());
        intoLastRow = false;
        lastRow = int(m_rows.size()) - 1;
        Row &row = m_rows.back();
        row.cells[1] = XmlAttr(subitem, "name");
        if (fromSource) {
            row.cells[2] = XmlAttr(subitem, "price");
            if (found)
                row.cells[3] = FormatFixed(newPrice, 2);
            else
                row.cells[4] = m_noteMissing;
        } else {
            // A subitem already in the target group keeps its price, which is shown as the after
            // price with the exists note.
            row.cells[3] = XmlAttr(subitem, "price");
            row.cells[4] = m_noteExists;
        }
        return;
    }
    // Count ends here, and Write skips any subitem without a target price, so it stays in the
    // source group.
    if (m_pass != Write || !found)
        return;
    const int id = LeadingInt(subitem.attribute("id").value());
    CNodeInfo *cached = m_doc->FindCachedNode(id);
    // A subitem whose node is not cached is left unwritten and is not counted.
    if (!cached)
        return;
    // Moving into no group removes price_group instead of storing kNoPriceGroup, which GroupOf
    // reads back the same way.
    if (m_target == kNoPriceGroup)
        XmlRemoveAttr(subitem, "price_group", true);
    else
        XmlSetAttr(subitem, "price_group", QString::number(m_target), true);
    XmlSetAttr(subitem, "price", VariantNumberText(newPrice), true);
    // Load runs after both attributes have changed.
    cached->Load();
    ++m_written;
}

QString PriceGroupChangeWarning(unsigned formatId, int missing, int existing, const QString &targetText)
{
    if (!missing && !existing)
        return {};
    // The newline separates the texts only when a missing text exists. With only existing
    // subitems, the format gets an empty string, an empty string and the existing text.
    const QString missingText = missing ? FillPercentS(LoadString(kIdsPriceGroupMissingText), {targetText}) : QString();
    const QString existingText =
        existing ? FillPercentS(LoadString(kIdsPriceGroupExistsText), {targetText}) : QString();
    return FillPercentS(LoadString(formatId),
                        {missingText, missingText.isEmpty() ? QString() : QStringLiteral("\n"), existingText});
}
