/*
 * Implements the report procedures as C++ functions over the database. Each spDF_Rep_* reads
 * positional parameters and queries the live booked lines, the chart of accounts, estimate
 * resources or time-table hours. It then groups and totals them in memory and fills a CDfRows
 * table whose column names the report levels read. ReadLines builds the line query from a
 * LineFilter, and AddDocuments and AddLines produce the document and line levels that several
 * reports share. SQL only narrows what is read; many procedures then re-check membership with a
 * predicate given to Select. Every procedure clears out first and returns false on too few
 * parameters or a failed query; sums are rounded to cents only as they are written out.
 */
#include "actualcost/ReportProcedures.h"

#include "actualcost/DeFactoReport.h"
#include "actualcost/PlannedResource.h"
#include "actualcost/Procedures.h"
#include "core/Numbers.h"
#include "platform/AdoDatabase.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// ---- Booked lines ----

// Which live lines a level reads. The period always applies; the rest only
// when set.
struct LineFilter
{
    // Inclusive bounds on the line's day number; the defaults span 0 to 65535.
    int from = 0;
    int to = 65535;
    int object = 0;  // 0: all
    int partner = 0; // 0: all
    // The partner of a partner row: 0 asks for the lines without one.
    std::optional<int> exactPartner;
    // One document.
    std::optional<QString> number;
    // The document's day, used only together with number.
    int date = 0;
    // Object, item and partner texts of every line, for the line levels.
    bool details = false;
    // The line's own texts (number, names, unit, partner); the levels that
    // only add up leave them out, which makes reading many lines cheap.
    bool texts = true;
    // Narrowing the rows read; the procedures still check every line.
    std::optional<int> kind;
    std::optional<QString> name;
    bool byResourceName = false; // the name is the resource's, not the line's own
    std::optional<int> account;
    // Lines of these accounts only (none: no narrowing).
    std::vector<int> accounts;
};

// One booked line as ReadLines fills it. The text fields stay empty or NULL unless the filter
// asked for texts, and the object and item fields unless it asked for details.
struct Line
{
    int id = 0;
    int docId = 0;
    QString number;
    int date = 0;
    int partnerId = 0; // 0 for none
    int expensesId = 0;
    QString nameEx;
    double amount = 0, price = 0, discount = 0;
    QString unit;
    QVariant resourceName; // NULL when the line books no named resource
    // 256 stays when the line has no resource id or its resource was not found; a negative
    // expenses_id sets the kind to its negation instead.
    int kind = 256;
    bool resourceDeleted = false;
    QVariant partnerName, partnerCode;
    QVariant docNumber, docName, itemNpk, itemName;
    bool docDeleted = false, itemDeleted = false;
    int account = 0; // as the object assigns the resource's name; 0 for none

    // The line's value from price, discount and amount through PprLineSum, not rounded.
    double Sum() const { return PprLineSum(price, discount, amount); }
    // The name of the documents-by-name report.
    QVariant Name() const
    {
        // The resource name wins; otherwise the own name is used, and an empty one gives NULL so
        // that nameless lines group together. E.g. no resource and own name "Transport" give
        // "Transport".
        if (!resourceName.isNull())
            return resourceName;
        return nameEx.isEmpty() ? QVariant() : QVariant(nameEx);
    }
};

// A NULL field reads as an invalid QVariant. Text, Int and Real below likewise turn NULL into an
// empty string or 0, so missing joins read as none.
QVariant Nullable(CADORecordset &rs, const QString &field)
{
    QVariant value;
    if (!rs.IsFieldNull(field))
        rs.GetFieldValue(field, value);
    return value;
}

QString Text(CADORecordset &rs, const QString &field)
{
    QString value;
    if (!rs.IsFieldNull(field))
        rs.GetFieldValue(field, value);
    return value;
}

int Int(CADORecordset &rs, const QString &field)
{
    int value = 0;
    if (!rs.IsFieldNull(field))
        rs.GetFieldValue(field, value);
    return value;
}

double Real(CADORecordset &rs, const QString &field)
{
    double value = 0;
    if (!rs.IsFieldNull(field))
        rs.GetFieldValue(field, value);
    return value;
}

// A text column whose empty value means none.
QVariant NonEmpty(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty() ? QVariant() : value;
}

