#pragma once

#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Profile.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

inline XmlDocPtr ParseXml(const QByteArray &xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

inline XmlDocPtr LoadRecordsFixture(const QString &name = QStringLiteral("records_estimate.vrv"))
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadFile(TestDataPath(name), doc));
    return doc;
}

inline XmlDocPtr LoadTemplate(const QString &name = QStringLiteral("default.bin"))
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadFile(QStringLiteral(VELM_SOURCE_DIR "/resources/program/templates/") + name, doc));
    return doc;
}

inline QByteArray Bytes(const XmlDocPtr &doc)
{
    return XmlToUtf8(*doc);
}

inline QString Attr(pugi::xml_node node, const char *xpath, const char *name)
{
    return XmlAttr(XmlSelectNode(node, xpath), name, QStringLiteral("<absent>"));
}

// The user's defaults start empty in every test.
inline void ClearLocalSettings()
{
    for (const QString &name : GetProfileValueNames(QString::fromLatin1(kLocalSettings)))
        ProfileRemoveValue(QString::fromLatin1(kLocalSettings), name);
}

// The main data source of g_Settings read from a folder of the test's own:
// the given user settings document and, with a connection, the contacts in
// that database. Loaded the way a report server loads it, which is the one
// variant that can reach a database.
class ScopedMainSource
{
public:
    explicit ScopedMainSource(const QByteArray &settingsXml, const QString &connection = QString())
    {
        const QString section = QString::fromLatin1(kLocalSettings);
        const QString folder = MakeTestDir(QStringLiteral("source"));
        WriteProfileString(section, QStringLiteral("file_path_user_settings"), folder);
        // Administrator mode reads the catalogue from the user folder.
        WriteProfileInt(section, QStringLiteral("net_user_mode"), 0);
        WriteFileBytes(folder + QStringLiteral("/velm_normativi_st.bin"),
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data_file/>\r\n");
        WriteFileBytes(folder + QStringLiteral("/velm_settings_user.bin"), settingsXml);
        const bool sql = !connection.isEmpty();
        WriteProfileInt(section, QStringLiteral("use_sql_server"), sql ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("sql_customers_operators"), sql ? 1 : 0);
        WriteProfileString(section, QStringLiteral("sql_connection_string"), connection);
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        m_loaded = g_Settings.Load(SourceLoadMain, false, true);
    }
    ~ScopedMainSource()
    {
        g_Settings.RemoveAllSources();
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
        ClearLocalSettings();
    }
    ScopedMainSource(const ScopedMainSource &) = delete;
    ScopedMainSource &operator=(const ScopedMainSource &) = delete;

    bool Loaded() const { return m_loaded && g_Settings.GetSettingsDom(); }

private:
    bool m_loaded = false;
};
