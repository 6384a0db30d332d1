/*
 * Reads the procurement document tree level by level through stored procedures, and writes
 * entered, edited, deleted and imported lines of tblPPR. Each tree loader calls one procedure with
 * the object and resource filters, reports success through the optional ok flag and turns the
 * result rows into plain structs. AddPprLine and InsertPprLines run all their statements in one
 * transaction. A document has no row of its own: it is the set of live lines that share date,
 * number and partner.
 */
#include "actualcost/DocumentsModel.h"

#include "actualcost/DeFactoDb.h"
#include "actualcost/Procedures.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Transaction.h"

#include <QDate>
#include <set>
#include <tuple>

namespace {

// Dates travel as whole day counts from this day, so the day after it is 1 and each later day adds
// one.
const QDate kDayZero(1899, 12, 30);

int DayNumber(const QDate &date)
{
    return int(kDayZero.daysTo(date));
}

// One int per result row, in row order; no rows give an empty vector.
std::vector<int> IntColumn(const CDfRows &rows, const QString &column)
{
    std::vector<int> values;
    for (int i = 0; i < rows.RowCount(); ++i)
        values.push_back(rows.Int(i, column));
    return values;
}

// ok is optional; a null pointer means the caller does not ask.
void SetOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

// The document's own live lines: date, number and partner (NULL is 0).
const QString kDocumentLines =
    QStringLiteral("[deleted]=0 AND [date]=? AND [number]=? AND COALESCE([partner_id], 0)=?");

} // namespace

// A negative object at index 2 still means all, e.g. (2, 5) gives 5 while (2, -1) and (1, 5) give
// -1.
int PprObjectFilter(int filterIndex, int objectId)
{
    return filterIndex == 2 && objectId >= 0 ? objectId : -1;
}

int PprResourceFilter(int filterIndex, int nodeKind, int nodeId)
{
    return filterIndex == 1 && nodeKind == 11 ? nodeId : -1;
}

std::vector<int> LoadPprYears(CADODatabase *db, int object, int resource, bool *ok)
{
    CDfRows rows;
    // The column is read from whatever rows came back, so a failed call gives an empty list
    // together with false in ok.
    SetOk(ok, DfCallProcedure(db, QStringLiteral("spDF_PPR_Years"), {object, resource}, rows));
    return IntColumn(rows, QStringLiteral("PPR_Year"));
}

std::vector<int> LoadPprMonths(CADODatabase *db, int year, int object, int resource, bool *ok)
{
    CDfRows rows;
    SetOk(ok, DfCallProcedure(db, QStringLiteral("spDF_PPR_Months"), {year, object, resource}, rows));
    return IntColumn(rows, QStringLiteral("PPR_Month"));
}

std::vector<PprDocumentRow> LoadPprDocuments(CADODatabase *db, int year, int month, int object, int resource, bool *ok)
{
    // The month's day range: first is its day 1, and last is one day before the next month's
    // first, so a 31-day month starting at day number N ends at N + 30.
    const QDate first(year, month, 1);
    // The last day is the day before the next month's first.
    const int last = DayNumber(first.addMonths(1)) - 1;
    CDfRows rows;
    std::vector<PprDocumentRow> documents;
    // Validity is checked before the call, so an out-of-range year or month gives no rows and
    // false in ok without a statement being sent.
    const bool opened = first.isValid() && DfCallProcedure(db, QStringLiteral("spDF_PPR_PPR"),
                                                           {DayNumber(first), last, object, resource}, rows);
    SetOk(ok, opened);
    for (int i = 0; i < rows.RowCount(); ++i)
        documents.push_back({rows.Int(i, QStringLiteral("PPR_Date")), rows.Text(i, QStringLiteral("PPR_Number")),
                             rows.Text(i, QStringLiteral("PPR_Partner")), rows.Int(i, QStringLiteral("PPR_PartnerID")),
                             rows.Value(i, QStringLiteral("PPR_Sum")).toDouble()});
    return documents;
}

