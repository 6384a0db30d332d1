#pragma once

#include "platform/XmlDom.h"
#include "view/treelist/ChangeActRow.h"

#include <QDialog>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CSignatureListCtrl;
class CTreeListCtrl;
class QAction;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTreeWidgetItem;

// A change act's row: the number and the three date texts the grid paints,
// with the act's id and element.
struct DocChangesReportItem : CChangeActRow
{
    QString m_strId;
    pugi::xml_node m_node;
};

// The construction change acts of the active estimate: the acts on the
// left, the selected act's date, change period and signatures on the right.
// New, delete, rename and signature edits go into the document at once;
// the dates and the act the printout shows when the fields are stored
// (leaving an act, a date change, print, export, close). The dialog never
// prints: the caller reads the requests.
class CDocChangesReportsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDocChangesReportsDlg(QWidget *parent = nullptr);
    ~CDocChangesReportsDlg() override;

    // The document to edit; the active one when none is set.
    void SetDocument(XmlDocPtr dom) { m_dom = std::move(dom); }
    bool OnInitDialog();
    int DoModal();

    bool IsPrintRequested() const { return m_bPrint; }
    bool IsExportRequested() const { return m_bExport; }

    // Writes the selected act's dates and marks it the last selected; false
    // when there is an act and it could not be written.
    bool StoreFields();
    void OnCommand(int command);
    void OnNewReport();
    void OnDeleteReport();
    void OnRename();
    void OnPrint();
    void OnExport();
    void UpdateToolbars();

    pugi::xml_node GetReportsElement() const { return m_reports; }
    CTreeListCtrl *GetGrid() const { return m_pGrid; }
    CSignatureListCtrl *GetSignatures() const { return m_pSignatures; }
    QAction *Command(int command) const;
    const DocChangesReportItem *SelectedReport() const;
    DocChangesReportItem *ReportOf(QTreeWidgetItem *item) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void FillTree();
    void AddPersonChoices();
    std::unique_ptr<DocChangesReportItem> MakeRecord(pugi::xml_node act) const;
    void LoadSelectedReport();
    void EnableRightPane(bool enable);
    void EndEdits();
    void OnCurrentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    QTreeWidgetItem *SelectedItem() const;
    void OnDateChanged();
    void OnBeginRename(QTreeWidgetItem *item, QString *text, bool *cancel);
    void OnEndRename(QTreeWidgetItem *item, const QString &text, bool *accept);
    void OnNewSignature(int type);
    void FreeRecord(const DocChangesReportItem *record);

    XmlDocPtr m_dom;
    pugi::xml_node m_reports;
    std::vector<std::unique_ptr<DocChangesReportItem>> m_records;
    // The act whose fields the right pane shows.
    DocChangesReportItem *m_pLoaded = nullptr;
    bool m_bPrint = false;
    bool m_bExport = false;
    bool m_bLoading = false;

    CTreeListCtrl *m_pGrid = nullptr;
    QGroupBox *m_pGroup = nullptr;
    QDateEdit *m_pDate = nullptr;
    QDateEdit *m_pFrom = nullptr;
    QDateEdit *m_pTo = nullptr;
    CSignatureListCtrl *m_pSignatures = nullptr;
    QPushButton *m_pClose = nullptr;
    std::map<int, QAction *> m_actions;
};

class CCommandRegistry;

// Registers the dialog as the estimate view's change-acts command: it
// answers 1 with the report output asked for.
void RegisterChangeActsDialog(CCommandRegistry &commands);
