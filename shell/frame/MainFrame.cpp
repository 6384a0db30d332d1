/*
 * The main window builds the MDI area, the main toolbar, the status bar and three dock bars: the
 * norms panel, the language bar and the find bar. A menu or toolbar action calls OnCommand.
 * OnCommand asks OnCmdMsg for the command's state and runs it only when enabled; the active
 * document view gets it first, then the frame, then the application. State refreshes go through a
 * zero-delay single-shot timer, so many requests in one pass of the event loop become one update.
 * The menu bar shows the active template's shared menu or the default menu. Window placement and
 * dock sizes go to the profile, and m_end stops slots once destruction has begun.
 */
#include "shell/frame/MainFrame.h"

#include "actualcost/DocProperties.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/app/VelmApp.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/CmdUI.h"
#include "shell/common/DocView.h"
#include "shell/controls/CatalogPanes.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/LanguageBarForm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TabControlBar.h"
#include "shell/controls/TemplatesMenu.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainMenus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

// One minute, the same as CAutosaveTicker's tick.
constexpr int kTimerInterval = 60000;
constexpr const char *kBarStatePrefix = "VR_Velm.BarState";
constexpr const char *kBarStateSection = "VR_Velm_Normativi";
// Properties on menu actions. The placeholder marks the entry for the first recent-file command
// that the menu resource holds. The entry property marks generated recent-file actions so the next
// refresh can delete them.
constexpr const char *kMruPlaceholder = "mruPlaceholder";
constexpr const char *kMruEntry = "mruEntry";

// The undo and redo buttons: a press on the arrow asks for the history
// popup instead of running the command.
class CDropDownButton : public QToolButton
{
public:
    CDropDownButton(QWidget *parent, std::function<void()> onDropDown)
        : QToolButton(parent), m_onDropDown(std::move(onDropDown))
    {
        // This mode splits the button into a main part and an arrow part.
        setPopupMode(QToolButton::MenuButtonPopup);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The arrow's rectangle comes from the current style, so the hit test follows whatever
        // style is in use.
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        // A left press on the arrow is consumed: the command is not triggered, and a disabled
        // button does nothing. Every other press goes to the base class.
        if (event->button() == Qt::LeftButton && arrow.contains(event->position().toPoint())) {
            if (isEnabled())
                m_onDropDown();
            event->accept();
            return;
        }
        QToolButton::mousePressEvent(event);
    }

private:
    std::function<void()> m_onDropDown;
};

QString BarSection(int id)
{
    // Id 5 gives "VR_Velm.BarState-SCBar-5".
    return QStringLiteral("%1-SCBar-%2").arg(QLatin1String(kBarStatePrefix)).arg(id);
}

void WriteSize(const QString &section, const char *name, const QSize &size)
{
    const QString prefix = QLatin1String(name);
    // An invalid size is written as -1,-1. ReadSize also defaults to -1, so missing or cleared
    // entries read back as invalid sizes, and LoadBarState skips those.
    WriteProfileInt(section, prefix + QStringLiteral("CX"), size.isValid() ? size.width() : -1);
    WriteProfileInt(section, prefix + QStringLiteral("CY"), size.isValid() ? size.height() : -1);
}

QSize ReadSize(const QString &section, const char *name)
{
    const QString prefix = QLatin1String(name);
    return {GetProfileInt(section, prefix + QStringLiteral("CX"), -1),
            GetProfileInt(section, prefix + QStringLiteral("CY"), -1)};
}

} // namespace

void CMainFrame::SetCatalogPaneClasses(const CCatalogPaneClasses &classes)
{
    ::SetCatalogPaneClasses(classes);
}

CCatalogPaneClasses CMainFrame::GetCatalogPaneClasses()
{
    return ::GetCatalogPaneClasses();
}

CMainFrame::CMainFrame(CVelmApp *app) : m_pApp(app), m_pPropertiesCache(std::make_unique<CDocPropertiesCache>())
{
    setWindowTitle(LoadString(kIdsProgramTitle));
    InstallVelmFrame(this);
}

