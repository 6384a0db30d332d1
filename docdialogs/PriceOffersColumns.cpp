/*
 * Lays out the offers comparison list and decides each cell's text and look.
 * BuildPriceOfferColumns orders the offers, gives each shown offer a run of columns and a group
 * header, stores the group index in the offer and the new order in the settings, and saves the
 * settings to the document. The per-cell functions then take an entry and a column from that
 * layout. A cell's value comes from the entry's alternative for the column's offer, and the
 * difference column compares the two alternatives that the settings name.
 */
#include "docdialogs/PriceOffersColumns.h"

#include "core/Numbers.h"
#include "docdialogs/DocDialogIds.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows that are neither works nor categories are painted like read-only
// columns.
bool IsCategory(const CPriceOfferItem &entry)
{
    // Only a group value of exactly 1 counts here; such rows get a blank labour rate and the
    // category variants of the min/max colours.
    return entry.m_nGroup == 1;
}

// Picks the alternative's figure for a column type: per-unit amounts, sums (the per-unit amount
// times the item's quantity), or the labour count for the norm column. The difference column and
// unknown types give 0.
double AltValue(const CPriceOfferAlt &a, int type)
{
    switch (type) {
    case pocMaterialsUnit:
        return a.m_dMaterialsUnit;
    case pocMaterialsSum:
        return a.m_dMaterialsSum;
    case pocLabourRate:
        return a.m_dLabourRate;
    case pocLabourNorm:
        return a.m_dLabourCount;
    case pocLabourUnit:
        return a.m_dLabourUnit;
    case pocLabourSum:
        return a.m_dLabourSum;
    case pocMachineryUnit:
        return a.m_dMachineryUnit;
    case pocMachinerySum:
        return a.m_dMachinerySum;
    case pocOtherUnit:
        return a.m_dOtherUnit;
    case pocOtherSum:
        return a.m_dOtherSum;
    case pocUnitTotal:
        return a.GetUnitTotal();
    case pocTotal:
        return a.GetTotal();
    default:
        return 0.0;
    }
}

} // namespace

