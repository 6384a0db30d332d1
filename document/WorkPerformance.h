#pragma once

class CNodeInfo;

// Flags of SumItemPerformance.
enum PerformanceFlags : int {
    kPerfRelated = 1,       // an item with its cost records, a cost record with its item
    kPerfAverage = 2,       // an item's records counted alike, not by their value
    kPerfRecordWithout = 4, // a cost record without entries of its own still counts
};

// The work done of an item or a cost record: from its performance entries
// of the type within the days from..to (compared unsigned; -1 is open
// above), or from all its entries. The amount is in the element's whole
// quantity, the percentage of it; mode (when asked) is the first entry's,
// 1 for percentages. False when there is nothing to go by.
bool SumItemPerformance(const CNodeInfo *element, bool all, int type, int from, int to, int flags, double &amount,
                        double &percentage, int *mode = nullptr);
