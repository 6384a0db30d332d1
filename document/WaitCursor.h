#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// Shows the wait cursor while the outermost of nested computations runs,
// where there is a screen to show it on.
class CWaitCursor
{
public:
    explicit CWaitCursor(int &depth) : m_depth(depth)
    {
        if (m_depth++ == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_shown = true;
        }
    }
    ~CWaitCursor()
    {
        --m_depth;
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;

private:
    int &m_depth;
    bool m_shown = false;
};
