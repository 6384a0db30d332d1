/*
 * Tests how CGlobalSettings builds its data sources, applies the user model and prepares the user
 * settings document. Each test starts from a fresh CSettingsTestEnv and writes profile values or
 * files before it calls Load. Load takes a scope: None, Main or All. Its third argument decides
 * whether an earlier load is redone. Later calls check which sources exist, which catalogue each
 * one read, and what was written back to the profile or the user folder. The last test goes
 * through VelmStartup and the global g_Settings. It checks that print layouts with no document are
 * stored in the main settings document.
 */
#include "core/GlobalSettings.h"
#include "SettingsTestEnv.h"
#include "core/DocumentKind.h"
#include "core/Files.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Returns an empty string for a null document. A missing catalogue then fails the id comparison
// instead of dereferencing null.
QString RootId(const XmlDocPtr &doc)
{
    return doc ? XmlAttr(doc->document_element(), "id") : QString();
}

// Catalogue from the test data that each provider registration is pointed at.
QString ProviderCatalogue()
{
    return TestDataPath(QStringLiteral("provider_catalog.xml"));
}

} // namespace

// In the program variant, stored profile values are overridden. A stored mode of 0 is rewritten as
// 2 (NetUserUser), and the SQL flag is reset to 0. A right that the profile sets to 2 still reads
// 0.
TEST(GlobalSettings, ProgramForcesUserModeAndUsesTheSharedCatalogue)
{
    CSettingsTestEnv env;
    WriteProfileInt(kLocalSettings, "net_user_mode", 0);
    WriteProfileInt(kLocalSettings, "use_sql_server", 1);
    WriteProfileInt(kLocalSettings, "ur_prices", 2);
    CGlobalSettings settings;
    // First load of the main scope only, not forced.
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, false));
    EXPECT_EQ(settings.GetNetUserMode(), NetUserUser);
    EXPECT_EQ(GetProfileInt(kLocalSettings, "net_user_mode", -1), 2);
    EXPECT_EQ(GetProfileInt(kLocalSettings, "use_sql_server", -1), 0);
    EXPECT_EQ(settings.GetUserRight(UR_PRICES), 0);
    EXPECT_TRUE(settings.GetNetUserName().isEmpty());
    // Indexes outside the rights the test uses, such as -1 and 9, come back as 2 and not as an
    // error.
    for (int bad : {-1, 9})
        EXPECT_EQ(settings.GetUserRight(bad), 2);

    // Shared catalogue of the program folder, no private copy, no database.
    EXPECT_EQ(RootId(settings.GetCatalogDom()), "101000");
    // This mode makes no private catalogue copy in the user folder; compare the report server
    // test, which does.
    EXPECT_FALSE(QFile::exists(env.UserFolder() + "velm_normativi_st.bin"));
    EXPECT_EQ(XmlAttr(settings.GetSettingsDom()->document_element(), "version"), "1.0");
    EXPECT_EQ(settings.GetMainConnection(), nullptr);
    EXPECT_FALSE(settings.IsContactsInSql());
    // Kept so that the later loads can be checked by pointer identity.
    CDataSource *main = settings.GetSource(DataSourceMain);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetMode(), DataSourceXml);
    EXPECT_TRUE(main->GetUserSettingsFolder().isEmpty());
    EXPECT_EQ(main->GetItemAttrTypes().value("amount"), CatalogFieldQuantity);
    EXPECT_EQ(main->GetSubitemAttrTypes().value("price"), CatalogFieldPrice);

    // Loaded once; only a forced load builds the sources again.
    ASSERT_TRUE(settings.Load(SourceLoadAll, false, false));
    // The object has already loaded, and the load is not forced. Asking for a wider scope
    // therefore keeps the same main source and adds no provider.
    EXPECT_EQ(settings.GetSource(DataSourceMain), main);
    // A forced load with scope None drops every source and the settings document.
    ASSERT_TRUE(settings.Load(SourceLoadNone, false, true));
    EXPECT_EQ(settings.GetSource(DataSourceMain), nullptr);
    EXPECT_EQ(settings.GetSettingsDom(), nullptr);
    // The fallback to the main source gives null here, because the main source is gone too.
    EXPECT_EQ(settings.GetSourceOrMain(DataSourceProvider2), nullptr);

    // A user settings file that is not XML leaves the main source unopened.
    WriteFileText(env.UserSettingsFile(), "<settings");
    // A truncated XML file makes the forced load fail, yet IsLoaded still reports true.
    EXPECT_FALSE(settings.Load(SourceLoadAll, false, true));
    EXPECT_EQ(settings.GetSource(DataSourceMain), nullptr);
    EXPECT_TRUE(settings.IsLoaded());
}

