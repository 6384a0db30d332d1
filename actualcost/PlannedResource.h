#pragma once

// What an estimate resource plans for its whole work, as the estimate's own
// calculation counts it. A resource is stored per unit of its work (its
// `amount` and `price`) with its `special` value: 2 stands as it is (a
// fixed quantity and sum, not multiplied by the work's amount), 1 has no
// sum, anything else (0 or NULL) is normal. Every page and report of the
// module takes a resource's planned figures from here, so that the
// resources under a work add up to the work's own sums.
struct DfPlannedResource
{
    double quantity = 0;
    double sum = 0;
};

inline constexpr int kDfSpecialNoSum = 1;
inline constexpr int kDfSpecialFixed = 2;

// The resource in a work of the given amount. The price per unit of the
// work is rounded to cents before it is multiplied, the sum after.
DfPlannedResource DfPlanResource(double workAmount, double amount, double price, int special);
