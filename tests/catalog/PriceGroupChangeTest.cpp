/*
 * Tests the price group change on an estimate document, once for each catalog backend. A preview
 * builds display rows and counts but leaves the document as it is. A write rewrites the price
 * group and price of each matching subitem from its catalogue resource, and a count run gives the
 * tallies with no rows. The fixture loads the catalogue into the test environment, then parses an
 * estimate whose subitems point at catalogue resources through id_db_exp. Each test sets up one
 * CPriceGroupChange with SetGroups, and optionally SetScopeNode, before Run, then reads GetRows,
 * GetExisting, GetMissing and GetWritten. The last test checks the warning text built from the
 * missing and existing counts.
 */
#include "catalog/PriceGroupChange.h"
#include "CatalogTestEnv.h"

#include "catalog/PricesDialogRules.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

// Resource shapes the tests rely on: 703 has only a group 1 row, 704 has a group 2 row without
// amount, and 705 has an ungrouped row (amount 8) between its group 1 and group 2 rows.
constexpr const char *kCatalogueXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="700" order="0" type="64" name="Materiāli">
			<subitem id="701" order="0" type="64" name="Betons A"><price id="7011" order="0" amount="10" price_group="1"/><price id="7012" order="1" amount="12.5" price_group="2"/></subitem>
			<subitem id="702" order="1" type="64" name="Betons B"><price id="7021" order="0" amount="1" price_group="1"/><price id="7022" order="1" amount="20" price_group="2"/></subitem>
			<subitem id="703" order="2" type="64" name="Smiltis"><price id="7031" order="0" amount="3" price_group="1"/></subitem>
			<subitem id="704" order="3" type="64" name="Dubults"><price id="7041" order="0" amount="4" price_group="1"/><price id="7042" order="1" price_group="2"/></subitem>
			<subitem id="705" order="4" type="64" name="Robs"><price id="7051" order="0" amount="6" price_group="1"/><price id="7052" order="1" amount="8"/><price id="7053" order="2" amount="7" price_group="2"/></subitem>
		</item>
		<item id="800" order="0" type="32" name="Darbs">
			<subitem id="801" order="0" type="32" name="Alga"><price id="8011" order="0" amount="9" price_group="2"/></subitem>
		</item>
	</defaults>
</settings>
)";

// A category with two works; the second holds a duplicate and a gapped
// order and two nested works.
const QByteArray kEstimate = R"(<?xml version="1.0" encoding="utf-8"?>
<data_file type="standart"><general/>
<item id="1" type="1" order="0" name="Kategorija">
	<item id="2" type="0" order="0" name="Darbs A" amount="1">
		<subitem id="20" order="0" type="64" name="Betons A" price="10" price_group="1" id_db_exp="701"/>
		<subitem id="21" order="1" type="64" name="Betons B" price="20" price_group="2" id_db_exp="702"/>
		<subitem id="22" order="2" type="32" name="Alga" price="5" price_group="1" id_db_exp="801"/>
	</item>
	<item id="3" type="0" order="1" name="Darbs B" amount="1">
		<subitem id="30" order="0" type="64" name="Smiltis" price="3" price_group="1" id_db_exp="703"/>
		<subitem id="31" order="0" type="64" name="Dubults" price="4" price_group="1" id_db_exp="704"/>
		<subitem id="32" order="5" type="64" name="Robs" price="6" price_group="1" id_db_exp="705"/>
		<subitem id="33" order="6" type="64" name="Bez grupas" price="2" id_db_exp="705"/>
		<item id="4" type="0" order="0" name="Apakšdarbs 1" amount="1"/>
		<item id="5" type="0" order="1" name="Apakšdarbs 2" amount="1"/>
	</item>
</item>
</data_file>)";

