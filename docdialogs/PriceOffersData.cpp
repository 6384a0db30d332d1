/*
 * Keeps one entry per estimate tree item, with each offer's prices summed per cost kind, and
 * writes edited prices back into the XML. Attach sets the document, tree and settings; Build then
 * walks the tree. Works read their alternatives from the item element and its item_alt children,
 * and categories sum their children's alternatives with min, max and default marks. Offers are
 * registered under their upper-case name in an owning map, with an id map and a cache of raw UTF-8
 * spellings beside it. SetValue rewrites one alternative's subitem records, updates its sums and
 * re-aggregates the ancestors.
 */
#include "docdialogs/PriceOffersData.h"

#include "core/Numbers.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Subitem type codes as stored in the type attribute. A record with no type counts as kOther when
// read, but as 0 when SetValue searches.
constexpr int kLabour = 32;
constexpr int kMaterials = 64;
constexpr int kMachinery = 128;
constexpr int kOther = 256;

// Unit totals are sums of decimal products: a difference in the binary
// noise is no difference.
bool Less(double a, double b)
{
    // b must exceed a by more than 1e-9 times the larger magnitude, and at least by 1e-9. For 100
    // and 100.00000001 the gap of 1e-8 is below 1e-7, so neither is less.
    return b - a > 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

unsigned KindCaption(int kind)
{
    // Any kind other than the first three gets the other-costs caption.
    switch (kind) {
    case kLabour:
        return kIdsLabour;
    case kMaterials:
        return kIdsMaterials;
    case kMachinery:
        return kIdsMachinery;
    default:
        return kIdsOtherCosts;
    }
}

int IntAttr(pugi::xml_node node, const char *name, int defaultValue)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? ParseIntUtf8(a.value()) : defaultValue;
}

bool SetAttr(pugi::xml_node node, const char *name, const QString &value)
{
    return XmlSetAttr(node, name, value, true);
}

// The cached record of an element follows what was written into it.
void Reload(CVelmDoc *doc, pugi::xml_node node)
{
    if (!doc)
        return;
    // The id may be cached for another element, so a record is reloaded only when it holds this
    // very node.
    if (CNodeInfo *record = doc->FindCachedNode(IntAttr(node, "id", 0)); record && record->m_node == node)
        record->Load();
}

} // namespace

int PriceOfferColumnKind(int columnType)
{
    // Only per-unit input columns have a kind; sums, totals and the difference give 0.
    switch (columnType) {
    case pocMaterialsUnit:
        return kMaterials;
    case pocLabourRate:
    case pocLabourNorm:
    case pocLabourUnit:
        return kLabour;
    case pocMachineryUnit:
        return kMachinery;
    case pocOtherUnit:
        return kOther;
    default:
        return 0;
    }
}

QString CPriceOffer::GetDisplayName() const
{
    const QString name = GetName();
    return name.isEmpty() ? QLatin1Char('{') + LoadString(kIdsUnnamed) + QLatin1Char('}') : name;
}

void CPriceOfferAlt::AddSums(const CPriceOfferAlt &o)
{
    // Sums, counts and record counters are added; marks, ids and nodes are left to the caller.
    m_dMaterialsUnit += o.m_dMaterialsUnit;
    m_dMaterialsSum += o.m_dMaterialsSum;
    m_dLabourRate += o.m_dLabourRate;
    m_dLabourUnit += o.m_dLabourUnit;
    m_dLabourSum += o.m_dLabourSum;
    m_dMachineryUnit += o.m_dMachineryUnit;
    m_dMachinerySum += o.m_dMachinerySum;
    m_dOtherUnit += o.m_dOtherUnit;
    m_dOtherSum += o.m_dOtherSum;
    m_dMaterialsCount += o.m_dMaterialsCount;
    m_dLabourCount += o.m_dLabourCount;
    m_dMachineryCount += o.m_dMachineryCount;
    m_dOtherCount += o.m_dOtherCount;
    m_nMaterials += o.m_nMaterials;
    m_nLabour += o.m_nLabour;
    m_nMachinery += o.m_nMachinery;
    m_nOther += o.m_nOther;
}

