// Quantity formulas: the variable table, the per-item recalculation in
// dependency order and the amount texts, on muParser.

#include "view/QuantityFormulas.h"

#include "core/CatalogCursor.h"
#include "core/ClassifierCache.h"
#include "core/DataSource.h"
#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/TextHelpers.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "records/DocumentHeader.h"

#include <QRegularExpression>
#include <cmath>
#include <map>
#include <muParser.h>
#include <unordered_set>

// item has every table variable defined, under lower and upper case names. amount defines none, so
// it only evaluates constant expressions.
struct CQuantityFormulas::Parsers
{
    mu::Parser item;
    mu::Parser amount;
};

// The state of one recalculation of one item.
struct CQuantityFormulas::Run
{
    // Owns every node of the item. Dependencies and the used lists point into these objects, so
    // they are valid only for one RecalcNode call.
    std::vector<std::unique_ptr<FormulaNode>> nodes;
    // Holds the document's GV variables, looked up by index for variable kinds 4096 and above.
    CDocumentHeader header;
};

namespace {

// Gives the attribute that receives a node's computed result. Kind 2 (item unit) has none, so its
// result is never written back.
const char *ResultAttribute(int kind)
{
    switch (kind) {
    case 1:
        return "amount";
    case 3:
        return "count";
    case 4:
        return "price";
    case 6:
        return "clx_norm";
    case 7:
        return "clx_unit";
    case 8:
        return "unit";
    default:
        return nullptr;
    }
}

// Gives the attribute holding a node's formula. Kind 2 gets null, so the item unit node never has
// a formula and takes its text from the item info.
const char *FormulaAttribute(int kind)
{
    switch (kind) {
    case 1:
        return "amount_ex";
    case 3:
        return "count_ex";
    case 4:
        return "price_ex";
    case 6:
        return "clx_norm_ex";
    case 7:
        return "clx_unit_ex";
    case 8:
        return "unit_ex";
    default:
        return nullptr;
    }
}

// Kinds whose result is text; a node caught in a cycle writes an empty string for these instead of
// "0".
bool IsTextKind(int kind)
{
    return kind == 2 || kind == 7 || kind == 8;
}

// Whether a count or price node is one of the records the variable reads.
bool Matches(const FormulaVariable &v, const FormulaNode &n)
{
    // The mask is compared for equality with the record's resource type, not tested as a bit set.
    if (n.kind != v.kind || n.resourceKind != v.mask)
        return false;
    // Main-only variables (prefix g) skip auxiliary records, and auxiliary-only ones (prefix p)
    // skip main records.
    if (n.auxiliary ? !v.includesAux : !v.includesMain)
        return false;
    if (v.number < 0)
        return true;
    // Variables covering both groups index by the overall number, others by the group number. With
    // records main, aux, main of one kind (numbers 0,1,2, group numbers 0,0,1), the "3" suffix
    // matches the third record, the g-prefixed "2" also matches the third, and the p-prefixed "1"
    // matches the second.
    return (v.includesMain && v.includesAux ? n.number : n.groupNumber) == v.number;
}

// The record's element of a node: the same for its five nodes.
pugi::xml_node ElementOf(const FormulaNode *node)
{
    // A null node or null info gives an empty xml_node, which never equals a real record element.
    return node && node->info ? node->info->m_node : pugi::xml_node();
}

// Raised as a ParserError so the catch blocks that report syntax errors report this case as well.
[[noreturn]] void NotFinite(const QString &formula)
{
    throw mu::ParserError(QStringLiteral("The result is not a finite number: %1").arg(formula).toStdString());
}

void ShowFormulaError(const mu::ParserError &error)
{
    // The message's %s placeholder receives the parser's own text.
    QString text = LoadString(kIdsFormulaError);
    text.replace(QStringLiteral("%s"), QString::fromStdString(error.GetMsg()));
    VelmMessageBox(text, MB_OK | MB_ICONWARNING);
}

} // namespace

// Every '=' is removed, not only a leading one. Commas and points are turned into the locale's
// decimal point, e.g. " =1,5*2 " becomes "1.5*2" where the point is '.'. This is possible because
// the parsers use ';' to separate arguments.
QString SetFormulaText(const QString &text)
{
    QString formula = text.trimmed();
    if (formula.isEmpty())
        return {};
    formula.remove(QLatin1Char('='));
    const QChar point = CurrentNumberLocale().decimalPoint;
    if (point == QLatin1Char('.'))
        formula.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (point == QLatin1Char(','))
        formula.replace(QLatin1Char('.'), QLatin1Char(','));
    return formula.trimmed();
}

