// The report-document view offscreen: adding files and folders, detaching,
// renaming and moving rows by their own elements, the scenario list from
// a stub engine, and the file-kind probe.
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/VelmViewReport.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/ProgramReportEngine.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/ResourceIds.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Scenarios as the engine lists them; the calls it got.
class CStubEngine : public CComObject<IReportEngine>
{
public:
    QString scenarios = QStringLiteral("<scenarios/>");
    QStringList calls;
    long options = 0;

    HRESULT GetScenarios(long lcid, QString *out) override
    {
        calls << QStringLiteral("GetScenarios %1").arg(lcid);
        *out = scenarios;
        return S_OK;
    }
    HRESULT SetActiveScenario(long id, long profile) override
    {
        calls << QStringLiteral("SetActiveScenario %1 %2").arg(id).arg(profile);
        return S_OK;
    }
    HRESULT InitializeScenario(const QString &) override { return S_OK; }
    HRESULT Initialize(long type) override
    {
        calls << QStringLiteral("Initialize %1").arg(type);
        return S_OK;
    }
    HRESULT DoScenarioReport(ReportInParam *) override { return S_OK; }
    HRESULT ShowScenarioProfileOptions() override
    {
        calls << QStringLiteral("ShowScenarioProfileOptions");
        return S_OK;
    }
    HRESULT IsScenarioOptions(long *out) override
    {
        *out = options;
        return S_OK;
    }
};

// Writes a minimal estimate whose data_file root carries the given type. The ASSERT_TRUE returns
// early from this void helper if the file cannot be opened, and QFile flushes and closes the file
// when it goes out of scope.
void WriteEstimate(const QString &path, const char *type)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"") + type +
               "\"><general/></data_file>\n");
}

class ReportViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before each test the stub becomes the program's report engine, so the view built by Open
        // queries it. m_engine keeps typed access to the stub, so tests can set scenarios and
        // options and read the logged calls.
        m_engine = ComPtr<CStubEngine>::Attach(new CStubEngine);
        ComPtr<IReportEngine> engine;
        m_engine.As(engine);
        SetProgramReportEngine(engine);
        m_folder = MakeTestDir(QStringLiteral("estimates"));
    }
    void TearDown() override
    {
        // The view is released first, while the stub is still the program's engine; the engine is
        // cleared after that.
        m_view.reset();
        SetProgramReportEngine(nullptr);
    }

    // A report document with these items, in a view.
    void Open(const QString &items)
    {
        // The items are wrapped in a report root and parsed into a fresh DOM, which is given to
        // the document; the document is then made active. OnInitialUpdate runs last, after the
        // view has its document and size.
        XmlDocPtr dom = MakeXmlDoc();
        ASSERT_TRUE(XmlLoadXml(
            dom.get(),
            (QStringLiteral("<data_file type=\"report\">") + items + QStringLiteral("</data_file>")).toUtf8()));
        ASSERT_TRUE(m_doc.SetDom(dom));
        m_state.SetActiveDocument(&m_doc);
        m_view = std::make_unique<CVelmViewReport>();
        m_view->SetDocument(&m_doc);
        m_view->resize(640, 400);
        m_view->OnInitialUpdate();
    }

    // Writes an estimate of the given kind into the test folder and returns its full path. The
    // kind defaults to "standart".
    QString Estimate(const char *name, const char *type = "standart")
    {
        const QString path = m_folder + QLatin1Char('/') + QLatin1String(name);
        WriteEstimate(path, type);
        return path;
    }

    // Looks the list up by its control id on every call instead of caching a pointer.
    CListCtrlEx *List() const { return FindControl<CListCtrlEx>(m_view.get(), kIdcReportFiles); }
    // Each item's order and file name, in document order.
    QStringList Items() const
    {
        // Reads the DOM rather than the list, so a test checks the stored order attributes as well
        // as the rows. For example, a.vrv stored with order 0 yields "0:a.vrv".
        QStringList out;
        for (pugi::xml_node item : m_doc.GetDom()->child("data_file").children("item"))
            out << XmlAttr(item, "order") + QLatin1Char(':') + QFileInfo(XmlAttr(item, "file")).fileName();
        return out;
    }
    QStringList ListColumn(int column) const
    {
        QStringList out;
        for (int r = 0; r < List()->GetItemCount(); ++r)
            out << List()->GetItemText(r, column);
        return out;
    }
    void Select(std::initializer_list<int> rows)
    {
        // Every row first loses its selection and focus, so an earlier selection never carries
        // into the next command. Only the selected state is then set on the given rows.
        for (int r = 0; r < List()->GetItemCount(); ++r)
            List()->SetItemState(r, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int r : rows)
            List()->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    QString Item(const char *file, int order, const char *name = "x")
    {
        // Also writes the referenced estimate file as a side effect. The two-argument arg fills %1
        // and %2, and the second arg fills %3 with the order.
        return QStringLiteral("<item name=\"%1\" file=\"%2\" type=\"1\" order=\"%3\"/>")
            .arg(QLatin1String(name), Estimate(file))
            .arg(order);
    }

    ScopedAppState m_state;
    // Scripted message boxes: a test queues the answer with Answer, then reads the number shown
    // and the last text.
    CScriptedMessages m_messages;
    ComPtr<CStubEngine> m_engine;
    CVelmDoc m_doc;
    std::unique_ptr<CVelmViewReport> m_view;
    QString m_folder;
};

