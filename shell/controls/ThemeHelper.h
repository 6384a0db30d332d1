#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// The themed drawing that controls ask for, by the theme classes, parts and
// states of the system's visual styles, drawn by the application's QStyle.
// Qt styles are always there, so there is no library to load and nothing
// is ever missing: what is not known here answers as unavailable (a null
// theme, FALSE, E_FAIL), and callers fall back to their own drawing.

// Classes, parts and states known here.
inline constexpr int TABP_PANE = 9;
inline constexpr int TABP_BODY = 10;
inline constexpr int BP_PUSHBUTTON = 1;
inline constexpr int BP_RADIOBUTTON = 2;
inline constexpr int BP_CHECKBOX = 3;
inline constexpr int TP_BUTTON = 1;

// A theme opened for a window: the class it matched.
struct HTHEME
{
    enum Class { kNone, kTab, kButton, kToolbar };
    Class themeClass = kNone;
    QPointer<const QWidget> widget;
    explicit operator bool() const { return themeClass != kNone; }
};

class CThemeHelper
{
public:
    // Whether themed drawing is there: with a widget application's style.
    bool IsAppThemed() const;
    bool IsThemeActive() const;
    // The first class of the ";"-separated list that is known ("TAB",
    // "BUTTON", "TOOLBAR", any case); a null theme for none.
    HTHEME OpenThemeData(const QWidget *widget, const QString &classList) const;
    // Draws the part in the state into the rectangle, cut to the clip when
    // given. Parts: TAB 9 the pane and 10 the body; BUTTON 1 push button
    // (states 1 normal, 2 hot, 3 pressed, 4 disabled, 5 default), 2 radio
    // button and 3 check box (1-4 unchecked, 5-8 checked, 9-12 mixed; each
    // normal, hot, pressed, disabled); TOOLBAR 1 button (1 normal, 2 hot,
    // 3 pressed, 4 disabled, 5 checked, 6 hot and checked). False for a
    // null theme or painter or an unknown part.
    bool DrawThemeBackground(const HTHEME &theme, QPainter *painter, int part, int state, const QRect &rect,
                             const QRect *clip = nullptr) const;
    // Forgets the theme; false for a null one.
    bool CloseThemeData(HTHEME &theme) const;
};

// The same calls as the colour-picker kit makes them, answering with
// result codes.
inline constexpr long S_OK = 0;
inline constexpr long E_FAIL = static_cast<long>(0x80004005L);

class CUxThemeLib
{
public:
    bool IsAppThemed() const { return m_helper.IsAppThemed(); }
    bool IsThemeActive() const { return m_helper.IsThemeActive(); }
    HTHEME OpenThemeData(const QWidget *widget, const QString &classList) const
    {
        return m_helper.OpenThemeData(widget, classList);
    }
    long DrawThemeBackground(const HTHEME &theme, QPainter *painter, int part, int state, const QRect &rect,
                             const QRect *clip = nullptr) const
    {
        return m_helper.DrawThemeBackground(theme, painter, part, state, rect, clip) ? S_OK : E_FAIL;
    }
    long CloseThemeData(HTHEME &theme) const { return m_helper.CloseThemeData(theme) ? S_OK : E_FAIL; }

private:
    CThemeHelper m_helper;
};

// The process-wide one.
CUxThemeLib &UxThemeLib();
