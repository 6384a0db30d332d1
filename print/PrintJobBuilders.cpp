// The printouts the print job builds itself: the custom page texts of the
// document, the actual-cost report list and the procurement order.
#include "core/Dates.h"
#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "platform/AdoDatabase.h"
#include "print/PrintJob.h"
#include "print/TreeReport.h"
#include "records/CompanyInfo.h"
#include "records/PrintStyles.h"

namespace {

// Style number given to a custom text whose element has no style_id attribute.
constexpr quint16 kCustomTextDefaultStyle = 20000;
// Custom text types: for every document, and per kind of printout.
constexpr int kTextTypeAny = 1;
// AddCustomTextBlocks picks one of these types: acts for an acceptance act printout, otherwise
// summary for a multi document, object for an object document, and estimate for anything else;
// kTextTypeAny texts join every one of them.
constexpr int kTextTypeEstimate = 10;
constexpr int kTextTypeSummary = 20;
constexpr int kTextTypeActs = 30;
constexpr int kTextTypeObject = 40;

// The order's head: the period's row with its partner.
const char *const kProcurementHeadSql =
    "SELECT IP.*, PP.name AS partner_name, PP.code AS partner_code FROM dbo.tblIepirkumiPeriods IP "
    "LEFT OUTER JOIN dbo.tblPPR_Partners PP ON IP.partner_id = PP.id "
    "WHERE IP.[doc_id]=? AND IP.[period]=? AND IP.[deleted]=0";
// The procured quantities by resource name.
const char *const kProcurementShortSql =
    "SELECT E.name, SUM(EI.amount) AS amount_sum FROM dbo.tblDocsItemsExpensesIepirkumi EI "
    "INNER JOIN dbo.tblDocsItemsExpenses E ON EI.parent_id = E.id "
    "WHERE (EI.zidezarir = ?) AND (EI.doc_id = ?) AND (EI.amount <> 0) AND (EI.[deleted] = 0) GROUP BY E.name "
    "ORDER BY E.name";
// The same with the code and position number of the nearest item above
// each resource's item that has a code (its npk a prefix of the item's);
// resources without one are left out. One source per quantity row, so no
// quantity is counted twice.
const char *const kProcurementFullSql =
    "SELECT X.name, SUM(X.amount) AS amount_sum, MAX(X.src_npk) AS max_npk, MAX(S.code) AS max_code FROM "
    "(SELECT E.name AS name, EI.amount AS amount, I.doc_id AS doc_id, "
    "(SELECT MAX(C.npk) FROM dbo.tblDocsItems C WHERE C.doc_id = I.doc_id AND C.code IS NOT NULL AND C.code <> '' "
    "AND SUBSTR(I.npk, 1, LENGTH(C.npk)) = C.npk) AS src_npk "
    "FROM dbo.tblDocsItemsExpensesIepirkumi EI INNER JOIN dbo.tblDocsItemsExpenses E ON EI.parent_id = E.id "
    "INNER JOIN dbo.tblDocsItems I ON E.parent_id = I.id "
    "WHERE (EI.zidezarir = ?) AND (EI.doc_id = ?) AND (EI.amount <> 0) AND (EI.[deleted] = 0)) X "
    "INNER JOIN dbo.tblDocsItems S ON S.doc_id = X.doc_id AND S.npk = X.src_npk "
    "GROUP BY X.name ORDER BY X.name";

// Returns an empty string when the field cannot be read, so callers cannot tell a missing field
// from an empty value; the optional head lines rely on this to skip both.
QString FieldText(CADORecordset &rs, const char *field)
{
    QVariant value;
    if (!rs.GetFieldValue(QString::fromLatin1(field), value))
        return {};
    return CSqlDialect::ToText(value);
}

// Only the label cell gets the ITEM style; the value keeps the table's default style, which is
// ITEM_RIGHT for the procurement head. Labels are read as UTF-8 because they hold Latvian letters.
void AddLabelRow(CPrintTable &table, const char *label, const QString &value)
{
    CPrintTableRow *row = table.AddRow();
    row->SetCellText(0, QString::fromUtf8(label))->m_style = PrintStyle::ITEM;
    row->SetCellText(1, value);
}

} // namespace

