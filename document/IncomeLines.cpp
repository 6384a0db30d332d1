/*
 * Reads and writes the estimate's income lines, kept as "percentage" children of the income
 * element, and the own marks and budgets of the subcontractors listed under the general element.
 * Load takes the lines in the order CSortedIndex gives them and skips any without an id and a
 * type. Save replaces every line, setting order to the line's position in m_lines.
 * ConvertOldIncome turns an income element that still has the salary/transportation/business
 * attributes into lines. ApplyIncomeLinesToPrice walks the lines in order, adding each matching
 * percentage line's share of a base to a price.
 */
#include "document/IncomeLines.h"

#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>

namespace {
// Attribute names of the components, in the lines' order.
constexpr const char *kComponentAttrs[4] = {"sal", "mat", "amo", "oth"};

// Leaves value untouched when the attribute is absent, so the caller's default survives; the
// result says whether it was present.
bool ReadInt(pugi::xml_node node, const char *name, int &value)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return false;
    value = LeadingInt(a.value());
    return true;
}

// The same contract for numbers: value is written only when XmlAttrNumber reports the attribute
// present.
bool ReadNumber(pugi::xml_node node, const char *name, double &value)
{
    bool present = false;
    const double v = XmlAttrNumber(node, name, &present);
    if (present)
        value = v;
    return present;
}

bool SetInt(pugi::xml_node node, const char *name, int value, bool mark)
{
    return XmlSetAttr(node, name, QString::number(value), mark);
}

// Only these types carry sal/mat/amo/oth values; for any other type ReadLine reads no components.
bool HasLineComponents(int type)
{
    return type == iltPercentage || type == iltFixedSum || type == iltDiscount || type == iltIncluded;
}

CIncomeLine ReadLine(pugi::xml_node p)
{
    CIncomeLine line;
    ReadInt(p, "id", line.m_nId);
    ReadInt(p, "type", line.m_nType);
    if (const pugi::xml_attribute name = p.attribute("name"))
        line.m_strName = QString::fromUtf8(name.value());
    ReadInt(p, "type_ex", line.m_nTypeEx);
    if (HasLineComponents(line.m_nType)) {
        // Each flag records whether the attribute exists, so an absent component stays apart from
        // one written as zero.
        for (int c = 0; c < 4; ++c)
            line.m_bComponent[c] = ReadNumber(p, kComponentAttrs[c], line.m_dValue[c]);
    }
    ReadInt(p, "special", line.m_nSpecial);
    ReadInt(p, "f2", line.m_nF2);
    // A line names either a group of subcontractors or a single one.
    if (!ReadInt(p, "subcontractor_type", line.m_nSubcontractorType)) {
        if (ReadInt(p, "subcontractor_id", line.m_nSubcontractorId))
            line.m_nSubcontractorType = ilsSingle;
    }
    // interm 2 takes its base from a subtotal named by interm_id; without that id the line falls
    // back to interm 0.
    if (ReadInt(p, "interm", line.m_nInterm) && line.m_nInterm == 2) {
        if (!ReadInt(p, "interm_id", line.m_nIntermId))
            line.m_nInterm = 0;
    }
    return line;
}

// order is not kept in CIncomeLine; Save passes the index, so lines are renumbered 0, 1, 2 on each
// save. The optional attributes are written under the same conditions ReadLine reads them.
void WriteLine(pugi::xml_node p, const CIncomeLine &line, int order, bool mark)
{
    SetInt(p, "id", line.m_nId, mark);
    SetInt(p, "order", order, mark);
    XmlSetAttr(p, "name", line.m_strName, mark);
    SetInt(p, "type", line.m_nType, mark);
    SetInt(p, "type_ex", line.m_nTypeEx, mark);
    for (int c = 0; c < 4; ++c)
        if (line.m_bComponent[c])
            XmlSetAttr(p, kComponentAttrs[c], VariantNumberText(line.m_dValue[c]), mark);
    SetInt(p, "special", line.m_nSpecial, mark);
    SetInt(p, "f2", line.m_nF2, mark);
    SetInt(p, "interm", line.m_nInterm, mark);
    const int who = line.m_nSubcontractorType;
    if (who == ilsAll || who == ilsOwn || who == ilsOthers)
        SetInt(p, "subcontractor_type", who, mark);
    if (who == ilsSingle)
        SetInt(p, "subcontractor_id", line.m_nSubcontractorId, mark);
    if (line.m_nInterm == 2)
        SetInt(p, "interm_id", line.m_nIntermId, mark);
}
} // namespace

// Only percentage lines qualify, and absent or zero components are ignored. Example: sal 5, mat 0,
// amo 5 gives true with 5; sal 5, mat 3 gives false, leaving percentage at 5. A line with all
// components zero gives true with 0.
bool CIncomeLine::GetCommonPercentage(double &percentage) const
{
    percentage = 0;
    if (m_nType != iltPercentage)
        return false;
    bool found = false;
    for (int c = 0; c < 4; ++c) {
        if (!m_bComponent[c] || m_dValue[c] == 0)
            continue;
        if (!found) {
            percentage = m_dValue[c];
            found = true;
        } else if (m_dValue[c] != percentage) {
            return false;
        }
    }
    return true;
}

