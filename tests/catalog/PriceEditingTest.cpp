/*
 * Checks the price-catalogue editing functions against each catalogue backend. A parameterised
 * fixture loads settings XML into a fresh test environment for each backend. Each test then edits
 * sections, resources, price rows or classifier types through the editing calls and reads the
 * result back through cursors. Helper readers flatten a level or a resource's price rows into
 * compact "id:order" strings, so one string comparison checks both which records exist and how
 * they are numbered. Plain TESTs cover the pure conversions and the paste parser with no catalogue
 * loaded.
 */
#include "catalog/PriceEditing.h"
#include "PricesFixture.h"
#include "catalog/DropRules.h"
#include "catalog/PricesDialogRules.h"
#include "core/ClassifierCache.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

TEST(PriceEditing, ConvertNormPrice)
{
    // Each row holds ConvertNormPrice's inputs and its expected output. Kind 32 divides by the
    // norm when toNormUnit is set and multiplies otherwise: 7.5 / 2 = 3.75 and back again. Kind 64
    // uses normUnit the other way round: 25 becomes 2.5 with toNormUnit false. Kind 128 with aux 0
    // divides like kind 32 (10 / 4 = 2.5). With aux 1 the result depends on the unit id, so each
    // listed unit id pins its own value. A zero norm still succeeds and yields 0.
    const struct
    {
        int kind, aux, unitId;
        double value;
        bool toNormUnit;
        double norm, normUnit, expected;
    } rows[] = {
        {32, 0, 0, 7.5, true, 2, 0, 3.75},  {32, 0, 0, 3.75, false, 2, 0, 7.5}, {64, 0, 0, 25, false, 0, 10, 2.5},
        {64, 0, 0, 2.5, true, 0, 10, 25},   {128, 1, 504, 66, false, 3, 0, 1},  {128, 1, 504, 1, true, 3, 0, 66},
        {128, 1, 503, 176, false, 1, 0, 1}, {128, 1, 505, 4.3, false, 1, 0, 1}, {128, 1, 506, 2, false, 2, 0, 1},
        {128, 1, 7, 2, false, 2, 0, 1},     {128, 0, 504, 10, true, 4, 0, 2.5}, {32, 0, 0, 5, true, 0, 0, 0},
        {128, 0, 0, 5, true, 0, 0, 0},      {128, 1, 504, 5, true, 0, 0, 0},    {128, 1, 504, 5, false, 0, 0, 0},
        {64, 0, 0, 5, false, 0, 0, 0},      {32, 0, 0, 1, true, 3, 0, 1.0 / 3},
    };
    for (const auto &r : rows) {
        // Every listed combination must succeed. Starting the output at -99 catches a call that
        // returns true without writing it.
        double out = -99;
        EXPECT_TRUE(ConvertNormPrice(r.kind, r.aux, r.unitId, r.value, r.toNormUnit, r.norm, r.normUnit, &out));
        EXPECT_DOUBLE_EQ(out, r.expected) << r.kind << " " << r.aux << " " << r.unitId << " " << r.value;
    }
    double out = -99;
    // Kind 256 has no conversion. A null output pointer is refused even for the convertible kind
    // 64.
    EXPECT_FALSE(ConvertNormPrice(256, 0, 0, 5, true, 1, 1, &out));
    EXPECT_EQ(out, -99) << "the output stays as the caller set it";
    EXPECT_FALSE(ConvertNormPrice(64, 0, 0, 5, true, 1, 1, nullptr));
    // PerDayCounterpart(3) is compared under EXPECT_DOUBLE_EQ with a four-decimal value, so the
    // function must round its result. An input of 0 maps to 0.
    EXPECT_DOUBLE_EQ(PerDayCounterpart(4), 2);
    EXPECT_DOUBLE_EQ(PerDayCounterpart(3), 2.6667);
    EXPECT_DOUBLE_EQ(PerDayCounterpart(0), 0);
}

// Own records with a NULL and a 0 aux flag, a second provider, and records
// of the root's provider outside its subtree.
constexpr const char *kProvidersXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="400" order="0" type="64" name="P4" provider_id="4" provider_root="1">
			<item id="410" order="0" type="64" name="P4 sadaļa" provider_id="4">
				<subitem id="411" order="0" type="64" name="P4 resurss" provider_id="4"><price id="4111" order="0" amount="1"/></subitem>
			</item>
			<subitem id="412" order="0" type="64" name="P4 tiešais" provider_id="4"><price id="4121" order="0" amount="1"/></subitem>
		</item>
		<item id="500" order="1" type="64" name="P5" provider_id="5" provider_root="1">
			<subitem id="501" order="0" type="64" name="P5 resurss" provider_id="5"><price id="5011" order="0" amount="1"/></subitem>
		</item>
		<item id="550" order="2" type="64" name="Mans"/>
		<subitem id="420" order="0" type="64" name="P4 ārpusē" provider_id="4"><price id="4201" order="0" amount="1"/></subitem>
		<subitem id="430" order="1" type="32" name="P4 darbs" provider_id="4"><price id="4301" order="0" amount="1"/></subitem>
		<subitem id="440" order="2" type="64" subitem_aux="1" name="P4 palīgs" provider_id="4"/>
		<subitem id="600" order="3" type="64" name="Savs"><price id="6001" order="0" amount="1"/></subitem>
		<subitem id="610" order="4" type="64" subitem_aux="0" name="Savs 0"><price id="6101" order="0" amount="1"/></subitem>
	</defaults>
