/*
 * Covers the platform helpers the program relies on: the profile store in a redirected test
 * folder, C-style integer parsing, the string table with its optional module overlay, scripted
 * message answers with button defaults, and modification marks. Scopes such as CScriptedMessages,
 * ScopedAppState and CNoMarks override only until they end, and each later check relies on that
 * order.
 */
#include "common/TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

TEST(Profile, WritesAndReadsBackInTheRedirectedFolder)
{
    // The profile file lives under the test root, so writes here stay out of real settings.
    EXPECT_TRUE(ProfileFilePath().startsWith(TestRootDir()));
    // Missing keys return the defaults given.
    EXPECT_EQ(GetProfileInt(kLocalSettings, "undo_count", 100), 100);
    EXPECT_EQ(GetProfileString(kLocalSettings, "missing", "dflt"), "dflt");
    ASSERT_TRUE(WriteProfileInt(kLocalSettings, "undo_count", 3));
    ASSERT_TRUE(WriteProfileString(kLocalSettings, "file_path_settings", "/a b/ā/"));
    EXPECT_EQ(GetProfileInt(kLocalSettings, "undo_count", 100), 3);
    EXPECT_EQ(GetProfileString(kLocalSettings, "file_path_settings"), QString("/a b/ā/"));
    ASSERT_TRUE(ProfileFlush());
    QFile file(ProfileFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After a flush the file holds plain key=value text.
    EXPECT_TRUE(file.readAll().contains("undo_count=3"));

    // A fresh reader of the same folder sees what was written.
    SetProfileFolder(ProfileFolder());
    EXPECT_EQ(GetProfileInt(kLocalSettings, "undo_count", 100), 3);
    // Integers are read with leading-integer semantics.
    WriteProfileString(kLocalSettings, "opt_autosave_interval", "7 min");
    // The stored text 7 min reads as 7, not the default 5.
    EXPECT_EQ(GetProfileInt(kLocalSettings, "opt_autosave_interval", 5), 7);
    ProfileRemoveValue(kLocalSettings, "undo_count");
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, "undo_count"));
}

