/*
 * Opens the catalogue and settings of a data source and keeps the loaded documents and the
 * connection. The source is either an XML catalogue file or a database connection. OpenLocalFiles
 * picks the program's own catalogue and the user's settings file and may add the main database;
 * Open serves any other source. After either one, ReadProviderTexts refreshes the provider's
 * texts. PrepareSettings then runs a one-time renumbering of the default records and makes sure
 * the settings document has the child elements other code expects. The constructor records, per
 * attribute name, the field kind of item and subitem attributes.
 */
#include "core/DataSource.h"

#include "core/DatabaseSchema.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcSources, "velm.sources")

QString UserSettingsFolder()
{
    return GetProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), GetUserDataPath());
}

} // namespace

// Example: an empty profile value gives a SQLite database velm.sqlite in the user data folder. A
// SQLite database given by a relative path is placed under that folder. An unparsable value,
// another engine or an absolute path is returned unchanged.
QString MainConnectionString(const QString &profileValue)
{
    const QString folder = WithTrailingSeparator(GetUserDataPath());
    if (profileValue.trimmed().isEmpty()) {
        CConnectionInfo info;
        info.database = folder + QStringLiteral("velm.sqlite");
        return info.ToString();
    }
    CConnectionInfo info;
    if (!info.Parse(profileValue) || info.engine != SqlEngine::SQLite || QDir::isAbsolutePath(info.database))
        return profileValue;
    info.database = folder + NormalizeSeparators(info.database);
    return info.ToString();
}

CDataSource::CDataSource(CGlobalSettings &settings) : m_settings(settings)
{
    const auto set = [](QHash<QString, int> &map, std::initializer_list<const char *> names, int type) {
        for (const char *name : names)
            map.insert(QString::fromLatin1(name), type);
    };
    set(m_itemAttrTypes, {"id"}, CatalogFieldId);
    set(m_itemAttrTypes,
        {"name", "name_1062", "name_1033", "name_1049", "unit", "motive", "comment", "amount_ex", "code", "code_norms",
         "code_KQN_global"},
        CatalogFieldText);
    set(m_itemAttrTypes, {"type", "order", "unit_id", "unit_category", "crypted"}, CatalogFieldInteger);
    set(m_itemAttrTypes, {"amount"}, CatalogFieldQuantity);

    set(m_subitemAttrTypes, {"id"}, CatalogFieldId);
    set(m_subitemAttrTypes,
        {"name", "name_1062", "name_1033", "name_1049", "unit", "code", "code_KQN_global", "price_ex", "count_ex",
         "clx_cat", "clx_type", "clx_norm_ex", "clx_unit"},
        CatalogFieldText);
    set(m_subitemAttrTypes,
        {"type", "order", "unit_id", "unit_category", "price_group", "id_db", "id_db_exp", "special", "subitem_aux",
         "crypted", "provider_id", "clx_name_id", "clx_cat_id", "clx_type_id", "clx_unit_id", "clx_unit_cat"},
        CatalogFieldInteger);
    set(m_subitemAttrTypes, {"count", "clx_norm"}, CatalogFieldQuantity);
    set(m_subitemAttrTypes, {"price"}, CatalogFieldPrice);
}

CDataSource::~CDataSource() = default;

bool CDataSource::OpenConnection(const QString &connection, bool mainSource)
{
    // The old connection is dropped before the attempt, so a failed open leaves the source with no
    // connection at all.
    m_connection.reset();
    auto db = std::make_unique<CADODatabase>();
    if (!db->Open(connection))
        return false;
    if (mainSource) {
        // Our own database: its tables are made or brought up to date here.
        QString error;
        if (!EnsureSchema(*db, &error)) {
            qCWarning(lcSources).noquote() << "database tables not ready:" << error;
            return false;
        }
    }
    m_connection = std::move(db);
    return true;
}

bool CDataSource::Open(int mode, const QString &source)
{
    m_opened = false;
    m_mode = mode;
    if (mode == DataSourceSql) {
        m_connectionString = source;
        // A connection given here is used as is; only the main source has its tables ensured.
        m_opened = OpenConnection(source, false);
    } else {
        // An existing catalogue document is reused and loaded into again.
        if (!m_catalogDom)
            m_catalogDom = MakeXmlDoc();
        m_opened = XmlLoadFile(source, m_catalogDom);
    }
    // Runs whether or not the open succeeded.
    ReadProviderTexts();
    return m_opened;
}

bool CDataSource::OpenLocalFiles(bool thisModule)
{
    m_opened = false;
    const bool reportServer = m_settings.IsReportServer();
    bool useSql = false;
    if (reportServer) {
        m_userSettingsFolder = UserSettingsFolder();
        m_connectionString = GetProfileString(kLocalSettings, QStringLiteral("sql_connection_string"));
        useSql = GetProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 0) != 0;
        m_mode = useSql ? DataSourceSql : DataSourceXml;
    } else {
        // Outside the report server the profile switch is forced off, so only XML is used.
        WriteProfileInt(kLocalSettings, QStringLiteral("use_sql_server"), 0);
        m_mode = DataSourceXml;
    }

    if (!m_catalogDom)
        m_catalogDom = MakeXmlDoc();
    const QString shared = GetModuleFolderPath(QStringLiteral("normativi.bin"), thisModule);
    QString catalogFile = shared;
    if (m_settings.GetNetUserMode() == NetUserAdmin) {
        // The administrator edits a private copy; an existing copy is never replaced.
        catalogFile =
            WithTrailingSeparator(NormalizeSeparators(UserSettingsFolder())) + QStringLiteral("velm_normativi_st.bin");
        // A copy is made only when none exists yet, and it is made writable by its owner.
        if (!QFileInfo::exists(catalogFile) && QFile::copy(shared, catalogFile))
            QFile::setPermissions(catalogFile, QFile::permissions(catalogFile) | QFileDevice::WriteOwner);
    }
    const bool catalogLoaded = XmlLoadFile(catalogFile, m_catalogDom);

    if (!m_settingsDom)
        m_settingsDom = MakeXmlDoc();
    const bool settingsLoaded = XmlLoadFile(GetUserSettingsFile(), m_settingsDom);
    // Both files must load for the source to count as opened. A successful main-database
    // connection below marks it opened even when they did not.
    m_opened = catalogLoaded && settingsLoaded;

    // The profile string is kept raw and resolved with MainConnectionString only when connecting.
    if (reportServer && useSql && OpenConnection(MainConnectionString(m_connectionString), true))
        m_opened = true;
    ReadProviderTexts();
    return m_opened;
}

