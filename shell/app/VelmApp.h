#pragma once

#include "shell/app/StartupSequence.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <memory>
#include <vector>

class CAppStartupSteps;
class CMainFrame;
class CMultiDocTemplate;
class CShellServices;
class CVelmDoc;
struct CCmdUI;
struct QMetaObject;

// The application object: the four document templates, the main frame,
// the commands of files and the recent-file list, the page setup of the
// defaults, the launch placement of the main window and of the document
// windows, and the services through which the lower layers reach the
// running program. One exists at a time.
class CVelmApp : public QObject
{
    Q_OBJECT
public:
    // Installs the shell's services for the object's life.
    explicit CVelmApp(QObject *parent = nullptr);
    ~CVelmApp() override;

    static CVelmApp *GetApp();

    // Start-up in its order: the single-instance guard, the settings and
    // data sources, the main frame, the named files (opened one after the
    // other), the start-up screens. False when it ended early: the files
    // went to a running instance, a failure ended it (its message shown,
    // GetStartupState().aborted set), the main frame could not be made or
    // no named file opened. Unattended, messages go to stderr unanswered,
    // no start-up screen shows and nothing opens but the named files.
    bool InitInstance(const QStringList &files, bool unattended = false);
    // How many of the named files could not be opened.
    int GetFailedFileCount() const { return m_nFailedFiles; }
    // Shutdown in its order (after an aborted start-up the user files are
    // not written), then the recent files; unattended, the placement of the
    // windows and bars is not saved. The program's status.
    int ExitInstance();
    const CStartupState &GetStartupState() const { return m_startupState; }
    // The single-instance guard of a first instance; none unattended.
    CSingleInstance *GetInstanceGuard() const;
    void OnAppAbout();

    CShellServices *GetServices() const { return m_services.get(); }

    // The templates 129 (estimates), 207 (summary and object estimates),
    // 282 (report documents) and 426 (procurement orders), in this order.
    void AddDocTemplates();
    const std::vector<std::unique_ptr<CMultiDocTemplate>> &GetDocTemplates() const { return m_templates; }
    CMultiDocTemplate *GetDocTemplate(int resourceId) const;
    // The view class of a template, before or after the templates exist;
    // the stand-in view until then.
    void SetViewClass(int resourceId, const QMetaObject *viewClass);
    // The template of a file by its extension, in any case; the estimate
    // template for autosave copies (".VQX") and unknown extensions.
    CMultiDocTemplate *FindTemplateForFile(const QString &path) const;
    CMultiDocTemplate *FindTemplateOf(const CVelmDoc *doc) const;

    // Makes the main frame, gives the templates its MDI area and installs
    // the menus and the saved bar layout; false on failure.
    bool CreateMainFrame();
    CMainFrame *GetMainFrame() const;
    // By the launch state: maximized when the main window was when the
    // program last ended, else normal.
    void ShowMainFrame();

    // Opens the file in a window, or activates the window of the file when
    // it is already open; none when it cannot be read.
    CVelmDoc *OpenDocumentFile(const QString &path);
    // A new document from the template file through the estimate template.
    CVelmDoc *NewDocument(const QString &templateFile, bool objectDocument);
    CVelmDoc *FindOpenDocument(const QString &path) const;
    std::vector<CVelmDoc *> GetOpenDocuments() const;
    // Asks about each modified document; false when one answer was Cancel.
    bool SaveAllModified();
    void CloseAllDocuments();
    // Asks about the document (when modified), then closes its windows;
    // false when it stays open.
    bool CloseDocument(CVelmDoc *doc);

    bool OnCmdMsg(int command, CCmdUI *ui);
    void OnFileNew();
    void OnFileNewChoose();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnFilePageSetup();
    void OnOpenRecentFile(int index);
    // The file dialogs' filter: each template's, then all files.
    QString GetFileFilter() const;

    // The recent files, the latest first; nine at most, read from the
    // profile at construction and written back by ExitInstance.
    QStringList GetRecentFiles() const { return m_recentFiles; }
    void AddToRecentFileList(const QString &path);

    // Launch placement (profile LocalSettings: launch_state, launch_rect,
    // launch_state_doc).
    void LoadLaunchState();
    void SaveLaunchState() const;
    // The main window's normal rectangle, empty for none.
    QRect GetLaunchRect() const { return m_rcLaunch; }
    void SetLaunchRect(const QRect &rect) { m_rcLaunch = rect; }
    int GetLaunchState() const { return m_nLaunchState; }
    void SetLaunchState(int state) { m_nLaunchState = state; }
    bool IsChildActivated() const { return m_bChildActivated; }
    void SetChildActivated() { m_bChildActivated = true; }
    int GetLaunchStateDoc() const { return m_nLaunchStateDoc; }
    void SetLaunchStateDoc(int state) { m_nLaunchStateDoc = state; }

    // With the flag set, takes the system's default printer when the
    // chosen one is gone (or none was chosen); with 0 nothing.
    void RefreshPrinter(bool refresh);

private:
    void LoadRecentFileList();
    void SaveRecentFileList() const;
    CVelmDoc *GetActiveDoc() const;
    void RefreshDocumentWindows(CVelmDoc *doc) const;

    std::unique_ptr<CShellServices> m_services;
    std::unique_ptr<CAppStartupSteps> m_startupSteps;
    CStartupState m_startupState;
    std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
    std::vector<std::pair<int, const QMetaObject *>> m_viewClasses;
    QPointer<CMainFrame> m_pMainFrame;
    QStringList m_recentFiles;
    QRect m_rcLaunch;
    int m_nLaunchState = 1;
    bool m_bChildActivated = false;
    int m_nLaunchStateDoc = 0;
    int m_nFailedFiles = 0;
};
