/*
 * Answers theme queries and draws themed parts with the running Qt style. OpenThemeData maps a
 * list of class names to one of three supported classes and binds the widget. DrawThemeBackground
 * turns part and state numbers into style options and style primitives. CloseThemeData resets the
 * handle. Drawing needs a QApplication; a core-only application is treated as unthemed.
 */
#include "shell/controls/ThemeHelper.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

QStyle *AppStyle(const QWidget *widget)
{
    // A core-only application has no widget style, so every query reports unthemed.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    return widget ? widget->style() : QApplication::style();
}

// States 1-4 (or 5-8, 9-12 for the checked and mixed ones) as normal, hot,
// pressed and disabled.
void ApplyBasicState(QStyleOption &option, int state)
{
    // Example: state 6 gives basic 1, which is hot; state 12 gives basic 3, which is disabled.
    const int basic = (state - 1) % 4;
    option.state = QStyle::State_Enabled;
    if (basic == 1)
        option.state |= QStyle::State_MouseOver;
    else if (basic == 2)
        option.state |= QStyle::State_Sunken;
    else if (basic == 3)
        option.state &= ~QStyle::State_Enabled;
}

} // namespace

bool CThemeHelper::IsAppThemed() const
{
    return AppStyle(nullptr) != nullptr;
}

bool CThemeHelper::IsThemeActive() const
{
    return IsAppThemed();
}

HTHEME CThemeHelper::OpenThemeData(const QWidget *widget, const QString &classList) const
{
    HTHEME theme;
    if (!IsAppThemed())
        return theme;
    for (const QString &name : classList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Names are compared without regard to case or surrounding spaces; unknown names are
        // passed over, and the loop stops once the handle tests true.
        const QString key = name.trimmed().toUpper();
        if (key == QLatin1String("TAB"))
            theme.themeClass = HTHEME::kTab;
        else if (key == QLatin1String("BUTTON"))
            theme.themeClass = HTHEME::kButton;
        else if (key == QLatin1String("TOOLBAR"))
            theme.themeClass = HTHEME::kToolbar;
        if (theme) {
            theme.widget = widget;
            break;
        }
    }
    return theme;
}

bool CThemeHelper::DrawThemeBackground(const HTHEME &theme, QPainter *painter, int part, int state, const QRect &rect,
                                       const QRect *clip) const
{
    const QWidget *widget = theme.widget.data();
    QStyle *style = AppStyle(widget);
    // States start at 1; a state of 0 or below draws nothing.
    if (!theme || !painter || !style || state < 1)
        return false;
    QStyleOption base;
    if (widget)
        base.initFrom(widget);
    else
        base.palette = QApplication::palette();
    base.rect = rect;

    // The painter is saved and restored so the clip does not outlast the call.
    painter->save();
    if (clip)
        painter->setClipRect(*clip, Qt::IntersectClip);
    bool drawn = true;
    switch (theme.themeClass) {
    case HTHEME::kTab:
        if (part == TABP_PANE || part == TABP_BODY) {
            QStyleOptionTabWidgetFrame frame;
            static_cast<QStyleOption &>(frame) = base;
            frame.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
            frame.shape = QTabBar::RoundedNorth;
            style->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, painter, widget);
        } else {
            drawn = false;
        }
        break;
    case HTHEME::kButton:
        if (part == BP_PUSHBUTTON && state <= 5) {
            QStyleOptionButton button;
            static_cast<QStyleOption &>(button) = base;
            // State 5 is the default button, drawn as normal with the default-button feature; only
            // state 3 is sunken, and the others are raised.
            ApplyBasicState(button, state == 5 ? 1 : state);
            button.state |= state == 3 ? QStyle::State_Sunken : QStyle::State_Raised;
            if (state == 5)
                button.features |= QStyleOptionButton::DefaultButton;
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, widget);
        } else if ((part == BP_RADIOBUTTON && state <= 8) || (part == BP_CHECKBOX && state <= 12)) {
            QStyleOptionButton button;
            static_cast<QStyleOption &>(button) = base;
            ApplyBasicState(button, state);
            // Checkbox states 1-4 draw unchecked, 5-8 checked and 9-12 mixed; radio buttons stop
            // at 8.
            button.state |= state > 8 ? QStyle::State_NoChange : state > 4 ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(part == BP_RADIOBUTTON ? QStyle::PE_IndicatorRadioButton
                                                        : QStyle::PE_IndicatorCheckBox,
                                 &button, painter, widget);
        } else {
            drawn = false;
        }
        break;
    case HTHEME::kToolbar:
        if (part == TP_BUTTON && state <= 6) {
            QStyleOption button = base;
            // States 5 and 6 are checked normal and checked hot: state 6 becomes basic hot plus
            // On.
            ApplyBasicState(button, state <= 4 ? state : state - 4);
            if (state >= 5)
                button.state |= QStyle::State_On;
            button.state |= QStyle::State_AutoRaise;
            // Normal and disabled tool buttons lie flat; hot, pressed and checked ones are raised.
            if (state != 1 && state != 4)
                button.state |= QStyle::State_Raised;
            style->drawPrimitive(QStyle::PE_PanelButtonTool, &button, painter, widget);
        } else {
            drawn = false;
        }
        break;
    case HTHEME::kNone:
        drawn = false;
        break;
    }
    painter->restore();
    // Returns false whenever the part or state has no mapping, so callers can fall back to drawing
    // it themselves.
    return drawn;
}

bool CThemeHelper::CloseThemeData(HTHEME &theme) const
{
    if (!theme)
        return false;
    // The handle is reset to empty, so closing it a second time returns false.
    theme = HTHEME();
    return true;
}

CUxThemeLib &UxThemeLib()
{
    // A function-local static, created on the first call and shared by every caller after that.
    static CUxThemeLib lib;
    return lib;
}
