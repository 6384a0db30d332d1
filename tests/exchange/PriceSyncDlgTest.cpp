// The price synchronisation dialog over the test catalogue: the search,
// the filters of the list, what OK and Cancel write, and the estimate
// view's command 32944 with its undo step.
#include "CatalogTestEnv.h"
#include "ViewEditFixture.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "shell/ShellTestSupport.h"
#include "exchange/WebStringIds.h"
#include "catalog/gui/PriceSync.h"
#include "exchange/gui/PriceSyncDlg.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/ViewResourceIds.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Against the catalogue: M-1 of provider 3 costs 85; D-1 has 8.5 and 9.5.
// 22 has no price; 23 is of type 0; 24 carries the materials' default
// name; 25 has a formula price; 511 is an expense of an own norm.
const QByteArray kItems =
    "<item id=\"2\" type=\"0\" order=\"0\" name=\"Betonēšana\" amount=\"1\">"
    "<subitem id=\"21\" type=\"64\" name=\"Betons C25\" code=\"M-1\" provider_id=\"3\" count=\"1\" price=\"80\"/>"
    "<subitem id=\"22\" type=\"64\" name=\"Betons C25\" code=\"M-1\" provider_id=\"3\" count=\"1\"/>"
    "<subitem id=\"23\" type=\"0\" name=\"Betons C25\" code=\"M-1\" provider_id=\"3\" count=\"1\" price=\"1\"/>"
    "<subitem id=\"24\" type=\"64\" name=\"Materiāli\" code=\"M-1\" provider_id=\"3\" count=\"1\" price=\"70\"/>"
    "<subitem id=\"25\" type=\"64\" name=\"Betons C25\" code=\"M-1\" provider_id=\"3\" count=\"1\" price=\"60\" "
    "price_ex=\"2*30\"/>"
    "<subitem id=\"511\" type=\"32\" name=\"Strādnieks\" code=\"D-1\" provider_id=\"3\" count=\"1\" price=\"7\" "
    "price_group=\"2\"/></item>"
    "<item id=\"3\" type=\"0\" order=\"1\" name=\"Cits\" amount=\"1\">"
    "<subitem id=\"31\" type=\"64\" name=\"Betons C25\" code=\"M-1\" provider_id=\"3\" count=\"1\" price=\"85\"/></item>";

// For each test, SetUp loads the XML catalogue, builds an estimate view from kItems and installs
// the price sync command. TearDown undoes this in reverse: first the command and the factory, then
// the view.
class PriceSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.Available());
        const QString error = m_env.Load();
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        m_view = std::make_unique<CViewEditFixture>(kItems);
        // This makes kCmdPriceSynchronisation available to the view tests, which reach it through
        // RunCommand.
        InstallPriceSync(Commands());
    }
    void TearDown() override
    {
        Commands().Unregister(kCmdPriceSynchronisation);
        SetPriceSyncFactory({});
        m_view.reset();
    }

    pugi::xml_node Node(int id) { return m_view->doc->GetItemById(id); }
    // A missing price attribute reads as "-". This lets a test tell an absent price from any
    // number, as the undo test does for 22.
    QString Price(int id) { return XmlAttr(Node(id), "price", QStringLiteral("-")); }

    // Runs the dialog; the driver sees it shown, then presses a button.
    int Run(CPriceSyncDlg &dialog, const std::function<void(CPriceSyncDlg &)> &driver, int button)
    {
        bool shown = false;
        // The driver runs inside DoModal's loop and then clicks the given button. If DoModal
        // returns without the timer having fired, as when the dialog closes at once with no rows,
        // processEvents flushes the timer. Its lambda then runs while the references it captured
        // (shown, dialog, driver) still exist.
        QTimer::singleShot(0, [&] {
            shown = true;
            driver(dialog);
            QTest::mouseClick(FindControl<QPushButton>(&dialog, button), Qt::LeftButton);
        });
        const int result = dialog.DoModal();
        if (!shown)
            QApplication::processEvents();
        return result;
    }
    static QStringList Rows(CPriceSyncDlg &dialog)
    {
        QStringList rows;
        CListCtrlEx *list = dialog.GetList();
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows << list->GetItemText(r, 1) + QLatin1Char(':') + list->GetItemText(r, 2) + QLatin1Char('>') +
                        list->GetItemText(r, 3);
        return rows;
    }

    CCatalogTestEnv m_env{CatalogBackend::Xml};
    std::unique_ptr<CViewEditFixture> m_view;
};

} // namespace