// "?, ?, ?" for an IN list of bound values.
QString Marks(size_t count)
{
    // E.g. 3 gives "?, ?, ?". The callers build an IN list only when they have at least one value.
    QStringList marks;
    for (size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Builds one SELECT from the filter. The base columns come always; text and detail columns and
// their joins only when asked; and the join order depends on whether accounts narrow. Every '?'
// gets its value appended to params in the same order, so a new condition must add both together.
// lines is cleared first, false comes back without a database or on a failed query, and the lines
// are ordered by id.
bool ReadLines(CADODatabase *db, const LineFilter &f, std::vector<Line> &lines)
{
    lines.clear();
    if (!db)
        return false;
    QString sql = QStringLiteral("SELECT P.[id], P.[doc_id], P.[date], P.[partner_id], P.[expenses_id], P.[amount], "
                                 "P.[price], P.[discount], E.[type] AS [res_type], A.[account_id]");
    if (f.texts)
        sql += QStringLiteral(", P.[number], P.[expenses_name_ex], P.[unit], E.[name_clx] AS [res_name], E.[deleted] "
                              "AS [res_deleted], PP.[name] AS [partner_name], PP.[code] AS [partner_code]");
    if (f.details)
        sql += QStringLiteral(", D.[number] AS [doc_number], D.[name_object] AS [doc_name], D.[deleted] AS "
                              "[doc_deleted], DI.[npk] AS [item_npk], DI.[name] AS [item_name], DI.[deleted] AS "
                              "[item_deleted]");
    // Narrowed to accounts, the lines are found from the accounts' names:
    // the engine starts there.
    QString conditions;
    // When accounts are asked for, inner joins start from tblAccounts, so only lines whose
    // resource name has a live account entry in that object are read. Otherwise the left joins
    // keep every line and leave account_id NULL, read as 0, where none matches.
    const bool byAccount = f.account || !f.accounts.empty();
    sql += byAccount ? QStringLiteral(" FROM dbo.[tblAccounts] A INNER JOIN dbo.[tblDocsItemsExpenses] E ON "
                                      "E.[doc_id]=A.[doc_id] AND E.[name_clx]=A.[expenses_name] INNER JOIN "
                                      "dbo.[tblPPR] P ON P.[expenses_id]=E.[id] AND P.[doc_id]=A.[doc_id]")
                     : QStringLiteral(" FROM dbo.[tblPPR] P LEFT OUTER JOIN dbo.[tblDocsItemsExpenses] E ON "
                                      "P.[expenses_id]=E.[id] LEFT OUTER JOIN dbo.[tblAccounts] A ON "
                                      "A.[doc_id]=P.[doc_id] AND A.[expenses_name]=E.[name_clx] AND A.[deleted]=0");
    // In the inner join the live-account check goes into WHERE. In the left join it sits in ON, so
    // lines without a live account still appear.
    if (byAccount)
        conditions = QStringLiteral(" AND A.[deleted]=0");
    if (f.texts)
        sql += QStringLiteral(" LEFT OUTER JOIN dbo.[tblPPR_Partners] PP ON P.[partner_id]=PP.[id]");
    if (f.details)
        sql += QStringLiteral(" LEFT OUTER JOIN dbo.[tblDocs] D ON P.[doc_id]=D.[id] LEFT OUTER JOIN "
                              "dbo.[tblDocsItems] DI ON P.[doc_item_id]=DI.[id]");
    // conditions binds nothing, so the first two values stay from and to.
    sql += QStringLiteral(" WHERE P.[deleted]=0 AND P.[date]>=? AND P.[date]<=?") + conditions;
    QVariantList params{f.from, f.to};
    if (f.object) {
        sql += QStringLiteral(" AND P.[doc_id]=?");
        params << f.object;
    }
    if (f.partner) {
        sql += QStringLiteral(" AND P.[partner_id]=?");
        params << f.partner;
    }
    // A positive partner asks for that partner. 0 or less asks for the lines with a NULL or
    // non-positive partner, which ReadLines reads as partner 0.
    if (f.exactPartner) {
        if (*f.exactPartner > 0) {
            sql += QStringLiteral(" AND P.[partner_id]=?");
            params << *f.exactPartner;
        } else {
            sql += QStringLiteral(" AND (P.[partner_id] IS NULL OR P.[partner_id]<=0)");
        }
    }
    if (f.number) {
        // A document is identified by its day and number. COALESCE lets an empty number match a
        // line whose number is NULL.
        sql += QStringLiteral(" AND P.[date]=? AND COALESCE(P.[number], '')=?");
        params << f.date << *f.number;
    }
    // Other costs also gather lines of unknown resources: no narrowing there.
    if (f.kind && *f.kind != 256) {
        // Kind k matches lines booked without a resource as -k and lines whose resource has type
        // k; e.g. kind 64 binds -64 and 64.
        sql += QStringLiteral(" AND (P.[expenses_id]=? OR (P.[expenses_id]>0 AND E.[type]=?))");
        params << -*f.kind << *f.kind;
    }
    if (f.name) {
        // By resource name, only the resource's name counts. Otherwise the line's own name matches
        // too, and Select decides among the lines read.
        if (f.byResourceName) {
            sql += QStringLiteral(" AND E.[name_clx]=?");
            params << *f.name;
        } else {
            sql += QStringLiteral(" AND (E.[name_clx]=? OR P.[expenses_name_ex]=?)");
            params << *f.name << *f.name;
        }
    }
    if (f.account) {
        sql += QStringLiteral(" AND A.[account_id]=?");
        params << *f.account;
    }
    if (!f.accounts.empty()) {
        sql += QStringLiteral(" AND A.[account_id] IN (") + Marks(f.accounts.size()) + QLatin1Char(')');
        for (int account : f.accounts)
            params << account;
    }
    sql += QStringLiteral(" ORDER BY P.[id]");
    CADORecordset rs(db);
    if (!rs.Open(sql, CADORecordset::openQuery, params))
        return false;
    lines.reserve(size_t(rs.GetRecordCount()));
    const QString id = QStringLiteral("id"), docId = QStringLiteral("doc_id"), number = QStringLiteral("number"),
                  date = QStringLiteral("date"), partner = QStringLiteral("partner_id"),
                  expenses = QStringLiteral("expenses_id"), nameEx = QStringLiteral("expenses_name_ex"),
                  amount = QStringLiteral("amount"), unit = QStringLiteral("unit"), price = QStringLiteral("price"),
                  discount = QStringLiteral("discount"), resName = QStringLiteral("res_name"),
                  resType = QStringLiteral("res_type"), resDeleted = QStringLiteral("res_deleted"),
                  account = QStringLiteral("account_id");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Line l;
        l.id = Int(rs, id);
        l.docId = Int(rs, docId);
        l.date = Int(rs, date);
        // Negative partner ids read as 0, i.e. none.
        l.partnerId = std::max(0, Int(rs, partner));
        l.expensesId = Int(rs, expenses);
        l.amount = Real(rs, amount);
        l.price = Real(rs, price);
        l.discount = Real(rs, discount);
        // A negative expenses_id is a line without a resource, whose kind is the negation, e.g.
        // -32 gives kind 32. A positive id with a found resource takes the resource's type and the
        // account the join gave. Otherwise the kind stays 256 and the account 0.
        if (l.expensesId < 0) {
            l.kind = -l.expensesId;
        } else if (l.expensesId > 0 && !rs.IsFieldNull(resType)) {
            l.kind = Int(rs, resType);
            l.account = Int(rs, account);
        }
        if (f.texts) {
            l.number = Text(rs, number);
            l.nameEx = Text(rs, nameEx);
            l.unit = Text(rs, unit);
            // Only a found resource gives a name and a deleted flag; an empty resource name
            // becomes NULL.
            if (l.expensesId > 0 && !rs.IsFieldNull(resType)) {
                l.resourceName = NonEmpty(Nullable(rs, resName));
                l.resourceDeleted = Int(rs, resDeleted) == 1;
            }
            // Partner texts are read only for lines that have a partner.
            if (l.partnerId) {
                l.partnerName = Nullable(rs, QStringLiteral("partner_name"));
                l.partnerCode = Nullable(rs, QStringLiteral("partner_code"));
            }
        }
        if (f.details) {
            l.docNumber = Nullable(rs, QStringLiteral("doc_number"));
            l.docName = Nullable(rs, QStringLiteral("doc_name"));
            l.docDeleted = Int(rs, QStringLiteral("doc_deleted")) == 1;
            l.itemNpk = Nullable(rs, QStringLiteral("item_npk"));
            l.itemName = Nullable(rs, QStringLiteral("item_name"));
            l.itemDeleted = Int(rs, QStringLiteral("item_deleted")) == 1;
        }
        lines.push_back(std::move(l));
    }
    return true;
}

// Ascending by the text as the user's locale sorts it, then by the number.
bool TextThenId(const QString &a, int idA, const QString &b, int idB)
{
    // Ties on the text fall back to the id, so equal texts still order, e.g. ("A", 3) before ("A",
    // 5).
    const int c = QString::localeAwareCompare(a, b);
    return c != 0 ? c < 0 : idA < idB;
}

double Cents(double value)
{
    // Rounds to two decimals with RoundTo; used on sums as they are written out.
    return RoundTo(value, 2);
}

// Sums and ranges of a group of lines.
struct Totals
{
    double sum = 0, amount = 0;
    QString unitMin, unitMax;
    double priceMin = 0, priceMax = 0, discountMin = 0, discountMax = 0;
    // The number of lines added; 0 means the ranges are not yet seeded.
    int lines = 0;

    void Add(const Line &l)
    {
        sum += l.Sum();
        amount += l.amount;
        // The first line seeds every range, and later ones only widen them. Units compare as plain
        // strings, not by locale, so an equal minimum and maximum mean all lines share one unit.
        if (lines++ == 0) {
            unitMin = unitMax = l.unit;
            priceMin = priceMax = l.price;
            discountMin = discountMax = l.discount;
            return;
        }
        unitMin = std::min(unitMin, l.unit);
        unitMax = std::max(unitMax, l.unit);
        priceMin = std::min(priceMin, l.price);
        priceMax = std::max(priceMax, l.price);
        discountMin = std::min(discountMin, l.discount);
        discountMax = std::max(discountMax, l.discount);
    }
};

// The documents of the lines: by date and number, the partners of each
// joined by name.
void AddDocuments(const std::vector<const Line *> &lines, bool withPartner, CDfRows &out)
{
    // Output columns in the order each row's values are appended below; partner_name is present
    // only with withPartner.
    QStringList columns{QStringLiteral("ppr_number"), QStringLiteral("ppr_date")};
    if (withPartner)
        columns << QStringLiteral("partner_name");
    columns << QStringLiteral("ppr_sum") << QStringLiteral("ppr_amount_sum") << QStringLiteral("ppr_unit_min")
            << QStringLiteral("ppr_unit_max") << QStringLiteral("ppr_price_min") << QStringLiteral("ppr_price_max")
            << QStringLiteral("ppr_discount_min") << QStringLiteral("ppr_discount_max");
    out.SetColumns(columns);
    struct Document
    {
        int date = 0;
        QString number;
        Totals totals;
        QStringList partners;
    };
    // Lines with the same day and number fall into one document. The map's own order is replaced
    // by the sort below.
    std::map<std::pair<int, QString>, Document> byKey;
    for (const Line *l : lines) {
        Document &d = byKey[{l->date, l->number}];
        d.date = l->date;
        d.number = l->number;
        d.totals.Add(*l);
        const QString partner = l->partnerName.toString();
        // Each partner name is collected once; lines without a partner or with an empty name add
        // none.
        if (l->partnerId && !partner.isEmpty() && !d.partners.contains(partner))
            d.partners << partner;
    }
    std::vector<Document *> documents;
    for (auto &[key, d] : byKey)
        documents.push_back(&d);
    // Documents go by day, then by number in locale order. The sort is stable, so numbers that
    // compare equal keep the map's order.
    std::stable_sort(documents.begin(), documents.end(), [](const Document *a, const Document *b) {
        return a->date != b->date ? a->date < b->date : QString::localeAwareCompare(a->number, b->number) < 0;
    });
    for (Document *d : documents) {
        std::sort(d->partners.begin(), d->partners.end(),
                  [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
        const Totals &t = d->totals;
        QVariantList row{d->number, d->date};
        if (withPartner)
            row << (d->partners.isEmpty() ? QVariant() : QVariant(d->partners.join(QStringLiteral(", "))));
        // Only the sum is rounded; amount, units, prices and discounts go out as read.
        row << Cents(t.sum) << t.amount << t.unitMin << t.unitMax << t.priceMin << t.priceMax << t.discountMin
            << t.discountMax;
        out.AddRow(row);
    }
}

// Which extra columns a line level returns.
enum LineColumns {
    // Bit flags that AddLines tests to add optional columns. The id, amounts, unit, price,
    // discount, sum, own name and item npk and name always come.
    kTypeOfLine = 1,    // expenses_type
    kResource = 2,      // expenses_id, expenses_name, expenses_deleted
    kObject = 4,        // doc_number, doc_name
    kObjectDeleted = 8, // doc_deleted
    kItemDeleted = 16,  // doc_item_deleted
    kColour = 32,       // color
    kObjectId = 64,     // doc_id
};

// The stored highlight of a row id, NULL for none.
QVariant Colour(const QHash<int, int> &colours, int id)
{
    const auto it = colours.constFind(id);
    return it == colours.cend() ? QVariant() : QVariant(*it);
}

// The highlights of one report's row kind; none when they cannot be read.
QHash<int, int> Highlights(CADODatabase *db, int type, int kind)
{
    QHash<int, int> colours;
    DfLoadHighlights(db, type, kind, colours);
    return colours;
}

// colours: the stored highlights of the report's line rows by line id.
void AddLines(const std::vector<const Line *> &lines, int columns, CDfRows &out, const QHash<int, int> &colours = {})
{
    // Names and each row's values are appended in the same order under the same flag tests;
    // changing one side alone shifts every later column.
    QStringList names{QStringLiteral("id"),        QStringLiteral("ppr_amount"),   QStringLiteral("ppr_unit"),
                      QStringLiteral("ppr_price"), QStringLiteral("ppr_discount"), QStringLiteral("ppr_sum")};
    if (columns & kResource)
        names << QStringLiteral("expenses_id") << QStringLiteral("expenses_name");
    names << QStringLiteral("expenses_name_ex");
    if (columns & kTypeOfLine)
        names << QStringLiteral("expenses_type");
    if (columns & kResource)
        names << QStringLiteral("expenses_deleted");
    if (columns & kObjectId)
        names << QStringLiteral("doc_id");
    if (columns & kObject)
        names << QStringLiteral("doc_number") << QStringLiteral("doc_name");
    if (columns & kObjectDeleted)
        names << QStringLiteral("doc_deleted");
    names << QStringLiteral("doc_item_npk") << QStringLiteral("doc_item_name");
    if (columns & kItemDeleted)
        names << QStringLiteral("doc_item_deleted");
    if (columns & kColour)
        names << QStringLiteral("color");
    out.SetColumns(names);
    for (const Line *l : lines) {
        // Each line's sum is rounded to cents.
        QVariantList row{l->id, l->amount, l->unit, l->price, l->discount, Cents(l->Sum())};
        if (columns & kResource)
            row << l->expensesId << l->resourceName;
        row << l->nameEx;
        if (columns & kTypeOfLine)
            row << l->kind;
        // Deleted flags go out as 0 or 1, since the levels compare them with 1.
        if (columns & kResource)
            row << int(l->resourceDeleted);
        if (columns & kObjectId)
            row << l->docId;
        if (columns & kObject)
            row << l->docNumber << l->docName;
        if (columns & kObjectDeleted)
            row << int(l->docDeleted);
        row << l->itemNpk << l->itemName;
        if (columns & kItemDeleted)
            row << int(l->itemDeleted);
        if (columns & kColour)
            row << Colour(colours, l->id);
        out.AddRow(row);
    }
}

// Keeps pointers into lines, so the result is usable only while that vector lives unchanged.
template <typename Keep> std::vector<const Line *> Select(const std::vector<Line> &lines, Keep keep)
{
    std::vector<const Line *> kept;
    for (const Line &l : lines)
        if (keep(l))
            kept.push_back(&l);
    return kept;
}

std::vector<const Line *> All(const std::vector<Line> &lines)
{
    return Select(lines, [](const Line &) { return true; });
}

// Sets only the period, object and partner; texts stays on and details off until a caller changes
// them.
LineFilter Filter(int object, int partner, int from, int to)
{
    LineFilter f;
    f.object = object;
    f.partner = partner;
    f.from = from;
    f.to = to;
    return f;
}

// ---- The chart of accounts ----

struct Chart
{
    // One account of the chart: its parent id (0 at the top), its position among its siblings and
    // its name.
    struct Account
    {
        int parent = 0;
        int order = 0;
        QVariant name;
    };
    QHash<int, Account> accounts;

    // An assigned account when it is one of the live chart, else 0.
    int Live(int account) const { return accounts.contains(account) ? account : 0; }
    // A line's account when it is one of the live chart.
    int LineAccount(const Line &l) const { return Live(l.account); }
    // The account itself and its ancestors, for adding up.
    std::vector<int> Path(int account) const
    {
        // Walks up from the account and stops at 0, at a parent missing from the chart, or on a
        // cycle. E.g. 9 under 5 under 2 at the top gives {9, 5, 2}.
        std::vector<int> path;
        QSet<int> seen;
        while (account && accounts.contains(account) && !seen.contains(account)) {
            seen.insert(account);
            path.push_back(account);
            account = accounts.value(account).parent;
        }
        return path;
    }
    // Every live account below the parent, at any depth.
    std::vector<int> Below(int parent) const
    {
        // Depth-first over the chart, scanning every account for each one visited; the parent
        // itself is left out. E.g. with 5 and 7 under 2 and 9 under 5, asking for 2 gives 5, 7 and
        // 9.
        std::vector<int> found;
        std::vector<int> open{parent};
        QSet<int> seen{parent};
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
                if (it->parent == at && !seen.contains(it.key())) {
                    seen.insert(it.key());
                    found.push_back(it.key());
                    open.push_back(it.key());
                }
        }
        return found;
    }
    // The live accounts below the parent, in the chart's order.
    std::vector<int> Children(int parent) const
    {
        // Direct children only, ordered by order, then name in locale order, then id; Children(0)
        // gives the top level.
        std::vector<int> ids;
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
            if (it->parent == parent)
                ids.push_back(it.key());
        std::sort(ids.begin(), ids.end(), [this](int a, int b) {
            const Account &x = accounts[a], &y = accounts[b];
            if (x.order != y.order)
                return x.order < y.order;
            return TextThenId(x.name.toString(), a, y.name.toString(), b);
        });
        return ids;
    }
};

// Reads every account not marked deleted, keyed by id. A deleted parent is missing, so Path and
// Below stop there.
bool ReadChart(CADODatabase *db, Chart &chart)
{
    if (!db)
        return false;
    CADORecordset rs(db);
    if (!rs.Open(QStringLiteral("SELECT [id], [parent_id], [order], [name] FROM dbo.[tblAccountsPlan] WHERE "
                                "[deleted]=0"),
                 CADORecordset::openQuery))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
        chart.accounts.insert(Int(rs, QStringLiteral("id")),
                              {Int(rs, QStringLiteral("parent_id")), Int(rs, QStringLiteral("order")),
                               Nullable(rs, QStringLiteral("name"))});
    return true;
}

// An estimate resource with its amounts in the filter.
struct EstimateResource
{
    int docId = 0;
    int account = 0; // as the object assigns the name
    QVariant name;
    int type = 0;
    double estimate = 0;
    double done = 0;
};

// The live resources of live objects with their estimate amounts and the
// work done in the period.
bool ReadEstimate(CADODatabase *db, int object, int from, int to, std::vector<EstimateResource> &resources,
                  const std::vector<int> &accounts = {})
{
    // The resource query and the performance query share this WHERE, the join and params. The
    // performance query appends its day range after them.
    QString where = QStringLiteral(" WHERE E.[deleted]=0 AND D.[deleted]=0");
    QVariantList params;
    if (object) {
        where += QStringLiteral(" AND E.[doc_id]=?");
        params << object;
    }
    // Only the resources of these accounts, when given.
    QString join = QStringLiteral(" LEFT OUTER JOIN dbo.[tblAccounts] A ON A.[doc_id]=E.[doc_id] AND "
                                  "A.[expenses_name]=E.[name_clx] AND A.[deleted]=0");
    // When accounts are given, the inner join keeps only resources that have a live account entry
    // among them.
    if (!accounts.empty()) {
        join = QStringLiteral(" INNER JOIN dbo.[tblAccounts] A ON A.[doc_id]=E.[doc_id] AND "
                              "A.[expenses_name]=E.[name_clx] AND A.[deleted]=0");
        where += QStringLiteral(" AND A.[account_id] IN (") + Marks(accounts.size()) + QLatin1Char(')');
        for (int account : accounts)
            params << account;
    }
    CADORecordset rs(db);
    if (!rs.Open(QStringLiteral(
                     "SELECT E.[id], E.[doc_id], E.[name_clx], E.[type], E.[special], E.[amount], "
                     "E.[price], DI.[amount] AS [item_amount], A.[account_id] FROM dbo.[tblDocsItemsExpenses] E INNER "
                     "JOIN dbo.[tblDocs] D ON E.[doc_id]=D.[id] LEFT OUTER JOIN dbo.[tblDocsItems] DI ON "
                     "E.[parent_id]=DI.[id]") +
                     join + where,
                 CADORecordset::openQuery, params))
        return false;
    QHash<int, size_t> byId;
    resources.reserve(size_t(rs.GetRecordCount()));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        EstimateResource r;
        r.docId = Int(rs, QStringLiteral("doc_id"));
        r.account = Int(rs, QStringLiteral("account_id"));
        r.name = NonEmpty(Nullable(rs, QStringLiteral("name_clx")));
        r.type = Int(rs, QStringLiteral("type"));
        // A resource's estimate is the sum DfPlanResource gives for the item amount and the
        // resource's amount, price and special value.
        r.estimate = DfPlanResource(Real(rs, QStringLiteral("item_amount")), Real(rs, QStringLiteral("amount")),
                                    Real(rs, QStringLiteral("price")), Int(rs, QStringLiteral("special")))
                         .sum;
        // byId maps a resource id to its index in resources, for matching the performance rows.
        byId.insert(Int(rs, QStringLiteral("id")), resources.size());
        resources.push_back(r);
    }
    CADORecordset perf(db);
    // Done work sums done_sum over live performance rows whose date_to lies in the period. Rows of
    // resources not read above are ignored.
    if (!perf.Open(QStringLiteral("SELECT EP.[parent_id], EP.[done_sum] FROM dbo.[tblDocsItemsExpensesPerf] EP INNER "
                                  "JOIN dbo.[tblDocsItemsExpenses] E ON EP.[parent_id]=E.[id] INNER JOIN "
                                  "dbo.[tblDocs] D ON E.[doc_id]=D.[id]") +
                       join + where + QStringLiteral(" AND EP.[deleted]=0 AND EP.[date_to]>=? AND EP.[date_to]<=?"),
                   CADORecordset::openQuery, params + QVariantList{from, to}))
        return false;
    for (; !perf.IsEOF(); perf.MoveNext()) {
        const auto it = byId.constFind(Int(perf, QStringLiteral("parent_id")));
        if (it != byId.cend())
            resources[*it].done += Real(perf, QStringLiteral("done_sum"));
    }
    return true;
}

struct AccountParams
{
    int account = 0;
    int object = 0, partner = 0, from = 0, to = 65535;
};

// Positions 0 to 4 are account, object, partner, from and to; callers check the size first.
AccountParams ReadAccountParams(const QVariantList &p)
{
    return {p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt()};
}

// Whether the line belongs to the account itself (-1: to none).
bool OfAccount(const Chart &chart, const Line &l, int account)
{
    // Only the account itself counts, not those below it; -1, like 0, asks for lines without a
    // live account.
    const int own = chart.LineAccount(l);
    return account == -1 ? own == 0 : own == account;
}

// The lines of a resource row: by name, or nameless of the kind.
bool OfResource(const Line &l, const QString &name, int key)
{
    // A non-zero key asks for the nameless lines of that kind; key 0 asks for the lines whose
    // resource name equals name. The line's own name does not count here.
    return key != 0 ? l.resourceName.isNull() && l.kind == key : !l.resourceName.isNull() && l.resourceName == name;
}

// Works as OfResource, but by Line::Name, so the line's own name counts when it has no resource
// name.
bool ByNameMatches(const Line &l, const QString &name, int key)
{
    const QVariant own = l.Name();
    return key != 0 ? own.isNull() && l.kind == key : !own.isNull() && own.toString() == name;
}

void NarrowToResource(LineFilter &f, const QString &name, int key)
{
    // Narrows the SQL the same way OfResource selects: by kind for a key, else by the resource's
    // name.
    if (key)
        f.kind = key;
    else
        f.name = name, f.byResourceName = true;
}

void NarrowToName(LineFilter &f, const QString &name, int key)
{
    // Works as NarrowToResource, but a name may also match the line's own name.
    if (key)
        f.kind = key;
    else
        f.name = name;
}

} // namespace

