/*
 * Fills a database with generated actual-cost data for benchmarks and tests. GenerateActualCost
 * ensures the schema, then writes each object as a generated estimate through the estimate writer.
 * Inside one transaction it then adds partners, materials, a chart of accounts and employees. For
 * each live object it adds orders, procured amounts, expense accounts, time periods and
 * timesheets, and finally cost-document lines. Random choices follow the shape's seed.
 * CFixtureDatabase creates a scratch database, opens it and runs the generator on it.
 */
#include "bench/ActualCostGenerator.h"

#include "actualcost/DeFactoDb.h"
#include "actualcost/EstimateWriter.h"
#include "core/DatabaseSchema.h"
#include "core/Dates.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "platform/Transaction.h"

#include <QDate>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The live rows of an object's table: ids with the columns asked for.
std::vector<QVariantList> Rows(CADODatabase &db, const QString &sql, const QVariantList &params, int columns)
{
    std::vector<QVariantList> rows;
    CADORecordset rs(&db);
    // A query that does not open yields no rows rather than an error, so callers only see an empty
    // result.
    if (!rs.Open(sql, CADORecordset::openQuery, params))
        return rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i) {
            QVariant value;
            // Columns are read by position through their names, so each row holds the SELECT's
            // first columns in order.
            rs.GetFieldValue(rs.GetFieldName(i), value);
            row << value;
        }
        rows.push_back(row);
    }
    return rows;
}

// Each object's estimate gets its own seed, shape.seed*1000+index; seed 7 with index 2 gives 7002.
// The header's nr and object attributes become "O-n" and "Objekts n", with n counting from 1. It
// returns an empty string on success, or a message saying which step failed.
QString WriteObject(CADODatabase &db, const ActualCostShape &shape, int index)
{
    EstimateShape estimate = shape.estimate;
    estimate.seed = shape.seed * 1000 + uint32_t(index);
    XmlDocPtr dom = MakeXmlDoc();
    if (!XmlLoadXml(dom.get(), GenerateEstimate(estimate)))
        return QStringLiteral("the generated estimate does not load");
    pugi::xml_node header = dom->select_node("data_file/general/document").node();
    // When the generated XML has no document header, one is appended under general.
    if (!header)
        header = dom->document_element().child("general").append_child("document");
    // Each attribute is removed before it is appended, so the header keeps only one attribute of
    // each name.
    header.remove_attribute("nr");
    header.append_attribute("nr") = QStringLiteral("O-%1").arg(index + 1).toUtf8().constData();
    header.remove_attribute("object");
    header.append_attribute("object") = QStringLiteral("Objekts %1").arg(index + 1).toUtf8().constData();
    CVelmDoc doc;
    if (!doc.SetDom(dom))
        return QStringLiteral("the generated estimate is refused");
    CDomEstimateTree tree(doc);
    CEstimateCalc calc;
    if (!calc.Attach(&doc, &tree))
        return QStringLiteral("no calculator");
    // Two yes answers are scripted for messages shown during the save. The last message text goes
    // into the error when the object is not written.
    CScriptedMessages messages;
    messages.Answer(IDYES);
    messages.Answer(IDYES);
    CEstimateWriter writer(&db, doc, tree, calc);
    // The item number written for each tree item is the tree's item data, as decimal text.
    writer.SetItemNumbers([&tree](TreeItem item) { return QString::number(tree.GetItemData(item)); });
    if (writer.Save() != CEstimateWriter::Result::Written)
        return QStringLiteral("object %1 not written: %2").arg(index + 1).arg(messages.LastText());
    return {};
}

} // namespace

