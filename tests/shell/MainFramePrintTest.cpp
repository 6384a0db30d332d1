// The sample estimate in the main frame: previewed, printed to a PDF file
// and exported as HTML through the real report engine and scenarios.
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "core/DocumentKind.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "print/HtmlExport.h"
#include "print/PrintJob.h"
#include "print/ReportInParam.h"
#include "shell/app/VelmApp.h"
#include "shell/common/FrameServices.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/MainFrame.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/MultiPagePreviewView.h"
#include "shell/printing/ReportExport.h"
#include "shell/printing/ViewPRN.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QStringDecoder>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(MainFramePrint, TheSampleEstimatePreviewsPrintsAndExports)
{
    const QString folder = MakeTestDir(QStringLiteral("main-frame-print"));
    const QString path = folder + QStringLiteral("/sample.vrv");
    // The sample is copied into a fresh test folder and made owner-writable, so the document can
    // be opened and changed without touching the source copy.
    QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    // Records the texts of message boxes; the last one is checked after the export.
    CScriptedMessages messages;
    CMainFrame *frame = app.GetMainFrame();
    frame->resize(1000, 700);
    ASSERT_TRUE(app.OpenDocumentFile(path));
    // The estimate's calculator, as its grid view will attach it.
    CVelmDoc *doc = frame->GetActiveVelmDoc();
    ASSERT_NE(doc, nullptr);
    // The tree and calculator live on this stack frame while the document only holds a pointer to
    // the calculator, so it is detached again before the test ends.
    CDomEstimateTree tree(*doc);
    CEstimateCalc calc;
    calc.Attach(doc, &tree);
    // Subcontractors are updated and totals calculated before the calculator is handed to the
    // document, so every report below reads computed values.
    calc.UpdateAllSubcontractors();
    calc.Calculate();
    doc->SetCalculator(&calc);

    // The LBN local estimate chosen in the print dialog.
    int scenario = 0, profile = 0;
    {
        // The dialog is only used to read the scenario and profile of a layout; it is rejected, so
        // nothing is printed from it.
        CCustomizedPrintDialog dialog(pkDocument, frame);
        auto *tree = FindControl<QTreeWidget>(&dialog, kIdcPrintTree);
        QTreeWidgetItem *lbn = nullptr;
        QStringList names;
        // Only the first top-level entry that matches both texts and has children is taken, and
        // its first child is the layout; every top-level name is collected for the failure
        // message.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *top = tree->topLevelItem(i);
            names << top->text(0);
            if (!lbn && top->text(0).startsWith(QStringLiteral("LBN")) &&
                top->text(0).contains(QStringLiteral("Lokālā tāme")) && top->childCount() > 0)
                lbn = top->child(0);
        }
        ASSERT_NE(lbn, nullptr) << names.join(", ").toStdString();
        tree->setCurrentItem(lbn);
        // Scenario and profile of the selected layout, used for the HTML export below.
        dialog.GetSelectedLayout(scenario, profile);
        dialog.reject();
    }

    // Through the frame's services, as its commands reach the output.
    FrameServices().PreviewReportView(pkDocument, nullptr, 0);
    CViewPRN *view = frame->GetPrintView();
    EXPECT_EQ(view->GetRequest().kind, pkDocument);
    EXPECT_EQ(view->GetRequest().doc, doc);
    ASSERT_TRUE(view->IsPreviewOpen());
    ASSERT_NE(view->GetPreviewView()->GetJob(), nullptr);
    EXPECT_GE(view->GetPreviewView()->GetLastPage(), 1);
    frame->show();
    // The frame is shown and pending events processed so the screenshot has painted content.
    QCoreApplication::processEvents();
    SaveScreenshot(frame, QStringLiteral("MainFrame_preview_sample"));
    view->ClosePreview();
    // Closing the preview must put the MDI area back as the frame's central widget.
    EXPECT_EQ(frame->centralWidget(), static_cast<QWidget *>(frame->GetMdiArea()));

    const QString pdf = folder + QStringLiteral("/sample.pdf");
    // Instead of a modal run, the dialog gets the PDF path filled in and is accepted, returning
    // what an accepted dialog returns, so printing runs without user input.
    CViewPRN::SetDialogRunner([&](CCustomizedPrintDialog &dialog) {
        auto *printer = FindControl<QComboBox>(&dialog, kIdcPrintPrinter);
        printer->setCurrentIndex(printer->findData(QString()));
        FindControl<QLineEdit>(&dialog, kIdcPrintPdfPath)->setText(pdf);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    FrameServices().PrintReportView(pkDocument, nullptr, 0);
    // Resetting the runner lets later code get the real dialog again.
    CViewPRN::SetDialogRunner(nullptr);
    ASSERT_GE(PdfPageCount(pdf), 1);
    QString printed;
    // The text of every page is joined, so the row is found on whichever page it lands.
    for (int page = 1; page <= PdfPageCount(pdf); ++page)
        printed += PdfPageText(pdf, page);
    EXPECT_TRUE(printed.contains(QStringLiteral("Vecā jumta seguma demontāža"))) << printed.toStdString();

    CExportChoices choices;
    choices.scenarioId = scenario;
    choices.profileId = profile;
    choices.path = folder + QStringLiteral("/sample.xls");
    // Exported with the scenario and profile read from the print dialog.
    ExportReportHtml(ActivePrintRequest(pkDocument), nullptr, 0, choices);
    QFile html(choices.path);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // The exported file is decoded as windows-1257, and the expected text is escaped the way HTML
    // export writes it before being searched for.
    QStringDecoder decoder("windows-1257");
    const QString text = decoder.decode(html.readAll());
    EXPECT_TRUE(text.contains(EscapeHtml(QStringLiteral("Vecā jumta seguma demontāža"))))
        << text.right(3000).toStdString();
    // The export ends with a message that names the file written.
    EXPECT_TRUE(messages.LastText().contains(choices.path)) << messages.LastText().toStdString();

    // The calculator is detached before it and the tree are destroyed, then the app shuts down.
    doc->SetCalculator(nullptr);
    app.ExitInstance();
}
