#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

class CItemInfo;
class CNodeInfo;
class CVelmDoc;
struct ClassifierType;

// One name a quantity formula may use. The parsers read `value` through
// its address, so an entry never moves once the table is built.
struct FormulaVariable
{
    QString name; // lower case
    int kind = 0; // 1 amount, 2 unit, 3 count, 4 price, 6 norm, 16 coefficient, 256/257 catalogue norm, 4096+i GV(i+1)
    bool includesMain = true;
    bool includesAux = true;
    int number = -1; // -1 all records summed, else the zero-based record
    int mask = 0xffff;
    bool computed = false;
    double value = 0.0;
    QString text;
};

// One formula of the item being recalculated: the item's amount and unit,
// or one of the five values of a cost record.
struct FormulaNode
{
    int kind = 0; // 1 amount, 2 item unit, 3 count, 4 price, 6 norm, 7 norm unit, 8 unit
    bool auxiliary = false;
    int number = -1;      // among the records of its resource kind
    int groupNumber = -1; // among the main or the auxiliary ones of that kind
    int resourceKind = 0;
    CNodeInfo *info = nullptr;
    int decimalsMode = 0;
    double value = 0.0;
    QString text;
    bool hasFormula = false;
    QString formula;
    bool computed = false;
    std::vector<FormulaNode *> dependencies;
    // The variables the compiled formula reads, in the parser's order.
    std::vector<FormulaVariable *> used;
};

// The formula as the parser takes it: blanks trimmed, "=" removed and the
// decimal point made the locale's; empty when there is no formula.
QString SetFormulaText(const QString &text);

// The parser's decimal separator is process-wide: set once from the current
// number locale's decimal point, at start-up and by test mains.
void SetFormulaDecimalSeparator();

// Writes the standard price formula of a labour or machinery record from
// its classifier type; a hand-written formula is left alone. The second
// form takes the type found.
void SetClassifierPriceFormula(pugi::xml_node record);
void SetClassifierPriceFormula(pugi::xml_node record, const ClassifierType *type);

// The variable table and the two parsers of the estimate view: one knows
// every variable, the other none (amount texts of categories and subtotals).
class CQuantityFormulas
{
public:
    CQuantityFormulas();
    ~CQuantityFormulas();
    CQuantityFormulas(const CQuantityFormulas &) = delete;
    CQuantityFormulas &operator=(const CQuantityFormulas &) = delete;

    const std::vector<std::unique_ptr<FormulaVariable>> &GetVariables() const { return m_variables; }
    // Case-insensitive; null for an unknown name.
    FormulaVariable *FindVariable(const QString &name) const;

    // Evaluates every formula of the item and writes the results; false
    // after a circular reference or a parser error, which are shown
    // unless silent.
    bool RecalcNode(CVelmDoc &doc, CItemInfo *item, int decimalsMode, bool silent);
    // 0 and the error shown for an invalid text.
    double EvaluateAmountText(const QString &text);

private:
    struct Run;
    void Evaluate(Run &run, FormulaNode *node);
    void Compile(FormulaNode *node);
    void ComputeVariable(Run &run, FormulaNode *node, FormulaVariable *variable);

    std::vector<std::unique_ptr<FormulaVariable>> m_variables;
    struct Parsers;
    std::unique_ptr<Parsers> m_parsers;
};