// ---------------------------------------------------------------------------

CPriceOfferItem::CPriceOfferItem(int id, TreeItem item, CNodeInfo *node, int group)
    : m_nId(id), m_hItem(item), m_pNode(node), m_nGroup(group)
{
}

CPriceOfferItem::~CPriceOfferItem() = default;

double CPriceOfferItem::GetAmount() const
{
    return m_pNode ? m_pNode->m_dQuantity : 0.0;
}

pugi::xml_node CPriceOfferItem::GetNode() const
{
    return m_pNode ? m_pNode->m_node : pugi::xml_node();
}

CPriceOfferAlt *CPriceOfferItem::GetAlternative(int offerId, bool create)
{
    // Without create this is a plain lookup. With create, a new entry is pointed back at this
    // item, and an existing one is returned unchanged.
    if (!create) {
        const auto found = m_alts.find(offerId);
        return found == m_alts.end() ? nullptr : &found->second;
    }
    const auto [it, inserted] = m_alts.try_emplace(offerId);
    if (inserted)
        it->second.m_pItem = this;
    return &it->second;
}

void CPriceOfferItem::LoadAlternatives(CPriceOffersData &model)
{
    // Runs once per entry and only for works. The flag is set before the node check, so an entry
    // without an element is not tried again.
    if (m_bLoaded || m_nGroup != tikWork)
        return;
    m_bLoaded = true;
    const pugi::xml_node item = GetNode();
    if (!item)
        return;
    // The item element holds the estimate's own prices and is read first as the default; each
    // item_alt element follows.
    ReadAlternative(model, item, true);
    for (pugi::xml_node alt = item.child("item_alt"); alt; alt = alt.next_sibling("item_alt"))
        ReadAlternative(model, alt, false);
}

void CPriceOfferItem::ReadAlternative(CPriceOffersData &model, pugi::xml_node element, bool isDefault)
{
    // OfferOfUtf8 registers any name it has not seen, so an offer always comes back.
    CPriceOffer *offer = model.OfferOfUtf8(element.attribute("subcontractor").value());
    const int offerId = offer->GetId();
    // The estimate's own prices come first; a later offer of the same
    // subcontractor is passed over.
    const auto [it, inserted] = m_alts.try_emplace(offerId);
    if (!inserted)
        return;
    CPriceOfferAlt *alt = &it->second;
    alt->m_pItem = this;
    alt->m_nId = IntAttr(element, "id", 0);
    alt->m_node = element;
    alt->m_pOffer = offer;
    alt->m_nDefault = isDefault ? 1 : 0;
    const double amount = GetAmount();
    for (pugi::xml_node s = element.child("subitem"); s; s = s.next_sibling("subitem")) {
        const int type = IntAttr(s, "type", kOther);
        const double price = XmlAttrNumber(s, "price");
        const double count = XmlAttrNumber(s, "count");
        // Each record adds count × price per unit and that times the quantity in total: price 50,
        // count 2 and quantity 3 add 100 and 300. Records of an unknown type are skipped.
        const double unit = count * price;
        const double sum = unit * amount;
        switch (type) {
        case kLabour:
            alt->m_dLabourRate += price;
            alt->m_dLabourUnit += unit;
            alt->m_dLabourCount += count;
            alt->m_dLabourSum += sum;
            ++alt->m_nLabour;
            break;
        case kMaterials:
            alt->m_dMaterialsUnit += unit;
            alt->m_dMaterialsCount += count;
            alt->m_dMaterialsSum += sum;
            ++alt->m_nMaterials;
            break;
        case kMachinery:
            alt->m_dMachineryUnit += unit;
            alt->m_dMachineryCount += count;
            alt->m_dMachinerySum += sum;
            ++alt->m_nMachinery;
            break;
        case kOther:
            alt->m_dOtherUnit += unit;
            alt->m_dOtherCount += count;
            alt->m_dOtherSum += sum;
            ++alt->m_nOther;
            break;
        default:
            break;
        }
    }
    // Several labour records have no one rate: their sum per unit stands
    // for it, with a norm of one.
    if (alt->m_nLabour > 1) {
        // Records of 10 × 2 and 20 × 1 give a unit of 40, so the rate becomes 40 and the norm 1.
        alt->m_dLabourRate = alt->m_dLabourUnit;
        alt->m_dLabourCount = 1.0;
    }
}

