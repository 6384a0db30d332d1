#pragma once

#include "platform/WindowEnd.h"
#include "shell/controls/FrameInterface.h"
#include "shell/frame/AutosaveTicker.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <pugixml.hpp>

class CCatalogCursor;
class CChildFrame;
class CDocPropertiesCache;
class CDocView;
class CMultiDocTemplate;
class CPropertySheetVelm;
class CTabControlBar;
class CVelmApp;
class CVelmDoc;
class CViewBar;
class CViewPRN;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
struct CCmdUI;

// The one main window: the document windows in an MDI area, toolbar 128
// (undo and redo with drop-down arrows), the status bar, the norms panel
// with the catalogue tabs (left), the language bar under it and the find
// bar (right), the menus of the active document's template, the 60-second
// timer. It keeps the application's launch rectangle and maximized flag
// current, and saves its bar layout when it goes.
//
// The status bar has no caps, num and scroll lock indicators: on Linux
// the keyboard shows them, and the window cannot read them reliably.
class CMainFrame : public QMainWindow, public IVelmFrame
{
    Q_OBJECT
public:
    explicit CMainFrame(CVelmApp *app = nullptr);
    ~CMainFrame() override;

    // Placement, then the bars; false when a bar could not be made.
    bool LoadFrame();
    // The saved rectangle is used only when both of its corners lie on the
    // screen (right and bottom edges outside).
    static bool IsSavedRectUsable(const QRect &saved, const QRect &screen);

    QMdiArea *GetMdiArea() const { return m_pMdiArea; }
    QToolBar *GetToolBar() const { return m_pToolBar; }
    CTabControlBar *GetNormsPanel() const { return m_pNormsPanel; }
    CViewBar *GetLanguageBar() const { return m_pLanguageBar; }
    CViewBar *GetFindBar() const { return m_pFindBar; }
    // The panes of the catalogue tabs 0, 1 and 2; none without them.
    QWidget *GetNormsTree() const { return m_pNormsTree; }
    QWidget *GetPricesTree() const override { return m_pPricesTree; }
    QWidget *GetTemplatesTree() const override { return m_pTemplatesTree; }

    // Menu 129 (kind 0) or 207 (kind 1), with the toolbar's images; the
    // frame keeps it, the templates show it.
    QMenu *BuildDocumentMenu(int kind);
    // Menu 128, shown while no document window is active.
    QMenu *BuildDefaultMenu();
    void SetDefaultMenu(QMenu *menu);
    // The menu the menu bar shows now.
    QMenu *GetCurrentMenu() const { return m_pCurrentMenu; }
    // Before a popup shows: its commands' states, the recent files and the
    // item templates (unchecked).
    void OnInitMenuPopup(QMenu *popup);

    // Shows the catalogue tab whose pane is of the class (or derives from it).
    void ShowCatalogTab(const QMetaObject &paneClass) override;
    // Shows or hides the find bar; hiding gives the focus back to the active view.
    void ToggleFindBar() override;
    bool IsFindBarVisible() const override;
    void ShowLanguageRecord(CCatalogCursor &record, int kind) override;
    void ShowLanguageNode(pugi::xml_node node, int kind) override;
    void HideNormsPanel();
    void HideLanguageBar();
    // The bar layout in the profile: the bars' sizes under
    // "VR_Velm.BarState-SCBar-<id>", the layout under "VR_Velm_Normativi".
    void SaveBarState();
    // The frame goes without saving its layout (nobody arranged it).
    void ForgetBarState() { m_bBarStateSaved = true; }
    void LoadBarState();

    CChildFrame *GetActiveChildFrame() const;
    CDocView *GetActiveChildView() const override;
    // The active view when it is an estimate's (template 129).
    CDocView *GetActiveVelmView() const override;
    CVelmDoc *GetActiveVelmDoc() const override;

    // Routes a command: the active view, the frame, the application.
    bool OnCmdMsg(int command, CCmdUI *ui);

    // The frame's services to panes and dialogs.
    QWidget *GetWindow() override { return this; }
    bool RunCommand(int command) override { return OnCmdMsg(command, nullptr); }
    void ConnectToolbarDropDown(QObject *receiver, std::function<void(int, QToolButton *)> call) override;
    CMultiDocTemplate *GetDocTemplate(int resourceId) const;
    std::vector<CVelmDoc *> GetTemplateDocuments(int resourceId) const override;
    CVelmDoc *OpenDocumentFile(const QString &path) override;
    CVelmDoc *OpenTemplateDocument(int resourceId, const QString &path) override;
    void OnCommand(int command) override;
    // Brings the toolbar's and the current menu's commands up to date.
    void UpdateCommandStates();
    // The arrow of the undo or redo button was pressed.
    void OnToolbarDropDown(int command);