</settings>
)";

// Runs each TEST_P once per catalogue backend. m_env carries the loaded environment between the
// helpers.
class PriceEditingTest : public ::testing::TestWithParam<CatalogBackend>
{
protected:
    // Builds a fresh environment for the backend, applies the net user mode and loads the XML as
    // the main source. The mode is -1 by default; the read-only tests pass 1 and 3. GTEST_SKIP and
    // ASSERT_TRUE only leave this helper, so tests check IsSkipped() right after calling it.
    void Load(int netUserMode = -1, const char *xml = kPricesSettingsXml)
    {
        m_env = std::make_unique<CCatalogTestEnv>(GetParam());
        if (!m_env->Available())
            GTEST_SKIP() << BackendName(GetParam()) << " is not available";
        m_env->SetNetUserMode(netUserMode);
        const QString error = m_env->Load(SourceLoadMain, xml);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    void TearDown() override { m_env.reset(); }
    CDataSource *Main() const { return m_env->Main(); }
    // Any backend other than Xml counts as SQL. This decides where expectations differ between the
    // two kinds of storage.
    bool IsSql() const { return GetParam() != CatalogBackend::Xml; }

    // "id:order" of the sections, then the resources, under a parent.
    QString Level(int parentId, int kind = 64, bool aux = false)
    {
        QStringList out;
        // Sections come before resources. Each order is read from the section's classifier record
        // or from the resource record, so the two groups number independently, as in "210:0 220:1
        // 230:0".
        for (const PriceNodeEntry &e : ReadPriceLevel(Main(), kind, aux, parentId, nullptr, false))
            out << QStringLiteral("%1:%2").arg(e.id).arg(
                Field(e.section ? CatalogClassifier : CatalogResources, e.id, "order"));
        return out.join(QLatin1Char(' '));
    }
    QString Names(int parentId)
    {
        QStringList out;
        // Only names are joined, which shows the sort result without the stored order values.
        for (const PriceNodeEntry &e : ReadPriceLevel(Main(), 64, false, parentId, nullptr, false))
            out << e.name;
        return out.join(QLatin1Char(' '));
    }
    // Reads one field of one record by id. "-" marks a record that does not exist and "?" a field
    // the cursor cannot return, so tests can tell deleted records from unreadable fields.
    QString Field(int kind, int id, const char *name)
    {
        CCatalogCursor cursor(Main());
        QString value;
        if (!cursor.Query(kind, QueryById, id) || cursor.IsEof())
            return QStringLiteral("-");
        if (!cursor.GetField(name, value))
            return QStringLiteral("?");
        return value;
    }
    QString Rows(int resourceId)
    {
        QStringList out;
        // Lists each price row of a resource as id:order:price_group, in PriceRowIds order.
        // LeadingInt keeps only the leading integer of the stored order.
        for (int id : PriceRowIds(Main(), resourceId))
            out << QStringLiteral("%1:%2:%3")
                       .arg(id)
                       .arg(LeadingInt(Field(CatalogPrices, id, "order")))
                       .arg(Field(CatalogPrices, id, "price_group"));
        return out.join(QLatin1Char(' '));
    }

    // Null until Load runs; TearDown resets it, and so do tests that load again.
    std::unique_ptr<CCatalogTestEnv> m_env;
};

// A trigger refuses the delete of one record.
bool RefuseDeleteOf(int id)
{
    // Looks through the Qt connections for an open one that holds the tblExpenses table.
    // database(name, false) does not open a closed connection. Returns false when no connection
    // qualifies, so callers ASSERT on the result.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() || !db.tables().contains(QStringLiteral("tblExpenses"), Qt::CaseInsensitive))
            continue;
        QSqlQuery query(db);
        // On SQLite the trigger's RAISE(ABORT) cancels the delete of that one id.
        if (db.driverName() == QStringLiteral("QSQLITE"))
            return query.exec(QStringLiteral("CREATE TRIGGER keep_one BEFORE DELETE ON tblExpenses WHEN old.id = %1 "
                                             "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                                  .arg(id));
        // Elsewhere a PL/pgSQL function raises the exception and the trigger calls it. The table
        // is named in lowercase, which matches how unquoted identifiers are folded there. Both
        // statements must succeed; a failure reports the driver's error text as a non-fatal
        // failure.
        const bool made =
            query.exec(QStringLiteral("CREATE FUNCTION keep_one() RETURNS trigger AS $$ BEGIN IF OLD.id = %1 "
                                      "THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql")
                           .arg(id)) &&
            query.exec(QStringLiteral("CREATE TRIGGER keep_one BEFORE DELETE ON tblexpenses FOR EACH ROW "
                                      "EXECUTE FUNCTION keep_one()"));
        if (!made)
            ADD_FAILURE() << qPrintable(query.lastError().text());
        return made;
    }
    return false;
}

TEST_P(PriceEditingTest, AppendedResourceStaysLast)
{
    Load();
    if (IsSkipped())
        return;
    // With the section flag false this counts only the resources under 200. There is one, 230, so
    // the append lands at order 1.
    const int order = CountPriceSiblings(Main(), 64, false, false, 200);
    EXPECT_EQ(order, 1);
    // The braced fields give the name, unit and unit id. The kind 64 is stored as the record's
    // type.
    const int id = AddPriceResource(Main(), 64, false, 200, order, {QStringLiteral("Grants"), QStringLiteral("t"), 3});
    ASSERT_NE(id, 0);
    EXPECT_EQ(Level(200), QStringLiteral("210:0 220:1 230:0 %1:1").arg(id));
    EXPECT_EQ(Field(CatalogResources, id, "unit"), QStringLiteral("t"));
    EXPECT_EQ(LeadingInt(Field(CatalogResources, id, "unit_id")), 3);
    EXPECT_EQ(LeadingInt(Field(CatalogResources, id, "type")), 64);

    // A section at the top of the level moves the other sections down; the
    // resources keep their own numbering.
    const int section = AddPriceSection(Main(), 64, false, 200, 0, true);
    ASSERT_NE(section, 0);
    EXPECT_EQ(Level(200), QStringLiteral("%1:0 210:1 220:2 230:0 %2:1").arg(section).arg(id)) << qPrintable(Level(200));
    // A new section gets clx 1 and a placeholder name.
    EXPECT_EQ(LeadingInt(Field(CatalogClassifier, section, "clx")), 1);
    EXPECT_EQ(Field(CatalogClassifier, section, "name"), QStringLiteral("nenosaukts"));

    // At the top level among the auxiliary records only.
    const int aux = AddPriceResource(Main(), 64, true, 0, 0);
    ASSERT_NE(aux, 0);
    // Auxiliary records keep their own numbering at the top level. Inserting at 0 pushes 260 to 1,
    // while the plain top level "200:0 250:1" is untouched.
    EXPECT_EQ(Level(0, 64, true), QStringLiteral("%1:0 260:1").arg(aux));
    EXPECT_EQ(Level(0), QStringLiteral("200:0 250:1"));
}

TEST_P(PriceEditingTest, DeleteClosesTheGapAfterwards)
{
    Load();
    if (IsSkipped())
        return;
    // Appended at orders 1 and 2, after 211, the level's only resource.
    const int second = AddPriceResource(Main(), 64, false, 210, 1);
    const int third = AddPriceResource(Main(), 64, false, 210, 2);
    ASSERT_NE(third, 0);
    EXPECT_EQ(Level(210), QStringLiteral("211:0 %1:1 %2:2").arg(second).arg(third));
    // On SQL the trigger makes the delete of the middle record fail. The level and 211's price
    // rows must then read exactly as before, so the failed delete changed nothing.
    if (IsSql()) {
        ASSERT_TRUE(RefuseDeleteOf(second));
        EXPECT_FALSE(DeletePriceRecord(Main(), 64, false, false, second));
        EXPECT_EQ(Level(210), QStringLiteral("211:0 %1:1 %2:2").arg(second).arg(third));
        EXPECT_EQ(Rows(211), QStringLiteral("2111:0:0 2112:1:3 2113:2:-1 2114:3:11"));
        // Deleting the last record needs no renumbering. This shows that deletes of other ids
        // still pass with the trigger in place.
        ASSERT_TRUE(DeletePriceRecord(Main(), 64, false, false, third));
        EXPECT_EQ(Level(210), QStringLiteral("211:0 %1:1").arg(second));
        return;
    }
    // On XML, removing the middle record moves the third from order 2 to 1.
    ASSERT_TRUE(DeletePriceRecord(Main(), 64, false, false, second));
    EXPECT_EQ(Level(210), QStringLiteral("211:0 %1:1").arg(third));
    // A section goes with its resources and their price rows.
    ASSERT_TRUE(DeletePriceRecord(Main(), 64, false, true, 210));
    // 220 closes the gap left by 210, and the resource 230 keeps its order. 2111, a price row of
    // 210's resource 211, is gone as well.
    EXPECT_EQ(Level(200), QStringLiteral("220:0 230:0"));
    EXPECT_EQ(Field(CatalogPrices, 2111, "id"), QStringLiteral("-"));
}

TEST_P(PriceEditingTest, ProviderRootDeleteTakesOnlyItsProvidersRecords)
{
    Load(-1, kProvidersXml);
    if (IsSkipped())
        return;
    EXPECT_FALSE(DeletePriceRecord(Main(), 64, false, false, 420)) << "a provider record is not deleted alone";
    EXPECT_FALSE(RenamePriceRecord(Main(), true, 400, QStringLiteral("Cits"))) << "nor is a provider root renamed";
    EXPECT_EQ(Field(CatalogClassifier, 400, "name"), QStringLiteral("P4"));
    // The root goes together with its subtree and the subtree's price rows.
    ASSERT_TRUE(DeletePriceRecord(Main(), 64, false, true, 400));
    QStringList gone, kept;
    for (int id : {400, 410, 500, 550})
        (Field(CatalogClassifier, id, "id") == QStringLiteral("-") ? gone : kept) << QString::number(id);
    for (int id : {411, 412, 420, 430, 440, 501, 600, 610})
        (Field(CatalogResourcesAny, id, "id") == QStringLiteral("-") ? gone : kept) << QString::number(id);
    for (int id : {4111, 4121, 4201, 4301, 5011, 6001, 6101})
        (Field(CatalogPrices, id, "id") == QStringLiteral("-") ? gone : kept) << QString::number(id);
    // SQL also removes provider 4's top-level kind 64 record 420 and its row 4201. It keeps the
    // kind 32 record 430 and the auxiliary 440. XML removes only the subtree.
    if (IsSql())
        EXPECT_EQ(gone.join(u' '), QStringLiteral("400 410 411 412 420 4111 4121 4201"));
    else
        EXPECT_EQ(gone.join(u' '), QStringLiteral("400 410 411 412 4111 4121"));
    EXPECT_TRUE(kept.contains(QStringLiteral("600")) && kept.contains(QStringLiteral("610")) &&
                kept.contains(QStringLiteral("5011")) && kept.contains(QStringLiteral("430")) &&
                kept.contains(QStringLiteral("440")));
    // The sections 500 and 550 move up to 0 and 1. The remaining resources keep orders 3 and 4
    // with no renumbering, and on XML 420 still sits at 0 among them.
    EXPECT_EQ(Level(0), QStringLiteral("500:0 550:1 %1").arg(IsSql() ? QString() : QStringLiteral("420:0 ")) +
                            QStringLiteral("600:3 610:4"));
}

TEST_P(PriceEditingTest, SortAndMoves)
{
    Load();
    if (IsSkipped())
        return;
    // Each name is appended at the current sibling count, so they land in the listed order b, A,
    // c.
    for (const char *name : {"b", "A", "c"})
        ASSERT_NE(AddPriceResource(Main(), 64, false, 220, CountPriceSiblings(Main(), 64, false, false, 220),
                                   {QString::fromUtf8(name)}),
                  0);
    EXPECT_EQ(Names(220), QStringLiteral("b A c"));
    ASSERT_TRUE(SortPriceLevel(Main(), 64, false, false, 220));
    EXPECT_EQ(Names(220), QStringLiteral("A b c"));
    // Sections sort among themselves; the resources keep their orders.
    ASSERT_TRUE(RenamePriceRecord(Main(), true, 210, QStringLiteral("  Zeme ")));
    EXPECT_EQ(Field(CatalogClassifier, 210, "name"), QStringLiteral("Zeme"));
    ASSERT_TRUE(SortPriceLevel(Main(), 64, false, true, 200));
    EXPECT_EQ(Level(200), QStringLiteral("220:0 210:1 230:0"));
    // Writes both given orders in one call, putting 210 back at 0 and 220 at 1.
    ASSERT_TRUE(StorePriceOrders(Main(), true, 210, 0, 220, 1));
    EXPECT_EQ(Level(200), QStringLiteral("210:0 220:1 230:0"));
}

TEST_P(PriceEditingTest, ReadOnlyUsersChangeNothing)
{
    // Modes 1 and 3 are read-only. Each editing call must return 0 or false, and the level and
    // price rows must read as loaded.
    for (int mode : {1, 3}) {
        Load(mode);
        if (IsSkipped())
            return;
        const QString before = Level(200);
        EXPECT_EQ(AddPriceResource(Main(), 64, false, 200, 0), 0) << mode;
        EXPECT_EQ(AddPriceSection(Main(), 64, false, 200, 0, false), 0) << mode;
        EXPECT_FALSE(DeletePriceRecord(Main(), 64, false, false, 230)) << mode;
        EXPECT_FALSE(SortPriceLevel(Main(), 64, false, true, 200)) << mode;
        EXPECT_FALSE(StorePriceOrders(Main(), true, 210, 1, 220, 0)) << mode;
        EXPECT_FALSE(RenamePriceRecord(Main(), false, 230, QStringLiteral("X"))) << mode;
        EXPECT_EQ(AddPriceRow(Main(), 211, 0, 1), 0) << mode;
        EXPECT_FALSE(DeletePriceRows(Main(), 211, {2111})) << mode;
        EXPECT_FALSE(StorePriceCell(Main(), 2111, QStringLiteral("1"), {})) << mode;
        EXPECT_EQ(Level(200), before) << mode;
        EXPECT_EQ(Rows(211), QStringLiteral("2111:0:0 2112:1:3 2113:2:-1 2114:3:11")) << mode;
        // The environment is dropped before the next mode loads its own.
        m_env.reset();
    }
}

TEST_P(PriceEditingTest, PriceRows)
{
    Load();
    if (IsSkipped())
        return;
    // A group is held by one row at most; the blank group 0 too.
    ASSERT_TRUE(StorePriceGroup(Main(), 211, 2113, 0));
    // Giving 2113 the group 0 takes it from 2111, which falls back to -1. The same happens to 2112
    // when 2111 takes 3.
    EXPECT_EQ(Rows(211), QStringLiteral("2111:0:-1 2112:1:3 2113:2:0 2114:3:11"));
    ASSERT_TRUE(StorePriceGroup(Main(), 211, 2111, 3));
    EXPECT_EQ(Rows(211), QStringLiteral("2111:0:3 2112:1:-1 2113:2:0 2114:3:11"));
    // Storing a group clears auto_value and stamps the modification date.
    EXPECT_EQ(LeadingInt(Field(CatalogPrices, 2113, "auto_value")), 0);
    EXPECT_NE(LeadingInt(Field(CatalogPrices, 2113, "date_modified")), 0) << "stamped";

    ASSERT_TRUE(SwapPriceOrder(Main(), 2111, 2112));
    EXPECT_EQ(Rows(211), QStringLiteral("2112:0:-1 2111:1:3 2113:2:0 2114:3:11"));
    // The remaining rows are renumbered from 0.
    ASSERT_TRUE(DeletePriceRows(Main(), 211, {2111, 2114}));
    EXPECT_EQ(Rows(211), QStringLiteral("2112:0:-1 2113:1:0"));

    // Inserted at order 1 with amount 4.25 and group 5, which pushes 2113 to order 2.
    const int added = AddPriceRow(Main(), 211, 1, 4.25, 5);
    ASSERT_NE(added, 0);
    EXPECT_EQ(Rows(211), QStringLiteral("2112:0:-1 %1:1:5 2113:2:0").arg(added));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, added, "amount")), 4.25);
    EXPECT_NE(LeadingInt(Field(CatalogPrices, added, "date_modified")), 0);
    // With no group passed the field stays unset: it reads empty, or "?" from Field.
    const int plain = AddPriceRow(Main(), 211, 0, 0);
    const QString group = Field(CatalogPrices, plain, "price_group");
    EXPECT_TRUE(group.isEmpty() || group == u'?') << qPrintable(group) << " without a group given";
}

