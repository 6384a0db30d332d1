/*
 * Reads and corrects cost-document lines booked against estimate items, along with the section and
 * resource lists an edit chooses from. Each loader clears its output vector, opens one
 * parameterised query on the given connection and copies the rows, skipping those whose key fields
 * are null. A loader returns false on a null connection or a failed query, and the vector is then
 * empty. UpdatePPRLine maps a list column to a field through FieldOf, converts the value by column
 * type and writes one line by id. The functions share no state, so they may be called in any
 * order.
 */
#include "actualcost/PPRLines.h"

#include "core/Numbers.h"
#include "platform/AdoDatabase.h"

namespace {

// Only these fields are ever written, whatever the column says.
const char *FieldOf(int column)
{
    // Any column outside the seven listed gives null, which makes UpdatePPRLine refuse the edit
    // before touching the database.
    switch (column) {
    case plfAmount:
        return "amount";
    case plfPrice:
        return "price";
    case plfDiscount:
        return "discount";
    case plfUnit:
        return "unit";
    case plfNameEx:
        return "expenses_name_ex";
    case plfExpenses:
        return "expenses_id";
    case plfSection:
        return "doc_item_id";
    default:
        return nullptr;
    }
}

} // namespace

bool LoadPPRLines(CADODatabase *db, int itemId, int deleted, std::vector<PPRLineRow> &rows)
{
    // Cleared before the query runs, so a false return always comes with an empty vector.
    rows.clear();
    CADORecordset rs(db);
    // The null check runs first, so Open is never reached without a connection. The inner join on
    // the item drops lines whose item row is missing, while the outer joins leave the partner and
    // expense columns null when nothing matches.
    if (!db || !rs.Open(QStringLiteral("SELECT P.[id], P.[doc_id], P.[doc_item_id], P.[expenses_id], P.[number], "
                                       "P.[date], P.[amount], P.[price], P.[discount], P.[unit], "
                                       "P.[expenses_name_ex], P.[added_date], P.[added_user], PP.[name] AS "
                                       "[partner_name], DI.[npk] AS [item_npk], DI.[name] AS [item_name], DIE.[type] "
                                       "AS [expenses_type], DIE.[name] AS [expenses_name] FROM dbo.[tblPPR] P INNER "
                                       "JOIN dbo.[tblDocsItems] DI ON P.[doc_item_id]=DI.[id] LEFT OUTER JOIN "
                                       "dbo.[tblDocsItemsExpenses] DIE ON P.[expenses_id]=DIE.[id] LEFT OUTER JOIN "
                                       "dbo.[tblPPR_Partners] PP ON P.[partner_id]=PP.[id] WHERE "
                                       "P.[doc_item_id]=? AND P.[deleted]=? ORDER BY P.[date], P.[number], P.[id]"),
                        CADORecordset::openQuery, {itemId, deleted}))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(QStringLiteral("id")))
            continue;
        PPRLineRow row;
        rs.GetFieldValue(QStringLiteral("id"), row.id);
        rs.GetFieldValue(QStringLiteral("doc_id"), row.docId);
        rs.GetFieldValue(QStringLiteral("doc_item_id"), row.docItemId);
        rs.GetFieldValue(QStringLiteral("expenses_id"), row.expensesId);
        rs.GetFieldValue(QStringLiteral("number"), row.number);
        rs.GetFieldValue(QStringLiteral("date"), row.date);
        rs.GetFieldValue(QStringLiteral("partner_name"), row.partnerName);
        rs.GetFieldValue(QStringLiteral("amount"), row.amount);
        rs.GetFieldValue(QStringLiteral("price"), row.price);
        rs.GetFieldValue(QStringLiteral("discount"), row.discount);
        rs.GetFieldValue(QStringLiteral("unit"), row.unit);
        rs.GetFieldValue(QStringLiteral("expenses_name_ex"), row.nameEx);
        rs.GetFieldValue(QStringLiteral("expenses_type"), row.expensesType);
        rs.GetFieldValue(QStringLiteral("expenses_name"), row.expensesName);
        rs.GetFieldValue(QStringLiteral("added_date"), row.addedDate);
        rs.GetFieldValue(QStringLiteral("added_user"), row.addedUser);
        // Read as variants so a missing number or name can be seen, in which case docItemName
        // stays null rather than holding half a label; npk "3.2" with name "Walls" gives "3.2
        // Walls".
        QVariant npk, name;
        rs.GetFieldValue(QStringLiteral("item_npk"), npk);
        rs.GetFieldValue(QStringLiteral("item_name"), name);
        // The section's number and name, as the server joins them.
        if (!npk.isNull() && !name.isNull())
            row.docItemName = QString(npk.toString() + QLatin1Char(' ') + name.toString());
        rows.push_back(row);
    }
    return true;
}

