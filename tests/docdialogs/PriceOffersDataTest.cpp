/*
 * Checks how CPriceOffersData reads a document's work alternatives into per-item, per-offer sums
 * and marks, rolls them up into categories, and writes edited prices back into the XML. Built
 * attaches the model to a document and its estimate tree and builds it at once; Alt looks up one
 * item's alternative by offer name. Writes go through CPriceOfferItem::SetValue with the model,
 * which changes the DOM and its node cache and updates the marks of the item and its category.
 * Snap walks the tree to capture what a rebuilt model must show again, so a save and reopen can be
 * compared.
 */
#include "docdialogs/PriceOffersData.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateTree.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

// The own prices of a work without a subcontractor use the key of the empty name, as in the ""
// cases below.
int OfferId(const char *name)
{
    return int(ResourceKeyOf(QString::fromUtf8(name), QString()));
}

// Category 100: a work with its own subcontractor, offers named in two
// letter cases and its own subcontractor again; a work whose two offers
// cost the same. Category 200: two works with the same cheapest offer.
// Category 300: a work and a subtotal. "Alfa" is hidden.
QByteArray OffersXml(bool independentCategories)
{
    // Subitem types follow the write tests below: 32 is labour, 64 materials, 128 machinery and
    // 256 other. %1 hides Alfa, and %2 sets min_max_indep_cat.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>"
               "<alt_settings min_max_indep_cat=\"%2\"><alt_hidden id=\"%1\"/></alt_settings></general>"
               "<item id=\"100\" order=\"0\" type=\"1\" name=\"A\">"
               " <item id=\"101\" order=\"0\" type=\"0\" name=\"W1\" amount=\"2\" subcontractor=\"Savējie\">"
               "  <subitem id=\"1011\" order=\"0\" type=\"32\" count=\"2\" price=\"10\"/>"
               "  <subitem id=\"1012\" order=\"1\" type=\"32\" count=\"3\" price=\"4\"/>"
               "  <subitem id=\"1013\" order=\"2\" type=\"64\" price=\"5\"/>"
               "  <item_alt id=\"1020\" subcontractor=\"Alfa\"><subitem id=\"1021\" order=\"0\" type=\"64\" "
               "count=\"1\" price=\"30\"/></item_alt>"
               "  <item_alt id=\"1030\" subcontractor=\"ALFA\"><subitem id=\"1031\" order=\"0\" type=\"64\" "
               "count=\"1\" price=\"99\"/></item_alt>"
               "  <item_alt id=\"1040\" subcontractor=\"SAVĒJIE\"><subitem id=\"1041\" order=\"0\" type=\"64\" "
               "count=\"1\" price=\"1\"/></item_alt>"
               " </item>"
               " <item id=\"102\" order=\"1\" type=\"0\" name=\"W2\" amount=\"1\">"
               "  <subitem id=\"1051\" order=\"0\" type=\"64\" count=\"1\" price=\"10\"/>"
               "  <item_alt id=\"1060\" subcontractor=\"Alfa\"><subitem id=\"1061\" order=\"0\" type=\"64\" "
               "count=\"2\" price=\"5\"/></item_alt>"
               " </item>"
               "</item>"
               "<item id=\"200\" order=\"1\" type=\"1\" name=\"B\">"
               " <item id=\"201\" order=\"0\" type=\"0\" name=\"W3\" amount=\"1\">"
               "  <subitem id=\"2011\" order=\"0\" type=\"256\" count=\"1\" price=\"20\"/>"
               "  <item_alt id=\"2020\" subcontractor=\"Beta\"><subitem id=\"2021\" order=\"0\" type=\"128\" "
               "count=\"1\" price=\"10\"/></item_alt>"
               " </item>"
               " <item id=\"202\" order=\"1\" type=\"0\" name=\"W4\" amount=\"3\">"
               "  <subitem id=\"2031\" order=\"0\" type=\"64\" count=\"4\" price=\"10\"/>"
               "  <item_alt id=\"2040\" subcontractor=\"Beta\"><subitem id=\"2041\" order=\"0\" type=\"64\" "
               "count=\"1\" price=\"5\"/></item_alt>"
               " </item>"
               "</item>"
               "<item id=\"300\" order=\"2\" type=\"1\" name=\"C\">"
               " <item id=\"301\" order=\"0\" type=\"0\" name=\"W5\" amount=\"1\">"
               "  <subitem id=\"3011\" order=\"0\" type=\"64\" count=\"1\" price=\"8\"/>"
               "  <item_alt id=\"3020\" subcontractor=\"Beta\"><subitem id=\"3021\" order=\"0\" type=\"64\" "
               "count=\"1\" price=\"6\"/></item_alt>"
               " </item>"
               " <item id=\"302\" order=\"1\" type=\"2\" name=\"Starpsumma\"/>"
               "</item>"
               "</data_file>")
        .arg(OfferId("Alfa"))
        .arg(independentCategories ? 1 : 0)
        .toUtf8();
}

