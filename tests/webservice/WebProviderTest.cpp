// Provider records from the service's answer, their texts, and where each
// class of provider keeps its download date.
#include "CatalogTestEnv.h"
#include "core/Dates.h"
#include "exchange/WebProvider.h"
#include "exchange/WebStringIds.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Profile section that holds the per-provider selection and date keys; each test that writes a key
// here removes it again, so later tests start from the defaults.
const QString kSection = QStringLiteral("INetDataProviders");

// Builds a record from literal XML by reading its `provider` element; the parse result is not
// checked, and the empty `<provider/>` case below shows the record then has aux false and status
// 0.
CWebProvider Parse(const char *xml)
{
    pugi::xml_document doc;
    doc.load_string(xml);
    return ReadWebProvider(doc.child("provider"));
}

} // namespace

TEST(WebProvider, RecordFromTheAnswer)
{
    // The description's entities come back decoded as "<b>d</b>", and with no selection key stored
    // for 310005 the record starts selected.
    const CWebProvider p = Parse("<provider><id>310005</id><name>Būvmateriāli SIA</name><date>45000</date><type>64</type>"
                                 "<aux>1</aux><description>&lt;b&gt;d&lt;/b&gt;</description><description_lt>Avots</description_lt>"
                                 "<items>120</items><chunks>3</chunks><status>1</status></provider>");
    EXPECT_EQ(p.id, 310005u);
    EXPECT_EQ(p.name, QStringLiteral("Būvmateriāli SIA"));
    EXPECT_EQ(p.date, 45000);
    EXPECT_EQ(p.type, 64);
    EXPECT_TRUE(p.aux);
    EXPECT_EQ(p.description, QStringLiteral("<b>d</b>"));
    EXPECT_EQ(p.description_lt, QStringLiteral("Avots"));
    EXPECT_EQ(p.items, 120);
    EXPECT_EQ(p.chunks, 3);
    EXPECT_EQ(p.status, ProviderStatusAvailable);
    EXPECT_TRUE(p.selected);

    struct Case
    {
        const char *xml;
        bool aux;
        int status;
    };
    // aux counts as set only for the text "1": "true" and "0" both give false. Status 7 comes back
    // as 0 while 200 and 300 are kept, and an empty element gives false and 0.
    const Case cases[] = {
        {"<provider><aux>true</aux><status>7</status></provider>", false, 0},
        {"<provider><aux>0</aux><status>200</status></provider>", false, 200},
        {"<provider><status>300</status></provider>", false, 300},
        {"<provider/>", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        const CWebProvider q = Parse(c.xml);
        EXPECT_EQ(q.aux, c.aux);
        EXPECT_EQ(q.status, c.status);
    }
    // A stored 0 under the provider's selection key turns `selected` off for that id; the key is
    // removed so the default holds again for later tests.
    WriteProfileInt(kSection, ProviderSelectedKey(310005), 0);
    EXPECT_FALSE(Parse("<provider><id>310005</id></provider>").selected);
    ProfileRemoveValue(kSection, ProviderSelectedKey(310005));
}

TEST(WebProvider, ClassesAndTexts)
{
    // The class follows numeric ranges of the id: 0 is an online catalogue, 150000 an update
    // package, 309999 a catalogue edition, 310000 a price catalogue, and both 400000 and the
    // largest unsigned value are not offered.
    EXPECT_EQ(ProviderClassOf(0), ProviderClass::OnlineCatalogue);
    EXPECT_EQ(ProviderClassOf(150000), ProviderClass::UpdatePackage);
    EXPECT_EQ(ProviderClassOf(309999), ProviderClass::CatalogueEdition);
    EXPECT_EQ(ProviderClassOf(310000), ProviderClass::PriceCatalogue);
    EXPECT_EQ(ProviderClassOf(400000), ProviderClass::NotOffered);
    EXPECT_EQ(ProviderClassOf(0xFFFFFFFFu), ProviderClass::NotOffered);

    struct Case
    {
        uint32_t id;
        int status;
        int date;
        int localDate;
        QString text;
    };
    // A price catalogue with status 1 whose server date 45000 is newer than its local 44000 gets
    // the newer text with "%s" replaced by the formatted date. Equal dates give the not-needed
    // text. Status 200 gives not-needed for update package 100001 but not-available for a price
    // catalogue, 300 gives refused, and 0 gives empty text.
    const Case cases[] = {
        {310001, 1, 45000, 44000,
         LoadString(kIdsProviderNewer).replace(QStringLiteral("%s"), FormatDateFromDays(45000, 0))},
        {310001, 1, 45000, 45000, LoadString(kIdsProviderNotNeeded)},
        {100001, 200, 0, 0, LoadString(kIdsProviderNotNeeded)},
        {310001, 200, 0, 0, LoadString(kIdsProviderNotAvailable)},
        {310001, 300, 0, 0, LoadString(kIdsProviderRefused)},
        {310001, 0, 45000, 0, QString()},
    };
    for (const Case &c : cases) {
        // A fresh record per case, with only id, status, date and localDate set, so the text
        // depends on those four fields alone.
        CWebProvider p;
        p.id = c.id;
        p.status = c.status;
        p.date = c.date;
        p.localDate = c.localDate;
        EXPECT_EQ(ProviderAvailabilityText(&p), c.text) << c.id << " " << c.status;
    }
    // The newer-date template must hold the placeholder in parentheses, so the replaced text in
    // the first case really carries the date.
    EXPECT_TRUE(LoadString(kIdsProviderNewer).contains(QStringLiteral("(%s)")));
    EXPECT_TRUE(ProviderAvailabilityText(nullptr).isEmpty());
    EXPECT_EQ(ProviderStatusText(1), LoadString(kIdsProviderSynchronised));
    EXPECT_EQ(ProviderStatusText(3), LoadString(kIdsProviderStopped));
    EXPECT_EQ(ProviderStatusText(4), LoadString(kIdsProviderConnectionError));
    EXPECT_EQ(ProviderStatusText(6), LoadString(kIdsProviderRightsForbid));
    // Statuses 0 and 9 have no text of their own.
    EXPECT_TRUE(ProviderStatusText(0).isEmpty());
    EXPECT_TRUE(ProviderStatusText(9).isEmpty());
}

TEST(WebProvider, UpdatePackagesShareOneDateForTheRun)
{
    // A fresh settings object for one run; update packages keep their date in it rather than with
    // a main source.
    CGlobalSettings run;
    // A run starts with none (ctest runs every case in a process of its own).
    EXPECT_EQ(GetProviderDate(100001, run), 0);
    // No main source: only the run's value is kept.
    EXPECT_FALSE(SetProviderDate(100001, 45123, run));
    // The set returns false because there is no main source, yet the run keeps the value, so any
    // update-package id, here 100002, reads 45123 back while price catalogue 310001 stays 0.
    EXPECT_EQ(GetProviderDate(100002, run), 45123);
    EXPECT_EQ(GetProviderDate(100001, run), 45123);
    EXPECT_EQ(GetProviderDate(310001, run), 0);
    // With nothing loaded, a price catalogue has no root, but an update-package id counts as
    // found.
    EXPECT_FALSE(FindProviderRoot(310001, run));
    EXPECT_TRUE(FindProviderRoot(100001, run));
}

class WebProviderDateTest : public CatalogTest
{
};

TEST_P(WebProviderDateTest, PriceProviderDateLivesWithTheMainSource)
{
    // Removes a key left by an earlier run so the first read gives 0.
    ProfileRemoveValue(kSection, ProviderDateKey(310001));
    EXPECT_EQ(GetProviderDate(310001), 0);
    EXPECT_TRUE(SetProviderDate(310001, 45001));
    // The second set overwrites the first, so the read returns 45002.
    EXPECT_TRUE(SetProviderDate(310001, 45002));
    EXPECT_EQ(GetProviderDate(310001), 45002);
    // On the SQL backend the date goes to the main database instead of the profile; on the other
    // backend the profile holds it.
    EXPECT_EQ(ProfileHasValue(kSection, ProviderDateKey(310001)), !IsSql());
    if (IsSql()) {
        // Exactly one tblAdmin row of type 1 for the key after two sets shows that a set updates
        // the row rather than adding one; the value is decimal text and added_user is the network
        // user.
        CADORecordset rs(g_Settings.GetMainConnection());
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT [value], [added_user] FROM [tblAdmin] WHERE [type]=1 AND [key]=?"),
                            CADORecordset::openQuery, {ProviderDateKey(310001)}));
        EXPECT_EQ(rs.GetRecordCount(), 1);
        QString value, user;
        rs.GetFieldValue(QStringLiteral("value"), value);
        rs.GetFieldValue(QStringLiteral("added_user"), user);
        EXPECT_EQ(value, QStringLiteral("45002"));
        EXPECT_EQ(user, g_Settings.GetNetUserName());
    }
    // Catalogue editions always keep theirs in the profile, with the last one named.
    EXPECT_TRUE(SetProviderDate(300002, 45003));
    // The profile also records the id of the last edition stored, 300002.
    EXPECT_EQ(GetProfileInt(kSection, ProviderDateKey(300002), 0), 45003);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("lumo_2009_provider"), 0), 300002);
    EXPECT_EQ(GetProviderDate(300002), 45003);
    // Removes every key the test wrote, on either backend.
    ProfileRemoveValue(kSection, ProviderDateKey(310001));
    ProfileRemoveValue(kSection, ProviderDateKey(300002));
    ProfileRemoveValue(kSection, QStringLiteral("lumo_2009_provider"));
}

