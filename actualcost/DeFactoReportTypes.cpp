/*
 * Maps each actual-cost report type id to a factory that builds that report on a given database,
 * and creates a report by id. The table is built once, on first use, as a function-local static.
 * CreateDeFactoReport searches it in order.
 */
#include "actualcost/DeFactoReport.h"
#include "actualcost/ReportBudget.h"
#include "actualcost/ReportByAccounts.h"
#include "actualcost/ReportDocsByName.h"
#include "actualcost/ReportDocsByObject.h"
#include "actualcost/ReportDocsByPartner.h"
#include "actualcost/ReportPersons.h"

namespace {

// One instantiation per report class, so the table can hold plain function pointers of one shared
// signature.
template <class Report>
std::unique_ptr<CDeFactoReport> Make(CADODatabase *db)
{
    return std::make_unique<Report>(db);
}

} // namespace

const std::vector<DeFactoReportEntry> &DeFactoReportTypes()
{
    // One line per report, by type id.
    static const std::vector<DeFactoReportEntry> types{
        {drtBudget, &Make<CDeFactoReportBudget>},
        {drtDocsByPartner, &Make<CDeFactoReportDocsByPartner>},
        {drtDocsByObject, &Make<CDeFactoReportDocsByObject>},
        {drtDocsByName, &Make<CDeFactoReportDocsByName>},
        {drtByAccounts, &Make<CDeFactoReportByAccounts>},
        {drtPersons, &Make<CDeFactoReportPersons>},
    };
    return types;
}

// The caller owns the returned report. A type id not in the table yields null rather than an
// error.
std::unique_ptr<CDeFactoReport> CreateDeFactoReport(int type, CADODatabase *db)
{
    for (const DeFactoReportEntry &entry : DeFactoReportTypes())
        if (entry.type == type)
            return entry.create(db);
    return nullptr;
}
