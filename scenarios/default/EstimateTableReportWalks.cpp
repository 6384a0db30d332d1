// The walks over the calculator's tree before the body is written:
// numbering with the report records and footnotes, the sums of categories
// and subtotals, and the release of the records.
#include "scenarios/default/EstimateTableReport.h"

#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "print/ReportInParam.h"

#include <algorithm>
#include <cstring>

namespace {
// Bit of an item's item_fmt number that makes it an alternative: it takes its previous sibling's
// counter and a letter instead of advancing the counter.
constexpr int kAlternativeBit = 0x40;
// Outside change acts, a work or group with any of these bits in its formatFlags counts as
// excluded in SumEntries.
constexpr int kExcludedFlags = 0xF0;
// Decimals of a priced category's hours, which are derived from its labour amount.
constexpr int kHourDecimals = 4;

// The kinds SumEntries sums; every other kind, and every cost record, is passed over together with
// its subtree.
bool IsWorkOrGroup(int kind)
{
    return kind == tikWork || kind == tikCategory || kind == tikSubtotal;
}

// An item's printed number: its parent's, its own counter, the letter of an
// alternative (none for others) and a point, as in "2.3." or "2.3A.".
QString ItemNumber(const QString &prefix, int counter, QStringView letter = {})
{
    // Twelve places hold any unsigned int, whose largest value has ten digits. For prefix "2.",
    // counter 3 and letter "A", n is 1 and the string is sized 2 + 1 + 1 + 1 = 5.
    char16_t digits[12];
    int n = 0;
    auto value = unsigned(counter);
    // Digits come out lowest first and are reversed when copied below.
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    // Sized exactly, so every uninitialized character is written by the copies below.
    QString number(prefix.size() + n + letter.size() + 1, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(number.data());
    out = std::copy_n(reinterpret_cast<const char16_t *>(prefix.utf16()), prefix.size(), out);
    out = std::reverse_copy(digits, digits + n, out);
    out = std::copy_n(letter.utf16(), letter.size(), out);
    *out = u'.';
    return number;
}

// Adds the amounts and the total hours only; the target's number, level, hourly rate and unit
// hours stay as they are.
void AddRecord(CReportItemData &to, const CReportItemData &from)
{
    to.totalAmounts.Add(from.totalAmounts);
    to.unitAmounts.Add(from.unitAmounts);
    to.totalHours += from.totalHours;
}
} // namespace

// Set 3 takes budget prices when the input parameters ask for them, set 2 takes raised prices when
// profitType is 2, and set 1 takes plain prices otherwise. CopyAmounts, ComputeRecordValues and
// the labour hours all choose by it.
int CEstimateTableReport::PriceSet() const
{
    if (pInParam && pInParam->bBudgetPrices)
        return 3;
    return profitType == 2 ? 2 : 1;
}

// True when the element is marked in the change act being printed. It is marked when its format
// has the on or off comment bit, chosen by m_changeActSelection, its matching is-date attribute is
// 1, and its date lies between m_changeActFrom and m_changeActTo, both ends included. With
// orAncestor, any item element above it counts too, up to the first element that is not an item.
bool CEstimateTableReport::InChangeAct(pugi::xml_node element, bool orAncestor) const
{
    const bool switchedOn = m_changeActSelection != 0;
    for (pugi::xml_node n = element; n && std::strcmp(n.name(), "item") == 0; n = n.parent()) {
        const int format = ParseIntUtf8(n.attribute("item_fmt").value());
        const pugi::xml_attribute isDate =
            n.attribute(switchedOn ? "item_fmt_tim_on_is_date" : "item_fmt_tim_off_is_date");
        const pugi::xml_attribute date = n.attribute(switchedOn ? "item_fmt_tim_on_date" : "item_fmt_tim_off_date");
        if ((format & (switchedOn ? CItemFormat::kOnComment : CItemFormat::kOffComment)) &&
            ParseIntUtf8(isDate.value()) == 1 && date) {
            // Day numbers compare unsigned, as the calculator's date filter does.
            const auto day = uint32_t(ParseIntUtf8(date.value()));
            if (m_changeActFrom <= day && day <= m_changeActTo)
                return true;
        }
        // Without orAncestor only the element itself is looked at.
        if (!orAncestor)
            break;
    }
    return false;
}

// Every item passes when there are no input parameters or no subcontractor filter.
bool CEstimateTableReport::FilterAccepts(const CItemInfo *item) const
{
    const SubcontractorSelection *filter = pInParam ? pInParam->pSubcontractorFilter : nullptr;
    return !filter || filter->contains(item->m_subcontractorKey.GetKey());
}

// When the chosen source, the budget or the calculation, is missing, data keeps the amounts it
// had.
void CEstimateTableReport::CopyAmounts(const CItemInfo *item, CReportItemData &data) const
{
    switch (PriceSet()) {
    case 3:
        if (item->m_pBudget) {
            data.totalAmounts = item->m_pBudget->budgetTotal;
            data.unitAmounts = item->m_pBudget->budgetUnit;
        }
        break;
    case 2:
        if (item->m_pCalc) {
            data.totalAmounts = item->m_pCalc->raisedTotal;
            data.unitAmounts = item->m_pCalc->raisedUnit;
        }
        break;
    default:
        if (item->m_pCalc) {
            data.totalAmounts = item->m_pCalc->plainTotal;
            data.unitAmounts = item->m_pCalc->plainUnit;
        }
        break;
    }
}

// unitValue is the record's price for the current set times the record's quantity, in the
// currency's sum decimals; total is that times the work's quantity, to 2 decimals. Example: a
// record of quantity 2 at price 5.25, in a work of quantity 3, gives unitValue 10.5 and total
// 31.5. With special 1 the total becomes 0. With special 2 the total stays 10.5, and if noAmount
// is also 2, unitValue becomes 10.5 / 3 = 3.5.
void CEstimateTableReport::ComputeRecordValues(CRecordValues &values, const CSubitemInfo *record,
                                               const CItemInfo *work) const
{
    const CSubitemInfo::CalcValue price = PriceSet() == 3   ? CSubitemInfo::cvBudget
                                          : PriceSet() == 2 ? CSubitemInfo::cvRaised
                                                            : CSubitemInfo::cvUnit;
    values.price = record->HasCalcValue(price) ? record->m_calcValue[price] : 0.0;
    const int decimals = SumDecimals(currencyDecPlaces);
    values.unitValue = RoundTo(record->m_dQuantity * values.price, decimals);
    // The calculator's special value wins over the record's own when the record has one.
    const int special = record->HasCalcValue(CSubitemInfo::cvSpecial) ? record->m_nCalcSpecial : record->GetSpecial();
    const double quantity = work->m_dQuantity;
    values.total = special == 1 ? 0.0 : RoundTo((special == 2 ? 1.0 : quantity) * values.unitValue, 2);
    // A fixed sum spread over the work's quantity; nothing to spread over 0.
    if (special == 2 && noAmount == 2)
        values.unitValue = quantity != 0 ? RoundTo(values.unitValue / quantity, decimals) : 0.0;
}

// Values for each of the work's records, in m_linked order, kept in the reused
// Scratch().recordValues vector. A later resize of that vector may move them, so the pointer holds
// only until then.
const CRecordValues *CEstimateTableReport::RecordValues(const CItemInfo *work)
{
    std::vector<CRecordValues> &values = Scratch().recordValues;
    values.resize(work->m_linked.size());
    for (size_t k = 0; k < values.size(); ++k)
        ComputeRecordValues(values[k], work->m_linked[k], work);
    return values.data();
}

// m_entryById is emptied on every call, and a walk from the root also drops the previous report's
// entries and values. The row count starts from the entries already held, so a walk below an item
// reserves room for those plus its subtree. Returns the number of works the subcontractor filter
// accepts.
int CEstimateTableReport::NumberItems(const IEstimateTree &tree, TreeItem parent, int level, const QString &prefix)
{
    m_entryById.clear();
    if (parent == TVI_ROOT) {
        m_entries.clear();
        m_recordValues.clear();
        m_askedValues.clear();
    }
    // An entry for every row below: entries are large, and a growing list
    // would copy them and touch twice their memory.
    size_t rows = m_entries.size();
    WalkTreeBelow(tree, parent, [&](TreeItem) {
        ++rows;
        return TreeWalk::Descend;
    });
    m_entries.reserve(rows);
    return WalkItems(tree, parent, level, prefix);
}

// Appends an entry for each child that has a cached node, in tree order. Each entry is numbered
// and its footnote noted, and works also get their amounts and hours. Each child's children are
// walked before its next sibling, so an entry's subtree is the run of entries up to its end.
// Returns the number of works below parent that pass the filter.
int CEstimateTableReport::WalkItems(const IEstimateTree &tree, TreeItem parent, int level, const QString &prefix)
{
    CVelmDoc *doc = Document();
    CEstimateCalc *calc = Calculator();
    // Without a document nothing is appended.
    if (!doc)
        return 0;
    const bool filtered = pInParam->pSubcontractorFilter != nullptr;
    const char *printSuffix = PrintSuffix();
    const bool keepValues = RecordRowsShown();
    int printed = 0;
    // counter and letters start again for each list of siblings.
    int counter = 0;
    int letters = 0;
    for (TreeItem t = tree.GetChildItem(parent); t != kNoTreeItem; t = tree.GetNextSiblingItem(t)) {
        CNodeInfo *node = doc->FindCachedNode(tree.GetItemData(t));
        // A child without a cached node gets no entry and takes no number, and its subtree is not
        // walked.
        if (!node)
            continue;
        const pugi::xml_node element = node->m_node;
        // What the walk and the body read of the element, from one look at
        // its attributes.
        CElementAttributes attributes;
        attributes.Read(element, printSuffix);
        const char *format = attributes.format[0];
        const char *comment = attributes.comment ? attributes.comment : "";
        const char *motive = attributes.motive ? attributes.motive : "";
        const char *code = attributes.code ? attributes.code : "";
        const bool hasCode = *code != 0;
        const int index = int(m_entries.size());
        // The entry is filled before the walk goes below it: the children
        // are appended after it and may move it.
        QString number;
        int kind = 0;
        {
            CEntry &entry = m_entries.emplace_back();
            entry.item = t;
            entry.node = node;
            entry.kind = kind = tree.GetItemKind(t);
            entry.formatFlags = format ? ItemFormatFlags(element) : 0;
            entry.attributes = attributes;
            entry.type = ParseIntUtf8(attributes.type ? attributes.type : "");
            CReportItemData &data = entry.data;
            data.level = level;

            // With no_numbers_on_first_level the top level gets no numbers and leaves its counters
            // unchanged. The levels below still count, from an empty prefix, as in "1.".
            if (level > 0 || !printSettings.no_numbers_on_first_level) {
                // A cost record's number only shows in its footnote and in
                // the numbers below it: most records need none written.
                const bool written = !node->m_bSubitem || *comment || tree.GetChildItem(t) != kNoTreeItem;
                // Siblings normal, alternative, alternative, normal under "2." are written "2.1.",
                // "2.1A.", "2.1B.", "2.2.". An alternative before any counted sibling takes
                // counter 0, as in "2.0A.".
                if (ParseIntUtf8(format ? format : "") & kAlternativeBit) {
                    const auto letter = char16_t(u'A' + letters);
                    if (written)
                        data.number = ItemNumber(prefix, counter, QStringView(&letter, 1));
                    ++letters;
                } else {
                    // An item flagged iffNotOnYet repeats its previous sibling's counter instead
                    // of taking a new one.
                    if (!(entry.formatFlags & iffNotOnYet))
                        ++counter;
                    if (written)
                        data.number = ItemNumber(prefix, counter);
                    letters = 0;
                }
            }

            if (*comment) {
                // noteIndex is the footnote's 1-based position in footnotes.
                footnotes << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(comment), data.number);
                data.noteIndex = int(footnotes.size());
            }

            // Only works that are not cost records get values and hours here; groups are summed
            // later by SumEntries.
            if (kind == tikWork && !node->m_bSubitem) {
                auto *work = static_cast<CItemInfo *>(node);
                const bool printedWork = FilterAccepts(work);
                // The records' values are made with their rows, which may
                // be made on several threads, unless the rows may wait;
                // here only whether each cost kind has a total matters, and
                // that is soon known.
                entry.valued = keepValues;
                // Only when the body may wait are the record values kept in m_recordValues, from
                // firstRecord on and in m_linked order; otherwise NoteKindsWithTotals computes
                // them itself.
                if (keepValues && bodyMayWait) {
                    entry.firstRecord = int(m_recordValues.size());
                    for (const CSubitemInfo *record : work->m_linked)
                        ComputeRecordValues(m_recordValues.emplace_back(), record, work);
                }
                if (printedWork)
                    NoteKindsWithTotals(work, entry.firstRecord >= 0 ? &m_recordValues[size_t(entry.firstRecord)]
                                                                     : nullptr);
                // Only works the filter accepts count as printed, take their amounts, and clear
                // noMotive and noCode.
                if (printedWork) {
                    ++printed;
                    CopyAmounts(work, data);
                    if (*motive)
                        noMotive = 0;
                    if (hasCode)
                        noCode = 0;
                }
                // Hours are taken for every work, whether the filter accepts it or not.
                if (calc) {
                    CLabourHours hours;
                    calc->GetLabourHours(t, PriceSet(), hours);
                    data.hourlyRate = hours.hourlyRate;
                    data.unitHours = hours.unitHours;
                    data.totalHours = hours.totalHours;
                }
            }
            number = data.number;
        }

        // The children are numbered under this item's number, which is empty when the level is
        // unnumbered.
        const int below = WalkItems(tree, t, level + 1, number);
        // end is one past the last entry of this item's subtree; SumEntries jumps over subtrees by
        // it.
        m_entries[size_t(index)].end = int(m_entries.size());
        printed += below;
        // A group's code clears noCode when some work below it is printed, or when no filter is
        // set.
        if ((kind == tikCategory || kind == tikSubtotal) && (below > 0 || !filtered) && hasCode)
            noCode = 0;
    }
    return printed;
}

