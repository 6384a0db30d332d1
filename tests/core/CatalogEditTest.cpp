// Catalogue cursor editing and item transfer on every kind of source: XML,
// SQLite and PostgreSQL.
#include "CatalogTestEnv.h"
#include "core/Dates.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#if VELM_TEST_GUI
#include "core/gui/CatalogCursorGui.h"

#include <QComboBox>
#endif

namespace {

using CatalogEditTest = CatalogTest;

// Reads the current record's id, typically after Update has stored a new record. The result is an
// empty string if the field cannot be read.
QString NewId(CCatalogCursor &cursor)
{
    QString id;
    cursor.GetField("id", id);
    return id;
}

// Selected attributes of an item element and its children, with or
// without the ids, for comparing transfers.
QString Describe(pugi::xml_node element, bool withIds)
{
    // The element's name picks the attribute list: subitem elements use the second list and every
    // other element uses the first. The output looks like item[name=X code=Y](subitem[...]).
    // Absent attributes are left out, and an attribute present but empty shows as "name=".
    static const char *const itemAttrs[] = {"id_db", "id", "name", "code", "unit", "amount"};
    static const char *const subitemAttrs[] = {"id", "name", "type", "count", "price"};
    const bool subitem = std::strcmp(element.name(), "subitem") == 0;
    QString text = QString::fromUtf8(element.name()) + QLatin1Char('[');
    QStringList parts;
    for (const char *name : subitem ? std::vector<const char *>(std::begin(subitemAttrs), std::end(subitemAttrs))
                                    : std::vector<const char *>(std::begin(itemAttrs), std::end(itemAttrs))) {
        // With ids left out, a transferred copy compares equal to its source even though it got
        // new ids.
        if (!withIds && (std::strcmp(name, "id") == 0 || std::strcmp(name, "id_db") == 0))
            continue;
        if (const pugi::xml_attribute a = element.attribute(name))
            parts << QString::fromUtf8(name) + QLatin1Char('=') + QString::fromUtf8(a.value());
    }
    text += parts.join(QLatin1Char(' ')) + QLatin1Char(']');
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Only element children are described; text and comment nodes do not affect the
        // comparison.
        if (child.type() == pugi::node_element)
            text += QLatin1Char('(') + Describe(child, withIds) + QLatin1Char(')');
    }
    return text;
}

TEST_P(CatalogEditTest, AddNewAtAPositionShiftsTheSiblingsBelow)
{
    CCatalogCursor folder(Main());
    // The folder query carries the ResourceLabour filter, which the following order checks rely
    // on.
    ASSERT_TRUE(folder.Query(CatalogClassifier, QueryById, 100, ResourceLabour));
    // The second argument is the position among the siblings. Adding at 1 moves 110 from order 1
    // to 2 and leaves 130 at 0, which gives "130 new 110".
    ASSERT_TRUE(folder.AddNew(CatalogClassifier, 1));
    ASSERT_TRUE(folder.SetFieldInt("type", ResourceLabour));
    ASSERT_TRUE(folder.SetName(QStringLiteral("Jaunā sadaļa")));
    ASSERT_TRUE(folder.Update());
    // The new record's id is read only after Update has stored it.
    const QString id = NewId(folder);
    ASSERT_FALSE(id.isEmpty());

    EXPECT_EQ(QueryIds(CatalogClassifier, QueryChildren, 100, ResourceLabour), "130 " + id + " 110");
    EXPECT_EQ(Field(CatalogClassifier, 110, "order"), "2");
    EXPECT_EQ(Field(CatalogClassifier, 130, "order"), "0");
    EXPECT_EQ(Field(CatalogClassifier, LeadingInt(id), "order"), "1");
    EXPECT_EQ(Field(CatalogClassifier, LeadingInt(id), "name"), QStringLiteral("Jaunā sadaļa"));
    CCatalogCursor added(Main());
    QString parent;
    ASSERT_TRUE(added.Query(CatalogClassifier, QueryById, LeadingInt(id)));
    ASSERT_TRUE(added.GetParentId(parent));
    EXPECT_EQ(parent, "100");
    if (IsSql()) {
        // Only SQL stores a category; a classifier record created here reads category 1.
        EXPECT_EQ(Field(CatalogClassifier, LeadingInt(id), "category"), "1");
    }
}

