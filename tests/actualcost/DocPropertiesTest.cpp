// Object properties and their cache, on both engines.
#include "actualcost/DocProperties.h"
#include "ActualCostTestSupport.h"

namespace {

// SetUp gives each test four objects in tblDocs, and Store writes one property row; the suite runs
// once for each engine.
class DocPropertiesTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        // A skipped engine or a failed base set-up leaves no usable database, so nothing is
        // inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Objects 1 and 2 visible (NULL counts), 3 hidden, 4 deleted.
        const struct
        {
            QVariant visible;
            int deleted;
        } objects[] = {{QVariant(), 0}, {1, 0}, {0, 0}, {1, 1}};
        // The tests refer to these objects as 1 to 4, so they rely on the ids that the inserts
        // receive in this order on an empty table.
        for (const auto &o : objects)
            ASSERT_TRUE(m_db.Execute("INSERT INTO [tblDocs] ([number], [visible], [deleted]) VALUES (?, ?, ?)",
                                     {QStringLiteral("N"), o.visible, o.deleted}));
    }
    // The column name is spliced into the SQL text because only values can be bound; doc, property
    // and value go in as parameters.
    void Store(int doc, int property, const char *column, const QVariant &value)
    {
        ASSERT_TRUE(m_db.Execute(QStringLiteral("INSERT INTO [tblDocsProperties] ([doc_id], [property_id], [%1]) "
                                                "VALUES (?, ?, ?)")
                                     .arg(QLatin1String(column)),
                                 {doc, property, value}));
    }
};

// Object 0 stands for all visible objects that are not deleted: 20202 is stored only on the hidden
// object 3 and the deleted object 4, so for object 0 it reads as "Nē", the same as object 5, which
// has no row.
TEST_P(DocPropertiesTest, ValuesOfOneObjectAndOfAllVisibleObjects)
{
    Store(1, 20102, "property_value", 1);
    Store(2, 20102, "property_value", 0);
    Store(3, 20202, "property_value", 1); // hidden object
    Store(4, 20202, "property_value", 1); // deleted object
    Store(1, 30103, "property_value_txt", QStringLiteral("Transports"));
    Store(2, 30103, "property_value_txt", QStringLiteral("Cits"));
    Store(1, 30203, "property_value_txt", QStringLiteral("Tas pats"));
    Store(2, 30203, "property_value_txt", QStringLiteral("Tas pats"));
    Store(1, 10105, "property_value_float", 2.5);
    Store(2, 10105, "property_value_float", 12.125);

    const struct
    {
        int doc, property;
        QString shown;
    } cases[] = {
        {1, 20102, "Jā"},     {2, 20102, "Nē"},       {0, 20102, "Jā"},         // the larger of differing yes/no
        {0, 20202, "Nē"},     {5, 20102, "Nē"},                                 // hidden/deleted objects, no row
        {0, 30103, ""},       {0, 30203, "Tas pats"}, {1, 30103, "Transports"}, // differing texts are empty
        {0, 10105, "12.125"}, {1, 10105, "2.5"},
    };
    // One cache answers every case, so later cases may be served from records read by earlier
    // ones.
    CDocPropertiesCache cache(&m_db);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "object " << c.doc << " property " << c.property);
        CDocProperty *property = cache.GetProperty(c.doc, c.property);
        // A record is expected even where no row exists, such as object 5.
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->m_nDocId, c.doc);
        // The kind is the last decimal digit of the property id, e.g. 30103 gives 3 and 10105
        // gives 5.
        EXPECT_EQ(property->m_nKind, c.property % 10);
        // Commas become points so that a decimal comma from the locale still matches; 12.125 is
        // the larger of the two stored values 2.5 and 12.125.
        EXPECT_EQ(property->FormatValue().replace(QLatin1Char(','), QLatin1Char('.')), c.shown);
    }
}

