#include "docdialogs/RecordStore.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "core/DatabaseSchema.h"
#include "core/XmlHelpers.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

enum class Storage { Xml, SQLite, PostgreSQL };

std::string StorageName(const ::testing::TestParamInfo<Storage> &info)
{
    switch (info.param) {
    case Storage::Xml:
        return "Xml";
    case Storage::SQLite:
        return "SQLite";
    default:
        return "PostgreSQL";
    }
}

// The customers of one storage; a second store over the same storage
// stands for another user (or a reload).
class RecordStoreTest : public ::testing::TestWithParam<Storage>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Storage::Xml) {
            m_xml = MakeXmlDoc();
            ASSERT_TRUE(XmlLoadXml(m_xml.get(), "<settings><customers/></settings>"));
            return;
        }
        m_scratch = std::make_unique<CScratchDatabase>(GetParam() == Storage::SQLite ? SqlEngine::SQLite
                                                                                     : SqlEngine::PostgreSQL);
        if (!m_scratch->Available())
            GTEST_SKIP() << "PostgreSQL is not available (VELM_TEST_PG_HOST unset)";
        ASSERT_TRUE(m_db.Open(m_scratch->ConnectionString())) << qPrintable(m_db.GetLastError());
        ASSERT_TRUE(EnsureSchema(m_db));
    }

    std::unique_ptr<CRecordStore> Open()
    {
        std::unique_ptr<CRecordStore> store;
        if (m_xml)
            store = std::make_unique<CXmlRecordStore>(kRecordsCustomers, m_xml, false);
        else
            store = std::make_unique<CSqlRecordStore>(kRecordsCustomers, &m_db, QStringLiteral("Tāmētājs"));
        EXPECT_TRUE(store->Load()) << qPrintable(store->LastError());
        return store;
    }

    // The stored text of one field, read afresh.
    QString Stored(qint64 id, int column)
    {
        auto store = Open();
        const SavedRecord *record = store->Find(id);
        return record ? record->values.value(column) : QStringLiteral("<missing>");
    }

    XmlDocPtr m_xml;
    std::unique_ptr<CScratchDatabase> m_scratch;
    CADODatabase m_db;
};

TEST_P(RecordStoreTest, InsertReturnsTheNewRowsIdAndEditsThatRow)
{
    auto store = Open();
    EXPECT_TRUE(store->Records().empty());
    const qint64 first = store->Insert();
    const qint64 second = store->Insert();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    ASSERT_TRUE(store->Update(second, 0, QStringLiteral("Otrais")));

    auto again = Open();
    ASSERT_EQ(again->Records().size(), 2u);
    EXPECT_EQ(Stored(second, 0), QStringLiteral("Otrais"));
    EXPECT_NE(Stored(first, 0), QStringLiteral("Otrais"));
    if (!m_xml) {
        CADORecordset rs(&m_db);
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT [added_user] FROM [tblCustomers] WHERE [id]=?"),
                            CADORecordset::openQuery, {second}));
        QString user;
        rs.GetFieldValue(QStringLiteral("added_user"), user);
        EXPECT_EQ(user, QStringLiteral("Tāmētājs"));
    }
}

TEST_P(RecordStoreTest, TextsAreStoredAsTypedAndOtherRowsStayAlone)
{
    auto store = Open();
    const qint64 before = store->Insert(), row = store->Insert(), after = store->Insert();
    for (qint64 id : {before, after})
        ASSERT_TRUE(store->Update(id, 2, QStringLiteral("Rīga")));
    const int address = store->ColumnOf("address");
    ASSERT_EQ(address, 2);
    const QString texts[] = {QStringLiteral("O'Brien"), QStringLiteral("x\"y"), QStringLiteral("' or '1'='1"),
                             QStringLiteral("āšžņ"), QStringLiteral("O'Brien \"Āre\"")};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(store->Update(row, address, text)) << qPrintable(store->LastError());
        EXPECT_EQ(store->Find(row)->values[address], text);
        EXPECT_EQ(Stored(row, address), text);
        EXPECT_EQ(Stored(before, address), QStringLiteral("Rīga"));
        EXPECT_EQ(Stored(after, address), QStringLiteral("Rīga"));
    }
    EXPECT_EQ(Open()->Records().size(), 3u);
}