// b.VRV shows that an upper-case extension is accepted. c.vrv has the multi kind and is refused
// with a single message. d.txt is skipped without one, since exactly one message is expected.
TEST_F(ReportViewTest, FolderAddsItsEstimatesAndRefusesOtherKinds)
{
    Open(QString());
    Estimate("a.vrv");
    Estimate("b.VRV", "simple");
    Estimate("c.vrv", "multi");
    Estimate("d.txt");
    // The injected chooser returns the test folder in place of a folder dialog.
    CVelmViewReport::SetFolderChooser([this](QWidget *) { return m_folder; });
    ASSERT_TRUE(m_view->OnCmdMsg(kCmdAddReportFolder, nullptr));
    EXPECT_EQ(ListColumn(1), QStringList({"a.vrv", "b.VRV"}));
    EXPECT_EQ(ListColumn(0), QStringList(2, LoadString(kIdsNewReportEntry)));
    EXPECT_EQ(Items(), QStringList({"0:a.vrv", "1:b.VRV"}));
    ASSERT_EQ(m_messages.Count(), 1);
    EXPECT_EQ(m_messages.LastText(), LoadString(kIdsWrongPartKind));
    EXPECT_TRUE(m_doc.IsModified());
    // The second landed behind the first and is the selected row.
    EXPECT_EQ(List()->GetSelectedItems(), QList<int>({1}));
    EXPECT_EQ(List()->GetItemData(1), 2);
    EXPECT_TRUE(SaveScreenshot(m_view.get(), QStringLiteral("report-document-view")));
}

// With no row selected, second.vrv follows first.vrv. Once row 0 is selected, between.vrv lands at
// row 1 and becomes the selection, and moving it up takes the selection to row 0.
TEST_F(ReportViewTest, AddingLandsBehindTheSelectionAndMovingSwapsTheRows)
{
    Open(QString());
    m_view->AddReportFile(Estimate("first.vrv"));
    EXPECT_EQ(Items(), QStringList({"0:first.vrv"}));
    m_view->AddReportFile(Estimate("second.vrv"));
    Select({0});
    m_view->AddReportFile(Estimate("between.vrv"));
    EXPECT_EQ(ListColumn(1), QStringList({"first.vrv", "between.vrv", "second.vrv"}));
    EXPECT_EQ(List()->GetSelectedItems(), QList<int>({1}));
    m_view->OnCmdMsg(kCmdReportFileUp, nullptr);
    EXPECT_EQ(ListColumn(1), QStringList({"between.vrv", "first.vrv", "second.vrv"}));
    EXPECT_EQ(List()->GetSelectedItems(), QList<int>({0}));
    // Alt+Down in the list moves it back.
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(ListColumn(1), QStringList({"first.vrv", "between.vrv", "second.vrv"}));
}

