#include "catalog/gui/CatalogServices.h"

#include "catalog/gui/PricesDlg.h"
#include "catalog/gui/TreePrices.h"
#include "shell/controls/FrameInterface.h"

#include <QApplication>

CFrameServices::Requests CCatalogFrameServices::RunPrices(int kind, bool aux)
{
    IVelmFrame *frame = VelmFrame();
    CPricesDlg dialog(0, kind, aux ? 1 : 0, frame ? frame->GetWindow() : nullptr);
    dialog.exec();
    Requests requests;
    requests.print = dialog.IsPrintRequested();
    requests.exportHtml = dialog.IsExportRequested();
    return requests;
}

void CCatalogStartupServices::RefreshPriceKind(int kind, int aux)
{
    if (IVelmFrame *frame = VelmFrame())
        if (auto *pane = qobject_cast<CTreePrices *>(frame->GetPricesTree()))
            pane->RefreshKind(kind, aux != 0);
    m_next->RefreshPriceKind(kind, aux);
}
