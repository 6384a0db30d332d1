/*
 * Registers command handlers that each run their dialog modally, read what changed once it closes
 * and turn that into the command result; it also gives the prices dialog a factory for its group
 * recalculation dialog.
 */
#include "catalog/gui/PriceTools.h"

#include "catalog/gui/PriceGroupRecalcDlg.h"
#include "catalog/gui/PriceGroupsDlg.h"
#include "catalog/gui/PricesDlg.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/StartupServices.h"
#include "view/ViewResourceIds.h"

void RegisterPriceTools(CCommandRegistry &commands)
{
    commands.Register(kCmdViewByCosts, [](const CCommandContext &context) {
        CPricesDlg dialog(1, 64, 0, context.window);
        dialog.exec();
        // A change to stored prices refreshes each listed price kind with aux 0 and with aux 1,
        // eight refreshes in all; estimate changes are reported separately through the result.
        if (dialog.ArePricesChanged()) {
            for (const int kind : {32, 64, 128, 256})
                for (const int aux : {0, 1})
                    StartupServices().RefreshPriceKind(kind, aux);
        }
        return CCommandResult(dialog.IsEstimateChanged() ? 1 : 0);
    });
    // The item's, or the whole document's without one.
    const auto priceGroups = [](const CCommandContext &context) {
        // Without a document the default result is returned.
        if (!context.document)
            return CCommandResult();
        CPriceGroupsDlg dialog(context.document, context.window);
        dialog.SetScopeNode(context.item);
        dialog.SetUndoData(context.undoData);
        return CCommandResult(dialog.exec() == QDialog::Accepted ? 1 : 0);
    };
    // Both commands share one handler; the context's item sets the scope.
    commands.Register(kCmdDocPriceGroups, priceGroups);
    commands.Register(kCmdItemPriceGroups, priceGroups);
    CPricesDlg::SetGroupRecalcFactory([](QWidget *parent, int sectionId, int kind, int aux) {
        return std::make_unique<CPriceGroupRecalcDlg>(sectionId, kind, aux, parent);
    });
}