TEST_F(ReportViewTest, DetachingRenumbersTheRest)
{
    Open(Item("a.vrv", 0) + Item("b.vrv", 1) + Item("c.vrv", 2) + Item("d.vrv", 3));
    // The flag is cleared first, so IsModified afterwards proves that detaching set it.
    m_doc.SetModifiedFlag(false);
    // Rows 0 and 2 of four are detached; the survivors b and d are renumbered to orders 0 and 1.
    Select({0, 2});
    m_messages.Answer(IDYES);
    m_view->OnCmdMsg(kCmdDetachPart, nullptr);
    EXPECT_EQ(m_messages.LastText(), LoadString(kIdsDeleteSelectedEntries));
    EXPECT_EQ(Items(), QStringList({"0:b.vrv", "1:d.vrv"}));
    EXPECT_EQ(ListColumn(1), QStringList({"b.vrv", "d.vrv"}));
    EXPECT_TRUE(m_doc.IsModified());
    // "No" keeps everything.
    Select({0});
    m_messages.Answer(IDNO);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Items(), QStringList({"0:b.vrv", "1:d.vrv"}));
}

TEST_F(ReportViewTest, EditsActOnTheRowsOwnElementWhateverTheStoredOrders)
{
    // Orders 0, 0, 2: the second row is b.vrv, whose order repeats a's.
    Open(Item("a.vrv", 0, "A") + Item("b.vrv", 0, "B") + Item("c.vrv", 2, "C"));
    EXPECT_EQ(ListColumn(0), QStringList({"A", "B", "C"}));
    // Builds the same text-edit notification an in-place edit of column 0 sends, for the given
    // row.
    const auto rename = [this](int row, const QString &text) {
        InPlaceEditNotify notify;
        notify.mask = InPlaceEditNotify::MaskText;
        notify.item = row;
        notify.subItem = 0;
        notify.text = text;
        m_view->StoreEdit(notify);
    };
    rename(1, QStringLiteral("Otrais"));
    // The element now named "Otrais" must still point at b.vrv. The first element must keep "A",
    // although a.vrv has the same order 0, so the edit did not go by order.
    const pugi::xml_node b = m_doc.GetDom()->child("data_file").find_child_by_attribute("item", "name", "Otrais");
    EXPECT_EQ(QFileInfo(XmlAttr(b, "file")).fileName(), QStringLiteral("b.vrv"));
    EXPECT_EQ(XmlAttr(m_doc.GetDom()->child("data_file").first_child(), "name"), QStringLiteral("A"));
    // An empty name is written and the row stays.
    rename(2, QString());
    // "unset" is overwritten only if the attribute exists. XmlGetAttr returning true with an empty
    // result shows an empty name was stored rather than the attribute removed.
    QString name = QStringLiteral("unset");
    EXPECT_TRUE(XmlGetAttr(m_doc.GetDom()->child("data_file").last_child(), "name", name));
    EXPECT_EQ(name, QString());
    EXPECT_EQ(ListColumn(0), QStringList({"A", "Otrais", ""}));
    // After an undo replaces the DOM the rows hold the new elements.
    XmlDocPtr replaced = MakeXmlDoc();
    // A serialized copy of the current DOM replaces the document's DOM. The next rename must land
    // in the copy, so the rows cannot still hold nodes of the old tree.
    ASSERT_TRUE(XmlLoadXml(replaced.get(), XmlToUtf8(*m_doc.GetDom())));
    ASSERT_TRUE(m_doc.SetDom(replaced));
    EXPECT_EQ(ListColumn(0), QStringList({"A", "Otrais", ""}));
    rename(0, QStringLiteral("Pirmais"));
    EXPECT_EQ(XmlAttr(replaced->child("data_file").first_child(), "name"), QStringLiteral("Pirmais"));
}