    void UpdateFrameTitle();
    // The autosave ticks counted so far.
    int GetTickCount() const { return m_autosave.GetTickCount(); }
    CAutosaveTicker &GetAutosaveTicker() { return m_autosave; }

    // The commands not tied to a document.
    void OnFocusFindEdit();
    void OnEstimators();
    void OnCustomers();
    void OnReports();
    void OnSettings();
    void OnAdminSettings();
    void OnDeFactoSheet();
    void OnInternetData();
    void OnPrintFromPreview();
    void OnUpdateTemplateRange(int command, CCmdUI *ui);
    // The price database of a resource kind (32, 64, 128, 256), main or
    // auxiliary, with the print or export it asked for.
    void OpenPricesDlg(int kind, int aux);
    // Opens the actual-cost sheet, or brings it to the front; only while
    // the actual-cost database is open.
    void ShowDeFactoSheet();
    CPropertySheetVelm *GetDeFactoSheet() const;
    // The object properties of the actual-cost database, one cache for the
    // frame's life, shared by the sheet's pages.
    CDocPropertiesCache *GetPropertiesCache() const { return m_pPropertiesCache.get(); }
    // The print preview in front: who opened it, with which command and
    // print kind, for its print button.
    void SetPrintViewOwner(QWidget *owner, int command, int printKind);

    // What a later start of the program hands over: a file to open (then
    // the frame comes to the front; nothing for an empty name), or a
    // request to come to the front.
    void OnOpenFileFromInstance(const QString &path);
    void OnActivateFromInstance();
    // Restores, shows and raises the main window.
    void ActivateFrame();
    QTimer *GetTimer() const { return m_pTimer; }

    static void SetCatalogPaneClasses(const CCatalogPaneClasses &classes);
    static CCatalogPaneClasses GetCatalogPaneClasses();

    // Print and preview of the request's report, with the page setup of the
    // active document (or the user's defaults) on the application's
    // printer; the owner gets its command back.
    void PrintReportView(const CPrintRequest &request, QWidget *owner, int command) override;
    void PreviewReportView(const CPrintRequest &request, QWidget *owner, int command) override;
    // The hidden print view, made on first use.
    CViewPRN *GetPrintView();

signals:
    // The history popup of undo or redo is to open under the button.
    void ToolbarDropDown(int command, QToolButton *button);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void PreCreateWindow();
    bool OnCreate();
    bool CreateToolBar();
    void AddCatalogTabs();
    void OnSize();
    void OnMove();
    void OnTimer();
    void OnActiveChildChanged(QMdiSubWindow *window);
    void ShowMenu(QMenu *menu);
    QMenu *LoadMenu(int menuId);
    void ReplaceMenu(QMenu *&kept, QMenu *menu);
    // Menu entries also take the text the handler gives.
    void UpdateAction(QAction *action, bool menuEntry = false);
    void ScheduleCommandUpdate();
    void RefreshRecentFiles(QMenu *popup);
    bool OnFrameCmdMsg(int command, CCmdUI *ui);
    bool OnMainCommand(int command, CCmdUI *ui);
    void RunRecordsEditor(int printKind, int command);
    void AutosaveEstimates();
    void ToggleDock(QWidget *bar);

    CVelmApp *m_pApp;
    QMdiArea *m_pMdiArea = nullptr;
    QToolBar *m_pToolBar = nullptr;
    CTabControlBar *m_pNormsPanel = nullptr;
    CViewBar *m_pLanguageBar = nullptr;
    CViewBar *m_pFindBar = nullptr;
    QPointer<QWidget> m_pNormsTree;
    QPointer<QWidget> m_pPricesTree;
    QPointer<QWidget> m_pTemplatesTree;
    QMenu *m_pDocumentMenu = nullptr;
    QMenu *m_pSummaryMenu = nullptr;
    QMenu *m_pDefaultMenu = nullptr;
    QMenu *m_pCurrentMenu = nullptr;
    QTimer *m_pTimer = nullptr;
    QTimer *m_pCommandUpdate = nullptr;
    CAutosaveTicker m_autosave{[this] { AutosaveEstimates(); }};
    QPointer<CPropertySheetVelm> m_pDeFactoSheet;
    std::unique_ptr<CDocPropertiesCache> m_pPropertiesCache;
    QPointer<QWidget> m_pPrintOwner;
    int m_nPrintOwnerCommand = 0;
    int m_nPrintKind = 0;
    bool m_bBarStateSaved = false;
    CWindowEnd m_end;
    // The bars' last sizes by bar id: docked across (top or bottom),
    // docked along a side, floating.
    struct BarSizes
    {
        QSize horz;
        QSize vert;
        QSize floating;
    };
    std::map<int, BarSizes> m_barSizes;
    CViewPRN *m_pPrintView = nullptr;
};
