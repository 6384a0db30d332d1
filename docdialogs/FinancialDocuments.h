#pragma once

#include <QDate>
#include <QString>
#include <pugixml.hpp>
#include <vector>

// The invoices issued to the customer and the payments received for them,
// kept under data_file/financial_documents. Acts name them by id.
enum FinancialDocKind : int { fdkInvoice = 0, fdkPayment = 1 };

const char *FinancialDocTag(int kind);

class CFinancialDocuments
{
public:
    CFinancialDocuments() = default;
    explicit CFinancialDocuments(pugi::xml_node element) : m_element(element) {}

    // The document's element, created (marking the document modified) when
    // missing and create is set; null without data_file.
    static pugi::xml_node Open(pugi::xml_node dom, bool create);

    void SetElement(pugi::xml_node element) { m_element = element; }
    pugi::xml_node GetElement() const { return m_element; }

    // The sum of `sum` over the documents of the kind that have id, date
    // and sum; not rounded.
    double GetTotal(int kind) const;
    // The listed documents of the kind (those with id and date) by `order`.
    std::vector<pugi::xml_node> List(int kind) const;
    // A new document at the list position, dated, the others renumbered to
    // their positions; an invoice starts as kind 0.
    pugi::xml_node Insert(int kind, int position, const QDate &date);
    // Removes the documents and every act link that names them; the rest
    // are renumbered to their positions.
    void Remove(int kind, const std::vector<int> &ids);
    // Exchanges the positions of the document and its neighbour in the
    // direction (-1 up, 1 down); false when it has none.
    bool Move(int kind, int id, int step);
    pugi::xml_node Find(int kind, int id) const;

    // The totals label: invoices, payments and the balance (payments less
    // invoices), each with two decimals.
    static QString TotalsText(double invoices, double payments, bool grouping);

private:
    pugi::xml_node m_element;
};