std::vector<PprLineRow> LoadPprLines(CADODatabase *db, const PprDocumentRow &document, int object, int resource,
                                     bool *ok)
{
    CDfRows rows;
    // The document key goes first, then the filters, so only lines of this one document that pass
    // the filters come back.
    SetOk(ok, DfCallProcedure(db, QStringLiteral("spDF_PPR_PPRLines"),
                              {document.date, document.number, document.partnerId, object, resource}, rows));
    std::vector<PprLineRow> lines;
    for (int i = 0; i < rows.RowCount(); ++i) {
        PprLineRow line;
        line.id = rows.Int(i, QStringLiteral("id"));
        line.date = document.date;
        line.number = document.number;
        line.partnerId = document.partnerId;
        line.partnerName = document.partner;
        line.docNum = rows.Text(i, QStringLiteral("doc_num"));
        line.docItemNpk = rows.Text(i, QStringLiteral("doc_item_npk"));
        line.expensesName = rows.Text(i, QStringLiteral("expenses_name"));
        line.expensesNameEx = rows.Text(i, QStringLiteral("expenses_name_ex"));
        line.amount = rows.Value(i, QStringLiteral("amount")).toDouble();
        line.price = rows.Value(i, QStringLiteral("price")).toDouble();
        line.discount = rows.Value(i, QStringLiteral("discount")).toDouble();
        line.unit = rows.Text(i, QStringLiteral("unit"));
        line.docName = rows.Text(i, QStringLiteral("doc_name"));
        line.docItemName = rows.Text(i, QStringLiteral("doc_item_name"));
        line.docItemCode = rows.Text(i, QStringLiteral("doc_item_code"));
        lines.push_back(line);
    }
    return lines;
}

bool LoadPprLine(CADODatabase *db, int id, PprLineRow &row)
{
    CADORecordset rs(db);
    // Left joins keep a line whose partner, resource, section or object row is missing; those name
    // columns are then NULL in the result.
    if (!DfOpen(
            rs, db,
            QStringLiteral(
                "SELECT PPR.[id], PPR.[number], PPR.[date], PPR.[doc_id], PPR.[doc_item_id], PPR.[expenses_id], "
                "PPR.[expenses_name_ex], PPR.[amount], PPR.[unit], PPR.[price], PPR.[discount], "
                "COALESCE(PPR.[partner_id], 0) AS [partner_id], D.[number] AS [doc_num], D.[name_object] AS "
                "[doc_name], DI.[name] AS [doc_item_name], DI.[npk] AS [doc_item_npk], DI.[code] AS "
                "[doc_item_code], E.[name_clx] AS [expenses_name], P.[name] AS [partner_name] FROM dbo.[tblPPR] PPR "
                "LEFT OUTER JOIN dbo.[tblPPR_Partners] P ON PPR.[partner_id]=P.[id] LEFT OUTER JOIN "
                "dbo.[tblDocsItemsExpenses] E ON PPR.[expenses_id]=E.[id] LEFT OUTER JOIN dbo.[tblDocsItems] DI ON "
                "PPR.[doc_item_id]=DI.[id] LEFT OUTER JOIN dbo.[tblDocs] D ON PPR.[doc_id]=D.[id] WHERE "
                "PPR.[id]=?"),
            {id}) ||
        rs.IsEOF())
        return false;
    row = PprLineRow();
    const auto text = [&](const char *column) {
        QVariant value;
        rs.GetFieldValue(QLatin1String(column), value);
        return value.toString();
    };
    const auto number = [&](const char *column) {
        QVariant value;
        rs.GetFieldValue(QLatin1String(column), value);
        return value.toDouble();
    };
    // Ids and dates go through the number lambda and are cast, so the columns convert the same way
    // whatever numeric type they arrive as.
    row.id = int(number("id"));
    row.number = text("number");
    row.date = int(number("date"));
    row.partnerId = int(number("partner_id"));
    row.partnerName = text("partner_name");
    row.docId = int(number("doc_id"));
    row.docItemId = int(number("doc_item_id"));
    row.expensesId = int(number("expenses_id"));
    row.docNum = text("doc_num");
    row.docName = text("doc_name");
    row.docItemNpk = text("doc_item_npk");
    row.docItemName = text("doc_item_name");
    row.docItemCode = text("doc_item_code");
    row.expensesName = text("expenses_name");
    row.expensesNameEx = text("expenses_name_ex");
    row.unit = text("unit");
    row.amount = number("amount");
    row.price = number("price");
    row.discount = number("discount");
    // A row whose id reads as 0 counts as not found, even though the query returned it.
    return row.id != 0;
}

