/*
 * Tests for building and saving user settings from the shared program settings, and for loading
 * the units table. Parse and kShared provide the inputs: kShared is a shared settings document
 * with customers, operators, an income line and units, some of which lack an id or a name.
 * UpgradeUserSettings copies missing sections into a user document and may only add content once.
 * The save tests run through CSettingsTestEnv and CGlobalSettings and then read the written files
 * back. ScopedTinyFiles caps the file size so that writes fail.
 */
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/SettingsTestEnv.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/AppSettings.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

XmlDocPtr Parse(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    // The parse is checked with EXPECT rather than ASSERT, so a bad literal fails the test but
    // still returns a document to work on.
    EXPECT_TRUE(XmlLoadXml(doc.get(), QByteArray(xml)));
    return doc;
}

const char *const kShared = R"xml(<settings>
  <customers><customer id="11" name="A"><bank id="12"/></customer></customers>
  <operators><operator id="13" name="B"/></operators>
  <income><percentage id="14" name="P"/></income>
  <units>
    <category id="1"/>
    <category id="2"/>
    <category/>
    <category id="3"/>
    <unit id="1" category="1" name="m" name_1033="m (en)"/>
    <unit id="2" category="1" name="kg"/>
    <unit category="1" name="no id"/>
    <unit id="4" category="1"/>
    <unit id="5" category="3" name="t"/>
  </units>
</settings>)xml";

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one compare the
    // same.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While it lives no file grows beyond a few bytes: root ignores
// permissions, but not this.
class ScopedTinyFiles
{
public:
    ScopedTinyFiles()
    {
        // The old limits are kept so the destructor can put them back. Ignoring SIGXFSZ makes a
        // write past the limit fail with an error instead of ending the test process.
        getrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered; the hard limit stays as it was, which is what allows the
        // destructor to raise the soft limit again.
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedTinyFiles() { setrlimit(RLIMIT_FSIZE, &m_old); }
    ScopedTinyFiles(const ScopedTinyFiles &) = delete;
    ScopedTinyFiles &operator=(const ScopedTinyFiles &) = delete;

private:
    rlimit m_old{};
};

} // namespace

TEST(AppSettings, AnEmptyUserSettingsGainsAllTenSectionsOnce)
{
    const XmlDocPtr shared = Parse(kShared);
    const XmlDocPtr user = Parse("<settings/>");
    bool added = false;
    // added reports whether anything was put into the user document. Each section taken from the
    // shared settings gets fresh ids.
    ASSERT_TRUE(UpgradeUserSettings(*user, *shared, &added));
    EXPECT_TRUE(added);
    const pugi::xml_node settings = user->child("settings");
    QStringList names;
    for (const pugi::xml_node child : settings.children())
        names << QString::fromUtf8(child.name());
    EXPECT_EQ(names, QStringList({"customers", "operators", "favorites", "salaries", "amortizations", "standart",
                                  "defaults", "general", "print_custom_strings"}));
    // The overhead lines go where the income record keeps them.
    const pugi::xml_node line = settings.child("general").child("income").child("percentage");
    EXPECT_EQ(XmlAttr(line, "name"), "P");
    // The income line moves under general/income with its name kept, but it gets a new id.
    EXPECT_NE(XmlAttr(line, "id"), "14");

    // Copied with fresh ids, the copy's own element included.
    const pugi::xml_node customer = settings.child("customers").child("customer");
    EXPECT_EQ(XmlAttr(customer, "name"), "A");
    EXPECT_NE(XmlAttr(customer, "id"), "11");
    EXPECT_NE(XmlAttr(customer.child("bank"), "id"), "12");
    // Nested elements such as the customer's bank also get new, non-empty ids.
    EXPECT_FALSE(XmlAttr(customer.child("bank"), "id").isEmpty());
    EXPECT_FALSE(settings.child("favorites").first_child());

    const pugi::xml_node mine = settings.child("standart").child("item");
    // A "my norms" entry is created from the string table, with custom and type set to 1 and a
    // non-zero id.
    EXPECT_EQ(XmlAttr(mine, "name"), LoadString(kIdsMyNorms));
    EXPECT_EQ(XmlAttr(mine, "name"), QStringLiteral("Mani normatīvi"));
    EXPECT_EQ(XmlAttr(mine, "custom"), "1");
    EXPECT_EQ(XmlAttr(mine, "type"), "1");
    EXPECT_NE(XmlAttr(mine, "id").toInt(), 0);
    // A freshly filled defaults section is marked as already converted, so later starts do not
    // convert it.
    EXPECT_EQ(XmlAttr(settings.child("defaults"), "converted"), "1");
    EXPECT_EQ(XmlAttr(settings.child("defaults"), "converted_v_2004_2"), "1");

    // A second start changes nothing.
    const QByteArray once = XmlToUtf8(*user);
    // The second run adds nothing and leaves the bytes identical, which shows the upgrade can run
    // at every start.
    ASSERT_TRUE(UpgradeUserSettings(*user, *shared, &added));
    EXPECT_FALSE(added);
    EXPECT_EQ(XmlToUtf8(*user), once);

    // Present sections stay as they are, even empty ones.
    const XmlDocPtr partial = Parse("<settings><customers/><defaults x=\"1\"/></settings>");
    ASSERT_TRUE(UpgradeUserSettings(*partial, *shared));
    EXPECT_FALSE(partial->child("settings").child("customers").first_child());
    // An existing defaults section is not marked converted, and a document whose root is not
    // settings is refused.
    EXPECT_EQ(XmlAttr(partial->child("settings").child("defaults"), "converted"), "");
    EXPECT_FALSE(UpgradeUserSettings(*Parse("<other/>"), *shared));
}

