/*
 * Tests three shell helpers. CThemeHelper opens a theme handle for a class list, draws a part and
 * state into a painter, and closes the handle again; the first test checks that pixels get painted
 * exactly when drawing reports success. CThemedStatic is checked to paint its tab page's body
 * behind its text once it is given the tab control. The placement functions save a widget's
 * geometry in a profile section named from a layout id and restore it from there, and
 * CDialogPlacement does both for a dialog around its closing.
 */
#include "ShellTestSupport.h"
#include "platform/Profile.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ThemeHelper.h"
#include "shell/controls/ThemedStatic.h"

#include <QDialog>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ThemeHelper, KnownClassesAndPartsDrawThroughTheStyle)
{
    CThemeHelper helper;
    EXPECT_TRUE(helper.IsAppThemed());
    EXPECT_TRUE(helper.IsThemeActive());
    QWidget widget;

    // One theme request: classes is passed as written, including a semicolon-joined list and an
    // empty string, and drawn is both the expected result of DrawThemeBackground and whether any
    // pixel of the image ends up painted.
    struct Case
    {
        const char *classes;
        int part;
        int state;
        bool drawn;
    };
    const Case cases[] = {
        {"TAB", TABP_BODY, 1, true},
        {"tab", TABP_PANE, 1, true},
        {"Window;BUTTON", BP_PUSHBUTTON, 3, true},
        {"BUTTON", BP_CHECKBOX, 6, true},
        {"BUTTON", BP_RADIOBUTTON, 9, false},
        {"TOOLBAR", TP_BUTTON, 2, true},
        {"TAB", 1, 1, false},
        {"WINDOW", 1, 1, false},
        {"", 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classes);
        HTHEME theme = helper.OpenThemeData(&widget, QString::fromLatin1(c.classes));
        // The image starts fully transparent, so any pixel with non-zero alpha afterwards can only
        // come from the draw call.
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        EXPECT_EQ(helper.DrawThemeBackground(theme, &painter, c.part, c.state, image.rect()), c.drawn);
        painter.end();
        // What is drawn leaves paint; what is refused leaves the image alone.
        bool painted = false;
        // The scan stops at the first painted pixel it meets.
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_EQ(painted, c.drawn);
        // Whether a handle was opened has to be read before closing, because CloseThemeData is
        // expected to clear the handle it is given, and a second close of a cleared handle returns
        // false.
        const bool opened = bool(theme);
        EXPECT_EQ(helper.CloseThemeData(theme), opened);
        EXPECT_FALSE(theme);
        EXPECT_FALSE(helper.CloseThemeData(theme));
    }

    // The kit's calls answer with result codes.
    HTHEME tab = UxThemeLib().OpenThemeData(&widget, QStringLiteral("TAB"));
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    EXPECT_EQ(UxThemeLib().DrawThemeBackground(tab, &painter, TABP_BODY, 1, image.rect()), S_OK);
    EXPECT_EQ(UxThemeLib().DrawThemeBackground(tab, &painter, 77, 1, image.rect()), E_FAIL);
    EXPECT_EQ(UxThemeLib().CloseThemeData(tab), S_OK);
    EXPECT_EQ(UxThemeLib().DrawThemeBackground(tab, &painter, TABP_BODY, 1, image.rect()), E_FAIL);
}

