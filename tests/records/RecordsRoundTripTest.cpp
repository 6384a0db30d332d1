#include "RecordsTestSupport.h"
#include "common/FileTestNames.h"
#include "records/AltSettings.h"
#include "records/CompanyInfo.h"
#include "records/DocumentHeader.h"
#include "records/NameLayout.h"
#include "records/PageSetup.h"
#include "records/ScheduleSettings.h"
#include "records/Signatures.h"

namespace {

// Loads every record of the document and saves it back, as the document
// properties and option pages do.
void LoadAndSaveAll(const XmlDocPtr &doc)
{
    const pugi::xml_node print = XmlSelectNode(*doc, "//general//print");
    CDocumentHeader header;
    header.Load(*doc);
    header.Save(*doc);
    CCompanyInfo company;
    company.LoadFromDom(*doc);
    company.SaveToDom(*doc, true);
    CPageSetup page;
    page.Load(*doc);
    page.Save(*doc);
    CNameLayout layout;
    layout.LoadItems(print);
    layout.SaveItems(print);
    CSignatureBlock block;
    block.Load(print);
    block.Save(print);
    CScheduleSettings schedule;
    schedule.Load(*doc);
    schedule.Save(*doc);
    CAltSettings alt;
    alt.Load(*doc);
    alt.Save(*doc);
}

class RecordsRoundTripTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    ScopedAppState m_state;
};

} // namespace

// Whatever a first save fills in, what it wrote reads back as the same
// values: a second load and save changes nothing and marks nothing.
TEST_P(RecordsRoundTripTest, SecondLoadAndSaveChangesNothing)
{
    XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(QString::fromUtf8(GetParam()), doc));
    m_state.SetActive(doc);
    LoadAndSaveAll(doc);
    ASSERT_NE(Attr(*doc, "//general/print", "PageMarginTop"), QStringLiteral("<absent>"));
    ASSERT_NE(Attr(*doc, "//general/sch_settings", "day_cost"), QStringLiteral("<absent>"));

    const QByteArray once = Bytes(doc);
    m_state.ResetMarks();
    LoadAndSaveAll(doc);
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), once);
}

INSTANTIATE_TEST_SUITE_P(Documents, RecordsRoundTripTest,
                         ::testing::Values(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv",
                                           VELM_SOURCE_DIR "/resources/samples/sample_object.vrk",
                                           VELM_TEST_DATA_DIR "/records_estimate.vrv",
                                           VELM_SOURCE_DIR "/resources/program/templates/default.bin"),
                         FileNameParam());