CMainFrame::~CMainFrame()
{
    // QWidget's destructor hides the frame after this one: the focus leaves
    // and the MDI area deactivates its windows, neither of which may reach
    // the frame's slots by then.
    m_end.Begin();
    // The focus change connection is what schedules command updates; it must not fire into a frame
    // being destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (m_pMdiArea)
        m_pMdiArea->disconnect(this);
    // The global frame is cleared only while it still points to this one.
    if (VelmFrame() == this)
        InstallVelmFrame(nullptr);
    // The bar state is saved here only when closeEvent has not saved it already and the bars were
    // created.
    if (!m_bBarStateSaved && m_pNormsPanel)
        SaveBarState();
}

bool CMainFrame::LoadFrame()
{
    // Geometry is set before the child widgets exist.
    PreCreateWindow();
    return OnCreate();
}

bool CMainFrame::IsSavedRectUsable(const QRect &saved, const QRect &screen)
{
    // Examples on a 1920x1080 screen at 0,0. A saved rectangle at 100,100 of 800x600 has corners
    // (100,100) and (900,700), both inside, so it is usable. One at 1500,100 of 600x400 reaches x
    // 2100, so it is not. A rectangle of exactly 1920x1080 at 0,0 gives x 1920, which is not below
    // 1920, so it is not used either.
    if (saved.width() <= 0 || saved.height() <= 0)
        return false;
    // Right and bottom edges lie outside, as the corner test counts them.
    const auto inside = [&screen](int x, int y) {
        return x >= screen.left() && x < screen.left() + screen.width() && y >= screen.top() &&
               y < screen.top() + screen.height();
    };
    return inside(saved.left(), saved.top()) && inside(saved.left() + saved.width(), saved.top() + saved.height());
}

void CMainFrame::PreCreateWindow()
{
    // The window opens maximized or not as the application shows it (the
    // launch state); the saved rectangle is its normal place.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the display rectangle is empty, no saved rectangle can pass the corner
    // test, and the window keeps its default size.
    const QRect display = screen ? QRect(QPoint(0, 0), screen->size()) : QRect();
    const QRect saved = m_pApp ? m_pApp->GetLaunchRect() : QRect();
    if (IsSavedRectUsable(saved, display))
        setGeometry(saved);
    else if (screen)
        resize(screen->availableGeometry().size() * 4 / 5);
}

bool CMainFrame::OnCreate()
{
    m_pMdiArea = new QMdiArea(this);
    // Object names are numeric ids; SaveBarState and LoadBarState read the dock ids back from
    // them, so they must stay numbers.
    m_pMdiArea->setObjectName(QString::number(kIdFormView));
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActiveChildChanged);

    if (!CreateToolBar())
        return false;
    statusBar()->setObjectName(QString::number(kIdStatusBar));

    m_pNormsPanel = new CTabControlBar(this);
    m_pNormsPanel->setObjectName(QString::number(kIdNormsPanel));
    m_pNormsPanel->setWindowTitle(LoadString(kIdsNormsPanel));
    m_pLanguageBar = new CViewBar(this);
    // A bar that cannot be created makes OnCreate, and so LoadFrame, fail.
    if (!m_pLanguageBar->Create(this, &CLanguageBarForm::staticMetaObject, LoadString(kIdsLanguageBar), kIdLanguageBar))
        return false;
    m_pFindBar = new CViewBar(this);
    if (!m_pFindBar->Create(this, ::GetCatalogPaneClasses().findForm, LoadString(kIdsFindBar), kIdFindBar))
        return false;

    // The norms panel on the left with the language bar under it, the find bar on the right.
    addDockWidget(Qt::LeftDockWidgetArea, m_pNormsPanel);
    splitDockWidget(m_pNormsPanel, m_pLanguageBar, Qt::Vertical);
    addDockWidget(Qt::RightDockWidgetArea, m_pFindBar);
    // Starting sizes in pixels; a later LoadBarState can replace them with stored ones.
    resizeDocks({m_pNormsPanel, m_pFindBar}, {260, 220}, Qt::Horizontal);
    resizeDocks({m_pNormsPanel, m_pLanguageBar}, {400, 130}, Qt::Vertical);

    // The same user-right test also disables the norms panel command in OnFrameCmdMsg.
    if (g_Settings.GetUserRight(UR_NORMS) != 2)
        AddCatalogTabs();

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerInterval);
    connect(m_pTimer, &QTimer::timeout, this, &CMainFrame::OnTimer);
    m_pTimer->start();

    // Any number of ScheduleCommandUpdate calls before control returns to the event loop lead to a
    // single UpdateCommandStates.
    m_pCommandUpdate = new QTimer(this);
    m_pCommandUpdate->setSingleShot(true);
    m_pCommandUpdate->setInterval(0);
    connect(m_pCommandUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    // The active view takes part in command routing, so each focus change can change command
    // states.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::ScheduleCommandUpdate);
    ScheduleCommandUpdate();
    return true;
}

