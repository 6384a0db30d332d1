/*
 * Drives the real message box for each button set. A zero-delay timer fires inside the box's modal
 * loop, records the box's text and title, and clicks the chosen button. The test then checks that
 * ShowMessageDialog turns that button into the matching ID answer.
 */
#include "platform/gui/MessageBoxDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Clicks the button with the given role's standard button once the box shows.
void ClickWhenShown(QMessageBox::StandardButton button, QString *seenText, QString *seenTitle)
{
    // The timer fires only once an event loop runs, and the first one to run is the modal loop
    // that ShowMessageDialog enters.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenText = box->text();
        *seenTitle = box->windowTitle();
        box->button(button)->click();
    });
}
} // namespace

TEST(MessageDialog, ButtonsMapToAnswers)
{
    struct Case
    {
        unsigned type;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::No, IDNO},     {MB_YESNO, QMessageBox::Yes, IDYES},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL}, {MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},          {MB_OK | MB_ICONERROR, QMessageBox::Ok, IDOK},
    };
    for (const Case &c : cases) {
        QString text, title;
        ClickWhenShown(c.click, &text, &title);
        EXPECT_EQ(ShowMessageDialog(nullptr, "Vai saglabāt izmaiņas?", "Velm", c.type), c.answer) << c.type;
        EXPECT_EQ(text, QString("Vai saglabāt izmaiņas?"));
        EXPECT_EQ(title, QString("Velm"));
    }
}
