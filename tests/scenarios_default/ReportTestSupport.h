#pragma once

// The default scenarios' report builder run in the test program itself:
// an estimate from XML text or a file with its tree and calculator, the
// plug-in's string table as the resource module, and a builder set to a
// scenario's mode and profile.
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/StringTable.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "scenarios/default/EstimateTableReport.h"
#include "scenarios/default/ReportScenario.h"
#include "scenarios/default/ReportServer.h"

#include <QRect>
#include <QString>
#include <memory>

// The plug-in's texts for the scope of a test; the program's come back.
class CPluginStringsScope
{
public:
    CPluginStringsScope() : m_previous(ResourceStrings())
    {
        auto table = std::make_shared<CStringTable>();
        m_loaded = table->LoadFile(QString::fromLatin1(kReportStringsResource));
        SetResourceStrings(table);
    }
    ~CPluginStringsScope() { SetResourceStrings(m_previous); }
    CPluginStringsScope(const CPluginStringsScope &) = delete;
    CPluginStringsScope &operator=(const CPluginStringsScope &) = delete;

    bool IsLoaded() const { return m_loaded; }

private:
    std::shared_ptr<const CStringTable> m_previous;
    bool m_loaded = false;
};

// An estimate document: the items and the print element's attributes go
// into a small document of its own.
inline QByteArray EstimateXml(const char *items, const char *printAttributes = "", const char *general = "",
                              const char *type = "standart")
{
    return QByteArray("<data_file type=\"") + type +
           "\"><general><document nr=\"T-1\" title=\"Pārbaude\" lcid=\"1062\"/>"
           "<print " +
           printAttributes + "><print_custom_strings/></print>" + general +
           "<income vat=\"21\" vat_on=\"0\"/><performance/><sch_settings/><alt_settings/></general>" + items +
           "</data_file>";
}

// A document with its tree and calculator, calculated as the estimate view
// leaves it, and the report input record of a print job.
class CReportFixture
{
public:
    explicit CReportFixture(const QByteArray &xml) : doc(std::make_unique<CVelmDoc>())
    {
        XmlDocPtr dom = MakeXmlDoc();
        loaded = XmlLoadXml(dom.get(), xml) && doc->SetDom(dom);
        Finish();
    }
    explicit CReportFixture(const QString &path) : doc(std::make_unique<CVelmDoc>())
    {
        loaded = doc->OnOpenDocument(path);
        Finish();
    }

    // A builder of the mode and profile, given this record.
    std::unique_ptr<CEstimateTableReport> Builder(unsigned modes, int profile)
    {
        auto report = std::make_unique<CEstimateTableReport>();
        report->pInParam = &param;
        report->profileId = profile;
        SetReportMode(*report, modes);
        return report;
    }
    // Runs a builder of the mode and profile; the tables stay in `tables`.
    int Run(unsigned modes, int profile)
    {
        tables.clear();
        return Builder(modes, profile)->Run();
    }
    // The report table: the first of kind 9.
    CPrintTable *ReportTable() const
    {
        for (const auto &table : tables)
            if (table->m_kind == 9)
                return table.get();
        return nullptr;
    }
    pugi::xml_node Dom() const { return *doc->GetDom(); }

    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
    QRect page{0, 0, 4000, 2800};
    CPrintTableArray tables;
    double totals[5] = {};
    ReportInParam param;
    bool loaded = false;

private:
    void Finish()
    {
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
        calc.UpdateAllSubcontractors();
        calc.Calculate();
        doc->SetCalculator(&calc);
        param.pPageRect = &page;
        param.pDoc = doc.get();
        param.pCalc = &calc;
        param.pTables = &tables;
        param.pTotals = totals;
    }
};

// Texts of a row's cells, "" for an empty slot.
inline QStringList RowTexts(const CPrintTableRow *row)
{
    QStringList texts;
    if (!row)
        return texts;
    for (int i = 0; i < row->GetCellCount(); ++i)
        texts << (row->GetCell(i) ? row->GetCell(i)->m_text : QString());
    return texts;
}

// Texts of a row's cells up to its last occupied slot.
inline QStringList FilledTexts(const CPrintTableRow *row)
{
    QStringList texts = RowTexts(row);
    while (!texts.isEmpty() && row && !row->GetCell(int(texts.size()) - 1))
        texts.removeLast();
    return texts;
}

// The rows of a kind (2 body rows, 1 header rows ...).
inline std::vector<const CPrintTableRow *> RowsOfKind(const CPrintTable *table, int kind)
{
    std::vector<const CPrintTableRow *> rows;
    if (table)
        for (const auto &row : table->m_rows)
            if (row->m_kind == kind)
                rows.push_back(row.get());
    return rows;
}