// ---- Costs by accounts ----

bool spDF_Rep_ByAccounts_Accounts(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    // Parameters: account, object, partner, from, to. Gives one row per child account of the given
    // one (0 meaning the top level), with estimate (doc), booked (ppr) and done sums added up over
    // each child's subtree. Account -1 asks for one row of what has no account.
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("doc_sum"), QStringLiteral("ppr_sum"),
                    QStringLiteral("done_sum")});
    if (params.size() < 5)
        return false;
    const AccountParams a = ReadAccountParams(params);
    Chart chart;
    std::vector<Line> lines;
    std::vector<EstimateResource> estimate;
    LineFilter f = Filter(a.object, a.partner, a.from, a.to);
    // Only ids and sums are needed, so no texts are read.
    f.texts = false;
    if (!ReadChart(db, chart))
        return false;
    // Below an account only its own subtree can count.
    if (a.account > 0) {
        f.accounts = chart.Below(a.account);
        if (f.accounts.empty())
            return true;
    }
    // The estimate is narrowed to the same accounts as the lines.
    if (!ReadLines(db, f, lines) || !ReadEstimate(db, a.object, a.from, a.to, estimate, f.accounts))
        return false;
    struct Sums
    {
        double doc = 0, ppr = 0, done = 0;
        int lines = 0;
    };
    // The sums of every account itself, key 0 for what has none; then
    // added up into the accounts above.
    QHash<int, Sums> own;
    for (const Line &l : lines) {
        // Lines without a live account gather under key 0.
        Sums &s = own[chart.LineAccount(l)];
        s.ppr += l.Sum();
        ++s.lines;
    }
    for (const EstimateResource &r : estimate) {
        // A nameless resource counts as having no account, whatever account it was assigned.
        Sums &s = own[r.name.isNull() ? 0 : chart.Live(r.account)];
        s.doc += r.estimate;
        s.done += r.done;
    }
    QHash<int, Sums> sums;
    // Key 0 is copied as is, with its line count, because Path(0) is empty and the loop below adds
    // nothing for it.
    sums.insert(0, own.value(0));
    // Each account's own sums go to itself and every ancestor: the own sums of 9 under 5 under 2
    // add to 9, 5 and 2.
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        for (int account : chart.Path(it.key())) {
            Sums &s = sums[account];
            s.doc += it->doc;
            s.ppr += it->ppr;
            s.done += it->done;
        }
    if (a.account == -1) {
        const Sums s = sums.value(0);
        // The -1 row appears only when at least one line has no account; an estimate alone does
        // not make it.
        if (s.lines > 0)
            out.AddRow({-1, QVariant(), Cents(s.doc), Cents(s.ppr), Cents(s.done)});
        return true;
    }
    // Children with nothing booked or estimated still get a row, with zeros.
    for (int id : chart.Children(a.account)) {
        const Sums s = sums.value(id);
        out.AddRow({id, chart.accounts[id].name, Cents(s.doc), Cents(s.ppr), Cents(s.done)});
    }
    return true;
}

