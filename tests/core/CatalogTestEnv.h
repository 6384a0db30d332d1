/*
 * Loads a small catalogue into g_Settings as the main source for one of three backends, for
 * parameterised tests. For XML, the settings and catalogue documents of the loaded source are
 * replaced with the fixture text. For SQLite or PostgreSQL, a scratch database is opened and the
 * profile is pointed at it. FillCatalogTables then turns the same fixture elements into rows, one
 * InsertCatalogRow call each. Calls go in this order: construct CCatalogTestEnv, optionally call
 * SetNetUserMode or InstallProviders, then Load. CatalogTest makes a fresh environment per test
 * and resets it in TearDown, whose destructor removes every source and puts the program variant
 * and Latvian UI back.
 */
#pragma once

// A small catalogue in each kind of main data source: the XML catalogue and
// settings documents, or the same records in the tables of a scratch
// database (SQLite, or the throwaway PostgreSQL server). g_Settings holds
// the source for one test.
#include "SettingsTestEnv.h"
#include "common/TestDatabase.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/DatabaseSchema.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Xml always works; the two SQL backends depend on a scratch database being available.
enum class CatalogBackend { Xml, Sqlite, Postgres };

// Gives readable names for skip messages and test names.
inline const char *BackendName(CatalogBackend backend)
{
    switch (backend) {
    case CatalogBackend::Xml:
        return "Xml";
    case CatalogBackend::Sqlite:
        return "SQLite";
    // Postgres falls through here, as would any other value.
    default:
        return "PostgreSQL";
    }
}
// Google Test finds this overload by argument lookup and uses it to print the parameter in failure
// messages.
inline void PrintTo(CatalogBackend backend, std::ostream *os)
{
    *os << BackendName(backend);
}
// Becomes the suffix of each instantiated test name, for example "Backend/CatalogTest.X/SQLite".
inline std::string BackendParamName(const ::testing::TestParamInfo<CatalogBackend> &info)
{
    return BackendName(info.param);
}

// Every backend; the PostgreSQL instances (named .../PostgreSQL, which gives
// them the ctest label "postgres") skip without a server.
#define VELM_CATALOG_BACKENDS ::testing::Values(CatalogBackend::Xml, CatalogBackend::Sqlite, CatalogBackend::Postgres)

