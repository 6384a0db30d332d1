/*
 * Tests RecalcPriceGroups and ParsePriceGroupOrValue. RecalcPriceGroups computes a result price
 * group for the resources of one catalogue section from two operands, each a price group or a
 * constant, joined by an operation. It overwrites an existing row of the result group or appends a
 * new one. Each parameterized test runs it first with the dry-run flag true, reading opened,
 * allComputable and willOverwrite without any write, then with false to get the updated, added and
 * skipped counts. Rows are then read back through catalogue cursors. ParsePriceGroupOrValue is
 * tested on its own against the group names split from a resource string.
 */
#include "catalog/PriceGroupRecalc.h"
#include "CatalogTestEnv.h"

#include "core/CatalogCursor.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "platform/StringIds.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

// Materials: section 700 with two resources and a subsection, section 720
// for the operands without a group and the divisions.
constexpr const char *kRecalcXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="700" order="0" type="64" name="Betoni">
			<subitem id="701" order="0" type="64" name="Betons A">
				<price id="7011" order="0" amount="10" price_group="1"/>
				<price id="7012" order="1" amount="50" price_group="2"/>
				<price id="7013" order="2" amount="1" price_group="3"/>
			</subitem>
			<subitem id="702" order="1" type="64" name="Betons B">
				<price id="7021" order="0" amount="20" price_group="1"/>
				<price id="7022" order="1" amount="7"/>
			</subitem>
			<item id="710" order="0" type="64" name="Apakšsadaļa">
				<subitem id="711" order="0" type="64" name="Betons C">
					<price id="7111" order="0" amount="30" price_group="1"/>
				</subitem>
			</item>
		</item>
		<item id="720" order="1" type="64" name="Citi">
			<subitem id="721" order="0" type="64" name="Bez grupas">
				<price id="7211" order="0" amount="5"/>
				<price id="7212" order="1" amount="6"/>
			</subitem>
			<subitem id="722" order="1" type="64" name="Grupa I">
				<price id="7221" order="0" amount="4" price_group="1"/>
			</subitem>
			<subitem id="723" order="2" type="64" name="Nulle">
				<price id="7231" order="0" amount="0" price_group="1"/>
			</subitem>
		</item>
		<item id="800" order="0" type="32" name="Darbs">
			<subitem id="801" order="0" type="32" name="Mūrnieks">
				<price id="8011" order="0" amount="9" price_group="1"/>
			</subitem>
		</item>
	</defaults>
</settings>
)";

// Parameterized by backend and skipped when the backend is not available; every test starts from a
// freshly loaded catalogue.
class PriceGroupRecalcTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    void SetUp() override
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        const QString error = m_env->Load(SourceLoadMain, kRecalcXml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    void TearDown() override { m_env.reset(); }
    CDataSource *Main() const { return m_env->Main(); }

    // "order:group:amount" of a resource's price rows in order, the group
    // "-" when the row has none.
    QString Rows(int resourceId)
    {
        // Gives "?" when the resource is missing or its price rows cannot be opened, e.g. "0:1:10
        // 1:2:50 2:3:1" for resource 701 as loaded.
        CCatalogCursor resource(Main());
        CCatalogCursor rows(Main());
        if (!resource.Query(CatalogResources, QueryById, resourceId) || resource.IsEof() ||
            !rows.OpenChildren(resource, CatalogPrices, 0))
            return QStringLiteral("?");
        QStringList out;
        for (; !rows.IsEof(); rows.MoveNext()) {
            QString order, group, amount;
            rows.GetField("order", order);
            // An empty price_group field counts as no group, the same as an absent one.
            const bool hasGroup = rows.GetField("price_group", group) && !group.isEmpty();
            rows.GetField("amount", amount);
            // The amount goes through ParseNumber, so the text shows the number without trailing
            // zeros, e.g. 9.67 or 11.
            out << QStringLiteral("%1:%2:%3")
                       .arg(LeadingInt(order))
                       .arg(hasGroup ? QString::number(LeadingInt(group)) : QStringLiteral("-"))
                       .arg(ParseNumber(amount));
        }
        return out.join(QLatin1Char(' '));
    }
    // Gives "-" when the row is not found or has no such field.
    QString Field(int rowId, const char *name)
    {
        CCatalogCursor row(Main());
        QString value;
        if (!row.Query(CatalogPrices, QueryById, rowId) || row.IsEof() || !row.GetField(name, value))
            return QStringLiteral("-");
        return value;
    }
    // The id of the row at the order.
    int RowAt(int resourceId, int order)
    {
        CCatalogCursor resource(Main());
        CCatalogCursor rows(Main());
        if (!resource.Query(CatalogResources, QueryById, resourceId) || resource.IsEof() ||
            !rows.OpenChildren(resource, CatalogPrices, 0))
            return 0;
        for (; !rows.IsEof(); rows.MoveNext()) {
            QString value;
            rows.GetField("order", value);
            if (LeadingInt(value) == order) {
                rows.GetField("id", value);
                return LeadingInt(value);
            }
        }
        return 0;
    }

    std::unique_ptr<CCatalogTestEnv> m_env;
};

