/*
 * Tests CPriceUpdateDlg, which is built from a list of estimate subitems, each paired with a
 * price. UpdateFixture loads catalog XML into an XML-backed test environment and scripts the
 * message boxes. Its Resources turns an estimate snippet plus a price list into dialog input. Its
 * Row reads one stored field of a price record, so tests can check what the dialog wrote. The
 * tests cover the starting mean price, the contents and enabled state of both combos, what OK
 * stores, and how a failed write behaves.
 */
#include "catalog/gui/PriceUpdateDlg.h"
#include "CatalogTestEnv.h"
#include "PricesFixture.h"
#include "common/FindControl.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// One resource with one row of each shape, one without rows.
constexpr const char *kUpdateXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<subitem id="10" order="0" type="64" name="Krāsa" code="K-1">
			<price id="101" order="0" amount="12" price_group="3" source="S" auto_value="1" last_selected="1" amount_unit="4"/>
			<price id="102" order="1" amount="9.5" price_group="0"/>
		</subitem>
		<subitem id="20" order="1" type="64" name="Laka" code="K-2"/>
	</defaults>
</settings>
)";

struct UpdateFixture
{
    // ok is set only when Load returns an empty error text; every test asserts it before building
    // a dialog.
    explicit UpdateFixture(const char *xml = kUpdateXml) { ok = env.Load(SourceLoadMain, xml).isEmpty(); }
    CCatalogTestEnv env{CatalogBackend::Xml};
    CScriptedMessages messages;
    bool ok = false;
    // The resources hold pugi node handles into this document. Each call to Resources reloads it,
    // so nodes from an earlier call are usable only until the next call.
    pugi::xml_document estimate;
    std::vector<PriceUpdateResource> Resources(const char *xml, std::initializer_list<double> prices)
    {
        estimate.load_string(xml);
        std::vector<PriceUpdateResource> out;
        auto price = prices.begin();
        // Subitems are paired with prices in document order. For example, two subitems and {10,
        // 20} give 10 and 20; a subitem beyond the end of the price list gets 0.
        for (pugi::xml_node node : estimate.first_child().children("subitem"))
            out.push_back({node, price != prices.end() ? *price++ : 0});
        return out;
    }
    QString Row(int id, const char *field)
    {
        CCatalogCursor cursor(env.Main());
        QString value;
        // "-" marks a missing record or field, so an absent value differs from an empty one.
        if (!cursor.Query(CatalogPrices, QueryById, id) || cursor.IsEof() || !cursor.GetField(field, value))
            return QStringLiteral("-");
        return value;
    }
};

QStringList Entries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

TEST(PriceUpdateDlg, StartsAtTheMeanPriceWithOneCandidate)
{
    UpdateFixture f;
    ASSERT_TRUE(f.ok);
    CPriceUpdateDlg dlg(f.Resources(R"(<r><subitem type="64" name="Krāsa" id_db_exp="10"/>
                                          <subitem type="64" name="Krāsa" id_db="101"/></r>)",
                                    {10, 20}));
    // The mean of the two prices 10 and 20 is 15, and the price edit starts with that value.
    EXPECT_DOUBLE_EQ(dlg.AveragePrice(), 15);
    EXPECT_EQ(FindControl<QLineEdit>(&dlg, CPriceUpdateDlg::kIdcPrice)->text(), "15");
    const auto *found = FindControl<QComboBox>(&dlg, CPriceUpdateDlg::kIdcResources);
    // The two subitems resolve to a single catalog candidate. The entry therefore carries no
    // section name, and the combo is disabled because there is nothing to choose.
    EXPECT_EQ(Entries(found), QStringList{"Krāsa"}) << "one candidate: no section name";
    EXPECT_FALSE(found->isEnabled());
    const auto *rows = FindControl<QComboBox>(&dlg, CPriceUpdateDlg::kIdcPriceRows);
    // Row 101 shows its amount with two decimals, group 3 as "III", and source S. Row 102 has
    // group 0 and no source, so only its amount appears.
    EXPECT_EQ(Entries(rows), (QStringList{"12.00|III|S", "9.50"}));
    EXPECT_TRUE(rows->isEnabled());
    dlg.show();
    SaveScreenshot(&dlg, QStringLiteral("price_update_298"));

    // Under a decimal comma.
    const NumberLocale saved = CurrentNumberLocale();
    // The locale is restored straight after the refill, so a failed expectation below cannot leave
    // later tests under a decimal comma.
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    dlg.FillPriceRows();
    SetNumberLocale(saved);
    EXPECT_EQ(rows->itemText(0), "12,00|III|S");
}