// An income block an older file kept under the root moves to general whole,
// once; an empty one that older starts left beside general/income goes.
TEST(AppSettings, AnIncomeBlockElsewhereMovesOverOnce)
{
    const XmlDocPtr shared = Parse(kShared);
    const XmlDocPtr user = Parse(R"(<settings><income vat="12"><percentage id="7" name="Mans"/></income></settings>)");
    bool added = false;
    // The root-level income block moves under general with its attributes and children kept; only
    // one income element remains.
    ASSERT_TRUE(UpgradeUserSettings(*user, *shared, &added));
    EXPECT_TRUE(added);
    const pugi::xml_node settings = user->child("settings");
    EXPECT_FALSE(settings.child("income"));
    const pugi::xml_node income = settings.child("general").child("income");
    EXPECT_EQ(XmlAttr(income, "vat"), "12");
    EXPECT_EQ(XmlAttr(income.child("percentage"), "id"), "7");
    EXPECT_EQ(XmlAttr(income.child("percentage"), "name"), "Mans");
    EXPECT_EQ(XmlSelectNodes(*user, "//income").size(), 1u);
    const QByteArray once = XmlToUtf8(*user);
    ASSERT_TRUE(UpgradeUserSettings(*user, *shared, &added));
    EXPECT_FALSE(added);
    EXPECT_EQ(XmlToUtf8(*user), once);

    const XmlDocPtr leftover = Parse("<settings><general><income vat=\"5\"/></general><income/></settings>");
    // An empty income left at the root beside general/income is removed, which also counts as a
    // change for added.
    ASSERT_TRUE(UpgradeUserSettings(*leftover, *shared, &added));
    EXPECT_TRUE(added);
    EXPECT_EQ(XmlSelectNodes(*leftover, "//income").size(), 1u);
    EXPECT_EQ(XmlAttr(leftover->child("settings").child("general").child("income"), "vat"), "5");
}

TEST(AppSettings, UnitsSkipWhatLacksItsIdsOrName)
{
    ClearUnitsTable();
    ASSERT_TRUE(LoadUnits(*Parse(kShared)));
    const UnitsTable &units = GetUnitsTable();
    // Categories are keyed by id and map unit ids to names. The category without an id, the unit
    // without an id and unit 4 without a name are all skipped. Category 2 still gets an empty map,
    // and unit 1 maps to its name attribute.
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units.at(1), (std::map<int, QString>{{1, "m"}, {2, "kg"}}));
    EXPECT_TRUE(units.at(2).empty()) << "a category without units still has its map";
    EXPECT_EQ(units.at(3), (std::map<int, QString>{{5, "t"}}));
    // The table is a shared global, so it is cleared to leave no units for other tests.
    ClearUnitsTable();
    EXPECT_TRUE(GetUnitsTable().empty());
}

