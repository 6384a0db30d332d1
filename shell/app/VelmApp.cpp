/*
 * Implements the application object, which owns the main frame, the document templates, the
 * recent-file list and the launch placement, and runs start-up and shutdown through
 * CAppStartupSteps. Open documents are gathered from the templates. The templates are created once
 * and attached to the frame's MDI area whichever of the two exists first. OnCmdMsg both reports
 * whether a command is enabled and runs it. The recent list and placement stay in memory during
 * the run and are written to the profile by ExitInstance and SaveLaunchState.
 */
#include "shell/app/VelmApp.h"

#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "printer/AppPrinter.h"
#include "shell/app/AppStartupSteps.h"
#include "shell/app/ShellServices.h"
#include "shell/common/AboutDlg.h"
#include "shell/common/CmdUI.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/DocumentInfoView.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/NewDocumentDlg.h"
#include "shell/printoptions/PageSetupDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPrinterInfo>
#include <QScreen>
#include <QtEndian>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so an older instance's destruction does not unset a newer one.
CVelmApp *g_pApp = nullptr;

constexpr const char *kRecentFileSection = "Recent File List";
constexpr const char *kDefaultTemplate = "templates/default.bin";
// A launch rectangle that shows less than this of itself on the screen is dropped.
constexpr int kLeastOnScreen = 10;
constexpr int kTemplateIds[] = {kIdrEstimate, kIdrSummary, kIdrReport, kIdrOrder};

bool DocumentCommandsAllowed()
{
    // Right value 2 disables new, new-with-choice and open in the command state. The two new
    // handlers check it again.
    return g_Settings.GetUserRight(UR_DOC_EDIT) != 2;
}

// canonicalFilePath resolves links and dot segments but is empty for a path that does not exist,
// so the absolute path is used then. Two spellings of one existing file then compare equal.
QString SamePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

CVelmApp::CVelmApp(QObject *parent) : QObject(parent), m_services(std::make_unique<CShellServices>(this))
{
    g_pApp = this;
    InstallAppServices(m_services.get());
    LoadRecentFileList();
}

// The frame is deleted before the templates are cleared. The app services are uninstalled only if
// they are still this object's.
CVelmApp::~CVelmApp()
{
    delete m_pMainFrame.data();
    m_templates.clear();
    if (&AppServices() == m_services.get())
        InstallAppServices(nullptr);
    if (g_pApp == this)
        g_pApp = nullptr;
}

CVelmApp *CVelmApp::GetApp()
{
    return g_pApp;
}

CMainFrame *CVelmApp::GetMainFrame() const
{
    return m_pMainFrame;
}

// State is reset on each call. The steps object outlives RunStartup because ExitInstance runs
// shutdown through it and GetInstanceGuard reads from it.
bool CVelmApp::InitInstance(const QStringList &files, bool unattended)
{
    m_services->SetUnattended(unattended);
    m_startupState = CStartupState();
    m_startupState.files = files;
    m_startupState.unattended = unattended;
    m_startupSteps = std::make_unique<CAppStartupSteps>(*this, unattended);
    const bool started = RunStartup(*m_startupSteps, m_startupState);
    m_nFailedFiles = m_startupSteps->GetFailedFileCount();
    return started;
}

// Shutdown steps run only after InitInstance created them. Resetting them afterwards makes a
// second call skip shutdown.
int CVelmApp::ExitInstance()
{
    if (m_startupSteps)
        RunShutdown(*m_startupSteps, m_startupState);
    m_startupSteps.reset();
    // Unattended, nobody placed the bars.
    if (m_services->IsUnattended() && m_pMainFrame)
        m_pMainFrame->ForgetBarState();
    // Kept in memory while the program runs: opening a file writes nothing.
    // An aborted start (a second instance among them) keeps its hands off
    // the list that the running instance owns.
    if (!m_startupState.aborted)
        SaveRecentFileList();
    ProfileFlush();
    return 0;
}

