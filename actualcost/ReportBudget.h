#pragma once

#include "actualcost/DeFactoReport.h"

// The budget-execution report: per object, the estimate's costs by
// component against the booked actual costs (and the work performed),
// down through items and resources to the document lines.
class CDeFactoReportBudget : public CDeFactoReport
{
public:
    // Row kinds (also stored with highlight colours).
    enum Kind : int {
        kindObject = 1,
        kindItem = 2,
        kindResource = 3,
        kindLinkedDocuments = 4,
        kindLine = 5,
    };

    explicit CDeFactoReportBudget(CADODatabase *db = nullptr);

    bool CanShowDetails(const CDeFactoReportRow *row) override;
    void ShowDetails(CDeFactoReportRow *row) override;
    bool CanChangeColor(const CDeFactoReportRow *row) override;
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override;
    void Expand(CDeFactoReportRow *row) override;
    bool SupportsFilter(int kind) override;
    bool IsColumnVisible(int index, int type) override;
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                  const QString *monthName) override;

    // The object of a row: its own id for an object, else its parent's.
    static int GetObjectId(const CDeFactoReportRow *row);

    // What opens the cost-document lines of an estimate item row, with the
    // report's properties cache; the window layer installs it.
    using DetailsOpener = void (*)(CDeFactoReportRow *item, CDocPropertiesCache *properties);
    static void SetDetailsOpener(DetailsOpener opener);

private:
    void AddObjects(CDeFactoReportRow *root, const CDeFactoReportPeriod *period, int from, int to);
    void AddItems(CDeFactoReportRow *parent, const CDeFactoReportPeriod *period, int from, int to);
    void AddResources(CDeFactoReportRow *item, const CDeFactoReportPeriod *period, int from, int to);
    void AddLines(CDeFactoReportRow *parent, const CDeFactoReportPeriod *period, int from, int to);
    void AddLinkedDocuments(CDeFactoReportRow *parent);
    // The cells that objects and items share: estimate, remainder, share,
    // work performed and booked costs.
    void WriteTotals(CDeFactoReportRow *row, const CDfRows &rows, int record, bool wholePeriod, int off);
    // Estimate, booked and work-performed columns of a resource kind.
    void KindColumns(int type, int &estimate, int &booked, int &done) const;
};
