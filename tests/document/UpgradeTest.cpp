/*
 * Checks how opening a document of an older format converts it in place. Overhead attributes
 * become percentage lines, dated work-performance entries become entries of the present form, the
 * print and header elements are filled in, and the version is raised. Each test writes XML, opens
 * it through the document class, then inspects the DOM, the document's flags and the message boxes
 * captured by CScriptedMessages. The tests also cover which version pairs start the conversion and
 * show that report documents are left as they are. A conversion that runs out of memory leaves the
 * DOM unchanged and can be run again.
 */
#include "document/DocTestSupport.h"

#include "common/ScopedProfileValue.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"

#include <cstdlib>

namespace {

// A document as an old version wrote it: overheads as three attributes of
// income, work-performance entries one level below their item or subitem,
// dated by day, month and year, a print element that used the common
// settings, and none of the newer elements.
const QByteArray kOldEstimate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<data_file type=\"standart\">\r\n"
    "<general version_major=\"2003\" version_minor=\"1\">"
    "<document nr=\"7\"/>"
    "<income vat=\"18\" salary=\"35,09\" transportation=\"3\" business=\"12.5\"/>"
    "<print use_common=\"1\" numbering=\"0\"/>"
    "</general>\r\n"
    "<item id=\"10\" order=\"0\" type=\"0\" name=\"Mūris\" amount=\"100\">"
    "<progress><performance_milestone day=\"15\" month=\"3\" year=\"2007\" amount=\"40\"/>"
    "<performance_milestone day=\"1\" year=\"2007\" amount=\"5\"/></progress>"
    "<performance_milestone id=\"39000\" type=\"0\" percentage=\"0\" amount=\"2\"/>"
    "<subitem id=\"11\" order=\"0\" type=\"32\" count=\"1\">"
    "<progress><performance_milestone day=\"31\" month=\"12\" year=\"2007\"/></progress></subitem>"
    "</item>\r\n"
    "</data_file>\r\n";

// Writes the bytes into the test folder and opens them through OpenDoc, so the upgrade on open
// runs; gives null if the file cannot be written, otherwise what OpenDoc returns.
std::unique_ptr<CVelmDoc> OpenXml(const QByteArray &xml, const char *name = "old.vrv")
{
    const QString path = MakeTestDir("upgrade") + "/" + name;
    if (!WriteBytes(path, xml))
        return nullptr;
    return OpenDoc(path);
}

pugi::xml_node General(const CVelmDoc &doc)
{
    return XmlSelectNode(*doc.GetDom(), "data_file/general");
}

// Counts entries at any depth, old and present form alike, so it shows whether the old entries
// were kept beside the converted ones.
int CountMilestones(const CVelmDoc &doc)
{
    return int(XmlSelectNodes(*doc.GetDom(), "//performance_milestone").size());
}

// Entries of the present form directly under the element.
std::vector<pugi::xml_node> NewMilestones(pugi::xml_node owner)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node m : owner.children("performance_milestone"))
        found.push_back(m);
    return found;
}

// Gives "major/minor", with "-" for an absent attribute, so a document without a minor reads as
// "2010/-".
QString Version(const CVelmDoc &doc)
{
    return XmlAttr(General(doc), "version_major", "-") + "/" + XmlAttr(General(doc), "version_minor", "-");
}

} // namespace

