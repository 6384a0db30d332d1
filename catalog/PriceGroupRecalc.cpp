/*
 * Computes a result price group for each resource under a classifier section from two operands,
 * each a price group of the resource or a constant, joined by one of four operations.
 * RecalcPriceGroups checks the section, then RecalcSection walks subsections first. For each
 * resource, ReadOperands scans its price rows, Compute derives the value, and WriteResult updates
 * the result group's row or appends a new one. A dry run only gathers counts and flags, while a
 * real run on an SQL source groups each section's writes in its own transaction.
 * ParsePriceGroupOrValue turns a typed operand into a group or a constant.
 */
#include "catalog/PriceGroupRecalc.h"

#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/Numbers.h"
#include "platform/AdoDatabase.h"
#include "platform/Text.h"
#include "platform/Transaction.h"

#include <cmath>
#include <vector>

namespace {

QString Text(CCatalogCursor &cursor, const char *name, bool *present = nullptr)
{
    QString value;
    // present is true only for a field that was read and is not empty, so an empty field counts as
    // absent.
    const bool has = cursor.GetField(name, value) && !value.isEmpty();
    if (present)
        *present = has;
    return value;
}

// A number with a comma or a point, nothing else around it.
bool ParseStrictNumber(const QString &text, double &value)
{
    QString t = text.trimmed();
    // A comma becomes a point, so "1,5" reads as 1.5; text around the number, or a value of
    // infinity or NaN, fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

// first and second tell whether each group operand was found, with a and b as its amount. count
// holds every price row and becomes the order of a new row. resultRowId is the result group's row,
// or 0.
struct Operands
{
    bool first = false, second = false;
    double a = 0, b = 0;
    int count = 0;
    int resultRowId = 0;
};

Operands ReadOperands(CDataSource *source, int resourceId, const PriceGroupRecalcParams &p)
{
    Operands o;
    CCatalogCursor resource(source);
    CCatalogCursor rows(source);
    if (!resource.Query(CatalogResources, QueryById, resourceId) || resource.IsEof() ||
        !rows.OpenChildren(resource, CatalogPrices, 0))
        return o;
    for (; !rows.IsEof(); rows.MoveNext()) {
        ++o.count;
        bool hasGroup = false, hasAmount = false, hasId = false;
        const int group = LeadingInt(Text(rows, "price_group", &hasGroup));
        const double amount = ParseNumber(Text(rows, "amount", &hasAmount));
        const int id = LeadingInt(Text(rows, "id", &hasId));
        if (hasGroup) {
            // A later row of a group overwrites an earlier one.
            if (p.first.group && group == p.first.group && hasAmount)
                o.first = true, o.a = amount;
            if (p.second.group && group == p.second.group && hasAmount)
                o.second = true, o.b = amount;
            // If several rows hold the result group, the last one read is the one overwritten.
            if (group == p.resultGroup && hasId)
                o.resultRowId = id;
            continue;
        }
        // The first row without a group stands for "Nenoteikta".
        if (p.first.group == kNoPriceGroup && !o.first)
            o.first = true, o.a = amount;
        if (p.second.group == kNoPriceGroup && !o.second)
            o.second = true, o.b = amount;
    }
    return o;
}

bool Compute(const PriceGroupRecalcParams &p, const Operands &o, double &result)
{
    // Group 0 means the operand is its constant. For example, group 1 with amount 12.5 times a
    // constant of 1.2 gives 15.
    const double a = p.first.group ? o.a : p.first.constant;
    const double b = p.second.group ? o.b : p.second.constant;
    // If the resource lacks a group operand, it is not computable, whatever the operation.
    if ((p.first.group && !o.first) || (p.second.group && !o.second))
        return false;
    switch (p.operation) {
    case PriceOpTimes:
        result = a * b;
        break;
    case PriceOpDivide:
        // No result for a division by 0: the resource is not computable.
        if (b == 0)
            return false;
        result = a / b;
        break;
    case PriceOpPlus:
        result = a + b;
        break;
    case PriceOpMinus:
        result = a - b;
        break;
    default:
        return false;
    }
    // A result that overflows to infinity is not computable either.
    return std::isfinite(result);
}

bool WriteResult(CDataSource *source, int resourceId, const PriceGroupRecalcParams &p, const Operands &o, double value,
                 PriceGroupRecalcResult &r)
{
    CCatalogCursor cursor(source);
    // An existing result row only has its amount replaced; its order and other fields stay.
    if (o.resultRowId) {
        if (!cursor.Query(CatalogPrices, QueryById, o.resultRowId) || cursor.IsEof())
            return false;
        cursor.Edit();
        if (!cursor.SetFieldDouble("amount", value) || !cursor.Update())
            return false;
        ++r.updated;
        return true;
    }
    if (!cursor.Query(CatalogResources, QueryById, resourceId) || cursor.IsEof() || !cursor.AddNew(CatalogPrices, -1))
        return false;
    // The new row's order is the row count, so it becomes 3 after three rows; auto_value and
    // last_selected are set to 0.
    if (!cursor.SetFieldInt("order", o.count) || !cursor.SetFieldInt("price_group", p.resultGroup) ||
        !cursor.SetFieldInt("auto_value", 0) || !cursor.SetFieldInt("last_selected", 0) ||
        !cursor.SetFieldDouble("amount", value) || !cursor.Update())
        return false;
    ++r.added;
    return true;
}

std::vector<int> ChildIds(CDataSource *source, int kind, int parentId, int type)
{
    std::vector<int> ids;
    CCatalogCursor cursor(source);
    if (!cursor.Query(kind, QueryChildren, parentId, type))
        return ids;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        bool has = false;
        const int id = LeadingInt(Text(cursor, "id", &has));
        // Records without an id are left out.
        if (has)
            ids.push_back(id);
    }
    return ids;
}

void RecalcSection(CDataSource *source, int sectionId, const PriceGroupRecalcParams &p, bool dryRun,
                   PriceGroupRecalcResult &r)
{
    // Records are matched by the kind with the auxiliary bit added for the variant.
    const int type = (p.aux ? kAuxiliaryType : 0) | p.kind;
    // Subsections are finished, each with its own transaction, before this section's transaction
    // opens.
    if (p.includeSubsections) {
        for (const int child : ChildIds(source, CatalogClassifier, sectionId, type))
            RecalcSection(source, child, p, dryRun, r);
    }
    // Only a real run on an SQL source gets a connection; otherwise the transaction gets null and
    // Finish is not called.
    CADODatabase *db = !dryRun && source->GetMode() == DataSourceSql ? source->GetConnection() : nullptr;
    CTransaction transaction(db);
    for (const int resourceId : ChildIds(source, CatalogResources, sectionId, type)) {
        const Operands o = ReadOperands(source, resourceId, p);
        double value = 0;
        if (!Compute(p, o, value)) {
            r.allComputable = false;
            ++r.skipped;
            continue;
        }
        // A dry run flags any existing result row it would overwrite and still counts skipped
        // resources.
        if (dryRun) {
            if (o.resultRowId)
                r.willOverwrite = true;
            continue;
        }
        // A failed write is not reported; the walk goes on.
        WriteResult(source, resourceId, p, o, RoundTo(value, 2), r);
    }
    // Finish(true) runs once after the loop, whether or not single writes failed.
    if (db)
        transaction.Finish(true);
}

} // namespace