QString GenerateActualCost(CADODatabase &db, const ActualCostShape &shape)
{
    QString error;
    if (!EnsureSchema(db, &error))
        return error;
    for (int i = 0; i < shape.objects; ++i)
        if (const QString problem = WriteObject(db, shape, i); !problem.isEmpty())
            return problem;

    std::mt19937 random(shape.seed);
    // pick(n) is a random index below n, or 0 for an empty range. Callers still check for empty
    // vectors before indexing.
    const auto pick = [&random](size_t count) { return count ? size_t(random() % count) : 0; };
    // Dates are day numbers counted from 2024-01-01. days spans three 365-day years for the
    // cost-document dates.
    const int firstDay = DayNumber(QDate(2024, 1, 1));
    const int days = 3 * 365;

    CTransaction transaction(&db);
    CDfStatements sql(&db);
    // ok starts as whether the transaction opened. Every loop tests it, so the first failed insert
    // stops all further writes, and Finish receives that outcome.
    bool ok = transaction.IsOpen();

    std::vector<qint64> partners;
    for (int i = 0; ok && i < shape.partners; ++i) {
        // The code is zero-padded to ten digits, so partner 1 gets LV40000000001.
        const qint64 id =
            sql.Insert("tblPPR_Partners", {{"name", QStringLiteral("SIA Partneris %1").arg(i + 1)},
                                           {"code", QStringLiteral("LV4%1").arg(i + 1, 10, 10, QLatin1Char('0'))}});
        // Insert returns the new row's id, and 0 is taken as failure.
        ok = id != 0;
        partners.push_back(id);
    }
    for (int i = 0; ok && i < shape.materials; ++i)
        ok = sql.Insert("tblPPR_Materials", {{"name", QStringLiteral("Materiāls %1").arg(i + 1)}}) != 0;

    // The chart of accounts: groups with their accounts.
    std::vector<qint64> accounts;
    // Groups have parent_id 0, and each account's parent_id is its group's id. With two groups of
    // three accounts, the codes run 1, 1.1–1.3, 2, 2.1–2.3, and accounts collects the six account
    // ids.
    for (int g = 0; ok && g < shape.accountGroups; ++g) {
        const qint64 group = sql.Insert("tblAccountsPlan", {{"parent_id", 0},
                                                            {"order", g},
                                                            {"name", QStringLiteral("Grupa %1").arg(g + 1)},
                                                            {"code", QString::number(g + 1)},
                                                            {"active", 1}});
        ok = group != 0;
        for (int a = 0; ok && a < shape.accountsPerGroup; ++a) {
            const qint64 account =
                sql.Insert("tblAccountsPlan", {{"parent_id", group},
                                               {"order", a},
                                               {"name", QStringLiteral("Konts %1.%2").arg(g + 1).arg(a + 1)},
                                               {"code", QStringLiteral("%1.%2").arg(g + 1).arg(a + 1)},
                                               {"active", 1}});
            ok = account != 0;
            accounts.push_back(account);
        }
    }

    // Objects are read back after writing, ordered by id and skipping deleted rows. Live rows
    // already in the database are included too.
    const std::vector<QVariantList> objects =
        Rows(db, QStringLiteral("SELECT [id] FROM [tblDocs] WHERE [deleted]=0 ORDER BY [id]"), {}, 1);
    std::vector<qint64> persons;
    // Hourly rates cycle from 8 to 14 with the employee's index.
    for (int i = 0; ok && i < shape.employees; ++i) {
        const qint64 id = sql.Insert("tblTimeTablePersons", {{"name", QStringLiteral("Vārds%1").arg(i + 1)},
                                                             {"surname", QStringLiteral("Uzvārds%1").arg(i + 1)},
                                                             {"code", QStringLiteral("010101-%1").arg(10000 + i)},
                                                             {"rate", 8.0 + i % 7}});
        ok = id != 0;
        persons.push_back(id);
    }

    std::vector<std::pair<qint64, std::vector<QVariantList>>> objectRows;
    for (const QVariantList &object : objects) {
        if (!ok)
            break;
        // For each object, the resource rows carry id, parent_id, type and name_clx in that order;
        // later steps index them as 0 to 3.
        const qint64 doc = object[0].toLongLong();
        const std::vector<QVariantList> items =
            Rows(db, QStringLiteral("SELECT [id] FROM [tblDocsItems] WHERE [deleted]=0 AND [doc_id]=? AND [type]=0"),
                 {doc}, 1);
        const std::vector<QVariantList> resources =
            Rows(db,
                 QStringLiteral("SELECT [id], [parent_id], [type], [name_clx] FROM [tblDocsItemsExpenses] WHERE "
                                "[deleted]=0 AND [doc_id]=? ORDER BY [id]"),
                 {doc}, 4);
        // The object's document records how many order periods and timesheet periods it has.
        ok =
            db.Execute(QStringLiteral("UPDATE [tblDocs] SET [iepirkumi_periods]=?, [timetable_periods]=? WHERE [id]=?"),
                       {shape.orders, shape.timePeriods, doc});
        // Order periods are 30 days apart from the first day. Each gets a random partner, or 0
        // when there are none.
        for (int o = 0; ok && o < shape.orders; ++o)
            ok = sql.Insert("tblIepirkumiPeriods",
                            {{"doc_id", doc},
                             {"period", o},
                             {"date", firstDay + o * 30},
                             {"partner_id", partners.empty() ? 0 : partners[pick(partners.size())]},
                             {"visible", 1}}) != 0;
        // Procured quantities on every fourth resource, each account once per name.
        QSet<QString> accounted;
        // Every fourth resource, starting with the first, gets an amount from 1 to 50 in every
        // second order period; with 5 orders, that is periods 0, 2 and 4.
        for (size_t r = 0; ok && r < resources.size(); r += 4)
            for (int o = 0; ok && o < shape.orders; o += 2)
                ok = sql.Insert("tblDocsItemsExpensesIepirkumi", {{"doc_id", doc},
                                                                  {"parent_id", resources[r][0]},
                                                                  {"zidezarir", o},
                                                                  {"amount", double(1 + pick(50))}}) != 0;
        // Each distinct resource name gets one random account per object. The name set is local to
        // the object, so the same name is accounted again in the next object.
        for (size_t r = 0; ok && r < resources.size(); ++r) {
            const QString name = resources[r][3].toString();
            if (accounted.contains(name) || accounts.empty())
                continue;
            accounted.insert(name);
            ok = sql.Insert(
                     "tblAccounts",
                     {{"doc_id", doc}, {"expenses_name", name}, {"account_id", accounts[pick(accounts.size())]}}) != 0;
        }
        // Employees on the labour resources, hours in every period.
        for (int p = 0; ok && p < shape.timePeriods; ++p)
            ok = sql.Insert("tblTimeTablePeriods", {{"doc_id", doc},
                                                    {"period", p},
                                                    {"caption", QStringLiteral("%1. periods").arg(p + 1)},
                                                    {"date", firstDay + p * 30},
                                                    {"visible", 1}}) != 0;
        int assigned = 0;
        for (size_t r = 0; ok && r < resources.size() && assigned < 200; ++r) {
            // Only resources whose type is 32 get a person, at most 200 per object. The
            // assignment's id becomes the parent of its hours, which range from 0 to 159 in each
            // period.
            if (resources[r][2].toInt() != 32 || persons.empty())
                continue;
            ++assigned;
            const qint64 assignment = sql.Insert(
                "tblDocsItemsExpensesTimeTablePersons",
                {{"doc_id", doc}, {"parent_id", resources[r][0]}, {"person_id", persons[pick(persons.size())]}});
            ok = assignment != 0;
            for (int p = 0; ok && p < shape.timePeriods; ++p)
                ok = sql.Insert(
                         "tblDocsItemsExpensesTimeTable",
                         {{"doc_id", doc}, {"parent_id", assignment}, {"period", p}, {"amount", double(pick(160))}}) !=
                     0;
        }
        objectRows.emplace_back(doc, resources);
        Q_UNUSED(items);
    }

    // Cost-document lines: ten to a document, spread over the objects.
    for (int i = 0; ok && i < shape.pprLines && !objectRows.empty(); ++i) {
        // Each line picks a random object. An object without resources is skipped without
        // inserting, so fewer than pprLines rows can be written.
        const auto &[doc, resources] = objectRows[pick(objectRows.size())];
        if (resources.empty())
            continue;
        const QVariantList &resource = resources[pick(resources.size())];
        const int document = i / 10;
        // The line points at the resource's parent through doc_item_id and at the resource itself
        // through expenses_id, and carries its name. The amount runs from 1 to 100, and the price
        // from 0.5 to 100.4 in steps of 0.1.
        ok = sql.Insert("tblPPR", {{"doc_id", doc},
                                   {"number", QStringLiteral("PPR-%1").arg(document + 1)},
                                   {"date", firstDay + int((document * 7919) % days)},
                                   {"partner_id", partners.empty() ? -1 : partners[size_t(document) % partners.size()]},
                                   {"doc_item_id", resource[1]},
                                   {"expenses_id", resource[0]},
                                   {"expenses_name_ex", resource[3]},
                                   {"amount", double(1 + pick(100))},
                                   {"unit", QStringLiteral("gab.")},
                                   {"price", 0.5 + double(pick(1000)) / 10.0},
                                   {"discount", 0.0}}) != 0;
    }
    // If the transaction cannot finish, the database's last error is returned with a prefix.
    if (!transaction.Finish(ok))
        return QStringLiteral("the generated rows were not written: ") + db.GetLastError();
    return {};
}

CFixtureDatabase::~CFixtureDatabase()
{
    // The connection is closed when the fixture goes away.
    db.Close();
}

// Creates a scratch database, PostgreSQL when asked, and opens it. An empty connection string from
// the scratch creator counts as failure with no message printed here; a connection that will not
// open prints "no database".
bool CFixtureDatabase::Open(bool postgres)
{
    connection = scratch.Create(postgres);
    if (connection.isEmpty())
        return false;
    if (!db.Open(connection)) {
        std::fprintf(stderr, "no database\n");
        return false;
    }
    return true;
}

// Opens, then generates. A generation error is printed to stderr, and the result is false.
bool CFixtureDatabase::Generate(bool postgres, const ActualCostShape &shape)
{
    if (!Open(postgres))
        return false;
    if (const QString error = GenerateActualCost(db, shape); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}
