/*
 * Keeps the program-wide catalogue pane classes and the installed main frame. Until
 * SetCatalogPaneClasses runs, all four classes are CEmptyPane, and until InstallVelmFrame runs,
 * VelmFrame returns null.
 */
#include "shell/controls/FrameInterface.h"

#include "shell/controls/CatalogPanes.h"

#include <QWidget>

namespace {
CCatalogPaneClasses &PaneClasses()
{
    static CCatalogPaneClasses classes{&CEmptyPane::staticMetaObject, &CEmptyPane::staticMetaObject,
                                       &CEmptyPane::staticMetaObject, &CEmptyPane::staticMetaObject};
    return classes;
}

IVelmFrame *g_frame = nullptr;
} // namespace

void SetCatalogPaneClasses(const CCatalogPaneClasses &classes)
{
    PaneClasses() = classes;
}

CCatalogPaneClasses GetCatalogPaneClasses()
{
    return PaneClasses();
}

void InstallVelmFrame(IVelmFrame *frame)
{
    g_frame = frame;
}

IVelmFrame *VelmFrame()
{
    return g_frame;
}

IVelmFrame *VelmFrameOf(const QWidget *widget)
{
    // Uses the widget's top-level window, so a widget inside a separate dialog window yields null
    // even while a frame is installed.
    return widget ? dynamic_cast<IVelmFrame *>(widget->window()) : nullptr;
}
