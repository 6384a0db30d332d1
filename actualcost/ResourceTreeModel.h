#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

class CADODatabase;
class CDocPropertiesCache;

// The resources of one estimate section of one object grouped by the
// accounts of the chart, with their estimate, ordered and booked amounts:
// the values of the account and resource tree, read without a window.
// A null database stands for the module's connection.

// Node kinds of the tree.
inline constexpr int kDfAccountNode = 10;
inline constexpr int kDfCostTargetNode = 11;

// The cost-kind bits under the undetermined account, in their order: the
// four basic kinds, then the ten other-cost groups.
inline constexpr int kDfCostKindBits[] = {64, 32, 128, 256, 512, 768, 1024, 1280, 1536, 1792, 2048, 2304, 2560, 2816};

// One cost target: a resource name of the section or a whole cost kind.
// The amounts in the order of the tree item record: estimate quantity,
// ordered quantity, booked quantity, (unused), estimate sum, booked sum.
struct DfResourceTreeRow
{
    int kind = kDfCostTargetNode;
    // The smallest resource id of the name; minus the bit for a cost kind.
    int id = 0;
    QString caption;
    double value[6] = {0, 0, 0, 0, 0, 0};
};

// One account of the section with its cost targets; id 0 is the
// undetermined account (the cost kinds, then the resources without a live
// account).
struct DfResourceTreeAccount
{
    int id = 0;
    QString caption;
    std::vector<DfResourceTreeRow> rows;
};

// The whole tree of the section: the undetermined account first, then the
// accounts that hold resources of the section, by name. False when a
// query failed; what was read before stays.
bool ReadResourceTree(CADODatabase *db, int docId, int sectionId, CDocPropertiesCache *cache,
                      std::vector<DfResourceTreeAccount> &accounts);
// The cost targets of one account of the section (0: the undetermined one).
bool ReadResourceTreeAccount(CADODatabase *db, int accountId, int docId, int sectionId, CDocPropertiesCache *cache,
                             std::vector<DfResourceTreeRow> &rows);

// The node of one cost kind with the sums and quantities booked on whole
// kinds (keyed by minus the bit); none when the object's properties leave
// an other-cost group out.
std::optional<DfResourceTreeRow> DfCostKindRow(int docId, int bit, CDocPropertiesCache *cache,
                                               const std::map<int, double> &sums,
                                               const std::map<int, double> &quantities);