std::vector<PprSectionEntry> LoadPprSections(CADODatabase *db, int objectId, bool withCodes)
{
    std::vector<PprSectionEntry> sections;
    CADORecordset rs(db);
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT [id], [npk], [name], [code] FROM dbo.[tblDocsItems] WHERE [deleted]=0 AND "
                               "[doc_id]=? ORDER BY [id]"),
                {objectId}))
        return sections;
    // Names over 50 characters keep their first 50 and gain "...", so a 60-character name shows as
    // 53 characters.
    constexpr int kNameLimit = 50;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Rows without an id are skipped, and so are uncoded rows when codes are wanted.
        if (DfIsNull(rs, "id"))
            continue;
        const QString code = DfTextField(rs, "code");
        if (withCodes && code.isEmpty())
            continue;
        // A NULL name shows the shared unnamed-object text; an empty but non-NULL name stays
        // empty.
        QString name = DfIsNull(rs, "name") ? LoadString(kIdsObjectUnnamed) : DfTextField(rs, "name");
        if (name.size() > kNameLimit)
            name = name.left(kNameLimit) + QStringLiteral("...");
        const QString npk = DfTextField(rs, "npk");
        // E.g. code A1, npk 3 and name Walls give "A1 | 3 Walls" with codes and "3 Walls" without.
        sections.push_back({DfIntField(rs, "id"), withCodes ? QStringLiteral("%1 | %2 %3").arg(code, npk, name)
                                                            : QStringLiteral("%1 %2").arg(npk, name)});
    }
    return sections;
}

unsigned CheckPprEntry(const PprEntry &entry, bool autoAddPartners)
{
    // Checks run in a fixed order and only the first problem is reported, so an entry lacking both
    // number and object gets 345.
    if (entry.number.isEmpty())
        return 345;
    if (entry.objectId < 0)
        return 346;
    // A typed partner passes when partners may be added; AddPprLine then inserts it.
    if (entry.partnerId < 0 && !entry.partnerText.isEmpty() && !autoAddPartners)
        return 386;
    if (entry.sectionId < 0)
        return 347;
    // Any node kind other than 11 is refused, and so is kind 11 with id 0.
    if (entry.resourceKind != 11 || entry.resourceId == 0)
        return 348;
    return 0;
}

bool PprHeaderChanged(const PprEntry &entry, const PprEditedLine &edited)
{
    // Any negative partner id is compared as -1. Typed text without a listed partner always counts
    // as a change, whatever the edited document holds.
    const bool newPartner = entry.partnerId < 0 && !entry.partnerText.isEmpty();
    const int partner = entry.partnerId < 0 ? -1 : entry.partnerId;
    return newPartner || entry.date != edited.date || entry.number != edited.number || partner != edited.partnerId;
}

PprAddResult AddPprLine(CADODatabase *db, const PprEntry &entry, const PprAddOptions &options)
{
    PprAddResult result;
    CTransaction transaction(db);
    // Every failing step ends the transaction with false and returns a fresh result, so ids of
    // partners or materials inserted earlier in the attempt are not reported.
    const auto fail = [&](unsigned message) {
        transaction.Finish(false);
        PprAddResult failed;
        failed.failure = message;
        return failed;
    };
    if (!transaction.IsOpen())
        return fail(335);

    // A listed partner keeps its id, typed text adds a partner, and no text leaves -1.
    result.partnerId = entry.partnerId;
    if (entry.partnerId < 0 && !entry.partnerText.isEmpty()) {
        if (!options.autoAddPartners)
            return fail(386);
        // The new partner gets the typed name and a one-blank code; an insert that returns 0 fails
        // the entry.
        result.addedPartnerId = int(DfInsert(db, "tblPPR_Partners", {{"name", entry.partnerText}, {"code", " "}}));
        if (result.addedPartnerId == 0)
            return fail(339);
        result.partnerId = result.addedPartnerId;
    } else if (entry.partnerId < 0) {
        result.partnerId = -1;
    }

    // A material name is added only when allowed, no material is selected and the name is
    // non-empty. When these do not all hold, the entry goes on without one.
    if (options.autoAddMaterials && entry.materialId < 0 && !entry.nameEx.isEmpty()) {
        result.addedMaterialId = int(DfInsert(db, "tblPPR_Materials", {{"name", entry.nameEx}}));
        if (result.addedMaterialId == 0)
            return fail(333);
    }

    // The move runs before the insert and matches the edited document's old date, number and
    // partner. Every live line of it, the edited one included, takes the new header.
    if (options.edited && options.moveDocument &&
        !DfExecute(
            db, QStringLiteral("UPDATE dbo.[tblPPR] SET [date]=?, [number]=?, [partner_id]=? WHERE ") + kDocumentLines,
            {entry.date, entry.number, result.partnerId, options.edited->date, options.edited->number,
             options.edited->partnerId}))
        return fail(338);

    // The edited line is removed by its id, so it goes whether or not the move just changed its
    // header; the insert below takes its place.
    if (options.edited && options.deleteEdited && !DfSoftDelete(db, "tblPPR", {{"id", options.edited->id}}))
        return fail(337);

    result.id = DfInsert(db, "tblPPR",
                         {{"doc_id", entry.objectId},
                          {"number", entry.number},
                          {"date", entry.date},
                          {"partner_id", result.partnerId},
                          {"doc_item_id", entry.sectionId},
                          {"expenses_id", entry.resourceId},
                          {"expenses_name_ex", entry.nameEx},
                          {"amount", entry.amount},
                          {"unit", entry.unit},
                          {"price", entry.price},
                          {"discount", entry.discount}});
    if (result.id == 0)
        return fail(335);
    // A failed commit is reported with the insert's message, 335.
    if (!transaction.Finish(true)) {
        PprAddResult failed;
        failed.failure = 335;
        return failed;
    }
    return result;
}

