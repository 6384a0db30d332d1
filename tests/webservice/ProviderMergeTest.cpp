// The provider merge on the test catalogue, in the XML price database and
// in the tables of SQLite and PostgreSQL: the root's place, the user's own
// records and prices across a repeated merge, failures and stops; and the
// whole road from the loopback service into the price database.
#include "exchange/ProviderMerge.h"
#include "CatalogTestEnv.h"
#include "common/BoundedChild.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScopedProfileValue.h"
#include "core/Dates.h"
#include "core/UniqueIds.h"
#include "exchange/WebService.h"
#include "exchange/WebStringIds.h"
#include "platform/StringTable.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// A record or a price of the price database, the same on every backend.
struct Rec
{
    // Each field is read from the XML attribute or SQL column of the same meaning by Records.
    qint64 id = 0;
    qint64 parent = 0; // 0: top level
    int order = 0;
    // In XML, item elements are categories and subitem elements are resources. In SQL this is
    // category == 1.
    bool category = false;
    QString name;
    QString code;
    // provider_id; 0 marks the user's own records.
    qint64 provider = 0;
    // provider_root == 1 marks the record the merge created for the provider itself.
    bool root = false;
};
struct Price
{
    qint64 id = 0;
    qint64 parent = 0;
    int order = 0;
    double amount = 0;
    // A day number in both backends. SQL dates are converted with DayNumber, and a NULL date stays
    // 0.
    int date = 0;
    QString source;
    int group = 0;
    // 0 for the user's own prices, as the repeated-merge checks expect.
    qint64 provider = 0;
};

// There are two categories and four resources. Betons B20 has two prices: "70,5" is read as 70.5,
// and the second, with no price_group, ends up in group 1. Smiltis gets one price from its amount
// attribute, and Bez cenas gets none.
const char *kFirstData = R"(<item_root><item name="top">
  <item category="1" name="Betona maisījumi">
    <item name="Betons B20" code="P-1" unit="m3"><price amount="70,5" price_group="2"/><price amount="75"/></item>
    <item name="Smiltis" unit="t" amount="12"/>
    <item name="Bez cenas" code="P-3"/>
  </item>
  <item category="1" name="Koks">
    <item name="Dēlis" code="P-4" amount="5"/>
  </item>
</item></item_root>)";

// The same provider later: the board is gone.
const char *kSecondData = R"(<item_root><item name="top">
  <item category="1" name="Betona maisījumi">
    <item name="Betons B20" code="P-1" unit="m3"><price amount="72"/></item>
    <item name="Smiltis" unit="t" amount="13"/>
    <item name="Bez cenas" code="P-3"/>
  </item>
  <item category="1" name="Koks"/>
</item></item_root>)";

// Parses the merge input into a new document. The load result is not checked here.
XmlDocPtr Data(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    doc->load_string(xml);
    return doc;
}

// Type 64 matches the type AddUserRecord gives the user's own records.
CWebProvider Provider(uint32_t id = 310001, const QString &name = QStringLiteral("Piegādātājs A"))
{
    CWebProvider p;
    p.id = id;
    p.name = name;
    p.type = 64;
    p.description = QStringLiteral("<p>Apraksts</p>");
    p.description_lt = QStringLiteral("Piegādātāja cenas");
    p.items = 6;
    return p;
}

class ProviderMergeTest : public CatalogTest
{
protected:
    // The fault hook is cleared before the base teardown, so a hook set by one test never reaches
    // the next.
    void TearDown() override
    {
        SetProviderMergeFault({});
        CatalogTest::TearDown();
    }

    // In the XML backend the price database lives under settings/defaults of the settings
    // document.
    pugi::xml_node Defaults() { return XmlSelectNode(*Main()->GetSettingsDom(), "settings/defaults"); }
    CADODatabase *Db() { return g_Settings.GetMainConnection(); }

    // Also checks that the merge reports the provider's kind as touched: the type, with bit 16
    // added for aux providers, so type 64 gives 64, or 65,600 when aux.
    bool Merge(CWebProvider &provider, const char *xml, const std::atomic<bool> *stop = nullptr,
               QStringList *texts = nullptr)
    {
        CProviderMerge merge(provider, stop);
        if (texts)
            merge.SetStatusSink([texts](const QString &t) { *texts << t; });
        const bool ok = merge.MergeProviderData(Data(xml));
        EXPECT_TRUE(merge.TouchedKinds().contains(provider.type | (provider.aux ? 1 << 16 : 0)));
        return ok;
    }