void SetFormulaDecimalSeparator()
{
    mu::Parser parser;
    parser.SetDecSep(CurrentNumberLocale().decimalPoint.toLatin1());
}

void SetClassifierPriceFormula(pugi::xml_node record)
{
    // Reads the classifier type id from the leading digits of clx_type_id. An unknown type yields
    // null, which the overload ignores.
    SetClassifierPriceFormula(record, g_ClassifierCache.FindType(LeadingInt(XmlAttr(record, "clx_type_id"))));
}

void SetClassifierPriceFormula(pugi::xml_node record, const ClassifierType *type)
{
    if (!record || !type)
        return;
    // With a norm of 1.5, an hour unit gets "1.50*n" and any other unit gets "1.50*(8/n)".
    const bool hour = IsHourUnit(XmlAttr(record, "clx_unit"));
    const double price = XmlAttrNumber(record, "price");
    const QString norm = FormatFixed(type->norm, 2);
    const QString hourForm = norm + QStringLiteral("*n");
    const QString dayForm = norm + QStringLiteral("*(8/n)");
    const QString wanted = hour ? hourForm : dayForm;
    // The formula is written when the price is 0 or equals the norm. It is also written when the
    // stored formula, blanks removed and case ignored, is exactly the other unit's standard form,
    // e.g. "1.50*(8/n)" on a record now in hours. Any other formula is kept.
    bool write = price == 0 || price == type->norm;
    if (!write) {
        QString current = XmlAttr(record, "price_ex");
        current.remove(QRegularExpression(QStringLiteral("\\s")));
        write = current.compare(hour ? dayForm : hourForm, Qt::CaseInsensitive) == 0;
    }
    if (write)
        XmlSetAttr(record, "price_ex", wanted, true);
}

// Builds the variable table once. Entries are unique_ptr, so their addresses stay fixed for the
// parser bindings; FindVariable returns the first name match in table order.
CQuantityFormulas::CQuantityFormulas() : m_parsers(std::make_unique<Parsers>())
{
    auto add = [this](const QString &name, int kind, bool main, bool aux, int number, int mask) {
        auto v = std::make_unique<FormulaVariable>();
        v->name = name;
        v->kind = kind;
        v->includesMain = main;
        v->includesAux = aux;
        v->number = number;
        v->mask = mask;
        m_variables.push_back(std::move(v));
    };
    // Whole-item variables: amount, unit, norm and the two catalogue norms, all with number -1 and
    // mask 0xffff.
    add(QStringLiteral("pa"), 1, true, true, -1, 0xffff);
    add(QStringLiteral("pv"), 2, true, true, -1, 0xffff);
    add(QStringLiteral("n"), 6, true, true, -1, 0xffff);
    add(QStringLiteral("dbn"), 256, true, true, -1, 0xffff);
    add(QStringLiteral("dbnv"), 257, true, true, -1, 0xffff);
    const char *letters[] = {"d", "m", "h", "c"};
    const int masks[] = {32, 64, 128, 256};
    // One coefficient variable per resource letter, its mask choosing which addins column
    // ComputeVariable reads.
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("k") + QLatin1String(letters[i]), 16, true, true, -1, masks[i]);
    // gv1 to gv25 get kinds 4096 to 4120 and read header variables 0 to 24.
    for (int i = 0; i < 25; ++i)
        add(QStringLiteral("gv%1").arg(i + 1), 4096 + i, true, true, -1, 0xffff);
    // Prefix, suffix, kind and groups of the record variables, in table order.
    const struct
    {
        const char *prefix;
        const char *suffix;
        int kind;
        bool main, aux;
    } families[] = {{"", "", 3, true, true},    {"", "c", 4, true, true},  {"g", "", 3, true, false},
                    {"g", "c", 4, true, false}, {"p", "", 3, false, true}, {"p", "c", 4, false, true}};
    // Number -1 makes the unsuffixed names that sum every matching record, and 0 to 8 make
    // suffixes 1 to 9. That gives 10 × 6 families × 4 letters = 240 record variables, e.g. "gmc3"
    // is the price of the third main record with mask 64.
    for (int number = -1; number < 9; ++number) {
        const QString digit = number < 0 ? QString() : QString::number(number + 1);
        for (const auto &f : families) {
            for (int i = 0; i < 4; ++i)
                add(QLatin1String(f.prefix) + QLatin1String(letters[i]) + QLatin1String(f.suffix) + digit, f.kind,
                    f.main, f.aux, number, masks[i]);
        }
    }

    for (mu::Parser *p : {&m_parsers->item, &m_parsers->amount})
        p->SetArgSep(';');
    // Each name is bound in lower and upper case to the same value slot, so "PA" and "pa" read one
    // value while "Pa" stays undefined.
    m_parsers->item.ClearVar();
    for (const auto &v : m_variables) {
        m_parsers->item.DefineVar(v->name.toStdString(), &v->value);
        m_parsers->item.DefineVar(v->name.toUpper().toStdString(), &v->value);
    }
}