TEST(Upgrade, OldDocumentIsBroughtUpToTheFormatAndMarkedModified)
{
    // Conversion copies this profile value into print numbering when the document used the common
    // settings; 1 differs from the file's 0, so the copy shows.
    ScopedProfileValue numbering("opt_prn_numbering", 1);
    // A second document is made active so the test can show that the conversion marks the opened
    // document, not the active one.
    CDocAppState state;
    auto active = DocFromXml(kOldEstimate);
    ASSERT_TRUE(active);
    state.Activate(active.get());
    CScriptedMessages messages;

    // Read before opening, so doc_created, which the conversion stamps, can be checked to be no
    // earlier.
    const double before = OleDateNow();
    auto doc = OpenXml(kOldEstimate);
    ASSERT_TRUE(doc);

    // Overheads: five lines in place of the three attributes.
    const pugi::xml_node income = General(*doc).child("income");
    // None of the three old overhead attributes may remain after conversion.
    EXPECT_FALSE(income.attribute("salary") || income.attribute("transportation") || income.attribute("business"));
    QStringList names;
    // Each line is flattened to name|order|type|sal|mat|amo|oth; an absent attribute gives an
    // empty field.
    for (pugi::xml_node p : income.children("percentage"))
        names << XmlAttr(p, "name") + "|" + XmlAttr(p, "order") + "|" + XmlAttr(p, "type") + "|" + XmlAttr(p, "sal") +
                     "|" + XmlAttr(p, "mat") + "|" + XmlAttr(p, "amo") + "|" + XmlAttr(p, "oth");
    EXPECT_EQ(names,
              QStringList({"Sociālais nodoklis|0|0|35,09|||", "Transporta izdevumi|1|0||3|3|", "Starpsumma|2|1||||",
                           "Organizācijas visp. saimn. izdevumi|3|0|12.5|12.5|12.5|12.5", "Kopsumma bez PVN|4|1||||"}));

    // Dated entries become entries of their day's period; the one without a
    // month is left as it was and reported; the present-form one stays.
    const pugi::xml_node item = doc->GetItemById(10);
    // The present-form entry 39000 stays first and the converted one is appended after it.
    const std::vector<pugi::xml_node> itemEntries = NewMilestones(item);
    ASSERT_EQ(itemEntries.size(), 2u);
    EXPECT_EQ(XmlAttr(itemEntries[0], "id"), QString("39000"));
    // Converted ids count days: this id and the subitem's 39447 are 291 apart, the number of days
    // between the two entries' dates.
    EXPECT_EQ(XmlAttr(itemEntries[1], "id"), QString("39156")) << "15.03.2007";
    // A converted entry gets percentage 1 and keeps the old amount 40.
    EXPECT_EQ(XmlAttr(itemEntries[1], "percentage"), QString("1"));
    EXPECT_EQ(XmlAttr(itemEntries[1], "amount"), QString("40"));
    const std::vector<pugi::xml_node> subitemEntries = NewMilestones(item.child("subitem"));
    ASSERT_EQ(subitemEntries.size(), 1u);
    EXPECT_EQ(XmlAttr(subitemEntries[0], "id"), QString("39447")) << "31.12.2007";
    // The subitem's old entry had no amount, so its converted entry has none either.
    EXPECT_FALSE(subitemEntries[0].attribute("amount"));
    // Four entries before (three dated, one present) plus two converted make six; the entry
    // without a month is not converted and only counted in a message.
    EXPECT_EQ(CountMilestones(*doc), 6) << "old entries stay where they were";
    // The cached node for item 10 lists the same two direct entries, so the cache reflects the
    // converted DOM.
    EXPECT_EQ(doc->FindCachedNode(10)->GetMilestones().size(), 2u);
    // A converted document is raised to version 2004/3.
    EXPECT_EQ(Version(*doc), QString("2004/3"));

    // One MB_OK notice that the data will be converted, then a report whose count, 1, is the entry
    // without a month.
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Messages()[0].text, QString("Šī datorprogrammas versija lieto jaunāku darbu izpildes grafika "
                                                   "datu uzdošanas formātu.\nTāpēc esoši dati tiks konvertēti."));
    EXPECT_EQ(messages.Messages()[0].type, unsigned(MB_OK));
    EXPECT_EQ(messages.Messages()[1].text,
              QString("1 darbu izpildes ierakstiem nav pilna datuma, tāpēc tie netika konvertēti."));

    // The common print settings are now the document's own.
    const pugi::xml_node print = XmlSelectNode(*doc->GetDom(), "//general//print");
    // The common settings are replaced by the document's own: the attribute goes, numbering takes
    // the profile's 1 and print_custom_strings is added.
    EXPECT_FALSE(print.attribute("use_common"));
    EXPECT_EQ(XmlAttr(print, "numbering"), QString("1"));
    EXPECT_TRUE(print.child("print_custom_strings"));

    const pugi::xml_node header = General(*doc).child("document");
    // The 1e-9 allows for rounding of the stored day number.
    EXPECT_GE(ParseNumber(XmlAttr(header, "doc_created")), before - 1e-9);
    // Elements of the newer format are added where absent.
    for (const char *name : {"performance", "sch_settings", "alt_settings"})
        EXPECT_TRUE(General(*doc).child(name)) << name;

    // The conversion marks the converted document, not the active one.
    EXPECT_TRUE(doc->IsModified());
    // The active document stays unmodified, and no mark goes through the app state.
    EXPECT_FALSE(active->IsModified());
    EXPECT_EQ(state.MarkCount(), 0);
    // The undo history starts at snapshot 0, which already holds the converted DOM.
    EXPECT_EQ(doc->GetUndoHistory().GetCurrent(), 0);
    EXPECT_EQ(doc->GetUndoHistory().GetSnapshotText(0), XmlToUtf8(*doc->GetDom()));
}