CSingleInstance *CVelmApp::GetInstanceGuard() const
{
    return m_startupSteps ? m_startupSteps->GetInstanceGuard() : nullptr;
}

void CVelmApp::OnAppAbout()
{
    CAboutDlg about(m_pMainFrame);
    about.exec();
}

// Templates.

void CVelmApp::AddDocTemplates()
{
    // Creates the templates once; later calls do nothing. A view class stored by SetViewClass for
    // an id replaces the info view default. A template made before the frame gets its MDI area
    // later, in CreateMainFrame.
    if (!m_templates.empty())
        return;
    for (const int id : kTemplateIds) {
        const QMetaObject *viewClass = &CDocumentInfoView::staticMetaObject;
        for (const auto &[resourceId, cls] : m_viewClasses)
            if (resourceId == id)
                viewClass = cls;
        auto docTemplate = std::make_unique<CMultiDocTemplate>(id, viewClass);
        if (m_pMainFrame)
            docTemplate->SetMdiArea(m_pMainFrame->GetMdiArea());
        m_templates.push_back(std::move(docTemplate));
    }
}

CMultiDocTemplate *CVelmApp::GetDocTemplate(int resourceId) const
{
    for (const auto &docTemplate : m_templates)
        if (docTemplate->GetResourceId() == resourceId)
            return docTemplate.get();
    return nullptr;
}

void CVelmApp::SetViewClass(int resourceId, const QMetaObject *viewClass)
{
    std::erase_if(m_viewClasses, [resourceId](const auto &entry) { return entry.first == resourceId; });
    m_viewClasses.emplace_back(resourceId, viewClass);
    // The stored entry also covers templates made later by AddDocTemplates; an existing template
    // is changed at once.
    if (CMultiDocTemplate *docTemplate = GetDocTemplate(resourceId))
        docTemplate->SetViewClass(viewClass);
}

CMultiDocTemplate *CVelmApp::FindTemplateForFile(const QString &path) const
{
    for (const auto &docTemplate : m_templates)
        if (docTemplate->MatchesExtension(path))
            return docTemplate.get();
    // A path that no template claims opens with the estimate template. Before AddDocTemplates,
    // both searches give null.
    return GetDocTemplate(kIdrEstimate);
}

CMultiDocTemplate *CVelmApp::FindTemplateOf(const CVelmDoc *doc) const
{
    for (const auto &docTemplate : m_templates)
        if (docTemplate->OwnsDocument(doc))
            return docTemplate.get();
    return nullptr;
}

// The main frame.

bool CVelmApp::CreateMainFrame()
{
    auto *frame = new CMainFrame(this);
    // On failure the frame is deleted and m_pMainFrame stays null, which ShowMainFrame and
    // GetActiveDoc check.
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    m_pMainFrame = frame;
    for (const auto &docTemplate : m_templates)
        docTemplate->SetMdiArea(frame->GetMdiArea());
    // Report documents and procurement orders show the estimate menu until
    // their own menus are written.
    QMenu *documentMenu = frame->BuildDocumentMenu(0);
    QMenu *summaryMenu = frame->BuildDocumentMenu(1);
    for (const auto &docTemplate : m_templates)
        docTemplate->SetSharedMenu(docTemplate->GetResourceId() == kIdrSummary ? summaryMenu : documentMenu);
    frame->SetDefaultMenu(frame->BuildDefaultMenu());
    frame->LoadBarState();
    if (g_Settings.GetUserRight(UR_NORMS) == 2)
        frame->HideNormsPanel();
    if (!HasLanguageModules())
        frame->HideLanguageBar();
    return true;
}

void CVelmApp::ShowMainFrame()
{
    if (!m_pMainFrame)
        return;
    if (m_services->IsUnattended()) {
        // Nobody placed it: a fixed size, so that pictures of runs compare.
        m_pMainFrame->setGeometry(QRect(0, 0, 1280, 800));
        m_pMainFrame->show();
    } else if (m_nLaunchState == 1) {
        m_pMainFrame->showMaximized();
    } else {
        m_pMainFrame->show();
    }
}

