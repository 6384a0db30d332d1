#pragma once

// The state of a command's menu items and toolbar buttons, as the object
// that handles the command sets it. A command nobody handles is disabled.
struct CCmdUI
{
    bool enabled = true;
    bool checkable = false;
    bool checked = false;

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true)
    {
        checkable = true;
        checked = on;
    }
};
