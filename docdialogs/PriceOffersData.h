#pragma once

#include "document/CostAmounts.h"
#include "document/EstimateTree.h"
#include "platform/XmlDom.h"
#include "records/AltSettings.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

class CNodeInfo;
class CPriceOfferItem;
class CPriceOffersData;
class CVelmDoc;
class QObject;

// Column types of the offers comparison: what one cell of an offer shows.
enum PriceOfferColumn : int {
    pocMaterialsUnit = 1,
    pocMaterialsSum = 2,
    pocLabourRate = 3,
    pocLabourNorm = 4,
    pocLabourUnit = 5,
    pocLabourSum = 6,
    pocMachineryUnit = 7,
    pocMachinerySum = 8,
    pocOtherUnit = 9,
    pocOtherSum = 10,
    pocUnitTotal = 11,
    pocTotal = 12,
    pocDelta = 13,
};

// The cost kind that a cell of the column type writes (64, 32, 128, 256);
// 0 for the columns that are not written back.
int PriceOfferColumnKind(int columnType);

// One subcontractor's offer. Its id is the key of its name as first read
// (empty unit), which the settings' per-offer maps use too.
class CPriceOffer : public CResourceKey
{
public:
    int GetId() const { return int(GetKey()); }
    // The name, or "{nenosaukts}" for the offer without a name.
    QString GetDisplayName() const;

    int m_nOrder = -1;
    int m_nGroupColumn = -1;
    int m_nShown = 1;
    // 0 labour as a rate and a time norm, 1 one labour sum per unit.
    int m_nSpecial = 0;
    // Added in the settings page, not yet in the document.
    int m_nNew = 0;
};

// The prices of one offer for one item, summed per cost kind.
class CPriceOfferAlt
{
public:
    double GetUnitTotal() const { return m_dMaterialsUnit + m_dLabourUnit + m_dMachineryUnit + m_dOtherUnit; }
    double GetTotal() const { return m_dMaterialsSum + m_dLabourSum + m_dMachinerySum + m_dOtherSum; }
    // Adds the sums and counts (not the marks) of another alternative.
    void AddSums(const CPriceOfferAlt &other);

    // The item_alt's id, or the item's for the estimate's own prices.
    int m_nId = 0;
    CPriceOfferItem *m_pItem = nullptr;
    // item_alt or item; none for a category's sum or an offer not yet written.
    pugi::xml_node m_node;
    CPriceOffer *m_pOffer = nullptr;
    int m_nDefault = 0;
    int m_nMin = 0;
    int m_nMax = 0;

    double m_dMaterialsUnit = 0.0;
    double m_dMaterialsSum = 0.0;
    double m_dLabourRate = 0.0;
    double m_dLabourUnit = 0.0;
    double m_dLabourSum = 0.0;
    double m_dMachineryUnit = 0.0;
    double m_dMachinerySum = 0.0;
    double m_dOtherUnit = 0.0;
    double m_dOtherSum = 0.0;
    double m_dMaterialsCount = 0.0;
    double m_dLabourCount = 0.0;
    double m_dMachineryCount = 0.0;
    double m_dOtherCount = 0.0;
    int m_nMaterials = 0;
    int m_nLabour = 0;
    int m_nMachinery = 0;
    int m_nOther = 0;
};

// One row of the estimate tree with its offers.
class CPriceOfferItem
{
public:
    // Alternatives live in the map's nodes: one allocation each.
    using AltMap = std::map<int, CPriceOfferAlt>;

    CPriceOfferItem(int id, TreeItem item, CNodeInfo *node, int group);
    ~CPriceOfferItem();
    CPriceOfferItem(const CPriceOfferItem &) = delete;
    CPriceOfferItem &operator=(const CPriceOfferItem &) = delete;

