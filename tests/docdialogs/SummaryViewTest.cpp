/*
 * Covers summary documents, first the pure helpers and then the view. The helper tests turn item
 * elements into part rows with ReadSummaryParts and CPartFileCache, list base-line choices and
 * compose titles. The view tests open a real summary file through a fully initialized CVelmApp
 * whose summary template uses CVelmViewMultiple. The part files the items name are written to disk
 * by PartFiles. The part-file chooser is replaced by the fixture's chosen queue: each add or
 * locate takes the front path, and an empty queue answers with an empty path. Run executes a
 * command only after an update pass with a CCmdUI reports it enabled.
 */
#include "common/FindControl.h"
#include "common/ScopedCommand.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "docdialogs/SummaryParts.h"
#include "docdialogs/VelmViewMultiple.h"
#include "document/EditScope.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/app/VelmApp.h"
#include "shell/common/CmdUI.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/frame/ChildFrame.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <deque>
#include <gtest/gtest.h>

namespace {

QByteArray PartXml(const char *type, const QByteArray &document, const QByteArray &income = QByteArray())
{
    // The document attributes are spliced raw into the document element, and the income element,
    // with vat 21, wraps the given income children.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"" + QByteArray(type) +
           "\"><general><document " + document + "/><income vat=\"21\">" + income + "</income></general></data_file>";
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate matters when a file is rewritten with shorter content, as in the cache test; stale
    // trailing bytes would otherwise stay.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Two part files, an object estimate, a summary and a text file in a fresh folder.
struct PartFiles
{
    QString folder;
    QString a, b, object, summary, text;

    // a is a standart estimate with two percentage lines, and only "Starpsumma A" (id 7) has type
    // 1. b is simple with date_unknown 1. The object and multi files and a non-XML text file
    // complete the set, so the tests can pass each kind to the view.
    explicit PartFiles(const QString &name) : folder(MakeTestDir(name))
    {
        a = folder + QStringLiteral("/a.vrv");
        b = folder + QStringLiteral("/b.vrv");
        object = folder + QStringLiteral("/o.vrk");
        summary = folder + QStringLiteral("/s.vrk");
        text = folder + QStringLiteral("/notes.txt");
        WriteFile(
            a,
            PartXml("standart",
                    "nr=\"12\" day=\"5\" month=\"3\" year=\"2009\" date_unknown=\"0\" object=\"Skola\" building=\"\"",
                    "<percentage id=\"5\" order=\"0\" name=\"Virsizdevumi\" type=\"0\" sal=\"10\"/>"
                    "<percentage id=\"7\" order=\"1\" name=\"Starpsumma A\" type=\"1\"/>"));
        WriteFile(
            b, PartXml("simple", "nr=\"12\" day=\"5\" month=\"3\" year=\"2009\" date_unknown=\"1\" object=\"Skola\""));
        WriteFile(object, PartXml("object", "nr=\"O-1\" date_unknown=\"1\""));
        WriteFile(summary, PartXml("multi", "nr=\"K-1\" date_unknown=\"1\""));
        WriteFile(text, "not an estimate");
    }
};

XmlDocPtr SummaryDom(const QByteArray &items, const char *type = "multi")
{
    XmlDocPtr dom = MakeXmlDoc();
    // The load result is not checked, and the items follow the general element as children of
    // data_file.
    XmlLoadXml(dom.get(), "<data_file type=\"" + QByteArray(type) + "\"><general><document nr=\"1\"/></general>" +
                              items + "</data_file>");
    return dom;
}

QByteArray PartItem(int order, const QString &file, const QByteArray &extra = QByteArray())
{
    // The title is "P" followed by the order, so order 3 gives "P3". The extra attributes are
    // appended unescaped.
    return "<item order=\"" + QByteArray::number(order) + "\" title=\"P" + QByteArray::number(order) + "\" file=\"" +
           file.toUtf8() + "\" " + extra + "/>";
}

QStringList Column(const CListCtrlEx *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts << list->GetItemText(row, column);
    return texts;
}

} // namespace

// --- the part rows ------------------------------------------------------------

TEST(SummaryParts, PositionsComeFromTheOrdersAndCountOfItems)
{
    PartFiles files(QStringLiteral("SummaryPositions"));
    // Orders 0, 1 and 3 of three items: position 2 is empty, order 3 lies past the end.
    XmlDocPtr dom = SummaryDom(PartItem(1, files.b) + PartItem(3, files.a) + PartItem(0, files.a));
    CPartFileCache cache;
    const auto rows = ReadSummaryParts(dom->child("data_file"), cache);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, QStringLiteral("P0"));
    EXPECT_EQ(rows[1].title, QStringLiteral("P1"));
    EXPECT_EQ(rows[0].row.kind, 1);
    EXPECT_EQ(rows[1].row.kind, 2);
    EXPECT_EQ(rows[0].image, 2);
    EXPECT_EQ(rows[0].fileName, QStringLiteral("a.vrv"));
    EXPECT_EQ(rows[0].folder, files.folder + QLatin1Char('/'));
    // Each file was read once, although a.vrv is named twice.
    EXPECT_EQ(cache.GetReadCount(), 2);
}