bool CMainFrame::CreateToolBar()
{
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QString::number(kIdToolbarWindow));
    m_pToolBar->setIconSize(QSize(16, 15));
    // The tooltips are the estimate menu's texts of the commands.
    const std::unique_ptr<QMenu> texts(LoadMainMenu(kIdrEstimate, nullptr));
    const std::vector<int> buttons = ToolbarButtons(kIdToolbarMain);
    // An empty button list makes toolbar creation, and so the frame, fail.
    if (buttons.empty())
        return false;
    for (const int command : buttons) {
        // Id 0 stands for a separator.
        if (command == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        // A command missing from the menu gets an empty tooltip.
        const QAction *item = FindMenuCommand(texts.get(), command);
        auto *action = new QAction(ToolbarCommandImage(kIdToolbarMain, command),
                                   item ? MenuTextToTip(item->text()) : QString(), m_pToolBar);
        action->setData(command);
        action->setObjectName(QString::number(command));
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        // The object name "button<id>" is what OnToolbarDropDown searches for.
        if (command == kCmdEditUndo || command == kCmdEditRedo) {
            auto *button = new CDropDownButton(m_pToolBar, [this, command] { OnToolbarDropDown(command); });
            button->setDefaultAction(action);
            button->setObjectName(QStringLiteral("button%1").arg(command));
            m_pToolBar->addWidget(button);
        } else {
            m_pToolBar->addAction(action);
        }
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

void CMainFrame::AddCatalogTabs()
{
    const CCatalogPaneClasses classes = ::GetCatalogPaneClasses();
    m_pNormsPanel->AddView(LoadString(kIdsNormsTab), classes.norms, CTabControlBar::kDetailPane, QStringLiteral(" "));
    m_pNormsPanel->AddView(LoadString(kIdsPricesTab), classes.prices, CTabControlBar::kDetailPane, QStringLiteral(" "));
    m_pNormsPanel->AddView(LoadString(kIdsTemplatesTab), classes.favourites, CTabControlBar::kFilterCombo,
                           LoadString(kIdsSortBy));
    // Indices 0 to 2 follow the order of the AddView calls above.
    m_pNormsTree = m_pNormsPanel->GetPageView(0);
    m_pPricesTree = m_pNormsPanel->GetPageView(1);
    m_pTemplatesTree = m_pNormsPanel->GetPageView(2);
    // Only pages that implement ICatalogPane are filled.
    for (QWidget *tree : {m_pNormsTree.data(), m_pPricesTree.data(), m_pTemplatesTree.data()})
        if (auto *pane = dynamic_cast<ICatalogPane *>(tree))
            pane->FillPane();
}

// Menus.

namespace {

void ForEachCommand(QMenu *menu, const std::function<void(QAction *)> &visit)
{
    // Submenus are walked recursively, and separators are skipped, so the visitor gets only
    // command entries.
    for (QAction *action : menu->actions()) {
        if (action->menu())
            ForEachCommand(action->menu(), visit);
        else if (!action->isSeparator())
            visit(action);
    }
}

} // namespace

QMenu *CMainFrame::LoadMenu(int menuId)
{
    // The menu is parented to the frame.
    QMenu *menu = LoadMainMenu(menuId, this);
    SetMenuImagesFromToolbar(menu, kIdToolbarMain);
    const std::function<void(QMenu *)> connectPopups = [&](QMenu *popup) {
        for (QAction *action : popup->actions())
            if (QMenu *sub = action->menu()) {
                // Each submenu, at any depth, refreshes itself just before it shows; the top menu
                // is not connected, since its own actions go straight onto the menu bar.
                connect(sub, &QMenu::aboutToShow, this, [this, sub] { OnInitMenuPopup(sub); });
                connectPopups(sub);
            }
    };
    connectPopups(menu);
    ForEachCommand(menu, [this](QAction *action) {
        const int command = action->data().toInt();
        if (command == kCmdFileMruFirst)
            action->setProperty(kMruPlaceholder, true);
        // Each command entry runs OnCommand with the id held in its data.
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    });
    return menu;
}

void CMainFrame::ReplaceMenu(QMenu *&kept, QMenu *menu)
{
    // A menu that is on the bar is taken off first, so the bar holds none of the actions about to
    // be deleted.
    if (kept == m_pCurrentMenu)
        ShowMenu(nullptr);
    delete kept;
    kept = menu;
}

QMenu *CMainFrame::BuildDocumentMenu(int kind)
{
    // Kind 0 gives the estimate menu; any other kind gives the summary menu.
    QMenu *&kept = kind == 0 ? m_pDocumentMenu : m_pSummaryMenu;
    ReplaceMenu(kept, LoadMenu(kind == 0 ? kIdrEstimate : kIdrSummary));
    return kept;
}

QMenu *CMainFrame::BuildDefaultMenu()
{
    ReplaceMenu(m_pDefaultMenu, LoadMenu(kIdrMainFrame));
    return m_pDefaultMenu;
}

void CMainFrame::SetDefaultMenu(QMenu *menu)
{
    m_pDefaultMenu = menu;
    // The menu bar is then chosen again for the active window.
    OnActiveChildChanged(nullptr);
}

void CMainFrame::ShowMenu(QMenu *menu)
{
    // An unchanged menu leaves the bar as it is, with no rebuild and no update.
    if (menu == m_pCurrentMenu)
        return;
    // Clearing the bar only removes the actions from it; they stay owned by their menu.
    menuBar()->clear();
    m_pCurrentMenu = menu;
    if (menu)
        for (QAction *action : menu->actions())
            menuBar()->addAction(action);
    ScheduleCommandUpdate();
}

void CMainFrame::OnInitMenuPopup(QMenu *popup)
{
    if (!popup)
        return;
    // Recent files come first, so the new entries get their states in the loop below.
    RefreshRecentFiles(popup);
    for (QAction *action : popup->actions())
        if (!action->menu() && !action->isSeparator())
            UpdateAction(action, true);
    BuildTemplatesMenu(popup, false);
}

void CMainFrame::RefreshRecentFiles(QMenu *popup)
{
    QAction *placeholder = nullptr;
    // actions() returns a copy of the list, so old entries can be deleted while it is walked.
    for (QAction *action : popup->actions()) {
        if (action->property(kMruPlaceholder).toBool())
            placeholder = action;
        else if (action->property(kMruEntry).toBool())
            delete action;
    }
    if (!placeholder)
        return;
    const QStringList files = m_pApp ? m_pApp->GetRecentFiles() : QStringList();
    // The placeholder shows only while the list is empty.
    placeholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const int command = kCmdFileMruFirst + i;
        // The second file gets "&2 " before its path and the command kCmdFileMruFirst + 1; entries
        // go in before the placeholder in list order.
        auto *entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), popup);
        entry->setData(command);
        entry->setObjectName(QString::number(command));
        entry->setProperty(kMruEntry, true);
        connect(entry, &QAction::triggered, this, [this, command] { OnCommand(command); });
        popup->insertAction(placeholder, entry);
    }
}

