// The objects of the actual-cost database as the sheet's lists see them, on
// both engines.
#include "actualcost/DeFactoObjects.h"
#include "ActualCostTestSupport.h"
#include "DeFactoSeed.h"
#include "actualcost/DocProperties.h"

#include <QStandardItemModel>

namespace {

// Fixture that seeds the actual-cost objects after the engine's database is set up.
class DeFactoObjectsTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        // Seeding runs only when the base setup gave a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        seed = SeedDeFacto(m_db);
    }
    // Lists each row of column 0 as "display text=UserRole id", e.g. "A-1 Alfa=" followed by the
    // named object's id.
    QStringList Texts(const QStandardItemModel &model) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, 0).data().toString() + QLatin1Char('=') +
                         QString::number(model.index(row, 0).data(Qt::UserRole).toInt());
        return texts;
    }
    // Counts the not-deleted rows of a table whose given column equals id.
    int Live(const char *table, const char *column, int id)
    {
        return Count(QLatin1String(table), QStringLiteral("[%1]=? AND [deleted]=0").arg(QLatin1String(column)), {id});
    }
    // Ids of the seeded named, unnamed and hidden objects and of the partner.
    DeFactoSeed seed;
};

// Checks which entries FillObjectCombo offers. The undefined, all and onlyVisible flags add
// "{Nenoteikts}" or "{Visi objekti}" with id 0, or drop hidden objects. The selected row is the
// one holding the select id, or row 0 when none does (999 and 0 both give 0).
TEST_P(DeFactoObjectsTest, ObjectAndPartnerCombosOfferWhatTheFlagsAllow)
{
    const QString a = QStringLiteral("A-1 Alfa=%1").arg(seed.named);
    // An object without a name shows "{nenosaukts}" after its number.
    const QString b = QStringLiteral("B-2 {nenosaukts}=%1").arg(seed.unnamed);
    const QString d = QStringLiteral("D-4 Delta=%1").arg(seed.hidden);
    const struct
    {
        bool undefined, all, onlyVisible;
        int select;
        QStringList texts;
        int selected;
    } cases[] = {
        {true, false, true, seed.unnamed, {QStringLiteral("{Nenoteikts}=0"), a, b}, 2},
        {false, true, false, 999, {QStringLiteral("{Visi objekti}=0"), a, b, d}, 0},
        {false, false, true, 0, {a, b}, 0},
        {false, false, false, seed.hidden, {a, b, d}, 2},
    };
    for (const auto &c : cases) {
        QStandardItemModel model;
        // This stale row must vanish, which shows the fill clears the model first.
        model.appendRow(new QStandardItem(QStringLiteral("old")));
        // Starts at -2 so the check shows the fill wrote the selected row.
        int selected = -2;
        const int count = FillObjectCombo(model, c.select, c.undefined, c.all, c.onlyVisible, &selected, &m_db);
        EXPECT_EQ(Texts(model), c.texts) << c.select;
        EXPECT_EQ(count, c.texts.size());
        EXPECT_EQ(selected, c.selected) << c.select;
    }

    // Only hidden objects: the undefined entry alone, chosen.
    ASSERT_TRUE(SetDfObjectsVisible(&m_db, {{seed.named, false}, {seed.unnamed, false}}));
    QStandardItemModel model;
    int selected = -2;
    // With both visible objects hidden, only the undefined entry remains; it is counted as 1 and
    // selected.
    EXPECT_EQ(FillObjectCombo(model, seed.named, true, false, true, &selected, &m_db), 1);
    EXPECT_EQ(Texts(model), QStringList({"{Nenoteikts}=0"}));
    EXPECT_EQ(selected, 0);

    // A partner without a code is not offered.
    QStandardItemModel partners;
    // With all set, "{Visi partneri}" comes first, then each partner that has a code as "name
    // (code)". The seeded partner lands at row 1.
    EXPECT_EQ(FillPartnerCombo(partners, seed.partner, true, &selected, &m_db), 2);
    EXPECT_EQ(Texts(partners),
              QStringList({"{Visi partneri}=0", QStringLiteral("SIA Koks (K1)=%1").arg(seed.partner)}));
    EXPECT_EQ(selected, 1);
}

