#pragma once

#include "actualcost/DeFactoReport.h"

// The hours the employees worked and what they cost, by object and by
// estimate item, optionally for every month of the period.
class CDeFactoReportPersons : public CDeFactoReport
{
public:
    enum Kind : int { kindPerson = 1, kindObject = 2, kindItem = 3 };

    explicit CDeFactoReportPersons(CADODatabase *db = nullptr);

    bool CanChangeColor(const CDeFactoReportRow *row) override;
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override;
    void Expand(CDeFactoReportRow *row) override;
    bool SupportsFilter(int kind) override;
    bool IsColumnVisible(int index, int type) override;
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                  const QString *monthName) override;

private:
    void AddPersons(CDeFactoReportRow *root, const CDeFactoReportPeriod *period, int from, int to);
    void AddPersonObjects(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, int from, int to);
    void AddPersonItems(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, int from, int to);
    // The rows of one pass: new ones without a period, then the hours and
    // cost of every row found; describe fills the whole-period texts.
    void AddPass(CDeFactoReportRow *row, const CDeFactoReportPeriod *period, const char *procedure,
                 const QVariantList &params, const CDeFactoReportRow &shape,
                 const std::function<void(CDeFactoReportRow *, const CDfRows &, int)> &describe);
};