// Builds the recalculation parameters; subsections are left out unless asked for.
PriceGroupRecalcParams Params(int section, PriceGroupOperand a, int op, PriceGroupOperand b, int result,
                              bool subsections = false)
{
    PriceGroupRecalcParams p;
    p.sectionId = section;
    p.first = a;
    p.operation = op;
    p.second = b;
    p.resultGroup = result;
    p.includeSubsections = subsections;
    return p;
}

// Operands are built as {group, constant}; a constant carries group 0, as ParsePriceGroupOrValue
// gives for a number.
PriceGroupOperand Group(int g)
{
    return {g, 0};
}
PriceGroupOperand Value(double v)
{
    return {0, v};
}

TEST_P(PriceGroupRecalcTest, ResultGroupFromGroupTimesConstant)
{
    const PriceGroupRecalcParams p = Params(700, Group(1), PriceOpTimes, Value(1.1), 2);
    const PriceGroupRecalcResult dry = RecalcPriceGroups(Main(), p, true);
    EXPECT_TRUE(dry.opened);
    EXPECT_TRUE(dry.allComputable);
    EXPECT_TRUE(dry.willOverwrite) << "701 has a group II row";
    EXPECT_EQ(Rows(701), "0:1:10 1:2:50 2:3:1") << "a dry run writes nothing";
    EXPECT_EQ(Rows(702), "0:1:20 1:-:7");

    const PriceGroupRecalcResult run = RecalcPriceGroups(Main(), p, false);
    EXPECT_EQ(run.updated, 1);
    EXPECT_EQ(run.added, 1);
    EXPECT_EQ(Rows(701), "0:1:10 1:2:11 2:3:1");
    // The appended row's order is the row count before the append: 702 had two rows, so the new
    // one gets order 2.
    EXPECT_EQ(Rows(702), "0:1:20 1:-:7 2:2:22") << "a new last row with order = the row count";
    const int added = RowAt(702, 2);
    // The new row is neither automatic nor selected, and its date_modified equals that of an
    // untouched row.
    EXPECT_EQ(LeadingInt(Field(added, "auto_value")), 0);
    EXPECT_EQ(LeadingInt(Field(added, "last_selected")), 0);
    EXPECT_EQ(Field(added, "date_modified"), Field(7021, "date_modified")) << "no stamping";
    // Resource 711 lies in subsection 710 and resource 801 in section 800 of kind 32; neither
    // changes.
    EXPECT_EQ(Rows(711), "0:1:30") << "subsections are left out";
    EXPECT_EQ(Rows(801), "0:1:9") << "another kind is left out";
}

TEST_P(PriceGroupRecalcTest, ConstantsReachEveryResourceWithSubsections)
{
    // Constants 100 + 0 into group III with subsections: 701 overwrites its group III amount 1
    // with 100, while 702 and the subsection's 711 get a new row of 100.
    const PriceGroupRecalcParams p = Params(700, Value(100), PriceOpPlus, Value(0), 3, true);
    const PriceGroupRecalcResult dry = RecalcPriceGroups(Main(), p, true);
    EXPECT_TRUE(dry.allComputable);
    EXPECT_TRUE(dry.willOverwrite);
    RecalcPriceGroups(Main(), p, false);
    EXPECT_EQ(Rows(701), "0:1:10 1:2:50 2:3:100");
    EXPECT_EQ(Rows(702), "0:1:20 1:-:7 2:3:100");
    EXPECT_EQ(Rows(711), "0:1:30 1:3:100");
    EXPECT_EQ(ParseNumber(Field(RowAt(711, 1), "amount")), 100);
}