// Checks that ReadDfObjects returns the three live objects in order with their stored fields. A
// missing date reads as 0 in the list but as no value from ReadDfObjectDate.
TEST_P(DeFactoObjectsTest, ListsReadTheLiveNumberedObjects)
{
    std::vector<DfObjectRecord> objects;
    ASSERT_TRUE(ReadDfObjects(&m_db, objects));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].number, "A-1");
    EXPECT_EQ(objects[0].date, 45000);
    EXPECT_EQ(objects[0].addedUser, "anna");
    EXPECT_FALSE(objects[0].addedDate.isEmpty());
    EXPECT_TRUE(objects[0].modifiedDate.isEmpty());
    EXPECT_TRUE(objects[0].visible);
    EXPECT_EQ(DfObjectName(objects[1]), "{nenosaukts}");
    EXPECT_EQ(objects[1].date, 0);
    EXPECT_FALSE(objects[2].visible);
    EXPECT_FALSE(ReadDfObjectDate(&m_db, seed.unnamed).has_value());
    EXPECT_EQ(ReadDfObjectDate(&m_db, seed.named), 45000);
}

// Visibility and deletion are all or nothing: a failure part of the way
// leaves every row as it was.
TEST_P(DeFactoObjectsTest, VisibilityAndDeletionAreAllOrNothing)
{
    // One call applies both changes: named becomes hidden and hidden becomes shown, leaving one
    // row with [visible]=0.
    ASSERT_TRUE(SetDfObjectsVisible(&m_db, {{seed.named, false}, {seed.hidden, true}}));
    EXPECT_EQ(Count("tblDocs", "[visible]=0"), 1);
    EXPECT_EQ(Field("SELECT [visible] FROM [tblDocs] WHERE [id]=?", {seed.named}, "visible").toInt(), 0);

    // Deleting an object also soft-deletes its items and their expenses, and stamps the date.
    ASSERT_TRUE(DeleteDfObject(&m_db, seed.unnamed));
    EXPECT_EQ(Live("tblDocs", "id", seed.unnamed), 0);
    EXPECT_EQ(Live("tblDocsItems", "doc_id", seed.unnamed), 0);
    EXPECT_EQ(Live("tblDocsItemsExpenses", "doc_id", seed.unnamed), 0);
    EXPECT_FALSE(Field("SELECT [deleted_date] FROM [tblDocs] WHERE [id]=?", {seed.unnamed}, "deleted_date").isNull());

    // With updates of tblDocsItems made to fail, the delete fails part of the way. The object and
    // its expenses are still live afterwards.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocsItems")));
    EXPECT_FALSE(DeleteDfObject(&m_db, seed.named));
    EXPECT_EQ(Live("tblDocs", "id", seed.named), 1);
    EXPECT_EQ(Live("tblDocsItemsExpenses", "doc_id", seed.named), 1);

    // Only the update of the hidden object's row fails, yet named also keeps [visible]=0: the
    // whole call is undone.
    ASSERT_TRUE(FailUpdatesOf(m_db, QStringLiteral("tblDocs"), seed.hidden));
    EXPECT_FALSE(SetDfObjectsVisible(&m_db, {{seed.named, true}, {seed.hidden, false}}));
    EXPECT_EQ(Field("SELECT [visible] FROM [tblDocs] WHERE [id]=?", {seed.named}, "visible").toInt(), 0);
}

