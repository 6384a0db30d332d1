/*
 * Derives a resource's planned quantity and sum for a work amount: a fixed resource is multiplied
 * by 1, and a no-sum resource keeps a sum of 0.
 */
#include "actualcost/PlannedResource.h"

#include "core/Numbers.h"

DfPlannedResource DfPlanResource(double workAmount, double amount, double price, int special)
{
    const double multiplier = special == kDfSpecialFixed ? 1.0 : workAmount;
    DfPlannedResource plan;
    plan.quantity = amount * multiplier;
    if (special != kDfSpecialNoSum)
        plan.sum = RoundTo(RoundTo(price * amount, 2) * multiplier, 2);
    return plan;
}
