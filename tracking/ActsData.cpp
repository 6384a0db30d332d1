/*
 * Reads and edits acts, `t_o_certificate` elements under the `t_o_certificates` header of a
 * document's `data_file` root. CFinancialDocCaptions is built once from the DOM and gives each act
 * a caption of its linked invoices and payments, which ReadRows uses while collecting rows sorted
 * by date. For the sum data type ReadRows also fills running remainders against a grand total. The
 * remaining functions create acts with default dates, replace links, store VAT and sums in fixed
 * formats, and compute the grand total by running an estimate calculation.
 */
#include "tracking/ActsData.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/IncomeLines.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "platform/StringTable.h"
#include "tracking/ActsStringIds.h"

#include <algorithm>

namespace {

constexpr int kVatDecimals = 10;

pugi::xml_node DataFile(pugi::xml_node dom)
{
    // Accepts either the document node or the `data_file` element itself; anything else gives a
    // null node.
    const pugi::xml_node root = dom.type() == pugi::node_document ? dom.child("data_file") : dom;
    return root && std::string_view(root.name()) == "data_file" ? root : pugi::xml_node();
}

QString Attr(pugi::xml_node node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

CFinancialDocCaptions::CFinancialDocCaptions(pugi::xml_node dom)
{
    const pugi::xml_node element = DataFile(dom).child("financial_documents");
    // Kind 0 reads invoices and kind 1 payments; entries lacking id or date are skipped.
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<std::pair<int, pugi::xml_node>> docs;
        for (pugi::xml_node doc : element.children(kind ? "payment" : "invoice"))
            if (doc.attribute("id") && doc.attribute("date"))
                docs.emplace_back(doc.attribute("order").as_int(), doc);
        // A stable sort by `order`, so equal orders keep document order.
        std::stable_sort(docs.begin(), docs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[order, doc] : docs) {
            const int id = doc.attribute("id").as_int();
            // Records where each id's caption sits: its kind and index in that kind's list.
            m_positions.insert(id, {kind, int(m_docs[kind].size())});
            m_docs[kind].push_back({id, kind, Caption(doc, kind)});
        }
    }
}

QString CFinancialDocCaptions::Caption(pugi::xml_node doc, int kind)
{
    // The caption is the kind's prefix, ": ", then the date as dd.MM.yyyy, then the sum text as
    // stored and the description in parentheses when present.
    QString caption = LoadString(kind ? kIdsPaymentPrefix : kIdsInvoicePrefix) + QStringLiteral(": ") +
                      DateFromDayNumber(doc.attribute("date").as_int()).toString(QStringLiteral("dd.MM.yyyy"));
    if (const pugi::xml_attribute sum = doc.attribute("sum"))
        caption += QLatin1Char(' ') + QString::fromUtf8(sum.value());
    const QString desc = Attr(doc, "desc");
    if (!desc.isEmpty())
        caption += QStringLiteral(" (") + desc + QLatin1Char(')');
    return caption;
}

QString CFinancialDocCaptions::ActCaption(pugi::xml_node act) const
{
    std::vector<std::pair<int, int>> linked;
    for (pugi::xml_node link : act.children("t_o_certificate_fin_doc")) {
        const auto found = m_positions.constFind(link.attribute("id").as_int());
        // A link without an id attribute would read as 0, so the attribute's presence is also
        // checked.
        if (found != m_positions.constEnd() && link.attribute("id"))
            linked.push_back(*found);
    }
    // Sorting by kind then position lists invoices before payments, each in their own order, and
    // the unique step drops an act's repeated links.
    std::sort(linked.begin(), linked.end());
    linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
    QString text;
    for (const auto &[kind, position] : linked) {
        // Captions are joined with "; ".
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += m_docs[kind][size_t(position)].caption;
    }
    return text;
}

namespace ActsData {

pugi::xml_node OpenHeader(pugi::xml_node dom, bool create)
{
    const pugi::xml_node root = DataFile(dom);
    // No `data_file` root means no header, even when create is true.
    if (!root)
        return {};
    pugi::xml_node header = root.child("t_o_certificates");
    // The header is created only when asked for.
    if (!header && create)
        header = XmlCreateElement(root, "t_o_certificates", QString(), true, true);
    return header;
}

QString DateText(const QDate &date)
{
    // Year, month and day joined with dots and no zero padding, so day 7 of month 3 ends in "3.7".
    return QStringLiteral("%1.%2.%3").arg(date.year()).arg(date.month()).arg(date.day());
}

std::vector<CActRow> ReadRows(pugi::xml_node header, const CFinancialDocCaptions &captions, int dataType,
                              double grandTotal)
{
    std::vector<CActRow> rows;
    for (pugi::xml_node act : header.children("t_o_certificate")) {
        // Acts without an id are left out of the rows.
        if (!act.attribute("id"))
            continue;
        CActRow row;
        row.id = act.attribute("id").as_int();
        row.num = Attr(act, "num");
        row.date = XmlGetDate(act, "date").date();
        row.periodFrom = XmlGetDate(act, "period_from").date();
        row.periodTo = XmlGetDate(act, "period_to").date();
        row.finDocs = captions.ActCaption(act);
        row.vat = Attr(act, "vat");
        // A row without a sum attribute keeps hasSum false and is skipped when remainders are
        // computed.
        if (const pugi::xml_attribute sum = act.attribute("sum")) {
            row.hasSum = true;
            row.sum = ParseNumberBstr(QString::fromUtf8(sum.value()));
        }
        if (const pugi::xml_attribute special = act.attribute("special"))
            row.special = special.as_int();
        rows.push_back(std::move(row));
    }
    // Equal dates keep their document order.
    std::stable_sort(rows.begin(), rows.end(), [](const CActRow &a, const CActRow &b) { return a.date < b.date; });
    if (dataType == adtSum)
        UpdateRemainders(rows, grandTotal);
    return rows;
}

void UpdateRemainders(std::vector<CActRow> &rows, double grandTotal)
{
    // The total minus each sum in date order, with rows without a sum carrying the previous value:
    // a total of 1000 and sums 300, none, 200 give 700, 700, 500.
    double remainder = grandTotal;
    for (CActRow &row : rows) {
        if (row.hasSum)
            remainder -= row.sum;
        row.remainder = remainder;
    }
}

int DocChangesDay(pugi::xml_node dom, const QDateTime &now)
{
    CIncomeLines income;
    // The income lines' on-date is used only when the DOM has a `data_file`, the lines load and an
    // on-date is set; otherwise today's day number.
    if (DataFile(dom) && income.Load(dom, true) && income.m_bIsOnDate)
        return DayNumber(income.m_onDate);
    return DayNumber(now.date());
}

pugi::xml_node NewAct(pugi::xml_node header, const QDate &today, int docChangesDay)
{
    pugi::xml_node act = XmlCreateElement(header, "t_o_certificate", QString(), true);
    if (!act)
        return {};
    // A new act starts numbered "1", with its date and both period ends set to the given day.
    XmlSetAttr(act, "num", QStringLiteral("1"), true);
    XmlSetDate(today, act, "date");
    XmlSetDate(today, act, "period_from");
    XmlSetDate(today, act, "period_to");
    XmlSetAttr(act, "date_doc_changes", QString::number(docChangesDay), true);
    return act;
}

pugi::xml_node FindAct(pugi::xml_node header, int id)
{
    for (pugi::xml_node act : header.children("t_o_certificate"))
        if (act.attribute("id") && act.attribute("id").as_int() == id)
            return act;
    return {};
}

void SetLinks(pugi::xml_node act, const std::vector<int> &docIds)
{
    // All existing links are removed before the new ones are created, so the list replaces rather
    // than adds.
    while (pugi::xml_node link = act.child("t_o_certificate_fin_doc"))
        XmlRemoveChild(act, link, true);
    for (int id : docIds)
        if (pugi::xml_node link = XmlCreateElement(act, "t_o_certificate_fin_doc", QString(), true, true))
            XmlSetAttr(link, "id", QString::number(id), true);
}

QString StoreVat(pugi::xml_node act, const QString &text)
{
    // VAT is kept with up to 10 decimals; the stored text is returned for display.
    const QString stored = FormatNumber(ParseNumber(text), kVatDecimals);
    XmlSetAttr(act, "vat", stored, true);
    return stored;
}

QString StoreSum(pugi::xml_node act, const QString &text)
{
    // Sums are kept with exactly 2 decimals.
    const QString stored = FormatFixed(ParseNumber(text), 2);
    XmlSetAttr(act, "sum", stored, true);
    return stored;
}

double GrandTotal(const CEstimateCalc &calc)
{
    const CTotalLine *line = calc.FindTotalLine(tlkGrandTotal);
    // Falls back to the last total line when there is no grand-total line; with no total lines the
    // result is 0.
    if (!line && !calc.GetTotalLines().empty())
        line = calc.GetTotalLines().back().get();
    return line ? line->m_a.Total() : 0.0;
}

double DocumentGrandTotal(CVelmDoc &doc)
{
    // A document without a DOM gives 0.
    if (!doc.GetDom())
        return 0;
    CDomEstimateTree tree(doc);
    CEstimateCalc calc;
    calc.Attach(&doc, &tree);
    // Subcontractors are updated before Calculate, and the grand total is read only after both.
    calc.UpdateAllSubcontractors();
    calc.Calculate();
    return GrandTotal(calc);
}

} // namespace ActsData