// A provider source appears only when the scope is All and a provider is installed. The main
// source appears for the Main and All scopes.
TEST(GlobalSettings, ScopesWithTheProviderPresentAndAbsent)
{
    struct Case
    {
        int scope;
        bool present;
        bool main;
        bool provider;
    } cases[] = {
        {SourceLoadNone, false, false, false}, {SourceLoadNone, true, false, false},
        {SourceLoadMain, false, true, false},  {SourceLoadMain, true, true, false},
        {SourceLoadAll, false, true, false},   {SourceLoadAll, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scope " << c.scope << (c.present ? " with" : " without") << " provider");
        CSettingsTestEnv env;
        if (c.present) {
            // Registers the test provider with the test catalogue before the settings object is
            // built.
            ASSERT_TRUE(env.InstallProvider(ProviderCatalogue()));
        }
        CGlobalSettings settings;
        ASSERT_TRUE(settings.Load(c.scope, false, false));
        EXPECT_EQ(settings.GetSource(DataSourceMain) != nullptr, c.main);
        CDataSource *provider = settings.GetSource(DataSourceProvider1);
        EXPECT_EQ(provider != nullptr, c.provider);
        // No case may record a component error, including the cases without a provider.
        EXPECT_TRUE(settings.ComponentErrors().isEmpty());
        EXPECT_EQ(settings.GetSource(DataSourceProvider2), nullptr);
        // Provider2 is never registered, so the fallback returns the main source. With scope None
        // both sides are null.
        EXPECT_EQ(settings.GetSourceOrMain(DataSourceProvider2), settings.GetSource(DataSourceMain));
        if (!provider)
            continue;
        EXPECT_EQ(settings.GetSourceOrMain(DataSourceProvider1), provider);
        EXPECT_TRUE(provider->IsOpened());
        EXPECT_EQ(provider->GetMode(), DataSourceXml);
        // The provider read its own catalogue, not the main one whose root id is 101000.
        EXPECT_EQ(RootId(provider->GetCatalogDom()), "301000");
        EXPECT_EQ(provider->GetSettingsDom(), nullptr);
        EXPECT_EQ(provider->GetProviderText1(), QStringLiteral("Testa piegādātājs"));
        EXPECT_EQ(provider->GetProviderText2(), "1.0");
        QString plain;
        // The test provider's DecodeValue must succeed and yield the plain name shown below.
        ASSERT_EQ(provider->GetProvider()->DecodeValue(QStringLiteral("sdrākS"), &plain), S_OK);
        EXPECT_EQ(plain, QStringLiteral("Skārds"));
        // The main source carries no provider object of its own.
        EXPECT_EQ(settings.GetSource(DataSourceMain)->GetProvider(), nullptr);
    }
}

// A provider that fails must not stop the load. It is either left out with one error in
// ComponentErrors, or it stays registered with empty texts.
TEST(GlobalSettings, AFailingProviderIsLeftOutAndReported)
{
    struct Case
    {
        const char *fail;
        // A null source means the case registers the test catalogue instead of a fixed path.
        const char *source; // null: the test catalogue
        // Whether the provider source should still exist after the load.
        bool registered;
        // Whether the provider texts should be non-empty.
        bool texts;
    } cases[] = {
        {"", "/no/such/catalogue.xml", false, false},
        {"source", nullptr, false, false},
        {"mode", nullptr, false, false},
        {"texts", nullptr, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fail=" << c.fail << " source=" << (c.source ? c.source : "test"));
        CSettingsTestEnv env;
        // The first case gives a catalogue path that does not exist. The others use the test
        // catalogue and choose a failure through the environment variable.
        ASSERT_TRUE(env.InstallProvider(c.source ? QString::fromUtf8(c.source) : ProviderCatalogue()));
        // Overwritten on every pass, so each case sees only its own failure stage.
        qputenv("VELM_TEST_PROVIDER_FAIL", c.fail);
        CGlobalSettings settings;
        // Load reports success even when a provider fails.
        EXPECT_TRUE(settings.Load(SourceLoadAll, false, false));
        ASSERT_NE(settings.GetSource(DataSourceMain), nullptr);
        CDataSource *provider = settings.GetSource(DataSourceProvider1);
        EXPECT_EQ(provider != nullptr, c.registered);
        // A provider that is left out adds exactly one error. A provider that stays registered
        // adds none.
        EXPECT_EQ(settings.ComponentErrors().size(), c.registered ? 0 : 1);
        if (provider) {
            EXPECT_EQ(provider->GetProviderText1().isEmpty(), !c.texts);
            EXPECT_EQ(provider->GetProviderText2().isEmpty(), !c.texts);
        }
    }

    // A registration that names the library by a path is not followed.
    CSettingsTestEnv env;
    // Writes a registration whose Library value is a full path inside the extra plug-in folder,
    // instead of a bare name.
    QSettings(env.RegistryFile(), QSettings::IniFormat)
        .setValue("CLSID/CE1A8D4B-1E54-44CE-8C46-E93AF497007E/Library",
                  QString(CPluginLoader::Instance().ExtraPluginFolder() + "/libvelm_test_provider.so"));
    // No InstallProvider call here, so the catalogue is given through the environment.
    qputenv("VELM_TEST_PROVIDER_SOURCE", ProviderCatalogue().toUtf8());
    CGlobalSettings settings;
    EXPECT_TRUE(settings.Load(SourceLoadAll, false, false));
    EXPECT_EQ(settings.GetSource(DataSourceProvider1), nullptr);
    ASSERT_EQ(settings.ComponentErrors().size(), 1);
    // The single error must mention the plug-in folder rule.
    EXPECT_TRUE(settings.ComponentErrors().first().contains("plug-in folder"));
}

// The report server variant keeps the stored user model. A stored mode of 0 is reported as
// NetUserAdmin, and the stored rights and user name are returned unchanged. The administrator gets
// a private catalogue copy in the user folder.
TEST(GlobalSettings, ReportServerReadsTheUserModelAndCopiesTheCatalogueForTheAdministrator)
{
    CSettingsTestEnv env;
    WriteProfileInt(kLocalSettings, "net_user_mode", 0);
    WriteProfileString(kLocalSettings, "net_user_name", QStringLiteral("Anna Ozoliņa"));
    WriteProfileInt(kLocalSettings, "ur_prices", 2);
    WriteProfileInt(kLocalSettings, "ur_print_prices", 1);
    CGlobalSettings settings;
    // The variant must be set before the first Load, because Load applies it.
    settings.SetVariant(CGlobalSettings::Variant::ReportServer);

    // Scope 0 reads the user model and opens nothing.
    ASSERT_TRUE(settings.Load(SourceLoadNone, false, false));
    EXPECT_EQ(settings.GetSource(DataSourceMain), nullptr);
    EXPECT_EQ(settings.GetUserRight(UR_PRICES), 2);
    EXPECT_EQ(settings.GetUserRight(UR_PRINT_PRICES), 1);
    EXPECT_EQ(settings.GetNetUserName(), QStringLiteral("Anna Ozoliņa"));
    EXPECT_EQ(settings.GetNetUserMode(), NetUserAdmin);
    // Unlike the program variant, the stored mode is not rewritten.
    EXPECT_EQ(GetProfileInt(kLocalSettings, "net_user_mode", -1), 0);

    const QString copy = env.UserFolder() + "velm_normativi_st.bin";
    ASSERT_FALSE(QFile::exists(copy));
    // A forced load of the main scope creates the private copy in the user folder.
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(RootId(settings.GetCatalogDom()), "101000");
    EXPECT_EQ(settings.GetSource(DataSourceMain)->GetUserSettingsFolder(), env.UserFolder());
    // This variant does not write the SQL flag, so the profile has no such key.
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, "use_sql_server"));

    // The administrator's own copy is never replaced.
    XmlDocPtr edited = settings.GetCatalogDom();
    XmlSetAttr(edited->document_element(), "id", "777777", false);
    ASSERT_TRUE(XmlSaveFile(*edited, copy));
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
    EXPECT_EQ(RootId(settings.GetCatalogDom()), "777777");

    // Any other user mode reads the program's catalogue.
    WriteProfileInt(kLocalSettings, "net_user_mode", 1);
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
    EXPECT_EQ(RootId(settings.GetCatalogDom()), "101000");
    // Leaves no sources behind for the tests that follow.
    settings.RemoveAllSources();
}