// Group kNoPriceGroup takes a resource's first ungrouped row: 721's 5 becomes 5 × 2 = 10.
// Resources 722 and 723 have only grouped rows, so both are skipped. No resource has a group 5
// row, so nothing is overwritten.
TEST_P(PriceGroupRecalcTest, UngroupedOperandsAndDivisions)
{
    // "Nenoteikta": the first row without a group; a resource whose every
    // row has a group is not computable.
    PriceGroupRecalcParams p = Params(720, Group(kNoPriceGroup), PriceOpTimes, Value(2), 5);
    PriceGroupRecalcResult dry = RecalcPriceGroups(Main(), p, true);
    EXPECT_FALSE(dry.allComputable);
    EXPECT_FALSE(dry.willOverwrite);
    PriceGroupRecalcResult run = RecalcPriceGroups(Main(), p, false);
    EXPECT_EQ(run.added, 1);
    EXPECT_EQ(run.skipped, 2);
    EXPECT_EQ(Rows(721), "0:-:5 1:-:6 2:5:10");
    EXPECT_EQ(Rows(722), "0:1:4");

    // A division by an operand of 0 is not computable and writes nothing.
    p = Params(720, Value(10), PriceOpDivide, Group(1), 6);
    dry = RecalcPriceGroups(Main(), p, true);
    EXPECT_FALSE(dry.allComputable);
    run = RecalcPriceGroups(Main(), p, false);
    EXPECT_EQ(run.added, 1);
    EXPECT_EQ(Rows(722), "0:1:4 1:6:2.5");
    EXPECT_EQ(Rows(723), "0:1:0");

    // With both operands constant, 10 − 0.333 = 9.667 is stored rounded to 9.67; only 721 is
    // checked, where it appends at order 3.
    p.operation = PriceOpMinus;
    p.second = Value(0.333);
    RecalcPriceGroups(Main(), p, false);
    EXPECT_EQ(Rows(721), "0:-:5 1:-:6 2:5:10 3:6:9.67") << "two decimals, half away from zero";
}

TEST_P(PriceGroupRecalcTest, MissingSectionDoesNothing)
{
    // Section 999 does not exist, so the result reports it as not opened and nothing is added or
    // updated.
    const PriceGroupRecalcResult r = RecalcPriceGroups(Main(), Params(999, Value(1), PriceOpPlus, Value(1), 2), false);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.added + r.updated, 0);
}

INSTANTIATE_TEST_SUITE_P(Backend, PriceGroupRecalcTest, VELM_CATALOG_BACKENDS, BackendParamName);

// Operand text cases: group names are matched trimmed and in any letter case, e.g. "iii" gives 3
// and " x " gives 10. Numbers take a comma or a dot as decimal mark. A constant is shown through
// FormatNumber(value, 10).
TEST(PriceGroupRecalc, OperandText)
{
    QStringList choices;
    SplitResString(kIdsPriceGroupChoices, choices);
    const struct
    {
        const char *text;
        PriceOperandText kind;
        int group;
        double constant;
        QString shown;
    } rows[] = {
        {"iii", PriceOperandText::Group, 3, 0, QStringLiteral("III")},
        {" x ", PriceOperandText::Group, 10, 0, QStringLiteral("X")},
        {"NENOTEIKTA", PriceOperandText::Group, kNoPriceGroup, 0, QStringLiteral("Nenoteikta")},
        {"2,5", PriceOperandText::Constant, 0, 2.5, FormatNumber(2.5, 10)},
        {"2.5", PriceOperandText::Constant, 0, 2.5, FormatNumber(2.5, 10)},
        {"0", PriceOperandText::Constant, 0, 0, FormatNumber(0, 10)},
        {"", PriceOperandText::Empty, -1, -1, QStringLiteral("unchanged")},
        {" ", PriceOperandText::Empty, -1, -1, QStringLiteral("unchanged")},
        {"abc", PriceOperandText::NotNumber, -1, -1, QStringLiteral("unchanged")},
        {"2,5x", PriceOperandText::NotNumber, -1, -1, QStringLiteral("unchanged")},
    };
    for (const auto &r : rows) {
        // Sentinels of -1 and "unchanged" reveal whether the parser wrote the operand and the
        // shown text.
        PriceGroupOperand operand{-1, -1};
        QString shown = QStringLiteral("unchanged");
        EXPECT_EQ(ParsePriceGroupOrValue(QString::fromUtf8(r.text), choices, operand, &shown), r.kind) << r.text;
        EXPECT_EQ(operand.group, r.group) << r.text;
        EXPECT_DOUBLE_EQ(operand.constant, r.constant) << r.text;
        EXPECT_EQ(shown, r.shown) << r.text;
    }
}

} // namespace
