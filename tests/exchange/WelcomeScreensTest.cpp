// The start-up screens offscreen: the welcome dialog with the last file,
// its choices and its switch; the what's-new pages of welcome.xml; the
// information message shown as plain rich text.
#include "UrlCatcher.h"
#include "common/FindControl.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScopedProfileValue.h"
#include "common/TestSupport.h"
#include "core/Dates.h"
#include "core/Files.h"
#include "exchange/WebStringIds.h"
#include "exchange/WebSync.h"
#include "exchange/gui/WelcomeDlg.h"
#include "exchange/gui/WhatsNewDlg.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/ShellTestSupport.h"
#include "shell/common/FrameServices.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = MakeTestDir(QStringLiteral("welcome")) + QLatin1Char('/') + name;
    return WriteFileBytes(path, bytes) ? path : QString();
}

QString PageText(CWhatsNewDlg &dialog)
{
    return dialog.GetBrowser()->GetDocument()->toPlainText();
}

} // namespace

TEST(WelcomeDlg, LastFileDescribedOrTheButtonDisabled)
{
    const QString dated =
        WriteFile(QStringLiteral("dated.vrv"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?><document nr=\"12\" day=\"5\" month=\"1\" "
                  "year=\"2009\" customer=\"SIA Ēķis\"><estimate/></document>");
    const QString undated =
        WriteFile(QStringLiteral("undated.vrv"),
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?><document nr=\"7\" customer=\"Jānis\"/>");
    const QString broken = WriteFile(QStringLiteral("broken.vrv"), "<document nr=");
    const QString unknown = LoadString(kIdsWelcomeLastUnknown);
    const QString date = FormatDate(QDateTime(QDate(2009, 1, 5), QTime(0, 0)), dsFromProfile);
    const struct
    {
        const char *name;
        QString file;
        QString caption;
        bool enabled;
    } cases[] = {
        {"no recent file", QString(), unknown, false},
        {"a file that is gone", dated + QStringLiteral(".gone"), unknown, false},
        {"a file that does not parse", broken, unknown, false},
        {"a dated estimate", dated,
         QStringLiteral("Atvērt pēdējo rediģēto tāmi\nTāme Nr.: 12; sastādīta: %1; pasūtītājs: SIA Ēķis").arg(date),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedProfileValue recent(QStringLiteral("File1"), c.file, QStringLiteral("Recent File List"));
        CWelcomeDlg dialog;
        EXPECT_EQ(FindControl<QLabel>(&dialog, 1146)->text(), c.caption);
        EXPECT_EQ(FindControl<QPushButton>(&dialog, 1144)->isEnabled(), c.enabled);
        EXPECT_FALSE(FindControl<QPushButton>(&dialog, 1145)->isEnabled());
        EXPECT_FALSE(FindControl<QLabel>(&dialog, 1206)->isEnabled());
        EXPECT_EQ(FindControl<QLabel>(&dialog, 1148)->text(), QStringLiteral("Jauns tāmes dokuments (Lokālā tāme)."));
        EXPECT_EQ(dialog.GetLastFile(), c.file);
        if (c.enabled) {
            dialog.show();
            SaveScreenshot(&dialog, QStringLiteral("WelcomeDlg"));
        }
    }
    // Without a date the number and the customer still show.
    const ScopedProfileValue recent(QStringLiteral("File1"), undated, QStringLiteral("Recent File List"));
    CWelcomeDlg dialog;
    const QString caption = FindControl<QLabel>(&dialog, 1146)->text();
    EXPECT_TRUE(caption.contains(QStringLiteral("Tāme Nr.: 7;"))) << qPrintable(caption);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("pasūtītājs: Jānis"))) << qPrintable(caption);
    EXPECT_TRUE(FindControl<QPushButton>(&dialog, 1144)->isEnabled());
}

