/*
 * Reads provider entries from a provider list, sorts provider ids into classes by numeric range,
 * and gives the texts shown for a provider's availability and sync state. It also stores each
 * provider's last data date. Update packages share one in-memory date; other ids keep theirs in
 * the profile or in the tblAdmin table of an SQL main source, as DateInProfile decides.
 * FindProviderRoot tells whether a provider's root record exists in the main source and counts the
 * classes that have none as found.
 */
#include "exchange/WebProvider.h"

#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "exchange/WebStringIds.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/Transaction.h"

#include <atomic>

namespace {

// Profile section for each provider's selection flag and, where kept there, its date.
const QString kSection = QStringLiteral("INetDataProviders");

// The date of the program update downloaded in this run: one value for
// every update package, 0 at start-up (the download worker writes it).
std::atomic<int> g_updatePackageDate{0};

int ChildInt(pugi::xml_node node, const char *name)
{
    // Trimmed before conversion, so " 12 " reads 12; an absent child or a non-number reads 0.
    return QString::fromUtf8(node.child(name).text().get()).trimmed().toInt();
}

QString ChildText(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.child(name).text().get());
}

// Provider dates kept in the profile rather than in the database.
bool DateInProfile(uint32_t id, const CDataSource *main)
{
    // Online and edition catalogues always use the profile; other ids do only when the main source
    // is not SQL.
    const ProviderClass c = ProviderClassOf(id);
    return c == ProviderClass::OnlineCatalogue || c == ProviderClass::CatalogueEdition ||
           main->GetMode() != DataSourceSql;
}

} // namespace

ProviderClass ProviderClassOf(uint32_t id)
{
    if (id == 0)
        return ProviderClass::OnlineCatalogue;
    if (id >= 100000 && id <= 199999)
        return ProviderClass::UpdatePackage;
    if (id >= 300000 && id <= 309999)
        return ProviderClass::CatalogueEdition;
    if (id >= 310000 && id <= 399999)
        return ProviderClass::PriceCatalogue;
    // Any id outside the listed ranges, 200000 for example, is not offered.
    return ProviderClass::NotOffered;
}

CWebProvider ReadWebProvider(pugi::xml_node provider)
{
    CWebProvider p;
    // Read as 64-bit and cut to 32 bits; a missing id reads 0, the online catalogue.
    p.id = uint32_t(QString::fromUtf8(provider.child("id").text().get()).trimmed().toLongLong());
    p.name = ChildText(provider, "name");
    p.date = ChildInt(provider, "date");
    p.type = ChildInt(provider, "type");
    p.aux = ChildText(provider, "aux") == u"1";
    p.description = ChildText(provider, "description");
    p.description_lt = ChildText(provider, "description_lt");
    p.description_lt_html = ChildText(provider, "description_lt_html");
    p.items = ChildInt(provider, "items");
    p.chunks = ChildInt(provider, "chunks");
    // Selection comes from the profile, not the document, and defaults to selected.
    p.selected = GetProfileInt(kSection, ProviderSelectedKey(p.id), 1) != 0;
    const int status = ChildInt(provider, "status");
    // Any status other than the three known ones becomes ProviderStatusNone.
    p.status = status == ProviderStatusAvailable || status == ProviderStatusNotAvailable ||
                       status == ProviderStatusRefused
                   ? status
                   : ProviderStatusNone;
    return p;
}

QString ProviderSelectedKey(uint32_t id)
{
    return QStringLiteral("price_provider_%1").arg(id);
}

QString ProviderDateKey(uint32_t id)
{
    return QStringLiteral("price_provider_%1_date").arg(id);
}

QString ProviderAvailabilityText(const CWebProvider *provider)
{
    if (!provider)
        return {};
    switch (provider->status) {
    case ProviderStatusAvailable:
        // Newer only when the local date is before the offered one; %s in the text becomes the
        // offered date.
        if (provider->localDate < provider->date)
            return LoadString(kIdsProviderNewer).replace(QStringLiteral("%s"), FormatDateFromDays(provider->date, 0));
        return LoadString(kIdsProviderNotNeeded);
    case ProviderStatusNotAvailable:
        // For an update package, not available reads as not needed.
        return LoadString(ProviderClassOf(provider->id) == ProviderClass::UpdatePackage ? kIdsProviderNotNeeded
                                                                                        : kIdsProviderNotAvailable);
    case ProviderStatusRefused:
        return LoadString(kIdsProviderRefused);
    default:
        return {};
    }
}