// Clears noLabour, noMaterials, noMachinery or noOther when the work has a record of that kind
// with a nonzero total. values holds the work's kept record values in m_linked order, or is null,
// in which case each value is computed as needed.
void CEstimateTableReport::NoteKindsWithTotals(const CItemInfo *work, const CRecordValues *values)
{
    // Mostly the first works have a total of every kind.
    if (!noLabour && !noMaterials && !noMachinery && !noOther)
        return;
    for (size_t k = 0; k < work->m_linked.size(); ++k) {
        const CSubitemInfo *record = work->m_linked[k];
        int *empty = nullptr;
        // Record types 32, 64, 128 and 256 map to the four flags; records of any other type are
        // not looked at.
        switch (record->m_nType) {
        case 32:
            empty = &noLabour;
            break;
        case 64:
            empty = &noMaterials;
            break;
        case 128:
            empty = &noMachinery;
            break;
        case 256:
            empty = &noOther;
            break;
        default:
            break;
        }
        // A kind already known to have a total needs no new value.
        if (!empty || !*empty)
            continue;
        CRecordValues own;
        if (!values)
            ComputeRecordValues(own, record, work);
        if ((values ? values[k] : own).total != 0)
            *empty = 0;
    }
}

// A linear search over the entries; returns -1 when item has none.
int CEstimateTableReport::FindEntry(TreeItem item) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].item == item)
            return int(i);
    return -1;
}

