#pragma once

#include "platform/XmlDom.h"
#include "records/DocumentHeader.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// The header of one estimate: its number and dates, the work and object
// texts, and the customer, estimator and checker picked from the saved
// records. Each time the page's data is taken the header goes into the
// document's DOM.
class CDocPropertiesPage : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit CDocPropertiesPage(XmlDocPtr dom, QWidget *parent = nullptr);
    ~CDocPropertiesPage() override;

    // The editor's requests, read by the sheet's builder after the run.
    bool IsPrintRequested() const { return m_printRequested; }
    bool IsExportRequested() const { return m_exportRequested; }
    // The print kind of the editor's list that was asked for.
    int GetRequestedPrintKind() const { return m_requestedPrintKind; }
    const CDocumentHeader &GetHeader() const { return m_header; }

    bool OnKillActive() override;
    // Takes the controls into the header and saves it into the DOM.
    void TakeData();

    // The two "Edit" buttons: customers, and the estimators with the checkers.
    void EditCustomers();
    void EditEstimators();
    // Tests run the editor themselves; null restores the modal run.
    using EditorRunner = std::function<void(QDialog &editor)>;
    static void SetEditorRunner(EditorRunner runner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load();
    void FillCombo(QComboBox *combo, bool customers, int id, const QString &name);
    void RunEditor(int kind, int printKind);
    void OnComboTyped(const char *partyTag);

    XmlDocPtr m_dom;
    CDocumentHeader m_header;
    bool m_loaded = false;
    bool m_filling = false;
    bool m_printRequested = false;
    bool m_exportRequested = false;
    int m_requestedPrintKind = 0;

    QLineEdit *m_pNumber, *m_pBuilding, *m_pObject, *m_pAddress, *m_pOrder, *m_pDrawingPart, *m_pPriceYear;
    QPlainTextEdit *m_pTitle, *m_pComment;
    QDateEdit *m_pDate, *m_pFrom, *m_pTo;
    QCheckBox *m_pDateUnknown, *m_pPeriodUnknown;
    QComboBox *m_pCustomer, *m_pOperator, *m_pAuditor;
};
