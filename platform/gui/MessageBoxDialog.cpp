/*
 * Maps Windows-style message box flags onto a QMessageBox. The icon bits pick the icon, and the
 * type bits pick a button set, each button paired with the ID answer it returns. The
 * default-button bits pick which of those buttons is the default.
 */
#include "platform/gui/MessageBoxDialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

int ShowMessageDialog(QWidget *parent, const QString &text, const QString &caption, unsigned type)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Button
    {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Button> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const Button &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    // DEFBUTTON3 is tested first; an index past the set, such as a third button for OK/Cancel,
    // leaves Qt's own default.
    const size_t def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    const int clicked = box.exec();
    for (const Button &b : buttons)
        if (clicked == b.button)
            return b.answer;
    // exec returns the standard button pressed; a result that matches no button of the set gets
    // DefaultAnswer for the type.
    return DefaultAnswer(type);
}
