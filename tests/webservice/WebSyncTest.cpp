// The provider list of the wizard's first page, the start-up check for
// newer data and the information message, against the loopback service.
#include "exchange/WebSync.h"
#include "CatalogTestEnv.h"
#include "common/WebServiceScript.h"
#include "core/Dates.h"
#include "core/Files.h"
#include "exchange/WebStringIds.h"
#include "platform/StringTable.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr const char *kComponentXml = R"(<?xml version="1.0" encoding="utf-8"?>
<item id="301000" name="Piegādātāja katalogs"/>
)";

ServedProvider Served(uint32_t id, int status = 1, int date = 45200)
{
    ServedProvider p;
    p.id = id;
    p.name = QStringLiteral("P%1").arg(id);
    p.status = status;
    p.date = date;
    p.chunks = {"AA=="};
    return p;
}

QString Statuses(const QList<CWebProvider> &providers)
{
    QStringList out;
    for (const CWebProvider &p : providers)
        out << QStringLiteral("%1:%2").arg(p.id).arg(p.status);
    return out.join(u' ');
}

class WebSyncTest : public ::testing::Test
{
protected:
    void Load(bool components)
    {
        m_env = std::make_unique<CCatalogTestEnv>(CatalogBackend::Xml);
        ASSERT_TRUE(m_env->Available());
        if (components)
            ASSERT_TRUE(m_env->InstallProviders(kComponentXml, nullptr, kComponentXml));
        const QString error = m_env->Load(components ? SourceLoadAll : SourceLoadMain);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        ASSERT_EQ(g_Settings.GetSource(DataSourceProvider1) != nullptr, components);
        ASSERT_EQ(g_Settings.GetSource(DataSourceProvider5) != nullptr, components);
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
    CWebServiceScript m_service;
};

// The status rules of the page, with and without the provider components,
// and what the start-up check makes of the same list.
TEST_F(WebSyncTest, ProviderListAppliesTheStatusRules)
{
    ASSERT_TRUE(m_service.IsListening());
    m_service.SetProviders(
        {Served(0), Served(100001), Served(250000), Served(300001), Served(310003), Served(310004, 200)});
    for (const bool components : {false, true}) {
        SCOPED_TRACE(components);
        Load(components);
        QList<CWebProvider> providers{CWebProvider()};
        ASSERT_TRUE(LoadWebProviders(providers));
        EXPECT_EQ(Statuses(providers),
                  components ? QStringLiteral("0:1 100001:1 250000:200 300001:1 310003:1 310004:200")
                             : QStringLiteral("0:200 100001:1 250000:200 300001:200 310003:200 310004:200"));
        EXPECT_EQ(providers[2].name, QStringLiteral("P250000"));
        EXPECT_EQ(ProviderAvailabilityText(&providers[2]), LoadString(kIdsProviderNotAvailable));
        // The start-up check needs no edition source for a price catalogue.
        EXPECT_TRUE(HasNewProviderData());
    }
}

TEST_F(WebSyncTest, StartupCheckLooksForNewerDataOnly)
{
    ASSERT_TRUE(m_service.IsListening());
    Load(false);
    ASSERT_TRUE(SetProviderDate(310005, 45200));
    // An update package of the date the server offers (a price catalogue
    // counts only with its root in the catalogue).
    ASSERT_TRUE(SetProviderDate(100005, 45200));
    const struct
    {
        const char *name;
        QList<ServedProvider> providers;
        int status;
        int httpStatus;
        bool expected;
    } cases[] = {
        {"nothing offered", {Served(250000), Served(0)}, 1, 200, false},
        {"not available", {Served(310003, 200)}, 1, 200, false},
        {"a price catalogue, never stored", {Served(310003)}, 1, 200, true},
        {"stored, no newer date", {Served(100005)}, 1, 200, false},
        {"stored, newer date", {Served(100005, 1, 45201)}, 1, 200, true},
        {"a date without its catalogue root", {Served(310005)}, 1, 200, true},
        {"the answer's status", {Served(310003)}, 0, 200, false},
        {"a server error", {Served(310003)}, 1, 500, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.SetProviders(c.providers, c.status);
        m_service.SetFailure("GetProviders", c.httpStatus);
        EXPECT_EQ(HasNewProviderData(), c.expected);
    }
}

TEST_F(WebSyncTest, ProviderListFailuresAndAnEmptyList)
{
    ASSERT_TRUE(m_service.IsListening());
    Load(false);
    QList<CWebProvider> providers;
    m_service.SetProviders({}, 1);
    EXPECT_TRUE(LoadWebProviders(providers));
    EXPECT_TRUE(providers.isEmpty());
    m_service.SetProviders({Served(310003)}, 2);
    EXPECT_FALSE(LoadWebProviders(providers));
    m_service.SetProviders({Served(310003)}, 1);
    m_service.SetFailure("GetProviders", 500);
    EXPECT_FALSE(LoadWebProviders(providers));
    EXPECT_TRUE(providers.isEmpty());
    EXPECT_TRUE(ConnectingToServiceText().endsWith(QStringLiteral(" (127.0.0.1)...")));
}

// The stored message lives until its expiry day; then, or after it was
// deleted, the service is asked with the id of the last one.
TEST_F(WebSyncTest, InformationMessageIsKeptUntilItExpires)
{
    ASSERT_TRUE(m_service.IsListening());
    Load(false);
    const QString path = GetInfoMessagePath();
    EXPECT_TRUE(path.startsWith(m_env->Settings().UserFolder()));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/velm_info_msg.htm")));
    QFile::remove(path);
    ScopedProfileValue id(QStringLiteral("info_msg_id"), 5);
    ScopedProfileValue expire(QStringLiteral("info_msg_expire"), 0);

    ServedInfoMessage message;
    message.id = 6;
    message.message = QStringLiteral("<p>Jaunā versija: Ēķis</p>");
    const QDate today = QDate::currentDate();
    message.year = today.year();
    message.month = today.month();
    message.day = today.day();
    m_service.SetInfoMessage(message);
    ASSERT_TRUE(FetchInfoMessage());
    EXPECT_EQ(m_service.LastElement("GetInfoMsg", "LastInfoMsgID"), "5");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), message.message);
    file.close();
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("info_msg_id"), 0), 6);
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("info_msg_expire"), 0), DayNumber(today));

    // Expiring today: shown again without the network.
    m_service.Server().ClearRequests();
    m_service.SetFailure("GetInfoMsg", 500);
    EXPECT_TRUE(FetchInfoMessage());
    EXPECT_EQ(m_service.Calls("GetInfoMsg"), 0);

    // Deleted (button 1692): the service is asked with the stored id; no
    // newer message, nothing to show and nothing changed.
    m_service.SetFailure("GetInfoMsg", 200);
    ASSERT_TRUE(QFile::remove(path));
    message.status = 0;
    m_service.SetInfoMessage(message);
    EXPECT_FALSE(FetchInfoMessage());
    EXPECT_EQ(m_service.LastElement("GetInfoMsg", "LastInfoMsgID"), "6");
    EXPECT_FALSE(QFile::exists(path));

    // An incomplete answer or a failed call changes nothing either.
    message.status = 1;
    message.id = 9;
    message.complete = false;
    m_service.SetInfoMessage(message);
    EXPECT_FALSE(FetchInfoMessage());
    m_service.SetFailure("GetInfoMsg", 500);
    EXPECT_FALSE(FetchInfoMessage());
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("info_msg_id"), 0), 6);
    EXPECT_FALSE(QFile::exists(path));

    // An expired message on disk is not shown again; a newer one replaces it.
    m_service.SetFailure("GetInfoMsg", 200);
    ASSERT_TRUE(WriteFileBytes(path, "vecā ziņa"));
    WriteProfileInt(kLocalSettings, QStringLiteral("info_msg_expire"), DayNumber(today) - 1);
    message.complete = true;
    message.message = QStringLiteral("jaunā ziņa");
    m_service.SetInfoMessage(message);
    EXPECT_TRUE(FetchInfoMessage());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), message.message);
    EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("info_msg_id"), 0), 9);
}

TEST(WebSyncStrings, AreInTheLatvianTable)
{
    for (unsigned id : kWebSyncStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

} // namespace
