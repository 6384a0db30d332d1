#pragma once

// The calculations the estimate benchmarks set themselves against, timed
// on a calculator attached to its estimate.
#include "bench/GeneratedEstimate.h"
#include "document/TotalLine.h"

#include <benchmark/benchmark.h>

// Every item's blocks and every record's unit prices from nothing cached,
// read as the top-level items' total.
inline void MeasureItemCalculation(benchmark::State &state, const IEstimateTree &tree, CEstimateCalc &calc)
{
    for (auto _ : state) {
        calc.InvalidateAll(CEstimateCalc::kPlainMode);
        benchmark::DoNotOptimize(TopLevelTotal(tree, calc));
    }
}

// The same with the collection by subcontractor and the total lines, as a
// refresh or a printout calculates; the grand total read.
inline void FullCalculation(CEstimateCalc &calc)
{
    calc.InvalidateAll(CEstimateCalc::kPlainMode);
    calc.Calculate();
    benchmark::DoNotOptimize(calc.FindTotalLine(tlkGrandTotal));
}

inline void MeasureFullCalculation(benchmark::State &state, CEstimateCalc &calc)
{
    for (auto _ : state)
        FullCalculation(calc);
}
