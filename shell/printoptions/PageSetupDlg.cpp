/*
 * Edits a document's page setup in a modal dialog. The CPageSetup record is loaded and its margins
 * go to the dialog in hundredths of a millimetre. Its paper settings are laid over the printer's
 * defaults. After OK everything is converted back and saved. The window is CPageSetupForm unless a
 * runner was installed through SetRunner; that runner lives in one function-local static shared by
 * every dialog.
 */
#include "shell/printoptions/PageSetupDlg.h"

#include "platform/MessageBox.h"
#include "printer/AppPrinter.h"
#include "records/PageSetup.h"
#include "shell/common/AppHelpers.h"
#include "shell/printoptions/PageSetupForm.h"

namespace {

constexpr int kHundredthsMmPerInch = 2540;
constexpr int kTwipsPerInch = 1440;

CPageSetupDlg::Runner &InstalledRunner()
{
    // One runner for the whole program; while it is empty DoModal falls back to CPageSetupForm.
    static CPageSetupDlg::Runner runner;
    return runner;
}

bool RunOwnDialog(CPageSetupDlg &dialog)
{
    CPageSetupForm form(dialog, dialog.GetParent());
    return form.exec() == QDialog::Accepted;
}

} // namespace

void CPageSetupDlg::SetRunner(Runner runner)
{
    InstalledRunner() = std::move(runner);
}

int CPageSetupDlg::DoModal()
{
    const Runner &runner = InstalledRunner();
    return (runner ? runner(*this) : RunOwnDialog(*this)) ? IDOK : IDCANCEL;
}

void PageSetupForDocument(pugi::xml_node document, QWidget *parent)
{
    CPageSetup setup;
    setup.Load(document);

    CPageSetupDlg dialog(parent);
    // From the record's 1/1440 inch into hundredths of a millimetre, the unit the window shows and
    // edits.
    ScaleMargins(dialog.m_margins, QMargins(setup.left, setup.top, setup.right, setup.bottom), kHundredthsMmPerInch,
                 kTwipsPerInch);
    RoundMargins(dialog.m_margins);
    GetPrinterDeviceDefaults(dialog.m_printer);
    // The record's own orientation, paper and source replace the printer defaults before the
    // window shows them.
    setup.ApplyToDevMode(&dialog.m_printer.devMode);
    if (dialog.DoModal() != IDOK)
        return;

    // Rounded again, because the window returns whatever two-decimal millimetres the user typed.
    RoundMargins(dialog.m_margins);
    QMargins twips;
    ScaleMargins(twips, dialog.m_margins, kTwipsPerInch, kHundredthsMmPerInch);
    setup.left = twips.left();
    setup.top = twips.top();
    setup.right = twips.right();
    setup.bottom = twips.bottom();
    setup.orientation = dialog.m_printer.devMode.orientation;
    setup.paperSize = dialog.m_printer.devMode.paperSize;
    setup.source = dialog.m_printer.devMode.defaultSource;
    setup.Save(document);
    // Without a printer installed there is no printer to make the application's.
    if (!dialog.m_printer.printerName.isEmpty())
        SelectPrinter(dialog.m_printer);
}
