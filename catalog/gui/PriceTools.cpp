#include "catalog/gui/PriceTools.h"

#include "catalog/gui/PriceGroupRecalcDlg.h"
#include "catalog/gui/PriceGroupsDlg.h"
#include "catalog/gui/PricesDlg.h"
#include "shell/common/StartupServices.h"
#include "view/VelmView.h"

void RegisterPriceTools()
{
    SetByCostsRunner([](QWidget *parent, CVelmDoc &) {
        CPricesDlg dialog(1, 64, 0, parent);
        dialog.exec();
        if (dialog.ArePricesChanged()) {
            for (const int kind : {32, 64, 128, 256})
                for (const int aux : {0, 1})
                    StartupServices().RefreshPriceKind(kind, aux);
        }
        return dialog.IsEstimateChanged();
    });
    SetPriceGroupsRunner([](QWidget *parent, CVelmDoc &doc, pugi::xml_node scope, int undoData) {
        CPriceGroupsDlg dialog(&doc, parent);
        dialog.SetScopeNode(scope);
        dialog.SetUndoData(undoData);
        return dialog.exec() == QDialog::Accepted;
    });
    CPricesDlg::SetGroupRecalcFactory([](QWidget *parent, int sectionId, int kind, int aux) {
        return std::make_unique<CPriceGroupRecalcDlg>(sectionId, kind, aux, parent);
    });
}
