#pragma once

#include "docdialogs/FinancialDocuments.h"
#include "platform/XmlDom.h"

#include <QDialog>
#include <QPointer>
#include <map>

class CListCtrlEx;
class QAction;
class QLabel;
class QToolBar;
struct InPlaceEditNotify;

// The invoices issued to the customer and the payments received, in two
// lists with the running balance below them. Every change is written to
// the document at once.
class CFinancialDocumentsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kIdd = 357;
    static constexpr int kIdcInvoices = 1620;
    static constexpr int kIdcPayments = 1650;
    static constexpr int kIdcInvoicesLabel = 1651;
    static constexpr int kIdcPaymentsLabel = 1652;
    static constexpr int kIdcTotals = 1168;
    static constexpr int kIdToolbarInvoices = 342;
    static constexpr int kIdToolbarPayments = 343;
    static constexpr int kCmdNewInvoice = 33098;
    static constexpr int kCmdDeleteInvoices = 33099;
    static constexpr int kCmdInvoiceUp = 33102;
    static constexpr int kCmdInvoiceDown = 33106;
    static constexpr int kCmdNewPayment = 33100;
    static constexpr int kCmdDeletePayments = 33101;
    static constexpr int kCmdPaymentUp = 33104;
    static constexpr int kCmdPaymentDown = 33105;
    static constexpr int kLayoutId = 1;

    explicit CFinancialDocumentsDlg(QWidget *parent = nullptr);
    ~CFinancialDocumentsDlg() override;

    void SetDocument(XmlDocPtr dom) { m_dom = std::move(dom); }
    // Binds to financial_documents (creating it) and fills the lists; false
    // when there is no such element to be had.
    bool OnInitDialog();
    // Initialises and runs modally; Rejected at once when initialising fails.
    int DoModal();

    void OnCommand(int command);
    // Opens the cell's editor as a click would; ends the open one.
    void EditCell(int kind, int row, int column);
    void EndCellEdit();
    // What an ended cell edit writes.
    void StoreEdit(int kind, const InPlaceEditNotify &notify);

    CListCtrlEx *GetList(int kind) const { return m_lists[kind ? 1 : 0]; }
    QAction *Command(int command) const;
    QLabel *GetTotals() const { return m_totals; }
    QWidget *GetCellEditor() const { return m_editor; }
    const CFinancialDocuments &GetDocuments() const { return m_docs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void FillList(int kind);
    void UpdateButtons(int kind);
    void ShowTotals();
    void OnNew(int kind);
    void OnDelete(int kind);
    void OnMove(int kind, int step);
    void OnBeginEdit(int kind, int row, int column);
    pugi::xml_node RowElement(int kind, int row) const;

    XmlDocPtr m_dom;
    CFinancialDocuments m_docs;
    bool m_bGrouping = false;
    CListCtrlEx *m_lists[2] = {};
    QLabel *m_totals = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
};
