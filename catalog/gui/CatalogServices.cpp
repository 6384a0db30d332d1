/*
 * Reloads a price kind in the main frame's price pane, when one is shown, then always passes the
 * request on.
 */
#include "catalog/gui/CatalogServices.h"

#include "catalog/gui/TreePrices.h"
#include "shell/controls/FrameInterface.h"

void CCatalogStartupServices::RefreshPriceKind(int kind, int aux)
{
    if (IVelmFrame *frame = VelmFrame())
        if (auto *pane = qobject_cast<CTreePrices *>(frame->GetPricesTree()))
            pane->RefreshKind(kind, aux != 0);
    m_next->RefreshPriceKind(kind, aux);
}
