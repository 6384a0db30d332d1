#pragma once

class QKeyEvent;
class QLineEdit;
class QWidget;

// Edit and combo styles that hosts pass to the in-place editors, with the
// values their column tables use.
inline constexpr unsigned ES_LEFT = 0x0000;
inline constexpr unsigned ES_CENTER = 0x0001;
inline constexpr unsigned ES_RIGHT = 0x0002;
inline constexpr unsigned ES_ALIGNMASK = 0x0003;
inline constexpr unsigned CBS_DROPDOWN = 0x0002;     // editable field
inline constexpr unsigned CBS_DROPDOWNLIST = 0x0003; // pick only
inline constexpr unsigned CBS_TYPEMASK = 0x0003;

// Keys by the codes that first keys and end-of-edit records carry.
enum VirtualKey : int {
    VK_NONE = 0,
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_DELETE = 46,
};

// The code of the event's key; VK_NONE for keys without one here.
int VirtualKeyOf(const QKeyEvent *event);
// PageUp, PageDown and the arrows: they end an edit with Ctrl or the arrows-end flag.
bool IsPageOrArrowKey(int virtualKey);
// Alt with a character and without Ctrl: a dialog mnemonic, which editors swallow.
bool IsMnemonicKey(const QKeyEvent *event);
// Keys an editor keeps from the dialog and the shortcuts while it is open:
// Tab, Enter, Esc and the mnemonics.
bool IsEditorOwnKey(const QKeyEvent *event);

// The list an editor stands on: its parent, or the scroll area whose
// viewport the parent is.
QWidget *EditorHost(QWidget *editor);
// Ends an edit the way the editors do: the focus goes to the list.
void FocusEditorHost(QWidget *editor);

// The first key of an edit field (1 or 13: caret at the end; 8: caret at
// the end, then Backspace; the select-all keys: the whole text selected;
// any other value: typed as a character over the selected text). The
// select-all keys are Tab and 32 to 40 for a plain edit, 33 to 40 for the
// field of a list. True when a character was typed.
bool ApplyFirstKey(QLineEdit *edit, int firstKey, bool listField);