// Documents.

CVelmDoc *CVelmApp::FindOpenDocument(const QString &path) const
{
    const QString wanted = SamePath(path);
    for (CVelmDoc *doc : GetOpenDocuments())
        if (!doc->GetPathName().isEmpty() && SamePath(doc->GetPathName()) == wanted)
            return doc;
    return nullptr;
}

std::vector<CVelmDoc *> CVelmApp::GetOpenDocuments() const
{
    std::vector<CVelmDoc *> docs;
    for (const auto &docTemplate : m_templates) {
        const std::vector<CVelmDoc *> own = docTemplate->GetDocuments();
        docs.insert(docs.end(), own.begin(), own.end());
    }
    return docs;
}

CVelmDoc *CVelmApp::OpenDocumentFile(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // An already open file is not loaded again: its first frame is activated and the recent list
    // is left unchanged.
    if (CVelmDoc *open = FindOpenDocument(path)) {
        if (const CMultiDocTemplate *docTemplate = FindTemplateOf(open)) {
            const std::vector<CChildFrame *> frames = docTemplate->GetFrames(open);
            if (!frames.empty())
                frames.front()->ActivateFrame();
        }
        return open;
    }
    CMultiDocTemplate *docTemplate = FindTemplateForFile(path);
    CVelmDoc *doc = docTemplate ? docTemplate->OpenDocumentFile(path) : nullptr;
    // A recovered copy has no file of the user's yet.
    if (doc && !doc->GetPathName().isEmpty())
        AddToRecentFileList(doc->GetPathName());
    return doc;
}

CVelmDoc *CVelmApp::NewDocument(const QString &templateFile, bool objectDocument)
{
    CMultiDocTemplate *docTemplate = GetDocTemplate(kIdrEstimate);
    if (!docTemplate)
        return nullptr;
    // New documents always come from the estimate template, with its template file set just
    // before.
    docTemplate->SetNewDocumentTemplate(templateFile, objectDocument);
    return docTemplate->OpenDocumentFile(QString());
}

bool CVelmApp::SaveAllModified()
{
    // Stops at the first document whose SaveModified returns false, leaving later ones unasked.
    // The windows of the document asked last are refreshed either way.
    for (CVelmDoc *doc : GetOpenDocuments()) {
        const bool keepGoing = doc->SaveModified();
        RefreshDocumentWindows(doc);
        if (!keepGoing)
            return false;
    }
    return true;
}