    // With create, a missing alternative is added empty.
    CPriceOfferAlt *GetAlternative(int offerId, bool create);
    // Lowest and highest unit totals of a work or a category; equal totals
    // mark nothing.
    void MarkMinMax();
    // A category's alternatives summed from its children's.
    void Aggregate(CPriceOffersData &model);
    // Writes one price of one offer into the document and sums again up
    // the tree; the written record, or none (nothing written) for an offer
    // the model does not hold or an item without its element.
    pugi::xml_node SetValue(int offerId, int columnType, double value, CPriceOffersData &model);
    // Whether writing the cell replaces several records or a count other than one.
    bool IsSummedCell(int offerId, int columnType) const;
    // The alternatives of the two compared offers (either may be null).
    std::pair<CPriceOfferAlt *, CPriceOfferAlt *> GetComparedAlternatives(const CAltSettings &settings) const;

    // Reads the estimate's own prices and the item_alt children, once.
    void LoadAlternatives(CPriceOffersData &model);
    double GetAmount() const;
    pugi::xml_node GetNode() const;

    int m_nId = 0;
    TreeItem m_hItem = kNoTreeItem;
    CNodeInfo *m_pNode = nullptr;
    // 0 work, 1 category, other kinds (subtotals) carry no offers.
    int m_nGroup = -1;
    CPriceOfferItem *m_pParent = nullptr;
    std::vector<CPriceOfferItem *> m_children;
    AltMap m_alts;
    bool m_bLoaded = false;
    int m_nRow = -1;

private:
    void ReadAlternative(CPriceOffersData &model, pugi::xml_node element, bool isDefault);
};

// The offers of an estimate: per work and offer the prices summed by kind,
// categories summed from their children, lowest and highest marked.
class CPriceOffersData
{
public:
    CPriceOffersData();
    ~CPriceOffersData();
    CPriceOffersData(const CPriceOffersData &) = delete;
    CPriceOffersData &operator=(const CPriceOffersData &) = delete;

    // Loads the settings of the document; a document without its own gets
    // the user's defaults written into it.
    void Attach(CVelmDoc *doc, QObject *owner, const IEstimateTree *tree);

    // The offer of a name (letter case ignored), made when missing.
    CPriceOffer *GetOffer(const QString &name);
    CPriceOffer *LookupOffer(int id) const;
    // The entry of a tree row, made and loaded on first request; none for
    // no row or an id the node cache does not know.
    CPriceOfferItem *GetItemEntry(TreeItem item);
    CPriceOfferItem *FindItemEntry(int id) const;
    void ClearItems();
    void ClearOffers();

    // Entries for the whole tree, each category summed after its children.
    void Build();
    const std::vector<CPriceOfferItem *> &GetRootEntries() const { return m_roots; }

    // The settings page's edits of the offers list: both maps follow.
    bool RenameOffer(CPriceOffer *offer, const QString &name);
    void DeleteOffer(CPriceOffer *offer);
    // All offers, in no particular order.
    std::vector<CPriceOffer *> GetOffers() const;
    // GetOffer of a name as the document spells it (UTF-8).
    CPriceOffer *OfferOfUtf8(const char *name);
    int GetOfferCount() const { return int(m_offersById.size()); }

    CAltSettings &GetSettings() { return m_settings; }
    const CAltSettings &GetSettings() const { return m_settings; }
    CVelmDoc *GetDocument() const { return m_pDoc; }
    XmlDocPtr GetDom() const { return m_dom; }
    const IEstimateTree *GetTree() const { return m_pTree; }
    QObject *GetOwner() const { return m_pOwner; }

private:
    CVelmDoc *m_pDoc = nullptr;
    const IEstimateTree *m_pTree = nullptr;
    XmlDocPtr m_dom;
    QObject *m_pOwner = nullptr;
    CAltSettings m_settings;

    std::unordered_map<QString, std::unique_ptr<CPriceOffer>> m_offersByName;
    std::map<int, CPriceOffer *> m_offersById;
    std::unordered_map<int, std::unique_ptr<CPriceOfferItem>> m_items;
    std::vector<CPriceOfferItem *> m_roots;
    // Names as the document spells them, so that a name read again is not
    // upper-cased again.
    std::unordered_map<QByteArray, CPriceOffer *> m_offersBySpelling;
};