// Any kind other than these three values maps to ilcOther; the result indexes m_bComponent and
// m_dValue in ApplyIncomeLinesToPrice.
int CIncomeLine::ComponentOfKind(int kind)
{
    switch (kind) {
    case 32:
        return ilcLabour;
    case 64:
        return ilcMaterials;
    case 128:
        return ilcMachinery;
    default:
        return ilcOther;
    }
}

// Without an income element the lines and VAT fields keep their earlier values, but both
// subcontractor maps are still cleared. With skipCorrections the two delta fields keep whatever
// they held.
bool CIncomeLines::Load(pugi::xml_node document, bool skipCorrections)
{
    if (!document)
        return false;
    if (const pugi::xml_node income = IncomeElement(document)) {
        m_lines.clear();
        const pugi::xpath_node_set children = XmlSelectNodes(income, "percentage");
        CSortedIndex index;
        // Each index entry's payload is the position of its node in children.
        index.SetNodeList(&children, CSortedIndex::SortOrder);
        index.Build();
        for (int i = 0; i < index.GetCount(); ++i) {
            const pugi::xml_node p = children[size_t(index.GetAt(i)->payload)].node();
            if (!p.attribute("id") || !p.attribute("type"))
                continue;
            m_lines.push_back(ReadLine(p));
        }

        ReadInt(income, "vat_on", m_nVatOn);
        if (ReadNumber(income, "vat", m_dVat))
            m_dLoadedVat = m_dVat;
        if (!skipCorrections) {
            ReadNumber(income, "delta_before_vat", m_dDeltaBeforeVat);
            ReadNumber(income, "delta_grand_total", m_dDeltaGrandTotal);
        }
        int onDate = 0;
        if (ReadInt(income, "is_on_date", onDate))
            m_bIsOnDate = onDate == 1;
        const QDateTime date = XmlGetDate(income, "on_date");
        // An invalid or missing date leaves m_onDate as it was.
        if (date.isValid())
            m_onDate = date.date();
    }

    m_mapOwn.clear();
    m_mapBudget.clear();
    if (const pugi::xml_node list = GeneralElement(document).child("subcontractors")) {
        for (pugi::xml_node s = list.child("subcontractor"); s; s = s.next_sibling("subcontractor")) {
            int id = 0;
            if (!ReadInt(s, "id", id))
                continue;
            // Ids become uint32_t keys; Save casts them back, restoring the same int.
            const auto key = static_cast<uint32_t>(id);
            int own = 0;
            // Every listed subcontractor with an id gets an entry, 1 only when own is exactly 1,
            // so Save writes an own mark for each of them.
            m_mapOwn[key] = ReadInt(s, "own", own) && own == 1 ? 1 : 0;
            double budget = 0;
            // A budget entry exists only when the attribute is present; GetSubcontractorBudget
            // reports false otherwise.
            if (ReadNumber(s, "budget", budget))
                m_mapBudget[key] = budget;
        }
    }
    return true;
}

// Only own marks go back to the subcontractor list; budgets are read by Load but not written here.
// With skipCorrections the delta attributes already in the document stay as they are.
bool CIncomeLines::Save(pugi::xml_node document, bool markModified, bool skipCorrections) const
{
    if (!document)
        return false;
    const bool mark = markModified;
    // Written only to its one place: a block kept elsewhere moves there.
    if (const pugi::xml_node income = PlaceIncomeElement(document, false, mark)) {
        // Every existing line element is removed first, so lines deleted from m_lines do not
        // linger.
        XmlRemoveAllSelected(income, "percentage", mark);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const pugi::xml_node p = XmlCreateElement(income, "percentage", QString(), mark, true);
            if (p)
                WriteLine(p, m_lines[i], int(i), mark);
        }
        SetInt(income, "vat_on", m_nVatOn, mark);
        XmlSetAttr(income, "vat", VariantNumberText(m_dVat), mark);
        if (!skipCorrections) {
            XmlSetAttr(income, "delta_before_vat", VariantNumberText(m_dDeltaBeforeVat), mark);
            XmlSetAttr(income, "delta_grand_total", VariantNumberText(m_dDeltaGrandTotal), mark);
        }
        SetInt(income, "is_on_date", m_bIsOnDate ? 1 : 0, mark);
        SetInt(income, "on_date_day", m_onDate.day(), mark);
        SetInt(income, "on_date_month", m_onDate.month(), mark);
        SetInt(income, "on_date_year", m_onDate.year(), mark);
    }

    if (const pugi::xml_node list = GeneralElement(document).child("subcontractors")) {
        // In key order, so that equal objects write equal documents.
        std::vector<std::pair<uint32_t, int>> marks(m_mapOwn.begin(), m_mapOwn.end());
        std::sort(marks.begin(), marks.end());
        for (const auto &[key, own] : marks) {
            const int id = static_cast<int>(key);
            pugi::xml_node s;
            // Takes the first subcontractor with the matching id; one scan of the list per key.
            for (pugi::xml_node c = list.child("subcontractor"); c && !s; c = c.next_sibling("subcontractor")) {
                int cid = 0;
                if (ReadInt(c, "id", cid) && cid == id)
                    s = c;
            }
            // A subcontractor known only from the map gets a new element carrying its id.
            if (!s) {
                s = XmlCreateElement(list, "subcontractor", QString(), mark, true);
                if (!s)
                    continue;
                SetInt(s, "id", id, mark);
            }
            SetInt(s, "own", own == 1 ? 1 : 0, mark);
        }
    }
    return true;
}