    // Reads every record into Rec from whichever backend the test runs on. SQL rows come ordered
    // by id, so the comparisons by index in the fault and deep-file tests line up.
    QList<Rec> Records()
    {
        QList<Rec> out;
        if (!IsSql()) {
            XmlForEachElement(Defaults(), false, [&](pugi::xml_node n) {
                const bool item = std::strcmp(n.name(), "item") == 0;
                if (!item && std::strcmp(n.name(), "subitem") != 0)
                    return;
                Rec r;
                r.id = LeadingInt(n.attribute("id").value());
                // A direct child of defaults is top level and gets parent 0.
                r.parent = n.parent() == Defaults() ? 0 : LeadingInt(n.parent().attribute("id").value());
                r.order = LeadingInt(n.attribute("order").value());
                r.category = item;
                r.name = QString::fromUtf8(n.attribute("name").value());
                r.code = QString::fromUtf8(n.attribute("code").value());
                r.provider = LeadingInt(n.attribute("provider_id").value());
                r.root = LeadingInt(n.attribute("provider_root").value()) == 1;
                out << r;
            });
            return out;
        }
        CADORecordset rs(Db());
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT [id], [parent_id], [order], [category], [name], [code], "
                                           "[provider_id], [provider_root] FROM [tblExpenses] ORDER BY [id]"),
                            CADORecordset::openQuery));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            Rec r;
            int v = 0;
            // Each id column is read into the int v and then widened into the qint64 field.
            rs.GetFieldValue(QStringLiteral("id"), v), r.id = v;
            rs.GetFieldValue(QStringLiteral("parent_id"), v), r.parent = v;
            rs.GetFieldValue(QStringLiteral("order"), r.order);
            rs.GetFieldValue(QStringLiteral("category"), v), r.category = v == 1;
            rs.GetFieldValue(QStringLiteral("name"), r.name);
            rs.GetFieldValue(QStringLiteral("code"), r.code);
            rs.GetFieldValue(QStringLiteral("provider_id"), v), r.provider = v;
            rs.GetFieldValue(QStringLiteral("provider_root"), v), r.root = v == 1;
            out << r;
        }
        return out;
    }

    QList<Price> Prices()
    {
        QList<Price> out;
        if (!IsSql()) {
            // .//price finds prices at any depth under defaults, not only at the top level.
            for (const pugi::xpath_node &x : XmlSelectNodes(Defaults(), ".//price")) {
                const pugi::xml_node n = x.node();
                Price p;
                p.id = LeadingInt(n.attribute("id").value());
                p.parent = LeadingInt(n.parent().attribute("id").value());
                p.order = LeadingInt(n.attribute("order").value());
                // XML keeps amounts as formatted text, as AddUserPrice writes them with
                // FormatNumber, so they are parsed back.
                p.amount = ParseNumberBstr(QString::fromUtf8(n.attribute("amount").value()));
                p.date = LeadingInt(n.attribute("date_modified").value());
                p.source = QString::fromUtf8(n.attribute("source").value());
                p.group = LeadingInt(n.attribute("price_group").value());
                p.provider = LeadingInt(n.attribute("provider_id").value());
                out << p;
            }
            return out;
        }
        CADORecordset rs(Db());
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT [id], [parent_id], [order], [amount], [date_modified], [source], "
                                           "[price_group], [provider_id] FROM [tblExpensesPrices] ORDER BY [id]"),
                            CADORecordset::openQuery));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            Price p;
            int v = 0;
            rs.GetFieldValue(QStringLiteral("id"), v), p.id = v;
            rs.GetFieldValue(QStringLiteral("parent_id"), v), p.parent = v;
            rs.GetFieldValue(QStringLiteral("order"), p.order);
            rs.GetFieldValue(QStringLiteral("amount"), p.amount);
            QDateTime modified;
            if (!rs.IsFieldNull(QStringLiteral("date_modified")) &&
                rs.GetFieldValue(QStringLiteral("date_modified"), modified))
                p.date = DayNumber(modified.date());
            rs.GetFieldValue(QStringLiteral("source"), p.source);
            rs.GetFieldValue(QStringLiteral("price_group"), p.group);
            rs.GetFieldValue(QStringLiteral("provider_id"), v), p.provider = v;
            out << p;
        }
        return out;
    }

    // The one record of that name (a test failure when there are several).
    Rec Named(const QString &name)
    {
        QList<Rec> found;
        for (const Rec &r : Records())
            if (r.name == name)
                found << r;
        EXPECT_EQ(found.size(), 1) << qPrintable(name);
        return found.value(0);
    }
    int CountNamed(const QString &name)
    {
        int n = 0;
        for (const Rec &r : Records())
            n += r.name == name;
        return n;
    }
    // The prices are sorted by order. The user's prices are written with order 9, so in these
    // tests they sort after the provider's, and prices.last() is the user's.
    QList<Price> PricesOf(qint64 resource)
    {
        QList<Price> out;
        for (const Price &p : Prices())
            if (p.parent == resource)
                out << p;
        std::sort(out.begin(), out.end(), [](const Price &a, const Price &b) { return a.order < b.order; });
        return out;
    }

    // A record of the user's own (no provider) under the parent.
    qint64 AddUserRecord(qint64 parent, bool category, const QString &name, int order)
    {
        if (!IsSql()) {
            // The parent is found by its id at any depth through an XPath variable.
            pugi::xml_node p = XmlSelectNode(*Main()->GetSettingsDom(), "//*[@id=$id]", {{"id", QString::number(parent)}});
            pugi::xml_node n = p.append_child(category ? "item" : "subitem");
            const int id = XmlNewUniqueId(*Main()->GetSettingsDom());
            n.append_attribute("id") = id;
            n.append_attribute("order") = order;
            n.append_attribute("type") = 64;
            n.append_attribute("name") = name.toUtf8().constData();
            return id;
        }
        // The dialect builds an insert that returns the new id. The parameters below are added in
        // the same order as the column list.
        CADOCommand insert(Db(), Db()->Dialect().InsertReturningId(
                                     QStringLiteral("tblExpenses"),
                                     {QStringLiteral("parent_id"), QStringLiteral("order"), QStringLiteral("category"),
                                      QStringLiteral("type"), QStringLiteral("name")}));
        for (const QVariant &v : {QVariant(parent), QVariant(order), QVariant(category ? 1 : 0), QVariant(64),
                                  QVariant(name)})
            insert.AddParameter(v);
        EXPECT_TRUE(insert.Execute()) << qPrintable(insert.GetLastError());
        return insert.GetResult().toLongLong();
    }
    // The date is a day number, which SQL stores as the start of that day. The fixed order 9
    // places the price last in PricesOf.
    void AddUserPrice(qint64 resource, double amount, int date, const QString &source, int group)
    {
        if (!IsSql()) {
            pugi::xml_node r =
                XmlSelectNode(*Main()->GetSettingsDom(), "//*[@id=$id]", {{"id", QString::number(resource)}});
            pugi::xml_node n = r.append_child("price");
            n.append_attribute("id") = XmlNewUniqueId(*Main()->GetSettingsDom());
            n.append_attribute("order") = 9;
            n.append_attribute("amount") = FormatNumber(amount, 2).toUtf8().constData();
            n.append_attribute("date_modified") = date;
            n.append_attribute("source") = source.toUtf8().constData();
            n.append_attribute("price_group") = group;
            return;
        }
        EXPECT_TRUE(Db()->Execute(QStringLiteral("INSERT INTO [tblExpensesPrices] ([parent_id], [order], [amount], "
                                                 "[date_modified], [source], [price_group]) VALUES (?, 9, ?, ?, ?, ?)"),
                                  {resource, amount, DateFromDayNumber(date).startOfDay(), source, group}));
    }

    // The provider's data merged once, with the user's additions made after.
    void MergeAndAddUserData(CWebProvider &provider)
    {
        // An assertion failure here returns only from this helper; the calling test then
        // continues.
        ASSERT_TRUE(Merge(provider, kFirstData));
        const qint64 root = Named(provider.name).id;
        AddUserPrice(Named(QStringLiteral("Betons B20")).id, 80, 45000, QStringLiteral("Mans"), 3);
        AddUserPrice(Named(QStringLiteral("Smiltis")).id, 11.5, 45001, QStringLiteral("Mans 2"), 0);
        AddUserPrice(Named(QStringLiteral("Bez cenas")).id, 3.25, 45002, QStringLiteral("Mans 3"), 2);
        AddUserPrice(Named(QStringLiteral("Dēlis")).id, 6, 45003, QStringLiteral("Mans 4"), 1);
        AddUserRecord(root, true, QStringLiteral("Mani"), 5);
        AddUserRecord(root, false, QStringLiteral("Mans resurss"), 7);
        AddUserRecord(Named(QStringLiteral("Betona maisījumi")).id, false, QStringLiteral("Mans betons"), 9);
    }
};

} // namespace