// Holds labour (type 32) and material (type 64) expenses under defaults, where items with clx="1"
// are classifier folders, plus prices, the user's own norms under standart, and classifier types.
// Clx_type 950 sits under general/settings, so FillCatalogTables, which selects only
// settings/clx_types/clx_type, never makes it a row. Decimals appear with both comma and point,
// and id 120's name carries quotes and an apostrophe.
inline constexpr const char *kTestSettingsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<general>
		<settings>
			<clx_types>
				<clx_type id="950" order="0" type="32" name="Ne šeit"/>
			</clx_types>
		</settings>
	</general>
	<defaults>
		<item id="100" order="1" type="32" name="Darbs">
			<item id="110" order="1" type="32" clx="1" clx_type="900" name="Strādnieki">
				<item id="111" order="0" type="32" clx="1" clx_type="901" name="Iekšējie"/>
				<subitem id="112" order="0" type="32" name="Strādnieks" code="D-1" unit="c/h" provider_id="3">
					<price id="1121" order="0" amount="8,5"/>
					<price id="1122" order="1" amount="9.5"/>
				</subitem>
				<subitem id="113" order="1" type="32" name="Mūrnieks" code="D-2" unit="C/H"/>
			</item>
			<item id="130" order="0" type="32" clx="1" clx_type="904" name="Meistari"/>
			<subitem id="120" order="2" type="32" name="O'Brien &quot;Ēķis&quot;" code="D'3" unit="h"/>
			<subitem id="121" order="0" type="32" name="Būvstrādnieks" name_1033="Builder" name_1049="Строитель" code="D-4" unit="h" unit_id="7"/>
			<subitem id="122" order="1" type="32" subitem_aux="1" name="Palīgstrādnieks" code="D-5"/>
		</item>
		<item id="200" order="0" type="64" name="Materiāli">
			<item id="210" order="0" type="64" clx="1" clx_type="903" name="Betoni">
				<subitem id="211" order="0" type="64" name="Betons C25" code="M-1" code_KQN_global="4711" provider_id="3" unit="m3">
					<price id="2111" order="0" amount="85"/>
				</subitem>
				<subitem id="212" order="1" type="64" name="Betons C30" code="M-1" provider_id="7" unit="t">
					<price id="2121" order="0" amount="90"/>
				</subitem>
			</item>
			<subitem id="220" order="1" type="64" subitem_aux="1" name="Stieple" code="M-2"/>
		</item>
	</defaults>
	<standart>
		<item id="500" name="Mani normatīvi">
			<item id="510" order="0" type="0" name="Krāsošana" code="S-1" unit="m2" amount="1">
				<subitem id="511" order="0" type="32" name="Krāsotājs" count="0.3" price="9"/>
				<subitem id="512" order="1" type="64" name="Krāsa" count="0.25" price="6.4"/>
			</item>
			<item id="520" order="1" type="0" name="Līmēšana" code="S-2"/>
			<item id="530" order="2" type="0" name="Tapsēšana" code="S-3"/>
			<item id="540" order="3" type="0" name="Flīzēšana" code="S-4"/>
		</item>
	</standart>
	<clx_types>
		<clx_type id="900" order="1" type="32" name="Strādnieki" norm="1" norm_calc="1,5"/>
		<clx_type id="901" order="4" type="32" subitem_aux="1" name="Palīgi" norm="2"/>
		<clx_type id="902" order="3" type="128" name="Ekskavatori" norm="0.5"/>
		<clx_type id="903" order="2" type="64" name="Betoni"/>
		<clx_type id="904" order="0" type="32" name="Meistari"/>
	</clx_types>
</settings>
)";

// The root item 1000 is never a table row, because fillNorms walks only its descendants. So 1100
// and 1200 become rows without a parent. Order attributes differ from document order, and
// 1115/1116 reach three levels below 1110.
inline constexpr const char *kTestNormsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="1000" name="Normatīvi">
	<item id="1100" order="1" name="Zemes darbi">
		<item id="1110" order="0" name="Rakšana" code="01-001" unit="m3" amount="1" code_KQN_global="77">
			<subitem id="1111" order="1" type="32" name="Strādnieks" count="0.25" price="8.5"/>
			<subitem id="1112" order="0" type="128" name="Ekskavators" count="0.05" price="45"/>
			<subitem id="1113" order="2" type="256" name="Transports" count="1" price="15"/>
			<item id="1115" order="0" name="Rakšana ar rokām" code="01-002">
				<item id="1116" order="0" name="Smilts" code="01-003">
					<subitem id="1117" order="0" type="32" name="Racējs" count="2" price="7"/>
				</item>
			</item>
		</item>
		<item id="1120" order="1" name="Aizbēršana" code="01-004"/>
	</item>
	<item id="1200" order="0" name="Betona darbi" code="02-000"/>
</item>
)";

