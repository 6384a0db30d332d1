#pragma once

#include <QString>

// The state of a command's menu items and toolbar buttons, as the object
// that handles the command sets it. A command nobody handles is disabled.
struct CCmdUI
{
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // A menu entry's own text, with "\t" and its keys after it; unset keeps
    // the menu's text.
    bool hasText = false;
    QString text;

    void Enable(bool on = true) { enabled = on; }
    void SetText(const QString &value)
    {
        hasText = true;
        text = value;
    }
    void SetCheck(bool on = true)
    {
        checkable = true;
        checked = on;
    }
};