TEST_P(DocPropertiesTest, CacheReadsOnceUntilTheObjectIsRemoved)
{
    Store(1, 30103, "property_value_txt", QStringLiteral("Pirmais"));
    Store(2, 30103, "property_value_txt", QStringLiteral("Otrs"));
    CDocPropertiesCache cache(&m_db);
    CDocProperty *first = cache.GetProperty(1, 30103);
    EXPECT_EQ(first->m_strValue, QStringLiteral("Pirmais"));
    EXPECT_EQ(cache.GetProperty(2, 30103)->m_strValue, QStringLiteral("Otrs"));
    // Every stored row changes after both objects were read, so any later value of "Jauns" must
    // come from a fresh read.
    ASSERT_TRUE(m_db.Execute("UPDATE [tblDocsProperties] SET [property_value_txt]=?", {QStringLiteral("Jauns")}));
    EXPECT_EQ(cache.GetProperty(1, 30103), first) << "the same record, not read again";
    EXPECT_EQ(first->m_strValue, QStringLiteral("Pirmais"));

    cache.RemoveObject(9); // never asked for: nothing happens
    EXPECT_EQ(cache.GetProperty(2, 30103)->m_strValue, QStringLiteral("Otrs"));
    cache.RemoveObject(1);
    // After removal, the object's map is still returned, but empty.
    EXPECT_TRUE(cache.GetObjectMap(1)->empty());
    // The next request reads the row again and now sees the update.
    EXPECT_EQ(cache.GetProperty(1, 30103)->m_strValue, QStringLiteral("Jauns"));
    EXPECT_EQ(cache.GetProperty(2, 30103)->m_strValue, QStringLiteral("Otrs")) << "other objects stay cached";
}

// Save is expected to replace the row of the same object and property rather than add a second
// one.
TEST_P(DocPropertiesTest, SaveReplacesTheRow)
{
    CDocProperty text(1, 30103);
    // An apostrophe and non-Latin letters check that the text is bound and read back intact.
    text.m_strValue = QStringLiteral("O'Brien ā ж");
    ASSERT_TRUE(text.Save(&m_db)) << qPrintable(m_db.GetLastError());
    text.m_strValue = QStringLiteral("Otrais");
    ASSERT_TRUE(text.Save(&m_db));
    EXPECT_EQ(Count("tblDocsProperties", "[doc_id]=1 AND [property_id]=30103"), 1);
    CDocProperty read(1, 30103);
    ASSERT_TRUE(read.Load(&m_db));
    EXPECT_EQ(read.m_strValue, QStringLiteral("Otrais"));

    CDocProperty number(2, 10105);
    number.m_dValue = 1.0 / 3.0;
    ASSERT_TRUE(number.Save(&m_db));
    CDocProperty numberRead(2, 10105);
    ASSERT_TRUE(numberRead.Load(&m_db));
    // One third has no exact decimal form, so the float column must keep the double to within
    // EXPECT_DOUBLE_EQ's few units in the last place.
    EXPECT_DOUBLE_EQ(numberRead.m_dValue, 1.0 / 3.0);

    CDocProperty bytes(2, 10104);
    // A zero byte and 0xff check that the binary value is neither cut at the zero nor altered.
    bytes.m_binValue = QByteArray("\x00\x01\xff", 3);
    ASSERT_TRUE(bytes.Save(&m_db));
    CDocProperty bytesRead(2, 10104);
    ASSERT_TRUE(bytesRead.Load(&m_db));
    EXPECT_EQ(bytesRead.m_binValue, bytes.m_binValue);

    CDocProperty all(0, 20102);
    all.m_nValue = 1;
    EXPECT_FALSE(all.Save(&m_db)) << "object 0 is never written";
    EXPECT_EQ(Count("tblDocsProperties", "[doc_id]=0"), 0);
}

} // namespace

// Each test runs once per engine from BothEngines, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, DocPropertiesTest, BothEngines(), EngineParamName);