// Parameters as for the accounts level. Gives one row with the number of lines booked to the
// account itself, not below it.
bool spDF_Rep_ByAccounts_PPR_Count(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("count")});
    if (params.size() < 5)
        return false;
    const AccountParams a = ReadAccountParams(params);
    Chart chart;
    std::vector<Line> lines;
    LineFilter f = Filter(a.object, a.partner, a.from, a.to);
    f.texts = false;
    // The SQL narrows to the account; OfAccount then also checks that the account is still in the
    // live chart.
    if (a.account > 0)
        f.account = a.account;
    if (!ReadChart(db, chart) || !ReadLines(db, f, lines))
        return false;
    out.AddRow({int(Select(lines, [&](const Line &l) { return OfAccount(chart, l, a.account); }).size())});
    return true;
}

// Parameters as for the accounts level. Gives one row per resource booked or estimated under the
// account itself: named resources by name and nameless ones by kind.
bool spDF_Rep_ByAccounts_Resources(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("doc_sum"),
                    QStringLiteral("ppr_sum"), QStringLiteral("done_sum")});
    if (params.size() < 5)
        return false;
    const AccountParams a = ReadAccountParams(params);
    Chart chart;
    std::vector<Line> lines;
    std::vector<EstimateResource> estimate;
    LineFilter f = Filter(a.object, a.partner, a.from, a.to);
    if (a.account > 0)
        f.account = a.account;
    // The estimate is read for all accounts and filtered by own below.
    if (!ReadChart(db, chart) || !ReadLines(db, f, lines) || !ReadEstimate(db, a.object, a.from, a.to, estimate))
        return false;
    struct Resource
    {
        QVariant name;
        int type = 0; // the smallest kind of a name
        double doc = 0, ppr = 0, done = 0;
    };
    // Named resources by name, nameless ones by kind.
    QHash<QString, Resource> named;
    QMap<int, Resource> nameless;
    // Matches the account itself; -1, like 0, matches the lines and resources without a live
    // account.
    const auto own = [&](int account) { return a.account == -1 ? account == 0 : account == a.account; };
    // Finds or makes the entry: nameless ones by kind, named ones by text while keeping the
    // smallest kind seen. E.g. "Sand" estimated as 64 and booked as 32 gets 32.
    const auto entry = [&](const QVariant &name, int type) -> Resource & {
        if (name.isNull()) {
            Resource &r = nameless[type];
            r.type = type;
            return r;
        }
        const bool fresh = !named.contains(name.toString());
        Resource &r = named[name.toString()];
        r.name = name;
        r.type = fresh ? type : std::min(r.type, type);
        return r;
    };
    for (const EstimateResource &e : estimate)
        if (!e.name.isNull() && own(chart.Live(e.account))) {
            Resource &r = entry(e.name, e.type);
            r.doc += e.estimate;
            r.done += e.done;
        }
    for (const Line &l : lines)
        if (own(chart.LineAccount(l)))
            entry(l.resourceName, l.kind).ppr += l.Sum();
    // Nameless rows come first, by ascending kind, with zeros for estimate and done.
    for (auto it = nameless.cbegin(); it != nameless.cend(); ++it)
        out.AddRow({it->type, QVariant(), 0.0, Cents(it->ppr), 0.0});
    std::vector<const Resource *> ordered;
    for (const Resource &r : named)
        ordered.push_back(&r);
    // Named rows follow by name in locale order, with ties broken by type.
    std::sort(ordered.begin(), ordered.end(), [](const Resource *x, const Resource *y) {
        return TextThenId(x->name.toString(), x->type, y->name.toString(), y->type);
    });
    for (const Resource *r : ordered)
        out.AddRow({r->type, r->name, Cents(r->doc), Cents(r->ppr), Cents(r->done)});
    return true;
}