void CPriceOfferItem::MarkMinMax()
{
    if (m_nGroup != tikWork && m_nGroup != tikCategory)
        return;
    CPriceOfferAlt *lowest = nullptr;
    CPriceOfferAlt *highest = nullptr;
    // Marks are cleared first. The map runs by ascending offer id and Less is strict, so on equal
    // unit totals the lowest id gets the mark.
    for (auto &[id, alt] : m_alts) {
        alt.m_nMin = 0;
        alt.m_nMax = 0;
        const double total = alt.GetUnitTotal();
        if (!lowest || Less(total, lowest->GetUnitTotal()))
            lowest = &alt;
        if (!highest || Less(highest->GetUnitTotal(), total))
            highest = &alt;
    }
    // With one alternative, or when all totals are equal and both picks stay on the first, nothing
    // is marked.
    if (m_alts.size() > 1 && lowest != highest) {
        lowest->m_nMin = 1;
        highest->m_nMax = 1;
    }
}

void CPriceOfferItem::Aggregate(CPriceOffersData &model)
{
    if (m_nGroup != tikCategory)
        return;
    // The category's alternatives are rebuilt from its children on every call and have no element
    // of their own.
    m_alts.clear();
    std::map<int, size_t> having;
    for (const CPriceOfferItem *child : m_children) {
        for (const auto &[id, childAlt] : child->m_alts) {
            const auto [it, created] = m_alts.try_emplace(id);
            CPriceOfferAlt *alt = &it->second;
            if (created) {
                alt->m_pItem = this;
                alt->m_pOffer = model.LookupOffer(id);
                // Each mark starts set and is kept only while every child alternative with this
                // offer has it too.
                alt->m_nDefault = alt->m_nMin = alt->m_nMax = 1;
            }
            alt->AddSums(childAlt);
            if (!childAlt.m_nDefault)
                alt->m_nDefault = 0;
            if (!childAlt.m_nMin)
                alt->m_nMin = 0;
            if (!childAlt.m_nMax)
                alt->m_nMax = 0;
            ++having[id];
        }
    }
    // A mark stands for the whole category only when every child has the offer.
    for (auto &[id, alt] : m_alts) {
        // With three children of which two have the offer, the count is 2 and not 3, so its marks
        // go. Children without any alternative still count.
        if (having[id] != m_children.size())
            alt.m_nDefault = alt.m_nMin = alt.m_nMax = 0;
    }
    // The category's own summed unit totals then decide its marks, replacing those taken from the
    // children.
    if (model.GetSettings().min_max_indep_cat)
        MarkMinMax();
}

bool CPriceOfferItem::IsSummedCell(int offerId, int columnType) const
{
    const auto found = m_alts.find(offerId);
    if (found == m_alts.end())
        return false;
    const CPriceOfferAlt &a = found->second;
    // n is the number of records of the column's kind and c their summed count; other column types
    // keep 0 and 1 and are never summed.
    int n = 0;
    double c = 1.0;
    switch (columnType) {
    case pocMaterialsUnit:
        n = a.m_nMaterials;
        c = a.m_dMaterialsCount;
        break;
    case pocLabourRate:
    case pocLabourNorm:
    case pocLabourUnit:
        n = a.m_nLabour;
        c = a.m_dLabourCount;
        break;
    case pocMachineryUnit:
        n = a.m_nMachinery;
        c = a.m_dMachineryCount;
        break;
    case pocOtherUnit:
        n = a.m_nOther;
        c = a.m_dOtherCount;
        break;
    default:
        break;
    }
    if (columnType == pocLabourRate || columnType == pocLabourNorm)
        return n > 1;
    // A unit cell is summed when several records feed it, or when one record has a count other
    // than 1: one materials record with count 2 is summed, with count 1 it is not. Rate and norm
    // are summed only when there are several records.
    return n > 1 || (n == 1 && c != 1.0);
}