TEST(SummaryParts, BaseLinesAndCachedKindsAreDerivedWithoutMarking)
{
    PartFiles files(QStringLiteral("SummaryBases"));
    const QString missing = files.folder + QStringLiteral("/gone.vrv");
    XmlDocPtr dom = SummaryDom(PartItem(0, files.a, "interm_id=\"7\"") + PartItem(1, files.a, "interm_id=\"99\"") +
                               PartItem(2, missing, "interm_id=\"7\" type=\"2\"") + PartItem(3, files.b) +
                               "<item order=\"4\" title=\"Sadaļa\" description=\"d\"/>");
    ScopedAppState state;
    // The DOM is made active first, so MarkCount at the end would count any modification mark
    // caused by the reads.
    state.SetActive(dom);
    CPartFileCache cache;
    const auto rows = ReadSummaryParts(dom->child("data_file"), cache);
    ASSERT_EQ(rows.size(), 5u);
    const QString total = LoadString(kIdsSummaryTotalBase);
    EXPECT_EQ(rows[0].baseCaption, QStringLiteral("Starpsumma A"));
    // A line the part no longer has falls back to the total and is dropped.
    EXPECT_EQ(rows[1].baseCaption, total);
    // The unknown line id 99 is removed from the element itself while the rows are read.
    EXPECT_FALSE(rows[1].row.element.attribute("interm_id"));
    // A missing file keeps its base and its cached kind; the caption stays empty.
    EXPECT_EQ(rows[2].baseCaption, QString());
    EXPECT_EQ(XmlAttr(rows[2].row.element, "interm_id"), QStringLiteral("7"));
    EXPECT_EQ(rows[2].row.kind, 2);
    // A part without a cached kind gets it from its file.
    EXPECT_EQ(XmlAttr(rows[3].row.element, "type"), QStringLiteral("2"));
    EXPECT_EQ(rows[3].baseCaption, total);
    // The item without a file is read as a header row, with image 7 and its description.
    EXPECT_EQ(rows[4].row.header, 1);
    EXPECT_EQ(rows[4].image, 7);
    EXPECT_EQ(rows[4].description, QStringLiteral("d"));
    EXPECT_EQ(state.MarkCount(), 0);
}

TEST(SummaryParts, AChangedPartFileIsReadAgain)
{
    PartFiles files(QStringLiteral("SummaryCache"));
    CPartFileCache cache;
    EXPECT_EQ(cache.Get(files.a).subtotals.size(), 1u);
    // The second Get comes from the cache, so the read count stays 1.
    cache.Get(files.a);
    EXPECT_EQ(cache.GetReadCount(), 1);
    WriteFile(files.a, PartXml("standart", "nr=\"13\"",
                               "<percentage id=\"7\" order=\"0\" name=\"S1\" type=\"1\"/>"
                               "<percentage id=\"8\" order=\"1\" name=\"S2\" type=\"1\"/>"));
    const CPartFileData &part = cache.Get(files.a);
    // Rewriting the file makes the next Get read it again, and it sees the new number "13".
    EXPECT_EQ(cache.GetReadCount(), 2);
    EXPECT_EQ(part.header.number, QStringLiteral("13"));
    const auto choices = BaseLineChoices(part);
    // The total comes first with id 0, followed by the two type-1 lines in order, so three choices
    // end with "S2".
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].first, 0);
    EXPECT_EQ(choices[2].second, QStringLiteral("S2"));
    // A file that is not there offers only the total.
    EXPECT_EQ(BaseLineChoices(cache.Get(files.folder + QStringLiteral("/none.vrv"))).size(), 1u);
}