// Parameters as for the accounts level. Gives the documents of the lines booked to the account
// itself, with their partners.
bool spDF_Rep_ByAccounts_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 5)
        return false;
    const AccountParams a = ReadAccountParams(params);
    Chart chart;
    std::vector<Line> lines;
    LineFilter f = Filter(a.object, a.partner, a.from, a.to);
    if (a.account > 0)
        f.account = a.account;
    if (!ReadChart(db, chart) || !ReadLines(db, f, lines))
        return false;
    // AddDocuments sets the columns, so a failed read leaves out without any.
    AddDocuments(Select(lines, [&](const Line &l) { return OfAccount(chart, l, a.account); }), true, out);
    return true;
}

// Parameters: resource name, kind key, object, partner, from, to. Gives the documents holding that
// resource's lines.
bool spDF_Rep_ByAccounts_Resources_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 6)
        return false;
    const QString name = params[0].toString();
    const int key = params[1].toInt();
    std::vector<Line> lines;
    LineFilter f = Filter(params[2].toInt(), params[3].toInt(), params[4].toInt(), params[5].toInt());
    NarrowToResource(f, name, key);
    if (!ReadLines(db, f, lines))
        return false;
    AddDocuments(Select(lines, [&](const Line &l) { return OfResource(l, name, key); }), true, out);
    return true;
}

