/*
 * Fills combo boxes from the classifier cache. FillCombo lists types and FillInPlaceList lists
 * resources; each filters by kind, by the auxiliary flag and by an optional filter id, collecting
 * Entry values that Fill then puts into the widget. Fill either keeps the order of the cache's
 * maps or sorts by each entry's order value through CSortedIndex, and then selects the entry
 * holding selectId.
 */
#include "core/gui/ClassifierCacheGui.h"

#include "core/ClassifierCache.h"
#include "core/SortedIndex.h"
#include "core/gui/ComboHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <vector>

namespace {

// One list line: the id kept as item data, the order used when sorting, and the name shown.
struct Entry
{
    int id;
    int order;
    QString name;
};

// Entries in the map's own order, or by order through the sorted index
// (whose rule for equal orders the lists keep).
int Fill(QComboBox *combo, const std::vector<Entry> &entries, int selectId, bool sorted)
{
    if (QLineEdit *edit = combo->lineEdit(); edit && edit->hasSelectedText())
        edit->del();
    combo->clear();
    if (sorted) {
        // The map goes from an entry's position in entries to its order, and each built index
        // slot's payload gives that position back. For example, orders {5, 2} produce position 1
        // first, then position 0.
        CSortedIndex::IntMap orders;
        for (int i = 0; i < int(entries.size()); ++i)
            orders.insert(i, entries[size_t(i)].order);
        CSortedIndex index;
        index.SetIntMap(&orders);
        index.Build();
        for (int p = 0; p < index.GetCount(); ++p) {
            const Entry &e = entries[size_t(index.GetAt(p)->payload)];
            combo->addItem(e.name, e.id);
        }
    } else {
        for (const Entry &e : entries)
            combo->addItem(e.name, e.id);
    }
    // When no entry holds selectId, entry 0 is selected; an empty list selects nothing.
    SelectComboByData(combo, selectId);
    return combo->count();
}

} // namespace

int FillCombo(const CClassifierCache &cache, QComboBox *combo, int kind, bool auxiliary, int selectId,
              int resourceFilter, bool sorted)
{
    if (!combo)
        return 0;
    std::vector<Entry> entries;
    for (const auto &t : cache.Types()) {
        const ClassifierType &type = *t.second;
        // The auxiliary flag is compared with 1 or 0, matching the bool argument.
        if (type.kind != kind || type.auxiliary != (auxiliary ? 1 : 0))
            continue;
        // A resource filter of 0 keeps every type; otherwise only types whose resources set holds
        // that id are kept.
        if (resourceFilter && !type.resources.count(resourceFilter))
            continue;
        entries.push_back({type.id, type.order, type.name});
    }
    return Fill(combo, entries, selectId, sorted);
}

int FillInPlaceList(const CClassifierCache &cache, QComboBox *list, int kind, bool auxiliary, int selectId,
                    int typeFilter, bool sorted)
{
    if (!list)
        return 0;
    std::vector<Entry> entries;
    for (const auto &r : cache.Resources()) {
        const ClassifierResource &resource = *r.second;
        if (resource.kind != kind || resource.auxiliary != (auxiliary ? 1 : 0))
            continue;
        // A type filter of 0 keeps every resource; otherwise only resources of that type id are
        // kept.
        if (typeFilter && resource.typeId != typeFilter)
            continue;
        entries.push_back({resource.id, resource.order, resource.name});
    }
    return Fill(list, entries, selectId, sorted);
}