// One row of a table from the element's attributes that are columns of it.
inline bool InsertCatalogRow(CADODatabase &db, const char *table, pugi::xml_node node, const QVariant &parentId,
                             const QList<QPair<QString, QVariant>> &extra = {})
{
    // An unknown table name inserts nothing and reports failure.
    const SchemaTable *t = FindSchemaTable(QLatin1String(table));
    if (!t)
        return false;
    QStringList columns;
    QVariantList values;
    // Only attributes whose name matches a schema column are kept; attributes such as clx on a
    // table without that column are dropped silently.
    for (const pugi::xml_attribute &a : node.attributes()) {
        for (const SchemaColumn &c : t->columns) {
            if (std::strcmp(c.name, a.name()) != 0)
                continue;
            const QString text = QString::fromUtf8(a.value());
            columns << QStringLiteral("[%1]").arg(QLatin1String(c.name));
            // Text is converted by column type before binding, so integer columns get LeadingInt
            // of the text and real columns get ParseNumber of it.
            if (c.type == SqlColumnType::Integer || c.type == SqlColumnType::Identity)
                values << LeadingInt(text);
            else if (c.type == SqlColumnType::Real)
                values << ParseNumber(text);
            else
                values << text;
        }
    }
    // An invalid parentId marks a top-level row, and the parent_id column is then left out of the
    // statement altogether.
    if (parentId.isValid()) {
        columns << QStringLiteral("[parent_id]");
        values << parentId;
    }
    // Extra columns are appended unchecked against the schema; the caller must pass real column
    // names.
    for (const auto &e : extra) {
        columns << QStringLiteral("[%1]").arg(e.first);
        values << e.second;
    }
    // One "?" per column; values bind by position, so columns and values must stay in the same
    // order.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return db.Execute(
        QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
            .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        values);
}

// The records of the two documents as table rows, ids kept.
inline bool FillCatalogTables(CADODatabase &db, pugi::xml_node settings, pugi::xml_node norms, const QString &user)
{
    // Each insert is and-ed into ok, so after the first failure no further insert runs, and the
    // whole fill is rolled back.
    bool ok = db.BeginTransaction();
    // Returns the parent's id, or an invalid QVariant when the parent is the topName element or
    // has no id. For example, item 110 gives 100, item 100 under defaults gives none, and price
    // 1121 gives 112.
    const auto parentOf = [](pugi::xml_node node, const char *topName) {
        const pugi::xml_node parent = node.parent();
        return parent && std::strcmp(parent.name(), topName) != 0 && parent.attribute("id")
                   ? QVariant(LeadingInt(parent.attribute("id").value()))
                   : QVariant();
    };
    // Descendants come in document order, so each parent row is inserted before its children.
    // Items get category 1 and subitems category 0; price elements go to their own table.
    for (const pugi::xpath_node &x : XmlSelectNodes(settings, "settings/defaults//*")) {
        const pugi::xml_node n = x.node();
        const QString name = QString::fromUtf8(n.name());
        if (name == u"price")
            ok = ok && InsertCatalogRow(db, "tblExpensesPrices", n, parentOf(n, "defaults"));
        else
            ok = ok && InsertCatalogRow(db, "tblExpenses", n, parentOf(n, "defaults"),
                                        {{QStringLiteral("category"), name == u"item" ? 1 : 0}});
    }
    // The root element itself is skipped, and its direct children get no parent. A null owner
    // leaves out the user column, while the user's own norms carry it.
    const auto fillNorms = [&](pugi::xml_node root, const QVariant &owner) {
        for (const pugi::xpath_node &x : XmlSelectNodes(root, ".//*")) {
            const pugi::xml_node n = x.node();
            const QVariant parent =
                n.parent() == root ? QVariant() : QVariant(LeadingInt(n.parent().attribute("id").value()));
            if (std::strcmp(n.name(), "subitem") == 0)
                ok = ok && InsertCatalogRow(db, "tblNormsExpenses", n, parent);
            else if (owner.isNull())
                ok = ok && InsertCatalogRow(db, "tblNorms", n, parent);
            else
                ok = ok && InsertCatalogRow(db, "tblNorms", n, parent, {{QStringLiteral("user"), owner}});
        }
    };
    // Here the root is item 500, so 510 to 540 become top-level rows owned by the given user.
    fillNorms(XmlSelectNode(settings, "settings/standart/item"), user);
    // The document's first child may be a declaration node rather than an element; either way the
    // root item element is chosen.
    fillNorms(norms.first_child().type() == pugi::node_element ? norms.first_child() : norms.child("item"), QVariant());
    // Only top-level classifier types become rows.
    for (const pugi::xpath_node &x : XmlSelectNodes(settings, "settings/clx_types/clx_type"))
        ok = ok && InsertCatalogRow(db, "tblClxType", x.node(), QVariant());
    if (!ok) {
        db.RollbackTransaction();
        return false;
    }
    // The result of the commit itself decides success.
    return db.CommitTransaction();
}

