#pragma once

// The default scenarios plug-in and the report engine, registered into a
// registration file of the test's own, and scenario objects made through
// the loader.
#include "common/TestSupport.h"
#include "platform/ErrorInfo.h"
#include "platform/PluginLoader.h"
#include "print/ReportInterfaces.h"

#include <QUuid>
#include <gtest/gtest.h>

inline const QString kDefaultScenariosLibrary = QStringLiteral("VelmReport_Default.so");

class CPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_registry = MakeTestDir(QStringLiteral("machine")) + QStringLiteral("/velm_machine.ini");
        CPluginLoader &loader = CPluginLoader::Instance();
        loader.SetRegistryFile(m_registry);
        ASSERT_TRUE(loader.RegisterServer(QStringLiteral("libVelmReportEngine.so")))
            << qPrintable(loader.GetLastError());
        ASSERT_TRUE(loader.RegisterServer(kDefaultScenariosLibrary)) << qPrintable(loader.GetLastError());
        GetErrorInfo(nullptr, nullptr);
    }
    void TearDown() override { CPluginLoader::Instance().SetRegistryFile(QString()); }

    static ComPtr<IReportInterface> Scenario(const QUuid &clsid)
    {
        ComPtr<IReportInterface> scenario;
        EXPECT_EQ(CPluginLoader::Instance().CreateInstance(clsid, scenario), S_OK)
            << qPrintable(CPluginLoader::Instance().GetLastError());
        return scenario;
    }

    QString m_registry;
};