TEST_P(ProviderMergeTest, FirstMergePutsTheRootOnTop)
{
    CWebProvider provider = Provider();
    // Named records a failure if the name is missing or appears more than once.
    const int materialsOrder = Named(QStringLiteral("Materiāli")).order;
    QStringList texts;
    ASSERT_TRUE(Merge(provider, kFirstData, nullptr, &texts));
    // The status sink first receives the analysing text and ends with the saving text at 100%.
    EXPECT_EQ(texts.value(0), LoadString(kIdsProviderAnalysing));
    EXPECT_EQ(texts.last(), LoadString(kIdsProviderSaving) + QStringLiteral(" [100%]"));
    EXPECT_EQ(provider.percent, 100);

    const Rec root = Named(provider.name);
    EXPECT_TRUE(root.root);
    EXPECT_EQ(root.parent, 0);
    EXPECT_EQ(root.order, 0);
    // The new root takes order 0 at the top level, so the existing top-level category moves down
    // by one.
    EXPECT_EQ(Named(QStringLiteral("Materiāli")).order, materialsOrder + 1);
    EXPECT_EQ(Named(QStringLiteral("Betona maisījumi")).parent, root.id);
    // The second provider category gets order 1, so orders under a parent count from 0.
    EXPECT_EQ(Named(QStringLiteral("Koks")).order, 1);

    const Rec concrete = Named(QStringLiteral("Betons B20"));
    EXPECT_EQ(concrete.parent, Named(QStringLiteral("Betona maisījumi")).id);
    EXPECT_EQ(concrete.provider, 310001);
    const QList<Price> prices = PricesOf(concrete.id);
    ASSERT_EQ(prices.size(), 2);
    EXPECT_DOUBLE_EQ(prices[0].amount, 70.5);
    EXPECT_EQ(prices[0].group, 2);
    // The price without a price_group comes back as group 1.
    EXPECT_EQ(prices[1].group, 1);
    EXPECT_EQ(prices[0].source, provider.description_lt);
    EXPECT_EQ(prices[0].provider, 310001);
    EXPECT_EQ(prices[0].date, DayNumber(QDate::currentDate()));
    ASSERT_EQ(PricesOf(Named(QStringLiteral("Smiltis")).id).size(), 1);
    EXPECT_DOUBLE_EQ(PricesOf(Named(QStringLiteral("Smiltis")).id)[0].amount, 12);
    EXPECT_TRUE(PricesOf(Named(QStringLiteral("Bez cenas")).id).isEmpty());
}

