#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <utility>
#include <vector>

class CEstimateCalc;
class CVelmDoc;

// The acts' data type: in schedule mode each act carries a special mark,
// in sum mode an amount, and the list shows what remains of the grand total.
enum ActsDataType : int { adtSchedule = 0, adtSum = 1 };

// One act as its list row shows it.
struct CActRow
{
    int id = 0;
    QString num;
    QDate date, periodFrom, periodTo;
    QString finDocs;
    QString vat;
    bool hasSum = false;
    double sum = 0;
    int special = -1; // -1: absent
    double remainder = 0;
};

// The captions of an estimate's invoices and payments ("R.: 05.03.2009
// 100,00 (desc)"), read once and looked up by id: invoices first, then
// payments, each kind by its `order`.
class CFinancialDocCaptions
{
public:
    explicit CFinancialDocCaptions(pugi::xml_node dom);
    struct Entry
    {
        int id = 0;
        int kind = 0;
        QString caption;
    };
    // Every document of the kind in list order.
    const std::vector<Entry> &Documents(int kind) const { return m_docs[kind ? 1 : 0]; }
    // The linked documents' captions of an act joined by "; ", in list order;
    // links to documents that are gone are skipped.
    QString ActCaption(pugi::xml_node act) const;
    static QString Caption(pugi::xml_node doc, int kind);

private:
    std::vector<Entry> m_docs[2];
    // id -> (kind, position)
    QHash<int, std::pair<int, int>> m_positions;
};

// The acceptance acts of an estimate: the header `t_o_certificates` under
// data_file with its acts `t_o_certificate`.
namespace ActsData {

// The header, created without id and name (marking the document modified)
// when missing and create is set; null without data_file.
pugi::xml_node OpenHeader(pugi::xml_node dom, bool create);
// The acts with an id in date order: a stable sort over dates read once,
// so acts of one date keep their document order. Remainders are computed
// from the grand total in sum mode.
std::vector<CActRow> ReadRows(pugi::xml_node header, const CFinancialDocCaptions &captions, int dataType,
                              double grandTotal);
// What remains of the grand total after each row's act and all before it.
void UpdateRemainders(std::vector<CActRow> &rows, double grandTotal);
// A new act: number "1", today's date and period, and the day of the
// income lines' calculation date (when set) or of now.
pugi::xml_node NewAct(pugi::xml_node header, const QDate &today, int docChangesDay);
// The day written as an act's date_doc_changes.
int DocChangesDay(pugi::xml_node dom, const QDateTime &now);
pugi::xml_node FindAct(pugi::xml_node header, int id);
// Replaces the act's links with links to the documents given.
void SetLinks(pugi::xml_node act, const std::vector<int> &docIds);
// A typed number as it is stored: VAT with up to 10 decimals, a sum with
// exactly 2; an unreadable text stores zero. Returns the stored text.
QString StoreVat(pugi::xml_node act, const QString &text);
QString StoreSum(pugi::xml_node act, const QString &text);
// The act's date attributes as the list shows them: 2009.3.5.
QString DateText(const QDate &date);
// The grand total of a calculator: the total line 103, else the last one;
// the sum of its five cost components, 0 without total lines.
double GrandTotal(const CEstimateCalc &calc);
// The same over a calculator of the document alone, for when no view of
// it is open.
double DocumentGrandTotal(CVelmDoc &doc);

} // namespace ActsData
