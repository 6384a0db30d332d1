/*
 * Runs page setup for a document. The document's margins, in twips at 1440 per inch, become
 * hundredths of a millimetre at 2540 per inch for the dialog. After acceptance they are scaled
 * back and saved together with orientation, paper size and source. A runner installed with
 * SetRunner replaces Qt's page setup dialog, and an empty runner restores it.
 */
#include "shell/PageSetupDlg.h"

#include "platform/MessageBox.h"
#include "printer/AppPrinter.h"
#include "records/PageSetup.h"
#include "shell/AppHelpers.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {

constexpr int kHundredthsMmPerInch = 2540;
constexpr int kTwipsPerInch = 1440;

CPageSetupDlg::Runner &InstalledRunner()
{
    static CPageSetupDlg::Runner runner;
    return runner;
}

bool RunSystemDialog(CPageSetupDlg &dialog)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!dialog.m_printer.printerName.isEmpty())
        printer.setPrinterName(dialog.m_printer.printerName);
    ApplyDevModeToPrinter(dialog.m_printer.devMode, printer);
    const QMargins &m = dialog.m_margins;
    // The dialog's hundredths of a millimetre are divided by 100 for the printer; for example,
    // 2000 becomes 20.0 mm, and the chosen margins are multiplied back and rounded.
    printer.setPageMargins(QMarginsF(m.left() / 100.0, m.top() / 100.0, m.right() / 100.0, m.bottom() / 100.0),
                           QPageLayout::Millimeter);
    QPageSetupDialog setup(&printer, dialog.GetParent());
    // A cancelled dialog leaves the margins and printer data as they were, and DoModal returns
    // IDCANCEL.
    if (setup.exec() != QDialog::Accepted)
        return false;
    const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Millimeter);
    dialog.m_margins = QMargins(qRound(chosen.left() * 100), qRound(chosen.top() * 100), qRound(chosen.right() * 100),
                                qRound(chosen.bottom() * 100));
    dialog.m_printer.devMode = DevModeOfPrinter(printer);
    dialog.m_printer.printerName = printer.printerName();
    return true;
}

} // namespace

void CPageSetupDlg::SetRunner(Runner runner)
{
    InstalledRunner() = std::move(runner);
}

int CPageSetupDlg::DoModal()
{
    const Runner &runner = InstalledRunner();
    return (runner ? runner(*this) : RunSystemDialog(*this)) ? IDOK : IDCANCEL;
}

void PageSetupForDocument(pugi::xml_node document, QWidget *parent)
{
    CPageSetup setup;
    setup.Load(document);

    CPageSetupDlg dialog(parent);
    ScaleMargins(dialog.m_margins, QMargins(setup.left, setup.top, setup.right, setup.bottom), kHundredthsMmPerInch,
                 kTwipsPerInch);
    RoundMargins(dialog.m_margins);
    GetPrinterDeviceDefaults(dialog.m_printer);
    setup.ApplyToDevMode(&dialog.m_printer.devMode);
    // A cancel leaves the document's page setup untouched.
    if (dialog.DoModal() != IDOK)
        return;

    // Margins are rounded again after the dialog, before being scaled back to twips.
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
