/*
 * Lays out the employees' time sheet as print tables. A one-column head table holds the sheet's
 * title and object. When the sheet has columns, a grid follows with a caption row and one row per
 * sheet record. Level-0 records print in category styles, and deeper records are indented in the
 * first column.
 */
#include "scenarios/default/TimeTableReport.h"

#include "print/DeFactoTimeTable.h"
#include "print/PrintTable.h"
#include "print/PrintTableRow.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"

bool BuildTimeTableReport(ReportInParam *param)
{
    // Every pointer it reads or writes must be present; otherwise the report fails before any
    // table is added.
    if (!param || !param->pTables || !param->pPageRect || !param->pTimeTable)
        return false;
    const CDeFactoTimeTable &sheet = *param->pTimeTable;
    const int width = param->pPageRect->width();
    CPrintTableArray &tables = *param->pTables;

    // The head table spans the page width and is added even when no grid follows.
    tables.push_back(std::make_unique<CPrintTable>(1, width, 0));
    CPrintTable *head = tables.back().get();
    CPrintTableRow *title = head->AddRow();
    title->m_style = PrintStyle::TITLE;
    title->SetCellText(0, sheet.m_title);
    CPrintTableRow *object = head->AddRow();
    object->m_style = PrintStyle::SUBTITLE;
    object->SetCellText(0, sheet.m_object);

    const int columns = int(sheet.m_columns.size());
    // A sheet with no columns produces only the head table and still counts as success.
    if (columns == 0)
        return true;
    tables.push_back(std::make_unique<CPrintTable>(columns, width, 9));
    CPrintTable *table = tables.back().get();
    table->m_defaultStyle = PrintStyle::ITEM_RIGHT;
    table->m_noGrid = 0;
    table->SetColumnWidth(0, 2000);
    CPrintTableRow *captions = table->AddRow();
    captions->m_kind = 1;
    captions->m_style = PrintStyle::ITEM_TITLE_LN_B;
    for (int j = 0; j < columns; ++j)
        captions->SetCellText(j, sheet.m_columns.at(j));
    for (const CDeFactoTimeTable::Row &record : sheet.m_rows) {
        CPrintTableRow *row = table->AddRow();
        // Items stand out; resources and employees follow as the grid nests them.
        row->m_style = record.level == 0 ? PrintStyle::CATEGORY_RIGHT : PrintStyle::ITEM_RIGHT;
        for (int j = 0; j < columns; ++j) {
            QString text = record.texts.value(j);
            // Two spaces per level: a record of level 2 starts its first cell with four spaces.
            if (j == 0 && record.level > 0)
                text = QString(record.level * 2, QLatin1Char(' ')) + text;
            CPrintTableCell *cell = row->SetCellText(j, text);
            // The first cell takes CATEGORY or ITEM in place of the row's _RIGHT style.
            if (j == 0)
                cell->m_style = record.level == 0 ? PrintStyle::CATEGORY : PrintStyle::ITEM;
        }
    }
    return true;
}