// Commands.

void CMainFrame::UpdateAction(QAction *action, bool menuEntry)
{
    const int command = action->data().toInt();
    // Entries without a command id, such as the toolbar's widget actions, are left as they are.
    if (command == 0)
        return;
    CCmdUI ui;
    // A command that no handler claims is disabled.
    if (!OnCmdMsg(command, &ui))
        ui.enabled = false;
    action->setEnabled(ui.enabled);
    action->setCheckable(ui.checkable);
    if (ui.checkable)
        action->setChecked(ui.checked);
    // The keys stay the entry's shortcut; the text is what comes before them.
    if (menuEntry && ui.hasText)
        action->setText(ui.text.section(QLatin1Char('\t'), 0, 0).trimmed());
}

void CMainFrame::UpdateCommandStates()
{
    // The undo and redo buttons sit in widget actions that carry no id, so their actions are
    // reached only by the button loop below. Plain actions also have a button whose default action
    // is the same action, so those are updated twice.
    if (m_pToolBar)
        for (QAction *action : m_pToolBar->actions())
            UpdateAction(action);
    if (m_pToolBar)
        for (auto *button : m_pToolBar->findChildren<QToolButton *>())
            if (QAction *action = button->defaultAction())
                UpdateAction(action);
    if (m_pCurrentMenu)
        ForEachCommand(m_pCurrentMenu, [this](QAction *action) { UpdateAction(action, true); });
}

