/*
 * Tests CVelmApp's document handling end to end. Each test starts a fresh application with an
 * empty recent-file list, scripted answers to prompts and its own folder of sample copies. It
 * covers choosing a template by file extension, new, save as, save, close and reopen, marking
 * modified documents in window titles, the questions asked on close, the recent-file list and its
 * profile entries, focus handed to a view's control, and the New and Open dialogs. TearDown clears
 * every modified flag, so exiting asks nothing.
 */
#include "ShellTestSupport.h"
#include "common/TestSupport.h"
#include "core/DocumentKind.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "shell/app/VelmApp.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/DocumentInfoView.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/NewDocumentDlg.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString SamplePath(const char *name)
{
    // VELM_SOURCE_DIR is a string macro joined to the literal at compile time.
    return QStringLiteral(VELM_SOURCE_DIR "/resources/samples/") + QLatin1String(name);
}

// A copy of a sample in a fresh folder, under another name when asked.
QString CopySample(const char *sample, const QString &folder, const QString &name)
{
    // QFile::copy fails if the target exists, so each test copies into its own fresh folder. The
    // owner read and write permissions let a copy be saved over even when the sample is read-only.
    const QString path = folder + QLatin1Char('/') + name;
    QFile::copy(SamplePath(sample), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Answers the save questions as scripted: the paths to save to, then the
// messages (save changes: IDYES, IDNO, IDCANCEL).
class CScriptedPrompts : public CScriptedMessages
{
public:
    void SavePath(const QString &path) { m_paths.push_back(path); }
    // Returns the queued paths in the order they were given, and an empty path once the queue runs
    // out.
    QString AskSavePath(const CDocumentBase &) override
    {
        if (m_paths.empty())
            return {};
        const QString path = m_paths.front();
        m_paths.pop_front();
        return path;
    }

private:
    std::deque<QString> m_paths;
};

class VelmAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The recent files are cleared before the app is built, so that it starts with an empty
        // list.
        ClearRecentFiles();
        app = std::make_unique<CVelmApp>();
        ASSERT_TRUE(app->InitInstance({}, true));
        prompts = std::make_unique<CScriptedPrompts>();
        // The folder is named after the running test, so tests do not share files.
        folder = MakeTestDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override
    {
        // Whatever is still modified is dropped without a question.
        for (CVelmDoc *doc : app->GetOpenDocuments())
            doc->SetModifiedFlag(false);
        prompts.reset();
        app->ExitInstance();
        app.reset();
        ClearRecentFiles();
    }

    // Removes the entries File1 to File<kRecentFileCount> from the recent section.
    static void ClearRecentFiles()
    {
        for (int i = 1; i <= kRecentFileCount; ++i)
            ProfileRemoveValue(QString::fromLatin1(kRecentSection), QStringLiteral("File%1").arg(i));
    }
    static constexpr const char *kRecentSection = "Recent File List";

    CMainFrame *Frame() const { return app->GetMainFrame(); }
    int WindowCount() const { return int(Frame()->GetMdiArea()->subWindowList().size()); }
    // Returns 0 when no template owns the document.
    int TemplateOf(const CVelmDoc *doc) const
    {
        const CMultiDocTemplate *docTemplate = app->FindTemplateOf(doc);
        return docTemplate ? docTemplate->GetResourceId() : 0;
    }

    std::unique_ptr<CVelmApp> app;
    std::unique_ptr<CScriptedPrompts> prompts;
    QString folder;
};

// One document kind: the template to create from, the extension to save under, the template id
// expected on reopening, and the kind read from the saved document.
struct KindCase
{
    const char *templateFile;
    const char *extension;
    int templateId;
    int kind;
};

class VelmAppKinds : public VelmAppTest, public ::testing::WithParamInterface<KindCase>
{
};

} // namespace