TEST_P(CatalogEditTest, AddNewWithoutPositionAppendsAChildWithoutOrder)
{
    CCatalogCursor norm(Main());
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1110));
    // Position -1 adds without an order; kind 0 is used with the current record being norm 1110.
    ASSERT_TRUE(norm.AddNew(0, -1));
    if (!IsSql()) {
        // In XML the element is there at once, with a fresh id and the default name.
        EXPECT_STREQ(norm.GetCurrentNode().name(), "item");
        EXPECT_EQ(XmlAttr(norm.GetCurrentNode(), "name"), QStringLiteral("nenosaukts"));
    }
    ASSERT_TRUE(norm.Update());
    const QString id = NewId(norm);
    // The fresh id must not reuse any id already present in the fixture.
    for (const char *old : {"1110", "1115", "1116", "1000"})
        EXPECT_NE(id, old);
    // "-" is what Field gives for an absent field, as name_1062 shows below, so the new norm has
    // no order at all.
    EXPECT_EQ(Field(CatalogNorms, LeadingInt(id), "order"), "-");
    // Records without an order come first.
    EXPECT_EQ(QueryIds(CatalogNorms, QueryChildren, 1110), id + " 1115");
}

TEST_P(CatalogEditTest, ShiftOrderMovesRecordsFromThePositionOn)
{
    CCatalogCursor cursor(Main());
    // Own norms at orders 0 1 2 3 are shifted by 1 from position 2 on: 530 goes from 2 to 3 and
    // 540 from 3 to 4, while 510 and 520 keep 0 and 1.
    ASSERT_TRUE(cursor.ShiftOrder(2, 1, CatalogOwnNorms, true, 0, 0));
    QStringList orders;
    for (int id : {510, 520, 530, 540})
        orders << Field(CatalogOwnNorms, id, "order");
    EXPECT_EQ(orders.join(QLatin1Char(' ')), "0 1 3 4");
}