bool UpdatePPRLine(CADODatabase *db, int lineId, int column, const QVariant &value, const QVariant &expensesAlong)
{
    const char *field = FieldOf(column);
    if (!db || !field)
        return false;
    QVariant bound = value;
    // Amount, price and discount are parsed from the trimmed text and passed through RoundTo with
    // 10, expense and section ids are bound as integers, and unit and extra name are bound as
    // strings.
    if (column == plfAmount || column == plfPrice || column == plfDiscount)
        bound = RoundTo(ParseNumber(value.toString().trimmed()), 10);
    else if (column == plfExpenses || column == plfSection)
        bound = value.toInt();
    else
        bound = value.toString();
    // The field name is spliced into the statement text, but it can only be one of FieldOf's fixed
    // names; the value itself is bound.
    QString sql = QStringLiteral("UPDATE dbo.[tblPPR] SET [%1]=?").arg(QLatin1String(field));
    QVariantList params{bound};
    // Only a section change carries an expense id along; a null expensesAlong leaves the line's
    // current expense_id as it is.
    if (column == plfSection && !expensesAlong.isNull()) {
        sql += QStringLiteral(", [expenses_id]=?");
        params << expensesAlong.toInt();
    }
    sql += QStringLiteral(" WHERE [id]=?");
    params << lineId;
    // Succeeds only when exactly one row changed, so an unknown line id returns false even though
    // the statement ran.
    return db->Execute(sql, params) && db->GetRecordsAffected() == 1;
}

bool LoadSectionResources(CADODatabase *db, int docId, int sectionId, std::vector<std::pair<QString, int>> &names)
{
    names.clear();
    CADORecordset rs(db);
    // An item joins when the section's number is a prefix of its own, so section "4" takes in "4"
    // and "4.1.2". Only live expenses of this document count, grouped by resource name with the
    // smallest id kept and sorted by name: two expenses named "Cement" with ids 15 and 9 give
    // ("Cement", 9).
    if (!db || !rs.Open(QStringLiteral("SELECT E.[name_clx], COUNT(E.[id]) AS [id_count], MIN(E.[id]) AS [id_min] "
                                       "FROM dbo.[tblDocsItems] I_SRC INNER JOIN dbo.[tblDocsItems] I ON "
                                       "I_SRC.[npk]=SUBSTR(I.[npk], 1, LENGTH(I_SRC.[npk])) INNER JOIN "
                                       "dbo.[tblDocsItemsExpenses] E ON I.[id]=E.[parent_id] WHERE E.[deleted]=0 "
                                       "AND E.[doc_id]=? AND I.[doc_id]=? AND I_SRC.[id]=? GROUP BY E.[name_clx] "
                                       "ORDER BY E.[name_clx]"),
                        CADORecordset::openQuery, {docId, docId, sectionId}))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(QStringLiteral("id_min")) || rs.IsFieldNull(QStringLiteral("name_clx")))
            continue;
        QString name;
        int id = 0;
        rs.GetFieldValue(QStringLiteral("name_clx"), name);
        rs.GetFieldValue(QStringLiteral("id_min"), id);
        names.emplace_back(name, id);
    }
    return true;
}

bool LoadObjectSections(CADODatabase *db, int docId, std::vector<std::pair<QString, int>> &sections)
{
    sections.clear();
    CADORecordset rs(db);
    // There is no ORDER BY, so sections come back in whatever order the server returns them.
    if (!db || !rs.Open(QStringLiteral("SELECT [id], [npk], [name] FROM dbo.[tblDocsItems] WHERE [deleted]=0 AND "
                                       "[doc_id]=?"),
                        CADORecordset::openQuery, {docId}))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(QStringLiteral("id")) || rs.IsFieldNull(QStringLiteral("name")) ||
            rs.IsFieldNull(QStringLiteral("npk")))
            continue;
        QString npk, name;
        int id = 0;
        rs.GetFieldValue(QStringLiteral("id"), id);
        rs.GetFieldValue(QStringLiteral("npk"), npk);
        rs.GetFieldValue(QStringLiteral("name"), name);
        sections.emplace_back(npk + QLatin1Char(' ') + name, id);
    }
    return true;
}