TEST_P(PriceEditingTest, PriceCells)
{
    Load();
    if (IsSkipped())
        return;
    // A kind 32 sub-resource with norm 2. The typed amount 7.5 is stored (a comma decimal is
    // accepted). The unit price 7.5 / 2 = 3.75 is derived into amount_unit and reported as
    // r.other.
    PriceCellInput labour;
    labour.kind = 32;
    labour.subResource = true;
    labour.norm = 2;
    PriceCellResult r;
    ASSERT_TRUE(StorePriceCell(Main(), 3011, QStringLiteral("7,5"), labour, &r));
    EXPECT_DOUBLE_EQ(r.value, 7.5);
    EXPECT_DOUBLE_EQ(r.other, 3.75);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount")), 7.5);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount_unit")), 3.75);

    // With unitColumn set, the text is the unit price. 1.234 rounds to 1.23, and the amount
    // becomes 1.23 × 2 = 2.46.
    labour.unitColumn = true;
    ASSERT_TRUE(StorePriceCell(Main(), 3011, QStringLiteral("1.234"), labour, &r));
    EXPECT_DOUBLE_EQ(r.value, 1.23) << "two decimals";
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount")), 2.46);

    EXPECT_FALSE(StorePriceCell(Main(), 3011, QStringLiteral("x"), labour));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount_unit")), 1.23) << "a refused text stores nothing";

    // Kind 256 has no conversion, so the derived unit price is written as 0.
    PriceCellInput other;
    other.kind = 256;
    other.subResource = true;
    other.norm = 2;
    ASSERT_TRUE(StorePriceCell(Main(), 3011, QStringLiteral("9"), other, &r));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount_unit")), 0);

    // Outside a complex section only the typed price is written.
    ASSERT_TRUE(StorePriceCell(Main(), 2111, QStringLiteral("3,333"), {}, &r));
    // 3,333 is rounded to two decimals. amount_unit is left unset and auto_value is cleared.
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 2111, "amount")), 3.33);
    const QString unitPrice = Field(CatalogPrices, 2111, "amount_unit");
    EXPECT_TRUE(unitPrice.isEmpty() || unitPrice == u'?') << qPrintable(unitPrice);
    EXPECT_EQ(LeadingInt(Field(CatalogPrices, 2111, "auto_value")), 0);

    double out = 0;
    // The norms come from the record whose id text is "301"; the result 3.75 equals 7.5 / 2. With
    // no id both norms count as 0, so the result is 0.
    ASSERT_TRUE(CalcNormUnitPrice(Main(), 32, 0, 7.5, true, QStringLiteral("301"), &out));
    EXPECT_DOUBLE_EQ(out, 3.75);
    ASSERT_TRUE(CalcNormUnitPrice(Main(), 32, 0, 7.5, true, QString(), &out));
    EXPECT_DOUBLE_EQ(out, 0) << "norms of 0 without a record";
}