// Loads g_Settings with the test catalogue in the backend's main source.
class CCatalogTestEnv
{
public:
    explicit CCatalogTestEnv(CatalogBackend backend) : m_backend(backend)
    {
        // Set before anything else, so the language holds even when the backend turns out to be
        // unavailable.
        g_Settings.SetUiLanguage(kLcidLatvian);
        if (backend != CatalogBackend::Xml) {
            m_scratch = std::make_unique<CScratchDatabase>(backend == CatalogBackend::Postgres ? SqlEngine::PostgreSQL
                                                                                               : SqlEngine::SQLite);
            // Leaves m_env null, so Available() is false and the test should skip.
            if (!m_scratch->Available())
                return;
        }
        m_env = std::make_unique<CSettingsTestEnv>();
    }
    // Runs whether or not the backend was available, so the next test starts from the same global
    // state.
    ~CCatalogTestEnv()
    {
        g_Settings.RemoveAllSources();
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
        g_Settings.SetUiLanguage(kLcidLatvian);
    }
    // Copying would run the global reset in the destructor twice and share the scratch database.
    CCatalogTestEnv(const CCatalogTestEnv &) = delete;
    CCatalogTestEnv &operator=(const CCatalogTestEnv &) = delete;

    bool Available() const { return m_env != nullptr; }
    bool IsSql() const { return m_backend != CatalogBackend::Xml; }
    // Dereferences m_env, so this may only be called after Available() is true.
    CSettingsTestEnv &Settings() { return *m_env; }
    // Empty for the XML backend, which has no scratch database.
    QString ConnectionString() const { return m_scratch ? m_scratch->ConnectionString() : QString(); }

    // The network user mode of the next Load. The program always runs mode
    // 2; the others come through the report-server variant, as there.
    void SetNetUserMode(int mode) { m_netUserMode = mode; }

    // The main source with the test catalogue, or with the settings and
    // norms documents given; empty text on success.
    QString Load(int scope = SourceLoadMain, const char *settingsXml = kTestSettingsXml,
                 const char *normsXml = kTestNormsXml)
    {
        // Both fixtures are parsed first, so a malformed one fails before g_Settings is touched.
        const XmlDocPtr settings = MakeXmlDoc();
        const XmlDocPtr norms = MakeXmlDoc();
        if (!XmlLoadXml(settings.get(), settingsXml) || !XmlLoadXml(norms.get(), normsXml))
            return QStringLiteral("fixture does not parse");
        // SQL backends and XML with an explicit user mode both go through the report-server
        // variant. Only SQL sets use_sql_server to 1 and stores the scratch connection string.
        if (IsSql()) {
            g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
            WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 1);
            WriteProfileString(kLocalSettings, QStringLiteral("sql_connection_string"), m_scratch->ConnectionString());
        } else if (m_netUserMode >= 0) {
            g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
            WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 0);
        } else {
            g_Settings.SetVariant(CGlobalSettings::Variant::Program);
        }
        // A mode of -1, the unset default, is written as 2.
        WriteProfileInt(kLocalSettings, QStringLiteral("net_user_mode"), m_netUserMode >= 0 ? m_netUserMode : 2);
        // Fails unless the load succeeds and leaves a main source.
        if (!g_Settings.Load(scope, false, true) || !Main())
            return QStringLiteral("the main source does not open");
        // Tables are filled after the source opens, owned by its network user name, so the user's
        // norms belong to that user.
        if (IsSql()) {
            CADODatabase *db = g_Settings.GetMainConnection();
            if (!db || !FillCatalogTables(*db, *settings, *norms, g_Settings.GetNetUserName()))
                return QStringLiteral("tables not filled: ") + (db ? db->GetLastError() : QString());
        } else if (!XmlLoadXml(Main()->GetSettingsDom().get(), settingsXml) ||
                   !XmlLoadXml(Main()->GetCatalogDom().get(), normsXml)) {
            return QStringLiteral("documents not replaced");
        }
        return {};
    }

    CDataSource *Main() const { return g_Settings.GetSource(DataSourceMain); }

    // Provider components 1 and (when given) 2 and 5 serving these XML
    // catalogues from the next Load with SourceLoadAll on.
    bool InstallProviders(const char *firstXml, const char *secondXml = nullptr, const char *editionXml = nullptr)
    {
        // Each lambda call returns the written file's path, or empty text unless the whole fixture
        // was written.
        const QString folder = MakeTestDir(QStringLiteral("providers"));
        const auto write = [&](const char *xml, const QString &name) {
            QFile file(folder + QLatin1Char('/') + name);
            return file.open(QIODevice::WriteOnly) && file.write(xml) == qint64(std::strlen(xml)) ? file.fileName()
                                                                                                  : QString();
        };
        const QString first = write(firstXml, QStringLiteral("provider1.xml"));
        const QString second = secondXml ? write(secondXml, QStringLiteral("provider2.xml")) : QString();
        const QString edition = editionXml ? write(editionXml, QStringLiteral("provider5.xml")) : QString();
        // Fails when any requested file was not written; files that were not requested are not
        // checked.
        return !first.isEmpty() && (!secondXml || !second.isEmpty()) && (!editionXml || !edition.isEmpty()) &&
               m_env->InstallProvider(first, second, edition);
    }

