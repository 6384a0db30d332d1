/*
 * Generates a synthetic catalogue from a CCatalogShape in two forms that carry the same ids, names
 * and values: XML text for the settings and norms documents, and rows inserted into database
 * tables. Each record type's ids start from a base of their own, so a benchmark can compute a key
 * from an index. The XML writers and the table filler walk sections, resources, prices, folders,
 * norms and expenses in the same order, using running counters r and n.
 */
#include "bench/CatalogGenerator.h"

#include "platform/AdoCommand.h"
#include "platform/AdoDatabase.h"

#include <QVariant>
#include <cstdio>

int SectionId(int s)
{
    return 1 + s;
}
int ResourceId(int r)
{
    return 100000 + r;
}
// A resource's prices are numbered consecutively; with two prices per resource, resource 3's
// second price is 1000000 + 3·2 + 1 = 1000007.
int PriceId(int r, int p, const CCatalogShape &shape)
{
    return 1000000 + r * shape.pricesPerResource + p;
}
int FolderId(int f)
{
    return 2000000 + f;
}
int NormId(int n)
{
    return 3000000 + n;
}
int ExpenseId(int n, int e, const CCatalogShape &shape)
{
    // With eight expenses per norm, norm 2's first expense is 4000000 + 2·8 + 0 = 4000016.
    return 4000000 + n * shape.expensesPerNorm + e;
}
QString ResourceName(int r)
{
    // The norms' expenses reuse these names by expense index, so every norm's e-th expense has
    // resource e's name.
    return QStringLiteral("Resurss Nr. %1 ēķ").arg(r);
}
QString ResourceCode(int r)
{
    return QStringLiteral("R-%1").arg(r);
}

namespace {

// Escapes &, double quote and < for a double-quoted attribute. The & goes first so that the
// entities added afterwards are not escaped a second time. The result starts with a space, ready
// to follow a tag name.
QByteArray Attr(const char *name, const QString &value)
{
    QByteArray v = value.toUtf8();
    v.replace('&', "&amp;").replace('"', "&quot;").replace('<', "&lt;");
    return QByteArray(" ") + name + "=\"" + v + '"';
}
QByteArray Attr(const char *name, int value)
{
    return QByteArray(" ") + name + "=\"" + QByteArray::number(value) + '"';
}

} // namespace

QByteArray GenerateSettingsXml(const CCatalogShape &shape)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<settings><defaults>";
    int r = 0;
    // Resources are numbered across sections by the running r, so section s holds resources
    // s·resourcesPerSection onward; a section and all its resources share the kind kCatalogKinds[s
    // % 4].
    for (int s = 0; s < shape.sections; ++s) {
        const int kind = kCatalogKinds[s % 4];
        xml += "<item" + Attr("id", SectionId(s)) + Attr("order", s) + Attr("type", kind) +
               Attr("name", QStringLiteral("Sadaļa %1").arg(s)) + ">";
        for (int i = 0; i < shape.resourcesPerSection; ++i, ++r) {
            xml += "<subitem" + Attr("id", ResourceId(r)) + Attr("order", i) + Attr("type", kind) +
                   Attr("name", ResourceName(r)) + Attr("code", ResourceCode(r)) + Attr("code_KQN_global", 500000 + r) +
                   Attr("unit", QStringLiteral("gab.")) + ">";
            for (int p = 0; p < shape.pricesPerResource; ++p)
                xml += "<price" + Attr("id", PriceId(r, p, shape)) + Attr("order", p) + Attr("amount", 10 + p) + "/>";
            xml += "</subitem>";
        }
        xml += "</item>";
    }
    xml += "</defaults><standart><item id=\"9\" name=\"Mani\"/></standart><clx_types/></settings>\n";
    return xml;
}