TEST_F(ReportViewTest, ScenariosOfKind500AndTheOptionsButton)
{
    // The third scenario has no id and is not listed. The other two are ordered by their order
    // attribute, so "Pirmā" (order 3) comes first and index 1 is id 7.
    m_engine->scenarios =
        QStringLiteral("<scenarios><scenario id='7' order='20' name='Otrā'/><scenario id='9' order='3' name='Pirmā'/>"
                       "<scenario order='1' name='Bez id'/></scenarios>");
    m_engine->options = 1;
    Open(QString());
    auto *combo = FindControl<QComboBox>(m_view.get(), kIdcReportScenarios);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Pirmā"));
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    // The log is cleared so that only the calls made by the button click are compared.
    m_engine->calls.clear();
    FindControl<QPushButton>(m_view.get(), kIdcReportOptions)->click();
    EXPECT_EQ(m_engine->calls, QStringList({"SetActiveScenario 7 0", "ShowScenarioProfileOptions"}));
}

TEST_F(ReportViewTest, NoScenarioAsksForScenarioZero)
{
    Open(QString());
    // The view initializes the engine with type 500 before any other call.
    EXPECT_TRUE(m_engine->calls.startsWith(QStringLiteral("Initialize 500")));
    EXPECT_EQ(FindControl<QComboBox>(m_view.get(), kIdcReportScenarios)->count(), 0);
    m_engine->calls.clear();
    FindControl<QPushButton>(m_view.get(), kIdcReportOptions)->click();
    // With no scenario, the button asks for scenario 0. With options left at 0, the profile
    // options are not shown.
    EXPECT_EQ(m_engine->calls, QStringList({"SetActiveScenario 0 0"}));
}

TEST_F(ReportViewTest, TheHeadProbeAgreesWithAWholeParse)
{
    // Each case's bytes are written to a file, and the quick head probe must return the same kind
    // as ProbeDocumentKind. The cases cover a comment before the root, an upper-case type, a root
    // with no type, a different root name, an empty file, non-XML text and a declared non-UTF-8
    // encoding.
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const QByteArray head("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    const std::vector<Case> cases = {
        {"standard.vrv", head + "<data_file type=\"standart\"><general a=\"ā\"/></data_file>"},
        {"simple.vrv", head + "<!-- x --><data_file type=\"SIMPLE\"/>"},
        {"summary.vrv", head + "<data_file type=\"multi\"/>"},
        {"report.vrr", head + "<data_file type=\"report\"/>"},
        {"object.vrv", head + "<data_file type=\"object\"/>"},
        {"other.vrv", head + "<data_file type=\"cits\"/>"},
        {"untyped.vrv", head + "<data_file/>"},
        {"root.vrv", head + "<settings type=\"standart\"/>"},
        {"empty.vrv", QByteArray()},
        {"text.vrv", QByteArray("nav XML")},
        {"latin.vrv", "<?xml version=\"1.0\" encoding=\"windows-1257\"?><data_file type=\"standart\" n=\"\xe2\"/>"},
    };
    for (const Case &c : cases) {
        // Labels any failure inside this pass with the case's file name.
        SCOPED_TRACE(c.name);
        const QString path = m_folder + QLatin1Char('/') + QLatin1String(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the written bytes to disk before the probes read the file.
        file.close();
        EXPECT_EQ(ProbeReportFileKind(path), ProbeDocumentKind(path));
    }
    // A file that does not exist probes as kind 0.
    EXPECT_EQ(ProbeReportFileKind(m_folder + QStringLiteral("/missing.vrv")), 0);
}

} // namespace