TEST(LeadingInt, ReadsLikeTheCLibrary)
{
    struct Case
    {
        const char *text;
        int value;
    } cases[] = {{"42", 42},
                 {"  -7x", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1},
                 {"12.9", 12}};
    // Overflow clamps to the int range, so 99999999999 gives 2147483647. Parsing stops at the
    // first non-digit, so 12.9 gives 12, and text without a leading number gives 0. Both overloads
    // must agree.
    for (const Case &c : cases) {
        EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
        EXPECT_EQ(LeadingInt(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(StringTable, BuiltInLatvianTableAndModuleOverlay)
{
    // Without a module the built-in table answers. 10041 is a single no-break space, and an
    // unknown id gives empty text.
    EXPECT_EQ(LoadString(10040), QString("nenosaukts"));
    EXPECT_EQ(LoadString(10041), QString(QChar(0xA0)));
    EXPECT_TRUE(LoadString(999999).isEmpty());

    auto module = std::make_shared<CStringTable>();
    ASSERT_TRUE(module->LoadText("# English\n10040\tunnamed\n12\tTab\\there\\nline \\u0101 back\\\\slash\n"));
    EXPECT_EQ(module->Get(12), QString("Tab\there\nline ā back\\slash"));
    // The module overlays the built-in table, so its 10040 wins.
    SetResourceStrings(module);
    EXPECT_EQ(LoadString(10040), QString("unnamed"));
    // A string the module lacks comes from the Latvian table.
    EXPECT_EQ(LoadString(10041), QString(QChar(0xA0)));
    // Removing the module restores the built-in text.
    SetResourceStrings(nullptr);
    EXPECT_EQ(LoadString(10040), QString("nenosaukts"));
}

TEST(StringTable, RejectsMalformedLines)
{
    for (const char *bad : {"abc\ttext\n", "12 no tab\n", "12\tbad \\q escape\n", "\tno id\n"}) {
        CStringTable t;
        QString error;
        EXPECT_FALSE(t.LoadText(bad, &error)) << bad;
        EXPECT_TRUE(error.startsWith("line 1")) << bad;
    }
}

TEST(Messages, ScriptedAnswersAreRecordedAndDefaultsFollowTheButtons)
{
    CScriptedMessages script;
    script.Answer(IDNO);
    // The scripted IDNO answers the first message and is used up.
    EXPECT_EQ(VelmMessageBox("Saglabāt?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // Unscripted messages take the default button.
    EXPECT_EQ(VelmMessageBox(10040, MB_YESNO | MB_DEFBUTTON2), IDNO);
    // With no default flag, the first button, OK, answers.
    EXPECT_EQ(VelmMessageBox("x", MB_OKCANCEL), IDOK);
    // Unscripted messages are recorded too, three in all.
    ASSERT_EQ(script.Count(), 3);
    EXPECT_EQ(script.Messages()[0].text, QString("Saglabāt?"));
    EXPECT_EQ(script.Messages()[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(script.Messages()[1].text, QString("nenosaukts"));
    EXPECT_EQ(script.Messages()[0].caption, MessageCaption());

    struct Case
    {
        unsigned type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_YESNO, IDYES},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 {MB_RETRYCANCEL, IDRETRY},
                 {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}};
    // DefaultAnswer picks the first button unless a DEFBUTTON flag names another. The third of
    // Yes/No/Cancel is Cancel, and the second of Abort/Retry/Ignore is Retry.
    for (const Case &c : cases)
        EXPECT_EQ(DefaultAnswer(c.type), c.answer) << c.type;
}

TEST(AppServices, ScopesOverrideWhatTheyNameAndNestUntilTheyEnd)
{
    // These default services must be back once every scope ends.
    CAppServices *const defaults = &AppServices();
    {
        ScopedAppState state;
        auto settings = MakeXmlDoc();
        state.SetSettingsXml(settings);
        {
            CScriptedMessages outer;
            outer.Answer(IDNO);
            {
                CScriptedMessages inner;
                inner.Answer(IDCANCEL);
                // The innermost message scope answers with its own IDCANCEL.
                EXPECT_EQ(VelmMessageBox("a", MB_YESNOCANCEL), IDCANCEL);
                // What the message scope does not override reaches the state below it.
                EXPECT_EQ(GetActiveXml(), settings);
                EXPECT_EQ(inner.Count(), 1);
            }
            // With the inner scope gone, the outer one answers b with its IDNO, having seen only
            // this message.
            EXPECT_EQ(VelmMessageBox("b", MB_YESNOCANCEL), IDNO);
            EXPECT_EQ(outer.LastText(), QString("b"));
            EXPECT_EQ(outer.Count(), 1);
            // The printer choice belongs to the application, not to a scope.
            AppServices().SetSelectedPrinter(CPrinterDefaults{QStringLiteral("Birojs"), CDevMode()});
        }
        EXPECT_EQ(GetActiveXml(), settings);
    }
    // After the scopes end, the defaults are active again and no settings document is left.
    EXPECT_EQ(&AppServices(), defaults);
    EXPECT_EQ(GetActiveXml(), nullptr);
    // The printer set inside the scopes survives them. Clearing it afterwards keeps later tests
    // from seeing it.
    ASSERT_TRUE(AppServices().GetSelectedPrinter());
    EXPECT_EQ(AppServices().GetSelectedPrinter()->printerName, QString("Birojs"));
    AppServices().SetSelectedPrinter(std::nullopt);
}

TEST(AppServices, MarksReachTheDocumentThatHoldsTheNodeOnly)
{
    ScopedAppState state;
    auto settings = MakeXmlDoc();
    settings->append_child("settings");
    state.SetSettingsXml(settings);
    CTestDocument active, other;
    active.GetDom()->append_child("a");
    other.GetDom()->append_child("b");
    state.SetActiveDocument(&active);
    EXPECT_EQ(GetActiveXml(), active.GetDom());
    EXPECT_EQ(GetActiveDocument(), &active);

    // A mark goes to the document whose DOM holds the node, even while another document is active.
    MarkNodeModified(other.GetDom()->first_child(), 2);
    EXPECT_EQ(other.MarkCount(), 1);
    EXPECT_EQ(other.LastMarkCode(), 2);
    EXPECT_TRUE(other.IsModified());
    EXPECT_EQ(active.MarkCount(), 0);
    EXPECT_FALSE(active.IsModified());

    // Code 0, the settings document and a DOM of no document mark nothing.
    MarkNodeModified(active.GetDom()->first_child(), 0);
    MarkNodeModified(settings->first_child(), 1);
    pugi::xml_document loose;
    MarkNodeModified(loose.append_child("c"), 1);
    EXPECT_EQ(active.MarkCount(), 0);
    EXPECT_EQ(other.MarkCount(), 1);

    // Marks are dropped while defaults are filled in.
    {
        // While CNoMarks lives, marks on active's nodes are dropped.
        const CDocumentBase::CNoMarks noMarks(active);
        MarkNodeModified(active.GetDom()->first_child(), 1);
    }
    EXPECT_FALSE(active.IsModified());
}