namespace {

// Loads the main source over a user settings document and returns it.
XmlDocPtr LoadSettingsText(CSettingsTestEnv &env, CGlobalSettings &settings, const char *xml)
{
    // Failures are reported but do not stop the helper, so the caller still gets whatever document
    // was loaded.
    EXPECT_TRUE(WriteFileText(env.UserSettingsFile(), QString::fromUtf8(xml)));
    EXPECT_TRUE(settings.Load(SourceLoadMain, false, true));
    return settings.GetSettingsDom();
}

// Finds the element with the given id through an XPath variable and returns its order attribute.
// It returns "-" when the attribute is absent.
QString OrderOf(const XmlDocPtr &doc, const char *id)
{
    return XmlAttr(XmlSelectNode(*doc, "//*[@id=$id]", {{"id", QString::fromLatin1(id)}}), "order", "-");
}

} // namespace

// The first load converts the defaults section. Within each parent, named items are numbered by
// name ignoring case, and the subitems follow. Price ids are made unique, and the section is
// marked as converted. A second load of the marked file changes nothing.
TEST(GlobalSettings, ConvertDefaultsRenumbersByNameOnce)
{
    CSettingsTestEnv env;
    CScriptedMessages messages;
    CGlobalSettings settings;
    const char *xml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
  <defaults>
    <subitem id="31" name="b"><price amount="1"/></subitem>
    <item id="21" name="Zeta">
      <subitem id="41" name="y"/>
      <item id="42" name="x"/>
      <subitem id="43" name="X"/>
    </item>
    <subitem id="32" name="A"><price amount="2"/><price id="99" amount="3"/></subitem>
    <item id="22" name="alfa"/>
    <item id="23"><item id="44" name="untouched"/></item>
    <subitem id="33" name="c"/>
  </defaults>
</settings>)";
    XmlDocPtr doc = LoadSettingsText(env, settings, xml);
    ASSERT_TRUE(doc);
    // Exactly one message is shown, the conversion notice that the next check identifies by its
    // opening words.
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.LastText().startsWith(QStringLiteral("Šī datorprogrammas versija")))
        << qPrintable(messages.LastText());

    // Traces the renumbering. "alfa" sorts before "Zeta" and takes 0. Subitems "A", "b", "c" take
    // 2, 3, 4. The unnamed item 23 and its child 44 get no order. Under 21, item x takes 0, then
    // subitems X and y take 1 and 2.
    struct Expected
    {
        const char *id;
        const char *order;
    } expected[] = {
        {"22", "0"}, {"21", "1"}, {"23", "-"}, {"44", "-"}, // named items by name; the unnamed one alone
        {"32", "2"}, {"31", "3"}, {"33", "4"},              // subitems after the items
        {"42", "0"}, {"43", "1"}, {"41", "2"},              // children: items, then subitems; X before y
    };
    for (const Expected &e : expected)
        EXPECT_EQ(OrderOf(doc, e.id), e.order) << e.id;
    // Every price must have an id. The duplicate 99 must be replaced, so the three ids are
    // distinct.
    QSet<QString> priceIds;
    for (const pugi::xpath_node &price : XmlSelectNodes(*doc, "//price")) {
        const QString id = XmlAttr(price.node(), "id");
        EXPECT_FALSE(id.isEmpty());
        EXPECT_NE(id, "99");
        priceIds.insert(id);
    }
    EXPECT_EQ(priceIds.size(), 3);
    // Marker that stops a second conversion.
    EXPECT_EQ(XmlAttr(XmlSelectNode(*doc, "settings/defaults"), "converted_v_2004_2"), "1");

    // Once marked, nothing changes and nothing is asked.
    ASSERT_TRUE(XmlSaveFile(*doc, env.UserSettingsFile()));
    // The document as saved, byte for byte. It is compared with the reloaded document to prove
    // that nothing was rewritten.
    const QByteArray before = XmlToUtf8(*doc);
    ASSERT_TRUE(settings.Load(SourceLoadMain, false, true));
    EXPECT_EQ(XmlToUtf8(*settings.GetSettingsDom()), before);
    EXPECT_EQ(messages.Count(), 1);
}