// The user files written by network user mode: read only none, a user the
// settings, an administrator on local files the private catalogue too.
TEST(AppSettings, NetworkModesWriteTheirFiles)
{
    // Read-only mode writes neither file, user mode writes the settings, and administrator mode
    // writes the catalogue as well.
    const struct
    {
        int mode;
        bool settingsWritten;
        bool catalogWritten;
    } rows[] = {{NetUserReadOnly, false, false}, {NetUserUser, true, false}, {NetUserAdmin, true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.mode);
        CSettingsTestEnv env;
        ScopedProfileValue mode(QStringLiteral("net_user_mode"), row.mode);
        CGlobalSettings settings;
        settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
        ASSERT_EQ(settings.GetNetUserMode(), row.mode);
        const QString catalogFile = env.UserFolder() + "velm_normativi_st.bin";
        if (row.mode == NetUserAdmin) {
            // In administrator mode, loading must already have produced the private catalogue
            // file.
            ASSERT_TRUE(QFile::exists(catalogFile));
        }
        // A marker is put into both DOMs so the test can tell which files were rewritten.
        // SaveUserSettings returns true in every mode, read-only included.
        XmlSetAttrStr(settings.GetSettingsDom()->document_element(), "marker", "1", false);
        XmlSetAttrStr(settings.GetCatalogDom()->document_element(), "marker", "1", false);
        EXPECT_TRUE(SaveUserSettings(settings));
        EXPECT_EQ(FileBytes(env.UserSettingsFile()).contains("marker=\"1\""), row.settingsWritten);
        EXPECT_EQ(FileBytes(catalogFile).contains("marker=\"1\""), row.catalogWritten);
    }
}

TEST(AppSettings, AFailedWriteKeepsTheOldFileAndIsReportedAtExit)
{
    CSettingsTestEnv env;
    CGlobalSettings settings;
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
    const QByteArray before = FileBytes(env.UserSettingsFile());
    ASSERT_FALSE(before.isEmpty());
    XmlSetAttrStr(settings.GetSettingsDom()->document_element(), "marker", "1", false);

    {
        // The disk takes no whole file now.
        ScopedTinyFiles full;
        QString failed;
        // On failure the path of the file that could not be written is handed back.
        EXPECT_FALSE(SaveUserSettings(settings, &failed));
        EXPECT_EQ(failed, env.UserSettingsFile());
        CScriptedMessages messages;
        SaveUserSettingsAtExit(settings);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.LastText().contains(env.UserSettingsFile()));
        // The message must begin with the string's text up to its first %s placeholder, followed
        // by the file path.
        EXPECT_TRUE(messages.LastText().startsWith(LoadString(kIdsUserSettingsNotSaved).section("%s", 0, 0)));
    }
    // Even though the write failed, the old file is still whole, not cut down to the size limit.
    EXPECT_EQ(FileBytes(env.UserSettingsFile()), before);

    CScriptedMessages quiet;
    // Once files can grow again, the exit save succeeds without a message and writes the marker.
    SaveUserSettingsAtExit(settings);
    EXPECT_EQ(quiet.Count(), 0);
    EXPECT_TRUE(FileBytes(env.UserSettingsFile()).contains("marker=\"1\""));
}

TEST(AppSettings, LoadSettingsUpgradesAndWritesAtOnce)
{
    CSettingsTestEnv env;
    // The user file holds only a bare settings root, so loading has to fill it from the shared
    // settings.
    WriteFileBytes(env.UserSettingsFile(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings version=\"1.0\"/>\n");
    const QString sharedFile = MakeTestDir("shared") + "/settings.bin";
    ASSERT_TRUE(WriteFileBytes(sharedFile, kShared));
    // The shared settings are read from settings.bin in the folder named by file_path_settings.
    ScopedProfileValue shared(QStringLiteral("file_path_settings"), QFileInfo(sharedFile).absolutePath());
    CGlobalSettings settings;
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
    ASSERT_TRUE(LoadSettings(settings));
    ASSERT_TRUE(GetProgramSettingsDom());
    // LoadSettings also fills the units table from the shared file, three categories here, and
    // writes the upgraded user file at once.
    EXPECT_EQ(GetUnitsTable().size(), 3u);
    const QByteArray written = FileBytes(env.UserSettingsFile());
    EXPECT_TRUE(written.contains("<print_custom_strings"));
    EXPECT_TRUE(written.contains("name=\"A\""));

    // A complete file is not written again at start.
    XmlSetAttrStr(settings.GetSettingsDom()->document_element(), "velm_unsaved", "1", false);
    // The marker is set only in memory. Because nothing was added, the file is not rewritten and
    // stays byte for byte the same.
    ASSERT_TRUE(LoadSettings(settings));
    EXPECT_EQ(FileBytes(env.UserSettingsFile()), written);

    // Without settings.bin the load fails.
    QFile::remove(sharedFile);
    EXPECT_FALSE(LoadSettings(settings));
    // The units table is global, so it is cleared for the tests that follow.
    ClearUnitsTable();
}
