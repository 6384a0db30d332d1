/*
 * Keeps the estimate's invoices and payments as child elements of data_file/financial_documents
 * and answers totals, ordered lists and lookups by kind and id over them. A document is listed
 * only when it has both id and date; the list order comes from its order attribute, which Insert
 * and Remove rewrite to 0, 1, 2… for the listed documents and Move exchanges between neighbours.
 * Removing a document also drops every act link that names its id. TotalsText builds the label
 * from a resource string with three %s slots.
 */
#include "docdialogs/FinancialDocuments.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/StringTable.h"
#include "tracking/ActsStringIds.h"

#include <algorithm>

namespace {

int IntAttr(pugi::xml_node node, const char *name)
{
    // A missing attribute reads as 0.
    return node.attribute(name).as_int();
}

void WriteOrders(const std::vector<pugi::xml_node> &rows)
{
    // Only the given rows are renumbered; documents left out of the list keep whatever order they
    // had.
    for (size_t i = 0; i < rows.size(); ++i)
        XmlSetAttr(rows[i], "order", QString::number(i), true);
}

} // namespace

const char *FinancialDocTag(int kind)
{
    // Any kind other than a payment names an invoice.
    return kind == fdkPayment ? "payment" : "invoice";
}

pugi::xml_node CFinancialDocuments::Open(pugi::xml_node dom, bool create)
{
    // Accepts either the document node or the data_file element itself; any other element gives a
    // null node.
    const pugi::xml_node root = dom.type() == pugi::node_document ? dom.child("data_file") : dom;
    if (!root || std::string_view(root.name()) != "data_file")
        return {};
    pugi::xml_node element = root.child("financial_documents");
    if (!element && create)
        element = XmlCreateElement(root, "financial_documents", QString(), true, true);
    return element;
}

double CFinancialDocuments::GetTotal(int kind) const
{
    double total = 0;
    // Documents lacking id, date or sum are skipped; the sums are parsed text, added without
    // rounding.
    for (pugi::xml_node doc : m_element.children(FinancialDocTag(kind)))
        if (doc.attribute("id") && doc.attribute("date") && doc.attribute("sum"))
            total += ParseNumberBstr(QString::fromUtf8(doc.attribute("sum").value()));
    return total;
}

std::vector<pugi::xml_node> CFinancialDocuments::List(int kind) const
{
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node doc : m_element.children(FinancialDocTag(kind)))
        if (doc.attribute("id") && doc.attribute("date"))
            rows.push_back(doc);
    // Stable, so documents with equal or missing order (read as 0) stay in document order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](pugi::xml_node a, pugi::xml_node b) { return IntAttr(a, "order") < IntAttr(b, "order"); });
    return rows;
}

pugi::xml_node CFinancialDocuments::Find(int kind, int id) const
{
    for (pugi::xml_node doc : m_element.children(FinancialDocTag(kind)))
        if (IntAttr(doc, "id") == id && doc.attribute("id"))
            return doc;
    return {};
}

pugi::xml_node CFinancialDocuments::Insert(int kind, int position, const QDate &date)
{
    // The rows are read before the new element exists, so it is placed only where inserted below.
    std::vector<pugi::xml_node> rows = List(kind);
    pugi::xml_node doc = XmlCreateElement(m_element, FinancialDocTag(kind), QString(), true);
    if (!doc)
        return {};
    XmlRemoveAttr(doc, "name", true);
    XmlSetAttr(doc, "date", QString::number(DayNumber(date)), true);
    if (kind == fdkInvoice)
        XmlSetAttr(doc, "type", QStringLiteral("0"), true);
    // Out-of-range positions are clamped: with three listed documents, position 7 becomes 3 and
    // the new one goes last.
    position = std::clamp(position, 0, int(rows.size()));
    rows.insert(rows.begin() + position, doc);
    WriteOrders(rows);
    return doc;
}

void CFinancialDocuments::Remove(int kind, const std::vector<int> &ids)
{
    // An empty request changes nothing, not even the order numbers.
    if (ids.empty())
        return;
    for (int id : ids) {
        if (pugi::xml_node doc = Find(kind, id))
            XmlRemoveChild(m_element, doc, true);
        // An act keeps no link to a document that is gone.
        const pugi::xml_node root = m_element.parent();
        // Links are looked for under data_file, the parent of the financial documents element, and
        // removed even when no document with that id was found.
        const pugi::xpath_node_set links = XmlSelectNodes(
            root, "t_o_certificates/t_o_certificate/t_o_certificate_fin_doc[@id=$id]", {{"id", QString::number(id)}});
        for (const pugi::xpath_node &link : links)
            XmlRemoveChild(link.node().parent(), link.node(), true);
    }
    // The remaining listed documents get orders 0… in their current list order.
    WriteOrders(List(kind));
}

bool CFinancialDocuments::Move(int kind, int id, int step)
{
    std::vector<pugi::xml_node> rows = List(kind);
    const auto at = std::find_if(rows.begin(), rows.end(), [id](pugi::xml_node n) { return IntAttr(n, "id") == id; });
    if (at == rows.end())
        return false;
    const int from = int(at - rows.begin());
    // With rows [A, B, C], moving B by -1 gives from 1 and to 0; B gets order 0 and A order 1.
    const int to = from + step;
    if (to < 0 || to >= int(rows.size()))
        return false;
    XmlSetAttr(rows[from], "order", QString::number(to), true);
    XmlSetAttr(rows[to], "order", QString::number(from), true);
    return true;
}

QString CFinancialDocuments::TotalsText(double invoices, double payments, bool grouping)
{
    QString text = LoadString(kIdsFinancialTotals);
    const QString values[] = {FormatFixed(invoices, 2, grouping), FormatFixed(payments, 2, grouping),
                              FormatFixed(payments - invoices, 2, grouping)};
    qsizetype from = 0;
    for (const QString &value : values) {
        // Each search starts after the value just inserted, so a "%s" inside a value is never
        // replaced; when the string has fewer than three slots, the values left over are dropped.
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
