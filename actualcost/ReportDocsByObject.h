/*
 * Declares the documents-by-object report as a CDeFactoReport with the same overridden hooks as
 * the partner report, plus three private helpers named for objects, their documents and the
 * documents' lines.
 */
#pragma once

#include "actualcost/DeFactoReport.h"

// The booked documents by object, down to their lines.
class CDeFactoReportDocsByObject : public CDeFactoReport
{
public:
    // Row kinds, one per level, that the rows of this report are tagged with.
    enum Kind : int { kindObject = 1, kindDocument = 2, kindLine = 3 };

    explicit CDeFactoReportDocsByObject(CADODatabase *db = nullptr);

    bool CanChangeColor(const CDeFactoReportRow *row) override;
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override;
    void Expand(CDeFactoReportRow *row) override;
    bool SupportsFilter(int kind) override;
    bool IsColumnVisible(int index, int type) override;
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                  const QString *monthName) override;

private:
    void AddObjects(CDeFactoReportRow *root);
    void AddObjectDocuments(CDeFactoReportRow *row);
    void AddObjectDocumentLines(CDeFactoReportRow *row);
};