void CMainFrame::ScheduleCommandUpdate()
{
    // Once the destructor has begun, no update is scheduled.
    if (m_end.Reached("CMainFrame::ScheduleCommandUpdate"))
        return;
    if (m_pCommandUpdate)
        m_pCommandUpdate->start();
}

bool CMainFrame::OnCmdMsg(int command, CCmdUI *ui)
{
    // The first handler that claims the command wins: the active view, then the frame, then the
    // application.
    if (CDocView *view = GetActiveChildView(); view && view->OnCmdMsg(command, ui))
        return true;
    if (OnFrameCmdMsg(command, ui))
        return true;
    return m_pApp && m_pApp->OnCmdMsg(command, ui);
}

void CMainFrame::OnCommand(int command)
{
    CCmdUI ui;
    // The first call passes a CCmdUI and only asks for the state; the second passes null and runs
    // the command. A command that is not handled or is disabled does nothing.
    if (!OnCmdMsg(command, &ui) || !ui.enabled)
        return;
    OnCmdMsg(command, nullptr);
    ScheduleCommandUpdate();
}

void CMainFrame::ToggleDock(QWidget *bar)
{
    // Hidden becomes shown, and shown becomes hidden.
    bar->setVisible(bar->isHidden());
}

bool CMainFrame::OnFrameCmdMsg(int command, CCmdUI *ui)
{
    switch (command) {
    case kCmdViewToolbar:
        if (ui)
            ui->SetCheck(!m_pToolBar->isHidden());
        else
            ToggleDock(m_pToolBar);
        return true;
    case kCmdViewStatusBar:
        if (ui)
            ui->SetCheck(!statusBar()->isHidden());
        else
            ToggleDock(statusBar());
        return true;
    case kCmdToggleNormsPanel: {
        // With the right at 2 the command is disabled and unchecked, and running it anyway only
        // hides the panel.
        const bool allowed = g_Settings.GetUserRight(UR_NORMS) != 2;
        if (ui) {
            ui->Enable(allowed);
            ui->SetCheck(allowed && !m_pNormsPanel->isHidden());
        } else if (!allowed) {
            HideNormsPanel();
        } else {
            ToggleDock(m_pNormsPanel);
        }
        return true;
    }
    case kCmdToggleLanguageBar: {
        // Without language modules the command is disabled, but running it still toggles the bar.
        const bool modules = HasLanguageModules();
        if (ui) {
            ui->Enable(modules);
            ui->SetCheck(modules && !m_pLanguageBar->isHidden());
        } else {
            ToggleDock(m_pLanguageBar);
        }
        return true;
    }
    case kCmdToggleFindBar:
        if (ui)
            ui->SetCheck(IsFindBarVisible());
        else
            ToggleFindBar();
        return true;
    case kCmdWindowCascade:
    case kCmdWindowTile:
        // Cascade and tile are enabled only while at least one document window exists.
        if (ui)
            ui->Enable(!m_pMdiArea->subWindowList().isEmpty());
        else if (command == kCmdWindowCascade)
            m_pMdiArea->cascadeSubWindows();
        else
            m_pMdiArea->tileSubWindows();
        return true;
    case kCmdAppExit:
        // close() runs closeEvent, so the save questions still come first.
        if (!ui)
            close();
        return true;
    default:
        // Any other command goes on to OnMainCommand.
        return OnMainCommand(command, ui);
    }
}

void CMainFrame::OnToolbarDropDown(int command)
{
    // The button is found by the name CreateToolBar gave it, or is null; receivers get it to place
    // the history popup.
    QToolButton *button =
        m_pToolBar ? m_pToolBar->findChild<QToolButton *>(QStringLiteral("button%1").arg(command)) : nullptr;
    emit ToolbarDropDown(command, button);
}

void CMainFrame::ConnectToolbarDropDown(QObject *receiver, std::function<void(int, QToolButton *)> call)
{
    // The receiver is the connection's context, so the call stops when the receiver is destroyed.
    connect(this, &CMainFrame::ToolbarDropDown, receiver, std::move(call));
}

CMultiDocTemplate *CMainFrame::GetDocTemplate(int resourceId) const
{
    // Without an application passed at construction, the global one is used.
    CVelmApp *app = m_pApp ? m_pApp : CVelmApp::GetApp();
    return app ? app->GetDocTemplate(resourceId) : nullptr;
}