void CDataSource::ReadProviderTexts()
{
    if (!m_provider)
        return;
    QString text;
    // A failed call gives an empty text. The buffer is cleared between the calls, so the second
    // text never inherits the first one's value.
    m_providerText1 = SUCCEEDED(m_provider->GetText1(&text)) ? text : QString();
    text.clear();
    m_providerText2 = SUCCEEDED(m_provider->GetText2(&text)) ? text : QString();
}

void CDataSource::PrepareSettings()
{
    if (!m_opened)
        return;
    ConvertDefaults();
    if (!m_settingsDom)
        return;
    const pugi::xml_node doc = *m_settingsDom;
    pugi::xml_node general = XmlSelectNode(doc, "//general");
    // Missing general/print, settings/clx_types and settings/templates elements are added;
    // existing ones are kept.
    if (general && !general.child("print"))
        general.append_child("print");
    pugi::xml_node settings = XmlSelectNode(doc, "//settings");
    if (!settings)
        return;
    if (XmlSelectNodes(doc, "settings/clx_types").empty())
        settings.append_child("clx_types");
    if (XmlSelectNodes(doc, "settings/templates").empty())
        settings.append_child("templates");
}

void CDataSource::ConvertDefaults()
{
    if (!m_settingsDom)
        return;
    const pugi::xml_node doc = *m_settingsDom;
    pugi::xml_node defaults = XmlSelectNode(doc, "settings/defaults");
    if (!defaults)
        return;
    QString marker;
    // The marker makes the conversion run once per settings document.
    if (XmlGetAttr(defaults, "converted_v_2004_2", marker) && LeadingInt(marker) == 1)
        return;
    const pugi::xpath_node_set subitems = XmlSelectNodes(doc, "settings/defaults//subitem");
    const pugi::xpath_node_set items = XmlSelectNodes(doc, "settings/defaults//item");
    const pugi::xpath_node_set prices = XmlSelectNodes(doc, "settings/defaults//price");
    // Without resources nothing is marked: the test runs again next time.
    if (subitems.empty())
        return;

    VelmMessageBox(kIdsConvertDefaultsNotice, MB_OK);
    QString caption = LoadString(kIdsProgramTitle);
    if (caption.isEmpty())
        caption = MessageCaption();
    std::unique_ptr<IProgress> progress = AppServices().CreateProgress(caption);
    progress->SetText(LoadString(kIdsConvertingData));
    // The range counts all prices, items and subitems at any depth. Only named items and subitems,
    // and the prices, advance the position, so it may stop short of the end.
    progress->SetRange(0, int(subitems.size() + items.size() + prices.size()), 1);
    int counter = 0;
    // Top-level items take orders from 0 and top-level subitems continue after them: 3 named items
    // and 2 named subitems get 0, 1, 2 and then 3, 4.
    const int named = RenumberByName(XmlSelectNodes(doc, "settings/defaults/item"), 0, progress.get(), &counter);
    RenumberByName(XmlSelectNodes(doc, "settings/defaults/subitem"), named, progress.get(), &counter);
    for (const pugi::xpath_node &price : prices) {
        progress->SetPos(++counter);
        // Each price is given a new id from XmlNewUniqueId.
        XmlSetAttr(price.node(), "id", QString::number(XmlNewUniqueId(doc)), false);
    }
    XmlSetAttr(defaults, "converted_v_2004_2", QStringLiteral("1"), false);
}

int CDataSource::RenumberByName(const pugi::xpath_node_set &nodes, int firstOrder, IProgress *progress, int *counter)
{
    struct Entry
    {
        QString name;
        pugi::xml_node node;
    };
    std::vector<Entry> sorted;
    for (const pugi::xpath_node &x : nodes) {
        const pugi::xml_node node = x.node();
        QString name;
        // Nodes without a name get no order and are not counted.
        if (!node || !XmlGetAttr(node, "name", name))
            continue;
        // Case-insensitive, as the sorted index compares names; an equal
        // name goes before the ones already placed.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), name, [](const Entry &e, const QString &n) {
            return QString::compare(e.name, n, Qt::CaseInsensitive) < 0;
        });
        sorted.insert(at, Entry{name, node});
        if (counter) {
            ++*counter;
            if (progress)
                progress->SetPos(*counter);
        }
        // Each node's own children are numbered the same way, items from 0 and subitems after
        // them, apart from the siblings' numbering.
        const int children = RenumberByName(XmlSelectNodes(node, "item"), 0, progress, counter);
        RenumberByName(XmlSelectNodes(node, "subitem"), children, progress, counter);
    }
    for (size_t i = 0; i < sorted.size(); ++i)
        XmlSetAttr(sorted[i].node, "order", QString::number(firstOrder + int(i)), false);
    // The number of named nodes, which the caller uses as the first order of the next group.
    return int(sorted.size());
}