// The label fills itself red, so the red shows until a tab control is set; after that its inside
// must take the colour of the page around it.
TEST(ThemedStatic, PaintsTheTabBodyBehindItsText)
{
    QTabWidget tabs;
    auto *page = new QWidget;
    tabs.addTab(page, QStringLiteral("Posteņa dati"));
    auto *layout = new QVBoxLayout(page);
    auto *label = new CThemedStatic(page);
    label->setText(QStringLiteral("Apjoms"));
    label->setMinimumSize(120, 30);
    // A label that erases in its own colour shows it without a tab control.
    label->setAutoFillBackground(true);
    QPalette colors = label->palette();
    colors.setColor(QPalette::Window, QColor(200, 30, 30));
    label->setPalette(colors);
    layout->addWidget(label);
    layout->addStretch();
    tabs.resize(300, 160);
    tabs.show();
    QCoreApplication::processEvents();

    // A point 4 pixels in from the bottom-right corner lies away from the text, which a label
    // aligns to the left by default.
    const QPoint inside(label->width() - 4, label->height() - 4);
    EXPECT_EQ(label->grab().toImage().pixelColor(inside), QColor(200, 30, 30));

    label->SetTabControl(&tabs);
    // The label's inside now matches the page just below it.
    const QPoint onPage = label->mapTo(&tabs, QPoint(label->width() / 2, label->height() + 10));
    const QImage themed = tabs.grab().toImage();
    EXPECT_EQ(themed.pixelColor(label->mapTo(&tabs, inside)), themed.pixelColor(onPage));
    EXPECT_NE(themed.pixelColor(label->mapTo(&tabs, inside)), QColor(200, 30, 30));
    SaveScreenshot(&tabs, QStringLiteral("ThemedStatic"));
}

// Section names hold the id as eight lowercase hex digits: 306 is 0x132, which gives
// "ID=0x00000132".
TEST(DialogPlacement, KeptUnderTheLayoutIdsSection)
{
    EXPECT_EQ(PlacementSection(306), QStringLiteral("ID=0x00000132"));
    EXPECT_EQ(PlacementSection(0xABCDEF12u), QStringLiteral("ID=0xabcdef12"));

    const unsigned id = 4242;
    const QString section = PlacementSection(id);
    QWidget first;
    // With nothing saved yet for the id, restoring returns false.
    EXPECT_FALSE(RestoreWindowPlacement(&first, id));
    first.setGeometry(60, 70, 320, 200);
    ASSERT_TRUE(SaveWindowPlacement(&first, id));
    // Seven values are written. Right and Bottom are the left edge plus the width and the top edge
    // plus the height (60 + 320 = 380, 70 + 200 = 270), not QRect's inclusive right and bottom.
    EXPECT_EQ(GetProfileValueNames(section).size(), 7);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("(valid)"), 0), 1);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("Left"), 0), 60);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("Top"), 0), 70);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("Right"), 0), 380);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("Bottom"), 0), 270);
    EXPECT_EQ(GetProfileInt(section, QStringLiteral("State"), 0), 1);
    EXPECT_TRUE(ProfileHasValue(section, QStringLiteral("Visibility")));

    QWidget second;
    ASSERT_TRUE(RestoreWindowPlacement(&second, id));
    EXPECT_EQ(second.geometry(), QRect(60, 70, 320, 200));
    // Layout id 0 is refused for saving.
    EXPECT_FALSE(SaveWindowPlacement(&second, 0));
    // Once "(valid)" is written as 0, restoring fails and leaves the widget's geometry as it was.
    WriteProfileInt(section, QStringLiteral("(valid)"), 0);
    QWidget third;
    third.setGeometry(1, 2, 30, 40);
    EXPECT_FALSE(RestoreWindowPlacement(&third, id));
    EXPECT_EQ(third.geometry(), QRect(1, 2, 30, 40));
}

// The geometry set after show is saved when the dialog is accepted, and a new dialog with the same
// id gets it back when it is shown.
TEST(DialogPlacement, ADialogComesBackWhereItWasClosed)
{
    const unsigned id = 4343;
    {
        QDialog dialog;
        new CDialogPlacement(&dialog, id);
        dialog.show();
        dialog.setGeometry(90, 80, 410, 260);
        dialog.accept();
    }
    QDialog again;
    new CDialogPlacement(&again, id);
    again.show();
    EXPECT_EQ(again.geometry(), QRect(90, 80, 410, 260));
    again.reject();

    // Layout id 0 keeps nothing.
    QDialog unkept;
    new CDialogPlacement(&unkept, 0);
    unkept.show();
    unkept.reject();
    EXPECT_TRUE(GetProfileValueNames(PlacementSection(0)).isEmpty());
}