TEST_P(CatalogEditTest, FieldWritesNamesAndStamps)
{
    CCatalogCursor cursor(Main());
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 121));
    // The language-module flag is saved and restored after the name checks, so later sections and
    // tests are unaffected.
    const int had = g_nHasLangModules;

    // Without language modules the variants are emptied; absent ones stay absent.
    g_nHasLangModules = 0;
    // O'Hara checks that a single quote is written and found again intact.
    ASSERT_TRUE(cursor.SetName(QStringLiteral("Mūrnieks O'Hara")));
    ASSERT_TRUE(cursor.Update());
    EXPECT_EQ(Field(CatalogResources, 121, "name"), QStringLiteral("Mūrnieks O'Hara"));
    EXPECT_EQ(Field(CatalogResources, 121, "name_1033"), "");
    EXPECT_EQ(Field(CatalogResources, 121, "name_1049"), "");
    EXPECT_EQ(Field(CatalogResources, 121, "name_1062"), "-");
    // The new name is found by name.
    EXPECT_EQ(QueryIds(CatalogResourcesAny, QueryByName, QStringLiteral("Mūrnieks O'Hara"), ResourceLabour), "121");

    // With them the interface language's variant is written too.
    g_nHasLangModules = 1;
    // With modules on, SetName also writes the variant field for the interface language set here.
    g_Settings.SetUiLanguage(kLcidEnglish);
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 121));
    ASSERT_TRUE(cursor.SetName(QStringLiteral("Bricklayer")));
    ASSERT_TRUE(cursor.Update());
    EXPECT_EQ(Field(CatalogResources, 121, "name_1033"), "Bricklayer");
    g_nHasLangModules = had;

    // Doubles in the user's decimal point (XML text); a cleared field is gone.
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    CCatalogCursor expense(Main());
    ASSERT_TRUE(expense.Query(CatalogNorms, QueryById, 1110));
    CCatalogCursor expenses;
    ASSERT_TRUE(expenses.OpenChildren(expense, CatalogNormExpenses, 0));
    ASSERT_TRUE(expenses.SetFieldDouble("count", 2.5));
    // ClearField removes the price entirely, so GetField reports it as absent afterwards.
    ASSERT_TRUE(expenses.ClearField("price"));
    ASSERT_TRUE(expenses.Update());
    QString value;
    // The expenses cursor is reused for the parent query, and a fresh cursor opens the children to
    // read back what Update stored.
    ASSERT_TRUE(expenses.Query(CatalogNorms, QueryById, 1110));
    CCatalogCursor reread;
    ASSERT_TRUE(reread.OpenChildren(expenses, CatalogNormExpenses, 0));
    ASSERT_TRUE(reread.GetField("count", value));
    EXPECT_EQ(value, IsSql() ? "2.5" : "2,5");
    EXPECT_FALSE(reread.GetField("price", value));
    // Restores the default number locale so later reads see points again.
    SetNumberLocale(NumberLocale{});

    // Stamping: every write stamps date_modified with the day.
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 122));
    // With the public flag set, each Update also stamps date_modified. SQL stores a date-time; XML
    // stores the day number from DayNumber.
    cursor.m_bStampModified = true;
    ASSERT_TRUE(cursor.SetField("comment", QStringLiteral("x")));
    ASSERT_TRUE(cursor.Update());
    const QString stamped = Field(CatalogResources, 122, "date_modified");
    if (IsSql()) {
        EXPECT_EQ(CSqlDialect::ToDateTime(stamped).date(), QDate::currentDate()) << qPrintable(stamped);
    } else {
        EXPECT_EQ(stamped, QString::number(DayNumber(QDate::currentDate())));
    }
    // The flag stays set after Update and is not consumed by one write.
    EXPECT_TRUE(cursor.m_bStampModified);
    // Pins the day numbering to a fixed value, so the XML stamp format cannot drift unnoticed.
    EXPECT_EQ(DayNumber(QDate(2010, 1, 1)), 40179);

    // Nothing is written without a record.
    CCatalogCursor closed(Main());
    // A cursor never queried refuses writes.
    EXPECT_FALSE(closed.SetField("name", QStringLiteral("x")));
    ASSERT_TRUE(closed.Query(CatalogResources, QueryById, 99999));
    // A query that matched nothing also refuses every write, stamp, insert and delete.
    EXPECT_FALSE(closed.SetField("name", QStringLiteral("x")));
    EXPECT_FALSE(closed.SetFieldInt("order", 1));
    EXPECT_FALSE(closed.TouchModified());
    EXPECT_FALSE(closed.AddNew(CatalogResources, 0));
    EXPECT_FALSE(closed.DeleteRecord());
}

TEST_P(CatalogEditTest, DeletingTakesTheSubtreeExpensesAndPricesAlong)
{
    CCatalogCursor norm(Main());
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1110));
    // Deleting norm 1110 takes its descendants 1115 and 1116 with it and leaves 1100 with only
    // 1120.
    ASSERT_TRUE(norm.DeleteRecord());
    for (int id : {1110, 1115, 1116})
        EXPECT_EQ(QueryIds(CatalogNorms, QueryById, id), "") << id;
    EXPECT_EQ(QueryIds(CatalogNorms, QueryChildren, 1100), "1120");
    if (IsSql()) {
        EXPECT_EQ(QueryIds(CatalogNormExpenses, QueryChildren, 1110), "");
        EXPECT_EQ(QueryIds(CatalogNormExpenses, QueryChildren, 1116), "");
        // Only the deleted norms' expenses go; those of norm 510 stay.
        EXPECT_EQ(QueryIds(CatalogNormExpenses, QueryChildren, 510), "511 512");
    }

    CCatalogCursor resource(Main());
    ASSERT_TRUE(resource.Query(CatalogResources, QueryById, 112));
    // Deleting resource 112 removes its prices 1121 and 1122, while price 2111 of resource 211 is
    // untouched.
    ASSERT_TRUE(resource.DeleteRecord());
    EXPECT_EQ(QueryIds(CatalogPrices, QueryById, 1121), "");
    EXPECT_EQ(QueryIds(CatalogPrices, QueryChildren, 112), "");
    EXPECT_EQ(QueryIds(CatalogPrices, QueryChildren, 211), "2111");
}