TEST_P(PriceEditingTest, SaveExchangeValidatesAndStoresByPage)
{
    Load();
    if (IsSkipped())
        return;
    PriceRecordInput in;
    // A 256-character code fails with 1003 and the store refuses it, leaving the loaded code
    // "S-1". 255 characters pass.
    in.code = QString(256, QLatin1Char('k'));
    EXPECT_EQ(ValidatePriceRecordInput(in, PricePageResource, 64, 0), 1003);
    EXPECT_FALSE(StorePriceRecordFields(Main(), PricePageResource, 64, 0, 230, in));
    EXPECT_EQ(Field(CatalogResources, 230, "code"), QStringLiteral("S-1"));
    in.code = QString(255, QLatin1Char('k'));
    in.norm = QStringLiteral("x");
    // The norm text is validated only for kind 32 on the sub-resource page, where "x" gives 1328.
    EXPECT_EQ(ValidatePriceRecordInput(in, PricePageResource, 32, 0), 0) << "no norm outside a complex section";
    EXPECT_EQ(ValidatePriceRecordInput(in, PricePageSubResource, 32, 0), 1328);
    EXPECT_EQ(ValidatePriceRecordInput(in, PricePageSubResource, 64, 0), 0) << "materials have no norm";
    EXPECT_FALSE(StorePriceRecordFields(Main(), PricePageSubResource, 32, 0, 301, in));

    in.code = QStringLiteral("D-9");
    in.norm = QStringLiteral("2,5");
    in.normUnit = QStringLiteral("3.2");
    in.unit = QStringLiteral("h");
    in.unitId = 503;
    in.names[1] = QStringLiteral("Mason");
    // Norms accept a comma or a point as the decimal mark. names[1] lands in name_1033, and this
    // store does not stamp date_modified.
    ASSERT_TRUE(StorePriceRecordFields(Main(), PricePageSubResource, 32, 0, 301, in));
    EXPECT_EQ(Field(CatalogResources, 301, "code"), QStringLiteral("D-9"));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogResources, 301, "clx_norm")), 2.5);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogResources, 301, "clx_norm_unit")), 3.2);
    EXPECT_EQ(Field(CatalogResources, 301, "name_1033"), QStringLiteral("Mason"));
    EXPECT_EQ(LeadingInt(Field(CatalogResources, 301, "date_modified")), 0) << "not stamped";

    // Materials keep their norm: only the package size is theirs.
    in.norm = QStringLiteral("7");
    // For kind 64 on the sub-resource page only normUnit is stored. The norm 7 is ignored and
    // clx_norm stays 0.
    ASSERT_TRUE(StorePriceRecordFields(Main(), PricePageSubResource, 64, 0, 230, in));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogResources, 230, "clx_norm_unit")), 3.2);
    EXPECT_EQ(LeadingInt(Field(CatalogResources, 230, "clx_norm")), 0);

    // A complex section stores its classifier type.
    in.clxType = 900;
    // The complex page writes clxType to the classifier record's clx_type, and the code beside it.
    ASSERT_TRUE(StorePriceRecordFields(Main(), PricePageComplex, 32, 0, 300, in));
    EXPECT_EQ(LeadingInt(Field(CatalogClassifier, 300, "clx_type")), 900);
    EXPECT_EQ(Field(CatalogClassifier, 300, "code"), QStringLiteral("D-9"));
}