std::pair<CPriceOfferAlt *, CPriceOfferAlt *>
CPriceOfferItem::GetComparedAlternatives(const CAltSettings &settings) const
{
    const auto find = [this](int id) -> CPriceOfferAlt * {
        const auto found = m_alts.find(id);
        // The const_cast lets a const entry hand out mutable pointers into its own map; either
        // pointer is null when the entry lacks that offer.
        return found == m_alts.end() ? nullptr : const_cast<CPriceOfferAlt *>(&found->second);
    };
    return {find(settings.compare1), find(settings.compare2)};
}

pugi::xml_node CPriceOfferItem::SetValue(int offerId, int columnType, double value, CPriceOffersData &model)
{
    const pugi::xml_node item = GetNode();
    CVelmDoc *doc = model.GetDocument();
    if (!item || !doc)
        return {};
    const bool existed = m_alts.count(offerId) != 0;
    CPriceOfferAlt *alt = GetAlternative(offerId, true);
    if (!alt->m_node) {
        if (!alt->m_pOffer)
            alt->m_pOffer = model.LookupOffer(offerId);
        if (!alt->m_pOffer) {
            // An entry created just now for an unknown offer is removed again, so a failed edit
            // leaves the map as it was.
            if (!existed)
                m_alts.erase(offerId);
            return {};
        }
        // An alternative without an element gets a new item_alt under the item, naming the
        // subcontractor and taking a new unique id from the document.
        pugi::xml_node element = XmlCreateElement(item, "item_alt", QString(), true, true);
        if (!element)
            return {};
        const int id = doc->NewUniqueId();
        SetAttr(element, "subcontractor", alt->m_pOffer->GetName());
        SetAttr(element, "id", QString::number(id));
        alt->m_node = element;
        alt->m_nId = id;
    }
    // The ancestors' sums are dropped here; the Aggregate calls at the end rebuild them from their
    // children.
    for (CPriceOfferItem *p = m_pParent; p; p = p->m_pParent)
        p->m_alts.clear();

    const int kind = PriceOfferColumnKind(columnType);
    const pugi::xml_node element = alt->m_node;
    const pugi::xpath_node_set records = XmlSelectNodes(element, "subitem");
    CSortedIndex index;
    // Records are taken in the index's sort order; payload is each record's position in the
    // selected node set.
    index.SetNodeList(&records, CSortedIndex::SortOrder);
    index.Build();
    std::vector<pugi::xml_node> sorted;
    sorted.reserve(size_t(index.GetCount()));
    for (int i = 0; i < index.GetCount(); ++i)
        sorted.push_back(records[size_t(index.GetAt(i)->payload)].node());

    int target = -1;
    int position = 0;
    for (int i = 0; i < int(sorted.size()); ++i) {
        const int type = IntAttr(sorted[size_t(i)], "type", 0);
        // The target is the first record of the edited kind without subitem_aux 1. Until it is
        // found, position moves past each record of a lower kind, which is where a new record
        // goes: types 32, 64, 256 with kind 128 give position 2.
        if (type == kind && IntAttr(sorted[size_t(i)], "subitem_aux", 0) != 1) {
            target = i;
            break;
        }
        if (type < kind)
            position = i + 1;
    }

    const QString price = FormatFixed(value, 2, false);
    pugi::xml_node written;
    int renumberFrom;
    if (target >= 0) {
        written = sorted[size_t(target)];
        // The norm writes only the count and the rate only the price, each keeping the other
        // factor. Other columns write the price with count 1.
        if (columnType == pocLabourNorm) {
            SetAttr(written, "count", FormatNumber(value, 4));
        } else {
            SetAttr(written, "price", price);
            if (columnType != pocLabourRate)
                SetAttr(written, "count", QStringLiteral("1"));
        }
        SetAttr(written, "special", QStringLiteral("0"));
        if (written.attribute("price_group"))
            XmlRemoveAttr(written, "price_group", true);
        position = target;
        renumberFrom = target + 1;
    } else {
        // A new record is titled with its kind's caption and ordered at position; the records from
        // there on move down in the loop below.
        written = doc->CreateNode(element, "subitem", LoadString(KindCaption(kind)));
        if (!written)
            return {};
        SetAttr(written, "type", QString::number(kind));
        SetAttr(written, "order", QString::number(position));
        if (columnType == pocLabourNorm) {
            SetAttr(written, "count", FormatNumber(value, 4));
        } else if (columnType == pocLabourRate) {
            SetAttr(written, "price", price);
        } else {
            SetAttr(written, "price", price);
            SetAttr(written, "count", QStringLiteral("1"));
        }
        SetAttr(written, "special", QStringLiteral("0"));
        renumberFrom = position;
    }
    Reload(doc, written);

    // Records of the written kind after it go; the others close up behind.
    int next = position + 1;
    // Every record of the edited kind from here on is deleted: through the document when its id is
    // cached for this very element, and straight from the XML otherwise or when that fails. The
    // others get consecutive orders after position, so with the record at 2 they become 3, 4 and
    // so on.
    for (int i = renumberFrom; i < int(sorted.size()); ++i) {
        const pugi::xml_node record = sorted[size_t(i)];
        if (IntAttr(record, "type", 0) == kind) {
            const int id = IntAttr(record, "id", 0);
            const CNodeInfo *cached = record.attribute("id") ? doc->FindCachedNode(id) : nullptr;
            if (!cached || cached->m_node != record || !doc->DeleteNode(id))
                XmlRemoveChild(element, record, true);
        } else {
            SetAttr(record, "order", QString::number(next++));
        }
    }

    // The sums now match a single record of the kind. Setting the rate keeps the norm: rate 25,
    // norm 2 and quantity 10 give 50 per unit and 500 in total. Setting the norm keeps the rate,
    // and unit columns reset the count to 1.
    const double amount = GetAmount();
    switch (columnType) {
    case pocMaterialsUnit:
        alt->m_dMaterialsUnit = value;
        alt->m_dMaterialsCount = 1.0;
        alt->m_nMaterials = 1;
        alt->m_dMaterialsSum = value * amount;
        break;
    case pocLabourRate:
        alt->m_dLabourRate = value;
        alt->m_nLabour = 1;
        alt->m_dLabourUnit = value * alt->m_dLabourCount;
        alt->m_dLabourSum = alt->m_dLabourUnit * amount;
        break;
    case pocLabourNorm:
        alt->m_dLabourCount = value;
        alt->m_dLabourUnit = value * alt->m_dLabourRate;
        alt->m_dLabourSum = alt->m_dLabourUnit * amount;
        break;
    case pocLabourUnit:
        alt->m_dLabourUnit = value;
        alt->m_dLabourCount = 1.0;
        alt->m_nLabour = 1;
        alt->m_dLabourSum = value * amount;
        break;
    case pocMachineryUnit:
        alt->m_dMachineryUnit = value;
        alt->m_dMachineryCount = 1.0;
        alt->m_nMachinery = 1;
        alt->m_dMachinerySum = value * amount;
        break;
    case pocOtherUnit:
        alt->m_dOtherUnit = value;
        alt->m_dOtherCount = 1.0;
        alt->m_nOther = 1;
        alt->m_dOtherSum = value * amount;
        break;
    default:
        break;
    }
    MarkMinMax();
    // Ancestors are re-aggregated from the nearest one upward, so each category sums children that
    // are already updated.
    for (CPriceOfferItem *p = m_pParent; p; p = p->m_pParent)
        p->Aggregate(model);
    return written;
}

