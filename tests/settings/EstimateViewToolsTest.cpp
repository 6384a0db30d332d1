// The overheads page and the wanted-total correction as the estimate view
// opens them, on the sample estimate.

#include "common/FindControl.h"
#include "common/ScopedCommand.h"
#include "common/TestSupport.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/DocPropertiesPage.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalLine.h"
#include "document/UndoHistory.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "print/PrintRequest.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/OptionsVariablesDlg.h"
#include "settings/SettingsIds.h"
#include "settings/SettingsLibrary.h"
#include "settings/TotalCorrectionDlg.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/StyledListCtrl.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a shown estimate view over a document opened from a file, and tears it down again. The
// steps keep an order: the settings library and the settings XML come before the document, the
// document is made active before the view exists, and the frame takes the layout's base size
// before the view gets the document. OnInitialUpdate runs only after the frame is shown, and the
// final processEvents lets queued work settle before a test reads the view.
struct CViewFixture
{
    // The default is the sample estimate; the Ctrl+U test passes the path of a file it has just
    // saved, to reopen that file in a second fixture.
    explicit CViewFixture(const QString &path = SamplePath(QStringLiteral("sample_estimate.vrv")))
    {
        // The item pointer type is registered with Qt's meta-type system, so signals that carry it
        // can go through queued connections.
        qRegisterMetaType<QTreeWidgetItem *>();
        RegisterSettingsLibrary(Commands());
        state.SetSettingsXml(MakeXmlDoc());
        doc = OpenDoc(path);
        state.SetActiveDocument(doc.get());
        view = new CVelmView(&frame);
        frame.resize(view->GetLayout()->GetBaseSize());
        view->resize(frame.size());
        view->SetDocument(doc.get());
        ShowActive(&frame);
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~CViewFixture()
    {
        // The view was handed the raw document pointer, so it is deleted while the document still
        // exists. The two unregisters afterwards leave the command registry without the overheads
        // and total-correction commands before the next fixture registers the library again.
        delete view;
        doc.reset();
        Commands().Unregister(kIdcOverheads);
        Commands().Unregister(kCmdTotalCorrection);
    }
    // Reads column 1 of the info list. The tests use row 1 as the grand total, e.g. 10593.33 on
    // the sample estimate.
    QString Info(int row) const { return FindControl<CStyledListCtrl>(view, kIdcInfoList)->GetItemText(row, 1); }
    // The current position in the undo history. A confirmed command raises it by one; a cancelled
    // one leaves it unchanged.
    int UndoCount() const { return doc->GetUndoHistory().GetCurrent(); }
    // Runs the command; the modal window it opens gets the steps.
    void RunModal(int command, std::function<void(QWidget *)> steps)
    {
        bool ran = false;
        // A zero-delay timer fires inside the event loop of the window the command opens, so the
        // steps run while that window is modal. If no modal window is active when it fires, the
        // steps are skipped and ran stays false, which fails the expectation after RunCommand
        // returns.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ran = modal != nullptr;
            if (modal)
                steps(modal);
        });
        view->RunCommand(command);
        EXPECT_TRUE(ran) << command;
    }

    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    QWidget frame;
    CVelmView *view = nullptr;
};

// Keeps only digits, dots and commas, so a shown total such as "10 593.33 EUR" becomes "10593.33".
// The tests then compare by prefix, whatever spacing or unit text the list adds.
QString Digits(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[^0-9.,]")));
}

