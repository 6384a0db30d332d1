#pragma once

#include "actualcost/DeFactoReport.h"

// Costs by the chart of accounts: per account the estimate, the booked and
// (on request) the work-performed amounts with the remainders; below an
// account its sub-accounts and, when lines are booked to it, its linked
// resources and documents down to their lines.
class CDeFactoReportByAccounts : public CDeFactoReport
{
public:
    enum Kind : int {
        kindAccount = 1,
        kindLinkedDocuments = 2,
        kindAccountDocument = 3,
        kindLine = 4,
        kindLinkedResources = 5,
        kindResource = 6,
        kindResourceDocument = 7,
    };

    explicit CDeFactoReportByAccounts(CADODatabase *db = nullptr);

    bool CanChangeColor(const CDeFactoReportRow *row) override;
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override;
    void Expand(CDeFactoReportRow *row) override;
    bool SupportsFilter(int kind) override;
    bool IsColumnVisible(int index, int type) override;
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                  const QString *monthName) override;

private:
    void AddAccountLevel(CDeFactoReportRow *row, bool withoutAccount);
    void AddAccounts(CDeFactoReportRow *row, bool withoutAccount, const CDeFactoReportPeriod *period, int from, int to);
    void AddResourceLevel(CDeFactoReportRow *row);
    void AddResources(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, int from, int to);
    void AddAccountDocuments(CDeFactoReportRow *row);
    void AddResourceDocuments(CDeFactoReportRow *row);
    void AddAccountDocumentLines(CDeFactoReportRow *row);
    void AddResourceDocumentLines(CDeFactoReportRow *row);
    void AddDocumentRows(CDeFactoReportRow *row, const CDfRows &rows, int kind);
    void AddLineRows(CDeFactoReportRow *row, const CDfRows &rows);
};