// ---------------------------------------------------------------------------

CPriceOffersData::CPriceOffersData() = default;

CPriceOffersData::~CPriceOffersData()
{
    // Entries go before the offers that their alternatives point to.
    ClearItems();
    ClearOffers();
    m_dom.reset();
}

void CPriceOffersData::Attach(CVelmDoc *doc, QObject *owner, const IEstimateTree *tree)
{
    m_pDoc = doc;
    m_pOwner = owner;
    m_pTree = tree;
    m_dom = doc ? doc->GetDom() : nullptr;
    // Without settings of its own the document takes the user's, so that
    // what the comparison shows is what the document keeps.
    if (m_dom && !m_settings.Load(*m_dom))
        m_settings.Save(*m_dom);
    else if (!m_dom)
        m_settings.Load(pugi::xml_node());
}

CPriceOffer *CPriceOffersData::GetOffer(const QString &name)
{
    // Names are matched in upper case, so a name in any letter case finds the same offer; the
    // first spelling seen becomes the offer's name.
    const QString upper = name.toUpper();
    const auto found = m_offersByName.find(upper);
    if (found != m_offersByName.end())
        return found->second.get();
    auto offer = std::make_unique<CPriceOffer>();
    offer->Set(name, QString());
    // The id is read after Set, and a new offer takes its hidden flag (only when the stored value
    // is 1), order and special mode from the settings under that id.
    const int id = offer->GetId();
    if (const auto h = m_settings.hidden.find(id); h != m_settings.hidden.end() && h->second == 1)
        offer->m_nShown = 0;
    if (const auto o = m_settings.order.find(id); o != m_settings.order.end())
        offer->m_nOrder = o->second;
    if (const auto s = m_settings.special.find(id); s != m_settings.special.end())
        offer->m_nSpecial = s->second;
    CPriceOffer *raw = offer.get();
    // m_offersByName owns the offer; m_offersById holds a plain pointer to it.
    m_offersByName.emplace(upper, std::move(offer));
    m_offersById[id] = raw;
    return raw;
}

