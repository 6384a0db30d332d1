#pragma once

// Reading the clipboard needs the window system, so it lives with the widgets.

// First 32-bit word (little-endian) of the copied-items block on the
// clipboard (kCopyPasteItemFormat, core/TreeItemKinds.h); -1 when there is
// none or no clipboard.
int GetClipboardItemId();