// 1025 opens the document settings sheet; a changed number and a changed
// variable are both in the saved file after OK.
TEST(EstimateViewTools, TheDocumentSettingsSheetStoresTheNumberAndAVariable)
{
    CViewFixture f;
    bool ran = false;
    // RunCommand below does not return until the sheet closes, so all checks on the open sheet run
    // here, inside its modal loop.
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        ran = true;
        EXPECT_EQ(sheet->GetPageCount(), 14);
        SaveScreenshot(sheet, QStringLiteral("settings_sheet_document"));
        // The number holds single quotes, so the check on the saved attribute also covers how they
        // go through XML.
        FindControl<QLineEdit>(sheet->GetPage(0), kIdcPropNumber)->setText(QStringLiteral("N-42 'B'"));
        ASSERT_TRUE(sheet->SetActivePage(1));
        auto *variables = qobject_cast<COptionsVariablesDlg *>(sheet->GetPage(1));
        ASSERT_TRUE(variables);
        // Stands in for the end of an in-place edit on row 0, column 1 of the variables list.
        // "2,5" is later read back as 2.5, so a decimal comma is accepted here.
        InPlaceEditNotify notify;
        notify.mask = InPlaceEditNotify::MaskText;
        notify.item = 0;
        notify.subItem = 1;
        notify.text = QStringLiteral("2,5");
        variables->StoreEdit(notify);
        sheet->GetButton(IDOK)->click();
    });
    f.view->RunCommand(kIdcGeneralSettings);
    ASSERT_TRUE(ran);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/saved.vrv");
    // The document is saved and the file is parsed again, so the checks read what was written to
    // disk and not the in-memory DOM.
    ASSERT_TRUE(f.doc->OnSaveDocument(path));
    XmlDocPtr saved = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(path, saved));
    const pugi::xml_node document = XmlSelectNode(*saved, "//document");
    EXPECT_EQ(XmlAttr(document, "nr"), QStringLiteral("N-42 'B'"));
    EXPECT_EQ(ParseNumber(XmlAttr(XmlSelectNode(document, "global_variable[@id='0']"), "value")), 2.5);
}

// The frame's 32812: the program sheet with its sixteen pages.
TEST(EstimateViewTools, TheProgramSettingsSheetOffersItsSixteenPages)
{
    ScopedAppState state;
    RegisterSettingsLibrary(Commands());
    int pages = 0;
    int withIcon = 0;
    QTimer::singleShot(0, [&] {
        // Here the sheet comes straight from the frame services, with no view or document. Each
        // page with a non-null icon is counted, and reject closes the sheet without storing
        // anything.
        if (auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget())) {
            pages = sheet->GetPageCount();
            for (int i = 0; i < pages; ++i)
                withIcon += sheet->GetPage(i)->GetIcon().isNull() ? 0 : 1;
            sheet->reject();
        }
    });
    FrameServices().RunSettingsSheet(kIdsProgramSettingsCaption, nullptr, 0);
    EXPECT_EQ(pages, 16);
    EXPECT_EQ(withIcon, pages);
}

namespace {

// Counts the report requests that reach the frame.
class CPrintRecorder : public CChainedFrameServices
{
public:
    // Wraps whatever frame services are installed at construction, installs itself, and reinstalls
    // the previous ones when destroyed. Declared after the fixture, it is destroyed first.
    CPrintRecorder() : CChainedFrameServices(&FrameServices()), m_previous(&FrameServices())
    {
        InstallFrameServices(this);
    }
    ~CPrintRecorder() override { InstallFrameServices(m_previous); }
    // Only the request kind is recorded. The request is not passed on, so nothing is really
    // printed.
    void PrintReportView(const CPrintRequest &request, QWidget *, int) override { kinds.push_back(request.kind); }

    std::vector<int> kinds;

private:
    CFrameServices *m_previous;
};

} // namespace