std::vector<CVelmDoc *> CMainFrame::GetTemplateDocuments(int resourceId) const
{
    const CMultiDocTemplate *docTemplate = GetDocTemplate(resourceId);
    return docTemplate ? docTemplate->GetDocuments() : std::vector<CVelmDoc *>();
}

CVelmDoc *CMainFrame::OpenDocumentFile(const QString &path)
{
    CVelmApp *app = m_pApp ? m_pApp : CVelmApp::GetApp();
    return app ? app->OpenDocumentFile(path) : nullptr;
}

CVelmDoc *CMainFrame::OpenTemplateDocument(int resourceId, const QString &path)
{
    CMultiDocTemplate *docTemplate = GetDocTemplate(resourceId);
    return docTemplate ? docTemplate->OpenDocumentFile(path, true) : nullptr;
}

// Bars.

void CMainFrame::ShowCatalogTab(const QMetaObject &paneClass)
{
    m_pNormsPanel->SetActiveView(paneClass, false);
}

void CMainFrame::ToggleFindBar()
{
    if (IsFindBarVisible()) {
        m_pFindBar->hide();
        // Hiding the find bar gives the keyboard back to the document.
        FocusActiveView();
    } else {
        m_pFindBar->show();
    }
}

bool CMainFrame::IsFindBarVisible() const
{
    return m_pFindBar && !m_pFindBar->isHidden();
}

void CMainFrame::ShowLanguageRecord(CCatalogCursor &record, int kind)
{
    m_pLanguageBar->ShowRecordLanguages(record, kind);
}

void CMainFrame::ShowLanguageNode(pugi::xml_node node, int kind)
{
    m_pLanguageBar->ShowNodeLanguages(node, kind);
}

void CMainFrame::HideNormsPanel()
{
    m_pNormsPanel->hide();
}

void CMainFrame::HideLanguageBar()
{
    m_pLanguageBar->hide();
}

void CMainFrame::SaveBarState()
{
    m_bBarStateSaved = true;
    for (QDockWidget *bar : {static_cast<QDockWidget *>(m_pNormsPanel), static_cast<QDockWidget *>(m_pLanguageBar),
                             static_cast<QDockWidget *>(m_pFindBar)}) {
        const int id = bar->objectName().toInt();
        BarSizes &sizes = m_barSizes[id];
        // A hidden bar keeps its previous sizes; a visible one updates the size that matches its
        // placement (floating, top or bottom, or side). All three sizes are written every time.
        if (!bar->isHidden()) {
            const Qt::DockWidgetArea area = dockWidgetArea(bar);
            if (bar->isFloating())
                sizes.floating = bar->size();
            else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
                sizes.horz = bar->size();
            else
                sizes.vert = bar->size();
        }
        const QString section = BarSection(id);
        WriteSize(section, "sizeHorz", sizes.horz);
        WriteSize(section, "sizeVert", sizes.vert);
        WriteSize(section, "sizeFloat", sizes.floating);
    }
    // The whole dock layout is stored as base64 text and flushed to the profile at once.
    WriteProfileString(QLatin1String(kBarStateSection), QStringLiteral("State"),
                       QString::fromLatin1(saveState().toBase64()));
    ProfileFlush();
}

void CMainFrame::LoadBarState()
{
    for (QDockWidget *bar : {static_cast<QDockWidget *>(m_pNormsPanel), static_cast<QDockWidget *>(m_pLanguageBar),
                             static_cast<QDockWidget *>(m_pFindBar)}) {
        const int id = bar->objectName().toInt();
        const QString section = BarSection(id);
        BarSizes &sizes = m_barSizes[id];
        // All sizes are read before the layout is restored, then the size that matches each bar's
        // restored placement is applied: width for side docks, height for top and bottom docks.
        sizes.horz = ReadSize(section, "sizeHorz");
        sizes.vert = ReadSize(section, "sizeVert");
        sizes.floating = ReadSize(section, "sizeFloat");
    }
    const QString state = GetProfileString(QLatin1String(kBarStateSection), QStringLiteral("State"));
    // Without a stored layout, the layout built in OnCreate stays.
    if (!state.isEmpty())
        restoreState(QByteArray::fromBase64(state.toLatin1()));
    for (QDockWidget *bar : {static_cast<QDockWidget *>(m_pNormsPanel), static_cast<QDockWidget *>(m_pLanguageBar),
                             static_cast<QDockWidget *>(m_pFindBar)}) {
        const BarSizes &sizes = m_barSizes[bar->objectName().toInt()];
        const Qt::DockWidgetArea area = dockWidgetArea(bar);
        if (bar->isFloating()) {
            if (sizes.floating.isValid())
                bar->resize(sizes.floating);
        } else if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            if (sizes.vert.isValid())
                resizeDocks({bar}, {sizes.vert.width()}, Qt::Horizontal);
        } else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) {
            if (sizes.horz.isValid())
                resizeDocks({bar}, {sizes.horz.height()}, Qt::Vertical);
        }
    }
}