CQuantityFormulas::~CQuantityFormulas() = default;

// Linear, case-insensitive search over the whole table (274 entries).
FormulaVariable *CQuantityFormulas::FindVariable(const QString &name) const
{
    for (const auto &v : m_variables) {
        if (v->name.compare(name, Qt::CaseInsensitive) == 0)
            return v.get();
    }
    return nullptr;
}

// Parses the formula and records which table variables it reads. Any undefined name throws a
// ParserError, which RecalcNode catches.
void CQuantityFormulas::Compile(FormulaNode *node)
{
    mu::Parser &parser = m_parsers->item;
    const std::string expression = node->formula.toStdString();
    parser.SetExpr(expression);
    // Undefined names are listed too: the mixed-case ones are refused here
    // as the parser refuses them when it evaluates.
    const mu::varmap_type &used = parser.GetUsedVar();
    const mu::varmap_type &defined = parser.GetVar();
    node->used.clear();
    for (const auto &entry : used) {
        if (defined.find(entry.first) == defined.end())
            throw mu::ParserError(mu::ecUNASSIGNABLE_TOKEN, entry.first, expression, int(expression.find(entry.first)));
        if (FormulaVariable *v = FindVariable(QString::fromStdString(entry.first)))
            node->used.push_back(v);
    }
}

void CQuantityFormulas::ComputeVariable(Run &run, FormulaNode *node, FormulaVariable *v)
{
    // Only cost records (subitems) supply a record element. For the item's own formulas it stays
    // empty, so coefficient and catalogue variables keep their default of 1.
    const pugi::xml_node record = node->info && node->info->m_bSubitem ? node->info->m_node : pugi::xml_node();
    double value = 0.0;
    QString text;
    // A coefficient defaults to 1. It is replaced by the value of an addin with id 2, row 0 and
    // the column the mask selects (e.g. col 1 for mask 64). The addin is looked up under the
    // "addins" child of the record's parent.
    if (v->kind == 16) {
        value = 1.0;
        if (record) {
            const char *cols[] = {"2", "1", "3", "4"};
            const int index = v->mask == 32 ? 0 : v->mask == 64 ? 1 : v->mask == 128 ? 2 : 3;
            const QString path = QStringLiteral("%1[@id=%2 and @%3=%4 and @%5=%6]")
                                     .arg(QStringLiteral("addin"))
                                     .arg(2)
                                     .arg(QStringLiteral("row"))
                                     .arg(0)
                                     .arg(QStringLiteral("col"))
                                     .arg(QLatin1String(cols[index]));
            const pugi::xml_node addins = record.parent().child("addins");
            if (addins) {
                const pugi::xpath_node found = addins.select_node(path.toUtf8().constData());
                if (found && found.node().attribute("value"))
                    value = XmlAttrNumber(found.node(), "value");
            }
        }
    } else if (v->kind == 256 || v->kind == 257) {
        // Defaults to 1. It is replaced when the record has clx_name_id and the main source's
        // catalogue row for that id has a nonempty clx_norm (kind 256) or clx_norm_unit (257).
        value = 1.0;
        const int id = LeadingInt(XmlAttr(record, "clx_name_id"));
        CDataSource *source = g_Settings.GetSource(DataSourceMain);
        if (record && record.attribute("clx_name_id") && source) {
            CCatalogCursor cursor(source);
            QString field;
            if (cursor.Query(CatalogResources, QueryById, id) && !cursor.IsEof() &&
                cursor.GetField(v->kind == 256 ? "clx_norm" : "clx_norm_unit", field) && !field.isEmpty())
                value = ParseNumber(field);
        }
    } else if (v->kind >= 4096) {
        // A GV index the header does not define reads as 1.
        const auto found = run.header.variables.find(v->kind - 4096);
        value = found != run.header.variables.end() ? found->second.value : 1.0;
    } else {
        // Aggregates over already-evaluated nodes of the variable's kind. Counts and prices sum
        // the matching records, and the norm sums only this record's norm node. The amount takes
        // the item amount node, and the unit keeps the text of the last unit node.
        for (const auto &n : run.nodes) {
            if (n->kind != v->kind)
                continue;
            if (v->kind == 3 || v->kind == 4) {
                if (Matches(*v, *n))
                    value += n->value;
            } else if (v->kind == 6) {
                if (record && ElementOf(n.get()) == record)
                    value += n->value;
            } else if (v->kind == 1) {
                value += n->value;
            } else if (v->kind == 2) {
                text = n->text;
            }
        }
    }
    // Norm-unit and unit formulas take no number: they copy the item unit text into the node. The
    // variable is left uncomputed, so it is filled again for each such node.
    if (node->kind == 7 || node->kind == 8) {
        if (v->kind == 2) {
            v->text = text;
            node->text = text;
        }
        return;
    }
    v->value = value;
    v->text = text;
    // Norm and catalogue values depend on the record being evaluated, so they are not cached.
    // Every other kind is the same for all nodes and is computed once per RecalcNode.
    v->computed = v->kind != 6 && v->kind != 256 && v->kind != 257;
}