CPriceOffer *CPriceOffersData::OfferOfUtf8(const char *name)
{
    // The lookup wraps the bytes without copying them, but the stored key is a deep copy because
    // the caller's bytes need not outlive the call. A spelling seen before skips UTF-8 decoding
    // and upper-casing.
    const QByteArray spelling = QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
    if (const auto found = m_offersBySpelling.find(spelling); found != m_offersBySpelling.end())
        return found->second;
    CPriceOffer *offer = GetOffer(QString::fromUtf8(spelling));
    m_offersBySpelling.emplace(QByteArray(name), offer);
    return offer;
}

CPriceOffer *CPriceOffersData::LookupOffer(int id) const
{
    const auto found = m_offersById.find(id);
    return found == m_offersById.end() ? nullptr : found->second;
}

CPriceOfferItem *CPriceOffersData::FindItemEntry(int id) const
{
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second.get();
}

CPriceOfferItem *CPriceOffersData::GetItemEntry(TreeItem item)
{
    // Returns null without a real tree item, a tree or a document, and for an id that has no
    // cached node; Build then leaves that item out.
    if (item == kNoTreeItem || !m_pTree || !m_pDoc)
        return nullptr;
    const int id = m_pTree->GetItemData(item);
    if (CPriceOfferItem *entry = FindItemEntry(id))
        return entry;
    CNodeInfo *node = m_pDoc->FindCachedNode(id);
    if (!node)
        return nullptr;
    // A new entry keeps its tree handle, its node and the tree's kind for the item, and loads its
    // alternatives at once.
    auto entry = std::make_unique<CPriceOfferItem>(id, item, node, m_pTree->GetItemKind(item));
    CPriceOfferItem *raw = entry.get();
    m_items.emplace(id, std::move(entry));
    raw->LoadAlternatives(*this);
    return raw;
}