// Parameters: account, document number, day, object, partner, from, to. Gives the lines of one
// document booked to the account itself.
bool spDF_Rep_ByAccounts_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 7)
        return false;
    const int account = params[0].toInt();
    LineFilter f = Filter(params[3].toInt(), params[4].toInt(), params[5].toInt(), params[6].toInt());
    f.number = params[1].toString();
    f.date = params[2].toInt();
    f.details = true;
    if (account > 0)
        f.account = account;
    Chart chart;
    std::vector<Line> lines;
    if (!ReadChart(db, chart) || !ReadLines(db, f, lines))
        return false;
    // Line columns with kind, object id and object texts, but no resource or colour.
    AddLines(Select(lines, [&](const Line &l) { return OfAccount(chart, l, account); }),
             kTypeOfLine | kObjectId | kObject, out);
    return true;
}

// Parameters: document number, day, resource name, kind key, object, partner, from, to.
bool spDF_Rep_ByAccounts_Resources_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 8)
        return false;
    const QString name = params[2].toString();
    const int key = params[3].toInt();
    LineFilter f = Filter(params[4].toInt(), params[5].toInt(), params[6].toInt(), params[7].toInt());
    f.number = params[0].toString();
    f.date = params[1].toInt();
    f.details = true;
    NarrowToResource(f, name, key);
    std::vector<Line> lines;
    if (!ReadLines(db, f, lines))
        return false;
    AddLines(Select(lines, [&](const Line &l) { return OfResource(l, name, key); }), kTypeOfLine | kObjectId | kObject,
             out);
    return true;
}

// ---- Documents by name ----

bool spDF_Rep_DocsByName_Types(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    // Parameters: object, partner, from, to. Gives one row per kind that has lines, in ascending
    // kind, with its booked sum.
    out.Clear();
    out.SetColumns({QStringLiteral("type"), QStringLiteral("ppr_sum")});
    if (params.size() < 4)
        return false;
    std::vector<Line> lines;
    LineFilter f = Filter(params[0].toInt(), params[1].toInt(), params[2].toInt(), params[3].toInt());
    f.texts = false;
    if (!ReadLines(db, f, lines))
        return false;
    std::map<int, double> kinds;
    for (const Line &l : lines)
        kinds[l.kind] += l.Sum();
    for (const auto &[kind, sum] : kinds)
        out.AddRow({kind, Cents(sum)});
    return true;
}

// Parameters: kind, object, partner, from, to. Gives one row per name of that kind: the nameless
// group first, then names in locale order.
bool spDF_Rep_DocsByName_Names(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("name"), QStringLiteral("ppr_sum"), QStringLiteral("ppr_amount_sum"),
                    QStringLiteral("ppr_unit_min"), QStringLiteral("ppr_unit_max"), QStringLiteral("ppr_price_min"),
                    QStringLiteral("ppr_price_max")});
    if (params.size() < 5)
        return false;
    const int kind = params[0].toInt();
    std::vector<Line> lines;
    LineFilter f = Filter(params[1].toInt(), params[2].toInt(), params[3].toInt(), params[4].toInt());
    // For kind 256 the SQL does not narrow, so the check below drops lines of other kinds.
    f.kind = kind;
    if (!ReadLines(db, f, lines))
        return false;
    std::optional<Totals> nameless;
    QHash<QString, Totals> named;
    for (const Line &l : lines) {
        if (l.kind != kind)
            continue;
        const QVariant name = l.Name();
        if (name.isNull()) {
            if (!nameless)
                nameless.emplace();
            nameless->Add(l);
        } else {
            // Names group by exact text, so "Sand" and "sand" are separate rows.
            named[name.toString()].Add(l);
        }
    }
    const auto add = [&](const QVariant &name, const Totals &t) {
        out.AddRow({name, Cents(t.sum), t.amount, t.unitMin, t.unitMax, t.priceMin, t.priceMax});
    };
    if (nameless)
        add(QVariant(), *nameless);
    QStringList names = named.keys();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    for (const QString &name : names)
        add(name, named[name]);
    return true;
}

// Parameters: name, kind key, object, partner, from, to. Gives the documents holding the lines of
// that name.
bool spDF_Rep_DocsByName_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 6)
        return false;
    const QString name = params[0].toString();
    const int key = params[1].toInt();
    std::vector<Line> lines;
    LineFilter f = Filter(params[2].toInt(), params[3].toInt(), params[4].toInt(), params[5].toInt());
    NarrowToName(f, name, key);
    if (!ReadLines(db, f, lines))
        return false;
    AddDocuments(Select(lines, [&](const Line &l) { return ByNameMatches(l, name, key); }), true, out);
    return true;
}

// Parameters: document number, day, name, kind key, object, partner, from, to.
bool spDF_Rep_DocsByName_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 8)
        return false;
    const QString name = params[2].toString();
    const int key = params[3].toInt();
    LineFilter f = Filter(params[4].toInt(), params[5].toInt(), params[6].toInt(), params[7].toInt());
    f.number = params[0].toString();
    f.date = params[1].toInt();
    f.details = true;
    NarrowToName(f, name, key);
    std::vector<Line> lines;
    if (!ReadLines(db, f, lines))
        return false;
    AddLines(Select(lines, [&](const Line &l) { return ByNameMatches(l, name, key); }),
             kObject | kObjectDeleted | kItemDeleted | kColour, out, Highlights(db, drtDocsByName, 4));
    return true;
}

// ---- Documents by object ----

bool spDF_Rep_DocsByObject_Objects(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    // Parameters: object, partner, from, to. Gives one row per object with booked lines, sorted by
    // number, with its sum and highlight.
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("doc_number"), QStringLiteral("doc_date"),
                    QStringLiteral("doc_name"), QStringLiteral("ppr_sum"), QStringLiteral("color")});
    if (params.size() < 4)
        return false;
    std::vector<Line> lines;
    LineFilter f = Filter(params[0].toInt(), params[1].toInt(), params[2].toInt(), params[3].toInt());
    f.texts = false;
    if (!ReadLines(db, f, lines))
        return false;
    QHash<int, double> sums;
    for (const Line &l : lines)
        sums[l.docId] += l.Sum();
    // Without lines no rows are added and tblDocs is not read.
    if (sums.isEmpty())
        return true;
    CADORecordset rs(db);
    // Every object is read, deleted ones too, and only those with lines are kept.
    if (!rs.Open(QStringLiteral("SELECT [id], [number], [date], [name_object] FROM dbo.[tblDocs]"),
                 CADORecordset::openQuery))
        return false;
    struct Object
    {
        int id = 0;
        QVariant number, date, name;
    };
    std::vector<Object> objects;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int id = Int(rs, QStringLiteral("id"));
        if (sums.contains(id))
            objects.push_back({id, Nullable(rs, QStringLiteral("number")), Nullable(rs, QStringLiteral("date")),
                               Nullable(rs, QStringLiteral("name_object"))});
    }
    // Lines of an object row that no longer exists still count, nameless.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        if (std::none_of(objects.begin(), objects.end(), [&](const Object &o) { return o.id == it.key(); }))
            objects.push_back({it.key(), {}, {}, {}});
    std::sort(objects.begin(), objects.end(), [](const Object &a, const Object &b) {
        return TextThenId(a.number.toString(), a.id, b.number.toString(), b.id);
    });
    // Highlights of drtDocsByObject row kind 1, matched by object id.
    const QHash<int, int> colours = Highlights(db, drtDocsByObject, 1);
    for (const Object &o : objects)
        out.AddRow({o.id, o.number, o.date, o.name, Cents(sums.value(o.id)), Colour(colours, o.id)});
    return true;
}