TEST_F(PriceSyncTest, SearchFillsMissingPricesAndListsTheOthers)
{
    CPriceSyncDlg dialog;
    // Item 2 has six subitems. Subitem 22 has no price, so it gets the database price and is left
    // out, and five differences remain. The expected indexes skip 1, which is 22's place among the
    // six.
    EXPECT_EQ(dialog.FindPriceDifferences(Node(2)), 5);
    // 22 took its database price and is not among the differences.
    EXPECT_EQ(Price(22), QStringLiteral("85"));
    std::vector<int> indexes;
    for (const auto &d : dialog.GetDifferences())
        indexes.push_back(d.index);
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 3, 4, 5}));
    // Entry 0 is subitem 21, whose document price is 80 against a database price of 85.
    EXPECT_DOUBLE_EQ(dialog.GetDifferences()[0].dbPrice, 85);
    EXPECT_EQ(dialog.GetDifferences()[4].docGroup, 2);
    // Entry 4 is expense 511. Its group 2 comes from price_group, and its database price is 8.5
    // rather than D-1's other price, 9.5.
    EXPECT_DOUBLE_EQ(dialog.GetDifferences()[4].dbPrice, 8.5);

    CPriceSyncDlg nothing;
    // Item 3 holds only 31 at 85, equal to the database price, so no difference is found.
    EXPECT_EQ(nothing.FindPriceDifferences(Node(3)), 0);
}

