// The support the test programs share: controls found by id, files as case
// names, profile values set for a scope.
#include "common/FileTestNames.h"
#include "common/FindControl.h"
#include "common/ScopedProfileValue.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// Ids are stored as decimal object names. A lookup succeeds only when both the id and the
// requested type match. It searches every depth below the root but never the root's siblings, and
// a null root gives null.
TEST(FindControl, ByIdAtAnyDepthInOneWindowOrInAll)
{
    QWidget window;
    auto *group = new QGroupBox(&window);
    group->setObjectName("1001");
    auto *edit = new QLineEdit(group);
    edit->setObjectName("1003");
    auto *button = new QPushButton(&window);
    button->setObjectName("1");

    EXPECT_EQ(FindControl<QLineEdit>(&window, 1003), edit);
    EXPECT_EQ(FindControl(&window, "1001"), group);
    EXPECT_EQ(FindControl<QPushButton>(&window, 1), button);
    EXPECT_EQ(FindControl<QLineEdit>(&window, 1), nullptr) << "a control of another type";
    EXPECT_EQ(FindControl(&window, 1002), nullptr);
    // The button with id 1 is a child of the window, not of the group, so a search rooted at the
    // group misses it.
    EXPECT_EQ(FindControl(group, 1), nullptr) << "only below the root";
    EXPECT_EQ(FindControl(nullptr, 1003), nullptr);

    // A dialog the code under test opened: the window itself or a control in it.
    QDialog dialog;
    dialog.setObjectName("2000");
    auto *ok = new QPushButton(&dialog);
    ok->setObjectName("1004");
    // Without a root every top-level window is searched, so the dialog is found by its own id and
    // the line edit in the other window by a string id.
    EXPECT_EQ(FindControl<QDialog>(2000), &dialog);
    EXPECT_EQ(FindControl<QPushButton>(1004), ok);
    EXPECT_EQ(FindControl<QLineEdit>("1003"), edit);
    EXPECT_EQ(FindControl<QLineEdit>(1004), nullptr);
    EXPECT_EQ(FindControl(4242), nullptr);
}

TEST(FileTestNames, BaseNameInTheLettersGtestTakes)
{
    struct Case
    {
        const char *path;
        const char *name;
    } cases[] = {
        {"/home/u/velm/resources/samples/sample_estimate.vrv", "sample_estimate"},
        {"templates\\default_object.bin", "default_object"},
        {"/tmp/a b.d/Tāme nr-2.vrv", "T_me_nr_2"},
        {"records.estimate.vrv", "records_estimate"},
        {"/etc/.hidden", "_hidden"},
        {"", "7"},
    };
    // The base name loses its directories after either slash and only its last extension. Each
    // other character outside ASCII letters, digits and underscore becomes one underscore, so
    // "Tāme nr-2" gives T_me_nr_2 and a leading dot gives _hidden. An empty path falls back to the
    // number 7.
    for (const Case &c : cases)
        EXPECT_EQ(FileTestName(QString::fromUtf8(c.path), 7), c.name) << c.path;
}

TEST(ScopedProfileValue, PutsBackTheValueBeforeOrRemovesIt)
{
    const QString section = QStringLiteral("TestSupport");
    // Removing first lets the test start from no value, whatever an earlier run left behind; at
    // the closing brace the guards put "kept" back to "before" and remove "absent", which had no
    // value when set.
    ProfileRemoveValue(section, "absent");
    WriteProfileString(section, "kept", "before");
    {
        ScopedProfileValue added("absent", 5, section);
        ScopedProfileValue replaced("kept", "during", section);
        EXPECT_EQ(GetProfileInt(section, "absent", -1), 5);
        EXPECT_EQ(GetProfileString(section, "kept"), "during");
    }
    EXPECT_FALSE(ProfileHasValue(section, "absent"));
    EXPECT_EQ(GetProfileString(section, "kept"), "before");
    ProfileRemoveValue(section, "kept");
}