PriceOperandText ParsePriceGroupOrValue(const QString &text, const QStringList &choices, PriceGroupOperand &operand,
                                        QString *shown)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return PriceOperandText::Empty;
    // The choices' first pair (0, a blank) is no group.
    for (int i = 2; i + 1 < choices.size(); i += 2) {
        if (t.compare(choices[i + 1].trimmed(), Qt::CaseInsensitive) == 0) {
            operand.group = LeadingInt(choices[i]);
            operand.constant = 0;
            if (shown)
                *shown = choices[i + 1];
            return PriceOperandText::Group;
        }
    }
    double value = 0;
    if (!ParseStrictNumber(t, value))
        return PriceOperandText::NotNumber;
    // Group 0 marks a constant operand for Compute.
    operand.group = 0;
    operand.constant = value;
    if (shown)
        *shown = FormatNumber(value, 10);
    return PriceOperandText::Constant;
}

PriceGroupRecalcResult RecalcPriceGroups(CDataSource *source, const PriceGroupRecalcParams &params, bool dryRun)
{
    PriceGroupRecalcResult r;
    // A null source or a missing section leaves opened false and nothing counted.
    if (!source)
        return r;
    CCatalogCursor section(source);
    if (!section.Query(CatalogClassifier, QueryById, params.sectionId) || section.IsEof())
        return r;
    r.opened = true;
    RecalcSection(source, params.sectionId, params, dryRun, r);
    return r;
}
