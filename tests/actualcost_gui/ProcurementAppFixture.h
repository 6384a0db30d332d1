/*
 * Test fixture, run once per SQL engine, that starts the whole application on a scratch database.
 * SetUp points the de_facto connection at the database, installs the default frame services,
 * registers the actual-cost library commands, maps the estimate and order resources to their view
 * classes and starts the main frame. TearDown closes the sheet, clears modified flags, exits the
 * app and then undoes the services, connection and profile value, so no state passes into the next
 * test.
 */
#pragma once

// The program's application with the actual-cost sheet and the
// procurement-order view registered, on a scratch database of the engine.
#include "actualcost/DeFactoConnection.h"
#include "actualcost/gui/ActualCostLibrary.h"
#include "actualcost/gui/DeFactoIepirkumiDlg.h"
#include "actualcost/gui/DeFactoViewOrder.h"
#include "common/ScopedProfileValue.h"
#include "common/TestDatabase.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/MainFrame.h"
#include "view/VelmView.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

class ProcurementAppTest : public ::testing::TestWithParam<SqlEngine>
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<CScratchDatabase>(GetParam());
        // When the engine is unavailable the test is skipped rather than failed. TearDown still
        // runs, and its null checks on frame and app cover this case.
        if (!scratch->Available())
            GTEST_SKIP() << EngineName(GetParam()) << " is not available";
        connection =
            std::make_unique<ScopedProfileValue>(QStringLiteral("de_facto_connection"), scratch->ConnectionString());
        ResetDeFactoConnection();
        // On failure the connection's error text is printed with the assertion.
        ASSERT_NE(DeFactoConnection(), nullptr) << qPrintable(DeFactoConnectionError());
        InstallFrameServices(nullptr);
        // Library commands go into the shared registry before the app is created.
        RegisterActualCostLibrary(Commands());
        app = std::make_unique<CVelmApp>();
        // View classes are bound to resource ids before InitInstance, so documents of those kinds
        // open with these views.
        app->SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
        app->SetViewClass(kIdrOrder, &CDeFactoViewOrder::staticMetaObject);
        ASSERT_TRUE(app->InitInstance({}, true));
        frame = app->GetMainFrame();
        frame->resize(1200, 800);
        // Scripted message answers are created last and released first in TearDown.
        messages = std::make_unique<CScriptedMessages>();
    }
    void TearDown() override
    {
        if (frame && frame->GetDeFactoSheet())
            frame->GetDeFactoSheet()->close();
        messages.reset();
        if (app) {
            // Modified flags are cleared so ExitInstance finds no unsaved document to ask about.
            for (CVelmDoc *doc : app->GetOpenDocuments())
                doc->SetModifiedFlag(false);
            app->ExitInstance();
            app.reset();
        }
        // The order is the reverse of SetUp: services, then connection, then the profile value the
        // connection was read from.
        InstallFrameServices(nullptr);
        ResetDeFactoConnection();
        connection.reset();
    }
    CDeFactoIepirkumiDlg *ProcurementPage() const
    {
        CPropertySheetVelm *sheet = frame->GetDeFactoSheet();
        // The procurement page is the sheet's child named 1562, and the result is null when no
        // sheet is open.
        return sheet ? sheet->findChild<CDeFactoIepirkumiDlg *>(QStringLiteral("1562")) : nullptr;
    }

    std::unique_ptr<CScratchDatabase> scratch;
    std::unique_ptr<ScopedProfileValue> connection;
    std::unique_ptr<CVelmApp> app;
    // Taken from the app and not owned here, so it is only valid while app lives.
    CMainFrame *frame = nullptr;
    std::unique_ptr<CScriptedMessages> messages;
};