TEST_P(ProviderMergeTest, RepeatedMergeKeepsTheUsersRecordsAndPrices)
{
    CWebProvider provider = Provider();
    MergeAndAddUserData(provider);
    const Rec rootBefore = Named(provider.name);
    // The root is renamed before the second merge. Finding it again under the new name with the
    // old id and order shows that the root is matched by provider rather than by name, and that
    // its name is updated.
    provider.name = QStringLiteral("Piegādātājs A (jauns)");

    ASSERT_TRUE(Merge(provider, kSecondData));
    const Rec root = Named(provider.name);
    EXPECT_EQ(root.id, rootBefore.id);
    EXPECT_EQ(root.order, rootBefore.order);
    EXPECT_EQ(root.parent, 0);
    EXPECT_EQ(CountNamed(QStringLiteral("Betons B20")), 1);
    // Dēlis is gone from the provider's data. Because the user priced it, it is kept further down
    // under another name.
    EXPECT_EQ(CountNamed(QStringLiteral("Dēlis")), 0);

    // The user's category follows the provider's two.
    const Rec mine = Named(QStringLiteral("Mani"));
    EXPECT_EQ(mine.parent, root.id);
    // The provider's two categories take orders 0 and 1, so the user's category comes after them.
    EXPECT_GE(mine.order, 2);
    // The user's resources directly under the root, and the one the user
    // put into a provider category, are under the root.
    EXPECT_EQ(Named(QStringLiteral("Mans resurss")).parent, root.id);
    EXPECT_EQ(Named(QStringLiteral("Mans betons")).parent, root.id);

    // Kept by code, by name and category, and on a resource without a price.
    struct Expect
    {
        const char *resource;
        int providerPrices;
        double amount;
        int date;
        const char *source;
        int group;
    };
    // Expected provider prices come from kSecondData: one for Betons B20, one for Smiltis (amount
    // 13) and none for Bez cenas. The user's price must follow them unchanged.
    for (const Expect &e : {Expect{"Betons B20", 1, 80, 45000, "Mans", 3}, Expect{"Smiltis", 1, 11.5, 45001, "Mans 2", 0},
                            Expect{"Bez cenas", 0, 3.25, 45002, "Mans 3", 2}}) {
        SCOPED_TRACE(e.resource);
        const QList<Price> prices = PricesOf(Named(QString::fromUtf8(e.resource)).id);
        // The user's price is added to the provider's prices; it replaces none of them.
        ASSERT_EQ(prices.size(), e.providerPrices + 1);
        const Price &kept = prices.last();
        EXPECT_EQ(kept.provider, 0);
        EXPECT_DOUBLE_EQ(kept.amount, e.amount);
        EXPECT_EQ(kept.date, e.date);
        EXPECT_EQ(kept.source, QString::fromUtf8(e.source));
        EXPECT_EQ(kept.group, e.group);
    }
    // The board's price is in the category of unattached records.
    const Rec unattached = Named(LoadString(kIdsProviderUnattachedPrices));
    EXPECT_EQ(unattached.parent, root.id);
    // The removed resource's new name joins its old category and its own name with " - ", and it
    // keeps its code.
    const Rec board = Named(QStringLiteral("Koks - Dēlis"));
    EXPECT_EQ(board.parent, unattached.id);
    EXPECT_EQ(board.code, QStringLiteral("P-4"));
    ASSERT_EQ(PricesOf(board.id).size(), 1);
    EXPECT_DOUBLE_EQ(PricesOf(board.id)[0].amount, 6);
    EXPECT_EQ(PricesOf(board.id)[0].source, QStringLiteral("Mans 4"));
}

