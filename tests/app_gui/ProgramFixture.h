#pragma once

// The whole program as its main builds it, offscreen: every library
// registered, every document template with its view, the sample estimate
// open. Windows that a command opens are caught and closed again.

#include "app/ProgramParts.h"
#include "actualcost/gui/DeFactoViewOrder.h"
#include "catalog/gui/CatalogLibrary.h"
#include "common/TestSupport.h"
#include "core/GlobalSettings.h"
#include "docdialogs/DocDialogsLibrary.h"
#include "docdialogs/VelmViewMultiple.h"
#include "docdialogs/VelmViewReport.h"
#include "document/VelmDoc.h"
#include "exchange/gui/ImportWizard.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "settings/SettingsLibrary.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/DocView.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainMenuIds.h"
#include "tracking/gui/TrackingLibrary.h"
#include "view/UndoDropDown.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A copy of a sample document of the program's folder, in a fresh folder.
inline QString CopyProgramSample(const QString &sample)
{
    const QString path = MakeTestDir(QStringLiteral("program-docs")) + QLatin1Char('/') + sample;
    QFile::remove(path);
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/samples/") + sample, path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// The menu bar's command entry of the command, in any popup; null when
// the menu bar shows none. Each popup on the way is told it is about to
// show, as a user's click would, so that its entries take their states.
inline QAction *FindMenuBarAction(CMainFrame *frame, int command)
{
    const std::function<QAction *(QMenu *)> search = [&](QMenu *menu) -> QAction * {
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (QMenu *sub = action->menu()) {
                if (QAction *found = search(sub))
                    return found;
            } else if (!action->isSeparator() && action->data().toInt() == command) {
                return action;
            }
        }
        return nullptr;
    };
    for (QAction *top : frame->menuBar()->actions())
        if (QMenu *menu = top->menu())
            if (QAction *found = search(menu))
                return found;
    return nullptr;
}

// A top-level window that a command opened.
struct OpenedWindow
{
    QString className;
    QString objectName;
    // The window's own contents, read while it was open.
    QStringList childObjectNames;
};

// Runs what opens windows and closes every modal window that shows up on
// the way (a dialog's own dialogs too), newest first; a non-modal window
// that stays open afterwards is closed too. Returns them in the order they
// opened. inspect, when given, sees each window while it is open.
inline std::vector<OpenedWindow> RunAndCloseWindows(const std::function<void()> &run,
                                                    const std::function<void(QWidget *)> &inspect = {})
{
    std::vector<OpenedWindow> opened;
    QList<QPointer<QWidget>> seen;
    QList<QWidget *> before;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            before << widget;
    const auto record = [&](QWidget *window) {
        if (seen.contains(window))
            return;
        seen << window;
        OpenedWindow entry{QString::fromLatin1(window->metaObject()->className()), window->objectName(), {}};
        for (QObject *child : window->findChildren<QObject *>())
            if (!child->objectName().isEmpty())
                entry.childObjectNames << child->objectName();
        if (inspect)
            inspect(window);
        opened.push_back(entry);
    };
    const auto close = [](QWidget *window) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    };
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            record(modal);
            close(modal);
        }
    });
    timer.start();
    run();
    timer.stop();
    QCoreApplication::processEvents();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !before.contains(widget) && !qobject_cast<QMenu *>(widget)) {
            record(widget);
            close(widget);
        }
    QCoreApplication::processEvents();
    return opened;
}

// The user's rights as a report server reads them from the profile, for a
// scope.
class ScopedRights
{
public:
    explicit ScopedRights(std::initializer_list<std::pair<UserRight, int>> rights)
    {
        for (const auto &[right, value] : rights) {
            m_names << QLatin1String(kUserRightNames[right]);
            WriteProfileInt(QString::fromLatin1(kLocalSettings), m_names.constLast(), value);
        }
        Reload();
    }
    ~ScopedRights()
    {
        for (const QString &name : std::as_const(m_names))
            ProfileRemoveValue(QString::fromLatin1(kLocalSettings), name);
        Reload();
        g_Settings.SetVariant(CGlobalSettings::Variant::Program);
    }

private:
    static void Reload()
    {
        g_Settings.SetVariant(CGlobalSettings::Variant::ReportServer);
        g_Settings.Load(SourceLoadMain, false, true);
    }
    QStringList m_names;
};

class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As the program's main: each library registers what it serves.
        static const bool registered = [] {
            RegisterProgramCommands(Commands());
            return true;
        }();
        (void)registered;
        app = std::make_unique<CVelmApp>();
        SetProgramViewClasses(*app);
        ASSERT_TRUE(app->InitInstance({CopyProgramSample(QStringLiteral("sample_estimate.vrv"))}, true));
        ASSERT_EQ(app->GetFailedFileCount(), 0);
        frame = app->GetMainFrame();
        InstallUndoDropDown(frame);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (!app)
            return;
        for (CVelmDoc *doc : app->GetOpenDocuments())
            doc->SetModifiedFlag(false);
        app->ExitInstance();
        app.reset();
    }

    // Makes the window of the view of that class the active one.
    CDocView *ActivateViewOf(const QMetaObject &viewClass)
    {
        for (QMdiSubWindow *window : frame->GetMdiArea()->subWindowList()) {
            auto *child = qobject_cast<CChildFrame *>(window);
            CDocView *view = child ? child->GetActiveView() : nullptr;
            if (view && view->metaObject()->inherits(&viewClass)) {
                frame->GetMdiArea()->setActiveSubWindow(window);
                QCoreApplication::processEvents();
                return view;
            }
        }
        return nullptr;
    }

    CScriptedMessages messages;
    std::unique_ptr<CVelmApp> app;
    CMainFrame *frame = nullptr;
};