// The active document window.

CChildFrame *CMainFrame::GetActiveChildFrame() const
{
    return m_pMdiArea ? qobject_cast<CChildFrame *>(m_pMdiArea->currentSubWindow()) : nullptr;
}

CDocView *CMainFrame::GetActiveChildView() const
{
    const CChildFrame *frame = GetActiveChildFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

CDocView *CMainFrame::GetActiveVelmView() const
{
    const CChildFrame *frame = GetActiveChildFrame();
    // Only windows of the estimate template count; other templates give no view.
    return frame && frame->GetDocTemplate() && frame->GetDocTemplate()->GetResourceId() == kIdrEstimate
               ? frame->GetActiveView()
               : nullptr;
}

CVelmDoc *CMainFrame::GetActiveVelmDoc() const
{
    const CChildFrame *frame = GetActiveChildFrame();
    // A document window of any template counts.
    return frame ? frame->GetDocument() : nullptr;
}

void CMainFrame::OnActiveChildChanged(QMdiSubWindow *)
{
    if (m_end.Reached("CMainFrame::OnActiveChildChanged"))
        return;
    // The window that was active stays current while the program is in the background.
    const CChildFrame *frame = GetActiveChildFrame();
    // The default menu is used unless the active window's template has a shared menu.
    QMenu *menu = m_pDefaultMenu;
    if (frame && frame->GetDocTemplate() && frame->GetDocTemplate()->GetSharedMenu())
        menu = frame->GetDocTemplate()->GetSharedMenu();
    ShowMenu(menu);
    UpdateFrameTitle();
    ScheduleCommandUpdate();
}

void CMainFrame::UpdateFrameTitle()
{
    QString title = LoadString(kIdsProgramTitle);
    if (const CChildFrame *frame = GetActiveChildFrame(); frame && frame->GetDocument()) {
        const QString document = frame->windowTitle();
        // A maximized child titled "Tāme1*" gives the program title, then " - [Tāme1*]"; a normal
        // child gives " - Tāme1*" instead.
        title += frame->isMaximized() ? QStringLiteral(" - [%1]").arg(document) : QStringLiteral(" - ") + document;
    }
    if (windowTitle() != title)
        setWindowTitle(title);
}

// Placement.

void CMainFrame::OnSize()
{
    if (!m_pApp)
        return;
    const Qt::WindowStates state = windowState();
    // The launch state is 1 only when the window is maximized and not minimized.
    m_pApp->SetLaunchState((state & Qt::WindowMaximized) && !(state & Qt::WindowMinimized) ? 1 : 0);
    // The rectangle is recorded only in the normal state, so it stays the place the window returns
    // to.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_pApp->SetLaunchRect(geometry());
}

void CMainFrame::OnMove()
{
    // normalGeometry gives the restored place even while the window is maximized.
    if (m_pApp && !(windowState() & Qt::WindowMinimized))
        m_pApp->SetLaunchRect(normalGeometry());
}

void CMainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Resizes before the window is shown do not overwrite the stored placement.
    if (isVisible())
        OnSize();
}

void CMainFrame::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (isVisible())
        OnMove();
}

void CMainFrame::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible())
        OnSize();
    // Coming back to the program, the keyboard goes to the document.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FocusActiveView();
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // A cancelled or failed save keeps the program open, with nothing closed and nothing stored.
    if (m_pApp && !m_pApp->SaveAllModified()) {
        event->ignore();
        return;
    }
    if (m_pApp)
        m_pApp->CloseAllDocuments();
    // Saving here sets m_bBarStateSaved, so the destructor does not save again.
    SaveBarState();
    QMainWindow::closeEvent(event);
}