TEST_P(WebProviderDateTest, RootIsFoundByProviderId)
{
    // 310007 has no root before it is added, while ids 0 and 300001 are found without any added
    // row.
    EXPECT_FALSE(FindProviderRoot(310007));
    EXPECT_TRUE(FindProviderRoot(0));
    EXPECT_TRUE(FindProviderRoot(300001));
    if (IsSql()) {
        // On SQL the root is a tblExpenses row whose provider_id is the id and whose provider_root
        // is 1.
        ASSERT_TRUE(g_Settings.GetMainConnection()->Execute(
            QStringLiteral("INSERT INTO [tblExpenses] ([category], [type], [name], [provider_id], [provider_root]) "
                           "VALUES (1, 64, ?, 310007, 1)"),
            {QStringLiteral("Piegādātājs")}));
    } else {
        // On the XML backend the root is an `item` under settings/defaults carrying the same two
        // attributes.
        pugi::xml_node root = XmlSelectNode(*Main()->GetSettingsDom(), "settings/defaults").append_child("item");
        root.append_attribute("provider_id") = 310007;
        root.append_attribute("provider_root") = 1;
    }
    EXPECT_TRUE(FindProviderRoot(310007));
    // 310008 is still not found, so the lookup matches the exact id.
    EXPECT_FALSE(FindProviderRoot(310008));
}

// Runs each WebProviderDateTest case once per catalogue backend, with names from BackendParamName.
INSTANTIATE_TEST_SUITE_P(Backend, WebProviderDateTest, VELM_CATALOG_BACKENDS, BackendParamName);
