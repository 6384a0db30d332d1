/*
 * Tests page setup records, which hold margins in twips plus orientation, paper size, source and
 * colour codes, and move them between a document's general/print element, the user's local
 * settings and a printer device mode. Load and Save with a document work on the print element, and
 * only absent margins fall back to local settings. The forms without an argument read and write
 * local settings. Each test starts from cleared local settings and checks document bytes and
 * change marks through the fixture's app state.
 */
#include "records/PageSetup.h"
#include "RecordsTestSupport.h"
#include "core/TextHelpers.h"
#include "platform/PrinterDefaults.h"

namespace {

class PageSetupTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }

    static int Profile(const char *name)
    {
        // -12345 is both the start value and the fallback passed in, so this result means the
        // setting was not stored.
        int value = -12345;
        GetLocalSettingInt(QLatin1String(name), value, -12345);
        return value;
    }
    ScopedAppState m_state;
};

} // namespace

TEST_F(PageSetupTest, DocumentValuesLoadAndSaveOnThePrintElement)
{
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    const QByteArray original = Bytes(doc);
    CPageSetup p;
    p.Load(*doc);
    EXPECT_EQ(p.top, 1500);
    EXPECT_EQ(p.bottom, 1600);
    EXPECT_EQ(p.left, 2500);
    EXPECT_EQ(p.right, 1400);
    EXPECT_EQ(p.orientation, 2);
    EXPECT_EQ(p.paperSize, 8);
    EXPECT_EQ(p.source, 7);
    EXPECT_EQ(p.color, 1);

    // Saving values that were just loaded must leave the bytes as they were and mark no change.
    p.Save(*doc);
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), original);

    p.left = 3100;
    p.color = 5;
    // The colour 5 set here is expected to be stored as 1.
    p.Save(*doc);
    EXPECT_GT(m_state.MarkCount(), 0);
    EXPECT_EQ(Attr(*doc, "//general/print", "PageMarginLeft"), QStringLiteral("3100"));
    EXPECT_EQ(Attr(*doc, "//general/print", "PageLayoutColor"), QStringLiteral("1"));
    // The user's defaults are not touched by a document.
    EXPECT_EQ(Profile("PageMarginLeft"), -12345);
}

TEST_F(PageSetupTest, MissingDocumentValuesComeFromDefaultsOrStayAsStarted)
{
    // Of the margins, only the top is absent from the document below, so only it can come from the
    // profile; orientation and colour show that values other than margins ignore the profile.
    WriteProfileInt(kLocalSettings, QStringLiteral("PageMarginTop"), 1111);
    WriteProfileInt(kLocalSettings, QStringLiteral("PageLayoutOrientation"), 2);
    WriteProfileInt(kLocalSettings, QStringLiteral("PageLayoutColor"), 2);
    XmlDocPtr doc = ParseXml("<data_file><general><print PageMarginLeft='900' PageLayoutColor='2'/></general>"
                             "</data_file>");
    CPageSetup p;
    p.Load(*doc);
    EXPECT_EQ(p.top, 1111);    // margin: from the profile
    EXPECT_EQ(p.bottom, 2000); // in neither: as started
    EXPECT_EQ(p.left, 900);
    EXPECT_EQ(p.orientation, -1); // not a margin: never from the profile
    EXPECT_EQ(p.color, 0);        // a document's 2 is not colour

    CPageSetup defaults;
    defaults.Load();
    EXPECT_EQ(defaults.top, 1111);
    EXPECT_EQ(defaults.orientation, 2);
    EXPECT_EQ(defaults.color, 2); // the profile's value as stored
    defaults.Save(*doc);
    // The profile's colour 2, which the object held unchanged, is written to a document as 1.
    EXPECT_EQ(Attr(*doc, "//print", "PageLayoutColor"), QStringLiteral("1"));
}

TEST_F(PageSetupTest, NewDocumentTakesTheDefaultsAndKeepsItsOwnAfterwards)
{
    CPageSetup defaults;
    defaults.top = 1200;
    defaults.paperSize = 8;
    defaults.Save();
    EXPECT_EQ(Profile("PageMarginTop"), 1200);
    EXPECT_EQ(Profile("PageLayoutPaperSize"), 8);
    // Source was never set, so its start value -1 is stored as it is.
    EXPECT_EQ(Profile("PageLayoutSource"), -1);

    // A document without a print element reads the defaults, but saving it
    // makes the element rather than changing the defaults.
    XmlDocPtr doc = ParseXml("<data_file><general/></data_file>");
    CPageSetup p;
    p.Load(*doc);
    EXPECT_EQ(p.top, 1200);
    EXPECT_EQ(p.paperSize, 8);
    p.top = 900;
    p.Save(*doc);
    EXPECT_EQ(Attr(*doc, "data_file/general/print", "PageMarginTop"), QStringLiteral("900"));
    EXPECT_EQ(Attr(*doc, "data_file/general/print", "PageLayoutPaperSize"), QStringLiteral("8"));
    EXPECT_EQ(Profile("PageMarginTop"), 1200);

    // Nowhere to put it: nothing is written anywhere.
    XmlDocPtr bare = ParseXml("<data_file/>");
    p.top = 700;
    // This document has no general element to hold a print element, and a document save never
    // falls back to the profile.
    p.Save(*bare);
    EXPECT_FALSE(XmlSelectNode(*bare, "//print"));
    EXPECT_EQ(Profile("PageMarginTop"), 1200);
}

TEST_F(PageSetupTest, OnlyNonNegativeCodesReachTheDeviceMode)
{
    CPageSetup p;
    p.orientation = 0;
    p.paperSize = -1;
    p.source = 4;
    CDevMode mode;
    mode.orientation = 2;
    mode.paperSize = 8;
    mode.defaultSource = 7;
    // Orientation 0 is applied, paper size -1 leaves the mode's 8 in place, and source 4 replaces
    // 7.
    p.ApplyToDevMode(&mode);
    EXPECT_EQ(mode.orientation, 0);
    EXPECT_EQ(mode.paperSize, 8);
    EXPECT_EQ(mode.defaultSource, 4);
    // A null mode is expected to be accepted without effect.
    p.ApplyToDevMode(nullptr);

    p.orientation = -1;
    p.ApplyToDevMode(&mode);
    EXPECT_EQ(mode.orientation, 0);
}

TEST_F(PageSetupTest, MarginsConvertWithRounding)
{
    const struct
    {
        int twips;
        int hmm;
    } cases[] = {{1440, 2540}, {3000, 5292}, {2000, 3528}, {1, 2}, {0, 0}, {-1440, -2540}};
    for (const auto &c : cases)
        EXPECT_EQ(CPageSetup::TwipsToHundredthsMm(c.twips), c.hmm) << c.twips;
    // The reverse conversion also rounds: 5292 gives 3000.15, so 3000.
    EXPECT_EQ(CPageSetup::HundredthsMmToTwips(5292), 3000);
    EXPECT_EQ(CPageSetup::HundredthsMmToTwips(2540), 1440);
}
