#include "common/TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Profile, WritesAndReadsBackInTheRedirectedFolder)
{
    EXPECT_TRUE(ProfileFilePath().startsWith(TestRootDir()));
    EXPECT_EQ(GetProfileInt(kLocalSettings, "undo_count", 100), 100);
    EXPECT_EQ(GetProfileString(kLocalSettings, "missing", "dflt"), "dflt");
    ASSERT_TRUE(WriteProfileInt(kLocalSettings, "undo_count", 3));
    ASSERT_TRUE(WriteProfileString(kLocalSettings, "file_path_settings", "/a b/ā/"));
    EXPECT_EQ(GetProfileInt(kLocalSettings, "undo_count", 100), 3);
    EXPECT_EQ(GetProfileString(kLocalSettings, "file_path_settings"), QString("/a b/ā/"));
    EXPECT_TRUE(QFile::exists(ProfileFilePath()));

    // A fresh reader of the same folder sees what was written.
    SetProfileFolder(ProfileFolder());
    EXPECT_EQ(GetProfileInt(kLocalSettings, "undo_count", 100), 3);
    // Integers are read with leading-integer semantics.
    WriteProfileString(kLocalSettings, "opt_autosave_interval", "7 min");
    EXPECT_EQ(GetProfileInt(kLocalSettings, "opt_autosave_interval", 5), 7);
    ProfileRemoveValue(kLocalSettings, "undo_count");
    EXPECT_FALSE(ProfileHasValue(kLocalSettings, "undo_count"));
}

TEST(LeadingInt, ReadsLikeTheCLibrary)
{
    struct Case {
        const char *text;
        int value;
    } cases[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}, {"12.9", 12}};
    for (const Case &c : cases) {
        EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
        EXPECT_EQ(LeadingInt(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}