QColor AltSettingsColor(int bgr)
{
    // The low byte is red, the next green and the third blue, and the top byte is ignored:
    // 0x0000FF gives (255, 0, 0), 0xFF0000 gives (0, 0, 255).
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QString PriceOfferColumnCaption(int type)
{
    // A sum column reuses its per-unit column's caption with a trailing plus sign.
    const QString plus = QStringLiteral("+");
    switch (type) {
    case pocMaterialsUnit:
        return LoadString(kIdsMaterialsShort);
    case pocMaterialsSum:
        return LoadString(kIdsMaterialsShort) + plus;
    case pocLabourRate:
        return LoadString(kIdsPriceOffersDlg + 1);
    case pocLabourNorm:
        return LoadString(kIdsPriceOffersDlg + 2);
    case pocLabourUnit:
        return LoadString(kIdsLabourShort);
    case pocLabourSum:
        return LoadString(kIdsLabourShort) + plus;
    case pocMachineryUnit:
        return LoadString(kIdsMachineryShort);
    case pocMachinerySum:
        return LoadString(kIdsMachineryShort) + plus;
    case pocOtherUnit:
        return LoadString(kIdsOtherCostsShort);
    case pocOtherSum:
        return LoadString(kIdsOtherCostsShort) + plus;
    case pocUnitTotal:
        return LoadString(kIdsColTotal);
    case pocTotal:
        return LoadString(kIdsColTotal) + plus;
    default:
        return QString();
    }
}

int PriceOfferColumnWidth(int type)
{
    // The six per-unit and labour input columns are 60 wide; sums, totals and the difference
    // column take 80.
    switch (type) {
    case pocMaterialsUnit:
    case pocLabourRate:
    case pocLabourNorm:
    case pocLabourUnit:
    case pocMachineryUnit:
    case pocOtherUnit:
        return 60;
    default:
        return 80;
    }
}

bool IsPriceOfferColumnEditable(int type, int special)
{
    // Only per-unit inputs take typing; totals, sums and the difference are computed. Labour per
    // unit is editable only when special is 1, while rate and norm columns exist only when it is
    // 0.
    switch (type) {
    case pocMaterialsUnit:
    case pocLabourRate:
    case pocLabourNorm:
    case pocMachineryUnit:
    case pocOtherUnit:
        return true;
    case pocLabourUnit:
        return special == 1;
    default:
        return false;
    }
}

CPriceOffersLayout BuildPriceOfferColumns(CPriceOffersData &model)
{
    CPriceOffersLayout layout;
    CAltSettings &settings = model.GetSettings();
    settings.order.clear();
    std::vector<CPriceOffer *> offers = model.GetOffers();
    // Ties in the stored order fall back to the id, so the result does not depend on the order
    // GetOffers returns.
    std::stable_sort(offers.begin(), offers.end(), [](const CPriceOffer *a, const CPriceOffer *b) {
        return a->m_nOrder != b->m_nOrder ? a->m_nOrder < b->m_nOrder : a->GetId() < b->GetId();
    });
    for (size_t i = 0; i < offers.size(); ++i) {
        CPriceOffer *offer = offers[i];
        // Every offer is reset first, so a hidden offer keeps -1 and gets no group.
        offer->m_nGroupColumn = -1;
        if (!offer->m_nShown)
            continue;
        settings.order[offer->GetId()] = int(i);
        std::vector<int> types;
        if (offer->m_nSpecial == 0)
            types = {pocLabourRate, pocLabourNorm};
        types.insert(types.end(), {pocLabourUnit, pocMaterialsUnit, pocMachineryUnit, pocOtherUnit, pocUnitTotal});
        if (settings.totals_mode == 2)
            types.insert(types.end(), {pocLabourSum, pocMaterialsSum, pocMachinerySum, pocOtherSum});
        if (settings.totals_mode != 0)
            types.push_back(pocTotal);
        for (int type : types)
            layout.columns.push_back({offer, type, PriceOfferColumnWidth(type)});
        // The group width is the sum of its column widths: 440 is six 60s plus the 80 unit total,
        // 320 is four 60s plus 80. The four sums add 4 × 80 = 320 and the total adds 80, so an
        // ordinary offer in totals mode 2 is 440 + 320 + 80 = 840 wide.
        int width = offer->m_nSpecial == 0 ? 440 : 320;
        if (settings.totals_mode == 2)
            width += 320;
        if (settings.totals_mode != 0)
            width += 80;
        offer->m_nGroupColumn = int(layout.groups.size());
        layout.groups.push_back({offer, offer->GetDisplayName(), width});
    }
    if (settings.compare) {
        layout.columns.push_back({nullptr, pocDelta, PriceOfferColumnWidth(pocDelta)});
        layout.groups.push_back({nullptr, LoadString(kIdsPriceOffersDlg + 3), 80});
    }
    if (const XmlDocPtr dom = model.GetDom())
        settings.Save(*dom);
    return layout;
}

std::optional<QString> PriceOfferCellText(const CPriceOfferItem &entry, const CPriceOfferColumn &column,
                                          const CAltSettings &settings)
{
    if (column.type == pocDelta) {
        // First total minus second, e.g. 1200.5 − 1000 gives 200.50; the cell is left as it is
        // when either alternative is missing.
        const auto [first, second] = entry.GetComparedAlternatives(settings);
        if (!first || !second)
            return std::nullopt;
        return FormatFixed(first->GetTotal() - second->GetTotal(), 2);
    }
    if (!column.offer)
        return std::nullopt;
    const auto found = entry.m_alts.find(column.offer->GetId());
    if (found == entry.m_alts.end())
        return std::nullopt;
    // A category's labour rate would be the sum of its children's rates, so it is shown blank.
    if (column.type == pocLabourRate && IsCategory(entry))
        return QString();
    const double value = AltValue(found->second, column.type);
    return column.type == pocLabourNorm ? FormatNumber(value, 4) : FormatFixed(value, 2);
}

CPriceOfferCellLook PriceOfferCellLook(const CPriceOfferItem &entry, const CPriceOfferColumn &column,
                                       bool readOnlyColumn, const QString &text, const CAltSettings &s)
{
    CPriceOfferCellLook look;
    // Read-only columns and rows with a non-zero group value start grey; a min or max mark below
    // replaces that background.
    const bool grey = readOnlyColumn || entry.m_nGroup != 0;
    if (grey)
        look.background = QColor(240, 240, 240);
    if (column.offer) {
        const auto found = entry.m_alts.find(column.offer->GetId());
        if (found != entry.m_alts.end()) {
            const CPriceOfferAlt &a = found->second;
            look.bold = column.type == pocUnitTotal || column.type == pocTotal;
            const bool dim = IsCategory(entry) || readOnlyColumn;
            // When both marks are set, the min colour wins; category rows and read-only columns
            // take the _cat variants.
            if (a.m_nMin && s.clr_min)
                look.background = AltSettingsColor(dim ? s.clr_min_clr_cat : s.clr_min_clr);
            else if (a.m_nMax && s.clr_max)
                look.background = AltSettingsColor(dim ? s.clr_max_clr_cat : s.clr_max_clr);
            if (a.m_nDefault && s.clr_default)
                look.text = AltSettingsColor(s.clr_default_clr);
        }
    } else if (column.type == pocDelta) {
        if (s.compare_clr_neg && text.startsWith(QLatin1Char('-')))
            look.text = AltSettingsColor(s.compare_clr_neg_clr);
        const auto [first, second] = entry.GetComparedAlternatives(s);
        // Against a zero total there is no percentage to colour by.
        if (first && second && second->GetTotal() != 0.0) {
            // A whole percentage truncated toward zero: totals 150 and 100 give 150, which exceeds
            // 100 + 20 for an up threshold of 20; 119.9 would become 119.
            const double p = std::trunc(first->GetTotal() / second->GetTotal() * 100.0);
            if (s.compare_clr_diff_up && p > 100 + s.compare_clr_diff_up_perc)
                look.background = AltSettingsColor(s.compare_clr_diff_up_clr);
            // Checked after the up rule, so this colour is the one kept if both apply.
            if (s.compare_clr_diff_down && p < 100 - s.compare_clr_diff_down_perc)
                look.background = AltSettingsColor(s.compare_clr_diff_down_clr);
        }
    }
    return look;
}
