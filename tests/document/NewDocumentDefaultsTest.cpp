#include "document/DocTestSupport.h"

#include "common/FileTestNames.h"
#include "core/DocumentKind.h"
#include "core/XmlHelpers.h"
#include "records/RecordsTestSupport.h"

#include <QDate>
#include <cstdlib>

namespace {

// The user's defaults: company, overheads, a custom print text, a document
// variable, and the contact lists the profile's parties point into.
const QByteArray kUserSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<settings><general>"
    "<company id=\"-1\" name=\"SIA Būvnieks\" number=\"40003000001\"/>"
    "<income vat=\"21\" vat_on=\"0\">"
    "<percentage id=\"201101\" order=\"0\" name=\"Virsizdevumi\" type=\"0\" sal=\"12\" mat=\"8\"/></income>"
    "<print><print_custom_strings><print_custom_string id=\"77\" name=\"Piezīme\" text=\"Lietotāja teksts\"/>"
    "</print_custom_strings></print>"
    "<document><global_variable id=\"3\" value=\"1.5\" comment=\"Koef.\"/></document>"
    "</general>"
    "<customers><customer id=\"205001\" name=\"SIA Pasūtītājs\"/><customer id=\"205002\"/></customers>"
    "<operators><operator id=\"206001\" name=\"Jānis Bērziņš\"/><operator id=\"206002\" name=\"Līga Kalniņa\"/>"
    "</operators></settings>\r\n";

// The profile values of the defaults, and a user settings document loaded as
// the main source's.
class UserDefaults
{
public:
    explicit UserDefaults(const QByteArray &settings = kUserSettings) : m_source(settings)
    {
        Set("CustomerID", 205001);
        Set("OperatorID", 206001);
        Set("AuditorID", 206002);
        Set("opt_prn_numbering", 1);
        Set("PageMarginTop", 1234);
    }
    static void Set(const char *key, int value)
    {
        WriteProfileInt(QString::fromLatin1(kLocalSettings), QString::fromLatin1(key), value);
    }
    bool Loaded() const { return m_source.Loaded(); }

private:
    ScopedMainSource m_source;
};

pugi::xml_node General(const CVelmDoc &doc)
{
    return doc.GetDom()->child("data_file").child("general");
}

QString HeaderAttr(const CVelmDoc &doc, const char *name)
{
    return XmlAttr(General(doc).child("document"), name, "<absent>");
}

struct KindCase
{
    const char *file;
    DocumentKind kind;
};

class KindDefaults : public ::testing::TestWithParam<KindCase>
{
};

// A template of our own, made into a document the way OnNewDocument does it.
std::unique_ptr<CVelmDoc> InitFrom(const QByteArray &header)
{
    auto doc = DocFromXml("<data_file type=\"standart\"><general><document " + header +
                          "/><print><print_custom_strings/></print></general></data_file>");
    if (doc)
        doc->InitNewDocument();
    return doc;
}

QString Today(const char *format)
{
    return QDate::currentDate().toString(QString::fromLatin1(format));
}

} // namespace

TEST_P(KindDefaults, EachKindGetsItsShareOfTheUserDefaults)
{
    const KindCase c = GetParam();
    UserDefaults defaults;
    ASSERT_TRUE(defaults.Loaded());
    CDocAppState state;
    auto active = DocFromXml("<data_file type=\"standart\"><general/></data_file>");
    ASSERT_TRUE(active);
    state.Activate(active.get());
    CScriptedMessages messages;

    CVelmDoc doc;
    doc.SetNewDocumentTemplate(QString::fromLatin1(c.file), c.kind == dkObject);
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(GetDocumentKind(*doc.GetDom()), c.kind);

    // Summary and object estimates keep the template's empty overheads.
    const bool overheads = c.kind != dkMulti && c.kind != dkObject;
    const pugi::xml_node line = General(doc).child("income").child("percentage");
    EXPECT_EQ(bool(line), overheads);
    if (overheads) {
        EXPECT_EQ(XmlAttr(line, "name"), QString("Virsizdevumi"));
    }
    // Only a standard estimate takes the document variables.
    const pugi::xml_node variable = General(doc).child("document").child("global_variable");
    EXPECT_EQ(bool(variable), c.kind == dkEstimate);
    if (variable) {
        EXPECT_EQ(XmlAttr(variable, "comment"), QString("Koef."));
    }

    EXPECT_EQ(HeaderAttr(doc, "customer"), QString("SIA Pasūtītājs"));
    EXPECT_EQ(HeaderAttr(doc, "customer_id"), QString("205001"));
    EXPECT_EQ(HeaderAttr(doc, "operator"), QString("Jānis Bērziņš"));
    EXPECT_EQ(HeaderAttr(doc, "operator_id"), QString("206001"));
    EXPECT_EQ(HeaderAttr(doc, "auditor"), QString("Līga Kalniņa"));
    EXPECT_EQ(HeaderAttr(doc, "auditor_id"), QString("206002"));

    const pugi::xml_node print = General(doc).child("print");
    const pugi::xml_node custom = print.child("print_custom_strings").child("print_custom_string");
    EXPECT_EQ(XmlAttr(custom, "text"), QString("Lietotāja teksts"));
    EXPECT_EQ(XmlAttr(print, "numbering"), QString("1"));
    EXPECT_EQ(XmlAttr(print, "PageMarginTop"), QString("1234"));
    EXPECT_EQ(XmlAttr(General(doc).child("company"), "name"), QString("SIA Būvnieks"));

    // Defaults are no edit, and they do not reach the active document.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(state.MarkCount(), 0);
    EXPECT_FALSE(active->IsModified());
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(doc.GetUndoHistory().GetCurrent(), 0);
    EXPECT_EQ(doc.GetUndoHistory().GetDescription(0), QString("Jauns tāmes dokuments"));
    EXPECT_EQ(doc.GetUndoHistory().GetSnapshotText(0), XmlToUtf8(*doc.GetDom()));
}