bool DeletePprLine(CADODatabase *db, int id)
{
    // Id 0 is refused without sending a statement.
    return id != 0 && DfSoftDelete(db, "tblPPR", {{"id", id}});
}

// Parameter order follows the statement: the user fills the SET clause, then date, number and
// partner fill the three placeholders of kDocumentLines.
bool DeletePprDocument(CADODatabase *db, int date, const QString &number, int partnerId)
{
    // Only this document's lines: another partner's document of the same
    // date and number stays.
    return DfExecute(db,
                     QStringLiteral("UPDATE dbo.[tblPPR] SET [deleted]=1, [deleted_user]=?, [deleted_date]=GETDATE() "
                                    "WHERE ") +
                         kDocumentLines,
                     {g_Settings.GetNetUserName(), date, number, partnerId});
}

// Any failed insert ends the transaction with false, so no line of the batch is kept. An empty
// list commits nothing and returns what Finish returns.
bool InsertPprLines(CADODatabase *db, const std::vector<PprImportLine> &lines)
{
    CTransaction transaction(db);
    if (!transaction.IsOpen())
        return false;
    CDfStatements statements(db);
    for (const PprImportLine &line : lines) {
        if (statements.Insert("tblPPR", {{"doc_id", line.objectId},
                                         {"number", line.number},
                                         {"date", line.date},
                                         {"partner_id", line.partnerId},
                                         {"doc_item_id", line.sectionId},
                                         {"expenses_id", line.expensesId},
                                         {"expenses_name_ex", line.name},
                                         {"amount", line.amount},
                                         {"unit", line.unit},
                                         {"price", line.price},
                                         {"discount", 0.0}}) == 0)
            return transaction.Finish(false);
    }
    return transaction.Finish(true);
}

std::vector<bool> FindExistingPprLines(CADODatabase *db, const std::vector<PprDuplicateKey> &rows, bool *ok)
{
    // ok stays false unless the end is reached, so a failed query leaves it false with an empty
    // result.
    SetOk(ok, false);
    CADORecordset rs(db);
    // One query for the whole spreadsheet: the live lines' keys, matched here.
    if (!DfOpen(rs, db,
                QStringLiteral("SELECT DISTINCT P.[number], PP.[name], P.[expenses_name_ex] FROM dbo.[tblPPR] P "
                               "INNER JOIN dbo.[tblPPR_Partners] PP ON P.[partner_id]=PP.[id] WHERE P.[deleted]=0")))
        return {};
    // Keys compare as exact, case-sensitive strings. Lines without a partner are dropped by the
    // inner join, so they never match.
    std::set<std::tuple<QString, QString, QString>> live;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString number, partner, name;
        rs.GetFieldValue(QStringLiteral("number"), number);
        rs.GetFieldValue(QStringLiteral("name"), partner);
        rs.GetFieldValue(QStringLiteral("expenses_name_ex"), name);
        live.insert({number, partner, name});
    }
    std::vector<bool> found;
    found.reserve(rows.size());
    // One bool per input row, in input order.
    for (const PprDuplicateKey &row : rows)
        found.push_back(live.count({row.number, row.partner, row.name}) != 0);
    SetOk(ok, true);
    return found;
}