// Each kind: new from its template, save as, close, reopen through the
// template of its extension, edit and save, close and reopen once more.
TEST_P(VelmAppKinds, NewSaveAsCloseReopenSave)
{
    // The save path comes from the prompt queue, and the file saved with it goes first in the
    // recent list. Count() stays 0 because no message was asked.
    const KindCase &c = GetParam();
    CVelmDoc *doc = app->NewDocument(QString::fromLatin1(c.templateFile), false);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(Frame()->GetActiveVelmDoc(), doc);
    EXPECT_FALSE(doc->IsModified());

    const QString path = folder + QStringLiteral("/doc") + QLatin1String(c.extension);
    prompts->SavePath(path);
    app->OnFileSaveAs();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(app->GetRecentFiles().value(0), path);

    app->OnFileClose();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(app->GetOpenDocuments().empty());

    doc = app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(TemplateOf(doc), c.templateId);
    EXPECT_EQ(GetDocumentKind(*doc->GetDom()), c.kind);
    auto *view = qobject_cast<CDocumentInfoView *>(Frame()->GetActiveChildView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitleText(), doc->GetTitle());
    EXPECT_FALSE(view->GetKindText().isEmpty());

    pugi::xml_node root = doc->GetDom()->document_element();
    // Writing an attribute into the document's XML is enough to mark it modified and put a '*' on
    // its window title.
    XmlSetAttr(root, "velm_test", QStringLiteral("saved"), true);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(Frame()->GetActiveChildFrame()->windowTitle().endsWith(QLatin1Char('*')));
    app->OnFileSave();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(Frame()->GetActiveChildFrame()->windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_EQ(prompts->Count(), 0);

    app->OnFileClose();
    doc = app->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetDom()->document_element().attribute("velm_test").value(), "saved");
}

// The multi and object kinds share .vrk and the summary template, and the order kind is expected
// to read as kind 0.
INSTANTIATE_TEST_SUITE_P(Kinds, VelmAppKinds,
                         ::testing::Values(KindCase{"templates/default.bin", ".vrv", kIdrEstimate, dkEstimate},
                                           KindCase{"templates/default_multi.bin", ".vrk", kIdrSummary, dkMulti},
                                           KindCase{"templates/default_object.bin", ".vrk", kIdrSummary, dkObject},
                                           KindCase{"templates/default_report.bin", ".vrr", kIdrReport, dkReport},
                                           KindCase{"templates/defacto_order.bin", ".vro", kIdrOrder, 0}));

// Template matching ignores case. Names whose extension matches no template, such as c.VQX and
// d.txt, still open, here under the estimate template.
TEST_F(VelmAppTest, TemplateByExtensionInAnyCase)
{
    struct Case
    {
        const char *sample;
        const char *name;
        int templateId;
    };
    const Case cases[] = {
        {"sample_estimate.vrv", "a.vrv", kIdrEstimate}, {"sample_object.vrk", "B.VRK", kIdrSummary},
        {"sample_estimate.vrv", "c.VQX", kIdrEstimate}, {"sample_estimate.vrv", "d.txt", kIdrEstimate},
        {"sample_object.vrk", "e.Vrk", kIdrSummary},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CVelmDoc *doc = app->OpenDocumentFile(CopySample(c.sample, folder, QLatin1String(c.name)));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(TemplateOf(doc), c.templateId);
    }
    // Each file opens in a window of its own: five windows.
    EXPECT_EQ(WindowCount(), int(std::size(cases)));
}

TEST_F(VelmAppTest, AnOpenFileIsActivatedNotOpenedAgain)
{
    const QString first = CopySample("sample_estimate.vrv", folder, QStringLiteral("first.vrv"));
    CVelmDoc *doc = app->OpenDocumentFile(first);
    CVelmDoc *other = app->OpenDocumentFile(CopySample("sample_object.vrk", folder, QStringLiteral("other.vrk")));
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Frame()->GetActiveVelmDoc(), other);

    // A path with "/./" in it names the same file, so the open document is activated and no third
    // window appears.
    EXPECT_EQ(app->OpenDocumentFile(folder + QStringLiteral("/./first.vrv")), doc);
    EXPECT_EQ(Frame()->GetActiveVelmDoc(), doc);
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(app->GetOpenDocuments().size(), 2u);
}

// A missing file brings one message and leaves no window and no recent entry.
TEST_F(VelmAppTest, AMissingFileIsReportedAndOpensNothing)
{
    EXPECT_EQ(app->OpenDocumentFile(folder + QStringLiteral("/missing.vrv")), nullptr);
    EXPECT_EQ(prompts->Count(), 1);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(app->GetRecentFiles().isEmpty());
}

