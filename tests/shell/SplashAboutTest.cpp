/*
 * Tests that the start-up splash window and the about dialog show their built-in texts and
 * controls. Each test finds child widgets by object name and checks their text, visibility, size
 * or pixels. The splash test steps through the four splash status ids and compares the label with
 * the string table. The about test runs twice, first without and then with an English language
 * module in a test folder, and resets the module location at the end.
 */
#include "ShellTestSupport.h"
#include "common/TestSupport.h"
#include "core/LangModules.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/AboutDlg.h"
#include "shell/common/SplashWnd.h"
#include "shell/controls/HyperlinkStatic.h"

#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

TEST(SplashWnd, ShowsEachStartUpTextAtOnce)
{
    // The built-in Latvian texts, whatever a start-up before chose.
    SetResourceStrings(nullptr);
    CSplashWnd splash;
    ASSERT_TRUE(splash.Create());
    EXPECT_TRUE(splash.isVisible());
    auto *status = splash.findChild<QLabel *>("1147");
    ASSERT_TRUE(status);
    // Each id is set in turn, so after the loop the label holds the last one, which is the text
    // whose start the check below the loop compares.
    for (const unsigned id :
         {kIdsSplashLoadingNorms, kIdsSplashLoadingSettings, kIdsSplashPreparing, kIdsSplashConnecting}) {
        splash.SetStatusText(id);
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
        EXPECT_EQ(status->text(), LoadString(id));
        EXPECT_EQ(splash.GetStatusText(), LoadString(id));
    }
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Pieslēdzos Interneta datu serverim")));
    auto *picture = splash.findChild<CSplashBitmapButton *>("1023");
    ASSERT_TRUE(picture);
    // The picture control must be exactly as large as its bitmap, so the image is neither scaled
    // nor cropped.
    EXPECT_EQ(picture->size(), picture->GetBitmap().size());
    EXPECT_FALSE(splash.findChild<QWidget *>("1191")->isVisible());
    // The background is white where no control lies.
    EXPECT_EQ(splash.grab().toImage().pixelColor(1, splash.height() - 2), QColor(Qt::white));
    SaveScreenshot(&splash, "splash_351");
}

TEST(AboutDlg, ShowsTheMultilingualNoteOnlyWithTheEnglishModule)
{
    const QString folder = MakeTestDir("about-modules");
    // The folder starts without the module. Only the second pass copies the English module into
    // it, so the note label's visibility must equal the flag on each pass.
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        if (english)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELM_SOURCE_DIR "/resources/program/Velm_1033.lng"),
                                    folder + "/Velm_1033.lng"));
        SetLanguageModuleLocation(folder, "Velm");
        // Reloaded after the module location changes, so each dialog builds its texts from the
        // modules found in the current folder.
        SetResourceStrings(nullptr);
        CAboutDlg about;
        ASSERT_TRUE(ShowActive(&about));
        EXPECT_EQ(about.windowTitle(), QStringLiteral("Par..."));
        EXPECT_EQ(about.findChild<QLabel *>("1203")->text(), QStringLiteral("Versija 2009.3 (90901)"));
        EXPECT_EQ(about.findChild<QLabel *>("1201")->isVisible(), english);
        auto *web = about.findChild<CHyperlinkStatic *>("1139");
        auto *mail = about.findChild<CHyperlinkStatic *>("1140");
        ASSERT_TRUE(web && mail);
        EXPECT_TRUE(web->GetURL().startsWith("https://"));
        EXPECT_TRUE(mail->GetURL().startsWith("mailto:"));
        if (english)
            SaveScreenshot(&about, "about_100");
        about.close();
    }
    // Called with no arguments once both passes are done, so the test folder does not stay the
    // module location for later tests.
    SetLanguageModuleLocation();
}
