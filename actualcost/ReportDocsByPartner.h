/*
 * Declares the documents-by-partner report: the CDeFactoReport hooks it overrides and one private
 * helper per tree level, which Expand calls.
 */
#pragma once

#include "actualcost/DeFactoReport.h"

// The booked documents by partner, down to their lines.
class CDeFactoReportDocsByPartner : public CDeFactoReport
{
public:
    // Row kinds of the three levels. Expand picks a level by them, and CanChangeColor decides
    // highlights by them.
    enum Kind : int { kindPartner = 1, kindDocument = 2, kindLine = 3 };

    explicit CDeFactoReportDocsByPartner(CADODatabase *db = nullptr);

    bool CanChangeColor(const CDeFactoReportRow *row) override;
    bool Prepare(CDeFactoReportData *data, const CDeFactoReportParams *params) override;
    void Expand(CDeFactoReportRow *row) override;
    bool SupportsFilter(int kind) override;
    bool IsColumnVisible(int index, int type) override;
    int AddColumn(CDeFactoReportData *data, int index, const QString &caption, int type,
                  const QString *monthName) override;

private:
    void AddPartners(CDeFactoReportRow *root);
    void AddPartnerDocuments(CDeFactoReportRow *row);
    void AddPartnerDocumentLines(CDeFactoReportRow *row);
};