TEST_P(PriceEditingTest, NewRowsAndRecalculationFollowTheNorms)
{
    Load();
    if (IsSkipped())
        return;
    // Loads the classifier types so AddPriceRow can look up the section's profession rate. They
    // are cleared again at the end.
    g_ClassifierCache.Reload(CClassifierCache::ReloadTypes);
    // The section's profession rate 1.5 per hour: 3 per unit at 2 hours.
    PriceRowRate rate;
    rate.kind = 32;
    rate.sectionId = 300;
    rate.norm = 2;
    // With a rate given, the amount 0 passed in is replaced: 1.5 × 2 = 3 goes to amount and the
    // hourly 1.5 to amount_unit.
    const int labourRow = AddPriceRow(Main(), 301, 1, 0, -2, &rate);
    ASSERT_NE(labourRow, 0);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, labourRow, "amount")), 3);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, labourRow, "amount_unit")), 1.5);
    // Materials, and a section without a type, keep the amount given.
    PriceRowRate materials = rate;
    materials.kind = 64;
    const int materialRow = AddPriceRow(Main(), 211, 0, 4, -2, &materials);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, materialRow, "amount")), 4);
    rate.sectionId = 210;
    // Section 210 has no type, so no rate applies and the amount 5 is kept.
    const int untyped = AddPriceRow(Main(), 301, 0, 5, -2, &rate);
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, untyped, "amount")), 5);

    // Norm 4: from the unit prices, then from the hour prices.
    PriceCellInput in;
    in.kind = 32;
    in.norm = 4;
    const std::vector<int> rows{3011, labourRow};
    std::vector<double> values;
    // With false, each amount is divided by the norm into amount_unit and the row is stamped. The
    // new row's 3 / 4 = 0.75, and 3011 yields 2.75.
    ASSERT_TRUE(RecalcPriceRows(Main(), rows, false, in, &values));
    EXPECT_EQ(values, (std::vector<double>{2.75, 0.75}));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount_unit")), 2.75);
    EXPECT_NE(LeadingInt(Field(CatalogPrices, 3011, "date_modified")), 0) << "stamped";
    // With true the direction reverses: amount_unit × 4 rebuilds the amounts 11 and 3.
    ASSERT_TRUE(RecalcPriceRows(Main(), rows, true, in, &values));
    EXPECT_EQ(values, (std::vector<double>{11, 3}));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, labourRow, "amount")), 3);
    // Tools: 66 per tool over 3 days of service gives 1 per day.
    PriceCellInput tool;
    tool.kind = 128;
    tool.aux = 1;
    tool.unitId = 504;
    tool.norm = 3;
    // 66 is typed into 3011's amount with a default input, then converted as a tool. 4356 is 66
    // scaled by the same factor that turns 1 into 66 for kind 128, aux 1, unit 504 and norm 3 in
    // ConvertNormPrice's table.
    ASSERT_TRUE(StorePriceCell(Main(), 3011, QStringLiteral("66"), {}, nullptr));
    ASSERT_TRUE(RecalcPriceRows(Main(), {3011}, false, tool, &values));
    EXPECT_EQ(values, (std::vector<double>{4356}));
    in.kind = 256;
    // Kind 256 fails the whole call. 3011's amount_unit keeps 4356, so the refused call wrote
    // nothing there.
    EXPECT_FALSE(RecalcPriceRows(Main(), rows, false, in, &values)) << "no conversion";
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogPrices, 3011, "amount_unit")), 4356);
    g_ClassifierCache.Clear(CClassifierCache::ReloadTypes);
}

