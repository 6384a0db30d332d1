#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

// Controls of the windows under test, found by their id: each control's
// objectName is its numeric id ("1003").

// A control of type T below root, at any depth; null when there is none of
// that name and type.
template <class T = QWidget> T *FindControl(const QWidget *root, const QString &id)
{
    return root ? root->findChild<T *>(id) : nullptr;
}

template <class T = QWidget> T *FindControl(const QWidget *root, int id)
{
    return FindControl<T>(root, QString::number(id));
}

// The same in every top-level window (a dialog opened by the code under
// test): the window itself or a control below it.
template <class T = QWidget> T *FindControl(const QString &id)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == id)
            if (T *control = qobject_cast<T *>(window))
                return control;
        if (T *control = FindControl<T>(window, id))
            return control;
    }
    return nullptr;
}

template <class T = QWidget> T *FindControl(int id)
{
    return FindControl<T>(QString::number(id));
}