// Sums the entries of parent's subtree into their records, or all entries when parent is the root.
// It reads the entries of the last NumberItems rather than the tree, and a parent FindEntry cannot
// find sums nothing.
void CEstimateTableReport::SumItems(const IEstimateTree &tree, TreeItem parent, CReportItemData *parentRecord,
                                    CReportItemData *running, bool inherited)
{
    Q_UNUSED(tree);
    if (!Document())
        return;
    if (parent == TVI_ROOT) {
        SumEntries(0, int(m_entries.size()), parentRecord, running, inherited);
    } else if (const int index = FindEntry(parent); index >= 0) {
        SumEntries(index + 1, m_entries[size_t(index)].end, parentRecord, running, inherited);
    }
}

void CEstimateTableReport::SumEntries(int begin, int end, CReportItemData *parentRecord, CReportItemData *running,
                                      bool inherited)
{
    CEstimateCalc *calc = Calculator();
    // Stepping to entry.end visits only the direct children of the range; a category walks its own
    // children through the recursion below.
    for (int i = begin; i < end; i = m_entries[size_t(i)].end) {
        CEntry &entry = m_entries[size_t(i)];
        CNodeInfo *node = entry.node;
        const int kind = entry.kind;
        if (node->m_bSubitem || !IsWorkOrGroup(kind))
            continue;
        CReportItemData &record = entry.data;
        // A change act sums only its own positions, whatever their state on
        // the calculation date.
        const bool excluded = doc_changes ? !InChangeAct(node->m_node, true)
                                          : inherited || (entry.formatFlags & kExcludedFlags) != 0;
        // Outside change acts, positions below an excluded category are still added, so the
        // category shows its own sum. A category excluded by its own flags, under a parent that is
        // not excluded, stays out of its parent's sums.
        const bool added = !excluded || (inherited && !doc_changes);

        // A subtotal shows the running sums at its place and adds to nothing, so works after it
        // keep adding onto the same running total.
        if (kind == tikSubtotal) {
            record.totalAmounts = running->totalAmounts;
            record.unitAmounts = running->unitAmounts;
            record.totalHours = running->totalHours;
        } else if (kind == tikCategory) {
            // Children sum into the category's record, and the works among them into running as
            // well.
            SumEntries(i + 1, entry.end, &record, running, excluded && !doc_changes);
            auto *category = static_cast<CItemInfo *>(node);
            // A category the calculator prices itself drops the sums of its children.
            if (calc && calc->HasPricedSubitem(category)) {
                // Valued by its own cost records alone, as the calculator
                // values it.
                record.totalAmounts.Clear();
                record.unitAmounts.Clear();
                if (!excluded) {
                    CReportItemData own;
                    CopyAmounts(category, own);
                    record.totalAmounts = own.totalAmounts;
                    record.unitAmounts = own.totalAmounts;
                }
                // With labour 150 and an hour cost of 12 the hours are 12.5; an hour cost of 0 or
                // less gives 0 hours.
                const double hourCost = printSettings.ex_lbn501.lbn_hour_cost;
                record.totalHours =
                    hourCost > 0 ? RoundTo(record.totalAmounts[ccLabour] / hourCost, kHourDecimals) : 0.0;
            }
            // A category adds to its parent but not to running, which already received its works
            // during the recursion.
            if (added && parentRecord)
                AddRecord(*parentRecord, record);
        } else if (added) {
            // A work adds to the running total and to its parent.
            AddRecord(*running, record);
            if (parentRecord)
                AddRecord(*parentRecord, record);
        }
    }
}

void CEstimateTableReport::FreeItemData(const IEstimateTree &tree, TreeItem parent)
{
    // The entries live in the builder, not on the tree's items: the whole
    // report's go at once.
    Q_UNUSED(tree);
    Q_UNUSED(parent);
    m_entries.clear();
    m_recordValues.clear();
    m_askedValues.clear();
    m_entryById.clear();
}

// Searches depth first and returns true as soon as a work that is not a cost record passes the
// filter anywhere below item. Children without a cached node are still searched below.
bool CEstimateTableReport::HasFilteredWork(const IEstimateTree &tree, TreeItem item) const
{
    CVelmDoc *doc = Document();
    if (!doc)
        return false;
    for (TreeItem t = tree.GetChildItem(item); t != kNoTreeItem; t = tree.GetNextSiblingItem(t)) {
        CNodeInfo *node = doc->FindCachedNode(tree.GetItemData(t));
        if (tree.GetItemKind(t) == tikWork && node && !node->m_bSubitem &&
            FilterAccepts(static_cast<CItemInfo *>(node)))
            return true;
        if (HasFilteredWork(tree, t))
            return true;
    }
    return false;
}