// A built model over a document.
struct Built
{
    // Taking the document by pointer lets a test inspect it before the model is built; doc must
    // precede tree, which is built from it.
    explicit Built(std::unique_ptr<CVelmDoc> d) : doc(std::move(d)), tree(*doc)
    {
        model.Attach(doc.get(), nullptr, &tree);
        model.Build();
    }
    CPriceOfferAlt *Alt(int itemId, const char *offer)
    {
        // The result is null both when the item has no entry and when it has no alternative of the
        // offer; with false, GetAlternative yields null for a missing offer, as the unknown-offer
        // test shows.
        CPriceOfferItem *item = model.FindItemEntry(itemId);
        return item ? item->GetAlternative(OfferId(offer), false) : nullptr;
    }

    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    CPriceOffersData model;
};

// What a rebuilt model must show again: per item and offer the unit total
// and the three marks.
using Snapshot = std::map<std::pair<int, int>, std::tuple<double, int, int, int>>;
Snapshot Snap(const CPriceOffersData &model, const CDomEstimateTree &tree)
{
    Snapshot s;
    WalkTreeBelow(tree, TVI_ROOT, [&](TreeItem t) {
        if (CPriceOfferItem *item = model.FindItemEntry(tree.GetItemData(t)))
            for (const auto &[id, alt] : item->m_alts)
                s[{item->m_nId, id}] = {std::round(alt.GetUnitTotal() * 1e6) / 1e6, alt.m_nDefault, alt.m_nMin,
                                        alt.m_nMax};
        // Walking descends everywhere, so works nested in categories are captured too; tree rows
        // with no entry are skipped.
        return TreeWalk::Descend;
    });
    return s;
}

} // namespace