// Five professions and one machine.
constexpr const char *kTypesXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults/>
	<clx_types>
		<clx_type id="901" order="0" type="32" name="A" norm="1"/>
		<clx_type id="902" order="1" type="32" name="B" norm="2"/>
		<clx_type id="903" order="2" type="32" name="C" norm="3"/>
		<clx_type id="904" order="3" type="32" name="D" norm="4"/>
		<clx_type id="905" order="4" type="32" name="E" norm="5"/>
		<clx_type id="950" order="0" type="128" name="Celtnis" norm="20"/>
	</clx_types>
</settings>
)";

TEST_P(PriceEditingTest, ClassifierTypes)
{
    Load(-1, kTypesXml);
    if (IsSkipped())
        return;
    // Lists each type of one kind as name:order, with the order read back from the stored record.
    const auto orders = [this](int kind) {
        QStringList out;
        for (const ClassifierTypeRow &row : ReadClassifierTypes(Main(), kind, false))
            out << QStringLiteral("%1:%2").arg(row.name, Field(CatalogClxTypes, row.id, "order"));
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(orders(128), QStringLiteral("Celtnis:0"));
    // Inserting at order 2 moves C, D and E up by one. The new type starts with an empty name and
    // a date stamp, and kind 128's only type keeps its order.
    const int added = AddClassifierType(Main(), 32, false, 2);
    ASSERT_NE(added, 0);
    EXPECT_EQ(orders(32), QStringLiteral("A:0 B:1 :2 C:3 D:4 E:5"));
    EXPECT_NE(LeadingInt(Field(CatalogClxTypes, added, "date_modified")), 0) << "stamped";
    EXPECT_EQ(orders(128), QStringLiteral("Celtnis:0")) << "other kinds keep their orders";

    QString shown;
    // Column 0 is the name and column 1 the norm. The shown text is the stored norm formatted by
    // FormatNumber with 10. Column 2, norm_calc, refuses text that is not a number.
    ASSERT_TRUE(StoreClassifierTypeCell(Main(), added, 0, QStringLiteral("Jauna"), &shown));
    ASSERT_TRUE(StoreClassifierTypeCell(Main(), added, 1, QStringLiteral("12,5"), &shown));
    EXPECT_EQ(shown, FormatNumber(12.5, 10));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogClxTypes, added, "norm")), 12.5);
    EXPECT_FALSE(StoreClassifierTypeCell(Main(), added, 2, QStringLiteral("x")));
    EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogClxTypes, added, "norm_calc")), 0) << "refused";

    // Deleting 902 and 904 renumbers the remaining types 0 to 3. The swap then exchanges the
    // orders of 901 and the added type.
    ASSERT_TRUE(DeleteClassifierTypes(Main(), 32, false, {902, 904}));
    EXPECT_EQ(orders(32), QStringLiteral("A:0 Jauna:1 C:2 E:3"));
    ASSERT_TRUE(SwapClassifierTypeOrder(Main(), 901, added));
    EXPECT_EQ(orders(32), QStringLiteral("Jauna:0 A:1 C:2 E:3"));
    m_env.reset();

    // In read-only modes 1 and 3 each of these edits is refused, and the loaded orders and norms
    // are kept.
    for (int mode : {1, 3}) {
        Load(mode, kTypesXml);
        EXPECT_EQ(AddClassifierType(Main(), 32, false, 0), 0) << mode;
        EXPECT_FALSE(DeleteClassifierTypes(Main(), 32, false, {901})) << mode;
        EXPECT_FALSE(SwapClassifierTypeOrder(Main(), 901, 902)) << mode;
        EXPECT_FALSE(StoreClassifierTypeCell(Main(), 901, 1, QStringLiteral("7"))) << mode;
        EXPECT_EQ(orders(32), QStringLiteral("A:0 B:1 C:2 D:3 E:4")) << mode;
        EXPECT_DOUBLE_EQ(ParseNumber(Field(CatalogClxTypes, 901, "norm")), 1) << mode;
        m_env.reset();
    }
}