TEST(PriceUpdateDlg, TwoCandidatesNameTheirSections)
{
    // The two subitems point at two different catalog resources. Each entry is suffixed with its
    // section name in parentheses, and the combo is enabled for choosing.
    UpdateFixture f(kPricesSettingsXml);
    ASSERT_TRUE(f.ok);
    CPriceUpdateDlg dlg(f.Resources(R"(<r><subitem type="64" name="Betons C25" id_db_exp="211"/>
                                          <subitem type="64" name="X" id_db_exp="230"/></r>)",
                                    {1, 2}));
    const auto *found = FindControl<QComboBox>(&dlg, CPriceUpdateDlg::kIdcResources);
    EXPECT_EQ(Entries(found), (QStringList{"Betons C25 (Betoni)", "Smiltis S-1 (Materiāli)"}));
    EXPECT_TRUE(found->isEnabled());
}

TEST(PriceUpdateDlg, OkWritesOnlyTheAmount)
{
    UpdateFixture f;
    ASSERT_TRUE(f.ok);
    // Only the amount is written, and it is not rounded. The other fields of row 101 keep their
    // loaded values (unit 4, group 3, last_selected 1, auto_value 1), and no date_modified field
    // appears, so Row returns "-".
    CPriceUpdateDlg dlg(f.Resources(R"(<r><subitem type="64" name="Krāsa" id_db_exp="10"/></r>)", {12.345678}));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(ParseNumber(f.Row(101, "amount")), 12.345678) << "not rounded";
    EXPECT_EQ(f.Row(101, "amount_unit"), "4");
    EXPECT_EQ(f.Row(101, "price_group"), "3");
    EXPECT_EQ(f.Row(101, "last_selected"), "1");
    EXPECT_EQ(f.Row(101, "auto_value"), "1");
    EXPECT_EQ(f.Row(101, "date_modified"), "-");
    ASSERT_EQ(f.messages.Count(), 1);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDatabaseSaved));
}

TEST(PriceUpdateDlg, NoRowsDisableOkAndAFailedWriteKeepsTheDialogOpen)
{
    UpdateFixture f;
    ASSERT_TRUE(f.ok);
    // Resource 20 has no price rows, so the rows combo stays empty and the OK button, found by
    // object name "1", is disabled.
    CPriceUpdateDlg dlg(f.Resources(R"(<r><subitem type="64" name="Laka" id_db_exp="20"/></r>)", {3}));
    EXPECT_FALSE(FindControl<QPushButton>(&dlg, QStringLiteral("1"))->isEnabled());
    EXPECT_EQ(FindControl<QComboBox>(&dlg, CPriceUpdateDlg::kIdcPriceRows)->count(), 0);

    // The row went away after the dialog was filled.
    CPriceUpdateDlg other(f.Resources(R"(<r><subitem type="64" name="Krāsa" id_db_exp="10"/></r>)", {3}));
    {
        CCatalogCursor row(f.env.Main());
        ASSERT_TRUE(row.Query(CatalogPrices, QueryById, 101) && !row.IsEof() && row.DeleteRecord());
    }
    other.show();
    other.accept();
    // On a failed write, accept leaves the dialog visible with no Accepted result and shows
    // exactly one failure message.
    EXPECT_TRUE(other.isVisible()) << "stays open";
    EXPECT_NE(other.result(), QDialog::Accepted);
    ASSERT_EQ(f.messages.Count(), 1);
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsDatabaseSaveFailed));
}

} // namespace