// Conversion needs subitems and no marker. The missing print, clx_types and templates elements are
// added only where their parent exists, and an existing element is not duplicated.
TEST(GlobalSettings, ConvertDefaultsAndPrepareSettingsLeaveIncompleteDocumentsAlone)
{
    CSettingsTestEnv env;
    CScriptedMessages messages;
    CGlobalSettings settings;

    // No subitem: nothing renumbered, no marker, no message; print, clx_types
    // and templates are made where their parents exist.
    XmlDocPtr doc = LoadSettingsText(
        env, settings, R"(<settings><general/><defaults><item id="20" name="b"/></defaults><clx_types/></settings>)");
    ASSERT_TRUE(doc);
    EXPECT_EQ(messages.Count(), 0);
    // With no subitem, the item keeps no order attribute, and no marker is added.
    EXPECT_EQ(OrderOf(doc, "20"), "-");
    EXPECT_FALSE(XmlSelectNode(*doc, "settings/defaults").attribute("converted_v_2004_2"));
    EXPECT_EQ(XmlSelectNodes(*doc, "settings/general/print").size(), 1u);
    // The clx_types element that already exists stays single.
    EXPECT_EQ(XmlSelectNodes(*doc, "settings/clx_types").size(), 1u);
    EXPECT_EQ(XmlSelectNodes(*doc, "settings/templates").size(), 1u);

    // A marker already set: the subitems keep their order.
    doc = LoadSettingsText(env, settings,
                           R"(<settings><defaults converted_v_2004_2="1"><subitem id="20" name="b" order="7"/>)"
                           R"(<subitem id="21" name="a" order="3"/></defaults></settings>)");
    EXPECT_EQ(messages.Count(), 0);
    // The marker is present, so the stored order 7 survives even though "a" would sort before "b".
    EXPECT_EQ(OrderOf(doc, "20"), "7");

    // Without //general no print; without a settings root neither list.
    doc = LoadSettingsText(env, settings, R"(<data><general><print/></general></data>)");
    ASSERT_TRUE(doc);
    EXPECT_EQ(XmlSelectNodes(*doc, "//print").size(), 1u);
    EXPECT_TRUE(XmlSelectNodes(*doc, "//clx_types").empty());
    EXPECT_TRUE(XmlSelectNodes(*doc, "//templates").empty());
    EXPECT_EQ(messages.Count(), 0);
}