TEST(Upgrade, VersionsAreComparedAsPairsAndNewerDocumentsAreLeftAlone)
{
    // Each row gives the attributes of general, whether item 5 holds a dated entry under a wrapper
    // named old, whether it should be converted, and the version text expected afterwards. Major
    // is compared first: 2004/2 and 2003/9 are converted, 2005/1 and 2010 without a minor are not,
    // and a missing major counts as older. 2003/1 with nothing dated stays 2003/1 and unmodified.
    const struct
    {
        const char *version; // attributes of general
        bool milestones;
        bool converted;
        const char *after;
    } cases[] = {
        {"version_major=\"2004\" version_minor=\"3\"", true, false, "2004/3"},
        {"version_major=\"2005\" version_minor=\"1\"", true, false, "2005/1"},
        {"version_major=\"2010\"", true, false, "2010/-"},
        {"version_major=\"2004\" version_minor=\"2\"", true, true, "2004/3"},
        {"version_major=\"2003\" version_minor=\"9\"", true, true, "2004/3"},
        {"version_minor=\"7\"", true, true, "2004/3"},
        {"version_major=\"2003\" version_minor=\"1\"", false, false, "2003/1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        CScriptedMessages messages;
        // General already holds every newer element, so the dated entry is the only thing a
        // conversion can change.
        QByteArray xml = "<data_file type=\"standart\"><general " + QByteArray(c.version) +
                         "><document doc_created=\"1\"/><print><print_custom_strings/></print>"
                         "<performance/><sch_settings/><alt_settings/></general>"
                         "<item id=\"5\" order=\"0\" type=\"0\">";
        if (c.milestones)
            xml += "<old><performance_milestone day=\"1\" month=\"2\" year=\"2003\" amount=\"9\"/></old>";
        xml += "</item></data_file>";
        auto doc = OpenXml(xml);
        ASSERT_TRUE(doc);
        EXPECT_EQ(NewMilestones(doc->GetItemById(5)).size(), c.converted ? 1u : 0u);
        // The single entry has a full date, so only the conversion notice appears.
        EXPECT_EQ(messages.Count(), c.converted ? 1 : 0);
        EXPECT_EQ(Version(*doc), QString(c.after));
        // The document is modified exactly when something was converted.
        EXPECT_EQ(doc->IsModified(), c.converted);
    }
}

TEST(Upgrade, OwnPrintSettingsStayAndReportDocumentsAreNotTouched)
{
    ScopedProfileValue numbering("opt_prn_numbering", 1);
    CScriptedMessages messages;
    QByteArray own = kOldEstimate;
    // With use_common="0" the attribute is dropped but the own numbering 0 stays, even though the
    // profile says 1.
    own.replace("use_common=\"1\"", "use_common=\"0\"");
    auto doc = OpenXml(own);
    ASSERT_TRUE(doc);
    const pugi::xml_node print = XmlSelectNode(*doc->GetDom(), "//general//print");
    EXPECT_FALSE(print.attribute("use_common"));
    EXPECT_EQ(XmlAttr(print, "numbering"), QString("0"));

    QByteArray report = kOldEstimate;
    // A report document with the same old content.
    report.replace("type=\"standart\"", "type=\"report\"");
    messages.Clear();
    auto reportDoc = OpenXml(report, "old.vrr");
    ASSERT_TRUE(reportDoc);
    // The serialised DOM equals the input bytes, so the report was not converted at all.
    EXPECT_EQ(XmlToUtf8(*reportDoc->GetDom()), report);
    EXPECT_FALSE(reportDoc->IsModified());
    EXPECT_EQ(messages.Count(), 0);
}

TEST(Upgrade, ConversionThatRunsOutOfMemoryLeavesTheDocumentAsItWas)
{
    QByteArray xml = "<data_file type=\"standart\"><general version_major=\"2003\" version_minor=\"1\">"
                     "<document/></general><item id=\"5\" order=\"0\" type=\"0\"><old>";
    // 3000 entries with days 1 to 28 keep every date valid in April and give the conversion enough
    // work to hit the failing allocations.
    for (int i = 0; i < 3000; ++i)
        xml += "<performance_milestone day=\"" + QByteArray::number(1 + i % 28) +
               "\" month=\"4\" year=\"2006\" amount=\"1\"/>";
    xml += "</old></item></data_file>";
    auto doc = DocFromXml(xml);
    ASSERT_TRUE(doc);
    CScriptedMessages messages;

    bool imported = true;
    {
        ScopedFailingXmlAllocations failing;
        // Called directly, not through opening, so the same document can be converted a second
        // time.
        imported = doc->ImportSettingsNodes(nullptr);
    }

    // On failure the call returns false and the DOM is as it was: all 3000 old entries, no new
    // ones, version still 2003/1.
    EXPECT_FALSE(imported);
    EXPECT_EQ(CountMilestones(*doc), 3000);
    EXPECT_TRUE(NewMilestones(doc->GetItemById(5)).empty());
    EXPECT_EQ(Version(*doc), QString("2003/1"));
    // The failure message comes last, after at least the conversion notice.
    ASSERT_GE(messages.Count(), 2);
    EXPECT_EQ(messages.LastText(), QString("Tāmes dokumentu neizdevās pilnībā pārveidot jaunajā formātā. Dokuments "
                                           "ir atvērts, taču daļa tā datu var būt nepilnīga."));

    // With memory again, the next attempt converts every entry once.
    EXPECT_TRUE(doc->ImportSettingsNodes(nullptr));
    // Exactly 3000 new entries, so the failed attempt left nothing behind to duplicate.
    EXPECT_EQ(NewMilestones(doc->GetItemById(5)).size(), 3000u);
    EXPECT_EQ(Version(*doc), QString("2004/3"));
}
