#pragma once

#include "scenarios/common/TableReportBase.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class CCatalogCursor;
class CPrintTable;
class CPrintTableRow;

// One catalogue record as the report reads it: its id, its name and the
// fields it has.
struct CCatalogRecord
{
    QString id;
    QString name;
    bool hasId = false;
    bool hasName = false;
    QHash<QByteArray, QString> fields;

    bool Has(const char *field) const { return fields.contains(field); }
    QString Field(const char *field) const { return fields.value(field); }
};

// The cost catalogue of one resource kind as printable tables: a title
// table and a data table of the categories, their resources and each
// resource's prices, numbered hierarchically. Reads the main data source
// through the catalogue cursor, XML or SQL alike.
class CCatalogTableReport : public CTableReportBase
{
public:
    CCatalogTableReport();

    // Always true, also when the layout gives no tables.
    bool Build();
    // The layout string id of the profile, kind and auxiliary flag; fills
    // the column map.
    unsigned GetLayoutStringId();
    // One level: the children of the parent (the cursor on it in XML, its
    // id in the read-ahead of SQL; none at the top).
    void AddCatalogRows(CPrintTable &table, CCatalogCursor *parent, const QString &parentId, int depth,
                        const QString &prefix);
    void AddPriceRows(CPrintTable &table, CPrintTableRow &resourceRow, CCatalogCursor *resource,
                      const QString &resourceId);

    // 32 labour, 64 materials, 128 machinery, 256 other.
    int resourceKind = 64;
    int auxiliary = 0;

private:
    // SQL: the categories, resources and prices of the kind, each read with
    // one query and grouped by their parent's id ("" at the top), in the
    // order the per-parent queries give.
    struct CReadAhead
    {
        QHash<QString, std::vector<CCatalogRecord>> categories, resources, prices;
    };
    bool ReadAhead();
    void AddCategoryRow(CPrintTable &table, const CCatalogRecord &record, int depth, const QString &number,
                        bool newPage) const;
    CPrintTableRow *AddResourceRow(CPrintTable &table, const CCatalogRecord &record, int depth,
                                   const QString &number) const;
    void WritePriceCells(CPrintTableRow &row, const CCatalogRecord &price) const;

    // Writes the cell of a layout column id, when the layout has it.
    void SetCell(CPrintTableRow &row, int columnId, const QString &text, int style = 0) const;

    std::unique_ptr<CReadAhead> m_readAhead;
    std::map<int, int> m_columns;
    QStringList m_groups;
    int m_dateFormat = 0;
};