QString ProviderStatusText(int state)
{
    switch (state) {
    case ProviderStateDone:
        return LoadString(kIdsProviderSynchronised);
    case ProviderStateNothing:
        return LoadString(kIdsProviderNotSynchronised);
    case ProviderStateStopped:
        return LoadString(kIdsProviderStopped);
    case ProviderStateBusy:
        return LoadString(kIdsProviderConnectionError);
    case ProviderStateFailed:
        return LoadString(kIdsProviderFailed);
    case ProviderStateForbidden:
        return LoadString(kIdsProviderRightsForbid);
    default:
        return {};
    }
}

int GetProviderDate(uint32_t id, CGlobalSettings &settings)
{
    // Update packages read only the in-memory value, which is 0 until one is set.
    if (ProviderClassOf(id) == ProviderClass::UpdatePackage)
        return g_updatePackageDate.load();
    const CDataSource *main = settings.GetSource(DataSourceMain);
    if (!main)
        return 0;
    if (DateInProfile(id, main))
        return GetProfileInt(kSection, ProviderDateKey(id), 0);
    CADORecordset rs(main->GetConnection());
    // No connection, a failed query or no row gives 0, and so does a value that is not a number.
    if (!main->GetConnection() ||
        !rs.Open(QStringLiteral("SELECT TOP 1 [value] FROM dbo.[tblAdmin] WHERE [type]=1 AND [key]=?"),
                 CADORecordset::openQuery, {ProviderDateKey(id)}) ||
        rs.IsEOF())
        return 0;
    QString value;
    rs.GetFieldValue(QStringLiteral("value"), value);
    return value.trimmed().toInt();
}

bool SetProviderDate(uint32_t id, int date, CGlobalSettings &settings)
{
    if (ProviderClassOf(id) == ProviderClass::UpdatePackage)
        g_updatePackageDate.store(date);
    const CDataSource *main = settings.GetSource(DataSourceMain);
    if (!main)
        return false;
    const QString key = ProviderDateKey(id);
    if (DateInProfile(id, main)) {
        bool ok = WriteProfileInt(kSection, key, date);
        // A catalogue edition also records its id under a second key; ok is false if either write
        // failed.
        if (ProviderClassOf(id) == ProviderClass::CatalogueEdition)
            ok = WriteProfileInt(kSection, QStringLiteral("lumo_2009_provider"), int(id)) && ok;
        return ok;
    }
    CADODatabase *db = main->GetConnection();
    if (!db)
        return false;
    // The old row goes only when the new one is stored.
    CTransaction transaction(db);
    // && stops at the first failure, so a failed delete runs no insert; the combined result goes
    // to Finish.
    const bool ok =
        transaction.IsOpen() &&
        db->Execute(QStringLiteral("DELETE FROM dbo.[tblAdmin] WHERE [type]=1 AND [key]=?"), {key}) &&
        db->Execute(QStringLiteral("INSERT INTO dbo.[tblAdmin] ([type], [key], [value], [added_user]) VALUES (1, ?, ?, ?)"),
                    {key, QString::number(date), settings.GetNetUserName()});
    return transaction.Finish(ok);
}

bool FindProviderRoot(uint32_t id, CGlobalSettings &settings)
{
    const ProviderClass c = ProviderClassOf(id);
    // These classes have no root record to look for.
    if (c == ProviderClass::OnlineCatalogue || c == ProviderClass::UpdatePackage || c == ProviderClass::CatalogueEdition)
        return true;
    const CDataSource *main = settings.GetSource(DataSourceMain);
    if (!main)
        return false;
    if (main->GetMode() == DataSourceSql) {
        CADORecordset rs(main->GetConnection());
        // Found when tblExpenses has a row flagged as this provider's root.
        return main->GetConnection() &&
               rs.Open(QStringLiteral("SELECT [id] FROM dbo.[tblExpenses] WHERE [provider_id]=? AND [provider_root]=1"),
                       CADORecordset::openQuery, {qint64(id)}) &&
               !rs.IsEOF();
    }
    // Other sources: the settings document is searched for an item with this provider id and the
    // root flag.
    const XmlDocPtr prices = main->GetSettingsDom();
    return prices && XmlSelectNode(*prices, "//item[@provider_id=$id and @provider_root=1]",
                                   {{"id", QString::number(id)}});
}