// A print asked for on the properties page is carried out although the
// sheet ends without OK, and the print settings stay as they were.
TEST(EstimateViewTools, APrintRequestOutlivesACancelledSheet)
{
    CViewFixture f;
    CPrintRecorder recorder;
    // The print settings are kept as serialized bytes, so any change at all, even in attribute
    // order, shows up in the final comparison.
    const QByteArray printBefore = XmlToUtf8(XmlSelectNode(*f.doc->GetDom(), "//general/print"));
    // The editor dialog is not shown; the runner calls Print on it directly. It is reset to
    // nullptr after the command, so later tests get the default runner.
    CDocPropertiesPage::SetEditorRunner([](QDialog &editor) { static_cast<CRecordsBrowserDlg &>(editor).Print(); });
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        auto *properties = qobject_cast<CDocPropertiesPage *>(sheet->GetPage(0));
        if (properties)
            properties->EditEstimators();
        // The page closed the sheet itself; a Cancel would end it the same way.
        if (sheet->isVisible())
            sheet->reject();
    });
    f.view->RunCommand(kIdcGeneralSettings);
    CDocPropertiesPage::SetEditorRunner(nullptr);
    ASSERT_EQ(recorder.kinds.size(), 1u);
    EXPECT_EQ(recorder.kinds.front(), 101);
    EXPECT_EQ(XmlToUtf8(XmlSelectNode(*f.doc->GetDom(), "//general/print")), printBefore);
}

// A changed variable re-evaluates the quantity formulas that use it.
TEST(EstimateViewTools, AVariableChangeReevaluatesTheFormulas)
{
    CViewFixture f;
    const pugi::xml_node work = XmlSelectNode(*f.doc->GetDom(), "//item[@type='0']");
    ASSERT_TRUE(work);
    // The stored amount is left stale at 2, so an amount of 6 afterwards can only come from
    // re-evaluating the formula: row 0's new value 3, times 2.
    XmlSetAttr(work, "amount_ex", QStringLiteral("=GV1*2"), false);
    XmlSetAttr(work, "amount", QStringLiteral("2"), false);
    QTimer::singleShot(0, [&] {
        auto *sheet = qobject_cast<CPropertySheetBase *>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        ASSERT_TRUE(sheet->SetActivePage(1));
        auto *variables = qobject_cast<COptionsVariablesDlg *>(sheet->GetPage(1));
        ASSERT_TRUE(variables);
        InPlaceEditNotify notify;
        notify.mask = InPlaceEditNotify::MaskText;
        notify.item = 0;
        notify.subItem = 1;
        notify.text = QStringLiteral("3");
        variables->StoreEdit(notify);
        sheet->GetButton(IDOK)->click();
    });
    f.view->RunCommand(kIdcGeneralSettings);
    EXPECT_EQ(ParseNumber(XmlAttr(work, "amount")), 6.0);
    EXPECT_TRUE(f.doc->IsModified());
}

} // namespace

TEST(EstimateViewTools, CtrlUAddsAnOverheadLineToTheEstimate)
{
    CViewFixture f;
    const QString before = f.Info(1);
    // The starting grand total of the sample estimate; the test checks later that it changes.
    ASSERT_TRUE(Digits(before).startsWith(QStringLiteral("10593.33"))) << before.toStdString();
    const int steps = f.UndoCount();

    // Cancel leaves the document as it was.
    f.RunModal(kIdcOverheads, [](QWidget *sheet) {
        auto *page = sheet->findChild<COptionsPercentageDlg *>();
        ASSERT_TRUE(page);
        // A new line is added and its cell edit is committed, so Cancel has to throw away a real
        // change and not an empty page.
        page->OnNewLine();
        page->EndCellEdit();
        static_cast<QDialog *>(sheet)->reject();
    });
    EXPECT_EQ(f.UndoCount(), steps);
    EXPECT_EQ(f.Info(1), before);

    f.RunModal(kIdcOverheads, [](QWidget *sheet) {
        EXPECT_FALSE(FindControl<QPushButton>(sheet, kIdApplyNow)->isVisible());
        auto *page = sheet->findChild<COptionsPercentageDlg *>();
        ASSERT_TRUE(page);
        EXPECT_TRUE(FindControl(page, kIdcPreviewList)->isVisible());
        EXPECT_GT(page->GetPreview()->GetItemCount(), 0);
        CListCtrlEx *list = page->GetList();
        // With nothing selected beforehand, the new line is the only selected row after OnNewLine,
        // and front() picks it.
        list->clearSelection();
        page->OnNewLine();
        page->EndCellEdit();
        const int row = list->GetSelectedItems().front();
        // Columns 2 to 5 of the new line each get 10. processEvents after Return lets the editor
        // close before the next EditCell opens one.
        for (int column = 2; column < 6; ++column) {
            page->EditCell(row, column);
            auto *editor = qobject_cast<QLineEdit *>(page->GetCellEditor());
            ASSERT_TRUE(editor) << column;
            editor->setText(QStringLiteral("10"));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        }
        FindControl<QPushButton>(sheet, IDOK)->click();
    });
    EXPECT_EQ(f.UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaOverheads));
    EXPECT_NE(f.Info(1), before);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.vrv"));
    ASSERT_TRUE(f.doc->SaveToFile(path, false));
    // The saved file in a view of its own: its calculator gives the same grand total.
    const QString shown = f.Info(1);
    // The first view is hidden before the second fixture shows its own frame over the saved file.
    f.view->hide();
    CViewFixture reopened(path);
    EXPECT_EQ(reopened.Info(1), shown);
}