void CVelmApp::CloseAllDocuments()
{
    for (const auto &docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}

bool CVelmApp::CloseDocument(CVelmDoc *doc)
{
    // Returns false for a document no template owns, or when SaveModified returns false; the
    // document stays open in both cases.
    CMultiDocTemplate *docTemplate = FindTemplateOf(doc);
    if (!docTemplate)
        return false;
    if (!doc->SaveModified()) {
        RefreshDocumentWindows(doc);
        return false;
    }
    docTemplate->CloseDocument(doc);
    return true;
}

CVelmDoc *CVelmApp::GetActiveDoc() const
{
    return m_pMainFrame ? m_pMainFrame->GetActiveVelmDoc() : nullptr;
}

void CVelmApp::RefreshDocumentWindows(CVelmDoc *doc) const
{
    const CMultiDocTemplate *docTemplate = FindTemplateOf(doc);
    if (!docTemplate)
        return;
    for (CChildFrame *frame : docTemplate->GetFrames(doc))
        frame->OnUpdateFrameTitle();
    doc->UpdateAllViews(nullptr);
}

// Commands.

bool CVelmApp::OnCmdMsg(int command, CCmdUI *ui)
{
    // A non-null ui asks for the command's state; a null ui runs the command. True means the
    // command was handled here. Recent-file commands map to list indexes: kCmdFileMruFirst + 2 is
    // index 2, the third entry, which is enabled only when the list has at least three entries.
    if (command >= kCmdFileMruFirst && command < kCmdFileMruFirst + kRecentFileCount) {
        const int index = command - kCmdFileMruFirst;
        if (ui)
            ui->Enable(index < m_recentFiles.size());
        else
            OnOpenRecentFile(index);
        return true;
    }
    switch (command) {
    case kCmdFileNew:
    case kCmdFileNewChoose:
    case kCmdFileOpen:
        if (ui)
            ui->Enable(DocumentCommandsAllowed());
        else if (command == kCmdFileNew)
            OnFileNew();
        else if (command == kCmdFileNewChoose)
            OnFileNewChoose();
        else
            OnFileOpen();
        return true;
    case kCmdFileSave:
    case kCmdFileSaveAs:
    case kCmdFileClose:
        if (ui)
            ui->Enable(GetActiveDoc() != nullptr);
        else if (command == kCmdFileSave)
            OnFileSave();
        else if (command == kCmdFileSaveAs)
            OnFileSaveAs();
        else
            OnFileClose();
        return true;
    case kCmdFilePageSetup:
        if (!ui)
            OnFilePageSetup();
        return true;
    case kCmdAppAbout:
        if (!ui)
            OnAppAbout();
        return true;
    default:
        return false;
    }
}

void CVelmApp::OnFileNew()
{
    if (DocumentCommandsAllowed())
        NewDocument(QString::fromLatin1(kDefaultTemplate), false);
}

void CVelmApp::OnFileNewChoose()
{
    if (!DocumentCommandsAllowed())
        return;
    CNewDocumentDlg dialog(m_pMainFrame);
    if (dialog.exec() == QDialog::Accepted)
        NewDocument(dialog.GetTemplateFile(), false);
}

QString CVelmApp::GetFileFilter() const
{
    QStringList filters;
    for (const auto &docTemplate : m_templates)
        filters << docTemplate->GetFilter();
    // Filters follow template order, then the all-files filter. ;; is the separator that
    // QFileDialog's setNameFilter splits on.
    filters << LoadString(kIdsAllFilesFilter);
    return filters.join(QStringLiteral(";;"));
}

void CVelmApp::OnFileOpen()
{
    QFileDialog dialog(m_pMainFrame, LoadString(kIdsOpenFileCaption));
    dialog.setObjectName(QStringLiteral("FileOpen"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Several files may be chosen. Each goes through OpenDocumentFile, so files that are already
    // open are only activated.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(GetFileFilter());
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString &path : dialog.selectedFiles())
        OpenDocumentFile(path);
}

void CVelmApp::OnFileSave()
{
    if (CVelmDoc *doc = GetActiveDoc()) {
        // The recent list is updated only when the save succeeds; the windows are refreshed either
        // way.
        if (doc->DoFileSave())
            AddToRecentFileList(doc->GetPathName());
        RefreshDocumentWindows(doc);
    }
}

void CVelmApp::OnFileSaveAs()
{
    if (CVelmDoc *doc = GetActiveDoc()) {
        if (doc->DoSave(QString()))
            AddToRecentFileList(doc->GetPathName());
        RefreshDocumentWindows(doc);
    }
}

void CVelmApp::OnFileClose()
{
    if (CVelmDoc *doc = GetActiveDoc())
        CloseDocument(doc);
}

void CVelmApp::OnFilePageSetup()
{
    PageSetupForDocument(pugi::xml_node(), m_pMainFrame);
}

void CVelmApp::OnOpenRecentFile(int index)
{
    // A recent entry that fails to open is dropped from the list, so it is not offered again this
    // run.
    if (index < 0 || index >= m_recentFiles.size())
        return;
    const QString path = m_recentFiles[index];
    if (!OpenDocumentFile(path))
        m_recentFiles.removeAll(path);
}

// The recent-file list.

void CVelmApp::LoadRecentFileList()
{
    m_recentFiles.clear();
    // Reads keys File1 to FileN of the section. Empty values are skipped, so a gap closes up and
    // later entries shift down.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString path = GetProfileString(QLatin1String(kRecentFileSection), QStringLiteral("File%1").arg(i));
        if (!path.isEmpty())
            m_recentFiles << path;
    }
}

void CVelmApp::SaveRecentFileList() const
{
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Keys beyond the list's length are removed, so a shorter list leaves no old entries
        // behind.
        if (i <= m_recentFiles.size())
            WriteProfileString(QLatin1String(kRecentFileSection), key, m_recentFiles[i - 1]);
        else
            ProfileRemoveValue(QLatin1String(kRecentFileSection), key);
    }
}