void CPrintJob::AddCustomTextBlocks(pugi::xml_node document, int position, CCustomTextList &target, int printKind)
{
    int textType = kTextTypeEstimate;
    // The print kind is tested before the document kind, so an acceptance act of a multi document
    // takes type 30, not 20. The kind declared in the if-init stays visible to the following
    // else-if.
    if (printKind == pkAcceptanceAct)
        textType = kTextTypeActs;
    else if (const DocumentKind kind = GetDocumentKind(document); kind == dkMulti)
        textType = kTextTypeSummary;
    else if (kind == dkObject)
        textType = kTextTypeObject;
    // The texts have their fixed place in the print block.
    const pugi::xml_node holder = GeneralPrintElement(document).child("print_custom_strings");
    for (pugi::xml_node text : holder.children("print_custom_string")) {
        // A text without type_id reads as -1 and so matches neither the chosen type nor
        // kTextTypeAny.
        const double type = text.attribute("type_id").as_double(-1);
        if (text.attribute("position_id").as_double(-1) != position || (type != textType && type != kTextTypeAny))
            continue;
        // Texts lacking an id or a body are dropped; a missing order becomes 0.
        if (!text.attribute("id") || !text.attribute("text"))
            continue;
        auto record = std::make_unique<CCustomText>();
        record->id = text.attribute("id").as_int();
        record->text = QString::fromUtf8(text.attribute("text").value());
        record->order = text.attribute("order").as_int(0);
        // style_id is cut to 16 bits.
        record->style =
            text.attribute("style_id") ? quint16(text.attribute("style_id").as_uint()) : kCustomTextDefaultStyle;
        // Texts are appended in the XML's order; the order field is stored but not used for
        // sorting here.
        target.push_back(std::move(record));
    }
}

// Builds three tables in turn: the title, the filter text only when it is not empty, and the data
// table with one column per report column. The report's header rows come before the tree rows.
void CPrintJob::BuildTreeReport(const ITreeReport &report, const QString &filterText)
{
    const int width = m_rcPage.Width();

    CPrintTableRow *title = AddTable(1, width, 0)->AddRow();
    title->m_style = PrintStyle::TITLE;
    title->SetCellText(0, report.GetReportTitle());

    if (!filterText.isEmpty()) {
        CPrintTable *filter = AddTable(1, width, 0);
        CPrintTableRow *caption = filter->AddRow();
        caption->m_style = PrintStyle::CATEGORY;
        caption->SetCellText(0, QStringLiteral("Lietots datu filtrs:"));
        CPrintTableRow *text = filter->AddRow();
        text->m_style = PrintStyle::ITEM;
        text->SetCellText(0, filterText);
    }

    const int columns = report.GetReportColumnCount();
    CPrintTable *table = AddTable(columns, width, 9);
    table->m_defaultStyle = PrintStyle::ITEM_RIGHT;
    // A zero m_noGrid makes DrawCell frame every cell, and PageHoldsBody counts pages with only
    // empty framed cells.
    table->m_noGrid = 0;
    table->SetColumnWidth(0, 2000);
    // The group caption row exists only when the report declares more than one header row; columns
    // with an empty group caption keep an unset cell.
    if (report.GetHeaderRowCount() > 1) {
        CPrintTableRow *groups = table->AddRow();
        groups->m_kind = 1;
        groups->m_style = PrintStyle::ITEM_TITLE_LN_B;
        for (int j = 0; j < columns; ++j)
            if (const QString group = report.GetColumnGroupCaption(j); !group.isEmpty())
                groups->SetCellText(j, group);
    }
    CPrintTableRow *captions = table->AddRow();
    captions->m_kind = 1;
    captions->m_style = PrintStyle::ITEM_TITLE_LN_B;
    for (int j = 0; j < columns; ++j)
        captions->SetCellText(j, report.GetColumnCaption(j));
    // The root row itself prints nothing; only its descendants become rows.
    AddTreeReportRows(report.GetRootRow(), *table);
}

// Depth-first pre-order: each row is followed at once by all of its descendants, so the table
// keeps the tree's reading order. The recursion is as deep as the tree.
void CPrintJob::AddTreeReportRows(const ITreeReportRow &parent, CPrintTable &table)
{
    for (int i = 0; i < parent.GetChildRowCount(); ++i) {
        const ITreeReportRow &record = parent.GetChildRow(i);
        CPrintTableRow *row = table.AddRow();
        row->m_style = record.GetRowStyle();
        for (int j = 0; j < table.GetColumnCount(); ++j) {
            CPrintTableCell *cell = row->SetCellText(j, record.GetCellText(j));
            // When GetCellStyle reports no style of its own, the cell keeps the row style set
            // above.
            if (quint16 style = 0; record.GetCellStyle(j, style))
                cell->m_style = style;
        }
        AddTreeReportRows(record, table);
    }
}

