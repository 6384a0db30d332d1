// The print job's own printouts: the custom page texts, the actual-cost
// report list and the procurement order from the database.
#include "PrintTestSupport.h"
#include "actualcost/DeFactoReportData.h"
#include "common/TestDatabase.h"
#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/Startup.h"
#include "records/CompanyInfo.h"
#include "records/PrintStyles.h"

#include <gtest/gtest.h>

namespace {

// Position 60 holds header texts and 50 a footer text. Type 1 applies to every document, 10 to the
// "standart" estimate, 20 to the "multi" summary and 30 to acceptance acts. Record 2 has no text
// and one record has no id, and both are expected to be skipped.
const char *const kCustomTexts = "<print_custom_strings>"
                                 "<print_custom_string id='1' text='Galvene' position_id='60' type_id='10' "
                                 "order='3' style_id='800'/>"
                                 "<print_custom_string id='2' position_id='60' type_id='10'/>"
                                 "<print_custom_string id='3' text='Visiem' position_id='60' type_id='1'/>"
                                 "<print_custom_string id='4' text='Koptāmei' position_id='60' type_id='20'/>"
                                 "<print_custom_string id='5' text='Kājene' position_id='50' type_id='1'/>"
                                 "<print_custom_string text='Bez id' position_id='60' type_id='1'/>"
                                 "<print_custom_string id='6' text='Aktiem' position_id='60' type_id='30'/>"
                                 "</print_custom_strings>";

// One line per record as "id text style order", so a default style or order shows as a number.
QStringList Texts(const CCustomTextList &list)
{
    QStringList texts;
    for (const auto &record : list)
        texts << QStringLiteral("%1 %2 %3 %4").arg(record->id).arg(record->text).arg(record->style).arg(record->order);
    return texts;
}

// A missing cell shows as "-", so it can be told apart from a cell with empty text.
QStringList RowTexts(const CPrintTableRow &row)
{
    QStringList texts;
    for (int j = 0; j < row.GetCellCount(); ++j)
        texts << (row.GetCell(j) ? row.GetCell(j)->m_text : QStringLiteral("-"));
    return texts;
}

} // namespace

TEST(OwnBuilders, CustomTextsOfOnePositionForTheDocument)
{
    const XmlDocPtr estimate = MakePrintDom("standart", QString::fromUtf8(kCustomTexts));
    CPrintJob job;
    CCustomTextList header;
    job.AddCustomTextBlocks(*estimate, 60, header);
    // Without text or id skipped; without order 0; without style 20000;
    // type 1 for every document.
    EXPECT_EQ(Texts(header), (QStringList{"1 Galvene 800 3", "3 Visiem 20000 0"}));
    CCustomTextList footer;
    job.AddCustomTextBlocks(*estimate, 50, footer);
    EXPECT_EQ(Texts(footer), QStringList{"5 Kājene 20000 0"});

    const XmlDocPtr summary = MakePrintDom("multi", QString::fromUtf8(kCustomTexts));
    CCustomTextList summaryHeader;
    job.AddCustomTextBlocks(*summary, 60, summaryHeader);
    // On the summary the estimate-only record 1 drops out and the type 20 record joins the one for
    // every document.
    EXPECT_EQ(Texts(summaryHeader), (QStringList{"3 Visiem 20000 0", "4 Koptāmei 20000 0"}));

    CCustomTextList acts;
    // Passing the acceptance-act kind swaps the type 10 record for the type 30 one on the same
    // estimate DOM.
    job.AddCustomTextBlocks(*estimate, 60, acts, pkAcceptanceAct);
    EXPECT_EQ(Texts(acts), (QStringList{"3 Visiem 20000 0", "6 Aktiem 20000 0"}));
}