INSTANTIATE_TEST_SUITE_P(NewDocument, KindDefaults,
                         ::testing::Values(KindCase{"templates\\default.bin", dkEstimate},
                                           KindCase{"templates\\default_object.bin", dkObject},
                                           KindCase{"templates\\default_multi.bin", dkMulti},
                                           KindCase{"templates\\default_report.bin", dkReport},
                                           KindCase{"templates\\defacto_order.bin", dkUnknown}),
                         FileNameOf(&KindCase::file));

TEST(NewDocumentDefaults, DatesAndPartiesAreFilledOnlyWhereTheTemplateLeavesThemOpen)
{
    UserDefaults defaults;
    ASSERT_TRUE(defaults.Loaded());
    const QString day = Today("d"), month = Today("M"), year = Today("yyyy");
    const struct
    {
        const char *header;
        const char *attr;
        QString expected;
    } cases[] = {
        {"day=\"5\" month=\"\" year=\"2001\"", "month", month},
        {"day=\"5\" month=\"\" year=\"2001\"", "day", day},
        {"day=\"5\" month=\"6\" year=\"2001\"", "year", "2001"},
        {"cycle_time_unknown=\"0\" day_to=\"1\" month_to=\"2\" year_to=\"\"", "day_to", day},
        {"cycle_time_unknown=\"0\" day_to=\"1\" month_to=\"2\" year_to=\"\"", "year_to", year},
        {"cycle_time_unknown=\"0\" day_from=\"1\" month_from=\"2\" year_from=\"2003\"", "year_from", "2003"},
        {"cycle_time_unknown=\"1\" year_to=\"\"", "year_to", ""},
        {"year_to=\"\"", "day_to", "<absent>"},
        {"customer=\"Cits\" customer_id=\"0\"", "customer", "Cits"},
        {"customer=\"\" customer_id=\"77\"", "customer", ""},
        {"customer=\"\" customer_id=\"-1\"", "customer", "SIA Pasūtītājs"},
        {"operator=\"Pats\"", "operator", "Pats"},
        {"operator=\"Pats\"", "operator_id", "<absent>"},
        {"", "auditor", "Līga Kalniņa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.attr);
        auto doc = InitFrom(c.header);
        ASSERT_TRUE(doc);
        EXPECT_EQ(HeaderAttr(*doc, c.attr), c.expected);
    }

    // A profile value naming no record, or a record without a name, leaves the party open.
    for (int id : {999, 205002}) {
        UserDefaults::Set("CustomerID", id);
        auto doc = InitFrom("customer=\"\"");
        ASSERT_TRUE(doc);
        EXPECT_EQ(HeaderAttr(*doc, "customer"), QString("")) << id;
        EXPECT_EQ(HeaderAttr(*doc, "customer_id"), QString("<absent>")) << id;
    }
}

TEST(NewDocumentDefaults, AStepThatFailsIsReportedAndTheOthersStillRun)
{
    // A customer name larger than a memory page of the DOM: writing it needs
    // an allocation of its own, while the small writes fit in the page.
    QByteArray settings = kUserSettings;
    const QByteArray longName = "name=\"" + QByteArray(100000, 'X') + "\"";
    settings.replace("name=\"SIA Pasūtītājs\"", longName);
    UserDefaults defaults(settings);
    ASSERT_TRUE(defaults.Loaded());
    CScriptedMessages messages;
    ASSERT_TRUE(InitFrom(""));
    ASSERT_EQ(messages.Count(), 0);

    auto doc = DocFromXml("<data_file type=\"standart\"><general><document/><company/>"
                          "<print><print_custom_strings/></print></general></data_file>");
    ASSERT_TRUE(doc);
    {
        ScopedFailingXmlAllocations failing;
        doc->InitNewDocument();
    }

    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(),
              QString("Jaunajam tāmes dokumentam neizdevās piešķirt visus noklusētos iestatījumus."));
    EXPECT_EQ(XmlAttr(General(*doc).child("document"), "customer"), QString());
    EXPECT_EQ(HeaderAttr(*doc, "customer_id"), QString("<absent>")) << "no id without its name";
    EXPECT_EQ(HeaderAttr(*doc, "operator"), QString("Jānis Bērziņš"));
    EXPECT_EQ(HeaderAttr(*doc, "auditor"), QString("Līga Kalniņa"));
    EXPECT_TRUE(General(*doc).child("alt_settings")) << "the last step ran";
}