TEST_P(RecordStoreTest, DeletingThreeWhereTheMiddleIsGoneRemovesTwo)
{
    auto store = Open();
    const qint64 ids[] = {store->Insert(), store->Insert(), store->Insert(), store->Insert()};
    // Another user removes the middle one first.
    ASSERT_TRUE(Open()->Remove(ids[1]));

    EXPECT_TRUE(store->Remove(ids[0]));
    EXPECT_FALSE(store->Remove(ids[1]));
    EXPECT_FALSE(store->LastError().isEmpty());
    EXPECT_TRUE(store->Remove(ids[2]));
    ASSERT_EQ(store->Records().size(), 2u);
    EXPECT_EQ(store->Records()[0].id, ids[1]);
    EXPECT_EQ(store->Records()[1].id, ids[3]);

    auto again = Open();
    ASSERT_EQ(again->Records().size(), 1u);
    EXPECT_EQ(again->Records()[0].id, ids[3]);
}

TEST_P(RecordStoreTest, AFailedUpdateKeepsTheOldValueAndReports)
{
    auto store = Open();
    const qint64 id = store->Insert();
    ASSERT_TRUE(store->Update(id, 1, QStringLiteral("40003012345")));
    ASSERT_TRUE(Open()->Remove(id));

    EXPECT_FALSE(store->Update(id, 1, QStringLiteral("9")));
    EXPECT_FALSE(store->LastError().isEmpty());
    EXPECT_EQ(store->Find(id)->values[1], QStringLiteral("40003012345"));
    EXPECT_EQ(Stored(id, 1), QStringLiteral("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Storages, RecordStoreTest,
                         ::testing::Values(Storage::Xml, Storage::SQLite, Storage::PostgreSQL), StorageName);

TEST(RecordColumns, EveryKindHasItsBlock)
{
    const struct {
        int kind;
        const char *fields;
        const char *numeric;
    } cases[] = {
        {kRecordsEstimators, "name phone sertif", "phone sertif"},
        {kRecordsCustomers, "name number address phone bank boss bosstitle responsible responsibletitle",
         "number phone bank"},
        {kRecordsDocBanks, "name code account comment", ""},
        {kRecordsBanks, "name code account comment", ""},
        {kRecordsDocTexts, "type position text style order", "order"},
        {kRecordsPrintTexts, "type position text style order", "order"},
    };
    size_t total = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList fields, numeric;
        for (const RecordColumn *column : RecordColumnsOf(c.kind)) {
            fields << QLatin1String(column->field);
            if (column->numeric)
                numeric << QLatin1String(column->field);
        }
        EXPECT_EQ(fields.join(QLatin1Char(' ')), QLatin1String(c.fields));
        EXPECT_EQ(numeric.join(QLatin1Char(' ')), QLatin1String(c.numeric));
        total += size_t(fields.size());
    }
    EXPECT_EQ(total, RecordColumnTable().size());
    EXPECT_EQ(RecordSqlTable(kRecordsCustomers), QStringLiteral("tblCustomers"));
    EXPECT_EQ(RecordSqlTable(kRecordsEstimators), QStringLiteral("tblEmployees"));
    EXPECT_TRUE(RecordSqlTable(kRecordsBanks).isEmpty());
}

TEST(RecordSorting, NumericColumnsCompareLeadingIntegers)
{
    const struct
    {
        const char *a;
        const char *b;
        int order; // sign of a against b
    } cases[] = {
        {"9", "40003012345", -1}, // past 32 bits
        {"-5", "3", -1},
        {"67 000 000", "7", 1}, // a phone in groups compares by its first group
        {"abc", "0", 0},
        {"12ab", "12", 0},
        {"99999999999999999999", "9223372036854775807", 0}, // saturates instead of wrapping
        {"-99999999999999999999", "1", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        SavedRecord a{1, {QString::fromUtf8(c.a)}}, b{2, {QString::fromUtf8(c.b)}};
        const int order = CompareRecords(a, b, 0, true);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
    }
    SavedRecord upper{1, {QStringLiteral("ĀRE")}}, lower{2, {QStringLiteral("āre")}}, b{3, {QStringLiteral("b")}};
    EXPECT_EQ(CompareRecords(upper, lower, 0, false), 0);
    EXPECT_EQ(CompareRecords(b, upper, 0, true), 0); // both 0 as numbers
}

// Print texts and banks live in documents; the open document's kinds mark
// the document they write to.
class XmlRecordKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings = MakeXmlDoc();
        ASSERT_TRUE(XmlLoadXml(m_settings.get(), "<settings><styles/></settings>"));
        m_state.SetSettingsXml(m_settings);
    }

    ScopedAppState m_state;
    XmlDocPtr m_settings;
};