bool CIncomeLines::IsOwnSubcontractor(uint32_t key) const
{
    const auto it = m_mapOwn.find(key);
    return it != m_mapOwn.end() && it->second == 1;
}

bool CIncomeLines::GetSubcontractorBudget(uint32_t key, double &budget) const
{
    const auto it = m_mapBudget.find(key);
    if (it == m_mapBudget.end())
        return false;
    budget = it->second;
    return true;
}

std::vector<CIncomeLines::VatChoice> CIncomeLines::VatModeChoices()
{
    return {{LoadString(kIdsVatWholeEstimate), vatWhole},
            {LoadString(kIdsVatNone), vatNone},
            {LoadString(kIdsVatMaterialsOnly), vatMaterials}};
}

// Does nothing once the income element has any percentage child, so a converted document is not
// converted again. The three old attributes are removed in every other case, but lines are created
// only when all three are present.
void ConvertOldIncome(pugi::xml_node document, bool markModified)
{
    if (!document)
        return;
    const pugi::xml_node income = GeneralElement(document).child("income");
    if (!income || income.child("percentage"))
        return;
    const char *salary = "salary", *transportation = "transportation", *business = "business";
    if (income.attribute(salary) && income.attribute(transportation) && income.attribute(business)) {
        const QString s = QString::fromUtf8(income.attribute(salary).value());
        const QString t = QString::fromUtf8(income.attribute(transportation).value());
        const QString b = QString::fromUtf8(income.attribute(business).value());
        struct Line
        {
            const char *name;
            int type;
            std::vector<std::pair<const char *, QString>> components;
        };
        // Transportation applies to mat and amo, business to all four components; values are
        // copied as text.
        const Line lines[] = {
            {"Sociālais nodoklis", iltPercentage, {{"sal", s}}},
            {"Transporta izdevumi", iltPercentage, {{"mat", t}, {"amo", t}}},
            {"Starpsumma", iltSubtotal, {}},
            {"Organizācijas visp. saimn. izdevumi", iltPercentage, {{"sal", b}, {"mat", b}, {"amo", b}, {"oth", b}}},
            {"Kopsumma bez PVN", iltSubtotal, {}},
        };
        int order = 0;
        for (const Line &line : lines) {
            const pugi::xml_node p = XmlCreateElement(income, "percentage", QString(), markModified, false);
            if (!p)
                continue;
            XmlSetAttr(p, "name", QString::fromUtf8(line.name), markModified);
            SetInt(p, "order", order++, markModified);
            SetInt(p, "type", line.type, markModified);
            for (const auto &[name, value] : line.components)
                XmlSetAttr(p, name, value, markModified);
        }
    }
    XmlRemoveAttr(income, salary, markModified);
    XmlRemoveAttr(income, transportation, markModified);
    XmlRemoveAttr(income, business, markModified);
}

// Example with kind mapping to labour and price 100: a 10% sal line gives 110; a subtotal with id
// 7 sets running to 110 and records it; a 5% sal line with interm 2 and interm_id 7 adds 5.5,
// giving 115.5. interm 1 uses the original price as base. Lines of other types than percentage and
// subtotal do not change the result.
double ApplyIncomeLinesToPrice(int kind, double price, const CIncomeLines &lines)
{
    double result = price;
    double running = price;
    // Values reached at subtotal lines; an estimate has a handful.
    std::vector<std::pair<int, double>> reached;
    const int component = CIncomeLine::ComponentOfKind(kind);
    for (const CIncomeLine &line : lines.m_lines) {
        // Lines with special set to 1 take no part in the price.
        if (line.m_nSpecial == 1)
            continue;
        if (line.m_nType == iltPercentage) {
            if (!line.m_bComponent[component])
                continue;
            double base = running;
            if (line.m_nInterm == 1) {
                base = price;
            } else if (line.m_nInterm == 2) {
                const auto it = std::find_if(reached.begin(), reached.end(),
                                             [&](const auto &r) { return r.first == line.m_nIntermId; });
                if (it != reached.end())
                    base = it->second;
            }
            result += line.m_dValue[component] * 0.01 * base;
        } else if (line.m_nType == iltSubtotal) {
            running = result;
            // A later subtotal with the same id replaces the value, as a map would.
            const auto it =
                std::find_if(reached.begin(), reached.end(), [&](const auto &r) { return r.first == line.m_nId; });
            if (it != reached.end())
                it->second = result;
            else
                reached.emplace_back(line.m_nId, result);
        }
    }
    return result;
}