TEST_P(ProviderMergeTest, TwoProvidersKeepTheirUserPricesApart)
{
    CWebProvider first = Provider(310001, QStringLiteral("A"));
    CWebProvider second = Provider(310002, QStringLiteral("B"));
    ASSERT_TRUE(Merge(first, kFirstData));
    ASSERT_TRUE(Merge(second, kFirstData));
    // Both providers have the same names, so Named would find two of each. This walks from the
    // root to the category and then to the resource, giving 0 if no match is found.
    const auto concreteOf = [&](const QString &rootName) {
        const qint64 root = Named(rootName).id;
        qint64 category = 0;
        for (const Rec &r : Records())
            if (r.parent == root && r.name == u"Betona maisījumi")
                category = r.id;
        for (const Rec &r : Records())
            if (r.parent == category && r.name == u"Betons B20")
                return r.id;
        return qint64(0);
    };
    AddUserPrice(concreteOf(QStringLiteral("A")), 80, 45000, QStringLiteral("A lietotājs"), 1);
    ASSERT_TRUE(Merge(second, kSecondData));
    ASSERT_TRUE(Merge(first, kSecondData));
    // B gets only the one provider price of kSecondData. The price the user put on A's concrete
    // does not move to B.
    EXPECT_EQ(PricesOf(concreteOf(QStringLiteral("B"))).size(), 1);
    const QList<Price> a = PricesOf(concreteOf(QStringLiteral("A")));
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[1].source, QStringLiteral("A lietotājs"));
}

