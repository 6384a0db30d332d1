#pragma once

#include "platform/MessageBox.h"

class QWidget;

// Shows a message as a modal message box over the given window and returns
// the answer; the shell's services show every message through it.
int ShowMessageDialog(QWidget *parent, const QString &text, const QString &caption, unsigned type);