// Parameters: object, partner, from, to. Gives the documents of that object's lines.
bool spDF_Rep_DocsByObject_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 4)
        return false;
    std::vector<Line> lines;
    const int object = params[0].toInt();
    // The row's object: 0 is no object, not all of them.
    if (!ReadLines(db, Filter(object, params[1].toInt(), params[2].toInt(), params[3].toInt()), lines))
        return false;
    // Filter reads 0 as all objects, so this check keeps exactly the lines of the row's object.
    AddDocuments(Select(lines, [&](const Line &l) { return l.docId == object; }), true, out);
    return true;
}

// Parameters: document number, day, object, partner, from, to.
bool spDF_Rep_DocsByObject_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 6)
        return false;
    const int object = params[2].toInt();
    LineFilter f = Filter(object, params[3].toInt(), params[4].toInt(), params[5].toInt());
    f.number = params[0].toString();
    f.date = params[1].toInt();
    f.details = true;
    std::vector<Line> lines;
    if (!ReadLines(db, f, lines))
        return false;
    // The same object check as at the document level; colours come from row kind 3, matched by
    // line id.
    AddLines(Select(lines, [&](const Line &l) { return l.docId == object; }),
             kResource | kTypeOfLine | kObjectId | kItemDeleted | kColour, out, Highlights(db, drtDocsByObject, 3));
    return true;
}

// ---- Documents by partner ----

bool spDF_Rep_DocsByPartner_Partners(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    // Parameters: object, partner, from, to. Gives one row per partner with booked lines; partner
    // 0 gathers the lines without one.
    out.Clear();
    out.SetColumns({QStringLiteral("partner_id"), QStringLiteral("partner_name"), QStringLiteral("partner_code"),
                    QStringLiteral("ppr_sum"), QStringLiteral("color")});
    if (params.size() < 4)
        return false;
    std::vector<Line> lines;
    LineFilter f = Filter(params[0].toInt(), params[1].toInt(), params[2].toInt(), params[3].toInt());
    f.texts = false;
    if (!ReadLines(db, f, lines))
        return false;
    struct Partner
    {
        int id = 0;
        QVariant name, code;
        double sum = 0;
    };
    QHash<int, Partner> partners;
    for (const Line &l : lines) {
        // Lines without a partner already read as partner 0.
        Partner &p = partners[l.partnerId];
        p.id = l.partnerId;
        p.sum += l.Sum();
    }
    // Names and codes are read only for ids above 0, so the partner-0 row keeps NULL ones.
    if (!partners.isEmpty()) {
        CADORecordset rs(db);
        if (!rs.Open(QStringLiteral("SELECT [id], [name], [code] FROM dbo.[tblPPR_Partners]"),
                     CADORecordset::openQuery))
            return false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int id = Int(rs, QStringLiteral("id"));
            const auto it = partners.find(id);
            if (id > 0 && it != partners.end()) {
                it->name = Nullable(rs, QStringLiteral("name"));
                it->code = Nullable(rs, QStringLiteral("code"));
            }
        }
    }
    std::vector<const Partner *> ordered;
    for (const Partner &p : partners)
        ordered.push_back(&p);
    // Ordered by name, then code in locale order, then id; NULL texts compare as empty.
    std::sort(ordered.begin(), ordered.end(), [](const Partner *a, const Partner *b) {
        const int c = QString::localeAwareCompare(a->name.toString(), b->name.toString());
        if (c != 0)
            return c < 0;
        return TextThenId(a->code.toString(), a->id, b->code.toString(), b->id);
    });
    const QHash<int, int> colours = Highlights(db, drtDocsByPartner, 1);
    for (const Partner *p : ordered)
        out.AddRow({p->id, p->name, p->code, Cents(p->sum), Colour(colours, p->id)});
    return true;
}

// Parameters: object, partner, from, to. Gives the documents of one partner row, with no partner
// column since they all share it.
bool spDF_Rep_DocsByPartner_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 4)
        return false;
    // The partner goes in as exactPartner rather than through Filter, so 0 asks for lines without
    // a partner rather than all lines.
    LineFilter f = Filter(params[0].toInt(), 0, params[2].toInt(), params[3].toInt());
    f.exactPartner = params[1].toInt();
    std::vector<Line> lines;
    if (!ReadLines(db, f, lines))
        return false;
    AddDocuments(All(lines), false, out);
    return true;
}

// Parameters: document number, day, object, partner, from, to. The SQL selects exactly, so no
// re-check follows.
bool spDF_Rep_DocsByPartner_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    if (params.size() < 6)
        return false;
    LineFilter f = Filter(params[2].toInt(), 0, params[4].toInt(), params[5].toInt());
    f.exactPartner = params[3].toInt();
    f.number = params[0].toString();
    f.date = params[1].toInt();
    f.details = true;
    std::vector<Line> lines;
    if (!ReadLines(db, f, lines))
        return false;
    // All line columns, with colours from row kind 3 of drtDocsByPartner.
    AddLines(All(lines), kResource | kTypeOfLine | kObjectId | kObject | kObjectDeleted | kItemDeleted | kColour, out,
             Highlights(db, drtDocsByPartner, 3));
    return true;
}

// ---- Employees' time ----

namespace {

// One time-table entry: the person, the object, the resource the hours were booked on, the hours
// and the hourly rate.
struct Hours
{
    int person = 0;
    int docId = 0;
    int resource = 0;
    double hours = 0, rate = 0;
};

// The counted hours, of one employee when asked.
bool ReadHours(CADODatabase *db, int person, int object, int from, int to, std::vector<Hours> &hours)
{
    // An entry's day is its period's date. An entry with no live period row reads as day 0, so it
    // falls only in ranges starting at 0. A person or object of 0 means all.
    if (!db)
        return false;
    QString sql = QStringLiteral(
        "SELECT TTP.[person_id], TTP.[doc_id], TTP.[parent_id], TTP.[rate], TT.[amount] FROM "
        "dbo.[tblDocsItemsExpensesTimeTable] TT INNER JOIN dbo.[tblDocsItemsExpensesTimeTablePersons] TTP ON "
        "TT.[parent_id]=TTP.[id] LEFT OUTER JOIN dbo.[tblTimeTablePeriods] PR ON PR.[doc_id]=TTP.[doc_id] AND "
        "PR.[period]=TT.[period] AND PR.[deleted]=0 WHERE TT.[deleted]=0 AND TTP.[deleted]=0 AND "
        "COALESCE(PR.[date], 0)>=? AND COALESCE(PR.[date], 0)<=?");
    QVariantList params{from, to};
    if (person) {
        sql += QStringLiteral(" AND TTP.[person_id]=?");
        params << person;
    }
    if (object) {
        sql += QStringLiteral(" AND TTP.[doc_id]=?");
        params << object;
    }
    CADORecordset rs(db);
    if (!rs.Open(sql, CADORecordset::openQuery, params))
        return false;
    hours.reserve(size_t(rs.GetRecordCount()));
    for (; !rs.IsEOF(); rs.MoveNext())
        hours.push_back({Int(rs, QStringLiteral("person_id")), Int(rs, QStringLiteral("doc_id")),
                         Int(rs, QStringLiteral("parent_id")), Real(rs, QStringLiteral("amount")),
                         Real(rs, QStringLiteral("rate"))});
    return true;
}

struct HourTotals
{
    double hours = 0, sum = 0, rateMin = 0, rateMax = 0;
    int rows = 0;
    // Hours add up, cost adds hours times rate, and the first entry seeds the rate range: 8 h at
    // 10 and 2 h at 15 give 10 h, 110 and 10-15.
    void Add(const Hours &h)
    {
        hours += h.hours;
        sum += h.hours * h.rate;
        rateMin = rows == 0 ? h.rate : std::min(rateMin, h.rate);
        rateMax = rows == 0 ? h.rate : std::max(rateMax, h.rate);
        ++rows;
    }
};

// The rows of a table by id, with the columns asked for.
bool ReadById(CADODatabase *db, const QString &sql, const QStringList &columns, const QSet<int> &ids,
              QHash<int, QVariantList> &rows)
{
    // With no ids nothing is read and the result is true. Otherwise the whole table is read and
    // only rows whose id is wanted are kept, with values in columns order; wanted ids absent from
    // the table get no entry.
    if (ids.isEmpty())
        return true;
    CADORecordset rs(db);
    if (!rs.Open(sql, CADORecordset::openQuery))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int id = Int(rs, QStringLiteral("id"));
        if (!ids.contains(id))
            continue;
        QVariantList values;
        for (const QString &column : columns)
            values << Nullable(rs, column);
        rows.insert(id, values);
    }
    return true;
}