TEST(PriceOffersData, ReadsSumsAndMarksOffers)
{
    ScopedAppState state;
    Built b(DocFromXml(OffersXml(false)));
    struct Case
    {
        const char *what;
        int item;
        const char *offer;
        double unitTotal; // < 0: the item has no alternative of the offer
        int isDefault, min, max;
    };
    // Work 101: own labour is 2 × 10 + 3 × 4 = 32, and materials without a count add 0, so own is
    // 32; Alfa's first spelling costs 30 and ALFA's 99 is ignored. Since 30 < 32, Alfa is lowest
    // and own is highest and default. Category 100 adds its children's unit totals per offer: Alfa
    // 30 + 10 = 40. Category 200: Beta 10 + 5 = 15, own 20 + 40 = 60, with the same marks at every
    // child.
    const Case cases[] = {
        {"labour records summed, materials without a count are 0", 101, "Savējie", 32, 1, 0, 1},
        {"the first of two spellings wins, hidden still marked", 101, "Alfa", 30, 0, 1, 0},
        {"equal totals mark nothing (own)", 102, "", 10, 1, 0, 0},
        {"equal totals mark nothing (offer)", 102, "Alfa", 10, 0, 0, 0},
        {"category: an offer of only one child carries no marks", 100, "Savējie", 32, 0, 0, 0},
        {"category: marks of only some children are dropped", 100, "Alfa", 40, 0, 0, 0},
        {"category: every child lowest", 200, "Beta", 15, 0, 1, 0},
        {"category: every child default and highest", 200, "", 60, 1, 0, 1},
        {"category with a subtotal carries no marks", 300, "Beta", 6, 0, 0, 0},
        {"category with a subtotal carries no marks (own)", 300, "", 8, 0, 0, 0},
        {"a subtotal has no offers", 302, "", -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        CPriceOfferAlt *alt = b.Alt(c.item, c.offer);
        if (c.unitTotal < 0) {
            EXPECT_EQ(alt, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(alt, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(alt->GetUnitTotal(), c.unitTotal) << c.what;
        EXPECT_EQ(std::tie(alt->m_nDefault, alt->m_nMin, alt->m_nMax), std::tie(c.isDefault, c.min, c.max)) << c.what;
    }

    // Own labour reads as one rate per unit: rate 32 with norm 1, and sum 32 × amount 2 = 64.
    // m_nId is the work's id for the own prices and the item_alt's id for an offer.
    const CPriceOfferAlt *own = b.Alt(101, "Savējie");
    EXPECT_DOUBLE_EQ(own->m_dLabourRate, 32);
    EXPECT_DOUBLE_EQ(own->m_dLabourCount, 1.0);
    EXPECT_DOUBLE_EQ(own->m_dLabourSum, 64);
    EXPECT_EQ(own->m_nMaterials, 1);
    EXPECT_EQ(own->m_nId, 101);
    EXPECT_EQ(b.Alt(101, "Alfa")->m_nId, 1020);
    // The own prices, not the offer of the own subcontractor spelt otherwise.
    EXPECT_EQ(b.model.FindItemEntry(101)->m_alts.size(), 2u);
    // One offer for both spellings, keyed by the first one read; hidden by the settings.
    CPriceOffer *alfa = b.model.GetOffer(QStringLiteral("aLfA"));
    EXPECT_EQ(alfa->GetName(), QStringLiteral("Alfa"));
    EXPECT_EQ(alfa->GetId(), OfferId("Alfa"));
    EXPECT_EQ(alfa->m_nShown, 0);
    // Names that differ only in case count as one offer here.
    EXPECT_EQ(b.model.GetOfferCount(), 4);
    // GetTotal multiplies by amounts: W3 gives 20 × 1 and W4 gives 40 × 3.
    EXPECT_DOUBLE_EQ(b.Alt(200, "")->GetTotal(), 20 + 120);
}

TEST(PriceOffersData, IndependentCategoriesMarkTheirOwnSums)
{
    ScopedAppState state;
    Built b(DocFromXml(OffersXml(true)));
    // With min_max_indep_cat set, category 300 marks its own sums despite the subtotal: Beta 6
    // below own 8 gives Beta the minimum and own the maximum, while no default is marked.
    EXPECT_EQ(std::tie(b.Alt(300, "Beta")->m_nMin, b.Alt(300, "Beta")->m_nMax), std::make_tuple(1, 0));
    EXPECT_EQ(std::tie(b.Alt(300, "")->m_nMin, b.Alt(300, "")->m_nMax), std::make_tuple(0, 1));
    EXPECT_EQ(b.Alt(300, "")->m_nDefault, 0);
}

TEST(PriceOffersData, SummedCellsByColumnType)
{
    ScopedAppState state;
    Built b(DocFromXml(OffersXml(false)));
    CPriceOfferItem *w1 = b.model.FindItemEntry(101);
    struct Case
    {
        const char *offer;
        int column;
        bool summed;
    };
    // In these cases a cell is summed when it comes from two records, or from one record whose
    // count is not 1; a missing record or alternative and the total column are not.
    const Case cases[] = {
        {"Savējie", pocLabourRate, true}, // two labour records
        {"Savējie", pocLabourNorm, true},      {"Savējie", pocLabourUnit, true},
        {"Savējie", pocMaterialsUnit, true}, // one record with a count of 0
        {"Alfa", pocMaterialsUnit, false},   // one record, count 1
        {"Alfa", pocLabourUnit, false},      // no record
        {"Alfa", pocMachineryUnit, false},     {"Savējie", pocTotal, false},
        {"Nezināms", pocMaterialsUnit, false}, // no such alternative
    };
    for (const Case &c : cases)
        EXPECT_EQ(w1->IsSummedCell(OfferId(c.offer), c.column), c.summed) << c.offer << " " << c.column;
    CPriceOfferItem *w4 = b.model.FindItemEntry(202);
    // W4's own materials are a single record with count 4, treated as summed like a record with
    // count 0.
    EXPECT_TRUE(w4->IsSummedCell(OfferId(""), pocMaterialsUnit)); // count 4
}

TEST(PriceOffersData, AttachGivesADocumentWithoutSettingsTheProfiles)
{
    ScopedAppState state;
    // These are profile values that Attach must copy into a document with no alt_settings.
    const ScopedProfileValue colour(QStringLiteral("clr_min_clr"), 4242);
    const ScopedProfileValue mode(QStringLiteral("totals_mode"), 2);
    std::unique_ptr<CVelmDoc> doc =
        DocFromXml("<data_file type=\"standart\"><general/><item id=\"1\" order=\"0\" type=\"0\"/></data_file>");
    CDomEstimateTree tree(*doc);
    CPriceOffersData model;
    // Attach alone, without Build, creates the alt_settings node from the profile and loads it
    // into the model.
    model.Attach(doc.get(), nullptr, &tree);
    const pugi::xml_node settings = XmlSelectFirst(*doc->GetDom(), "//general/alt_settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(XmlAttr(settings, "clr_min_clr"), QStringLiteral("4242"));
    EXPECT_EQ(XmlAttr(settings, "totals_mode"), QStringLiteral("2"));
    EXPECT_EQ(model.GetSettings().clr_min_clr, 4242);
}

TEST(PriceOffersData, WritingMaterialsKeepsTheFirstRecordAndRenumbersTheRest)
{
    ScopedAppState state;
    // Gamma's materials are spread over aux record 32 and plain records 33 and 34; writing one
    // materials price must leave a single plain record.
    std::unique_ptr<CVelmDoc> doc = DocFromXml(
        "<data_file type=\"standart\"><general><alt_settings/></general>"
        "<item id=\"1\" order=\"0\" type=\"1\">"
        "<item id=\"2\" order=\"0\" type=\"0\" amount=\"4\">"
        "<subitem id=\"20\" order=\"0\" type=\"64\" count=\"1\" price=\"3\"/>"
        "<item_alt id=\"30\" subcontractor=\"Gamma\">"
        "<subitem id=\"31\" order=\"0\" type=\"32\" count=\"1\" price=\"7\"/>"
        "<subitem id=\"32\" order=\"1\" type=\"64\" subitem_aux=\"1\" count=\"1\" price=\"1\"/>"
        "<subitem id=\"33\" order=\"2\" type=\"64\" count=\"2\" price=\"4\" price_group=\"1\" special=\"1\"/>"
        "<subitem id=\"34\" order=\"3\" type=\"64\" count=\"1\" price=\"9\"/>"
        "<subitem id=\"35\" order=\"4\" type=\"128\" count=\"1\" price=\"2\"/>"
        "</item_alt></item></item></data_file>");
    // Record 34 is cached before the write, so its absence afterwards shows that SetValue also
    // dropped it from the node cache.
    ASSERT_NE(doc->FindCachedNode(34), nullptr);
    Built b(std::move(doc));
    CPriceOfferItem *work = b.model.FindItemEntry(2);
    // 12.5 goes into 33, the first materials record without subitem_aux: its count becomes 1,
    // special becomes 0 and price_group goes. Record 34 is removed and 35 moves from order 4 to 3,
    // while aux record 32 stays as it was.
    const pugi::xml_node written = work->SetValue(OfferId("Gamma"), pocMaterialsUnit, 12.5, b.model);
    ASSERT_TRUE(written);
    EXPECT_EQ(XmlAttr(written, "id"), QStringLiteral("33"));
    const pugi::xml_node alt = XmlSelectFirst(*b.doc->GetDom(), "//item_alt");
    QStringList records;
    for (pugi::xml_node s : alt.children("subitem"))
        records << XmlAttr(s, "id") + ":" + XmlAttr(s, "order") + ":" + XmlAttr(s, "price") + ":" +
                       XmlAttr(s, "count") + ":" + XmlAttr(s, "special") + ":" + XmlAttr(s, "price_group", "-");
    EXPECT_EQ(records, QStringList({"31:0:7:1::-", "32:1:1:1::-", "33:2:12.50:1:0:-", "35:3:2:1::-"}));
    EXPECT_EQ(b.doc->FindCachedNode(34), nullptr);
    ExpectCacheMatchesDom(*b.doc);
    // A nonzero edited code marks the document as changed.
    EXPECT_NE(b.doc->GetEditedCode(), 0);

    const CPriceOfferAlt *gamma = work->GetAlternative(OfferId("Gamma"), false);
    EXPECT_DOUBLE_EQ(gamma->m_dMaterialsUnit, 12.5);
    // The sum follows the work amount: 12.5 × 4 = 50.
    EXPECT_DOUBLE_EQ(gamma->m_dMaterialsSum, 50);
    EXPECT_EQ(gamma->m_nMaterials, 1);
    // The own prices are now the lower, and the category follows.
    EXPECT_EQ(work->GetAlternative(OfferId(""), false)->m_nMin, 1);
    EXPECT_EQ(gamma->m_nMax, 1);
    CPriceOfferAlt *category = b.Alt(1, "Gamma");
    ASSERT_NE(category, nullptr);
    // Gamma's unit is labour 7 + materials 12.5 + machinery 2 = 21.5, without the aux record's 1.
    // Own 3 is now lower, so own takes the minimum, Gamma the maximum, and the single-work
    // category follows.
    EXPECT_DOUBLE_EQ(category->GetUnitTotal(), 7 + 12.5 + 2);
    EXPECT_EQ(category->m_nMax, 1);
}

TEST(PriceOffersData, TheFirstPriceOfAnOfferCreatesItsRecord)
{
    ScopedAppState state;
    struct Case
    {
        int column;
        const char *type, *name, *price, *count;
        double unit;
    };
    // Each column writes one subitem of its type. A rate sets only price and a norm only count, so
    // each alone yields a unit total of 0; a unit column sets price 2.50 with count 1.
    const Case cases[] = {
        {pocMaterialsUnit, "64", "Materiāli", "2.50", "1", 2.5},
        {pocLabourRate, "32", "Darba algas", "2.50", "<absent>", 0},
        {pocLabourNorm, "32", "Darba algas", "<absent>", "2.5", 0},
        {pocLabourUnit, "32", "Darba algas", "2.50", "1", 2.5},
        {pocMachineryUnit, "128", "Mehanizācija", "2.50", "1", 2.5},
        {pocOtherUnit, "256", "Citi", "2.50", "1", 2.5},
    };
    for (const Case &c : cases) {
        // A fresh document per case keeps one case's new item_alt from affecting the next.
        Built b(DocFromXml(OffersXml(false)));
        CPriceOfferItem *w5 = b.model.FindItemEntry(301);
        // Alfa has offers elsewhere, none for this work.
        const pugi::xml_node written = w5->SetValue(OfferId("Alfa"), c.column, 2.5, b.model);
        ASSERT_TRUE(written) << c.column;
        const pugi::xml_node alt = written.parent();
        EXPECT_STREQ(alt.name(), "item_alt");
        EXPECT_EQ(XmlAttr(alt, "subcontractor"), QStringLiteral("Alfa"));
        ExpectCacheMatchesDom(*b.doc);
        EXPECT_EQ(XmlAttr(written, "type"), QString::fromLatin1(c.type)) << c.column;
        EXPECT_EQ(XmlAttr(written, "name"), QString::fromUtf8(c.name)) << c.column;
        EXPECT_EQ(XmlAttr(written, "order"), QStringLiteral("0")) << c.column;
        EXPECT_EQ(XmlAttr(written, "price", "<absent>"), QString::fromLatin1(c.price)) << c.column;
        EXPECT_EQ(XmlAttr(written, "count", "<absent>"), QString::fromLatin1(c.count)) << c.column;
        EXPECT_EQ(XmlAttr(written, "special"), QStringLiteral("0"));
        EXPECT_DOUBLE_EQ(w5->GetAlternative(OfferId("Alfa"), false)->GetUnitTotal(), c.unit) << c.column;
        // The new alternative takes the id of the item_alt created for it.
        EXPECT_EQ(w5->GetAlternative(OfferId("Alfa"), false)->m_nId, XmlAttr(alt, "id").toInt());
    }
}

TEST(PriceOffersData, AnUnknownOfferWritesNothing)
{
    ScopedAppState state;
    Built b(DocFromXml(OffersXml(false)));
    // The DOM is serialised before and after, so any stray write would show.
    const QByteArray before = XmlToUtf8(*b.doc->GetDom());
    CPriceOfferItem *w5 = b.model.FindItemEntry(301);
    EXPECT_FALSE(w5->SetValue(OfferId("Nav tāda"), pocMaterialsUnit, 1, b.model));
    EXPECT_EQ(XmlToUtf8(*b.doc->GetDom()), before);
    EXPECT_EQ(w5->GetAlternative(OfferId("Nav tāda"), false), nullptr);
    // The model is still whole after the refused write: category 300 keeps its Beta alternative.
    EXPECT_NE(b.Alt(300, "Beta"), nullptr);
}

TEST(PriceOffersData, TheSampleEstimateKeepsAWrittenPriceThroughSaving)
{
    ScopedAppState state;
    // The sample is copied into a test directory, so the save below leaves the sample file itself
    // unchanged.
    const QString dir = MakeTestDir(QStringLiteral("price_offers_sample"));
    const QString path = dir + QStringLiteral("/piedāvājumi.vrv");
    ASSERT_TRUE(WriteBytes(path, ReadBytes(SamplePath(QStringLiteral("sample_estimate.vrv")))));
    Snapshot written;
    {
        Built b(OpenDoc(path));
        ASSERT_TRUE(b.doc);
        // The metal roof: its own subcontractor and an offer without a name.
        CPriceOfferItem *roof = b.model.FindItemEntry(1059224789);
        ASSERT_NE(roof, nullptr);
        ASSERT_EQ(roof->m_alts.size(), 2u);
        ASSERT_TRUE(roof->SetValue(OfferId(""), pocMaterialsUnit, 14.2, b.model));
        // Only the materials price changes; the rest of the roof's own unit, 0.45 × 9.8, is kept.
        EXPECT_DOUBLE_EQ(b.Alt(1059224789, "")->GetUnitTotal(), 14.2 + 0.45 * 9.8);
        // The demolition work has no offer of the roofers yet.
        CPriceOfferItem *demolition = b.model.FindItemEntry(1174306011);
        ASSERT_TRUE(demolition->SetValue(OfferId("SIA Jumiķi"), pocLabourUnit, 2, b.model));
        // A labour unit of 2 makes the new offer the cheapest for the demolition work.
        EXPECT_EQ(b.Alt(1174306011, "SIA Jumiķi")->m_nMin, 1);
        written = Snap(b.model, b.tree);
        ASSERT_TRUE(b.doc->SaveToFile(path, true));
    }
    // The first model and document have gone out of scope before the saved file is reopened.
    Built reopened(OpenDoc(path));
    ASSERT_TRUE(reopened.doc);
    EXPECT_EQ(Snap(reopened.model, reopened.tree), written);
    // The reopened model must show the same totals and marks, and more than eight entries ensure
    // the comparison covers real data.
    EXPECT_GT(written.size(), 8u);
}