TEST(PriceEditing, PastedResources)
{
    // The block mixes in subitems the filters must drop: another kind, an auxiliary one, one with
    // no name and one with no type.
    const QString block = QStringLiteral(
        "<copy_paste_data><item type=\"0\" name=\"Darbs\">"
        "<subitem type=\"64\" name=\"Pirmais\" code=\"P-1\" unit=\"m3\" unit_id=\"7\" count=\"2\" price=\"3.5\" "
        "price_group=\"3\"/>"
        "<subitem type=\"32\" name=\"Cits veids\" price=\"9\"/>"
        "<subitem type=\"64\" subitem_aux=\"1\" name=\"Palīgs\"/>"
        "<subitem type=\"64\" code=\"bez vārda\"/>"
        "<subitem name=\"Bez veida\" price=\"1\"/>"
        "<subitem type=\"64\" name=\"Otrais\" count=\"4\" count_ex=\"2*2\"/>"
        "</item></copy_paste_data>");
    // Kind 64 without auxiliary records keeps only Pirmais and Otrais. A missing unit_id reads as
    // -1 and a missing price_group as -2.
    const std::vector<PastedPriceResource> plain = PastedPriceResources(block, 64, 0, false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].fields.name, QStringLiteral("Pirmais"));
    EXPECT_EQ(plain[0].fields.code, QStringLiteral("P-1"));
    EXPECT_EQ(plain[0].fields.unit, QStringLiteral("m3"));
    EXPECT_EQ(plain[0].fields.unitId, 7);
    EXPECT_TRUE(plain[0].fields.amountFormula.isEmpty()) << "no quantities unless asked";
    EXPECT_DOUBLE_EQ(plain[0].price, 3.5);
    EXPECT_EQ(plain[0].group, 3);
    EXPECT_EQ(plain[1].fields.name, QStringLiteral("Otrais"));
    EXPECT_EQ(plain[1].fields.unitId, -1);
    EXPECT_EQ(plain[1].group, -2);
    const std::vector<PastedPriceResource> amounts = PastedPriceResources(block, 64, 0, true);
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0].fields.amountFormula, QStringLiteral("2"));
    EXPECT_EQ(amounts[1].fields.amountFormula, QStringLiteral("2*2")) << "the formula before the count";
    const std::vector<PastedPriceResource> other = PastedPriceResources(block, 256, 0, false);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].fields.name, QStringLiteral("Bez veida")) << "a subitem without type is of kind 256";
    // With aux 1 only Palīgs qualifies. A truncated block gives an empty list.
    ASSERT_EQ(PastedPriceResources(block, 64, 1, false).size(), 1u);
    EXPECT_TRUE(PastedPriceResources(QStringLiteral("<copy_paste_data><item"), 64, 0, false).empty());
}

