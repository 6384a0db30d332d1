#pragma once

#include "actualcost/DeFactoReport.h"

// The booked lines by cost kind and by the name they book, down through
// the documents to the lines.
class CDeFactoReportDocsByName : public CDeFactoReport
{
public:
    enum Kind : int { kindType = 1, kindName = 2, kindDocument = 3, kindLine = 4 };

    explicit CDeFactoReportDocsByName(CADODatabase *db = nullptr);

    bool CanChangeColor(const CDeFactoReportRow *row) override;
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override;
    void Expand(CDeFactoReportRow *row) override;
    bool SupportsFilter(int kind) override;
    bool IsColumnVisible(int index, int type) override;
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                  const QString *monthName) override;

private:
    void AddTypes(CDeFactoReportRow *root);
    void AddNames(CDeFactoReportRow *row);
    void AddNameDocuments(CDeFactoReportRow *row);
    void AddNameDocumentLines(CDeFactoReportRow *row);
};