TEST(SummaryParts, TitlesAndHeaderLabel)
{
    struct Case
    {
        bool dateUnknown;
        const char *building;
        const char *object;
        const char *title;
    };
    // Each title is the number, then the date in parentheses unless date_unknown is set, then the
    // building and the object. The parts are joined by ", ", and empty parts are left out, as in
    // the last case, which is just "12".
    const Case cases[] = {
        {false, "", "Skola", "12 (05.03.2009), Skola"},
        {true, "", "Skola", "12, Skola"},
        {false, "Korpuss B", "Skola", "12 (05.03.2009), Korpuss B, Skola"},
        {true, "", "", "12"},
    };
    for (const Case &c : cases) {
        CDocumentHeader header;
        header.number = QStringLiteral("12");
        header.date = QDateTime(QDate(2009, 3, 5), QTime(0, 0));
        header.date_unknown = c.dateUnknown;
        header.building = QString::fromUtf8(c.building);
        header.object = QString::fromUtf8(c.object);
        EXPECT_EQ(ComposePartTitle(header), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(DividingHeaderTitle(true), QStringLiteral("(Objekta tāmes sadaļas virsraksts)"));
    EXPECT_EQ(DividingHeaderTitle(false), QStringLiteral("(Koptāmes sadaļas virsraksts)"));

    CDocumentHeader header;
    // A number containing "%s" must come through literally. The 60-character title must be cut to
    // exactly 50 characters between "; " separators.
    header.number = QStringLiteral("7%s");
    header.title = QString(60, QLatin1Char('x'));
    header.customer_text = QStringLiteral("SIA Klients");
    const QString label = SummaryHeaderText(header);
    EXPECT_TRUE(label.startsWith(QStringLiteral("7%s; "))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("; ") + QString(50, QLatin1Char('x')) + QStringLiteral("; SIA Klients")))
        << label.toStdString();
    EXPECT_FALSE(label.contains(QString(51, QLatin1Char('x'))));
}

// --- the view -----------------------------------------------------------------

namespace {

class SummaryViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<CVelmApp>();
        // The summary template gets CVelmViewMultiple before InitInstance, so summary files opened
        // later show this view.
        app->SetViewClass(kIdrSummary, &CVelmViewMultiple::staticMetaObject);
        ASSERT_TRUE(app->InitInstance({}, true));
        // The folder is named after the running test, so each test writes its part files into its
        // own directory.
        files = std::make_unique<PartFiles>(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        SetPartFileChooser([this](QWidget *) {
            // An empty queue yields an empty path, which tests use as a cancelled choice.
            if (chosen.empty())
                return QString();
            const QString path = chosen.front();
            chosen.pop_front();
            return path;
        });
    }
    void TearDown() override
    {
        SetPartFileChooser({});
        // Every open document's modified flag is cleared before ExitInstance.
        for (CVelmDoc *doc : app->GetOpenDocuments())
            doc->SetModifiedFlag(false);
        app->ExitInstance();
        app.reset();
    }

    // Opens a summary file made of the items through the summary template.
    CVelmViewMultiple *Open(const QByteArray &items, const char *type = "multi")
    {
        // Writes the summary DOM to a file named by its type, then opens it through the app as a
        // user would.
        const QString path = files->folder + QStringLiteral("/summary_") + QLatin1String(type) + QStringLiteral(".vrk");
        XmlDocPtr dom = SummaryDom(items, type);
        XmlSaveFile(*dom, path);
        doc = app->OpenDocumentFile(path);
        if (!doc)
            return nullptr;
        QApplication::processEvents();
        // The view is found as the first CVelmViewMultiple under the main frame, after pending
        // events have been processed. Returns null if the document did not open.
        view = app->GetMainFrame()->findChild<CVelmViewMultiple *>();
        return view;
    }
    QString Attr(int row, const char *name) const { return XmlAttr(view->GetPartRow(row)->element, name); }
    void Select(std::initializer_list<int> rows)
    {
        // Row index -1 clears the selection of every row before the given rows are selected.
        view->GetList()->SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            view->GetList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    bool Run(int command)
    {
        CCmdUI ui;
        // The update pass with a CCmdUI runs first. A command that is unhandled or disabled is not
        // executed, so a true result also shows it was enabled.
        if (!view->OnCmdMsg(command, &ui) || !ui.enabled)
            return false;
        return view->OnCmdMsg(command, nullptr);
    }
    // Leaves the title editor that adding opens.
    void CloseEditor()
    {
        // Escape cancels the title editor that adding a part opens, so the next command does not
        // meet an open editor.
        if (auto *editor = qobject_cast<QLineEdit *>(view->GetCellEditor()))
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    bool Enabled(int command)
    {
        CCmdUI ui;
        return view->OnCmdMsg(command, &ui) && ui.enabled;
    }

    std::unique_ptr<CVelmApp> app;
    std::unique_ptr<PartFiles> files;
    std::deque<QString> chosen;
    CVelmDoc *doc = nullptr;
    CVelmViewMultiple *view = nullptr;
};

} // namespace

TEST_F(SummaryViewTest, ASummaryOfTheSampleEstimateListsItWithItsBase)
{
    // The sample estimate shipped with the sources is used as a part. Its base column shows the
    // total's caption, because the item has no interm_id.
    const QString sample = QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv");
    ASSERT_NE(Open("<item order=\"0\" title=\"Paraugs\" file=\"" + sample.toUtf8() + "\"/>"), nullptr);
    CListCtrlEx *list = FindControl<CListCtrlEx>(view, CVelmViewMultiple::kListId);
    ASSERT_EQ(list, view->GetList());
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Paraugs"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("Kopsumma pirms PVN"));
    EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("sample_estimate.vrv"));
    EXPECT_TRUE(view->GetHeaderLabel()->text().startsWith(QStringLiteral("1; ")));
    EXPECT_EQ(view->GetFocusControl(), list);
    // The part's subtotal line is offered as its base.
    Select({0});
    view->EditCell(0, 1);
    auto *editor = qobject_cast<CInPlaceList *>(view->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    // The base editor offers the total and the sample's single subtotal, with the total current.
    ASSERT_EQ(editor->count(), 2);
    EXPECT_EQ(editor->itemText(1), QStringLiteral("Starpsumma"));
    EXPECT_EQ(editor->currentIndex(), 0);
    // Escape cancels, and the document must stay unmodified.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(doc->IsModified());
    SaveScreenshot(app->GetMainFrame(), QStringLiteral("summary_view"));
}

TEST_F(SummaryViewTest, AddingInsertsBehindTheLastSelectedRow)
{
    QByteArray items;
    for (int order = 0; order < 5; ++order)
        items += PartItem(order, files->a);
    ASSERT_NE(Open(items), nullptr);
    // Rows 1 and 3 are selected. The new part goes behind the last selected row, so it lands at
    // row 4 and the old P4 is renumbered to order 5.
    Select({1, 3});
    chosen.push_back(files->b);
    ASSERT_TRUE(Run(kCmdAddPart));
    CListCtrlEx *list = view->GetList();
    ASSERT_EQ(list->GetItemCount(), 6);
    // The new row's title is "12, Skola", composed from b's header without a date because b has
    // date_unknown set.
    EXPECT_EQ(Column(list, 0), (QStringList{"P0", "P1", "P2", "P3", "12, Skola", "P4"}));
    EXPECT_EQ(Attr(4, "order"), QStringLiteral("4"));
    EXPECT_EQ(Attr(4, "type"), QStringLiteral("2"));
    EXPECT_EQ(Attr(4, "file"), files->b);
    EXPECT_EQ(Attr(5, "title"), QStringLiteral("P4"));
    EXPECT_EQ(Attr(5, "order"), QStringLiteral("5"));
    EXPECT_EQ(list->GetSelectedItems(), QList<int>{4});
    EXPECT_TRUE(doc->IsModified());
    // The new title is open for editing at once.
    auto *editor = qobject_cast<QLineEdit *>(view->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Jaunā daļa"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Attr(4, "title"), QStringLiteral("Jaunā daļa"));
    EXPECT_EQ(list->GetItemText(4, 0), QStringLiteral("Jaunā daļa"));

    // Nothing selected appends; a cancelled choice adds nothing.
    Select({});
    chosen.push_back(files->a);
    ASSERT_TRUE(Run(kCmdAddPart));
    EXPECT_EQ(list->GetItemText(6, 0), QStringLiteral("12 (05.03.2009), Skola"));
    EXPECT_TRUE(Run(kCmdAddPart));
    EXPECT_EQ(list->GetItemCount(), 7);
}

TEST_F(SummaryViewTest, WrongKindsAreRefused)
{
    ASSERT_NE(Open(PartItem(0, files->a)), nullptr);
    CScriptedMessages messages;
    // The summary and text files are each refused with a message, and the list keeps its one row.
    for (const QString &path : {files->summary, files->text}) {
        chosen.push_back(path);
        Run(kCmdAddPart);
    }
    EXPECT_EQ(view->GetList()->GetItemCount(), 1);
    // An object estimate may be added but is not a place to locate a part.
    chosen.push_back(files->object);
    Select({0});
    Run(kCmdAddPart);
    CloseEditor();
    EXPECT_EQ(view->GetList()->GetItemCount(), 2);
    EXPECT_EQ(view->GetPartRow(1)->kind, 5);
    Select({0});
    chosen.push_back(files->object);
    // An object estimate is refused as a location, giving the third message, and row 0 keeps
    // a.vrv.
    Run(kCmdLocatePart);
    EXPECT_EQ(Attr(0, "file"), files->a);
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsWrongPartKind));
    chosen.push_back(files->b);
    // Locating onto b replaces the file, writes b's type 2 and keeps row 0 selected.
    Run(kCmdLocatePart);
    EXPECT_EQ(Attr(0, "file"), files->b);
    EXPECT_EQ(Attr(0, "type"), QStringLiteral("2"));
    EXPECT_EQ(view->GetList()->GetSelectedItems(), QList<int>{0});
}

TEST_F(SummaryViewTest, DividingHeadersTakeTheKindWordAndCannotBeOpened)
{
    for (const char *type : {"multi", "object"}) {
        SCOPED_TRACE(type);
        ASSERT_NE(Open(PartItem(0, files->a), type), nullptr);
        Select({});
        ASSERT_TRUE(Run(kCmdAddPartHeader));
        CloseEditor();
        // The header caption depends on whether the summary's own type is "object".
        EXPECT_EQ(view->GetList()->GetItemText(1, 0), DividingHeaderTitle(qstrcmp(type, "object") == 0));
        EXPECT_FALSE(view->GetPartRow(1)->element.attribute("file"));
        Select({1});
        EXPECT_FALSE(Enabled(kCmdOpenPart));
        // Locate must either be refused or leave the header without a file attribute.
        EXPECT_FALSE(Run(kCmdLocatePart) && view->GetPartRow(1)->element.attribute("file"));
        Select({0});
        EXPECT_TRUE(Enabled(kCmdOpenPart));
        // Each pass closes its documents, so the next pass starts with no open view.
        doc->SetModifiedFlag(false);
        app->CloseAllDocuments();
        QApplication::processEvents();
    }
}

TEST_F(SummaryViewTest, MovingAndDetaching)
{
    ASSERT_NE(Open(PartItem(0, files->a) + PartItem(1, files->b) + PartItem(2, files->a)), nullptr);
    CListCtrlEx *list = view->GetList();
    Select({0});
    // Row 0 cannot move up. Moving it down swaps it with P1, and the selection follows to row 1.
    EXPECT_FALSE(Enabled(kCmdPartUp));
    ASSERT_TRUE(Run(kCmdPartDown));
    EXPECT_EQ(Column(list, 0), (QStringList{"P1", "P0", "P2"}));
    EXPECT_EQ(list->GetSelectedItems(), QList<int>{1});
    ASSERT_TRUE(Run(kCmdPartUp));
    EXPECT_EQ(Column(list, 0), (QStringList{"P0", "P1", "P2"}));
    Select({0, 1});
    // With rows 0 and 1 both selected, Down is disabled.
    EXPECT_FALSE(Enabled(kCmdPartDown));

    CScriptedMessages messages;
    // Answering No keeps all three rows. Answering Yes detaches both selected rows, and the
    // remaining P2 is renumbered to order 0 and selected.
    messages.Answer(IDNO);
    Run(kCmdDetachPart);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsDeleteSelectedEntries));
    doc->SetModifiedFlag(false);
    messages.Answer(IDYES);
    Run(kCmdDetachPart);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Attr(0, "title"), QStringLiteral("P2"));
    EXPECT_EQ(Attr(0, "order"), QStringLiteral("0"));
    EXPECT_EQ(list->GetSelectedItems(), QList<int>{0});
    EXPECT_TRUE(doc->IsModified());

    // The Del key detaches the last one; the focus goes to the settings button.
    messages.Answer(IDYES);
    // The frame is shown and activated so that keyboard focus can be checked.
    ASSERT_TRUE(ShowActive(app->GetMainFrame()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), FindControl<QPushButton>(view, CVelmViewMultiple::kSettingsButtonId));
    // With one row, the question uses the single-entry text. The part files stay on disk after
    // detaching.
    EXPECT_EQ(messages.LastText(), LoadString(kIdsDeleteCurrentEntry));
    EXPECT_TRUE(QFileInfo::exists(files->a));
    EXPECT_TRUE(QFileInfo::exists(files->b));
}

