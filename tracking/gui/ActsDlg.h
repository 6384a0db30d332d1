#pragma once

#include "platform/XmlDom.h"
#include "tracking/ActsData.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <map>

class CListCtrlEx;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct InPlaceEditNotify;

// The acceptance acts of an estimate: the acts header (agreement, body
// text, the persons who hand over and accept) and the list of acts, in
// schedule mode with a special mark each, in sum mode with a sum each and
// what remains of the grand total. List edits are written at once; the
// header fields when they are stored (close, print, export, the data type,
// the other dialogs' buttons). The dialog never prints: it asks for it.
class CActsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kIdd = 221;
    static constexpr int kIdcList = 1041;
    static constexpr int kIdcAgreement = 1003;
    static constexpr int kIdcAgreementDate = 1327;
    static constexpr int kIdcAgreementDescription = 1365;
    static constexpr int kIdcBodyText = 1004;
    static constexpr int kIdcFromPerson = 1170;
    static constexpr int kIdcFromTitle = 1006;
    static constexpr int kIdcFromDate = 1007;
    static constexpr int kIdcToPerson = 1171;
    static constexpr int kIdcToTitle = 1009;
    static constexpr int kIdcToDate = 1008;
    static constexpr int kIdcScheduleMode = 1374;
    static constexpr int kIdcSumMode = 1375;
    static constexpr int kIdcWorkPerformance = 1178;
    static constexpr int kIdcFinancialDocuments = 1022;
    static constexpr int kIdcAdditions = 1024;
    static constexpr int kIdcDateFromAct = 1590;
    static constexpr int kIdToolbar = 219;
    static constexpr int kCmdExportAct = 32908;
    static constexpr int kLayoutId = 1;
    static constexpr int kMaxText = 255;

    explicit CActsDlg(QWidget *parent = nullptr);
    ~CActsDlg() override;

    // The document's DOM and the grand total the remainders start from.
    void SetDocument(XmlDocPtr dom) { m_dom = std::move(dom); }
    void SetGrandTotal(double total) { m_grandTotal = total; }
    // The dialogs the buttons open; without one the button does nothing.
    using SubDialogRunner = std::function<void(QWidget *parent, const XmlDocPtr &dom, pugi::xml_node header)>;
    void SetFinancialDocumentsRunner(SubDialogRunner runner) { m_financialRunner = std::move(runner); }
    void SetAdditionsRunner(SubDialogRunner runner) { m_additionsRunner = std::move(runner); }

    bool OnInitDialog();
    int DoModal();

    // What the caller does after the dialog.
    bool IsPrintRequested() const { return m_bPrint; }
    bool IsExportRequested() const { return m_bExport; }
    bool IsWorkPerformanceRequested() const { return m_bWorkPerformance; }
    int GetDataType() const { return m_nDataType; }

    // Writes the header fields; false (after the message) when a text is too long.
    bool StoreFields();
    void OnCommand(int command);
    void OnNewAct();
    void OnDeleteAct();
    void OnDataTypeChanged(int dataType);
    void OnDateFromAct();
    void OnWorkPerformance();
    void OnFinancialDocuments();
    void OnAdditions();
    void OnPrint();
    void OnExport();
    void FillActsList(int selectId, bool startEdit);
    void EditCell(int row, int column);
    void EndCellEdit();
    void StoreEdit(const InPlaceEditNotify &notify);

    CListCtrlEx *GetList() const { return m_pList; }
    QAction *Command(int command) const;
    QWidget *GetCellEditor() const { return m_editor; }
    pugi::xml_node GetHeader() const { return m_header; }
    // The check map of the financial-documents editor (document id -> checked).
    QHash<int, int> &GetCheckMap() { return m_checks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void SetupColumns();
    void UpdateRemainders();
    void FillPersons(QComboBox *combo, pugi::xml_node block);
    pugi::xml_node RowAct(int row) const;
    void OnBeginEdit(int row, int column);
    // Enter in a field: store and move on.
    bool HandleEnter(QWidget *field, bool backwards);

    XmlDocPtr m_dom;
    pugi::xml_node m_header;
    double m_grandTotal = 0;
    int m_nDataType = adtSchedule;
    bool m_bPrint = false;
    bool m_bExport = false;
    bool m_bWorkPerformance = false;
    QHash<int, int> m_checks;
    SubDialogRunner m_financialRunner;
    SubDialogRunner m_additionsRunner;

    CListCtrlEx *m_pList = nullptr;
    QLineEdit *m_agreement = nullptr;
    QLineEdit *m_agreementDate = nullptr;
    QLineEdit *m_agreementDescription = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QComboBox *m_fromPerson = nullptr;
    QLineEdit *m_fromTitle = nullptr;
    QLineEdit *m_fromDate = nullptr;
    QComboBox *m_toPerson = nullptr;
    QLineEdit *m_toTitle = nullptr;
    QLineEdit *m_toDate = nullptr;
    QButtonGroup *m_dataType = nullptr;
    QCheckBox *m_dateFromAct = nullptr;
    QPushButton *m_close = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
};
