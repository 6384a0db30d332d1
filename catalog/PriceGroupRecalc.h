#pragma once

#include <QString>
#include <QStringList>

class CDataSource;

// Recomputes the price of one price group from two operands for every
// resource of a price database section, without widgets. An operand is the
// price of a price group of the same resource or a constant.

// Group 99 stands for the price rows without a price group.
inline constexpr int kNoPriceGroup = 99;

struct PriceGroupOperand
{
    int group = 0; // 0: the constant is used
    double constant = 0;
};

enum class PriceOperandText { Empty, Group, Constant, NotNumber };
// Reads a variable's text: a group name from the choices (value/text pairs,
// compared without letter case), else a number typed with a comma or a
// point. shown receives what the combo then shows (the group's text, or the
// constant as FormatNumber writes it).
PriceOperandText ParsePriceGroupOrValue(const QString &text, const QStringList &choices, PriceGroupOperand &operand,
                                        QString *shown);

enum PriceOperation { PriceOpTimes = 0, PriceOpDivide = 1, PriceOpPlus = 2, PriceOpMinus = 3 };

struct PriceGroupRecalcParams
{
    int sectionId = 0;
    int kind = 64;
    int aux = 0;
    bool includeSubsections = false;
    PriceGroupOperand first, second;
    int operation = PriceOpTimes;
    int resultGroup = 1;
};

struct PriceGroupRecalcResult
{
    bool opened = false;        // the section record was found
    bool allComputable = true;  // every resource had its operands (and no division by 0)
    bool willOverwrite = false; // some resource already has a price of the result group
    int updated = 0;            // result rows rewritten (real run)
    int added = 0;              // result rows added (real run)
    int skipped = 0;            // resources not computable
};

// The dry run writes nothing; the real run writes each computable resource's
// result (two decimals, unstamped): into its result-group row, or into a new
// last row of that group. On a database source each section's writes are
// one transaction. Subsections come first when included.
PriceGroupRecalcResult RecalcPriceGroups(CDataSource *source, const PriceGroupRecalcParams &params, bool dryRun);