QByteArray GenerateNormsXml(const CCatalogShape &shape)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<item id=\"1\" name=\"Normatīvi\">";
    int n = 0;
    for (int f = 0; f < shape.normFolders; ++f) {
        // Norm numbers n run on across folders; type attributes are written only when typedNorms
        // is set, matching the null type column that the table filler writes otherwise.
        xml += "<item" + Attr("id", FolderId(f)) + Attr("order", f) +
               (shape.typedNorms ? Attr("type", 1) : QByteArray()) + Attr("name", QStringLiteral("Nodaļa %1").arg(f)) +
               ">";
        for (int i = 0; i < shape.normsPerFolder; ++i, ++n) {
            xml += "<item" + Attr("id", NormId(n)) + Attr("order", i) +
                   (shape.typedNorms ? Attr("type", 0) : QByteArray()) +
                   Attr("name", QStringLiteral("Normatīvs %1").arg(n)) + Attr("code", QStringLiteral("N-%1").arg(n)) +
                   Attr("unit", QStringLiteral("m3")) + Attr("amount", 1) + ">";
            for (int e = 0; e < shape.expensesPerNorm; ++e)
                xml += "<subitem" + Attr("id", ExpenseId(n, e, shape)) + Attr("order", e) +
                       Attr("type", kCatalogKinds[e % 4]) + Attr("name", ResourceName(e)) + Attr("count", 1) +
                       Attr("price", 5 + e) + "/>";
            xml += "</item>";
        }
        xml += "</item>";
    }
    xml += "</item>\n";
    return xml;
}

namespace {

// Binds the values to the command's ? markers by position, so their order must follow the column
// list; parameters are cleared first because each command is reused for every row.
bool Insert(CADOCommand &command, const QVariantList &values)
{
    command.ClearParameters();
    for (const QVariant &v : values)
        command.AddParameter(v);
    return command.Execute();
}

} // namespace

bool FillGeneratedTables(CADODatabase &db, const CCatalogShape &shape)
{
    // All rows go in one transaction. The ok flag stops every loop at the first failed insert, and
    // a failure rolls back every insert made here.
    if (!db.BeginTransaction())
        return false;
    CADOCommand expense(
        &db, QStringLiteral("INSERT INTO [tblExpenses] ([id], [parent_id], [order], [category], [type], "
                            "[name], [code], [code_KQN_global], [unit]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    CADOCommand price(&db, QStringLiteral("INSERT INTO [tblExpensesPrices] ([id], [parent_id], [order], [amount]) "
                                          "VALUES (?, ?, ?, ?)"));
    CADOCommand norm(&db, QStringLiteral("INSERT INTO [tblNorms] ([id], [parent_id], [order], [name], [code], [unit], "
                                         "[amount], [type]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Null unless typedNorms is set, just as the XML leaves out the type attribute in that case.
    const QVariant folderType = shape.typedNorms ? QVariant(1) : QVariant();
    const QVariant normType = shape.typedNorms ? QVariant(0) : QVariant();
    CADOCommand normExpense(&db, QStringLiteral("INSERT INTO [tblNormsExpenses] ([id], [parent_id], [order], [type], "
                                                "[name], [count], [price]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    bool ok = true;
    int r = 0;
    for (int s = 0; s < shape.sections && ok; ++s) {
        const int kind = kCatalogKinds[s % 4];
        // A section row has no parent, category 1 and null code, global code and unit; its
        // resources have category 0 and the section as their parent.
        ok = Insert(expense, {SectionId(s), QVariant(), s, 1, kind, QStringLiteral("Sadaļa %1").arg(s), QVariant(),
                              QVariant(), QVariant()});
        for (int i = 0; i < shape.resourcesPerSection && ok; ++i, ++r) {
            ok = Insert(expense, {ResourceId(r), SectionId(s), i, 0, kind, ResourceName(r), ResourceCode(r), 500000 + r,
                                  QStringLiteral("gab.")});
            for (int p = 0; p < shape.pricesPerResource && ok; ++p)
                ok = Insert(price, {PriceId(r, p, shape), ResourceId(r), p, 10.0 + p});
        }
    }
    int n = 0;
    for (int f = 0; f < shape.normFolders && ok; ++f) {
        ok = Insert(norm, {FolderId(f), QVariant(), f, QStringLiteral("Nodaļa %1").arg(f), QVariant(), QVariant(),
                           QVariant(), folderType});
        for (int i = 0; i < shape.normsPerFolder && ok; ++i, ++n) {
            ok = Insert(norm, {NormId(n), FolderId(f), i, QStringLiteral("Normatīvs %1").arg(n),
                               QStringLiteral("N-%1").arg(n), QStringLiteral("m3"), 1.0, normType});
            for (int e = 0; e < shape.expensesPerNorm && ok; ++e)
                ok = Insert(normExpense, {ExpenseId(n, e, shape), NormId(n), e, kCatalogKinds[e % 4], ResourceName(e),
                                          1.0, 5.0 + e});
        }
    }
    if (!ok) {
        std::fprintf(stderr, "filling the tables failed: %s\n", qPrintable(db.GetLastError()));
        db.RollbackTransaction();
        return false;
    }
    // Returns the commit's own result, so a failed commit also reports false.
    return db.CommitTransaction();
}
