#include "catalog/gui/CatalogServices.h"

#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/TreePrices.h"
#include "shell/MainFrame.h"

#include <QApplication>

CMainFrame *FindMainFrame()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<CMainFrame *>(widget))
            return frame;
    return nullptr;
}

CFrameServices::Requests CCatalogFrameServices::RunPrices(int kind, bool aux)
{
    CPricesDlg dialog(0, kind, aux ? 1 : 0, FindMainFrame());
    dialog.exec();
    Requests requests;
    requests.print = dialog.IsPrintRequested();
    requests.exportHtml = dialog.IsExportRequested();
    return requests;
}

void CCatalogStartupServices::RefreshPriceKind(int kind, int aux)
{
    if (CMainFrame *frame = FindMainFrame())
        if (auto *pane = qobject_cast<CTreePrices *>(frame->GetPricesTree()))
            pane->RefreshKind(kind, aux != 0);
    m_next->RefreshPriceKind(kind, aux);
}