// Parameterized by backend; a backend the environment cannot provide skips the test instead of
// failing it.
class PriceGroupChangeTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        // Load returns an empty string on success and an error message otherwise, which the
        // assertion prints.
        const QString error = m_env->Load(SourceLoadMain, kCatalogueXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        m_doc = DocFromXml(kEstimate);
        ASSERT_TRUE(m_doc);
    }
    void TearDown() override
    {
        // The document is released before the catalogue environment.
        m_doc.reset();
        m_env.reset();
    }
    // Gives "-" when the attribute is absent, so a removed price_group can be told apart from an
    // empty one.
    QString Attr(int id, const char *name) const
    {
        const pugi::xml_node node = m_doc->GetItemById(id);
        return node.attribute(name) ? QString::fromUtf8(node.attribute(name).value()) : QStringLiteral("-");
    }
    // Joins cells with '|', so blank cells stay visible as empty fields, e.g. "1. Kategorija||||"
    // is a row whose only filled cell is the first.
    static QString RowText(const CPriceGroupChange::Row &row)
    {
        QStringList cells;
        for (const QString &c : row.cells)
            cells << c;
        return cells.join(QLatin1Char('|'));
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
    std::unique_ptr<CVelmDoc> m_doc;
};

TEST_P(PriceGroupChangeTest, PreviewThenWriteGroupOneToTwo)
{
    CPriceGroupChange change(m_doc.get());
    change.SetGroups(64, 1, 2, QStringLiteral("II"));
    change.Run(CPriceGroupChange::Preview);
    const QString exists = FillPercentS(LoadString(kIdsPriceGroupNoteExists), {QStringLiteral("II")});
    const QString missing = FillPercentS(LoadString(kIdsPriceGroupNoteMissing), {QStringLiteral("II")});
    const std::vector<CPriceGroupChange::Row> &rows = change.GetRows();
    // Cells are outline title, subitem name, old price, new price and note, and a work's first
    // matched subitem shares the work's row. Betons B is already in group II, so its 20 sits in
    // the new-price cell with the exists note. Smiltis has no group II row and gets the missing
    // note. Dubults's group II row has no amount, so it shows 0.00. Robs takes 7.00 from its group
    // II row, and Alga (kind 32) and Bez grupas (no group 1) give no rows.
    const QStringList expected = {
        QStringLiteral("1. Kategorija||||"),       QStringLiteral("1.1. Darbs A|Betons A|10|12.50|"),
        QStringLiteral("|Betons B||20|") + exists, QStringLiteral("1.2. Darbs B|Smiltis|3||") + missing,
        QStringLiteral("|Dubults|4|0.00|"),        QStringLiteral("|Robs|6|7.00|"),
        QStringLiteral("1.2.1. Apakšdarbs 1||||"), QStringLiteral("1.2.2. Apakšdarbs 2||||"),
    };
    ASSERT_EQ(int(rows.size()), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(RowText(rows[size_t(i)]), expected[i]) << i;
    EXPECT_EQ(rows[0].image, 17) << "a category's image block";
    EXPECT_EQ(rows[1].image, 1);
    EXPECT_EQ(rows[2].image, -1);
    // The preview already counts one existing (Betons B) and one missing (Smiltis).
    EXPECT_EQ(change.GetExisting(), 1);
    EXPECT_EQ(change.GetMissing(), 1);
    EXPECT_EQ(Attr(20, "price_group"), "1") << "the preview writes nothing";

    change.Run(CPriceGroupChange::Write);
    // Three subitems are written: 20, 31 (sharing order 0 with 30) and 32 (at gapped order 5).
    EXPECT_EQ(change.GetWritten(), 3) << "duplicate and gapped orders are changed too";
    EXPECT_EQ(change.GetExisting(), 1);
    EXPECT_EQ(change.GetMissing(), 1);
    EXPECT_EQ(Attr(20, "price_group"), "2");
    EXPECT_EQ(Attr(20, "price"), "12.5");
    // The document's cached node carries the new price as well as the XML attribute.
    EXPECT_DOUBLE_EQ(dynamic_cast<CSubitemInfo *>(m_doc->FindCachedNode(20))->m_dPrice, 12.5) << "cache reloaded";
    EXPECT_EQ(Attr(21, "price"), "20") << "already in the target group";
    EXPECT_EQ(Attr(22, "price_group"), "1") << "another cost kind";
    EXPECT_EQ(Attr(30, "price_group"), "1") << "no price of the target group";
    // A target row without amount writes the price "0" yet still moves the group.
    EXPECT_EQ(Attr(31, "price"), "0") << "a row without amount gives 0";
    EXPECT_EQ(Attr(31, "price_group"), "2");
    EXPECT_EQ(Attr(32, "price"), "7");
    // Subitem 33 has no group, so source group 1 does not match it and it gets no attribute.
    EXPECT_EQ(Attr(33, "price_group"), "-");
    EXPECT_TRUE(m_doc->IsModified());
}

// The scope is work 3 alone, and the target is group 99, which the write treats as no group by
// removing the attribute.
TEST_P(PriceGroupChangeTest, UngroupedTargetAndSourceOnItemScope)
{
    CPriceGroupChange change(m_doc.get());
    change.SetScopeNode(m_doc->GetItemById(3));
    change.SetGroups(64, 1, 99, QStringLiteral("Nenoteikta"));
    change.Run(CPriceGroupChange::Preview);
    // Six rows: Darbs B with Smiltis, then Dubults, Robs and Bez grupas, then the two nested
    // works. Outline numbers restart at 1 from the scope node.
    ASSERT_EQ(change.GetRows().size(), 6u);
    EXPECT_EQ(change.GetRows()[0].cells[0], "1. Darbs B");
    EXPECT_EQ(change.GetRows()[2].cells[3], "8.00") << "the first row without a group";
    EXPECT_EQ(change.GetRows()[4].cells[0], "1.1. Apakšdarbs 1");
    EXPECT_EQ(change.GetRows()[5].cells[0], "1.2. Apakšdarbs 2");
    // Subitem 33 is already ungrouped and counts as existing, while Smiltis and Dubults have no
    // ungrouped catalogue row and count as missing.
    EXPECT_EQ(change.GetExisting(), 1) << "33 has no group";
    EXPECT_EQ(change.GetMissing(), 2);
    change.Run(CPriceGroupChange::Write);
    EXPECT_EQ(Attr(32, "price_group"), "-") << "the attribute is removed";
    EXPECT_EQ(Attr(32, "price"), "8");
    EXPECT_EQ(Attr(20, "price_group"), "1") << "outside the scope";

    // From no group to group II.
    change.SetScopeNode({});
    change.SetGroups(64, 99, 2, QStringLiteral("II"));
    // A count run fills no rows, only the tallies.
    change.Run(CPriceGroupChange::Count);
    EXPECT_TRUE(change.GetRows().empty());
    change.Run(CPriceGroupChange::Write);
    // Both ungrouped subitems, 33 and the just-ungrouped 32, take group 2 and price 7 from
    // resource 705's group 2 row.
    EXPECT_EQ(Attr(33, "price_group"), "2");
    EXPECT_EQ(Attr(33, "price"), "7");
    EXPECT_EQ(Attr(32, "price_group"), "2");
}

// Runs every parameterized test above once per backend in VELM_CATALOG_BACKENDS.
INSTANTIATE_TEST_SUITE_P(Backend, PriceGroupChangeTest, VELM_CATALOG_BACKENDS, BackendParamName);

TEST(PriceGroupChange, Warning)
{
    const QString missing = FillPercentS(LoadString(kIdsPriceGroupMissingText), {QStringLiteral("II")});
    const QString exists = FillPercentS(LoadString(kIdsPriceGroupExistsText), {QStringLiteral("II")});
    // The head is the warning string filled with three empty arguments, so only the fixed text
    // remains.
    const QString head = FillPercentS(LoadString(kIdsPriceGroupWarning), {QString(), QString(), QString()});
    // The second argument is the missing count and the third the existing count. Zero for both
    // gives an empty warning, and two nonzero counts put a newline between the two lines.
    EXPECT_EQ(PriceGroupChangeWarning(kIdsPriceGroupWarning, 0, 0, QStringLiteral("II")), QString());
    EXPECT_EQ(PriceGroupChangeWarning(kIdsPriceGroupWarning, 2, 1, QStringLiteral("II")),
              head + missing + QStringLiteral("\n") + exists);
    EXPECT_EQ(PriceGroupChangeWarning(kIdsPriceGroupWarning, 0, 3, QStringLiteral("II")), head + exists);
    // The question string is checked only for starting with the head and the missing line.
    EXPECT_TRUE(PriceGroupChangeWarning(kIdsPriceGroupQuestion, 1, 0, QStringLiteral("II")).startsWith(head + missing));
}

} // namespace