TEST_F(PriceSyncTest, ListFollowsTheSwitches)
{
    // The labour row shows price group 2 as " | II" after its document price, as the labour string
    // below is built.
    const QString groupTwo = QStringLiteral(" | II");
    struct Case
    {
        const char *name;
        QList<QPair<const char *, int>> switches;
        QStringList rows; // empty: the dialog closes at once
    };
    const QString concrete = QStringLiteral("Betons C25:") + FormatFixed(80, 2) + QLatin1Char('>') + FormatFixed(85, 2);
    // The type-0 subitem 23 is counted among the differences but appears in none of the expected
    // row lists.
    const QString formula = QStringLiteral("Betons C25:") + FormatFixed(60, 2) + QLatin1Char('>') + FormatFixed(85, 2);
    const QString labour =
        QStringLiteral("Strādnieks:") + FormatFixed(7, 2) + groupTwo + QLatin1Char('>') + FormatFixed(8.5, 2);
    const QString defaultName = QStringLiteral("Materiāli:") + FormatFixed(70, 2) + QLatin1Char('>') + FormatFixed(85, 2);
    // By default subitem 24, which has the default name, is hidden. Setting
    // sync_prices_no_default_name to 0 shows it, setting sync_prices_sal to 0 drops the labour
    // row, and switching all four kinds off leaves no rows.
    const Case cases[] = {
        {"defaults hide the default name", {}, {concrete, formula, labour}},
        {"default names shown", {{"sync_prices_no_default_name", 0}}, {concrete, defaultName, formula, labour}},
        {"labour off", {{"sync_prices_sal", 0}}, {concrete, formula}},
        {"every kind off",
         {{"sync_prices_mat", 0}, {"sync_prices_sal", 0}, {"sync_prices_amo", 0}, {"sync_prices_oth", 0}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The profile values are held in this vector so each one lasts through the dialog run and
        // is restored at the end of the loop pass.
        std::vector<std::unique_ptr<ScopedProfileValue>> values;
        for (const auto &s : c.switches)
            values.push_back(std::make_unique<ScopedProfileValue>(QString::fromLatin1(s.first), s.second));
        CPriceSyncDlg dialog;
        dialog.FindPriceDifferences(Node(2));
        QStringList rows;
        // Button 2 closes every case with Rejected, including the empty case, where the dialog has
        // already closed itself.
        const int result = Run(dialog, [&](CPriceSyncDlg &d) { rows = Rows(d); }, 2);
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_EQ(rows, c.rows);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(PriceSyncTest, OkWritesTheChosenPricesAndTheNorm)
{
    // The own norm's expense 511 holds 9.
    ScopedProfileValue showSync(QStringLiteral("opt_show_sync_price"), 1);
    // The modified flag is cleared first, so IsModified at the end shows that OK wrote to the
    // document.
    m_view->doc->SetModifiedFlag(false);
    CPriceSyncDlg dialog;
    // This is set before the search so that SaveInNorms can later write 511's new price into the
    // catalogue's norm expenses, which are read back at the end.
    dialog.SetNormsMayChange(true);
    dialog.FindPriceDifferences(Node(2));
    const int result = Run(
        dialog,
        [](CPriceSyncDlg &d) {
            SaveScreenshot(&d, QStringLiteral("PriceSyncDlg"));
            FindControl<QCheckBox>(&d, 1333)->setChecked(true);
            // Both check boxes, 1333 and 1398, are ticked before OK. The expected results below
            // are checked with both ticked: 511 without price_group, the norm price at 8.5, and
            // opt_show_sync_price stored as 0.
            FindControl<QCheckBox>(&d, 1398)->setChecked(true);
            // Untick all, then tick all again through the buttons.
            QTest::mouseClick(FindControl<QPushButton>(&d, 1332), Qt::LeftButton);
            EXPECT_FALSE(d.GetList()->GetCheck(0));
            QTest::mouseClick(FindControl<QPushButton>(&d, 1331), Qt::LeftButton);
        },
        1);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(Price(21), QStringLiteral("85"));
    // Subitem 25 was listed against a database price of 85, yet it keeps 60 and its price_ex.
    EXPECT_EQ(Price(25), QStringLiteral("60")); // a formula price kept
    EXPECT_EQ(XmlAttr(Node(25), "price_ex"), QStringLiteral("2*30"));
    EXPECT_EQ(Price(24), QStringLiteral("70")); // not listed
    EXPECT_EQ(Price(511), QStringLiteral("8.5"));
    EXPECT_FALSE(Node(511).attribute("price_group"));
    EXPECT_TRUE(m_view->doc->IsModified());
    EXPECT_TRUE(dialog.SaveInNorms());
    CCatalogCursor norm(m_env.Main());
    QString normPrice;
    ASSERT_TRUE(norm.Query(CatalogNormExpenses, QueryById, 511));
    ASSERT_TRUE(norm.GetField("price", normPrice));
    EXPECT_EQ(ParseNumber(normPrice), 8.5);
    // The default of 1 passed to GetProfileInt means that reading 0 proves a 0 was actually
    // stored.
    EXPECT_EQ(GetProfileInt(QLatin1String(kLocalSettings), QStringLiteral("opt_show_sync_price"), 1), 0);
}

TEST_F(PriceSyncTest, ViewCommandWritesTheDatabasePriceInOneStep)
{
    const CUndoHistory &history = m_view->doc->GetUndoHistory();
    m_view->Select({2});
    const int steps = history.GetCurrent();
    // RunCommand creates the dialog itself, so the timer finds it as the active modal widget. A
    // failed ASSERT here only returns from the lambda.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CPriceSyncDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QTest::mouseClick(FindControl<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    m_view->view->RunCommand(kCmdPriceSynchronisation);
    EXPECT_EQ(Price(21), QStringLiteral("85"));
    EXPECT_EQ(Price(22), QStringLiteral("85"));
    // Both the fill of 22 and the change of 21 from 80 to 85 make up one undo step of kind
    // uaPriceSync.
    EXPECT_EQ(history.GetCurrent(), steps + 1);
    EXPECT_EQ(history.GetLastAction(), int(uaPriceSync));
}

TEST_F(PriceSyncTest, CancelAfterAFillLeavesOneStep)
{
    const CUndoHistory &history = m_view->doc->GetUndoHistory();
    m_view->Select({2});
    const int steps = history.GetCurrent();
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CPriceSyncDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Cancel leaves 21 at 80, but the fill of 22 done during the search stays. It still forms
        // one step, and undoing that step leaves 22 with no price.
        QTest::mouseClick(FindControl<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    m_view->view->RunCommand(kCmdPriceSynchronisation);
    EXPECT_EQ(Price(21), QStringLiteral("80"));
    EXPECT_EQ(Price(22), QStringLiteral("85"));
    EXPECT_EQ(history.GetCurrent(), steps + 1);
    EXPECT_EQ(history.GetLastAction(), int(uaPriceSync));
    m_view->doc->UndoRedo(true, 1);
    EXPECT_EQ(XmlAttr(m_view->doc->GetItemById(22), "price", QStringLiteral("-")), QStringLiteral("-"));
}

TEST_F(PriceSyncTest, NothingToSynchroniseShowsTheMessage)
{
    m_view->Select({3});
    // Item 3's only subitem already matches its database price, so the command only shows the
    // kIdsPriceSyncNotNeeded message. No timer is set to close a dialog.
    m_view->view->RunCommand(kCmdPriceSynchronisation);
    EXPECT_EQ(m_view->messages.LastText(), LoadString(kIdsPriceSyncNotNeeded));
}

TEST(PriceSyncStrings, NamedIdsAreInTheLatvianTable)
{
    // Every named id, and every id in each range from first up to but not including first + count,
    // must load a non-empty string.
    for (unsigned id : kWebNamedStringIds)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
    for (const StringIdRange &range : kWebNamedStringIdRanges)
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}