TEST(EstimateViewTools, TheCorrectionReachesTheWantedTotalAndUndoesInOneStep)
{
    CViewFixture f;
    const QString before = f.Info(1);
    // The whole DOM is kept as bytes. After the rejected dialog, and again after the undo, the
    // document has to match it byte for byte.
    const QByteArray bytes = XmlToUtf8(*f.doc->GetDom());
    const int steps = f.UndoCount();

    // Closing without confirmation changes nothing.
    f.RunModal(kCmdTotalCorrection, [](QWidget *dialog) {
        auto *correction = qobject_cast<CTotalCorrectionDlg *>(dialog);
        ASSERT_TRUE(correction);
        // The calculation runs before reject, so the test also shows that calculating alone writes
        // nothing to the document.
        correction->OnCalculate();
        correction->reject();
    });
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), bytes);
    EXPECT_EQ(f.UndoCount(), steps);

    f.RunModal(kCmdTotalCorrection, [](QWidget *dialog) {
        auto *correction = qobject_cast<CTotalCorrectionDlg *>(dialog);
        ASSERT_TRUE(correction);
        // With 21 % VAT rounded to cents not every total exists: 12 000.00
        // lies between 11 999.99 and 12 000.01.
        FindControl<QLineEdit>(dialog, kIdcWantedTotal)->setText(QStringLiteral("12000.01"));
        correction->OnCalculate();
        FindControl<QPushButton>(dialog, IDOK)->click();
    });
    EXPECT_EQ(f.UndoCount(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaTotalCorrection));
    EXPECT_TRUE(f.doc->IsModified());
    EXPECT_TRUE(Digits(f.Info(1)).startsWith(QStringLiteral("12000.01"))) << f.Info(1).toStdString();

    // A single undo step brings back the exact original bytes, so the correction was recorded as
    // exactly one undo action.
    ASSERT_TRUE(f.doc->UndoRedo(true, 1));
    EXPECT_EQ(XmlToUtf8(*f.doc->GetDom()), bytes);
}

TEST(EstimateViewTools, TheDocumentDialogCommandsReachTheirRunners)
{
    CViewFixture f;
    struct Case
    {
        int command;
    };
    for (const Case &c : {Case{kCmdDocRequisites}, Case{kCmdDocProcessing}}) {
        const CVelmDoc *shown = nullptr;
        QWidget *parent = nullptr;
        // While the scoped command lives, its handler takes the command and records the window and
        // document that the view passes in. Once it is reset, the same command still reports
        // success but reaches no handler, so shown stays null.
        auto dialog = std::make_unique<CScopedCommand>(c.command, [&](const CCommandContext &context) {
            parent = context.window;
            shown = context.document;
            return CCommandResult(1);
        });
        EXPECT_TRUE(f.view->RunCommand(c.command));
        EXPECT_EQ(shown, f.doc.get()) << c.command;
        EXPECT_EQ(parent, f.view) << c.command;
        dialog.reset();
        shown = nullptr;
        EXPECT_TRUE(f.view->RunCommand(c.command));
        EXPECT_EQ(shown, nullptr) << c.command;
    }
}
