#pragma once

#include "document/EstimateCalc.h"
#include "print/PrintTable.h"

#include <QRect>

class CVelmDoc;
class CDeFactoTimeTable;
class IReportEngine;

// What the print command asked for; the print job turns it into an engine
// type or one of its own builders. It travels in the print request.
enum PrintKind : int {
    // The open document as such: the engine type is the document kind.
    pkDocument = 0,
    pkCustomers = 100,
    pkOperators = 101,
    // The catalogue by resource kind; the auxiliary variants follow at +4.
    pkCatalogMaterials = 102,
    pkCatalogLabour = 103,
    pkCatalogMachinery = 104,
    pkCatalogOther = 105,
    pkCatalogAuxOffset = 4,
    pkReportList = 200,
    pkAcceptanceAct = 300,
    // The second variant: the engine type is the document kind.
    pkAcceptanceActLt = 301,
    pkChangeActs = 302,
    pkWorkPerformance = 400,
    pkReportDocument = 500,
    pkSchedule = 600,
    pkOffersComparison = 700,
    // The print job's own builders, no engine call.
    pkActualCostReport = 1000,
    pkProcurementOrder = 1001,
    pkTimeTable = 1002,
};

// The report input record: what the print job gives a report scenario,
// through the engine, for one report call. It lives on the job's stack and
// is valid only during the call; the engine and the scenario pass on the
// same pointer and never copy it.
struct ReportInParam
{
    // The printable page rectangle, device units of the printer; table
    // widths come from it.
    QRect *pPageRect = nullptr;
    // The active estimate view's calculator, for an estimate (kind 1) only.
    CEstimateCalc *pCalc = nullptr;
    CVelmDoc *pDoc = nullptr;
    int bItemDetails = 0;
    // 1 for the acceptance acts.
    int bActs = 0;
    int bNoBody = 0;
    // The subcontractors chosen in the print filter; null when none were.
    SubcontractorSelection *pSubcontractorFilter = nullptr;
    // Nonzero: budget prices; the job reads it back after the call.
    int bBudgetPrices = 0;
    IReportEngine *pEngine = nullptr;
    // The job's tables: the scenario appends what it builds, and the job
    // owns it from then on.
    CPrintTableArray *pTables = nullptr;
    // Five running totals, all 0.0 before the call.
    double *pTotals = nullptr;
    // Out: the row whose first cell carries the page and total
    // placeholders; it lies in one of the appended tables.
    CPrintTableRow *pPlaceholderRow = nullptr;
    // The time-sheet data, for the time table only.
    const CDeFactoTimeTable *pTimeTable = nullptr;
};
