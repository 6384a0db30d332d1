#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <unordered_map>

class CDeFactoReportRow;
class CDocPropertiesCache;
class CListCtrlEx;
class QTabBar;
struct InPlaceEditNotify;

// What a row of the lines list stands for.
struct PPRLineRowRecord
{
    int id = 0;
    int docId = 0;
    int docItemId = 0;
    int expensesId = 0;
    int costKind = 256;
};

// The cost-document lines booked to one estimate item (dialog 354): the
// live ones corrected in place and stored at once, the deleted ones for
// reading.
class CDeFactoPPRLinesDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 354;
    static constexpr int kIdcTabs = 1092;
    static constexpr int kIdcList = 1041;
    enum Column {
        kColId,
        kColNumber,
        kColDate,
        kColPartner,
        kColAmount,
        kColPrice,
        kColDiscount,
        kColUnit,
        kColName,
        kColTarget,
        kColSection,
        kColAdded,
        kColAuthor,
        kColumnCount
    };

    explicit CDeFactoPPRLinesDlg(QWidget *parent = nullptr);
    ~CDeFactoPPRLinesDlg() override;

    // Set before the dialog runs: the item's report row and the report's
    // properties cache (either may be null).
    void SetReportRow(CDeFactoReportRow *row) { m_row = row; }
    void SetPropertiesCache(CDocPropertiesCache *cache) { m_properties = cache; }

    CListCtrlEx *GetList() const { return m_list; }
    QTabBar *GetTabs() const { return m_tabs; }
    QWidget *GetEditor() const { return m_editor; }
    const PPRLineRowRecord *GetRecord(int row) const;

    void SetupColumns();
    void Fill();
    void OnTabChanged(int tab);
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(const InPlaceEditNotify &notify);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString CostTargetText(int docId, int costKind) const;
    void FreeRecords();

    CDeFactoReportRow *m_row = nullptr;
    CDocPropertiesCache *m_properties = nullptr;
    QTabBar *m_tabs = nullptr;
    CListCtrlEx *m_list = nullptr;
    QPointer<QWidget> m_editor;
    int m_mode = 0;
    bool m_filled = false;
    std::unordered_map<qint64, std::unique_ptr<PPRLineRowRecord>> m_records;
    qint64 m_nextKey = 1;
};