// The box ticked: every way out but Esc stores no_welcome; the choice is
// the button's, 1 otherwise.
TEST(WelcomeDlg, ChoicesAndTheSwitch)
{
    const QString dated =
        WriteFile(QStringLiteral("last.vrv"), "<document nr=\"1\" day=\"1\" month=\"2\" year=\"2020\"/>");
    const ScopedProfileValue recent(QStringLiteral("File1"), dated, QStringLiteral("Recent File List"));
    const struct
    {
        const char *name;
        int button; // 0: Esc
        int choice;
        bool stored;
    } cases[] = {{"new estimate", 1143, 1, true}, {"last file", 1144, 3, true},
                 {"other file", 1149, 4, true},   {"close", 1, 1, true},
                 {"escape", 0, 1, false},         {"summary (no action)", 1145, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedProfileValue noWelcome(QStringLiteral("no_welcome"), 0);
        CWelcomeDlg dialog;
        ASSERT_TRUE(ShowActive(&dialog));
        FindControl<QCheckBox>(&dialog, 1031)->setChecked(true);
        if (c.button)
            QTest::mouseClick(FindControl<QPushButton>(&dialog, c.button), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.GetChoice(), c.choice);
        EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("no_welcome"), 0), c.stored ? 1 : 0);
        EXPECT_EQ(dialog.isVisible(), c.button == 1145);
        dialog.close();
    }
}

// 1001 opens the program settings sheet and stays in the dialog.
TEST(WelcomeDlg, SettingsButtonRunsTheProgramSettings)
{
    struct Recorder : CChainedFrameServices
    {
        using CChainedFrameServices::CChainedFrameServices;
        QList<std::tuple<unsigned, CVelmDoc *, int>> calls;
        void RunSettingsSheet(unsigned captionId, CVelmDoc *document, int flags) override
        {
            calls.append({captionId, document, flags});
        }
    };
    CFrameServices *before = &FrameServices();
    Recorder recorder(before);
    InstallFrameServices(&recorder);
    CWelcomeDlg dialog;
    ASSERT_TRUE(ShowActive(&dialog));
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1001), Qt::LeftButton);
    InstallFrameServices(before);
    ASSERT_EQ(recorder.calls.size(), 1);
    EXPECT_EQ(std::get<0>(recorder.calls[0]), 150u);
    EXPECT_EQ(std::get<1>(recorder.calls[0]), nullptr);
    EXPECT_EQ(std::get<2>(recorder.calls[0]), 0);
    EXPECT_TRUE(dialog.isVisible());
}

// welcome.xml of the program: its first page, a link to another of its
// pages, a link to a page it lacks, a link without ".htm".
TEST(WhatsNewDlg, PagesComeFromWelcomeXml)
{
    CWhatsNewDlg dialog(CWhatsNewDlg::WhatsNew);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Laipni lūdzam!"));
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, 1691)->isVisibleTo(&dialog));
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, 1692)->isVisibleTo(&dialog));
    EXPECT_TRUE(FindControl<QPushButton>(&dialog, 1529)->isVisibleTo(&dialog));
    EXPECT_TRUE(PageText(dialog).contains(QStringLiteral("Kas jauns šajā versijā"))) << qPrintable(PageText(dialog));
    dialog.show();
    SaveScreenshot(&dialog, QStringLiteral("WhatsNewDlg"));

    // A click on a link navigates the browser to its address.
    const auto click = [&](const QString &href) { emit dialog.GetBrowser()->GetBrowser()->anchorClicked(QUrl(href)); };
    click(QStringLiteral("whats_new_tips.htm"));
    EXPECT_TRUE(PageText(dialog).contains(QStringLiteral("Padomi darba sākšanai")));
    for (const char *missing : {"whats_new_gone.htm", "dir/whats_new"}) {
        SCOPED_TRACE(missing);
        click(QString::fromLatin1(missing));
        EXPECT_TRUE(PageText(dialog).contains(QStringLiteral("Kļūda ielasot uzstādījumu failu!")));
        EXPECT_TRUE(PageText(dialog).contains(QStringLiteral("Uz sākumu...")));
    }
    SaveScreenshot(&dialog, QStringLiteral("WhatsNewDlgMissingPage"));
    click(QStringLiteral("whats_new.htm"));
    EXPECT_TRUE(PageText(dialog).contains(QStringLiteral("Kas jauns šajā versijā")));

    EXPECT_EQ(CWhatsNewBrowserWnd::PageName(QStringLiteral("file:///x/whats_new_a.htm#top")),
              QStringLiteral("whats_new_a.htm"));
    EXPECT_EQ(CWhatsNewBrowserWnd::PageName(QStringLiteral("index.htm")), QStringLiteral("whats_new.htm"));
    EXPECT_TRUE(CWhatsNewBrowserWnd::PageName(QStringLiteral("whats_new")).isEmpty());
    EXPECT_TRUE(
        CWhatsNewBrowserWnd::PageHtml(nullptr, QStringLiteral("whats_new.htm")).contains(QStringLiteral("Uz sākumu")));
    EXPECT_FALSE(CWhatsNewDlg::LoadErrorPage().contains(QStringLiteral("Uz sākumu")));
}

