#pragma once

#include "docdialogs/ReportFileList.h"
#include "shell/common/DocView.h"

#include <QPointer>
#include <functional>
#include <vector>

class CListCtrlEx;
class QComboBox;
class QDateEdit;
class QToolBar;
struct InPlaceEditNotify;

// The form view of report documents: the estimate files a report covers,
// the report scenarios of print kind 500 with their options, the report
// period, and printing, preview and export through the frame.
class CVelmViewReport : public CDocView
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CVelmViewReport(QWidget *parent = nullptr);
    ~CVelmViewReport() override;

    void OnInitialUpdate() override;
    void OnUpdate(const void *sender, qintptr hint) override;
    QWidget *GetFocusControl() override;
    bool OnCmdMsg(int command, CCmdUI *ui) override;
    bool UpdateData(bool saveAndValidate) override;

    // Adds the file behind the last selected row (the last row when none
    // is); a file that is no estimate is refused with a message.
    void AddReportFile(const QString &path);
    // Every "*.vrv" of the folder, in any letter case, in the order the
    // folder lists them.
    void AddReportFolder(const QString &folder);

    // The dialogs that choose a file and a folder; tests replace them.
    // Empty text: nothing chosen.
    using Chooser = std::function<QString(QWidget *parent)>;
    static void SetFileChooser(Chooser chooser);
    static void SetFolderChooser(Chooser chooser);

    // The end of a cell edit of the list: column 0 names the row's entry.
    void StoreEdit(const InPlaceEditNotify &notify);

protected:
    void OnDomReplaced() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The file behind row `after`, the list not yet refilled; -1 when refused.
    int AddOneFile(const QString &path, int after);
    // Behind the last selected row, or the last row.
    int InsertionPoint() const;
    void FillScenarios();
    void FillList();
    void SelectRow(int row);
    void EndEdit();
    void UpdateToolbar();

    void OnAddFile();
    void OnAddFolder();
    void OnMove(int step);
    void OnDetach();
    void OnOpen();
    void OnLocate();
    void OnReportOptions();
    void OnPrint(int command);
    void OnBeginEdit(int row, int column, const QString &text, int reason);

    CListCtrlEx *m_pList = nullptr;
    QComboBox *m_pScenarios = nullptr;
    QDateEdit *m_pFrom = nullptr;
    QDateEdit *m_pTo = nullptr;
    QToolBar *m_pToolbar = nullptr;
    QPointer<QWidget> m_editor;
    std::vector<CReportFileRow> m_rows;
    // The chosen scenario's index; -1 before the first fill.
    int m_scenario = -1;
    bool m_initialised = false;
};
