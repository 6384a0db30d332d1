#pragma once

#include "core/GlobalSettings.h"
#include "exchange/WebProvider.h"
#include "platform/XmlDom.h"

#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <unordered_set>

class CADODatabase;
class CADOCommand;
class CDataSource;

// A price the user added to a provider's resource, kept across a merge.
struct CUserPrice
{
    int date_modified = 0; // day number
    int price_group = 0;
    QString source;
    QString code;
    QString name;
    QString category_name;
    double amount = 0;
};

// Merges one provider's downloaded data into the price database (or saves
// it beside its component's catalogue). Runs on the download worker; the
// stop flag is the one the worker shares with the page.
class CProviderMerge
{
public:
    enum Mode { ModeXml, ModeSql };

    CProviderMerge(CWebProvider &provider, const std::atomic<bool> *stop = nullptr);
    ~CProviderMerge();
    CProviderMerge(const CProviderMerge &) = delete;
    CProviderMerge &operator=(const CProviderMerge &) = delete;

    // Progress texts for the page; the kinds (type | aux << 16) the merge touched.
    void SetStatusSink(std::function<void(const QString &)> sink) { m_status = std::move(sink); }
    const QSet<int> &TouchedKinds() const { return m_touched; }
    // Kept prices not re-attached by the last merge (they went to the
    // category of unattached records when the old records were removed).
    const QList<CUserPrice> &UserPrices() const { return m_userPrices; }

    // TRUE when the data was stored. The SQL merge runs on the connection
    // given (the worker's own), else on the main one.
    bool MergeProviderData(const XmlDocPtr &document, CGlobalSettings &settings = g_Settings,
                           CADODatabase *connection = nullptr);
    bool MergeIntoXmlCatalog(pugi::xml_node data, pugi::xml_node prices);
    bool MergeIntoSqlTables(pugi::xml_node data, CADODatabase &db);
    bool CollectUserPricesXml(pugi::xml_node prices);
    bool CollectUserPricesSql(CADODatabase &db);

private:
    struct SqlTables;

    bool Stopped() const { return m_stop && m_stop->load(); }
    void Post(const QString &text);
    bool ImportProviderItems(Mode mode, pugi::xml_node source, pugi::xml_node parent, qint64 parentId,
                             int &categories, int &resources);
    bool ImportResourcePrices(Mode mode, pugi::xml_node source, pugi::xml_node resource, qint64 resourceId);
    bool WriteProviderRecord(Mode mode, pugi::xml_node source, pugi::xml_node parent, qint64 parentId, int categoryOrder,
                             int resourceOrder, bool &category, pugi::xml_node &record, qint64 &recordId);
    bool WriteProviderPrice(Mode mode, pugi::xml_node source, const CUserPrice *kept, int order, pugi::xml_node resource,
                            qint64 resourceId);
    bool WriteUnattachedXml(pugi::xml_node root, int order);
    bool WriteUnattachedSql(qint64 rootId, int order);
    int NewId();

    CWebProvider &m_provider;
    const std::atomic<bool> *m_stop;
    std::function<void(const QString &)> m_status;
    QSet<int> m_touched;
    QList<CUserPrice> m_userPrices;
    int m_done = 0;
    int m_today = 0;
    std::unordered_set<int> m_usedIds;
    QByteArray m_sourceUtf8;
    std::unique_ptr<SqlTables> m_sql;
};

// One call for the worker: the merge of a provider's document.
bool MergeProviderData(CWebProvider &provider, const XmlDocPtr &document, const std::atomic<bool> *stop = nullptr,
                       CADODatabase *connection = nullptr);

// Tests make a step of the merge fail by its name ("collected" after the
// kept prices are collected, "record" before each record is written);
// empty restores the normal run.
void SetProviderMergeFault(std::function<bool(const char *step)> fault);