TEST_F(SummaryViewTest, ChoosingABaseLineStoresOrRemovesIt)
{
    ASSERT_NE(Open(PartItem(0, files->a)), nullptr);
    Select({0});
    view->EditCell(0, 1);
    auto *editor = qobject_cast<CInPlaceList *>(view->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    // Data value 7 selects the subtotal with id 7, and confirming stores it as interm_id.
    editor->setCurrentIndex(editor->findData(7));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Attr(0, "interm_id"), QStringLiteral("7"));
    EXPECT_EQ(view->GetList()->GetItemText(0, 1), QStringLiteral("Starpsumma A"));
    EXPECT_TRUE(doc->IsModified());

    view->EditCell(0, 1);
    editor = qobject_cast<CInPlaceList *>(view->GetCellEditor());
    ASSERT_NE(editor, nullptr);
    // Reopening the editor starts on the stored line at index 1. Choosing index 0, the total,
    // removes the attribute instead of storing 0.
    EXPECT_EQ(editor->currentIndex(), 1);
    editor->setCurrentIndex(0);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(view->GetPartRow(0)->element.attribute("interm_id"));

    // The file columns are not edited.
    view->EditCell(0, 2);
    EXPECT_EQ(view->GetCellEditor(), nullptr);
}

TEST_F(SummaryViewTest, OpeningAPartAndTheOverheadsOfTheSummary)
{
    ASSERT_NE(Open(PartItem(0, files->a) + PartItem(1, files->object)), nullptr);
    CVelmDoc *runFor = nullptr;
    {
        // The handler of the overheads button's command is replaced only inside this scope, and it
        // records which document it was run for.
        const CScopedCommand page(CVelmViewMultiple::kOverheadsButtonId, [&](const CCommandContext &context) {
            runFor = context.document;
            return CCommandResult();
        });
        FindControl<QPushButton>(view, CVelmViewMultiple::kOverheadsButtonId)->click();
    }
    EXPECT_EQ(runFor, doc);

    CVelmViewMultiple *summary = view;
    Select({0});
    ASSERT_TRUE(Run(kCmdOpenPart));
    // Opening row 0 opens a.vrv through the estimate template.
    auto estimates = app->GetDocTemplate(kIdrEstimate)->GetDocuments();
    ASSERT_EQ(estimates.size(), 1u);
    EXPECT_EQ(QFileInfo(estimates.front()->GetPathName()).fileName(), QStringLiteral("a.vrv"));
    view = summary;
    Select({1});
    ASSERT_TRUE(Run(kCmdOpenPart));
    // The object row opens through the summary template, so the summary template then holds two
    // documents.
    EXPECT_EQ(app->GetDocTemplate(kIdrSummary)->GetDocuments().size(), 2u);
}

TEST_F(SummaryViewTest, AnUndoRebuildsTheList)
{
    ASSERT_NE(Open(PartItem(0, files->a) + PartItem(1, files->b)), nullptr);
    Select({0});
    {
        // The title change is made inside an edit scope and committed, giving a single step to
        // undo.
        CEditScope scope(*doc, uaDocumentHeader);
        XmlSetAttr(view->GetPartRow(0)->element, "title", QStringLiteral("Cits"), true);
        scope.Commit();
    }
    // After undoing one step, both the list text and the row's element show the restored title P0.
    ASSERT_TRUE(doc->UndoRedo(true, 1).has_value());
    QApplication::processEvents();
    EXPECT_EQ(view->GetList()->GetItemText(0, 0), QStringLiteral("P0"));
    EXPECT_EQ(Attr(0, "title"), QStringLiteral("P0"));
}