TEST(WhatsNewDlg, CloseStoresTheSwitchEscapeDoesNot)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        const ScopedProfileValue noWhatsNew(QStringLiteral("no_welcome_whats_new"), 0);
        CWhatsNewDlg dialog(CWhatsNewDlg::WhatsNew);
        ASSERT_TRUE(ShowActive(&dialog));
        FindControl<QCheckBox>(&dialog, 1031)->setChecked(true);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(FindControl<QPushButton>(&dialog, 1529), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("no_welcome_whats_new"), 0), escape ? 0 : 1);
    }
}

// The message is rich text only: its script does not run, its remote
// image and script are not fetched; a link goes to the system's browser
// when clicked, and 1692 deletes the message.
TEST(WhatsNewDlg, InformationMessageIsPlainRichText)
{
    const ScopedProfileValue folder(QStringLiteral("file_path_user_settings"), MakeTestDir(QStringLiteral("info")));
    CLoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening());
    const QByteArray message = "<html><body><p>Sveiki, Ēķi!</p><script>var x = 'a' + 'b'; document.write(x + 'c');"
                               "</script><script src=\"" +
                               server.BaseUrl().toUtf8() +
                               "/evil.js\"></script>"
                               "<img src=\"" +
                               server.BaseUrl().toUtf8() +
                               "/bilde.png\">"
                               "<a href=\"https://example.invalid/lasi\">Lasīt</a></body></html>";
    ASSERT_TRUE(WriteFileBytes(GetInfoMessagePath(), message));

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    {
        CWhatsNewDlg dialog(CWhatsNewDlg::InfoMessage);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ieskaties!"));
        EXPECT_FALSE(FindControl<QCheckBox>(&dialog, 1031)->isVisibleTo(&dialog));
        EXPECT_FALSE(FindControl<QPushButton>(&dialog, 1529)->isVisibleTo(&dialog));
        ASSERT_TRUE(ShowActive(&dialog));
        QCoreApplication::processEvents();
        const QString text = PageText(dialog);
        EXPECT_TRUE(text.contains(QStringLiteral("Sveiki, Ēķi!"))) << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("abc")));
        EXPECT_TRUE(catcher.urls.isEmpty());
        SaveScreenshot(&dialog, QStringLiteral("InfoMessageDlg"));
        emit dialog.GetBrowser()->GetBrowser()->anchorClicked(QUrl(QStringLiteral("https://example.invalid/lasi")));
        EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/lasi"))});

        QTest::mouseClick(FindControl<QPushButton>(&dialog, 1691), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(QFile::exists(GetInfoMessagePath()));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_TRUE(server.Requests().isEmpty());

    CWhatsNewDlg dialog(CWhatsNewDlg::InfoMessage);
    ASSERT_TRUE(ShowActive(&dialog));
    QTest::mouseClick(FindControl<QPushButton>(&dialog, 1692), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(QFile::exists(GetInfoMessagePath()));
}