// Checks that UpdateDfObjectField writes each field to its own column, storing a name with quotes
// and a semicolon unchanged.
TEST_P(DeFactoObjectsTest, FieldsAreWrittenBoundToTheirOwnColumn)
{
    const QString name = QStringLiteral("O'Brien, \"Ltd\"; DROP");
    ASSERT_TRUE(UpdateDfObjectField(&m_db, seed.named, DfObjectField::Name, name));
    ASSERT_TRUE(UpdateDfObjectField(&m_db, seed.named, DfObjectField::Number, QStringLiteral("A-1b")));
    ASSERT_TRUE(UpdateDfObjectField(&m_db, seed.named, DfObjectField::Date, 45123));
    const std::optional<DfObjectRecord> stored = ReadDfObject(&m_db, seed.named);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, name);
    EXPECT_EQ(stored->number, "A-1b");
    EXPECT_EQ(stored->date, 45123);
    // The raw record holds an empty name; "{nenosaukts}" comes only from DfObjectName.
    EXPECT_EQ(ReadDfObject(&m_db, seed.unnamed)->name, QString());
}

// The objects page's 21 properties, read with one query.
TEST_P(DeFactoObjectsTest, PropertyRowsInTheirOrderWithTheirValues)
{
    // Order: 10102, then 20102 to 21002 in steps of 100 ("Citi 1" to "Citi 10"), then 30103 to
    // 31003. So index 10 is 20102 + 9·100 = 21002, and there are 1 + 10 + 10 = 21 rows.
    const std::vector<DfPropertyRow> rows = DfObjectPropertyRows();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0].id, 10102);
    EXPECT_EQ(rows[0].caption, "Budžetā iekļaut nostrādātā laika samaksu");
    EXPECT_EQ(rows[1].id, 20102);
    EXPECT_EQ(rows[1].caption, "Pievienot papildus izmaksu ierakstus \"Citi 1\"");
    EXPECT_EQ(rows[10].id, 21002);
    EXPECT_EQ(rows[10].caption, "Pievienot papildus izmaksu ierakstus \"Citi 10\"");
    EXPECT_EQ(rows[11].id, 30103);
    EXPECT_EQ(rows[20].id, 31003);
    EXPECT_EQ(rows[20].caption, "Nosaukt papildus izmaksu ierakstus \"Citi 10\" kā");

    // Property 20302 sits at index 3 and 30403 at index 14. The unnamed object's 20302 must not
    // leak into named's load.
    CDocProperty yes(seed.named, 20302);
    yes.m_nValue = 1;
    ASSERT_TRUE(yes.Save(&m_db));
    CDocProperty text(seed.named, 30403);
    text.m_strValue = QStringLiteral("Transports");
    ASSERT_TRUE(text.Save(&m_db));
    CDocProperty other(seed.unnamed, 20302);
    other.m_nValue = 1;
    ASSERT_TRUE(other.Save(&m_db));

    std::vector<std::unique_ptr<CDocProperty>> records;
    std::vector<CDocProperty *> pointers;
    // One record per row, loaded together by LoadDocProperties, then compared with a one-by-one
    // Load of the same id.
    for (const DfPropertyRow &row : rows) {
        records.push_back(std::make_unique<CDocProperty>(seed.named, row.id));
        pointers.push_back(records.back().get());
    }
    ASSERT_TRUE(LoadDocProperties(&m_db, seed.named, pointers));
    for (const auto &record : records) {
        CDocProperty single(seed.named, record->m_nPropertyId);
        single.Load(&m_db);
        EXPECT_EQ(record->FormatValue(), single.FormatValue()) << record->m_nPropertyId;
    }
    EXPECT_EQ(records[3]->FormatValue(), "Jā");
    EXPECT_EQ(records[14]->FormatValue(), "Transports");
    // Index 4 (20402) was never saved and formats as "Nē", as the saved 1 formats as "Jā".
    EXPECT_EQ(records[4]->FormatValue(), "Nē");
}

// Runs each DeFactoObjectsTest case once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, DeFactoObjectsTest, BothEngines(), EngineParamName);

} // namespace