TEST_P(CatalogEditTest, MovingUnderAnotherParent)
{
    CCatalogCursor cursor(Main());
    QString parent;
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 121));
    // The second argument is false for an ordinary move under parent 210.
    ASSERT_TRUE(cursor.MoveTo(210, false));
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 121));
    ASSERT_TRUE(cursor.GetParentId(parent));
    EXPECT_EQ(parent, "210");

    // Into its own subtree, or under a parent that is not there: refused.
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 100));
    // 111 lies under 110, which lies under 100, so this move would put 100 inside its own subtree.
    EXPECT_FALSE(cursor.MoveTo(111, false));
    EXPECT_FALSE(cursor.MoveTo(100, false));
    EXPECT_FALSE(cursor.MoveTo(99999, false));
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 111));
    ASSERT_TRUE(cursor.GetParentId(parent));
    EXPECT_EQ(parent, "110");
    // The refused moves changed nothing: 111 is still under 110 and 100 still has no parent.
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 100));
    EXPECT_FALSE(cursor.GetParentId(parent)) << "still at the top";

    // To the top level.
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 210));
    // Parent 0 with true puts the record at the top level, where the ResourceMaterials top-level
    // query lists it.
    ASSERT_TRUE(cursor.MoveTo(0, true));
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryById, 210));
    EXPECT_FALSE(cursor.GetParentId(parent));
    EXPECT_TRUE(QueryIds(CatalogClassifier, QueryTopLevel, 0, ResourceMaterials).split(' ').contains("210"));
}

TEST_P(CatalogEditTest, ItemXmlOfANormAndBack)
{
    CCatalogCursor norm(Main());
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1110));
    pugi::xml_node element;
    XmlDocPtr holder;
    // The element lives in a document that holder keeps alive. It must not be used after holder is
    // released.
    ASSERT_TRUE(norm.ToItemXml(element, &holder));
    ASSERT_TRUE(holder);
    EXPECT_EQ(Describe(element, true).toStdString(),
              "item[id_db=1110 id=1110 name=Rakšana code=01-001 unit=m3 amount=1]"
              "(subitem[id=1112 name=Ekskavators type=128 count=0.05 price=45])"
              "(subitem[id=1111 name=Strādnieks type=32 count=0.25 price=8.5])"
              "(subitem[id=1113 name=Transports type=256 count=1 price=15])"
              "(item[id_db=1115 id=1115 name=Rakšana ar rokām code=01-002]"
              "(item[id_db=1116 id=1116 name=Smilts code=01-003]"
              "(subitem[id=1117 name=Racējs type=32 count=2 price=7])))");

    // Stored again below another norm, it reads back the same.
    CCatalogCursor target(Main());
    ASSERT_TRUE(target.Query(CatalogNorms, QueryById, 1200));
    ASSERT_TRUE(target.FromItemXml(element, 0));
    const QString copy = QueryIds(CatalogNorms, QueryChildren, 1200);
    ASSERT_FALSE(copy.isEmpty());
    // Exactly one new child must appear under 1200: the copied norm, whose own descendants sit
    // below it.
    ASSERT_FALSE(copy.contains(' '));
    ASSERT_TRUE(target.Query(CatalogNorms, QueryById, LeadingInt(copy)));
    pugi::xml_node again;
    XmlDocPtr againHolder;
    ASSERT_TRUE(target.ToItemXml(again, &againHolder));
    // With ids stripped, the copy's names, codes and expenses, at every depth and in order, match
    // the source. The different id_db confirms that a new record was made.
    EXPECT_EQ(Describe(again, false), Describe(element, false));
    EXPECT_NE(XmlAttr(again, "id_db"), "1110");
}

