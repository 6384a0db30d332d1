#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

// Writes a picture of the widget into the build tree's screenshots folder,
// for a person to look at.
inline bool SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shows a top-level window and makes it the active one, so that its
// controls can take the focus.
inline bool ShowActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Closes whatever popup (a context menu) is open.
inline void ClosePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QCoreApplication::processEvents();
}

// The colour of a pixel of the widget as it paints itself now.
inline QColor PixelOf(QWidget *widget, const QPoint &point)
{
    return widget->grab().toImage().pixelColor(point);
}
