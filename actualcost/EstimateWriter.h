#pragma once

#include "actualcost/DeFactoDb.h"
#include "document/EstimateTree.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <vector>

class CADODatabase;
class CEstimateCalc;
class CVelmDoc;
class IProgress;

// The periods of the estimate's acceptance acts as day numbers, from the
// first `t_o_certificates` element; both lists emptied first.
void CollectActPeriods(pugi::xml_node document, std::vector<int> &from, std::vector<int> &to);

// Writes an open estimate into the actual-cost tables: the document row,
// one row per item with its totals, the cost records with their price
// profiles, the total lines and the work done per act period. A second
// save finds the same rows by element id, and what it no longer reaches is
// marked deleted; cost records the module added itself are kept. The whole
// save is one transaction: a failure leaves the tables as they were.
class CEstimateWriter
{
public:
    enum class Result { Written, Declined, Failed };
    // The work done of an element in a period: amount and percentage; false
    // when there is none. By default the document's performance entries.
    using Performance =
        std::function<bool(pugi::xml_node element, int from, int to, int mode, double &amount, double &percentage)>;

    CEstimateWriter(CADODatabase *db, CVelmDoc &doc, IEstimateTree &tree, CEstimateCalc &calc);

    // The number the grid shows for an item.
    void SetItemNumbers(std::function<QString(TreeItem)> numbers) { m_numbers = std::move(numbers); }
    void SetProgress(IProgress *progress) { m_progress = progress; }
    // 1 when unit prices keep four decimals.
    void SetCurrencyDecimalsMode(int mode) { m_currencyDecimalsMode = mode; }
    void SetPerformance(Performance performance) { m_performance = std::move(performance); }

    // Asks before overwriting an earlier save, and before a save that would
    // drop consumption records; shows the outcome.
    Result Save();
    qint64 GetDocumentId() const { return m_docId; }

private:
    bool WriteItems();
    bool WriteItem(TreeItem item, qint64 parentRow, qint64 inheritedCodeRow, int position);
    bool WriteCostRecords(pugi::xml_node work, qint64 itemRow, qint64 codeRow);
    bool WriteCategoryRecords(pugi::xml_node category, qint64 itemRow);
    bool WritePriceProfiles(pugi::xml_node record, qint64 recordRow);
    bool WritePerformance(pugi::xml_node work, qint64 itemRow,
                          const std::vector<std::pair<pugi::xml_node, qint64>> &records);
    bool WriteTotalLines();
    // The id of the live row matching the key (marked used), or a new one
    // with the insert's columns.
    qint64 FindOrInsert(const char *table, const QString &where, const QVariantList &whereValues,
                        const DfValues &insert);
    // The live rows of the document by element id, read once a save.
    void LoadExisting(const char *table, QHash<qint64, qint64> &rows);
    // Updates the row of the element (marked used) or inserts it: one
    // statement a row.
    qint64 WriteRow(const char *table, const QHash<qint64, qint64> &existing, qint64 kqn, const DfValues &columns);
    bool Fail();

    CADODatabase *m_db;
    CVelmDoc &m_doc;
    IEstimateTree &m_tree;
    CEstimateCalc &m_calc;
    std::function<QString(TreeItem)> m_numbers;
    IProgress *m_progress = nullptr;
    int m_currencyDecimalsMode = 0;
    Performance m_performance;
    qint64 m_docId = 0;
    bool m_byAmount = false;
    std::vector<int> m_periodFrom, m_periodTo;
    QHash<qint64, qint64> m_existingItems, m_existingRecords;
    // The prepared statements of the save under way.
    CDfStatements *m_statements = nullptr;
};
