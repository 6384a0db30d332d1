/*
 * Builds a dock bar's hosted view from a QMetaObject and passes language updates on to that view
 * when it is a CLanguageBarForm.
 */
#include "shell/controls/ViewBar.h"

#include "shell/controls/LanguageBarForm.h"

#include <QMainWindow>

QWidget *CreateWidgetOfClass(const QMetaObject *widgetClass, QWidget *parent)
{
    if (!widgetClass)
        return nullptr;
    // newInstance succeeds only with an invokable constructor taking QWidget*; otherwise the
    // result is null, and deleting null is harmless.
    QObject *object = widgetClass->newInstance(Q_ARG(QWidget *, parent));
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget;
    delete object;
    return nullptr;
}

CViewBar::CViewBar(QWidget *parent) : QDockWidget(parent) {}

bool CViewBar::Create(QMainWindow *frame, const QMetaObject *viewClass, const QString &caption, int id)
{
    if (!frame)
        return false;
    // The bar stays parented to the frame even if the view then fails to be made.
    setParent(frame);
    setObjectName(QString::number(id));
    setWindowTitle(caption);
    QWidget *view = CreateWidgetOfClass(viewClass, this);
    if (!view)
        return false;
    setWidget(view);
    return true;
}

void CViewBar::ShowNodeLanguages(pugi::xml_node node, int kind)
{
    // A no-op when the hosted view is not a language bar form.
    if (auto *form = qobject_cast<CLanguageBarForm *>(widget()))
        form->ShowNode(node, kind);
}

void CViewBar::ShowRecordLanguages(CCatalogCursor &record, int kind)
{
    if (auto *form = qobject_cast<CLanguageBarForm *>(widget()))
        form->ShowRecord(record, kind);
}