// A write into the inactive document marks that one, and its window shows it.
TEST_F(VelmAppTest, AWriteMarksTheDocumentThatOwnsTheNode)
{
    CVelmDoc *a = app->OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("a.vrv")));
    CVelmDoc *b = app->OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("b.vrv")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Frame()->GetActiveVelmDoc(), b);

    XmlSetAttr(a->GetDom()->document_element(), "velm_test", QStringLiteral("1"), true);
    EXPECT_TRUE(a->IsModified());
    EXPECT_FALSE(b->IsModified());
    CMultiDocTemplate *docTemplate = app->FindTemplateOf(a);
    ASSERT_EQ(docTemplate->GetFrames(a).size(), 1u);
    // The inactive document's window gets the '*' while the active document stays the same.
    EXPECT_EQ(docTemplate->GetFrames(a).front()->windowTitle(), QStringLiteral("a.vrv*"));
    EXPECT_EQ(docTemplate->GetFrames(b).front()->windowTitle(), QStringLiteral("b.vrv"));
    EXPECT_EQ(Frame()->GetActiveVelmDoc(), b);
}

// Every view but the sender gets the hint.
TEST_F(VelmAppTest, UpdateAllViewsSkipsTheSender)
{
    // Records every hint it receives, in order.
    struct CCountingView : CDocView
    {
        using CDocView::CDocView;
        void OnUpdate(const void *, qintptr hint) override { hints << hint; }
        QList<qintptr> hints;
    };
    CVelmDoc *doc = app->OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("v.vrv")));
    ASSERT_NE(doc, nullptr);
    CCountingView sender;
    CCountingView other;
    sender.SetDocument(doc);
    other.SetDocument(doc);
    doc->UpdateAllViews(&sender, 7);
    EXPECT_TRUE(sender.hints.isEmpty());
    EXPECT_EQ(other.hints, QList<qintptr>{7});
    // With a null sender every view is updated, the former sender included.
    doc->UpdateAllViews(nullptr, 3);
    EXPECT_EQ(sender.hints, QList<qintptr>{3});
}