// Evaluates a node after its dependencies, depth first. The computed flag makes shared
// dependencies run only once. Nodes on a cycle must be excluded before this is called, or the
// recursion would not end.
void CQuantityFormulas::Evaluate(Run &run, FormulaNode *node)
{
    if (node->computed)
        return;
    CNodeInfo *info = node->info;
    // A node without a formula takes its value from the loaded info: the record's clx_norm, the
    // item unit text, the record price, or the quantity. Nothing is written back.
    if (!node->hasFormula) {
        node->value = 0;
        node->text.clear();
        if (node->kind == 6)
            node->value = ParseNumberBstr(XmlAttr(info->m_node, "clx_norm"));
        else if (node->kind == 2)
            node->text = info->m_strUnit;
        else if (node->kind == 4 && info->m_bSubitem)
            node->value = static_cast<CSubitemInfo *>(info)->m_dPrice;
        else
            node->value = info->m_dQuantity;
        node->computed = true;
        return;
    }
    for (FormulaNode *d : node->dependencies)
        Evaluate(run, d);

    mu::Parser &parser = m_parsers->item;
    // The shared parser is set here, after the recursive calls above have reused it for the
    // dependencies' formulas.
    parser.SetExpr(node->formula.toStdString());
    if (node->kind == 7 || node->kind == 8)
        node->text.clear();
    for (FormulaVariable *v : node->used) {
        if (!v->computed)
            ComputeVariable(run, node, v);
    }
    QString result;
    if (node->kind == 7 || node->kind == 8) {
        result = node->text;
    } else if (node->kind != 2) {
        const double raw = parser.Eval();
        // A division by zero gives infinity: no such value reaches the document.
        if (!std::isfinite(raw))
            NotFinite(node->formula);
        // Amounts round to the decimals the mode selects, prices to 2 fixed places, and counts and
        // norms to 4.
        if (node->kind == 1) {
            const int decimals = SumDecimals(node->decimalsMode);
            node->value = RoundTo(raw, decimals);
            result = FormatNumber(node->value, decimals);
        } else if (node->kind == 4) {
            node->value = RoundTo(raw, 2);
            result = FormatFixed(node->value, 2);
        } else {
            node->value = RoundTo(raw, 4);
            result = FormatNumber(node->value, 4);
        }
    }
    if (const char *attribute = ResultAttribute(node->kind)) {
        // Writing the attribute and then reloading the info keeps the info's cached numbers in
        // line with the document for nodes evaluated later.
        XmlSetAttr(info->m_node, attribute, result, true);
        info->Load();
    }
    node->computed = true;
}

namespace {

// A depth-first walk carrying the path; nodes already walked without a
// cycle are not walked again.
bool IsAcyclic(FormulaNode *node, std::vector<FormulaNode *> &path, std::unordered_set<FormulaNode *> &clean)
{
    // A node already proven free of cycles needs no second walk. Meeting a node already on the
    // current path means a cycle.
    if (clean.count(node))
        return true;
    if (std::find(path.begin(), path.end(), node) != path.end())
        return false;
    path.push_back(node);
    for (FormulaNode *d : node->dependencies) {
        if (!IsAcyclic(d, path, clean))
            return false;
    }
    path.pop_back();
    clean.insert(node);
    return true;
}

} // namespace

