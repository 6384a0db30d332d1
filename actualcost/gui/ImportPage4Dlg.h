#pragma once

#include "actualcost/DocumentsModel.h"
#include "shell/controls/PropertyPageVelm.h"

#include <memory>
#include <pugixml.hpp>
#include <vector>

class CAutoCompleteCombo;
class CDeFactoResourceTree;
class CListCtrlEx;
class CTreeListCtrl;
class CTreeListItemsCtrl;
class IImportEngine;
class QDateEdit;
class QLineEdit;

// "Datu atbilstība" (1586), the last page of the actual-cost document
// import: the spreadsheet's rows, those already booked marked, each
// assigned to an object, an estimate line, a partner and a resource with
// a date and a document number; the ticked, assigned rows are imported.
class CImportPage4Dlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1586;
    static constexpr int kListPersistId = 1;

    struct Row
    {
        QString name, unit, objectNumber, objectName, dateText, documentNumber, partnerText, amountText, priceText;
        int partnerId = 0, objectId = 0, lineId = 0, resourceId = 0;
        QString partnerCaption, objectCaption, lineCaption, resourceCaption;
        int date = 0;
        double price = 0, amount = 0;
        bool marked = false;
        // A live line has its document number, partner and name.
        bool exists = false;
        bool Assigned() const { return resourceId != 0; }
    };

    explicit CImportPage4Dlg(QWidget *parent = nullptr);
    ~CImportPage4Dlg() override;

    CListCtrlEx *GetList() const { return m_list; }
    CAutoCompleteCombo *GetPartnerCombo() const { return m_partner; }
    CAutoCompleteCombo *GetObjectCombo() const { return m_object; }
    CAutoCompleteCombo *GetLineCombo() const { return m_line; }
    CTreeListItemsCtrl *GetTree() const;
    QLineEdit *GetNumberEdit() const { return m_number; }
    QDateEdit *GetDateEdit() const { return m_date; }
    const std::vector<std::unique_ptr<Row>> &Rows() const { return m_rows; }
    bool WithCodes() const { return m_bWithCodes; }

    bool OnSetActive() override;
    bool OnWizardFinish() override;

    // Reads the rows from the parameters page's component (none without one).
    void OnRefresh();
    // The rows of an `import_data` element, with the duplicate check.
    void LoadRows(const pugi::xml_node &importData);
    void OnAssign();
    void OnEditRow();
    void OnSelchangeObject();
    void OnSelchangeLine();
    // Selects one row of the list alone.
    void SelectRow(int row);

    // The marked rows as lines to insert, in list order.
    std::vector<PprImportLine> MarkedLines() const;

private:
    IImportEngine *Engine() const;
    Row *SelectedRow(int *listRow = nullptr) const;
    void FreeResourceTree();

    bool m_bWithCodes = false;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::unique_ptr<CDeFactoResourceTree> m_resources;

    CListCtrlEx *m_list = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    CAutoCompleteCombo *m_partner = nullptr;
    CAutoCompleteCombo *m_object = nullptr;
    CAutoCompleteCombo *m_line = nullptr;
    CTreeListCtrl *m_tree = nullptr;
};
