/*
 * Writes the estimate open in the editor into the actual-cost tables. Save recalculates, reads the
 * header and asks before overwriting an earlier save of the same number and date. Then, in one
 * transaction, it marks the earlier rows unused and walks the tree depth first, writing items,
 * their resource records, price profiles and per-period performance. It writes the total lines,
 * then deletes every row still unused. Earlier rows are matched by kqn_id and updated in place,
 * keeping their ids; m_statements is set only while the transaction runs.
 */
#include "actualcost/EstimateWriter.h"

#include "actualcost/DeFactoDb.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "document/WorkPerformance.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "platform/Progress.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "platform/Transaction.h"
#include "records/DocumentHeader.h"

#include <algorithm>

namespace {

// A number from the document: refused unless the whole text is one (a
// comma taken as the decimal point), so that no text reaches a number
// column. Empty is "absent".
bool StrictNumber(const QString &text, double &value)
{
    // E.g. " 12,5 " gives 12.5, while "12abc" or empty gives false. The value is still
    // overwritten, so callers that ignore the result get 0.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}
// After trimming, the whole text must be an integer, so "7.0" is refused.
bool StrictId(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

QString Attr(pugi::xml_node node, const char *name)
{
    QString value;
    XmlGetAttr(node, name, value);
    return value;
}

QString LocalName(pugi::xml_node node)
{
    QString name;
    XmlGetLocalizedName(node, name, false);
    return name;
}

// The classified name: classifier type, category and name, blanks between,
// empty parts left out.
QString ClassifiedName(pugi::xml_node record, const QString &name)
{
    // E.g. type A, an empty category and name Brick give "A Brick".
    QStringList parts;
    for (const QString &part : {Attr(record, "clx_type"), Attr(record, "clx_cat"), name})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

// Optional name columns, copied under these same column names whenever the node has them.
const char *const kLocalNames[] = {"name_1062", "name_1033", "name_1049"};

} // namespace

// One pair per certificate, in document order, taken from the first t_o_certificates element found
// anywhere; from[i] and to[i] belong together. With no certificates both stay empty, and
// WritePerformance then writes nothing.
void CollectActPeriods(pugi::xml_node document, std::vector<int> &from, std::vector<int> &to)
{
    from.clear();
    to.clear();
    const pugi::xml_node acts = document.select_node("//t_o_certificates").node();
    for (pugi::xml_node act : acts.children("t_o_certificate")) {
        from.push_back(DayNumber(XmlGetDate(act, "period_from").date()));
        to.push_back(DayNumber(XmlGetDate(act, "period_to").date()));
    }
}

CEstimateWriter::CEstimateWriter(CADODatabase *db, CVelmDoc &doc, IEstimateTree &tree, CEstimateCalc &calc)
    : m_db(db), m_doc(doc), m_tree(tree), m_calc(calc)
{
    // The work done as the document's performance entries give it.
    m_performance = [this](pugi::xml_node element, int from, int to, int mode, double &amount, double &percentage) {
        // The element's id attribute, read by its leading digits, finds the cached node. Period
        // and mode pass straight to SumItemPerformance.
        const CNodeInfo *info = m_doc.FindCachedNode(LeadingInt(Attr(element, "id")));
        return SumItemPerformance(info, false, 0, from, to, mode, amount, percentage);
    };
}

// Hides any progress display, shows the save-failed message and always returns false.
bool CEstimateWriter::Fail()
{
    if (m_progress)
        m_progress->Hide();
    VelmMessageBox(kIdsSaveToDbFailed, MB_OK | MB_ICONERROR);
    return false;
}

CEstimateWriter::Result CEstimateWriter::Save()
{
    // m_docId stays 0 unless the save commits.
    m_docId = 0;
    if (!m_db) {
        DfShowFailure(DfFailure::Connect);
        return Result::Failed;
    }
    // Calculation comes first because the item totals and unit prices read during the walk come
    // from it.
    m_calc.Calculate();
    CDocumentHeader header;
    header.Load(m_doc.GetDom()->document_element());
    // Decides the performance modes later: 7 and 3 when set, else 5 and 1.
    m_byAmount = header.p_subitems_by_amount;
    CollectActPeriods(m_doc.GetDom()->document_element(), m_periodFrom, m_periodTo);
    const int day = DayNumber(header.date.date());
    const QString user = g_Settings.GetNetUserName();

    // An earlier save of this number and date.
    CADORecordset earlier(m_db);
    // Only the first live document with this number and date is used.
    if (!earlier.Open(QStringLiteral("SELECT [id] FROM dbo.[tblDocs] WHERE [deleted]=0 AND [number]=? AND [date]=?"),
                      CADORecordset::openQuery, {header.number, day})) {
        Fail();
        return Result::Failed;
    }
    qint64 existing = 0;
    if (!earlier.IsEOF()) {
        QVariant id;
        earlier.GetFieldValue(QStringLiteral("id"), id);
        existing = id.toLongLong();
    }
    // Two questions: whether to save again at all, then whether to go on when procurement lines
    // exist. No at either writes nothing. A failed count query counts as zero lines and skips the
    // second question.
    if (existing) {
        if (VelmMessageBox(kIdsSaveToDbAgainQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return Result::Declined;
        CADORecordset count(m_db);
        int lines = 0;
        if (count.Open(QStringLiteral("SELECT count([id]) AS [cnt] FROM dbo.[tblPPR] WHERE [deleted]=0 AND [doc_id]=?"),
                       CADORecordset::openQuery, {existing}) &&
            !count.IsEOF())
            count.GetFieldValue(QStringLiteral("cnt"), lines);
        if (lines > 0 && VelmMessageBox(kIdsSaveToDbConsumptionQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return Result::Declined;
    }

    // The range is the count of all tree items, one per StepIt that WriteItem makes.
    if (m_progress) {
        m_progress->SetText(LoadString(kIdsSavingToDb));
        int count = 0;
        WalkTreeBelow(m_tree, TVI_ROOT, 0, [&count](TreeItem, int &) {
            ++count;
            return TreeWalk::Descend;
        });
        m_progress->SetRange(0, count, 1);
        m_progress->Show();
    }

    CDfStatements statements(m_db);
    m_statements = &statements;
    CTransaction transaction(m_db);
    bool ok = transaction.IsOpen();
    // Every live row of the earlier save is marked unused. Rows the walk reaches are marked used
    // again, and whatever stays unused is deleted at the end. Performance and profile rows are
    // removed outright because this save writes them all anew.
    if (ok && existing) {
        // What this save reaches is marked used again; the rest goes at the end.
        const QVariantList id{existing};
        ok = m_db->Execute(QStringLiteral("UPDATE dbo.[tblDocsItems] SET [used]=0 WHERE [deleted]=0 AND [doc_id]=?"),
                           id) &&
             m_db->Execute(QStringLiteral("UPDATE dbo.[tblDocsItemsExpenses] SET [used]=0 WHERE [deleted]=0 AND "
                                          "[doc_id]=? AND [kqn_id]<>0"),
                           id) &&
             m_db->Execute(
                 QStringLiteral("UPDATE dbo.[tblDocsPercentage] SET [used]=0 WHERE [deleted]=0 AND [doc_id]=?"), id) &&
             m_db->Execute(QStringLiteral("DELETE FROM dbo.[tblDocsItemsPerf] WHERE [doc_id]=?"), id) &&
             m_db->Execute(QStringLiteral("DELETE FROM dbo.[tblDocsItemsExpensesPerf] WHERE [doc_id]=?"), id) &&
             m_db->Execute(QStringLiteral("DELETE FROM dbo.[tblDocsItemsExpensesProfiles] WHERE [doc_id]=?"), id) &&
             // The categories' records are written anew; the module's own
             // rows (kqn_id 0) and their procurement rows stay.
             m_db->Execute(QStringLiteral("DELETE FROM dbo.[tblDocsItemsExpenses] WHERE [doc_id]=? AND [kqn_id]<>0 "
                                          "AND [parent_id] IN (SELECT [id] FROM dbo.[tblDocsItems] WHERE [doc_id]=? "
                                          "AND [type]=?)"),
                           {existing, existing, 1});
    }
    if (ok) {
        if (existing) {
            m_docId = existing;
            ok = m_db->Execute(QStringLiteral("UPDATE dbo.[tblDocs] SET [modified_user]=?, [modified_date]=GETDATE() "
                                              "WHERE [id]=?"),
                               {user, existing});
        } else {
            // A new document inserts only number and date; name_object is set below for both
            // branches.
            m_docId = DfInsert(m_db, "tblDocs", {{"number", header.number}, {"date", day}});
            ok = m_docId != 0;
        }
    }
    // kqn_id to earlier row id. These maps are cleared on every save and filled only when
    // overwriting, so a new document inserts every row.
    m_existingItems.clear();
    m_existingRecords.clear();
    if (ok && existing) {
        LoadExisting("tblDocsItems", m_existingItems);
        LoadExisting("tblDocsItemsExpenses", m_existingRecords);
    }
    ok = ok && m_db->Execute(QStringLiteral("UPDATE dbo.[tblDocs] SET [name_object]=? WHERE [id]=?"),
                             {header.object, m_docId});
    ok = ok && WriteItems() && WriteTotalLines();
    if (ok) {
        const QVariantList params{user, m_docId};
        // Final sweep: every row not marked used by this save is soft-deleted, then the
        // procurement rows whose parent record is now unused.
        for (const char *table : {"tblDocsItems", "tblDocsItemsExpenses", "tblDocsPercentage"})
            ok = ok && m_db->Execute(QStringLiteral("UPDATE dbo.[%1] SET [deleted]=1, [deleted_user]=?, "
                                                    "[deleted_date]=GETDATE() WHERE [used]=0 AND [deleted]=0 AND "
                                                    "[doc_id]=?")
                                         .arg(QLatin1String(table)),
                                     params);
        ok = ok && m_db->Execute(QStringLiteral("UPDATE dbo.[tblDocsItemsExpensesIepirkumi] SET [deleted]=1, "
                                                "[deleted_user]=?, [deleted_date]=GETDATE() WHERE [deleted]=0 AND "
                                                "[parent_id] IN (SELECT [id] FROM dbo.[tblDocsItemsExpenses] WHERE "
                                                "[used]=0 AND [doc_id]=?)"),
                                 params);
    }
    // statements is a local of this call; clearing the pointer keeps it from dangling once Save
    // returns.
    m_statements = nullptr;
    // A failed finish resets m_docId to 0 before reporting.
    if (!transaction.Finish(ok)) {
        m_docId = 0;
        Fail();
        return Result::Failed;
    }
    if (m_progress)
        m_progress->Hide();
    VelmMessageBox(kIdsSavedToDb, MB_OK | MB_ICONINFORMATION);
    return Result::Written;
}

// Returns the first live matching row after marking it used, or the id of a newly inserted row; 0
// on any failure. The where text is pasted into the statement while its values are bound.
qint64 CEstimateWriter::FindOrInsert(const char *table, const QString &where, const QVariantList &whereValues,
                                     const DfValues &insert)
{
    CADORecordset found(m_db);
    if (!found.Open(QStringLiteral("SELECT [id] FROM dbo.[%1] WHERE [deleted]=0 AND %2 ORDER BY [id]")
                        .arg(QLatin1String(table), where),
                    CADORecordset::openQuery, whereValues))
        return 0;
    if (found.IsEOF())
        return DfInsert(m_db, table, insert);
    QVariant id;
    found.GetFieldValue(QStringLiteral("id"), id);
    const qint64 row = id.toLongLong();
    return m_db->Execute(QStringLiteral("UPDATE dbo.[%1] SET [used]=1 WHERE [id]=?").arg(QLatin1String(table)), {row})
               ? row
               : 0;
}

// Where a kqn_id repeats, the lowest id wins, since rows arrive ordered by id and later ones are
// skipped.
void CEstimateWriter::LoadExisting(const char *table, QHash<qint64, qint64> &rows)
{
    rows.clear();
    CADORecordset found(m_db);
    if (!found.Open(QStringLiteral("SELECT [id], [kqn_id] FROM dbo.[%1] WHERE [deleted]=0 AND [doc_id]=? AND "
                                   "[kqn_id]<>0 ORDER BY [id]")
                        .arg(QLatin1String(table)),
                    CADORecordset::openQuery, {m_docId}))
        return;
    for (; !found.IsEOF(); found.MoveNext()) {
        QVariant id, kqn;
        found.GetFieldValue(QStringLiteral("id"), id);
        found.GetFieldValue(QStringLiteral("kqn_id"), kqn);
        if (!rows.contains(kqn.toLongLong()))
            rows.insert(kqn.toLongLong(), id.toLongLong());
    }
}

// An unknown kqn inserts a new row with doc_id and kqn_id placed ahead of the given columns.
qint64 CEstimateWriter::WriteRow(const char *table, const QHash<qint64, qint64> &existing, qint64 kqn,
                                 const DfValues &columns)
{
    const auto found = existing.constFind(kqn);
    if (found == existing.cend()) {
        DfValues row{{"doc_id", m_docId}, {"kqn_id", kqn}};
        row.insert(row.end(), columns.begin(), columns.end());
        return m_statements->Insert(table, row);
    }
    // Found again: one update of every column, marked used.
    return m_statements->Update(table, columns, *found, true) ? *found : 0;
}

// Top-level items get parent 0, no code row and positions 0, 1, 2 in sibling order; the first
// failure stops the walk.
bool CEstimateWriter::WriteItems()
{
    int position = 0;
    for (TreeItem item = m_tree.GetChildItem(TVI_ROOT); item != kNoTreeItem; item = m_tree.GetNextSiblingItem(item))
        if (!WriteItem(item, 0, 0, position++))
            return false;
    return true;
}

// Writes one item, its records, then its children depth first. The item's tree data is both its
// cached node id and its kqn_id.
bool CEstimateWriter::WriteItem(TreeItem item, qint64 parentRow, qint64 inheritedCodeRow, int position)
{
    if (m_progress)
        m_progress->StepIt();
    const int id = m_tree.GetItemData(item);
    const int kind = m_tree.GetItemKind(item);
    CNodeInfo *info = m_doc.FindCachedNode(id);
    const pugi::xml_node node = info ? info->m_node : pugi::xml_node();
    // An item without a cached node fails the whole save.
    if (!node)
        return false;
    const QString code = Attr(node, "code");
    CCostAmounts totals;
    if (const CItemInfo *record = m_calc.GetItemTotals(item, CEstimateCalc::kPlainMode); record && record->m_pCalc)
        totals = record->m_pCalc->plainTotal;
    double amount = 0;
    // An unreadable amount is stored as 0.
    StrictNumber(Attr(node, "amount"), amount);
    const auto known = m_existingItems.constFind(id);
    // A new row learns its own id only when it is inserted.
    const qint64 knownRow = known == m_existingItems.cend() ? 0 : *known;
    // parent_id_w_code points at the nearest coded ancestor. A coded item points at itself: known
    // rows can do that at once, new ones get 0 here and are updated right after their insert.
    DfValues columns{{"parent_id", parentRow},
                     {"parent_id_w_code", code.isEmpty() ? inheritedCodeRow : knownRow},
                     {"type", kind},
                     {"order", position},
                     {"npk", m_numbers ? m_numbers(item) : QString()},
                     {"code", code},
                     {"name", LocalName(node)},
                     {"mat", RoundTo(totals[ccMaterials], 2)},
                     {"sal", RoundTo(totals[ccLabour], 2)},
                     {"amo", RoundTo(totals[ccMachinery], 2)},
                     {"oth", RoundTo(totals[ccOther], 2)},
                     {"amount", RoundTo(amount, 10)},
                     {"unit", Attr(node, "unit")}};
    for (const char *local : kLocalNames) {
        const QString text = Attr(node, local);
        if (!text.isEmpty())
            columns.emplace_back(local, text);
    }
    const qint64 row = WriteRow("tblDocsItems", m_existingItems, id, columns);
    if (!row)
        return false;
    // E.g. an uncoded item under coded row 40 hands 40 to its children, while a coded item hands
    // them its own row.
    const qint64 codeRow = code.isEmpty() ? inheritedCodeRow : row;
    if (!code.isEmpty() && !knownRow && !m_statements->Update("tblDocsItems", {{"parent_id_w_code", row}}, row, false))
        return false;
    // Kind 0 items get resource records and performance, kind 1 items get category records, and
    // other kinds write only their own row.
    if (kind == 0 && !WriteCostRecords(node, row, codeRow))
        return false;
    if (kind == 1 && !WriteCategoryRecords(node, row))
        return false;
    int childPosition = 0;
    for (TreeItem child = m_tree.GetChildItem(item); child != kNoTreeItem; child = m_tree.GetNextSiblingItem(child))
        if (!WriteItem(child, row, codeRow, childPosition++))
            return false;
    return true;
}

// Each subitem with a cached node of the subitem type becomes a record keyed by that node's id;
// the others are skipped.
bool CEstimateWriter::WriteCostRecords(pugi::xml_node work, qint64 itemRow, qint64 codeRow)
{
    std::vector<std::pair<pugi::xml_node, qint64>> written;
    for (pugi::xml_node record : work.children("subitem")) {
        auto *info = dynamic_cast<CSubitemInfo *>(m_doc.FindCachedNode(LeadingInt(Attr(record, "id"))));
        if (!info)
            continue;
        const int id = info->m_nId;
        const int order = LeadingInt(Attr(record, "order"));
        const QString name = LocalName(record);
        double count = 0;
        StrictNumber(Attr(record, "count"), count);
        DfValues columns{{"parent_id", itemRow},
                         {"parent_id_w_code", codeRow},
                         {"type", info->m_nType},
                         {"order", order},
                         {"amount", RoundTo(count, 10)},
                         {"name", name},
                         {"price", RoundTo(m_calc.GetUnitPrice(info), 2)},
                         {"unit", Attr(record, "unit")},
                         {"special", info->GetSpecial()},
                         {"name_clx", ClassifiedName(record, name)}};
        for (const char *optional : {"name_1062", "name_1033", "name_1049", "clx_cat", "clx_type"}) {
            const QString text = Attr(record, optional);
            if (!text.isEmpty())
                columns.emplace_back(optional, text);
        }
        // Reference ids are optional, but one that is present and not an integer fails the save.
        for (const char *reference : {"id_db_exp", "id_db"}) {
            const QString text = Attr(record, reference);
            if (text.isEmpty())
                continue;
            qint64 value = 0;
            if (!StrictId(text, value))
                return false;
            columns.emplace_back(reference, value);
        }
        const qint64 row = WriteRow("tblDocsItemsExpenses", m_existingRecords, id, columns);
        if (!row || !WritePriceProfiles(record, row))
            return false;
        // Kept for the period pass, which needs each record's node and row.
        written.emplace_back(record, row);
    }
    return WritePerformance(work, itemRow, written);
}

// Category records are always inserted, never matched, because an overwrite deleted the earlier
// ones at the start. A subitem lacking id or price is skipped; a malformed one fails the save.
bool CEstimateWriter::WriteCategoryRecords(pugi::xml_node category, qint64 itemRow)
{
    for (pugi::xml_node record : category.children("subitem")) {
        const QString id = Attr(record, "id");
        const QString priceText = Attr(record, "price");
        if (id.isEmpty() || priceText.isEmpty())
            continue;
        double price = 0;
        qint64 kqn = 0;
        if (!StrictNumber(priceText, price) || !StrictId(id, kqn))
            return false;
        const QString type = Attr(record, "type");
        const qint64 row =
            m_statements->Insert("tblDocsItemsExpenses", {{"doc_id", m_docId},
                                                          {"parent_id", itemRow},
                                                          {"kqn_id", kqn},
                                                          {"order", LeadingInt(Attr(record, "order"))},
                                                          {"type", type.isEmpty() ? 256 : LeadingInt(type)},
                                                          {"name", QString()},
                                                          {"price", price}});
        if (!row || !WritePriceProfiles(record, row))
            return false;
    }
    return true;
}

// Same rule as category records: incomplete profiles are skipped and malformed ones fail the save.
bool CEstimateWriter::WritePriceProfiles(pugi::xml_node record, qint64 recordRow)
{
    for (pugi::xml_node profile : record.children("price_profile")) {
        const QString id = Attr(profile, "profile_id");
        const QString priceText = Attr(profile, "price");
        if (id.isEmpty() || priceText.isEmpty())
            continue;
        double price = 0;
        qint64 kqn = 0;
        if (!StrictNumber(priceText, price) || !StrictId(id, kqn))
            return false;
        if (!m_statements->Insert("tblDocsItemsExpensesProfiles", {{"doc_id", m_docId},
                                                                   {"parent_id", recordRow},
                                                                   {"kqn_id", kqn},
                                                                   {"type", LeadingInt(Attr(profile, "type"))},
                                                                   {"price", price},
                                                                   {"price_ex", Attr(profile, "price_ex")}}))
            return false;
    }
    return true;
}

// For each certificate period, one row per record with work done, then one item row with the done
// sums by cost component. The item row is written only when some record had work done.
bool CEstimateWriter::WritePerformance(pugi::xml_node work, qint64 itemRow,
                                       const std::vector<std::pair<pugi::xml_node, qint64>> &records)
{
    if (!m_performance || m_periodFrom.empty())
        return true;
    double workAmount = 0;
    StrictNumber(Attr(work, "amount"), workAmount);
    // Unit-price rounding: 4 decimals when m_currencyDecimalsMode is 1, else 2.
    const int decimals = m_currencyDecimalsMode == 1 ? 4 : 2;
    for (size_t p = 0; p < m_periodFrom.size(); ++p) {
        CCostAmounts sums;
        for (const auto &[record, row] : records) {
            double amount = 0, percentage = 0;
            if (!m_performance(record, m_periodFrom[p], m_periodTo[p], m_byAmount ? 7 : 5, amount, percentage) ||
                percentage == 0)
                continue;
            auto *info = dynamic_cast<CSubitemInfo *>(m_doc.FindCachedNode(LeadingInt(Attr(record, "id"))));
            double count = 0;
            StrictNumber(Attr(record, "count"), count);
            const double price = info ? m_calc.GetUnitPrice(info) : 0.0;
            // E.g. price 1.234, count 2 and work amount 10 at 2 decimals: 2.468 rounds to 2.47,
            // and times 10 gives 24.7. At 50 percent, done is 12.35.
            const double total = RoundTo(RoundTo(price * count, decimals) * workAmount, 2);
            // Exactly 100 percent takes the total unchanged, so no second rounding applies.
            const double done = percentage == 100.0 ? total : RoundTo(total * percentage * 0.01, 2);
            if (!m_statements->Insert("tblDocsItemsExpensesPerf", {{"doc_id", m_docId},
                                                                   {"parent_id", row},
                                                                   {"date_from", m_periodFrom[p]},
                                                                   {"date_to", m_periodTo[p]},
                                                                   {"done_amount", RoundTo(amount, 10)},
                                                                   {"done_percentage", RoundTo(percentage, 10)},
                                                                   {"done_sum", RoundTo(done, 2)}}))
                return false;
            // A record without a cached node counts toward the component of kind 0.
            sums[CostComponentOfKind(info ? info->m_nType : 0)] += done;
        }
        // A period with nothing done writes no item row, and a failed item query skips the period
        // rather than failing the save.
        if (sums.Total() == 0)
            continue;
        double amount = 0, percentage = 0;
        if (!m_performance(work, m_periodFrom[p], m_periodTo[p], m_byAmount ? 3 : 1, amount, percentage))
            continue;
        if (!m_statements->Insert("tblDocsItemsPerf", {{"doc_id", m_docId},
                                                       {"parent_id", itemRow},
                                                       {"date_from", m_periodFrom[p]},
                                                       {"date_to", m_periodTo[p]},
                                                       {"done_amount", RoundTo(amount, 10)},
                                                       {"done_percentage", RoundTo(percentage, 10)},
                                                       {"done_sum_mat", RoundTo(sums[ccMaterials], 2)},
                                                       {"done_sum_sal", RoundTo(sums[ccLabour], 2)},
                                                       {"done_sum_amo", RoundTo(sums[ccMachinery], 2)},
                                                       {"done_sum_oth", RoundTo(sums[ccOther], 2)}}))
            return false;
    }
    return true;
}

// Each total line is found or inserted, then every column is rewritten along with its position.
// Lines with a kqn_id match on it; the others match on caption and result kind.
bool CEstimateWriter::WriteTotalLines()
{
    int order = 0;
    for (const auto &line : m_calc.GetTotalLines()) {
        const CIncomeLine &l = line->m_line;
        const int kqn = l.m_nId;
        const qint64 row =
            kqn ? FindOrInsert(
                      "tblDocsPercentage", QStringLiteral("[doc_id]=? AND [kqn_id]=?"), {m_docId, kqn},
                      {{"doc_id", m_docId}, {"kqn_id", kqn}, {"name", line->m_strCaption}, {"type", l.m_nType}})
                : FindOrInsert("tblDocsPercentage", QStringLiteral("[doc_id]=? AND [name]=? AND [type_result]=?"),
                               {m_docId, line->m_strCaption, line->m_nKind},
                               {{"doc_id", m_docId}, {"kqn_id", 0}, {"name", line->m_strCaption}, {"type", l.m_nType}});
        if (!row)
            return false;
        const CCostAmounts &a = line->m_a;
        // The same full update runs for found and new rows, so the insert above needs only the key
        // columns.
        if (!m_db->Execute(
                QStringLiteral("UPDATE dbo.[tblDocsPercentage] SET [kqn_id]=?, [order]=?, [name]=?, [type]=?, "
                               "[type_ex]=?, [type_result]=?, [subcontractor_id]=?, [subcontractor_type]=?, "
                               "[special]=?, [f2]=?, [percentage_mat]=?, [percentage_sal]=?, [percentage_amo]=?, "
                               "[percentage_oth]=?, [is_mat]=?, [is_sal]=?, [is_amo]=?, [is_oth]=?, [mat]=?, [sal]=?, "
                               "[amo]=?, [oth]=? WHERE [id]=?"),
                {kqn,
                 order,
                 line->m_strCaption,
                 l.m_nType,
                 l.m_nTypeEx,
                 line->m_nKind,
                 l.m_nSubcontractorId,
                 l.m_nSubcontractorType,
                 l.m_nSpecial,
                 l.m_nF2,
                 RoundTo(l.m_dValue[ilcMaterials], 10),
                 RoundTo(l.m_dValue[ilcLabour], 10),
                 RoundTo(l.m_dValue[ilcMachinery], 10),
                 RoundTo(l.m_dValue[ilcOther], 10),
                 int(l.m_bComponent[ilcMaterials]),
                 int(l.m_bComponent[ilcLabour]),
                 int(l.m_bComponent[ilcMachinery]),
                 int(l.m_bComponent[ilcOther]),
                 RoundTo(a[ccMaterials], 10),
                 RoundTo(a[ccLabour], 10),
                 RoundTo(a[ccMachinery], 10),
                 RoundTo(a[ccOther], 10),
                 row}))
            return false;
        ++order;
    }
    return true;
}
