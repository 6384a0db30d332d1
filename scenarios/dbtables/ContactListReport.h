#pragma once

#include "scenarios/common/TableReportBase.h"

#include <QString>
#include <map>

class CPrintTable;

// The saved customers (list kind 100) or estimators (101) as printable
// tables: a title table and a data table with a row per record, from the
// SQL tables or the settings document, as the main data source keeps them.
class CContactListReport : public CTableReportBase
{
public:
    CContactListReport();

    // Always true; a profile without a layout builds nothing.
    bool Build();
    // The layout string id (0 for none); fills the column and field maps.
    unsigned GetLayoutStringId();
    void AddRows(CPrintTable &table);

    int listKind = 100;

private:
    std::map<int, int> m_columns;
    std::map<int, QString> m_fields;
};