private:
    CatalogBackend m_backend;
    // -1 means no mode was chosen.
    int m_netUserMode = -1;
    std::unique_ptr<CScratchDatabase> m_scratch;
    // Null when the backend is unavailable.
    std::unique_ptr<CSettingsTestEnv> m_env;
};

// A test of one backend with the catalogue loaded.
class CatalogTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // Loads with the default scope and fixtures; GTEST_SKIP and ASSERT only leave SetUp, so
    // derived fixtures must check afterwards.
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available (VELM_TEST_PG_HOST unset)";
        const QString error = m_env->Load();
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    void TearDown() override { m_env.reset(); }

    bool IsSql() const { return GetParam() != CatalogBackend::Xml; }
    CDataSource *Main() const { return m_env->Main(); }

    // The ids of the records as the cursor walks them, or "closed".
    static QString Ids(CCatalogCursor &cursor)
    {
        // A cursor that is not open gives "closed" instead of an empty list.
        if (!cursor.IsOpen())
            return QStringLiteral("closed");
        QStringList ids;
        // Consumes the cursor: afterwards it stands at Eof. A record without an id shows "?", so a
        // result might read "1100 1200".
        for (; !cursor.IsEof(); cursor.MoveNext()) {
            QString id;
            ids << (cursor.GetField("id", id) ? id : QStringLiteral("?"));
        }
        return ids.join(QLatin1Char(' '));
    }
    QString QueryIds(int kind, int mode, int key = 0, int type = 0)
    {
        CCatalogCursor cursor(Main());
        // The query's result is ignored; Ids reports whatever state the cursor was left in.
        cursor.Query(kind, mode, key, type);
        return Ids(cursor);
    }
    QString QueryIds(int kind, int mode, const QString &key, int type = 0)
    {
        CCatalogCursor cursor(Main());
        cursor.Query(kind, mode, key, type);
        return Ids(cursor);
    }
    // One field of one record, found by kind and id; "-" when absent.
    QString Field(int kind, int id, const char *name)
    {
        // "-" covers both a record that is not found and a field that is missing, so an empty
        // value stays distinguishable.
        CCatalogCursor cursor(Main());
        QString value;
        if (!cursor.Query(kind, QueryById, id) || !cursor.GetField(name, value))
            return QStringLiteral("-");
        return value;
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
};
