#include "shell/AppHelpers.h"
#include "ShellTestSupport.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Profile.h"
#include "records/PageSetup.h"
#include "shell/PageSetupDlg.h"
#include "shell/VelmApp.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QString SamplePath(const char *name)
{
    return QStringLiteral(VELM_SOURCE_DIR "/resources/samples/") + QLatin1String(name);
}

QString WriteFile(const QString &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// launch_rect as the profile keeps it: left, top, right, bottom.
QString LaunchRectValue(int left, int top, int right, int bottom)
{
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
    explicit ScopedPageSetupRunner(CPageSetupDlg::Runner runner) { CPageSetupDlg::SetRunner(std::move(runner)); }
    ~ScopedPageSetupRunner() { CPageSetupDlg::SetRunner({}); }
};

} // namespace

TEST(AppHelpers, IsFormulaText)
{
    const struct
    {
        const char *text;
        bool formula;
    } cases[] = {
        {"= 12,5", false}, {"3.25", false}, {"2*3", true},  {"x", true},   {"=1+1", true},
        {"", false},       {"= ", false},   {" 7 ", false}, {"1 2", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFormulaText(QString::fromUtf8(c.text)), c.formula) << c.text;
}

TEST(AppHelpers, DefaultItemName)
{
    EXPECT_EQ(DefaultItemName(2), QStringLiteral("Starpsumma"));
    for (const int kind : {0, 1, 3, 4})
        EXPECT_EQ(DefaultItemName(kind), QStringLiteral("nenosaukts")) << kind;
}

TEST(AppHelpers, MarginsRoundAndScaleToNearest)
{
    QMargins margins(25, -25, 24, -24);
    RoundMargins(margins);
    EXPECT_EQ(margins, QMargins(30, -30, 20, -20));

    // 1/1440 inch to hundredths of a millimetre and back, halves away from zero.
    QMargins scaled;
    ScaleMargins(scaled, QMargins(3000, 2000, 9, -9), 2540, 1440);
    EXPECT_EQ(scaled, QMargins(5292, 3528, 16, -16));
    ScaleMargins(scaled, QMargins(2500, 1000, 1, -1), 1440, 2540);
    EXPECT_EQ(scaled, QMargins(1417, 567, 1, -1));
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

TEST(AppHelpers, ProbeDocumentKind)
{
    const QString folder = MakeTestDir(QStringLiteral("probe"));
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
        EXPECT_EQ(app.GetLaunchState(), 0);
        EXPECT_EQ(app.GetLaunchStateDoc(), 1);
    }
}

TEST(AppHelpers, LaunchStateRoundTripsThroughTheProfile)
{
    const QString section = QString::fromLatin1(kLocalSettings);
    const QStringList keys = {QStringLiteral("launch_rect"), QStringLiteral("launch_state"),
                              QStringLiteral("launch_state_doc")};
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
    EXPECT_EQ(GetProfileString(section, QStringLiteral("launch_rect")), LaunchRectValue(20, 30, 420, 330));
    CVelmApp app;
    app.LoadLaunchState();
    EXPECT_EQ(app.GetLaunchRect(), QRect(20, 30, 400, 300));
    EXPECT_EQ(app.GetLaunchState(), 0);
    EXPECT_EQ(app.GetLaunchStateDoc(), 1);
    for (const QString &key : keys)
        ProfileRemoveValue(section, key);
}

TEST(AppHelpers, ActiveDocumentAndItsMarks)
{
    CVelmApp app;
    ASSERT_TRUE(app.InitInstance({}, true));
    EXPECT_EQ(GetActiveDoc(), nullptr);
    EXPECT_EQ(GetActiveView(), nullptr);
    // No document open: the settings document.
    EXPECT_EQ(GetActiveXml(), g_Settings.GetSettingsDom());
    MarkActiveDocModified(1);

    const QString folder = MakeTestDir(QStringLiteral("active"));
    QFile::copy(SamplePath("sample_estimate.vrv"), folder + QStringLiteral("/a.vrv"));
    CVelmDoc *doc = app.OpenDocumentFile(folder + QStringLiteral("/a.vrv"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(GetActiveDoc(), doc);
    EXPECT_NE(GetActiveView(), nullptr);
    EXPECT_EQ(GetActiveXml(), doc->GetDom());

    MarkActiveDocModified(0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 0);
    MarkActiveDocModified(3);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetEditedCode(), 3);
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
    EXPECT_EQ(cancelled.left, before.left);

    accept = true;
    PageSetupForDocument(document);
    CPageSetup saved;
    saved.Load(document);
    EXPECT_EQ(QMargins(saved.left, saved.top, saved.right, saved.bottom), QMargins(1417, 567, 567, 567));
    CPageSetup profile;
    profile.Load();
    EXPECT_EQ(profile.left, 3000);

    CVelmApp app;
    app.OnFilePageSetup();
    EXPECT_EQ(shown, QMargins(5290, 3530, 3530, 3530));
    profile.Load();
    EXPECT_EQ(QMargins(profile.left, profile.top, profile.right, profile.bottom), QMargins(1417, 567, 567, 567));
    CPageSetup{}.Save();
}
