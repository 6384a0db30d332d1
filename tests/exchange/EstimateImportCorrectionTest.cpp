/*
 * Runs CorrectImportData over small import documents and checks the cost-record prices and the
 * per-kind totals it leaves. Result wraps item markup in an import_data root, Prices reads every
 * subitem price in document order, and Sums totals the document by cost kind through CTotalsCalc.
 * The cases cover scaling to a wanted total, carrying rounding error forward from one record to
 * the next, fixed coefficients per kind, and inputs where there is nothing or nothing valid to
 * correct.
 */
#include "core/XmlHelpers.h"
#include "document/CostAmounts.h"
#include "document/TotalsCalc.h"
#include "exchange/EstimateImport.h"

#include <gtest/gtest.h>

namespace {

XmlDocPtr Result(const char *items)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), QByteArray("<import_data>") + items + "</import_data>"));
    return doc;
}

std::vector<double> Prices(const XmlDocPtr &doc)
{
    std::vector<double> prices;
    for (pugi::xpath_node node : doc->select_nodes("//subitem"))
        prices.push_back(node.node().attribute("price").as_double());
    return prices;
}

CCostAmounts Sums(const XmlDocPtr &doc)
{
    CCostAmounts sums;
    CTotalsCalc(doc, QStringLiteral("import_data")).SumDocument(sums);
    return sums;
}

// Materials 600, labour 200, machinery 100, other 100; a record without a
// count and one without a price besides.
const char *const kShares = "<item type='0' amount='4'>"
                            "<subitem type='64' count='1' price='100'/><subitem type='32' count='1' price='25'/>"
                            "<subitem type='128' count='1' price='12.5'/><subitem type='256' count='1' price='12.5'/>"
                            "</item>"
                            "<item type='0' amount='5'>"
                            "<subitem type='64' count='1' price='40'/><subitem type='32' count='2' price='10'/>"
                            "<subitem type='128' count='1' price='10'/><subitem type='256' count='1' price='10'/>"
                            "<subitem type='256' count='0' price='5'/><subitem type='32' count='1' price='0'/>"
                            "</item>";

TEST(EstimateImportCorrection, WantedTotalSpreadsOverTheKindsByTheirShares)
{
    XmlDocPtr doc = Result(kShares);
    CImportCorrection correction;
    correction.wantedTotal = 1100;
    ASSERT_TRUE(CorrectImportData(doc, correction));
    const CCostAmounts after = Sums(doc);
    // The totals come to 1000, so a wanted total of 1100 scales each kind by 1.1. The sums show
    // that types 64, 32, 128 and 256 count as materials, labour, machinery and other.
    EXPECT_DOUBLE_EQ(after[ccMaterials], 660);
    EXPECT_DOUBLE_EQ(after[ccLabour], 220);
    EXPECT_DOUBLE_EQ(after[ccMachinery], 110);
    EXPECT_DOUBLE_EQ(after[ccOther], 110);
    // 25 becomes 27.5 and 12.5 becomes 13.75, while the record with count 0 keeps its 5 and the
    // zero price stays 0.
    EXPECT_EQ(Prices(doc), (std::vector<double>{110, 27.5, 13.75, 13.75, 44, 11, 11, 11, 5, 0}));
}

TEST(EstimateImportCorrection, LaterRecordsMakeUpForWhatEarlierOnesMissed)
{
    // 60 of labour to 70: 35.01 after the first record's rounding, so the
    // second aims lower than the same ratio would.
    XmlDocPtr doc = Result("<item amount='3'><subitem type='32' price='10'/></item>"
                           "<item amount='3'><subitem type='32' price='10'/></item>");
    CImportCorrection correction;
    correction.wantedTotal = 70;
    ASSERT_TRUE(CorrectImportData(doc, correction));
    // 10 × 70/60 rounds to 11.67, which gives 35.01. The remaining 34.99 over an amount of 3 gives
    // 11.66, so the two records come to 69.99.
    EXPECT_EQ(Prices(doc), (std::vector<double>{11.67, 11.66}));
    EXPECT_NEAR(Sums(doc)[ccLabour], 70, 0.015);
}

TEST(EstimateImportCorrection, CoefficientsAloneAndNothingToDo)
{
    XmlDocPtr doc = Result("<item amount='2'><subitem type='32' price='10'/><subitem type='64' price='3.333'/>"
                           "<subitem type='128' price='1'/><subitem type='99' price='2'/><subitem price='4'/></item>");
    CImportCorrection correction;
    correction.labour = 1.5;
    correction.materials = 2;
    correction.machinery = 0.5;
    correction.other = 3;
    ASSERT_TRUE(CorrectImportData(doc, correction));
    // Each price is multiplied by its kind's coefficient and rounded to two places, so 3.333 × 2
    // gives 6.67. The type 99 record and the record without a type both take the other-costs
    // factor of 3.
    EXPECT_EQ(Prices(doc), (std::vector<double>{15, 6.67, 0.5, 6, 12}));

    XmlDocPtr same = Result("<item amount='2'><subitem type='32' price='10.005'/></item>");
    ASSERT_TRUE(CorrectImportData(same, CImportCorrection()));
    // A default correction leaves 10.005 unrounded, so no price is rewritten when there is nothing
    // to do. An empty document returns false.
    EXPECT_EQ(Prices(same), (std::vector<double>{10.005}));
    EXPECT_FALSE(CorrectImportData(MakeXmlDoc(), CImportCorrection()));
}

} // namespace