// Resets the variable cache and builds nodes for the item and its records. It then compiles
// formulas, links dependencies and evaluates every node that is not on or leading into a cycle.
bool CQuantityFormulas::RecalcNode(CVelmDoc &doc, CItemInfo *item, int decimalsMode, bool silent)
{
    if (!item)
        return false;
    // Cached values from the previous item must not carry over, since ComputeVariable caches per
    // call.
    for (const auto &v : m_variables) {
        v->value = 0;
        v->text.clear();
        v->computed = false;
    }
    Run run;
    if (doc.GetDom())
        run.header.LoadVariables(doc.GetDom()->document_element());

    auto makeNode = [&run](int kind, CNodeInfo *info) {
        auto node = std::make_unique<FormulaNode>();
        node->kind = kind;
        node->info = info;
        if (const char *attribute = FormulaAttribute(kind)) {
            node->formula = SetFormulaText(XmlAttr(info->m_node, attribute));
            node->hasFormula = !node->formula.isEmpty();
        }
        run.nodes.push_back(std::move(node));
        return run.nodes.back().get();
    };
    // Node order: item amount and item unit first, then five nodes per linked record in the order
    // count, price, norm, unit, norm unit.
    makeNode(1, item)->decimalsMode = decimalsMode;
    makeNode(2, item);
    // Counters per resource kind: all records, main ones, auxiliary ones.
    std::map<int, int> all, main, aux;
    // Records of one kind that are main, aux, main get numbers 0, 1, 2 and group numbers 0, 0, 1.
    for (CSubitemInfo *record : item->m_linked) {
        const bool auxiliary = LeadingInt(XmlAttr(record->m_node, "subitem_aux")) == 1;
        const int kind = record->m_nType;
        const int number = all[kind]++;
        const int group = auxiliary ? aux[kind]++ : main[kind]++;
        for (int nodeKind : {3, 4, 6, 8, 7}) {
            FormulaNode *node = makeNode(nodeKind, record);
            node->auxiliary = auxiliary;
            node->number = number;
            node->groupNumber = group;
            node->resourceKind = kind;
        }
    }

    std::vector<FormulaNode *> failed;
    try {
        for (const auto &node : run.nodes) {
            if (!node->hasFormula)
                continue;
            Compile(node.get());
            const pugi::xml_node element = ElementOf(node.get());
            // Amount and unit variables depend on every node of that kind. The norm depends on the
            // same record's norm node, and only for record formulas. Counts and prices depend on
            // the matching record nodes. Coefficient, catalogue and GV variables read the document
            // and add no dependency.
            for (FormulaVariable *v : node->used) {
                for (const auto &n : run.nodes) {
                    bool depends = false;
                    switch (v->kind) {
                    case 1:
                    case 2:
                        depends = n->kind == v->kind;
                        break;
                    case 6:
                        depends = n->kind == 6 && node->info->m_bSubitem && ElementOf(n.get()) == element;
                        break;
                    case 3:
                    case 4:
                        depends = Matches(*v, *n);
                        break;
                    default:
                        break;
                    }
                    if (depends)
                        node->dependencies.push_back(n.get());
                }
            }
        }
        std::unordered_set<FormulaNode *> clean;
        // Every node is tried, including those without a formula. A node on or leading into a
        // cycle is reset to 0 or empty text, and its result attribute, if any, is overwritten so
        // no stale value remains.
        for (const auto &node : run.nodes) {
            std::vector<FormulaNode *> path;
            if (IsAcyclic(node.get(), path, clean)) {
                Evaluate(run, node.get());
                continue;
            }
            node->value = 0;
            node->text.clear();
            node->computed = true;
            if (const char *attribute = ResultAttribute(node->kind)) {
                XmlSetAttr(node->info->m_node, attribute, IsTextKind(node->kind) ? QString() : QStringLiteral("0"),
                           true);
                node->info->Load();
            }
            failed.push_back(node.get());
        }
    } catch (const mu::ParserError &error) {
        if (!silent)
            ShowFormulaError(error);
        return false;
    }
    if (failed.empty())
        return true;
    if (!silent) {
        QString text = LoadString(kIdsFormulaCircular);
        int shown = 0;
        for (FormulaNode *node : failed) {
            QString name;
            // The message lists at most ten nodes, counting only those with a nonempty localized
            // name.
            if (shown < 10 && XmlGetLocalizedName(node->info->m_node, name, false) && !name.isEmpty()) {
                text += QStringLiteral("\n  ") + name;
                ++shown;
            }
        }
        VelmMessageBox(text, MB_OK);
    }
    return false;
}

// Uses the parser without variables, so only constant expressions are accepted, e.g. "2*(3+4)"
// gives 14. Blank text gives 0 with no message.
double CQuantityFormulas::EvaluateAmountText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    try {
        m_parsers->amount.SetExpr(text.toStdString());
        const double value = m_parsers->amount.Eval();
        if (!std::isfinite(value))
            NotFinite(text);
        return value;
    } catch (const mu::ParserError &error) {
        ShowFormulaError(error);
        return 0.0;
    }
}