QList<int> SortedIds(const QHash<int, QVariantList> &rows, const QSet<int> &ids, const std::vector<int> &keys)
{
    // Sorts the ids by the given value indices in locale order, then by id; an id without a row
    // compares as empty texts. E.g. keys {1, 0} sort persons by surname, then name.
    QList<int> ordered(ids.cbegin(), ids.cend());
    std::sort(ordered.begin(), ordered.end(), [&](int a, int b) {
        const QVariantList ra = rows.value(a), rb = rows.value(b);
        for (int k : keys) {
            const int c = QString::localeAwareCompare(ra.value(k).toString(), rb.value(k).toString());
            if (c != 0)
                return c < 0;
        }
        return a < b;
    });
    return ordered;
}

} // namespace

// Parameters: object, from, to. Gives one row per person with hours in the period, sorted by
// surname and name, with hours, cost, highlight, texts and rate range.
bool spDF_Rep_Persons_Persons(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("amount_sum"), QStringLiteral("sum"), QStringLiteral("color"),
                    QStringLiteral("name"), QStringLiteral("surname"), QStringLiteral("code"),
                    QStringLiteral("comment"), QStringLiteral("rate_min"), QStringLiteral("rate_max")});
    if (params.size() < 3)
        return false;
    std::vector<Hours> hours;
    if (!ReadHours(db, 0, params[0].toInt(), params[1].toInt(), params[2].toInt(), hours))
        return false;
    QHash<int, HourTotals> totals;
    for (const Hours &h : hours)
        totals[h.person].Add(h);
    const QSet<int> ids(totals.keyBegin(), totals.keyEnd());
    QHash<int, QVariantList> persons;
    const QStringList columns{QStringLiteral("name"), QStringLiteral("surname"), QStringLiteral("code"),
                              QStringLiteral("comment")};
    if (!ReadById(db,
                  QStringLiteral("SELECT [id], [name], [surname], [code], [comment] FROM dbo.[tblTimeTablePersons]"),
                  columns, ids, persons))
        return false;
    const QHash<int, int> colours = Highlights(db, drtPersons, 1);
    for (int id : SortedIds(persons, ids, {1, 0})) {
        const HourTotals &t = totals[id];
        // A person missing from the table gets four NULLs, which keeps p[0] to p[3] in range.
        const QVariantList p = persons.value(id, QVariantList(4));
        // Hours and rates go out as summed; only the cost is rounded.
        out.AddRow({id, t.hours, Cents(t.sum), Colour(colours, id), p[0], p[1], p[2], p[3], t.rateMin, t.rateMax});
    }
    return true;
}

// Parameters: person, object, from, to. Gives one row per object the person has hours on, sorted
// by number.
bool spDF_Rep_Persons_Doc(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("amount_sum"), QStringLiteral("sum"),
                    QStringLiteral("doc_number"), QStringLiteral("doc_date"), QStringLiteral("doc_name"),
                    QStringLiteral("rate_min"), QStringLiteral("rate_max")});
    if (params.size() < 4)
        return false;
    std::vector<Hours> hours;
    if (!ReadHours(db, params[0].toInt(), params[1].toInt(), params[2].toInt(), params[3].toInt(), hours))
        return false;
    QHash<int, HourTotals> totals;
    for (const Hours &h : hours)
        totals[h.docId].Add(h);
    const QSet<int> ids(totals.keyBegin(), totals.keyEnd());
    QHash<int, QVariantList> objects;
    if (!ReadById(db, QStringLiteral("SELECT [id], [number], [date], [name_object] FROM dbo.[tblDocs]"),
                  {QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("name_object")}, ids, objects))
        return false;
    for (int id : SortedIds(objects, ids, {0})) {
        const HourTotals &t = totals[id];
        const QVariantList o = objects.value(id, QVariantList(3));
        out.AddRow({id, t.hours, Cents(t.sum), o[0], o[1], o[2], t.rateMin, t.rateMax});
    }
    return true;
}

// Parameters: person, object, from, to. Gives one row per resource of that object the person has
// hours on, sorted by item npk and resource name.
bool spDF_Rep_Persons_DocItem(CADODatabase *db, const QVariantList &params, CDfRows &out)
{
    out.Clear();
    out.SetColumns({QStringLiteral("id"), QStringLiteral("amount_sum"), QStringLiteral("sum"),
                    QStringLiteral("doc_item_npk"), QStringLiteral("doc_item_name"), QStringLiteral("expenses_name"),
                    QStringLiteral("rate_min"), QStringLiteral("rate_max")});
    if (params.size() < 4)
        return false;
    const int object = params[1].toInt();
    std::vector<Hours> hours;
    // The row's object: 0 is no object, not all of them.
    if (!ReadHours(db, params[0].toInt(), object, params[2].toInt(), params[3].toInt(), hours))
        return false;
    QHash<int, HourTotals> totals;
    // ReadHours takes 0 as all objects, so entries of other objects are dropped here.
    for (const Hours &h : hours)
        if (h.docId == object)
            totals[h.resource].Add(h);
    const QSet<int> ids(totals.keyBegin(), totals.keyEnd());
    QHash<int, QVariantList> resources;
    if (!ids.isEmpty()) {
        CADORecordset rs(db);
        // The resource name falls back from name_clx to name; only resources of this object are
        // read.
        if (!rs.Open(QStringLiteral("SELECT E.[id], DI.[npk], DI.[name], COALESCE(E.[name_clx], E.[name]) AS "
                                    "[expenses_name] FROM dbo.[tblDocsItemsExpenses] E LEFT OUTER JOIN "
                                    "dbo.[tblDocsItems] DI ON E.[parent_id]=DI.[id] WHERE E.[doc_id]=?"),
                     CADORecordset::openQuery, {object}))
            return false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int id = Int(rs, QStringLiteral("id"));
            if (ids.contains(id))
                resources.insert(id, {Nullable(rs, QStringLiteral("npk")), Nullable(rs, QStringLiteral("name")),
                                      Nullable(rs, QStringLiteral("expenses_name"))});
        }
    }
    for (int id : SortedIds(resources, ids, {0, 2})) {
        const HourTotals &t = totals[id];
        // A resource that is not found gets three NULLs.
        const QVariantList r = resources.value(id, QVariantList(3));
        out.AddRow({id, t.hours, Cents(t.sum), r[0], r[1], r[2], t.rateMin, t.rateMax});
    }
    return true;
}