TEST_F(VelmAppTest, ClosingAModifiedDocumentAsksAndCancelKeepsIt)
{
    CVelmDoc *doc = app->OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("m.vrv")));
    ASSERT_NE(doc, nullptr);
    doc->MarkModified(1);

    // Cancel keeps the document and its window open.
    prompts->Answer(IDCANCEL);
    app->OnFileClose();
    EXPECT_EQ(prompts->Count(), 1);
    EXPECT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(WindowCount(), 1);

    // The window's own close button asks the same.
    prompts->Answer(IDCANCEL);
    Frame()->GetActiveChildFrame()->close();
    EXPECT_EQ(prompts->Count(), 2);
    EXPECT_EQ(WindowCount(), 1);

    // No closes the document without saving it.
    prompts->Answer(IDNO);
    app->OnFileClose();
    EXPECT_TRUE(app->GetOpenDocuments().empty());
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(VelmAppTest, ClosingTheMainWindowAsksForEachModifiedDocument)
{
    CVelmDoc *a = app->OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("a.vrv")));
    CVelmDoc *b = app->OpenDocumentFile(CopySample("sample_object.vrk", folder, QStringLiteral("b.vrk")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->MarkModified(1);
    b->MarkModified(1);

    // The answers are used in order. Cancel on the second question stops the whole close, so the
    // document answered No stays open as well.
    prompts->Answer(IDNO);
    prompts->Answer(IDCANCEL);
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(prompts->Count(), 2);
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(app->GetOpenDocuments().size(), 2u);

    prompts->Answer(IDNO);
    prompts->Answer(IDNO);
    EXPECT_TRUE(Frame()->close());
    EXPECT_TRUE(app->GetOpenDocuments().empty());
}

TEST_F(VelmAppTest, TheRecentListHoldsNineInTheProfile)
{
    // Twelve additions, most recent first, with at most nine kept: after file1 to file11 the list
    // runs from file11 down to file3, and adding file5 again moves it to the front instead of
    // adding it twice.
    for (int i = 1; i <= 11; ++i)
        app->AddToRecentFileList(folder + QStringLiteral("/file%1.vrv").arg(i));
    app->AddToRecentFileList(folder + QStringLiteral("/file5.vrv"));
    const QStringList expected = {
        QStringLiteral("file5.vrv"), QStringLiteral("file11.vrv"), QStringLiteral("file10.vrv"),
        QStringLiteral("file9.vrv"), QStringLiteral("file8.vrv"),  QStringLiteral("file7.vrv"),
        QStringLiteral("file6.vrv"), QStringLiteral("file4.vrv"),  QStringLiteral("file3.vrv")};
    const auto names = [](const QStringList &paths) {
        QStringList result;
        for (const QString &path : paths)
            result << QFileInfo(path).fileName();
        return result;
    };
    EXPECT_EQ(names(app->GetRecentFiles()), expected);

    // At exit the profile gets them in the same order.
    EXPECT_TRUE(GetProfileString(QString::fromLatin1(kRecentSection), QStringLiteral("File1")).isEmpty());
    app->ExitInstance();
    QStringList stored;
    for (int i = 1; i <= 10; ++i) {
        const QString path = GetProfileString(QString::fromLatin1(kRecentSection), QStringLiteral("File%1").arg(i));
        if (!path.isEmpty())
            stored << path;
    }
    EXPECT_EQ(names(stored), expected);
}

// A view whose edit takes the focus the program gives back to documents.
class CEditingTestView : public CDocView
{
    Q_OBJECT
public:
    // Hands its edit to the program as the control that should take the view's focus.
    Q_INVOKABLE explicit CEditingTestView(QWidget *parent = nullptr) : CDocView(parent), edit(new QLineEdit(this)) {}
    QWidget *GetFocusControl() override { return edit; }
    QLineEdit *edit;
};

TEST_F(VelmAppTest, FocusGoesToTheControlTheViewNames)
{
    // Only the estimate template gets this view class.
    app->SetViewClass(kIdrEstimate, &CEditingTestView::staticMetaObject);
    CVelmDoc *doc = app->OpenDocumentFile(CopySample("sample_estimate.vrv", folder, QStringLiteral("f.vrv")));
    ASSERT_NE(doc, nullptr);
    auto *view = qobject_cast<CEditingTestView *>(GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ShowActive(Frame()));
    // Focus is first put on the toolbar, so FocusActiveView has to move it.
    Frame()->GetToolBar()->setFocus();
    FocusActiveView();
    EXPECT_EQ(QApplication::focusWidget(), view->edit);
    // The other kinds keep the stand-in view.
    ASSERT_NE(app->OpenDocumentFile(CopySample("sample_object.vrk", folder, QStringLiteral("f.vrk"))), nullptr);
    EXPECT_NE(qobject_cast<CDocumentInfoView *>(GetActiveView()), nullptr);
}

TEST_F(VelmAppTest, TheNewDocumentChooserMakesAnEstimate)
{
    // A zero-delay timer runs inside the modal dialog's event loop and accepts its default choice.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CNewDocumentDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->OnOK();
    });
    app->OnCmdMsg(kCmdFileNewChoose, nullptr);
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    CVelmDoc *doc = app->GetOpenDocuments().front();
    EXPECT_EQ(GetDocumentKind(*doc->GetDom()), dkEstimate);
    // The new document has no file path yet but does have a title.
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_FALSE(doc->GetTitle().isEmpty());
    EXPECT_EQ(TemplateOf(doc), kIdrEstimate);
}

TEST_F(VelmAppTest, FileOpenOffersEachTemplatesFilter)
{
    const QString path = CopySample("sample_object.vrk", folder, QStringLiteral("chosen.vrk"));
    QStringList filters;
    // Records the dialog's filters, selects the copy and accepts the dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->setDirectory(folder);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    app->OnCmdMsg(kCmdFileOpen, nullptr);
    // One filter per template, in template order, then one for all files.
    EXPECT_EQ(
        filters,
        (QStringList{QStringLiteral("Tāmes faili (*.vrv)"), QStringLiteral("Koptāmes (objekta tāmes) faili (*.vrk)"),
                     QStringLiteral("Pārskata faili (*.vrr)"),
                     QStringLiteral("Zidezarir (objektu vadība) faili (*.vro)"), QStringLiteral("Visi faili (*)")}));
    ASSERT_EQ(app->GetOpenDocuments().size(), 1u);
    EXPECT_EQ(TemplateOf(app->GetOpenDocuments().front()), kIdrSummary);
}

#include "VelmAppTest.moc"
