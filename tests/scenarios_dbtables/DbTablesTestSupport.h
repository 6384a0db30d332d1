#pragma once

// The database-table builders run in the test program itself, with the
// plug-in's string table as the resource module and a report input record
// of a page 4000 units wide.
#include "CatalogTestEnv.h"
#include "platform/StringTable.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"

#include <QRect>
#include <QStringList>
#include <memory>

class CStringsScope
{
public:
    explicit CStringsScope(const char *resource) : m_previous(ResourceStrings())
    {
        auto table = std::make_shared<CStringTable>();
        m_loaded = table->LoadFile(QString::fromLatin1(resource));
        SetResourceStrings(table);
    }
    ~CStringsScope() { SetResourceStrings(m_previous); }
    CStringsScope(const CStringsScope &) = delete;
    CStringsScope &operator=(const CStringsScope &) = delete;
    bool IsLoaded() const { return m_loaded; }

private:
    std::shared_ptr<const CStringTable> m_previous;
    bool m_loaded = false;
};

struct CBuiltTables
{
    QRect page{0, 0, 4000, 6000};
    CPrintTableArray tables;
    ReportInParam param;
    CBuiltTables()
    {
        param.pPageRect = &page;
        param.pTables = &tables;
    }
    CPrintTable *Data() const { return tables.size() > 1 ? tables[1].get() : nullptr; }
    QString Title() const
    {
        const CPrintTableCell *cell = tables.empty() ? nullptr : tables[0]->GetRow(0)->GetCell(0);
        return cell ? cell->m_text : QString();
    }
    // A row's cell texts ("" for an empty slot).
    QStringList Row(int r) const
    {
        QStringList texts;
        const CPrintTableRow *row = Data() ? Data()->GetRow(r) : nullptr;
        for (int c = 0; row && c < row->GetCellCount(); ++c)
            texts << (row->GetCell(c) ? row->GetCell(c)->m_text : QString());
        return texts;
    }
    // One column's texts over the body rows.
    QStringList Column(int c) const
    {
        QStringList texts;
        for (int r = 2; Data() && r < Data()->GetRowCount(); ++r)
            texts << Row(r).value(c);
        return texts;
    }
};
