#pragma once

// The generated estimate opened as a document, as the benchmarks start
// from it.
#include "bench/EstimateGenerator.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"

#include <functional>
#include <memory>

// The estimate of that shape as a document; prepare, when given, changes
// its XML before the document takes it. Null, with a line on stderr, when
// the text does not load.
std::unique_ptr<CVelmDoc> LoadGeneratedEstimate(const EstimateShape &shape,
                                                const std::function<void(pugi::xml_document &)> &prepare = {});

// A generated estimate with its tree and calculator, the subcontractors
// collected and everything calculated, the calculator set on the document:
// as a printout finds an open estimate.
struct CCalculatedEstimate
{
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;

    // False, the document null, when the estimate does not load.
    bool Load(const EstimateShape &shape);
};

// The estimate's plain total, from the top-level items' totals.
double TopLevelTotal(const IEstimateTree &tree, CEstimateCalc &calc);

// A work halfway through the estimate: the 13th of the 101st category, or
// the last there are.
TreeItem MiddleWorkItem(const IEstimateTree &tree);
