#pragma once

#include <QDockWidget>
#include <pugixml.hpp>

class CCatalogCursor;
class QMainWindow;

// A resizable docking bar that hosts one view (a form) made from its class.
class CViewBar : public QDockWidget
{
    Q_OBJECT
public:
    explicit CViewBar(QWidget *parent = nullptr);

    // The view class needs an invokable constructor taking the parent
    // widget. The bar's objectName is its id. False when the view could
    // not be made.
    bool Create(QMainWindow *frame, const QMetaObject *viewClass, const QString &caption, int id);
    QWidget *GetView() const { return widget(); }

    // Passed on to the hosted language bar form, when it is one.
    void ShowNodeLanguages(pugi::xml_node node, int kind);
    void ShowRecordLanguages(CCatalogCursor &record, int kind);
};

// Makes a widget of the class with the parent; none when the class has no
// invokable constructor taking a parent widget or is no widget.
QWidget *CreateWidgetOfClass(const QMetaObject *widgetClass, QWidget *parent);
