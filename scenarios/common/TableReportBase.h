#pragma once

#include "records/CompanyInfo.h"
#include "records/DocumentHeader.h"
#include "records/PrintSettings.h"

#include <QStringList>

class CPrintTable;
class CPrintTableCell;
struct ReportInParam;

// What every report builder of the scenario plug-ins shares: the report
// input record and the active profile, the scenario flags, which cost kinds
// and optional columns the report leaves out, copies of the print options,
// the document's header, print settings and company, and the footnotes.
// Made for one report call and destroyed after it.
class CTableReportBase
{
public:
    CTableReportBase();
    virtual ~CTableReportBase();
    CTableReportBase(const CTableReportBase &) = delete;
    CTableReportBase &operator=(const CTableReportBase &) = delete;

    // A new table appended to the record's table array, which owns it.
    CPrintTable *AddTable(int columns, int width, int kind);
    // Nonzero when layout column `column` is dropped from the report: an
    // empty cost kind's columns, the basis, code and resource-price columns
    // when asked, and the LBN hourly rate when it is switched off.
    virtual int IsColumnVisible(int column, bool hideBasis, bool hideCode, bool hideResourcePrice) const;

    ReportInParam *pInParam = nullptr;
    int profileId = 0;
    int lbn = 0;
    int lbn_summary = 0;
    int lbn_multiple = 0;
    int doc_changes = 0;
    // 1 while the report has no amount of the kind.
    int noMaterials = 1;
    int noLabour = 1;
    int noMachinery = 1;
    int noOther = 1;
    // 1 while no printed work has a basis text, or a code.
    int noMotive = 1;
    int noCode = 1;
    // 1 when the numbers are not in a column of their own.
    int noNumberColumn = 0;
    int hideEmptyColumns = 0;
    int titlePage = 0;
    int mulSubitems = 0;
    int profitType = 0;
    int currencyDecPlaces = 0;
    int noAmount = 0;
    // Pieces 6, 5 and 4 of the chosen layout's header string.
    int layoutVariant = 0;
    int layoutFlags = 0;
    int firstCostColumn = 0;
    // Position of the labour, materials, machinery and other columns inside
    // a cost group; -1 for a kind left out.
    int detailColumnPos[4] = {0, 1, 2, 3};
    int hiddenCostKinds = 0;
    int shownCostKinds = 4;
    CDocumentHeader header;
    CPrintSettings printSettings;
    CCompanyInfo company;
    QStringList footnotes;
    // Cells the header blocks make and the run fills in at the end.
    CPrintTableCell *lbnTotalCell = nullptr;
    CPrintTableCell *lbnLabourCell = nullptr;
    CPrintTableCell *actTotalCell = nullptr;
    CPrintTableCell *actLabourCell = nullptr;
};