void CPriceOffersData::ClearItems()
{
    // m_items owns the entries; the roots are plain pointers into it.
    m_roots.clear();
    m_items.clear();
}

void CPriceOffersData::ClearOffers()
{
    m_offersBySpelling.clear();
    m_offersById.clear();
    m_offersByName.clear();
}

void CPriceOffersData::Build()
{
    ClearItems();
    if (!m_pTree)
        return;
    // Depth first with a stack of our own: a category is summed once all
    // its children are complete.
    struct Frame
    {
        CPriceOfferItem *entry;
        TreeItem next;
    };
    std::vector<Frame> stack;
    CPriceOfferItem *parent = nullptr;
    TreeItem t = m_pTree->GetChildItem(TVI_ROOT);
    for (;;) {
        // Descends first: each entry is linked to the current parent and pushed with its next
        // sibling, then its children are walked. An item without an entry is skipped along with
        // its whole subtree.
        while (t != kNoTreeItem) {
            CPriceOfferItem *entry = GetItemEntry(t);
            if (!entry) {
                t = m_pTree->GetNextSiblingItem(t);
                continue;
            }
            entry->m_pParent = parent;
            (parent ? parent->m_children : m_roots).push_back(entry);
            stack.push_back({entry, m_pTree->GetNextSiblingItem(t)});
            parent = entry;
            t = m_pTree->GetChildItem(t);
        }
        if (stack.empty())
            return;
        // When a level runs out, the latest entry is complete, so it is marked and summed, and the
        // walk resumes at its next sibling under its parent. For a category C with works W1 and
        // W2, both works are finished before C sums them.
        Frame done = stack.back();
        stack.pop_back();
        done.entry->MarkMinMax();
        done.entry->Aggregate(*this);
        parent = done.entry->m_pParent;
        t = done.next;
    }
}

bool CPriceOffersData::RenameOffer(CPriceOffer *offer, const QString &name)
{
    if (!offer)
        return false;
    // The offer must be the one registered under its current name, otherwise nothing changes.
    const auto found = m_offersByName.find(offer->GetName().toUpper());
    if (found == m_offersByName.end() || found->second.get() != offer)
        return false;
    // Names are one offer in any letter case: another's name is refused.
    const auto taken = m_offersByName.find(name.toUpper());
    if (taken != m_offersByName.end() && taken->second.get() != offer)
        return false;
    // Ownership is taken out before the old name's entry is erased. The id entry is removed before
    // Set and added again after it, keyed by the id Set leaves. The spelling cache is emptied
    // because it maps old spellings to offers.
    std::unique_ptr<CPriceOffer> owned = std::move(found->second);
    m_offersByName.erase(found);
    m_offersById.erase(offer->GetId());
    m_offersBySpelling.clear();
    offer->Set(name, QString());
    m_offersById[offer->GetId()] = offer;
    m_offersByName[name.toUpper()] = std::move(owned);
    return true;
}

void CPriceOffersData::DeleteOffer(CPriceOffer *offer)
{
    if (!offer)
        return;
    // The id and name are read while the offer still exists; erasing the name entry destroys it,
    // since that map owns it.
    m_offersBySpelling.clear();
    m_offersById.erase(offer->GetId());
    const auto found = m_offersByName.find(offer->GetName().toUpper());
    if (found != m_offersByName.end() && found->second.get() == offer)
        m_offersByName.erase(found);
}

std::vector<CPriceOffer *> CPriceOffersData::GetOffers() const
{
    std::vector<CPriceOffer *> offers;
    offers.reserve(m_offersById.size());
    // The list comes in ascending id order; BuildPriceOfferColumns sorts it by display order
    // itself.
    for (const auto &[id, offer] : m_offersById)
        offers.push_back(offer);
    return offers;
}