// Profile 1 prints the full order with code and position columns; any other profile prints the
// short one. Both variants share the title, the head table and the numbering of the item rows.
void CPrintJob::BuildProcurementOrder(const CPrintRequest &request)
{
    const int object = request.orderObject;
    const int order = request.orderPeriod;
    const bool full = request.profile == 1;
    const int width = m_rcPage.Width();

    CPrintTable *title = AddTable(1, width, 0);
    title->m_defaultStyle = PrintStyle::TITLE;
    title->AddRow()->SetCellText(0, full ? QStringLiteral("Pasūtījums (pilns)")
                                         : QStringLiteral("Pasūtījums (saīsināts)"));

    // Without a request database the main connection is used. If both are null the head table
    // stays empty and the items table keeps only its caption row.
    CADODatabase *db = request.database ? request.database : g_Settings.GetMainConnection();
    CPrintTable *head = AddTable(2, width / 2, 0);
    head->m_defaultStyle = PrintStyle::ITEM_RIGHT;
    if (db) {
        CADORecordset rs(db);
        // The head query binds doc_id then period; the item queries below bind the period first,
        // because their placeholders come in that order.
        if (rs.Open(QString::fromLatin1(kProcurementHeadSql), CADORecordset::openQuery,
                    {object, order}) &&
            !rs.IsEOF()) {
            // The date column holds a day count; it stays 0 when the read fails.
            int date = 0;
            rs.GetFieldValue(QStringLiteral("date"), date);
            AddLabelRow(*head, "Pasūtījuma datums:", FormatDateFromDays(date, dsFromProfile));
            int ownCompany = 0;
            rs.GetFieldValue(QStringLiteral("default_company"), ownCompany);
            QString customer = FieldText(rs, "company");
            // A nonzero default_company replaces the stored customer text with the own company's
            // name, number and address on three lines.
            if (ownCompany) {
                CCompanyInfo company;
                company.LoadFromDomOrSettings();
                customer =
                    company.name + QStringLiteral("\r\n") + company.number + QStringLiteral("\r\n") + company.address;
            }
            AddLabelRow(*head, "Pasūtītajs:", customer);
            const struct
            {
                const char *label;
                const char *field;
            } optional[] = {{"Partneris:", "partner_name"},
                            {"Partnera reģ. nr.:", "partner_code"},
                            {"Piegādes adrese:", "delivery_address"},
                            {"Komentārs:", "comments"}};
            for (const auto &line : optional)
                if (const QString value = FieldText(rs, line.field); !value.isEmpty())
                    AddLabelRow(*head, line.label, value);
        }
    }

    const char *const shortCaptions[] = {"n.p.k.", "Nosaukums", "Daudzums"};
    const char *const fullCaptions[] = {"n.p.k.", "Nosaukums", "Daudzums", "Kods", "Rinda"};
    // The column count must match the length of the caption array used.
    const int columns = full ? 5 : 3;
    CPrintTable *items = AddTable(columns, width, 0);
    items->m_defaultStyle = PrintStyle::ITEM;
    items->m_noGrid = 0;
    items->SetColumnWidth(0, 200);
    CPrintTableRow *header = items->AddRow();
    header->m_style = PrintStyle::ITEM_TITLE_LN_B;
    for (int j = 0; j < columns; ++j)
        header->SetCellText(j, QString::fromUtf8(full ? fullCaptions[j] : shortCaptions[j]));
    if (!db)
        return;
    CADORecordset rs(db);
    if (!rs.Open(QString::fromLatin1(full ? kProcurementFullSql : kProcurementShortSql), CADORecordset::openQuery,
                 {order, object}))
        return;
    // Only printed rows advance the number, so the list stays consecutive. For example, if the
    // second result row has a null name, the third one is printed as "2.".
    int number = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(QStringLiteral("name")))
            continue;
        CPrintTableRow *row = items->AddRow();
        row->SetCellText(0, QStringLiteral("%1.").arg(++number))->m_style = PrintStyle::ITEM_CENTER;
        row->SetCellText(1, FieldText(rs, "name"));
        // The sum is shown exactly as ToText renders it, without number formatting.
        row->SetCellText(2, FieldText(rs, "amount_sum"))->m_style = PrintStyle::ITEM_RIGHT;
        if (full) {
            row->SetCellText(3, FieldText(rs, "max_code"));
            row->SetCellText(4, FieldText(rs, "max_npk"));
        }
    }
}