TEST_P(ProviderMergeTest, AFailureHalfwayLeavesTheTablesAsBefore)
{
    // Only the SQL backend has merge steps the fault hook can fail.
    if (!IsSql())
        GTEST_SKIP() << "the XML merge has no failing step";
    CWebProvider provider = Provider();
    MergeAndAddUserData(provider);
    const QList<Rec> records = Records();
    const QList<Price> prices = Prices();
    int written = 0;
    // Steps other than "record" always continue. The "record" step continues on writes 1 and 2 and
    // fails on write 3, so written ends at 3.
    SetProviderMergeFault([&](const char *step) { return std::strcmp(step, "record") != 0 || ++written < 3; });
    EXPECT_FALSE(Merge(provider, kSecondData));
    EXPECT_EQ(written, 3);
    const QList<Rec> after = Records();
    ASSERT_EQ(after.size(), records.size());
    for (int i = 0; i < records.size(); ++i)
        EXPECT_TRUE(after[i].id == records[i].id && after[i].parent == records[i].parent &&
                    after[i].order == records[i].order && after[i].name == records[i].name)
            << qPrintable(records[i].name);
    const QList<Price> pricesAfter = Prices();
    ASSERT_EQ(pricesAfter.size(), prices.size());
    for (int i = 0; i < prices.size(); ++i)
        EXPECT_TRUE(pricesAfter[i].id == prices[i].id && pricesAfter[i].amount == prices[i].amount);
}

TEST_P(ProviderMergeTest, AStopAfterCollectingWritesNoDuplicates)
{
    CWebProvider provider = Provider();
    MergeAndAddUserData(provider);
    const int records = int(Records().size());
    const int prices = int(Prices().size());
    std::atomic<bool> stop{false};
    // The hook only raises the stop flag once the merge reports the "collected" step, and lets
    // every step continue. The stop is then seen before anything is written.
    SetProviderMergeFault([&](const char *step) {
        if (std::strcmp(step, "collected") == 0)
            stop = true;
        return true;
    });
    // The result is not checked; the tables must be unchanged either way.
    Merge(provider, kSecondData, &stop);
    EXPECT_EQ(Records().size(), records);
    EXPECT_EQ(Prices().size(), prices);
    // The category for unattached prices, which Dēlis's user price would need, must not have been
    // created.
    EXPECT_EQ(CountNamed(LoadString(kIdsProviderUnattachedPrices)), 0);

    // A stop before anything happens changes nothing either.
    EXPECT_FALSE(Merge(provider, kSecondData, &stop));
    EXPECT_EQ(Records().size(), records);
}

// A provider file 30,000 category levels deep (about a megabyte) is refused
// whole before anything is written, without meeting the end of the stack; it
// runs in a child process under an address-space and a time limit.
TEST_P(ProviderMergeTest, ADeepFileIsRefusedWhole)
{
    // In the parent process the test body runs again in a child limited to 1,073,741,824 bytes of
    // address space (1024 << 20) and a time limit of 60. The parent only checks that the child
    // passes.
    if (!InBoundedChild()) {
        ExpectPassesBounded({1024ll << 20, 60});
        return;
    }
    CWebProvider provider = Provider();
    MergeAndAddUserData(provider);
    const QList<Rec> records = Records();
    const QList<Price> prices = Prices();
    // Each opening tag is 28 bytes and each closing tag 7 bytes, so 30,000 levels make 1,050,000
    // bytes.
    constexpr int kLevels = 30000;
    QByteArray deep = "<item_root><item name=\"top\">";
    for (int i = 0; i < kLevels; ++i)
        deep += "<item category=\"1\" name=\"L\">";
    // The innermost resource reuses Betons B20's code, so accepting it would change existing data.
    deep += "<item name=\"Betons B20\" code=\"P-1\" amount=\"1\"/>";
    for (int i = 0; i < kLevels; ++i)
        deep += "</item>";
    deep += "</item></item_root>";
    EXPECT_FALSE(Merge(provider, deep.constData()));
    const QList<Rec> after = Records();
    ASSERT_EQ(after.size(), records.size());
    for (int i = 0; i < records.size(); ++i)
        EXPECT_TRUE(after[i].id == records[i].id && after[i].parent == records[i].parent &&
                    after[i].order == records[i].order && after[i].name == records[i].name)
            << qPrintable(records[i].name);
    EXPECT_EQ(Prices().size(), prices.size());
    // The provider's data as it was still merges.
    EXPECT_TRUE(Merge(provider, kSecondData));
}

