#pragma once

// Qt's base destructors still hide, unfocus and unparent a window's
// children after the window's own destructor has run, and the signals that
// come of it (focus changes, the active MDI window, a tab widget's current
// page) reach slots of a class that is gone. A window cuts such connections
// in its destructor; the slots they led to check this mark as well, so that
// a connection overlooked is logged instead of running on what is left.
class CWindowEnd
{
public:
    void Begin() { m_bEnding = true; }
    // True, logged as critical under "velm.windows", once the window's
    // destructor has begun.
    bool Reached(const char *slot) const;

private:
    bool m_bEnding = false;
};