void CVelmApp::AddToRecentFileList(const QString &path)
{
    if (path.isEmpty())
        return;
    // The path is stored absolute, so the same file reached through a relative path moves to the
    // front instead of being listed twice. The oldest entries beyond kRecentFileCount fall off.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(absolute);
    m_recentFiles.prepend(absolute);
    while (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.removeLast();
}

// Launch placement.

void CVelmApp::LoadLaunchState()
{
    const QString section = QLatin1String(kLocalSettings);
    m_nLaunchState = GetProfileInt(section, QStringLiteral("launch_state"), 1);
    m_nLaunchStateDoc = GetProfileInt(section, QStringLiteral("launch_state_doc"), 0);
    // Four 32-bit little-endian ints: left, top, right, bottom.
    const QByteArray bytes = QByteArray::fromHex(GetProfileString(section, QStringLiteral("launch_rect")).toLatin1());
    QRect rect;
    // Fewer than 16 bytes, including a missing key, leave the rectangle null, so it is dropped
    // below.
    if (bytes.size() >= 16) {
        const auto at = [&bytes](int i) { return qFromLittleEndian<qint32>(bytes.constData() + 4 * i); };
        // Stored right and bottom are exclusive: edges 100, 50, 900, 650 give an 800 by 600
        // rectangle at 100,50.
        rect = QRect(at(0), at(1), at(2) - at(0), at(3) - at(1));
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect display = screen ? QRect(QPoint(0, 0), screen->size()) : QRect();
    const QRect shown = rect.isValid() ? rect.intersected(display) : QRect();
    // Only the part overlapping the primary screen, measured from origin 0,0, counts. An 800 by
    // 600 rectangle at -795,0 shows 5 pixels of width and is dropped.
    m_rcLaunch = shown.width() < kLeastOnScreen || shown.height() < kLeastOnScreen ? QRect() : rect;
}

void CVelmApp::SaveLaunchState() const
{
    const QString section = QLatin1String(kLocalSettings);
    WriteProfileInt(section, QStringLiteral("launch_state"), m_nLaunchState);
    QByteArray bytes(16, '\0');
    // Right and bottom are written as left plus width and top plus height, matching what
    // LoadLaunchState subtracts, so a rectangle survives a save and load unchanged.
    const qint32 edges[4] = {m_rcLaunch.left(), m_rcLaunch.top(), m_rcLaunch.left() + m_rcLaunch.width(),
                             m_rcLaunch.top() + m_rcLaunch.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(edges[i], bytes.data() + 4 * i);
    WriteProfileString(section, QStringLiteral("launch_rect"), QString::fromLatin1(bytes.toHex()));
    WriteProfileInt(section, QStringLiteral("launch_state_doc"), m_nLaunchStateDoc);
}

void CVelmApp::RefreshPrinter(bool refresh)
{
    if (!refresh)
        return;
    CPrinterDefaults chosen;
    const bool known = GetPrinterDeviceDefaults(chosen);
    // A default printer is selected again when no defaults are stored, the stored name is empty,
    // or Qt no longer knows that printer. A false argument does nothing.
    if (!known || chosen.printerName.isEmpty() || QPrinterInfo::printerInfo(chosen.printerName).isNull())
        SelectDefaultPrinter();
}
