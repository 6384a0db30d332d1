/*
 * Starts the whole application on the sample estimate with the estimate view registered, then
 * checks the opened window. The information list must show the grand total, the view must be at
 * least its layout's base size, and the tree must have focus. A screenshot is saved, and modified
 * flags are cleared before exit.
 */
#include "TreeListTestSupport.h"
#include "common/FindControl.h"
#include "shell/app/VelmApp.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/StyledListCtrl.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The program opens the sample estimate in its estimate view: the
// information list shows the grand total, and the window fits the form.
TEST(EstimateWindow, TheSampleOpensInTheEstimateViewWithItsGrandTotal)
{
    CVelmApp app;
    // Registers CVelmView as the view for estimate documents, so the main frame holds one that
    // findChild can reach.
    app.SetViewClass(kIdrEstimate, &CVelmView::staticMetaObject);
    ASSERT_TRUE(app.InitInstance({SamplePath(QStringLiteral("sample_estimate.vrv"))}, true));
    ASSERT_EQ(app.GetFailedFileCount(), 0);
    // Lets the queued events run so the view and its controls are built before they are looked up.
    QApplication::processEvents();
    auto *view = app.GetMainFrame()->findChild<CVelmView *>();
    ASSERT_NE(view, nullptr);
    auto *info = FindControl<CStyledListCtrl>(view, kIdcInfoList);
    ASSERT_NE(info, nullptr);
    QString total = info->GetItemText(1, 1);
    // Group separators may be spaces, no-break spaces or narrow no-break spaces depending on
    // locale, so all of them are stripped before the first eight characters are compared.
    EXPECT_EQ(total.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]"))).left(8),
              QStringLiteral("10593.33"))
        << info->GetItemText(1, 1).toStdString();
    EXPECT_GE(view->width(), view->GetLayout()->GetBaseSize().width());
    EXPECT_GE(view->height(), view->GetLayout()->GetBaseSize().height());
    EXPECT_EQ(view->GetFocusControl(), view->GetTree());
    SaveScreenshot(app.GetMainFrame(), QStringLiteral("estimate_window"));
    // Clears the modified flags on every open estimate, so that exiting does not treat them as
    // unsaved.
    for (CVelmDoc *doc : app.GetDocTemplate(kIdrEstimate)->GetDocuments())
        doc->SetModifiedFlag(false);
    app.ExitInstance();
}