TEST_P(CatalogEditTest, FromItemXmlConvertsValues)
{
    const XmlDocPtr doc = MakeXmlDoc();
    // The input uses comma decimals, quotes inside a name, id 7, and a child item with only a
    // name.
    ASSERT_TRUE(XmlLoadXml(doc.get(), "<item id='7' name=\"Jauns O'darbs\" code='J-1' amount='2,5'>"
                                      "<subitem id='8' name='Kaļķis' type='64' count='2,5' price='12,345'/>"
                                      "<item name='Apakšdarbs'/></item>"));
    CCatalogCursor target(Main());
    ASSERT_TRUE(target.Query(CatalogNorms, QueryById, 1200));
    ASSERT_TRUE(target.FromItemXml(doc->child("item"), 0));

    const QString id = QueryIds(CatalogNorms, QueryByCode, QStringLiteral("J-1"));
    ASSERT_FALSE(id.isEmpty());
    // The id in the input is not reused; the stored norm gets a fresh one.
    EXPECT_NE(id, "7");
    CCatalogCursor stored(Main());
    ASSERT_TRUE(stored.Query(CatalogNorms, QueryById, LeadingInt(id)));
    pugi::xml_node element;
    XmlDocPtr holder;
    ASSERT_TRUE(stored.ToItemXml(element, &holder));
    // Comma values read back with points, and price 12,345 reads back as 12.35.
    EXPECT_EQ(Describe(element, false).toStdString(),
              "item[name=Jauns O'darbs code=J-1 amount=2.5](subitem[name=Kaļķis type=64 count=2.5 price=12.35])"
              "(item[name=Apakšdarbs])");
}

TEST_P(CatalogEditTest, RefusedWritesLeaveNothingHalfDone)
{
    // A closed cursor, or no element: nothing is stored.
    CCatalogCursor cursor(Main());
    // A null element is refused even before the cursor has been queried.
    EXPECT_FALSE(cursor.FromItemXml(pugi::xml_node(), 0));
    ASSERT_TRUE(cursor.Query(CatalogNorms, QueryById, 1200));
    EXPECT_FALSE(cursor.FromItemXml(pugi::xml_node(), 0));
    // The refusal on an open cursor leaves 1200 with no children.
    EXPECT_EQ(QueryIds(CatalogNorms, QueryChildren, 1200), "");

    // A kind without records cannot take a new one.
    CCatalogCursor none(Main());
    ASSERT_TRUE(none.Query(CatalogNorms, QueryById, 1200));
    // AddNew with kind 8 fails, and 1100's children stay as they were.
    EXPECT_FALSE(none.AddNew(8, 0));
    EXPECT_EQ(QueryIds(CatalogNorms, QueryChildren, 1100), "1110 1120");
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogEditTest, VELM_CATALOG_BACKENDS, BackendParamName);

// What only one kind of source does.
class CatalogEditSqlTest : public CatalogTest
{
protected:
    // The connection is fetched only when the base SetUp neither skipped nor failed; otherwise
    // m_db stays null and the test body does not run.
    void SetUp() override
    {
        CatalogTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            m_db = g_Settings.GetMainConnection();
    }
    // The main connection, used to change the schema and data directly, around the cursor.
    CADODatabase *m_db = nullptr;
};

TEST_P(CatalogEditSqlTest, AFailedInsertTakesItsOrderShiftBack)
{
    // A unique index on comment turns a second "dup" comment into a failing insert.
    ASSERT_TRUE(m_db->Execute("CREATE UNIQUE INDEX [ux_test_comment] ON [tblExpenses] ([comment])"));
    ASSERT_TRUE(m_db->Execute("UPDATE [tblExpenses] SET [comment]=? WHERE [id]=?", {QStringLiteral("dup"), 121}));
    CCatalogCursor folder(Main());
    ASSERT_TRUE(folder.Query(CatalogClassifier, QueryById, 100, ResourceLabour));
    // Adding at position 0 first shifts 130 from 0 to 1 and 110 from 1 to 2. The failed Update
    // must put them back at 0 and 1, with no new folder listed.
    ASSERT_TRUE(folder.AddNew(CatalogClassifier, 0));
    ASSERT_TRUE(folder.SetFieldInt("type", ResourceLabour));
    ASSERT_TRUE(folder.SetField("comment", QStringLiteral("dup")));
    EXPECT_FALSE(folder.Update());
    EXPECT_EQ(QueryIds(CatalogClassifier, QueryChildren, 100, ResourceLabour), "130 110");
    EXPECT_EQ(Field(CatalogClassifier, 130, "order"), "0");
    EXPECT_EQ(Field(CatalogClassifier, 110, "order"), "1");
}