namespace {

// The current actual-cost report for a test's lifetime.
class ActualCostListTest : public ::testing::Test
{
protected:
    // Builds a tree with Ēka A over Jumts over Skārds, then Ēka B, under three columns. Only the
    // middle column has a group caption, and its full caption differs from its plain one.
    void SetUp() override
    {
        m_report.title = QStringLiteral("Faktiskās izmaksas");
        m_report.columns = {Column("Objekts", "Objekts", ""), Column("Mat. | Plāns", "Plāns", "Materiāli"),
                            Column("Fakts", "Fakts", "")};
        auto parent = Row(1040, {"Ēka A", "100", "90"});
        // Overrides the style of column 2 alone in this row; the other cells keep the row style
        // 1040.
        parent.styles[2] = 1041;
        // Only two texts are given, so the third cell of this row stays empty.
        auto roof = Row(800, {"Jumts", "60"});
        roof.children.push_back(std::make_unique<CDeFactoReportRow>(Row(801, {"Skārds", "40", "35"})));
        parent.children.push_back(std::make_unique<CDeFactoReportRow>(roof));
        m_report.AddRow(&m_report.root, parent);
        m_report.AddRow(&m_report.root, Row(1040, {"Ēka B", "5", "7"}));
        m_request.kind = pkActualCostReport;
        // The aliasing constructor with an empty owner points at m_report without owning it, so
        // the request never deletes the fixture member; the report must outlive every build.
        m_request.treeReport = std::shared_ptr<const ITreeReport>(std::shared_ptr<void>(), &m_report);
    }
    static CDeFactoReportColumn Column(const char *caption, const char *plain, const char *group)
    {
        CDeFactoReportColumn column;
        column.caption = QString::fromUtf8(caption);
        column.plainCaption = QString::fromUtf8(plain);
        column.groupCaption = QString::fromUtf8(group);
        return column;
    }
    static CDeFactoReportRow Row(quint16 style, std::initializer_list<const char *> texts)
    {
        CDeFactoReportRow row;
        row.style = style;
        int column = 0;
        // Texts fill columns from 0 in the order given; later columns are left untouched.
        for (const char *text : texts)
            row.texts[column++] = QString::fromUtf8(text);
        return row;
    }

    CDeFactoReportData m_report;
    CPrintRequest m_request;
};

} // namespace

TEST_F(ActualCostListTest, OneHeaderLevelAndNestedRows)
{
    CPrintJob job;
    job.SetPageRect({0, 0, 5000, 7000});
    ASSERT_TRUE(job.Build(m_request));
    ASSERT_EQ(job.GetTables().size(), 2u);
    const CPrintTable &title = *job.GetTables()[0];
    EXPECT_EQ(title.GetRow(0)->m_style, PrintStyle::TITLE);
    EXPECT_EQ(title.GetRow(0)->GetCell(0)->m_text, QStringLiteral("Faktiskās izmaksas"));

    const CPrintTable &table = *job.GetTables()[1];
    // The list uses table kind 9, spans the 5000-unit page width and keeps its grid.
    EXPECT_EQ(table.m_kind, 9);
    EXPECT_EQ(table.m_width, 5000);
    EXPECT_EQ(table.m_noGrid, 0);
    EXPECT_EQ(table.m_defaultStyle, PrintStyle::ITEM_RIGHT);
    EXPECT_EQ(table.GetColumn(0)->m_requestedWidth, 2000);
    ASSERT_EQ(table.GetRowCount(), 5);
    // The header uses the plain captions, not "Mat. | Plāns", and sits in one ordinary row rather
    // than a repeated header row.
    EXPECT_EQ(RowTexts(*table.GetRow(0)), (QStringList{"Objekts", "Plāns", "Fakts"}));
    EXPECT_EQ(table.GetRow(0)->m_style, PrintStyle::ITEM_TITLE_LN_B);
    EXPECT_EQ(table.GetRow(0)->m_kind, 1);
    EXPECT_EQ(table.GetRow(0)->m_isHeader, 0);
    // Depth first, a missing text empty.
    EXPECT_EQ(RowTexts(*table.GetRow(1)), (QStringList{"Ēka A", "100", "90"}));
    EXPECT_EQ(RowTexts(*table.GetRow(2)), (QStringList{"Jumts", "60", ""}));
    EXPECT_EQ(RowTexts(*table.GetRow(3)), (QStringList{"Skārds", "40", "35"}));
    EXPECT_EQ(RowTexts(*table.GetRow(4)), (QStringList{"Ēka B", "5", "7"}));
    EXPECT_EQ(table.GetRow(1)->m_style, 1040);
    EXPECT_EQ(table.GetRow(3)->m_style, 801);
    EXPECT_EQ(table.GetCellStyle(1, 2), 1041);
    // Cell (1, 2) keeps its own 1041; cell (1, 1) falls back to its row's 1040.
    EXPECT_EQ(table.GetCellStyle(1, 1), 1040);
}

