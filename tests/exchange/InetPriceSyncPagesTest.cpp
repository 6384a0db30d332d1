// The older price-list wizard assembled by the test (no command opens it),
// against the loopback server: the provider list, the categories of the
// ticked providers, and the downloads of the ticked categories.
#include "CatalogTestEnv.h"
#include "common/FindControl.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "exchange/WebStringIds.h"
#include "exchange/gui/InetPriceSyncPages.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(InetPriceSyncPages, WizardWalksFromProvidersToDownloads)
{
    CCatalogTestEnv env(CatalogBackend::Xml);
    ASSERT_TRUE(env.Available());
    ASSERT_TRUE(env.Load().isEmpty());
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.SetHandler([](const HttpRecorded &request) {
        HttpScript script;
        if (request.path == "/list.xml")
            script.body = "<providers><provider id=\"200\" name=\"Būvmateriāli\" date=\"45000\">"
                          "<category name=\"Betons\"/><category name=\"Koks\"/></provider>"
                          "<provider id=\"7\" name=\"Otrs\" date=\"45001\"><category name=\"Stikls\"/></provider>"
                          "</providers>\n";
        else
            script.body = "<prices/>";
        return script;
    });

    CPropertySheetVelm sheet(kIdsInetSyncWelcomePage);
    sheet.SetWizardMode();
    sheet.AddPage(new CInetPriceSyncPageWelcome);
    auto *providers = new CInetPriceSyncPageProviders;
    providers->SetListAddress(server.BaseUrl() + QStringLiteral("/list.xml"));
    sheet.AddPage(providers);
    auto *categories = new CInetPriceSyncPageCategories;
    sheet.AddPage(categories);
    sheet.AddPage(new CInetPriceSyncPageParameters);
    auto *process = new CInetPriceSyncPageProcess;
    sheet.AddPage(process);

    QStringList providerRows;
    QStringList categoryRows;
    QString status;
    // The steps run from a zero-delay timer so that they execute inside the event loop of DoModal
    // below. Their results go into locals that are checked only after DoModal returns.
    QTimer::singleShot(0, [&] {
        const auto next = [&] {
            QTest::mouseClick(sheet.GetButton(kIdWizNext), Qt::LeftButton);
            // Events queued by the click are processed before the next page is read, so the page
            // that Next opens is filled before the test looks at its list.
            QApplication::processEvents();
        };
        SaveScreenshot(&sheet, QStringLiteral("InetPriceSyncWelcome"));
        next();
        CListCtrlEx *list = providers->GetList();
        for (int r = 0; r < list->GetItemCount(); ++r)
            providerRows << list->GetItemText(r, 0) + QLatin1Char('=') + QString::number(list->GetItemData(r));
        status = FindControl<QLabel>(providers, 1353)->text();
        SaveScreenshot(&sheet, QStringLiteral("InetPriceSyncProviders"));
        // Rows come unticked; the user ticks the first provider.
        EXPECT_FALSE(list->GetCheck(1));
        // Only row 0 is ticked, which is provider 200. The categories page therefore shows just
        // that provider's header and its two categories, not "Stikls" of provider 7.
        list->SetCheck(0, true);
        next();
        CListCtrlEx *rows = categories->GetList();
        for (int r = 0; r < rows->GetItemCount(); ++r)
            categoryRows << rows->GetItemText(r, 0);
        // A header takes its categories with it.
        rows->SetCheck(0, false);
        EXPECT_FALSE(rows->GetCheck(1));
        EXPECT_FALSE(rows->GetCheck(2));
        rows->SetCheck(0, true);
        // The header is ticked again, then row 2 alone is unticked. The end of the test expects a
        // single price download from this selection.
        rows->SetCheck(2, false);
        SaveScreenshot(&sheet, QStringLiteral("InetPriceSyncCategories"));
        next();
        SaveScreenshot(&sheet, QStringLiteral("InetPriceSyncParameters"));
        next();
        // The click on button 1057 of the process page comes last, before the sheet is rejected.
        // The prices request in the recorded paths follows it.
        QTest::mouseClick(FindControl<QPushButton>(process, 1057), Qt::LeftButton);
        SaveScreenshot(&sheet, QStringLiteral("InetPriceSyncProcess"));
        // Rejecting the sheet ends its modal loop, so DoModal returns and the assertions below
        // run.
        sheet.reject();
    });
    sheet.DoModal();

    EXPECT_EQ(providerRows, (QStringList{QStringLiteral("Būvmateriāli=200"), QStringLiteral("Otrs=7")}));
    // The status label captured from control 1353 must end with the providers page's string at
    // offset 3 and must name the loopback address in parentheses.
    EXPECT_TRUE(status.endsWith(LoadString(kIdsInetSyncProvidersPage + 3)));
    EXPECT_TRUE(status.contains(QStringLiteral("(127.0.0.1)")));
    EXPECT_EQ(categoryRows, (QStringList{QStringLiteral("BŪVMATERIĀLI"), QStringLiteral("  - Betons"),
                                         QStringLiteral("  - Koks")}));
    // One ticked category: one download, of the provider's prices, and the
    // provider found among the classifier records.
    QList<QByteArray> paths;
    for (const HttpRecorded &r : server.Requests())
        paths << r.path;
    // Exactly two requests are expected: the list, then one prices request whose p=200 is the
    // ticked provider's id. The unticked provider 7 is never fetched.
    EXPECT_EQ(paths, (QList<QByteArray>{"/list.xml", "/price_data/prices.asp?p=200&c=&i"}));
    EXPECT_EQ(FindControl<QProgressBar>(process, 1482)->value(), 1);
    EXPECT_EQ(FindControl<QProgressBar>(process, 1482)->maximum(), 1);
    EXPECT_EQ(process->GetMatchedCount(), 1);
    EXPECT_TRUE(FindControl<QLabel>(process, 1480)->text().endsWith(LoadString(kIdsInetSyncProcessPage + 5)));
}