TEST_P(CatalogEditSqlTest, AFailedTransferStoresNothing)
{
    // Without the expenses table, the subitem C cannot be stored, so the whole transfer must fail.
    ASSERT_TRUE(m_db->Execute("DROP TABLE [tblNormsExpenses]"));
    const XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(doc.get(), "<item name='A'><item name='B'/><subitem name='C'/></item>"));
    CCatalogCursor target(Main());
    ASSERT_TRUE(target.Query(CatalogNorms, QueryById, 1200));
    EXPECT_FALSE(target.FromItemXml(doc->child("item"), 0));
    // Norms A and B, stored before C, must not remain under 1200.
    EXPECT_EQ(QueryIds(CatalogNorms, QueryChildren, 1200), "");
}

TEST_P(CatalogEditSqlTest, DeletingAPriceLeavesPricesOfTheResourceWithItsId)
{
    // A resource whose id happens to be a price's id, with a price of its own.
    ASSERT_TRUE(m_db->Execute("INSERT INTO [tblExpenses] ([id], [parent_id], [category], [type], [name]) "
                              "VALUES (?, ?, ?, ?, ?)",
                              {1121, 100, 0, 32, QStringLiteral("Dvīnis")}));
    // Price 9001 belongs to the new resource 1121, so its parent_id equals the id of the price
    // deleted below.
    ASSERT_TRUE(m_db->Execute("INSERT INTO [tblExpensesPrices] ([id], [parent_id], [amount]) VALUES (?, ?, ?)",
                              {9001, 1121, 3.0}));
    CCatalogCursor price(Main());
    ASSERT_TRUE(price.Query(CatalogPrices, QueryById, 1121));
    ASSERT_TRUE(price.DeleteRecord());
    EXPECT_EQ(QueryIds(CatalogPrices, QueryById, 1121), "");
    // Deleting price 1121 must not also remove prices whose parent_id happens to be 1121.
    EXPECT_EQ(QueryIds(CatalogPrices, QueryById, 9001), "9001");
}

TEST_P(CatalogEditSqlTest, MovingANormToTheUsersOwnTakesItsSubtree)
{
    CCatalogCursor norm(Main());
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1100));
    // The third argument names the target kind. Norm 1100 and its subtree go to the top level of
    // the user's own norms.
    ASSERT_TRUE(norm.MoveTo(0, true, CatalogOwnNorms));
    EXPECT_EQ(QueryIds(CatalogOwnNorms, QueryTopLevel), "510 520 1100 530 540");
    EXPECT_EQ(QueryIds(CatalogOwnNorms, QueryChildren, 1110), "1115");
    EXPECT_EQ(QueryIds(CatalogNorms, QueryTopLevel), "1200");
    // Moved norms carry the network user's name in their user field.
    EXPECT_EQ(Field(CatalogNorms, 1116, "user"), g_Settings.GetNetUserName());

    // And back to the shared norms.
    ASSERT_TRUE(norm.Query(CatalogOwnNorms, QueryById, 1100));
    ASSERT_TRUE(norm.MoveTo(0, true, CatalogNorms));
    EXPECT_EQ(QueryIds(CatalogNorms, QueryChildren, 1115), "1116");
    // Moving back to the shared norms leaves that field absent again, so it reads "-".
    EXPECT_EQ(Field(CatalogNorms, 1116, "user"), "-");
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogEditSqlTest,
                         ::testing::Values(CatalogBackend::Sqlite, CatalogBackend::Postgres), BackendParamName);

class CatalogEditXmlTest : public CatalogTest
{
};