// The road of the download: the provider list and the data in Base64
// chunks from the loopback service, merged into the price database.
TEST_P(ProviderMergeTest, FromTheServiceIntoThePriceDatabase)
{
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    // The web service address points at the loopback server only while this object lives.
    ScopedProfileValue endpoint(QStringLiteral("ws_server"), server.BaseUrl(), QString::fromLatin1(kWebServiceSection));
    const QByteArray data = QByteArray(kFirstData);
    // The three chunks are bytes 0–99, 100–249 and 250 to the end. This matches the <chunks>3 that
    // the provider list announces.
    const QList<QByteArray> chunks{data.left(100), data.mid(100, 150), data.mid(250)};
    HttpScript list;
    list.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><GetProvidersResponse "
                "xmlns=\"http://velm.lv/webservices\"><result><status>1</status><provider>"
                "<id>310003</id><name>Būvnieks SIA</name><date>45100</date><type>64</type><aux>0</aux>"
                "<description_lt>Būvnieka cenas</description_lt><items>6</items><chunks>3</chunks><status>1</status>"
                "</provider></result></GetProvidersResponse></soap:Body></soap:Envelope>";
    // The provider list is sent chunked in 64-byte pieces, which tests the service call on a body
    // that arrives in pieces.
    list.send = HttpScript::Send::Chunked;
    list.pieceSize = 64;
    server.Serve("GetProviders", list);
    // The handler answers both operations. GetProviders gets the list; any other request gets the
    // Base64 of the chunk named in its <Chunk> element.
    server.SetHandler([&](const HttpRecorded &request) {
        if (request.Operation() == "GetProviders")
            return list;
        HttpScript chunk;
        // 7 is the length of "<Chunk>". A number outside the list gives an empty chunk through
        // QList::value.
        const int from = request.body.indexOf("<Chunk>") + 7;
        const int number = request.body.mid(from, request.body.indexOf("</Chunk>") - from).toInt();
        chunk.body = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                     "<GetProviderDataResponse><GetProviderDataResult>" +
                     chunks.value(number).toBase64() +
                     "</GetProviderDataResult></GetProviderDataResponse></soap:Body></soap:Envelope>";
        return chunk;
    });

    pugi::xml_document answer;
    ASSERT_TRUE(CallWebServiceXml(QStringLiteral("GetProviders"), BuildServiceParams(true), answer));
    const pugi::xml_node entry = answer.child("result").child("provider");
    CWebProvider provider = ReadWebProvider(entry);
    ASSERT_EQ(provider.id, 310003u);
    ASSERT_EQ(provider.chunks, 3);
    QByteArray bytes;
    // Each chunk is requested with the provider id and its index. The decoded bytes are appended
    // in order and must rebuild kFirstData exactly.
    for (int i = 0; i < provider.chunks; ++i) {
        ServiceParams params = BuildServiceParams(true);
        params.append({QStringLiteral("ProviderID"), QString::number(provider.id)});
        params.append({QStringLiteral("Chunk"), QString::number(i)});
        QString text;
        ASSERT_TRUE(CallWebServiceText(QStringLiteral("GetProviderData"), params, text));
        bytes += QByteArray::fromBase64(text.toLatin1());
    }
    ASSERT_EQ(bytes, data);
    XmlDocPtr document = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(document.get(), bytes));

    // The merge is run twice on the same document with a user price added in between, so the
    // free-function path must also keep the user's price.
    ASSERT_TRUE(MergeProviderData(provider, document));
    EXPECT_TRUE(FindProviderRoot(provider.id));
    AddUserPrice(Named(QStringLiteral("Betons B20")).id, 81, 45050, QStringLiteral("Mans"), 2);
    ASSERT_TRUE(MergeProviderData(provider, document));
    const Rec root = Named(QStringLiteral("Būvnieks SIA"));
    EXPECT_TRUE(root.root);
    const Rec concrete = Named(QStringLiteral("Betons B20"));
    EXPECT_EQ(concrete.provider, 310003);
    const QList<Price> prices = PricesOf(concrete.id);
    // The two provider prices of Betons B20, 70.5 and 75, come first. The user's price, at order
    // 9, comes last.
    ASSERT_EQ(prices.size(), 3);
    EXPECT_EQ(prices[2].source, QStringLiteral("Mans"));
    EXPECT_DOUBLE_EQ(prices[2].amount, 81);
    EXPECT_EQ(prices[0].source, QStringLiteral("Būvnieka cenas"));
}

// Every test of the suite runs once for each catalogue backend, and each run is named by its
// backend.
INSTANTIATE_TEST_SUITE_P(Backend, ProviderMergeTest, VELM_CATALOG_BACKENDS, BackendParamName);