TEST_F(XmlRecordKindsTest, ANewPrintTextTakesTheFirstChoicesAndTheCustomStyleOnlyWhenItExists)
{
    XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(doc.get(), "<settings><print_custom_strings/></settings>"));
    CXmlRecordStore store(kRecordsPrintTexts, doc, false);
    ASSERT_TRUE(store.Load());
    pugi::xml_node plain = store.Element(store.Insert());
    ASSERT_TRUE(plain);
    EXPECT_EQ(XmlAttr(plain, "type_id"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(plain, "type"), QStringLiteral("Visos dokumentos"));
    EXPECT_EQ(XmlAttr(plain, "position_id"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttr(plain, "position"), QStringLiteral("Lapas augšā"));
    EXPECT_FALSE(plain.attribute("style"));
    EXPECT_FALSE(plain.attribute("style_id"));

    // A built-in style of that id is not the custom one.
    pugi::xml_node styles = m_settings->first_child().child("styles");
    styles.append_child("style").append_attribute("id") = "20000";
    EXPECT_FALSE(store.Element(store.Insert()).attribute("style_id"));
    styles.child("style").append_attribute("custom") = "1";
    styles.child("style").append_attribute("description") = "Mans stils";
    pugi::xml_node styled = store.Element(store.Insert());
    EXPECT_EQ(XmlAttr(styled, "style_id"), QStringLiteral("20000"));
    EXPECT_EQ(XmlAttr(styled, "style"), QStringLiteral("Mans stils"));
    EXPECT_EQ(store.Records()[2].values[3], QStringLiteral("Mans stils"));
}

TEST_F(XmlRecordKindsTest, TheOpenDocumentsKindsMarkThatDocumentForEveryWrite)
{
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(), "<document><general><company><bank id='7' name='A'/></company></general>"
                                      "<customer><bank id='8' name='B'/></customer>"
                                      "<print_custom_strings/></document>"));
    CTestDocument document(dom);
    CTestDocument active;
    m_state.SetActiveDocument(&active);

    CXmlRecordStore banks(kRecordsDocBanks, dom, true);
    ASSERT_TRUE(banks.Load());
    // The party's own bank block is no company bank.
    ASSERT_EQ(banks.Records().size(), 1u);
    EXPECT_EQ(banks.Records()[0].id, 7);

    CXmlRecordStore texts(kRecordsDocTexts, dom, true);
    ASSERT_TRUE(texts.Load());
    const struct
    {
        const char *what;
        std::function<bool()> write;
    } writes[] = {
        {"new", [&] { return texts.Insert() != 0; }},
        {"edit", [&] { return banks.Update(7, 0, QStringLiteral("Jaunā")); }},
        {"choice", [&] { return texts.StoreChoice(texts.Records()[0].id, 0, QStringLiteral("Koptāmēs"), "20"); }},
        {"delete", [&] { return banks.Remove(7); }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.what);
        document.ResetMarks();
        ASSERT_TRUE(w.write());
        EXPECT_GT(document.MarkCount(), 0);
        EXPECT_TRUE(document.IsModified());
    }
    EXPECT_EQ(active.MarkCount(), 0);

    // The settings' kinds leave their document unmarked.
    CTestDocument settingsHolder(m_settings);
    ASSERT_TRUE(XmlLoadXml(m_settings.get(), "<settings><print_custom_strings/></settings>"));
    CXmlRecordStore defaults(kRecordsPrintTexts, m_settings, false);
    ASSERT_TRUE(defaults.Load());
    ASSERT_NE(defaults.Insert(), 0);
    EXPECT_EQ(settingsHolder.MarkCount(), 0);
}

TEST_F(XmlRecordKindsTest, AMissingContainerMakesNothing)
{
    XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(doc.get(), "<settings/>"));
    for (int kind : {kRecordsEstimators, kRecordsCustomers, kRecordsBanks, kRecordsPrintTexts}) {
        SCOPED_TRACE(kind);
        CXmlRecordStore store(kind, doc, false);
        EXPECT_TRUE(store.Load());
        EXPECT_EQ(store.Insert(), 0);
        EXPECT_TRUE(store.Records().empty());
    }
    EXPECT_FALSE(doc->first_child().first_child());
    EXPECT_EQ(MakeRecordStore(kRecordsDocTexts, nullptr), nullptr);
    EXPECT_EQ(MakeRecordStore(kRecordsDocBanks, nullptr), nullptr);
}

} // namespace