TEST_P(CatalogEditXmlTest, ResourcesClassifierAndBothKindsOfNormsMove)
{
    CCatalogCursor norm(Main());
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1120));
    EXPECT_TRUE(norm.MoveTo(1200, false));
    QString parent;
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1120));
    ASSERT_TRUE(norm.GetParentId(parent));
    EXPECT_EQ(parent, "1200");
    // Not into its own subtree.
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1110));
    // 1116 lies under 1115, which lies under 1110, so the move is refused and 1110 stays under
    // 1100.
    EXPECT_FALSE(norm.MoveTo(1116, false));
    ASSERT_TRUE(norm.Query(CatalogNorms, QueryById, 1110));
    ASSERT_TRUE(norm.GetParentId(parent));
    EXPECT_EQ(parent, "1100");
    // A price stays with its resource.
    CCatalogCursor price(Main());
    ASSERT_TRUE(price.Query(CatalogPrices, QueryById, 1121));
    // A price cannot be moved under a classifier folder.
    EXPECT_FALSE(price.MoveTo(110, false));

    CCatalogCursor own(Main());
    ASSERT_TRUE(own.Query(CatalogOwnNorms, QueryById, 540));
    ASSERT_TRUE(own.MoveTo(510, false));
    ASSERT_TRUE(own.Query(CatalogOwnNorms, QueryChildren, 510));
    EXPECT_EQ(Ids(own), "540");
}

// Deleting while walking: the walk goes on past the removed subtree.
TEST_P(CatalogEditXmlTest, DeletingDuringAWalk)
{
    CCatalogCursor cursor(Main());
    // The walk visits every depth, so 111 and resource 112 under 110 would follow it if 110 were
    // kept.
    ASSERT_TRUE(cursor.Query(CatalogClassifier, QueryDescendants));
    QStringList seen;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        const QString id = NewId(cursor);
        seen << id;
        if (id == "110") {
            // Deleting the current record removes its subtree, and MoveNext then carries on with
            // the next record outside it, 130.
            ASSERT_TRUE(cursor.DeleteRecord());
        }
    }
    EXPECT_EQ(seen.join(' '), "100 110 130 200 210");
    // Resource 112 lay inside the deleted folder's subtree and went with it.
    EXPECT_EQ(QueryIds(CatalogResources, QueryById, 112), "");
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogEditXmlTest, ::testing::Values(CatalogBackend::Xml), BackendParamName);

#if VELM_TEST_GUI
using CatalogComboTest = CatalogTest;

TEST_P(CatalogComboTest, UnitsBetweenRecordAndComboBox)
{
    QComboBox combo;
    combo.setEditable(true);
    // Each entry holds a unit id as its item data: 7 for the first entry and 4 for the second.
    combo.addItem(QStringLiteral("c/h"), 7);
    combo.addItem(QStringLiteral("m3"), 4);
    CCatalogCursor cursor(Main());

    // By the unit id when an entry holds it, else the unit text.
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 121));
    // Resource 121's unit id matches an entry's data, so that entry becomes current.
    SelectUnitInCombo(cursor, &combo);
    EXPECT_EQ(combo.currentIndex(), 0);
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 120));
    SelectUnitInCombo(cursor, &combo);
    EXPECT_EQ(combo.currentIndex(), -1);
    // Resource 120 has no matching entry, so nothing is selected and its unit text goes into the
    // editable field.
    EXPECT_EQ(combo.currentText(), "h");

    // With no entry selected the id becomes -1.
    combo.setCurrentIndex(-1);
    combo.setEditText(QStringLiteral("gab."));
    // StoreUnitFromCombo only sets the fields, and Update commits them. With no entry selected,
    // the edit text is stored with unit id -1.
    ASSERT_TRUE(StoreUnitFromCombo(cursor, &combo));
    ASSERT_TRUE(cursor.Update());
    EXPECT_EQ(Field(CatalogResources, 120, "unit"), QStringLiteral("gab."));
    EXPECT_EQ(Field(CatalogResources, 120, "unit_id"), "-1");

    // Selecting the m3 entry stores its item data, 4, as the unit id.
    combo.setCurrentIndex(1);
    ASSERT_TRUE(cursor.Query(CatalogResources, QueryById, 120));
    ASSERT_TRUE(StoreUnitFromCombo(cursor, &combo));
    ASSERT_TRUE(cursor.Update());
    EXPECT_EQ(Field(CatalogResources, 120, "unit_id"), "4");
    // Without a combo box nothing is stored and false is returned.
    EXPECT_FALSE(StoreUnitFromCombo(cursor, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Backend, CatalogComboTest, VELM_CATALOG_BACKENDS, BackendParamName);
#endif

} // namespace
