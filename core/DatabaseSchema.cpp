/*
 * Describes the database as a list of tables with their columns, defaults and indexes, turns that
 * list into SQL for a given dialect, and brings an open database up to the current schema version.
 * BuildSchema assembles the list once, and DatabaseSchema caches it. SchemaTableSql and
 * SchemaIndexSql write CREATE statements with IF NOT EXISTS, so they do not fail on objects that
 * already exist. EnsureSchema reads the highest recorded version. If it is older, one transaction
 * creates missing tables, adds missing columns and indexes to existing ones, and then records
 * kSchemaVersion.
 */
#include "core/DatabaseSchema.h"

#include "platform/AdoDatabase.h"

namespace {

using T = SqlColumnType;

// The identity column: Standard puts it first in every schema table, and VersionTable does the
// same.
SchemaColumn Id()
{
    return {"id", T::Identity};
}
// These short builders pair a column name with one SqlColumnType, which keeps the long table lists
// below readable.
SchemaColumn Int(const char *name)
{
    return {name, T::Integer};
}
SchemaColumn Real(const char *name)
{
    return {name, T::Real};
}
SchemaColumn Text(const char *name)
{
    return {name, T::Text};
}
SchemaColumn Date(const char *name)
{
    return {name, T::DateTime};
}

// Only the estimate document tables (items, item expenses and percentage lines) carry this column.
SchemaColumn Used()
{
    // New rows of the estimate writer must survive its sweep of rows left 0.
    return {"used", T::Integer, SqlDefault::One};
}

// The columns every table carries: identity, who added the row and when,
// and the soft-delete mark. Lines of cost documents keep the day they
// were added as a day number.
std::vector<SchemaColumn> Standard(std::initializer_list<SchemaColumn> own, bool addedDay = false)
{
    // Column order is id, then the table's own columns, then the audit columns. For example,
    // tblPPR_Materials, with only Text("name"), ends up with id, name, added_user, added_date,
    // deleted, deleted_user and deleted_date: seven columns.
    std::vector<SchemaColumn> columns{Id()};
    columns.insert(columns.end(), own);
    columns.push_back(Text("added_user"));
    // Only tblPPR passes addedDay, which makes added_date an integer day number with a Today
    // default. Every other table gets a DateTime with a Now default.
    columns.push_back(addedDay ? SchemaColumn{"added_date", T::Integer, SqlDefault::Today}
                               : SchemaColumn{"added_date", T::DateTime, SqlDefault::Now});
    // Defaulting to 0 makes a fresh row count as live, and the kLive conditions of the partial
    // indexes depend on that.
    columns.push_back({"deleted", T::Integer, SqlDefault::Zero});
    columns.push_back(Text("deleted_user"));
    columns.push_back(Date("deleted_date"));
    return columns;
}

// This is the WHERE clause of the partial unique indexes. Uniqueness holds only among rows that
// are not soft-deleted, so a deleted row may keep the same key as its live replacement.
const char *const kLive = "deleted = 0";

// The actual-cost module: objects (estimates written to the database) with
// their items, resources, overhead lines, price profiles and work done;
// procurement orders and quantities; cost documents with partners and
// material names; accounts; time sheets; object properties.
void AddActualCostTables(std::vector<SchemaTable> &tables)
{
    // Each entry gives, in order: the table name, its columns, whether parent_id gets its own
    // index, the single-column indexes, and the multi-column indexes (columns, unique flag,
    // condition). Here that is one plain index on (number, date).
    tables.push_back(
        {"tblDocs",
         Standard({Text("number"), Int("date"), Text("name_object"), Int("visible"), Int("iepirkumi_periods"),
                   Int("timetable_periods"), Text("modified_user"), Date("modified_date")}),
         false,
         {},
         {{{"number", "date"}}}});
    // A plain (doc_id, parent_id) index, which serves reading one object's item tree level by
    // level.
    tables.push_back(
        {"tblDocsItems",
         Standard({Int("doc_id"), Int("kqn_id"), Int("parent_id"), Int("parent_id_w_code"), Int("type"), Int("order"),
                   Text("npk"), Text("code"), Text("name"), Text("name_1062"), Text("name_1033"), Text("name_1049"),
                   Real("amount"), Text("unit"), Real("mat"), Real("sal"), Real("amo"), Real("oth"), Used()}),
         false,
         {},
         {{{"doc_id", "parent_id"}}}});
    // This table gets a parent_id index, a parent_id_w_code index, and the composite (doc_id,
    // name_clx) index, named ix_tblDocsItemsExpenses_k0.
    tables.push_back(
        {"tblDocsItemsExpenses",
         Standard({Int("doc_id"),   Int("kqn_id"),      Int("parent_id"),  Int("parent_id_w_code"), Int("order"),
                   Int("type"),     Int("subitem_aux"), Text("name"),      Text("name_clx"),        Text("clx_type"),
                   Text("clx_cat"), Int("id_db"),       Int("id_db_exp"),  Real("amount"),          Text("unit"),
                   Real("price"),   Int("special"),     Text("name_1062"), Text("name_1033"),       Text("name_1049"),
                   Used()}),
         true,
         {"parent_id_w_code"},
         {{{"doc_id", "name_clx"}}}});
    // This table has only a single-column doc_id index and no composite index.
    tables.push_back({"tblDocsPercentage",
                      Standard({Int("doc_id"),
                                Int("kqn_id"),
                                Int("order"),
                                Text("name"),
                                Int("type"),
                                Int("type_ex"),
                                Int("type_result"),
                                Int("subcontractor_id"),
                                Int("subcontractor_type"),
                                Int("special"),
                                Int("f2"),
                                Real("percentage_mat"),
                                Real("percentage_sal"),
                                Real("percentage_amo"),
                                Real("percentage_oth"),
                                Int("is_mat"),
                                Int("is_sal"),
                                Int("is_amo"),
                                Int("is_oth"),
                                Real("mat"),
                                Real("sal"),
                                Real("amo"),
                                Real("oth"),
                                Used()}),
                      false,
                      {"doc_id"}});
    tables.push_back(
        {"tblDocsItemsExpensesProfiles",
         Standard({Int("doc_id"), Int("parent_id"), Int("kqn_id"), Int("type"), Real("price"), Text("price_ex")}),
         false,
         {"doc_id"}});
    tables.push_back({"tblDocsItemsPerf",
                      Standard({Int("doc_id"), Int("parent_id"), Int("date_from"), Int("date_to"), Real("done_amount"),
                                Real("done_percentage"), Real("done_sum_mat"), Real("done_sum_sal"),
                                Real("done_sum_amo"), Real("done_sum_oth")}),
                      false,
                      {"doc_id"}});
    tables.push_back({"tblDocsItemsExpensesPerf",
                      Standard({Int("doc_id"), Int("parent_id"), Int("date_from"), Int("date_to"), Real("done_amount"),
                                Real("done_percentage"), Real("done_sum")}),
                      false,
                      {"doc_id"}});
    // Among live rows there is at most one row per object and property. The blob column is written
    // as a braced SchemaColumn because no helper builds Blob columns.
    tables.push_back({"tblDocsProperties",
                      Standard({Int("doc_id"),
                                Int("property_id"),
                                Int("property_value"),
                                Text("property_value_txt"),
                                {"property_value_bin", T::Blob},
                                Real("property_value_float")}),
                      false,
                      {},
                      {{{"doc_id", "property_id"}, true, kLive}}});
    // A period number can occur only once per object among live rows.
    tables.push_back(
        {"tblIepirkumiPeriods",
         Standard({Int("doc_id"), Int("period"), Int("date"), Text("company"), Int("default_company"),
                   Int("partner_id"), Text("delivery_address"), Text("comments"), Int("visible"), Int("locked")}),
         false,
         {},
         {{{"doc_id", "period"}, true, kLive}}});
    // There are two composite indexes, named by position: the unique live triple becomes
    // ux_..._k0, and the plain (parent_id, deleted) index becomes ix_..._k1.
    tables.push_back({"tblDocsItemsExpensesIepirkumi",
                      Standard({Int("doc_id"), Int("parent_id"), Int("zidezarir"), Real("amount"), Real("price")}),
                      false,
                      {},
                      {{{"doc_id", "parent_id", "zidezarir"}, true, kLive}, {{"parent_id", "deleted"}}}});
    // The trailing true makes added_date a day number defaulting to today. The table also gets
    // four single-column indexes plus (expenses_id, deleted).
    tables.push_back({"tblPPR",
                      Standard({Int("doc_id"), Text("number"), Int("date"), Int("partner_id"), Int("doc_item_id"),
                                Int("expenses_id"), Text("expenses_name_ex"), Real("amount"), Text("unit"),
                                Real("price"), Real("discount")},
                               true),
                      false,
                      {"doc_id", "date", "partner_id", "doc_item_id"},
                      {{{"expenses_id", "deleted"}}}});
    // The code must be unique only among live partners whose trimmed code is not blank, so any
    // number of partners may have an empty or all-space code.
    tables.push_back({"tblPPR_Partners",
                      Standard({Text("name"), Text("code")}),
                      false,
                      {},
                      {{{"code"}, true, "deleted = 0 AND TRIM(code) <> ''"}}});
    // This table has just the standard columns plus name, and no indexes.
    tables.push_back({"tblPPR_Materials", Standard({Text("name")})});
    tables.push_back({"tblAccounts",
                      Standard({Int("doc_id"), Text("expenses_name"), Int("account_id"), Text("comment")}),
                      false,
                      {"account_id"},
                      {{{"doc_id", "expenses_name"}, true, kLive}}});
    // The accounts plan is a tree, so parent_id is indexed and there are no other indexes.
    tables.push_back({"tblAccountsPlan",
                      Standard({Int("parent_id"), Int("order"), Text("name"), Text("code"), Int("active"),
                                Text("account_d"), Text("account_k"), Text("comment")}),
                      true});
    tables.push_back(
        {"tblTimeTablePeriods",
         Standard({Int("doc_id"), Int("period"), Text("caption"), Int("date"), Int("visible"), Int("locked")}),
         false,
         {},
         {{{"doc_id", "period"}, true, kLive}}});
    // This table has no indexes at all.
    tables.push_back({"tblTimeTablePersons",
                      Standard({Text("name"), Text("surname"), Text("code"), Text("comment"), Real("rate")})});
    tables.push_back({"tblDocsItemsExpensesTimeTable",
                      Standard({Int("doc_id"), Int("parent_id"), Int("period"), Real("amount")}),
                      false,
                      {},
                      {{{"doc_id", "parent_id", "period"}, true, kLive}, {{"parent_id", "deleted"}}}});
    // Unlike the time table amounts, person rates have no uniqueness rule: there is only a doc_id
    // index and a plain (parent_id, deleted) index.
    tables.push_back({"tblDocsItemsExpensesTimeTablePersons",
                      Standard({Int("doc_id"), Int("parent_id"), Int("person_id"), Real("rate")}),
                      false,
                      {"doc_id"},
                      {{{"parent_id", "deleted"}}}});
    // Highlight colours of report rows: one per report type, row kind and
    // row id, which the report procedures return with the rows.
    tables.push_back({"tblVisualize_Highlight",
                      Standard({Int("report_type"), Int("row_kind"), Int("row_id"), Int("color")}),
                      false,
                      {},
                      {{{"report_type", "row_kind", "row_id"}, true, kLive}}});
}

// Tables are listed price database first, then the actual-cost tables. EnsureSchema creates or
// updates them in this order.
std::vector<SchemaTable> BuildSchema()
{
    std::vector<SchemaTable> tables;

    // Price database: sections (category 1) and resources (category 0) as
    // one tree. Catalogue cursor kinds 1-3 read and write it: parent_id,
    // order, category, type and subitem_aux in every filter; name and its
    // language variants through GetName/SetName; code by query mode 6,
    // code_KQN_global (a number) by mode 7; unit/unit_id/unit_category by
    // the combo helpers and resource matching; amount_ex, comment,
    // comment_html, item_expanded and the clx_* fields by the price
    // dialogs; clx and clx_type by the classifier cache; provider_id and
    // provider_root by the provider merge; crypted by the field readers;
    // date_modified by TouchModified.
    tables.push_back({"tblExpenses",
                      Standard({Int("parent_id"),       Int("order"),
                                Int("category"),        Int("type"),
                                Int("subitem_aux"),     Text("name"),
                                Text("name_1062"),      Text("name_1033"),
                                Text("name_1049"),      Text("code"),
                                Int("code_KQN_global"), Text("unit"),
                                Int("unit_id"),         Int("unit_category"),
                                Text("amount_ex"),      Text("comment"),
                                Text("comment_html"),   Int("provider_id"),
                                Int("provider_root"),   Int("clx"),
                                Int("clx_type"),        Text("clx_motive"),
                                Real("clx_norm"),       Text("clx_norm_unit"),
                                Text("clx_unit_unit"),  Int("clx_unit_unit_id"),
                                Int("item_expanded"),   Int("crypted"),
                                Date("date_modified")}),
                      true,
                      {"code", "name", "code_KQN_global"}});

    // Prices of a resource (cursor kind 4): parent_id is the resource;
    // order among its prices; amount and amount_unit, price_group,
    // last_selected and auto_value by the price matching; source and
    // provider_id by the provider merge; crypted by the field readers.
    tables.push_back({"tblExpensesPrices",
                      Standard({Int("parent_id"), Int("order"), Real("amount"), Real("amount_unit"), Text("source"),
                                Int("price_group"), Int("last_selected"), Int("auto_value"), Int("provider_id"),
                                Int("crypted"), Date("date_modified")}),
                      true});

    // Norms (cursor kinds 5, 6 and 12): the item attribute map of the data
    // sources (ToItemXml/FromItemXml copy exactly those), the tree and the
    // owner (`user`: empty for shared norms, the user name for own ones).
    // code_KQN_global is text here, as the item map types it.
    tables.push_back({"tblNorms",
                      Standard({Int("parent_id"),  Int("order"),         Text("user"),
                                Text("name"),      Text("name_1062"),    Text("name_1033"),
                                Text("name_1049"), Int("type"),          Real("amount"),
                                Text("unit"),      Int("unit_id"),       Int("unit_category"),
                                Text("motive"),    Text("comment"),      Text("amount_ex"),
                                Text("code"),      Text("code_norms"),   Text("code_KQN_global"),
                                Int("crypted"),    Date("date_modified")}),
                      true,
                      {"code"}});

    // Expenses of a norm (cursor kind 7): the subitem attribute map, with
    // parent_id the norm. clx_type is the classifier type's text here.
    tables.push_back({"tblNormsExpenses",
                      Standard({Int("parent_id"),
                                Int("order"),
                                Text("name"),
                                Text("name_1062"),
                                Text("name_1033"),
                                Text("name_1049"),
                                Int("type"),
                                Real("count"),
                                Text("unit"),
                                Int("unit_id"),
                                Int("unit_category"),
                                Real("price"),
                                Int("price_group"),
                                Int("id_db"),
                                Int("id_db_exp"),
                                Int("special"),
                                Int("subitem_aux"),
                                Text("code"),
                                Text("code_KQN_global"),
                                Text("price_ex"),
                                Text("count_ex"),
                                Int("crypted"),
                                Int("provider_id"),
                                Int("clx_name_id"),
                                Text("clx_cat"),
                                Int("clx_cat_id"),
                                Text("clx_type"),
                                Int("clx_type_id"),
                                Real("clx_norm"),
                                Text("clx_norm_ex"),
                                Text("clx_unit"),
                                Int("clx_unit_id"),
                                Int("clx_unit_cat"),
                                Date("date_modified")}),
                      true});

    // Classifier types (cursor kind 13, classifier cache): type and
    // subitem_aux filter, order sorts, the localized name, norm and
    // norm_calc; parent_id for the cursor's tree queries.
    tables.push_back({"tblClxType", Standard({Int("parent_id"), Int("order"), Int("type"), Int("subitem_aux"),
                                              Text("name"), Text("name_1062"), Text("name_1033"), Text("name_1049"),
                                              Real("norm"), Real("norm_calc"), Date("date_modified")})});

    // Shared settings: settings packages (type 0, the XML text in value,
    // newest by added_date) and provider dates (type 1, key and value).
    tables.push_back({"tblAdmin", Standard({{"type", T::Integer, SqlDefault::Zero}, Text("key"), Text("value")})});

    // Customers as the company record reads them (no bank accounts).
    tables.push_back(
        {"tblCustomers", Standard({Text("name"), Text("number"), Text("address"), Text("phone"), Text("bank"),
                                   Text("boss"), Text("bosstitle"), Text("responsible"), Text("responsibletitle")})});

    // Estimators and checkers as the person record reads them.
    tables.push_back({"tblEmployees", Standard({Text("name"), Text("phone"), Text("sertif")})});

    // The actual-cost tables are appended after the shared tables, so they come last in the schema
    // and in EnsureSchema's pass.
    AddActualCostTables(tables);
    return tables;
}

// Builds the column definition as the quoted name, the dialect's type and an optional DEFAULT. For
// example, Used() gives the quoted used, the integer type, then DEFAULT 1. When
// allowExpressionDefault is false, the Today and Now defaults are left out.
QString ColumnSql(const SchemaColumn &column, const CSqlDialect &d, bool allowExpressionDefault)
{
    QString sql = d.QuoteName(QString::fromLatin1(column.name)) + QLatin1Char(' ') + d.ColumnTypeSql(column.type);
    switch (column.defaultValue) {
    case SqlDefault::Zero:
        sql += QStringLiteral(" DEFAULT 0");
        break;
    case SqlDefault::One:
        sql += QStringLiteral(" DEFAULT 1");
        break;
    // As with Now below, a column added later through AddMissingColumns gets no day-number
    // default.
    case SqlDefault::Today:
        if (allowExpressionDefault)
            sql += QStringLiteral(" DEFAULT (") + d.TodayDayNumberExpression() + QLatin1Char(')');
        break;
    case SqlDefault::Now:
        // SQLite takes no expression default when a column is added later.
        if (allowExpressionDefault)
            sql += QStringLiteral(" DEFAULT (") + d.NowExpression() + QLatin1Char(')');
        break;
    case SqlDefault::None:
        break;
    }
    return sql;
}

// The version table is kept out of DatabaseSchema, so FindSchemaTable never returns it. It is
// built once as a function-local static. Every successful upgrade appends a row, and readers take
// the MAX.
const SchemaTable &VersionTable()
{
    static const SchemaTable table{
        kSchemaVersionTable, {Id(), Int("version"), {"added_date", T::DateTime, SqlDefault::Now}}, false};
    return table;
}

// Writes the text only when the caller passed a place for it. It always returns false, so callers
// can write return Fail(...).
bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Runs the CREATE TABLE statement and then each index statement, stopping at the first statement
// that fails.
bool CreateTable(CADODatabase &db, const SchemaTable &table)
{
    for (const QString &sql : SchemaTableSql(table, db.Dialect())) {
        if (!db.Execute(sql))
            return false;
    }
    return true;
}

// Columns and indexes that a table made by an older version lacks.
bool AddMissingColumns(CADODatabase &db, const SchemaTable &table)
{
    // WHERE 1=0 returns no rows but still exposes the field list, which HasField uses to test
    // whether each schema column exists.
    CADORecordset rs(&db);
    if (!rs.Open(QStringLiteral("SELECT * FROM [%1] WHERE 1=0").arg(QLatin1String(table.name)),
                 CADORecordset::openQuery))
        return false;
    // Missing columns are added one ALTER TABLE at a time. Expression defaults are turned off
    // because SQLite rejects them on an added column.
    for (const SchemaColumn &column : table.columns) {
        if (rs.HasField(QString::fromLatin1(column.name)))
            continue;
        if (!db.Execute(QStringLiteral("ALTER TABLE ") + db.Dialect().QuoteName(QString::fromLatin1(table.name)) +
                        QStringLiteral(" ADD COLUMN ") + ColumnSql(column, db.Dialect(), false)))
            return false;
    }
    // Every index statement is re-run for an existing table. IF NOT EXISTS skips indexes already
    // present and creates any newly listed ones.
    for (const QString &sql : SchemaIndexSql(table, db.Dialect())) {
        if (!db.Execute(sql))
            return false;
    }
    return true;
}

} // namespace