// A date stamped today and one stored earlier read as those dates on every
// kind of source: the XML catalogue keeps a day number, a database a timestamp.
TEST_P(PriceEditingTest, StampedAndStoredDatesReadAsThoseDates)
{
    Load(-1, kTypesXml);
    if (IsSkipped())
        return;
    const QDate older(2020, 3, 5);
    // Writes an earlier date straight through a cursor, in each backend's own stored form. The
    // readers below must turn both forms into the same day.
    const auto storeOlder = [&](int kind, int id) {
        CCatalogCursor cursor(Main());
        if (!cursor.Query(kind, QueryById, id) || cursor.IsEof())
            return false;
        cursor.Edit();
        return cursor.SetField("date_modified",
                               IsSql() ? QStringLiteral("2020-03-05 17:45:00") : QString::number(DayNumber(older))) &&
               cursor.Update();
    };
    // ReadClassifierTypes reports dates as day numbers, so a stamp made today equals DayNumber of
    // the current date. A record that was never stamped reads 0.
    const int today = DayNumber(QDate::currentDate());

    // Professions: a new one is stamped, an old one keeps its date.
    const int added = AddClassifierType(Main(), 32, false, 5);
    ASSERT_NE(added, 0);
    ASSERT_TRUE(storeOlder(CatalogClxTypes, 902));
    std::map<int, int> days;
    for (const ClassifierTypeRow &row : ReadClassifierTypes(Main(), 32, false))
        days[row.id] = row.dateModified;
    EXPECT_EQ(days[added], today);
    EXPECT_EQ(days[902], DayNumber(older));
    EXPECT_EQ(days[901], 0) << "never stamped";
    EXPECT_GT(days[added], days[902]);

    // Prices: the "Piev. datums" column.
    m_env.reset();
    Load();
    // StorePriceGroup stamps 2113 with today's date; 2111 gets the earlier date directly.
    ASSERT_TRUE(StorePriceGroup(Main(), 211, 2113, 4));
    ASSERT_TRUE(storeOlder(CatalogPrices, 2111));
    const PriceRecordDetails details = ReadPriceRecordDetails(Main(), PricePageResource, 64, false, 211);
    ASSERT_TRUE(details.found);
    // The date column's index is looked up among the columns shown for this page and kind, because
    // each row's cells follow that same list.
    const std::vector<int> columns = PriceColumnRows(PricePageResource, 64, 0);
    const auto dateColumn = std::find_if(columns.begin(), columns.end(), [](int row) {
        return PriceColumnTable()[size_t(row)].columnId == PriceColumnDate;
    });
    ASSERT_NE(dateColumn, columns.end());
    std::map<int, QString> shown;
    for (const PriceRecordDetails::Row &row : details.rows)
        shown[row.id] = row.cells.value(int(dateColumn - columns.begin()));
    // Dates are shown as dd.MM.yyyy; an unstamped row shows an empty cell.
    EXPECT_EQ(shown[2113], QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(shown[2111], QStringLiteral("05.03.2020"));
    EXPECT_EQ(shown[2114], QString()) << "never stamped";
}

// Each TEST_P runs once for every backend in VELM_CATALOG_BACKENDS, and BackendParamName names
// each instance.
INSTANTIATE_TEST_SUITE_P(Backend, PriceEditingTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
