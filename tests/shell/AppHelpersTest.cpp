/*
 * Tests for the shell's helper functions and for the application's launch state, active-document
 * lookups and page setup. Small local helpers supply the inputs: sample paths under the source
 * tree, files written into test folders, and launch rectangles encoded the way the profile stores
 * them. Tests that build a CVelmApp read their launch values from profile keys set beforehand with
 * ScopedProfileValue. ScopedPageSetupRunner swaps in a scripted page setup dialog, so page setup
 * runs with no user. Each test expects the helpers to accept the empty, null and out-of-range
 * inputs it passes and return a defined result.
 */
#include "ShellTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "records/PageSetup.h"
#include "records/RecordsTestSupport.h"
#include "shell/app/VelmApp.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/AppSettings.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/MultiTree.h"
#include "shell/printoptions/PageSetupDlg.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Joins the build-time source directory with the samples folder, so the sample files must exist in
// the source tree when the tests run.
QString SamplePath(const char *name)
{
    return QStringLiteral(VELM_SOURCE_DIR "/resources/samples/") + QLatin1String(name);
}

QString WriteFile(const QString &folder, const char *name, const QByteArray &bytes)
{
    // Opening with WriteOnly replaces any file of that name, so a folder can be reused between
    // runs; the full path is returned for the call under test.
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// launch_rect as the profile keeps it: left, top, right, bottom.
QString LaunchRectValue(int left, int top, int right, int bottom)
{
    // Sixteen bytes hold four 32-bit edges, each written little-endian and then hex-encoded; for
    // example left 20 gives the bytes 14 00 00 00 and the text "14000000". Right and bottom are
    // the far edges, so a 400 by 300 rectangle at (20, 30) is stored as 20, 30, 420, 330.
    QByteArray bytes(16, '\0');
    const qint32 edges[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(edges[i], bytes.data() + 4 * i);
    return QString::fromLatin1(bytes.toHex());
}

// Replaces the system's page setup dialog for a test.
class ScopedPageSetupRunner
{
public:
    // The runner is static on CPageSetupDlg, so the destructor sets an empty runner again; this
    // keeps the scripted dialog from leaking into later tests.
    explicit ScopedPageSetupRunner(CPageSetupDlg::Runner runner) { CPageSetupDlg::SetRunner(std::move(runner)); }
    ~ScopedPageSetupRunner() { CPageSetupDlg::SetRunner({}); }
};

} // namespace

TEST(AppHelpers, IsFormulaText)
{
    // Plain numbers are not formulas, even with surrounding spaces or a leading "=" before a comma
    // decimal. An empty text and a bare "= " are not formulas either. Operators, letters, a space
    // between two numbers and a non-Latin digit all count as formula text.
    const struct
    {
        const char *text;
        bool formula;
    } cases[] = {
        {"= 12,5", false}, {"3.25", false}, {"2*3", true},  {"x", true},   {"=1+1", true},
        {"", false},       {"= ", false},   {" 7 ", false}, {"1 2", true}, {"\u0663", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFormulaText(QString::fromUtf8(c.text)), c.formula) << c.text;
}

TEST(AppHelpers, QtFileFilter)
{
    // Resource filters are description|patterns pairs closed by "||". Each pair becomes
    // "description (patterns)" with semicolons turned into spaces, and pairs are joined by ";;". A
    // description that already ends in its patterns has them rewritten rather than appended twice.
    // A pair with no pattern gives an empty filter.
    const struct
    {
        const char *resource;
        const char *qt;
    } cases[] = {
        {"Tāmes faili (*.vrv;*.vrk)|*.vrv;*.vrk||", "Tāmes faili (*.vrv *.vrk)"},
        {"Tāmes faili (*.vrv)|*.vrv||", "Tāmes faili (*.vrv)"},
        {"Attēli|*.bmp;*.jpg|Visi (*.*)|*.*||", "Attēli (*.bmp *.jpg);;Visi (*.*)"},
        {"", ""},
        {"Bez paraugiem||", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.resource)), QString::fromUtf8(c.qt)) << c.resource;
}

TEST(AppHelpers, DefaultItemName)
{
    // Only kind 2 has its own default name; every other kind shown, including 0 and 4, gets the
    // generic one.
    EXPECT_EQ(DefaultItemName(2), QStringLiteral("Starpsumma"));
    for (const int kind : {0, 1, 3, 4})
        EXPECT_EQ(DefaultItemName(kind), QStringLiteral("nenosaukts")) << kind;
}

TEST(AppHelpers, MarginsRoundAndScaleToNearest)
{
    QMargins margins(25, -25, 24, -24);
    // Rounding is to the nearest ten with halves away from zero: 25 becomes 30, -25 becomes -30,
    // 24 becomes 20.
    RoundMargins(margins);
    EXPECT_EQ(margins, QMargins(30, -30, 20, -20));

    // 1/1440 inch to hundredths of a millimetre and back, halves away from zero.
    QMargins scaled;
    // 3000 × 2540 / 1440 = 5291.67, giving 5292; 9 × 2540 / 1440 = 15.875, giving 16. The sign is
    // kept symmetrically, so -9 gives -16.
    ScaleMargins(scaled, QMargins(3000, 2000, 9, -9), 2540, 1440);
    EXPECT_EQ(scaled, QMargins(5292, 3528, 16, -16));
    ScaleMargins(scaled, QMargins(2500, 1000, 1, -1), 1440, 2540);
    // Going back, 2500 × 1440 / 2540 = 1417.3, giving 1417. A single unit gives 0.57, which rounds
    // up to 1, so small margins do not vanish.
    EXPECT_EQ(scaled, QMargins(1417, 567, 1, -1));
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    // A zero divisor does not trap; MulDiv returns -1 instead.
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

TEST(AppHelpers, ProbeDocumentKind)
{
    const QString folder = MakeTestDir(QStringLiteral("probe"));
    // A missing file, text that is not XML and XML whose root is not data_file all probe as 0.
    // Only the root's name and type attribute decide the kind, not the file extension.
    EXPECT_EQ(ProbeDocumentKind(folder + QStringLiteral("/missing.vrv")), 0);
    EXPECT_EQ(ProbeDocumentKind(WriteFile(folder, "text.vrv", "no xml at all")), 0);
    EXPECT_EQ(ProbeDocumentKind(WriteFile(folder, "other.vrv", "<?xml version=\"1.0\"?><settings type=\"report\"/>")),
              0);
    EXPECT_EQ(ProbeDocumentKind(WriteFile(folder, "report.vrr", "<data_file type=\"report\"/>")), 4);
    EXPECT_EQ(ProbeDocumentKind(SamplePath("sample_estimate.vrv")), 1);
    EXPECT_EQ(ProbeDocumentKind(SamplePath("sample_object.vrk")), 5);
}

TEST(AppHelpers, IsEditControl)
{
    QLineEdit line;
    QTextEdit text;
    QComboBox combo;
    combo.setEditable(true);
    QLabel label;
    // Line edits and text edits count as edit controls. An editable combo does not count itself,
    // but its inner line edit does, and a null widget gives false rather than a crash.
    EXPECT_TRUE(IsEditControl(&line));
    EXPECT_TRUE(IsEditControl(&text));
    EXPECT_TRUE(IsEditControl(combo.lineEdit()));
    EXPECT_FALSE(IsEditControl(&combo));
    EXPECT_FALSE(IsEditControl(&label));
    EXPECT_FALSE(IsEditControl(nullptr));
}

// A rectangle from a larger screen counts only when at least 10 pixels of
// it, each way, are on this one.
TEST(AppHelpers, LaunchRectangleOverlappingByNineIsDropped)
{
    // The rectangle starts overlap pixels left of the primary screen's right edge, so exactly that
    // many of its pixels lie on the screen horizontally. The stored rectangle 900 by 600 is read
    // back as QRect(left, 100, 900, 600) when kept.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const struct
    {
        int overlap;
        bool kept;
    } cases[] = {{9, false}, {10, true}};
    for (const auto &c : cases) {
        const int left = screen.width() - c.overlap;
        const ScopedProfileValue rect(QStringLiteral("launch_rect"), LaunchRectValue(left, 100, left + 900, 700));
        const ScopedProfileValue state(QStringLiteral("launch_state"), 0);
        const ScopedProfileValue doc(QStringLiteral("launch_state_doc"), 1);
        CVelmApp app;
        app.LoadLaunchState();
        EXPECT_EQ(app.GetLaunchRect(), c.kept ? QRect(left, 100, 900, 600) : QRect()) << c.overlap;
        // The state values are read even when the rectangle is dropped.
        EXPECT_EQ(app.GetLaunchState(), 0);
        EXPECT_EQ(app.GetLaunchStateDoc(), 1);
    }
}

TEST(AppHelpers, LaunchStateRoundTripsThroughTheProfile)
{
    const QString section = QString::fromLatin1(kLocalSettings);
    const QStringList keys = {QStringLiteral("launch_rect"), QStringLiteral("launch_state"),
                              QStringLiteral("launch_state_doc")};
    // Removing the keys first makes the app see the defaults: state 1, document state 0 and a null
    // rectangle.
    for (const QString &key : keys)
        ProfileRemoveValue(section, key);
    {
        CVelmApp app;
        app.LoadLaunchState();
        EXPECT_EQ(app.GetLaunchState(), 1);
        EXPECT_EQ(app.GetLaunchStateDoc(), 0);
        EXPECT_TRUE(app.GetLaunchRect().isNull());
        app.SetLaunchRect(QRect(20, 30, 400, 300));
        app.SetLaunchState(0);
        app.SetLaunchStateDoc(1);
        app.SaveLaunchState();
    }
    // The saved rectangle is stored by its edges, so QRect(20, 30, 400, 300) is written as 20, 30,
    // 420, 330.
    EXPECT_EQ(GetProfileString(section, QStringLiteral("launch_rect")), LaunchRectValue(20, 30, 420, 330));
    CVelmApp app;
    app.LoadLaunchState();
    EXPECT_EQ(app.GetLaunchRect(), QRect(20, 30, 400, 300));
    EXPECT_EQ(app.GetLaunchState(), 0);
    EXPECT_EQ(app.GetLaunchStateDoc(), 1);
    // The keys are removed again so that later tests start from the defaults.
    for (const QString &key : keys)
        ProfileRemoveValue(section, key);
}

TEST(AppHelpers, ActiveDocumentAndItsMarks)
{
    const ScopedMainSource source("<settings><general/></settings>");
    ASSERT_TRUE(source.Loaded());
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    // Before any document opens there is no active document or view, and the active XML falls back
    // to a program settings DOM. That DOM is a separate document from g_Settings' settings DOM.
    EXPECT_EQ(GetActiveDoc(), nullptr);
    EXPECT_EQ(GetActiveView(), nullptr);
    // No document open: the program settings, where the units are.
    ASSERT_NE(GetProgramSettingsDom(), nullptr);
    EXPECT_NE(GetProgramSettingsDom(), g_Settings.GetSettingsDom());
    EXPECT_EQ(GetActiveXml(), GetProgramSettingsDom());
    const XmlDocPtr unitsOwner = MakeXmlDoc();
    unitsOwner->load_string(R"(<x unit_id="3"/>)");
    QString unit;
    // Unit names are resolved from the program settings, so unit 3 gets a non-empty name even
    // though this element belongs to an unrelated document.
    EXPECT_TRUE(XmlGetUnitName(unitsOwner->document_element(), unit, false));
    EXPECT_FALSE(unit.isEmpty());
    // With no active document, marking it modified has nothing to change and must simply return.
    MarkActiveDocModified(1);

    const QString folder = MakeTestDir(QStringLiteral("active"));
    QFile::copy(SamplePath("sample_estimate.vrv"), folder + QStringLiteral("/a.vrv"));
    CVelmDoc *doc = app.OpenDocumentFile(folder + QStringLiteral("/a.vrv"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(GetActiveDoc(), doc);
    EXPECT_NE(GetActiveView(), nullptr);
    EXPECT_EQ(GetActiveXml(), doc->GetDom());

    // The code passed is both the edited code and the modified flag: 0 clears the flag, and any
    // non-zero code such as 3 sets it.
    MarkActiveDocModified(0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 0);
    MarkActiveDocModified(3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 3);
    // The flag is cleared by hand so the document ends the test unmodified.
    doc->SetModifiedFlag(false);
}

// The dialog gets the record's margins in hundredths of a millimetre,
// rounded to tenths; on OK they go back as 1/1440 inch into the document's
// record, or into the profile's when there is no document.
TEST(AppHelpers, PageSetupWritesTheDocumentsRecordOrTheProfiles)
{
    const XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(SamplePath("sample_estimate.vrv"), dom));
    const pugi::xml_node document = dom->document_element();
    CPageSetup before;
    before.Load(document);

    QMargins shown;
    bool accept = false;
    // The runner records what the dialog received, puts in new margins in hundredths of a
    // millimetre and answers OK or Cancel according to accept.
    const ScopedPageSetupRunner runner([&](CPageSetupDlg &dialog) {
        shown = dialog.m_margins;
        dialog.m_margins = QMargins(2500, 1004, 1000, 996);
        return accept;
    });

    PageSetupForDocument(document);
    QMargins expected;
    ScaleMargins(expected, QMargins(before.left, before.top, before.right, before.bottom), 2540, 1440);
    RoundMargins(expected);
    EXPECT_EQ(shown, expected);
    CPageSetup cancelled;
    cancelled.Load(document);
    // A cancelled dialog leaves the document's record untouched.
    EXPECT_EQ(cancelled.left, before.left);

    accept = true;
    PageSetupForDocument(document);
    CPageSetup saved;
    saved.Load(document);
    // The dialog's values are rounded to tenths before being scaled back. 1004 and 996 both become
    // 1000, and 1000 × 1440 / 2540 = 566.9, giving 567, while 2500 gives 1417.
    EXPECT_EQ(QMargins(saved.left, saved.top, saved.right, saved.bottom), QMargins(1417, 567, 567, 567));
    CPageSetup profile;
    profile.Load();
    // Setup for a document never touches the profile's record, which still holds its left margin
    // of 3000.
    EXPECT_EQ(profile.left, 3000);

    CVelmApp app;
    app.OnFilePageSetup();
    // With no document the profile's record is used. 3000 scales to 5292 and rounds to 5290, and
    // the other edges, 2000, scale to 3528 and round to 3530.
    EXPECT_EQ(shown, QMargins(5290, 3530, 3530, 3530));
    profile.Load();
    EXPECT_EQ(QMargins(profile.left, profile.top, profile.right, profile.bottom), QMargins(1417, 567, 567, 567));
    // A default-built record is written back so later tests do not read these margins from the
    // profile.
    CPageSetup{}.Save();
}

namespace {

// A report list of three columns, each too narrow for its texts.
struct FitList
{
    FitList()
    {
        // With three 20-pixel columns, every text in the rows is wider than its column. The list
        // is shown so that its viewport has a real width for FitListColumns to divide.
        list.resize(400, 200);
        for (int c = 0; c < 3; ++c)
            list.InsertColumn(c, QStringLiteral("C%1").arg(c), LVCFMT_LEFT, 20);
        const char *rows[][3] = {{"Demontāža", "240", "m2"}, {"Jumta segums no skārda", "12", "gab."}};
        for (int r = 0; r < 2; ++r) {
            list.InsertItem(r, QString::fromUtf8(rows[r][0]));
            for (int c = 1; c < 3; ++c)
                list.SetItemText(r, c, QString::fromUtf8(rows[r][c]));
        }
        list.show();
    }
    // The widest text of the column in the italic list font, plus 16.
    int Need(int column, bool bold) const
    {
        // The bold flag mirrors the argument to FitListColumns, so the expected need is measured
        // in the same font the function uses.
        QFont font = list.font();
        font.setItalic(true);
        if (bold)
            font.setWeight(QFont::Bold);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (int r = 0; r < list.GetItemCount(); ++r)
            widest = qMax(widest, metrics.horizontalAdvance(list.GetItemText(r, column)));
        return widest + 16;
    }
    QList<int> Widths() const { return {list.GetColumnWidth(0), list.GetColumnWidth(1), list.GetColumnWidth(2)}; }

    CListCtrlEx list;
};

} // namespace

TEST(AppHelpers, FitListColumnsGivesTheFirstWhatIsLeft)
{
    for (const bool bold : {false, true}) {
        FitList t;
        FitListColumns(&t.list, bold);
        const int client = t.list.viewport()->width();
        const int left = client - t.Need(1, bold) - t.Need(2, bold);
        // Columns 1 and 2 get exactly their need. The first gets what is left of the client width,
        // but never more than its own need.
        EXPECT_EQ(t.Widths(), (QList<int>{qMin(left, t.Need(0, bold)), t.Need(1, bold), t.Need(2, bold)})) << bold;
    }

    // Wide enough and within the client width: left alone.
    FitList t;
    const QList<int> wide = {t.Need(0, false) + 5, t.Need(1, false) + 5, t.Need(2, false) + 5};
    for (int c = 0; c < 3; ++c)
        t.list.SetColumnWidth(c, wide[c]);
    // Columns already wider than their texts, whose total fits the client width, are not shrunk.
    FitListColumns(&t.list, false);
    EXPECT_EQ(t.Widths(), wide);

    // Nothing left for the first: it still takes its need.
    t.list.resize(60, 200);
    for (int c = 0; c < 3; ++c)
        t.list.SetColumnWidth(c, 20);
    FitListColumns(&t.list, false);
    EXPECT_EQ(t.list.GetColumnWidth(0), t.Need(0, false));
    // A null list is ignored.
    FitListColumns(nullptr, false);
}

TEST(AppHelpers, BeginListCellEditAsksTheHostAsF2Does)
{
    FitList t;
    QSignalSpy edits(&t.list, &CListCtrlExHelper::BeginLabelEdit);
    // A negative row starts no edit and emits nothing.
    BeginListCellEdit(&t.list, -1, 0);
    EXPECT_EQ(edits.count(), 0);
    BeginListCellEdit(&t.list, 1, 2);
    ASSERT_EQ(edits.count(), 1);
    // The signal carries the row, the column, the cell's current text ("gab." is row 1, column 2)
    // and kEditStartF2 as the way the edit began.
    EXPECT_EQ(edits[0][0].toInt(), 1);
    EXPECT_EQ(edits[0][1].toInt(), 2);
    EXPECT_EQ(edits[0][2].toString(), QStringLiteral("gab."));
    EXPECT_EQ(edits[0][3].toInt(), kEditStartF2);
}

TEST(AppHelpers, TreeItemsAndTheirElements)
{
    const XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(SamplePath("sample_estimate.vrv"), dom));
    const pugi::xml_node first = XmlSelectNode(dom->document_element(), "//item");
    ASSERT_TRUE(first);

    CMultiTree tree;
    QTreeWidgetItem *a = tree.InsertItem(QStringLiteral("a"));
    QTreeWidgetItem *b = tree.InsertItem(QStringLiteral("b"));
    QTreeWidgetItem *c = tree.InsertItem(QStringLiteral("c"));
    QTreeWidgetItem *d = tree.InsertItem(QStringLiteral("d"));
    // Item data holds an element id. Item a gets the id of the first item element, and b gets an
    // id that no element has.
    tree.SetItemData(a, first.attribute("id").as_llong());
    tree.SetItemData(b, 12345);
    EXPECT_EQ(GetTreeItemNode(&tree, a, "item", dom), first);
    // A lookup matches both the tag and the id, so a wrong tag, an unknown id or a null tree each
    // give a null node.
    EXPECT_FALSE(GetTreeItemNode(&tree, a, "category", dom));
    EXPECT_FALSE(GetTreeItemNode(&tree, b, "item", dom));
    EXPECT_FALSE(GetTreeItemNode(nullptr, a, "item", dom));

    tree.SetMultiSelect(true);
    tree.show();
    tree.FocusItem(a);
    for (QTreeWidgetItem *item : {b, d})
        tree.SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    ASSERT_EQ(tree.GetSelectedCount(), 2);
    // With a focused and b and d selected, the call returns the focused item a and leaves only d
    // selected.
    EXPECT_EQ(KeepLastSelectedItem(&tree), a);
    EXPECT_EQ(tree.GetSelectedCount(), 1);
    EXPECT_TRUE(tree.IsItemSelected(d));
    EXPECT_FALSE(tree.IsItemSelected(c));
    EXPECT_EQ(KeepLastSelectedItem(nullptr), nullptr);
}