// A null node passed to the print layout functions means the main settings document. The values go
// into settings/general/print as layout_<n>_scenario and layout_<n>_profile attributes.
TEST(Startup, PrintLayoutsWithoutADocumentLiveInTheMainSettingsDocument)
{
    CSettingsTestEnv env;
    CStartupOptions options;
    // No language modules, so the startup does not depend on module files in the test folder.
    options.numberLocale = QLocale::c();
    options.languageModules = false;
    VelmStartup(options);
    ASSERT_TRUE(g_Settings.Load(SourceLoadMain, false, true));
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    ASSERT_TRUE(settings);

    // Layout 2 is stored with scenario 17 and profile 4, then read back through the same null
    // node.
    SetPrintLayout(pugi::xml_node(), 2, 17, 4, false);
    int scenario = 0, profile = 0;
    GetPrintLayout(pugi::xml_node(), 2, scenario, profile);
    EXPECT_EQ(scenario, 17);
    EXPECT_EQ(profile, 4);
    const pugi::xml_node print = XmlSelectNode(*settings, "settings/general/print");
    EXPECT_EQ(XmlAttr(print, "layout_2_scenario"), "17");
    EXPECT_EQ(XmlAttr(print, "layout_2_profile"), "4");
    // A forced load with scope None drops the global sources, so later tests start without them.
    ASSERT_TRUE(g_Settings.Load(SourceLoadNone, false, true));
}
