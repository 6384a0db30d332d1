#pragma once

#include "docdialogs/RecordStore.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class CListCtrlEx;
class QAction;
class QToolBar;
struct InPlaceEditNotify;

// Browses, adds, edits in place and deletes the saved records of one kind.
// Every change goes to the storage at once; the caller re-reads what it
// shows afterwards and reads whether printing or exporting was asked for.
class CRecordsBrowserDlg : public QDialog
{
    Q_OBJECT
public:
    // Without a store, the kind's own storage (kinds 5 and 7: the active
    // document's; with none the dialog shows nothing and changes nothing).
    CRecordsBrowserDlg(int kind, QWidget *parent = nullptr, std::unique_ptr<CRecordStore> store = nullptr);
    ~CRecordsBrowserDlg() override;

    // Before the run: false keeps printing and exporting off throughout.
    void EnablePrintExport(bool enable);
    bool IsPrintRequested() const { return m_printRequested; }
    bool IsExportRequested() const { return m_exportRequested; }

    int Kind() const { return m_kind; }
    // The profile section of a kind's placement.
    static QString PlacementSectionOfKind(int kind);
    CRecordStore *Store() const { return m_store.get(); }
    CListCtrlEx *GetList() const { return m_pList; }
    QAction *Command(int command) const;

    // The commands, as the toolbar, the context menu and the keys run them.
    void NewRecord();
    void DeleteSelected();
    void Print();
    void Export();
    // As a header click: the same column reverses, another sorts ascending.
    void SortByColumn(int column);
    // Stores an edited cell as the in-place editors report it.
    void StoreEdit(const InPlaceEditNotify &notify);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void FillList();
    void ShowRecord(int row, const SavedRecord &record);
    // The loaded records' indices in the list's sort order.
    std::vector<int> SortedRecords() const;
    void Sort(qint64 keepId);
    void SelectId(qint64 id);
    void UpdateCommands();
    void EndEdit();
    void OnBeginEdit(int row, int column, const QString &text, int reason);

    int m_kind;
    std::unique_ptr<CRecordStore> m_store;
    CListCtrlEx *m_pList = nullptr;
    QToolBar *m_pToolbar = nullptr;
    QPointer<QWidget> m_editor;
    bool m_printExportAllowed = true;
    bool m_printRequested = false;
    bool m_exportRequested = false;
};

class CCommandRegistry;

// Registers the editor as the main frame's estimators and customers
// commands (each answering 1 with the report output asked for) and
// installs it for the print option page's additional texts.
void RegisterRecordsBrowser(CCommandRegistry &commands);