TEST_F(ActualCostListTest, GroupCaptionsAndTheFilterText)
{
    // Two header rows add a group-caption row above the captions, and filter text adds its own
    // table between the title and the list.
    m_report.headerRows = 2;
    m_request.filterText = QStringLiteral("Tikai 2024. gads");
    CPrintJob job;
    job.SetPageRect({0, 0, 5000, 7000});
    ASSERT_TRUE(job.Build(m_request));
    ASSERT_EQ(job.GetTables().size(), 3u);
    const CPrintTable &filter = *job.GetTables()[1];
    EXPECT_EQ(RowTexts(*filter.GetRow(0)), QStringList{"Lietots datu filtrs:"});
    EXPECT_EQ(filter.GetRow(0)->m_style, PrintStyle::CATEGORY);
    EXPECT_EQ(RowTexts(*filter.GetRow(1)), QStringList{"Tikai 2024. gads"});
    const CPrintTable &table = *job.GetTables()[2];
    // Only the group captions that exist; the empty slots widen them.
    EXPECT_EQ(RowTexts(*table.GetRow(0)), (QStringList{"-", "Materiāli", "-"}));
    EXPECT_EQ(RowTexts(*table.GetRow(1)), (QStringList{"Objekts", "Plāns", "Fakts"}));
    // Two header rows plus the four data rows.
    EXPECT_EQ(table.GetRowCount(), 6);

    // Without a report nothing is printed.
    m_request.treeReport = nullptr;
    CPrintJob none;
    EXPECT_TRUE(none.Build(m_request));
    EXPECT_TRUE(none.GetTables().empty());
}