// The schema list is built on the first call and lives for the rest of the program. References and
// pointers into it stay valid throughout.
const std::vector<SchemaTable> &DatabaseSchema()
{
    static const std::vector<SchemaTable> tables = BuildSchema();
    return tables;
}

// A case-insensitive linear search by name, so "TBLDOCS" finds tblDocs. It returns nullptr for
// unknown names.
const SchemaTable *FindSchemaTable(const QString &name)
{
    for (const SchemaTable &table : DatabaseSchema()) {
        if (name.compare(QLatin1String(table.name), Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Produces one CREATE TABLE statement with all columns, allowing expression defaults, followed by
// the table's index statements. tblPPR_Materials yields only the CREATE TABLE, since it lists no
// indexes.
QStringList SchemaTableSql(const SchemaTable &table, const CSqlDialect &d)
{
    const QString name = QString::fromLatin1(table.name);
    QStringList columns;
    for (const SchemaColumn &column : table.columns)
        columns << ColumnSql(column, d, true);
    QStringList statements{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + d.QuoteName(name) + QStringLiteral(" (") +
                           columns.join(QStringLiteral(", ")) + QLatin1Char(')')};
    return statements + SchemaIndexSql(table, d);
}

// Single-column indexes are named ix_<table>_<column>. For tblDocsItemsExpenses this gives
// ix_tblDocsItemsExpenses_parent_id and ix_tblDocsItemsExpenses_parent_id_w_code.
QStringList SchemaIndexSql(const SchemaTable &table, const CSqlDialect &d)
{
    const QString name = QString::fromLatin1(table.name);
    const auto index = [&](const QString &column) -> QString {
        return QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
               d.QuoteName(QStringLiteral("ix_") + name + QLatin1Char('_') + column) + QStringLiteral(" ON ") +
               d.QuoteName(name) + QStringLiteral(" (") + d.QuoteName(column) + QLatin1Char(')');
    };
    QStringList statements;
    if (table.indexParent)
        statements << index(QStringLiteral("parent_id"));
    for (const char *column : table.indexed)
        statements << index(QString::fromLatin1(column));
    // Several columns: named by position, which keeps PostgreSQL's 63
    // characters of a name.
    for (size_t i = 0; i < table.indexes.size(); ++i) {
        const SchemaIndex &ix = table.indexes[i];
        QStringList columns;
        for (const char *column : ix.columns)
            columns << d.QuoteName(QString::fromLatin1(column));
        QString sql = QStringLiteral("CREATE ") + (ix.unique ? QStringLiteral("UNIQUE ") : QString()) +
                      QStringLiteral("INDEX IF NOT EXISTS ") +
                      d.QuoteName((ix.unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + name +
                                  QStringLiteral("_k") + QString::number(i)) +
                      QStringLiteral(" ON ") + d.QuoteName(name) + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QLatin1Char(')');
        // The condition is appended as raw SQL, which is what makes the unique indexes partial.
        if (ix.where)
            sql += QStringLiteral(" WHERE ") + QLatin1String(ix.where);
        statements << sql;
    }
    return statements;
}

// Returns -1 when the database is not open or a check or query fails. It returns 0 when the
// version table is absent, as in a fresh database. Otherwise it returns the highest recorded
// version.
int DatabaseSchemaVersion(CADODatabase &db)
{
    if (!db.IsOpen())
        return -1;
    bool ok = false;
    // TableExists reports failure through ok. That separates a missing table (version 0, so create
    // everything) from an error (-1).
    if (!db.TableExists(QString::fromLatin1(kSchemaVersionTable), &ok))
        return ok ? 0 : -1;
    CADORecordset rs(&db);
    if (!rs.Open(QStringLiteral("SELECT MAX([version]) AS [version] FROM [%1]").arg(QLatin1String(kSchemaVersionTable)),
                 CADORecordset::openQuery))
        return -1;
    int version = 0;
    rs.GetFieldValue(QStringLiteral("version"), version);
    return version;
}

bool EnsureSchema(CADODatabase &db, QString *error)
{
    if (!db.IsOpen())
        return Fail(error, QStringLiteral("the database is not open"));
    // Equality is tested first, so an up-to-date database costs only the version read and starts
    // no transaction.
    const int current = DatabaseSchemaVersion(db);
    if (current == kSchemaVersion)
        return true;
    // A negative version means the read failed, and the database's last error is passed on.
    if (current < 0)
        return Fail(error, db.GetLastError());
    // A database with a higher version is refused rather than altered.
    if (current > kSchemaVersion)
        return Fail(error,
                    QStringLiteral("the database was made by a newer version of the program (schema %1)").arg(current));

    // All creation, column adding and the version record go in one transaction.
    if (!db.BeginTransaction())
        return Fail(error, db.GetLastError());
    // The version table is created first, so the INSERT at the end has a target even in a fresh
    // database.
    bool ok = CreateTable(db, VersionTable());
    // A failure in any step sets ok to false, and the loop ends at the next table.
    for (const SchemaTable &table : DatabaseSchema()) {
        if (!ok)
            break;
        // If TableExists itself fails, ok becomes false and no create or alter is tried for that
        // table.
        const bool exists = db.TableExists(QString::fromLatin1(table.name), &ok);
        if (ok)
            ok = exists ? AddMissingColumns(db, table) : CreateTable(db, table);
    }
    // A new row is appended rather than the old one updated. Earlier rows remain, and
    // DatabaseSchemaVersion reads MAX(version).
    if (ok)
        ok = db.Execute(
            QStringLiteral("INSERT INTO [%1] ([version]) VALUES (?)").arg(QLatin1String(kSchemaVersionTable)),
            {kSchemaVersion});
    // The error text is read before the rollback, so an error raised by the rollback cannot
    // replace the cause.
    if (!ok) {
        const QString text = db.GetLastError();
        db.RollbackTransaction();
        return Fail(error, text);
    }
    // A failed commit is reported with the database's error text, even though every statement
    // before it succeeded.
    if (!db.CommitTransaction())
        return Fail(error, db.GetLastError());
    return true;
}
