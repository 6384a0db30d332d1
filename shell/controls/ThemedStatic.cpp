#include "shell/controls/ThemedStatic.h"

#include "shell/controls/ThemeHelper.h"

#include <QPainter>

void CThemedStatic::SetTabControl(QWidget *tab)
{
    m_tab = tab;
    update();
}

void CThemedStatic::paintEvent(QPaintEvent *event)
{
    if (m_tab) {
        CThemeHelper theme;
        HTHEME data = theme.OpenThemeData(this, QStringLiteral("TAB"));
        if (data) {
            // The body as the tab control draws it, shifted to where this
            // label lies on it and cut to the label.
            QPainter painter(this);
            const QRect body(mapFromGlobal(m_tab->mapToGlobal(QPoint(0, 0))), m_tab->size());
            const QRect clip = rect();
            theme.DrawThemeBackground(data, &painter, TABP_BODY, 1, body, &clip);
            theme.CloseThemeData(data);
        }
    }
    QLabel::paintEvent(event);
}