namespace {

// Runs against both database engines through the parameters at the end of the file. Each test gets
// minimal tables, with the identity and real column types taken from the engine's dialect, and one
// procurement period with items, resources and quantities for object 7.
class ProcurementOrderTest : public ScratchDatabaseTest
{
protected:
    void SetUp() override
    {
        ScratchDatabaseTest::SetUp();
        // After the base fixture skips or fails there is no usable database, so the rest of the
        // setup must not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        const CSqlDialect &d = m_db.Dialect();
        const QString id = d.ColumnTypeSql(SqlColumnType::Identity);
        const QString real = d.ColumnTypeSql(SqlColumnType::Real);
        // Only the columns the queries read.
        const QString tables[] = {
            "CREATE TABLE tblIepirkumiPeriods (id " + id +
                ", doc_id INTEGER, period INTEGER, date INTEGER, company TEXT, default_company INTEGER, "
                "partner_id INTEGER, delivery_address TEXT, comments TEXT, deleted INTEGER)",
            "CREATE TABLE tblPPR_Partners (id " + id + ", name TEXT, code TEXT)",
            "CREATE TABLE tblDocsItems (id " + id + ", doc_id INTEGER, npk TEXT, code TEXT)",
            "CREATE TABLE tblDocsItemsExpenses (id " + id + ", doc_id INTEGER, parent_id INTEGER, name TEXT)",
            "CREATE TABLE tblDocsItemsExpensesIepirkumi (id " + id +
                ", doc_id INTEGER, parent_id INTEGER, zidezarir INTEGER, amount " + real + ", deleted INTEGER DEFAULT 0)",
        };
        for (const QString &sql : tables)
            ASSERT_TRUE(m_db.Execute(sql)) << qPrintable(m_db.GetLastError());
        const struct
        {
            const char *sql;
            QVariantList values;
        } rows[] = {
            {"INSERT INTO tblPPR_Partners (name, code) VALUES (?, ?)", {QStringLiteral("SIA Piegādātājs"), QVariant()}},
            {"INSERT INTO tblIepirkumiPeriods (doc_id, period, date, company, default_company, partner_id, "
             "delivery_address, comments, deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {7, 5, 45000, QStringLiteral("SIA Pasūtītājs"), 0, 1, QVariant(), QStringLiteral("Steidzami"), 0}},
            // An item under a coded one, and one without any.
            {"INSERT INTO tblDocsItems (doc_id, npk, code) VALUES (?, ?, ?)", {7, QStringLiteral("1"), "A-01"}},
            {"INSERT INTO tblDocsItems (doc_id, npk, code) VALUES (?, ?, ?)", {7, QStringLiteral("1.2"), QVariant()}},
            {"INSERT INTO tblDocsItems (doc_id, npk, code) VALUES (?, ?, ?)", {7, QStringLiteral("2.1"), QVariant()}},
            {"INSERT INTO tblDocsItemsExpenses (doc_id, parent_id, name) VALUES (?, ?, ?)", {7, 2, "Cements"}},
            {"INSERT INTO tblDocsItemsExpenses (doc_id, parent_id, name) VALUES (?, ?, ?)", {7, 2, QVariant()}},
            {"INSERT INTO tblDocsItemsExpenses (doc_id, parent_id, name) VALUES (?, ?, ?)", {7, 3, "Smilts"}},
            {"INSERT INTO tblDocsItemsExpensesIepirkumi (doc_id, parent_id, zidezarir, amount) VALUES (?, ?, ?, ?)",
             {7, 1, 5, 5.0}},
            {"INSERT INTO tblDocsItemsExpensesIepirkumi (doc_id, parent_id, zidezarir, amount) VALUES (?, ?, ?, ?)",
             {7, 1, 5, 2.5}},
            {"INSERT INTO tblDocsItemsExpensesIepirkumi (doc_id, parent_id, zidezarir, amount) VALUES (?, ?, ?, ?)",
             {7, 2, 5, 3.0}},
            {"INSERT INTO tblDocsItemsExpensesIepirkumi (doc_id, parent_id, zidezarir, amount) VALUES (?, ?, ?, ?)",
             {7, 3, 5, 4.0}},
            {"INSERT INTO tblDocsItemsExpensesIepirkumi (doc_id, parent_id, zidezarir, amount) VALUES (?, ?, ?, ?)",
             {7, 3, 6, 9.0}},
            // A removed quantity counts nowhere.
            {"INSERT INTO tblDocsItemsExpensesIepirkumi (doc_id, parent_id, zidezarir, amount, deleted) "
             "VALUES (?, ?, ?, ?, ?)",
             {7, 1, 5, 100.0, 1}},
        };
        for (const auto &row : rows)
            ASSERT_TRUE(m_db.Execute(QString::fromUtf8(row.sql), row.values)) << qPrintable(m_db.GetLastError());
        m_request.kind = pkProcurementOrder;
        m_request.orderObject = 7;
        m_request.orderPeriod = 5;
        m_request.database = &m_db;
    }
    // A test below replaces the main settings provider, and registering the settings documents
    // again keeps that change from reaching later tests.
    void TearDown() override
    {
        // The settings documents the start-up registered.
        RegisterSettingsDocuments();
    }

    // The layout is loaded before every build so that a layout changed in between takes effect.
    // Each build is expected to give three tables: title, order head and items, the last being
    // returned.
    const CPrintTable &Build(CPrintJob &job)
    {
        job.SetPageRect({0, 0, 4000, 6000});
        m_request.LoadLayout();
        EXPECT_TRUE(job.Build(m_request));
        EXPECT_EQ(job.GetTables().size(), 3u);
        return *job.GetTables().back();
    }

    CPrintRequest m_request;
};

} // namespace

TEST_P(ProcurementOrderTest, ShortAndFullOrders)
{
    CPrintJob job;
    const CPrintTable &items = Build(job);
    EXPECT_EQ(job.GetTables()[0]->GetRow(0)->GetCell(0)->m_text, QStringLiteral("Pasūtījums (saīsināts)"));
    const CPrintTable &head = *job.GetTables()[1];
    // The head table takes 2000 of the 4000-unit page width.
    EXPECT_EQ(head.m_width, 2000);
    ASSERT_EQ(head.GetRowCount(), 4);
    EXPECT_EQ(RowTexts(*head.GetRow(0)), (QStringList{"Pasūtījuma datums:", FormatDateFromDays(45000, dsFromProfile)}));
    EXPECT_EQ(RowTexts(*head.GetRow(1)), (QStringList{"Pasūtītajs:", "SIA Pasūtītājs"}));
    // No registration number and no delivery address: no rows of theirs.
    EXPECT_EQ(RowTexts(*head.GetRow(2)), (QStringList{"Partneris:", "SIA Piegādātājs"}));
    EXPECT_EQ(RowTexts(*head.GetRow(3)), (QStringList{"Komentārs:", "Steidzami"}));

    EXPECT_EQ(items.m_noGrid, 0);
    EXPECT_EQ(items.GetColumn(0)->m_requestedWidth, 200);
    ASSERT_EQ(items.GetRowCount(), 3);
    EXPECT_EQ(RowTexts(*items.GetRow(0)), (QStringList{"n.p.k.", "Nosaukums", "Daudzums"}));
    // The NULL name takes no number.
    EXPECT_EQ(RowTexts(*items.GetRow(1)), (QStringList{"1.", "Cements", "7.5"}));
    EXPECT_EQ(RowTexts(*items.GetRow(2)), (QStringList{"2.", "Smilts", "4"}));

    // The full order: codes from the coded item above; a resource without
    // one is left out.
    const XmlDocPtr settings = MakePrintDom("standart", QString());
    SetMainSettingsDomProvider([settings] { return settings; });
    // The fresh settings document and the new layout switch the procurement order to its full
    // form.
    SetPrintLayout(pugi::xml_node(), pkProcurementOrder, 0, 1, false);
    CPrintJob full;
    const CPrintTable &fullItems = Build(full);
    EXPECT_EQ(full.GetTables()[0]->GetRow(0)->GetCell(0)->m_text, QStringLiteral("Pasūtījums (pilns)"));
    ASSERT_EQ(fullItems.GetRowCount(), 2);
    EXPECT_EQ(RowTexts(*fullItems.GetRow(0)), (QStringList{"n.p.k.", "Nosaukums", "Daudzums", "Kods", "Rinda"}));
    // Cements lies under item "1.2", so it takes code A-01 from item "1" above. Smilts under "2.1"
    // has no coded item above it and is left out.
    EXPECT_EQ(RowTexts(*fullItems.GetRow(1)), (QStringList{"1.", "Cements", "7.5", "A-01", "1"}));
}

TEST_P(ProcurementOrderTest, TheOwnCompanyAndAMissingPeriod)
{
    // With the own company chosen, the orderer cell holds the company's name, number and address
    // joined by CRLF, loaded the same way here for comparison.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("UPDATE tblIepirkumiPeriods SET default_company = ?"), {1}));
    CPrintJob job;
    Build(job);
    CCompanyInfo company;
    company.LoadFromDomOrSettings();
    EXPECT_EQ(job.GetTables()[1]->GetRow(1)->GetCell(1)->m_text,
              company.name + "\r\n" + company.number + "\r\n" + company.address);

    // Another period: titles and header rows only.
    m_request.orderPeriod = 9;
    CPrintJob empty;
    const CPrintTable &items = Build(empty);
    EXPECT_EQ(empty.GetTables()[1]->GetRowCount(), 0);
    EXPECT_EQ(items.GetRowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcurementOrderTest, BothEngines(), EngineParamName);
