/*
 * Runs printing and preview through one hidden widget. Every Print or Preview call starts with
 * Start, which stores the request, owner and command and rearms EndPrinting. Every exit path ends
 * in EndPrinting, either directly or through ClosePreview. BeginPrinting builds and paginates a
 * job for a printer prepared by PreparePrinter. FinishPrinting completes the job when pagination
 * ends: at once when printing, or from the preview view's handler when the preview is built in
 * pieces.
 */
#include "shell/printing/ViewPRN.h"

#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "print/PrintJob.h"
#include "printer/AppPrinter.h"
#include "records/PageSetup.h"
#include "shell/printing/CustomizedPrintDialog.h"
#include "shell/printing/MultiPagePreviewView.h"
#include "shell/printing/PreviewDialogBar.h"
#include "shell/printing/PrintFilterDlg.h"
#include "shell/printing/ReportOutput.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QMainWindow>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

CViewPRN::DialogRunner &InstalledRunner()
{
    static CViewPRN::DialogRunner runner;
    return runner;
}

pugi::xml_node ActiveDom()
{
    // With no active document, PreparePrinter loads its page setup from a null node.
    const XmlDocPtr dom = AppServices().GetActiveDocument() ? GetActiveXml() : XmlDocPtr();
    return dom ? pugi::xml_node(*dom) : pugi::xml_node();
}

} // namespace

CViewPRN::CViewPRN(QMainWindow *frame) : QWidget(frame), m_pFrame(frame)
{
    setObjectName(QString::number(kIdPrintView));
    setWindowTitle(QStringLiteral("Velm_PRN_View"));
    setGeometry(0, 0, 10, 10);
    hide();
    // Installed when the view is created, before any run can ask for a filter.
    CPrintFilterDlg::InstallAsPrintFilterPrompt();
}

CViewPRN::~CViewPRN() = default;

void CViewPRN::SetDialogRunner(DialogRunner runner)
{
    InstalledRunner() = std::move(runner);
}

void CViewPRN::Start(const CPrintRequest &request, QWidget *owner, int command)
{
    m_request = request;
    // The earlier call's connection is dropped first, so an older document cannot clear this
    // request's pointer.
    disconnect(m_documentGone);
    if (m_request.doc)
        m_documentGone =
            connect(&m_request.doc->Notifier(), &QObject::destroyed, this, [this] { m_request.doc = nullptr; });
    m_pOwner = owner;
    m_nCommand = command;
    m_bPosted = false;
}

void CViewPRN::EndPrinting()
{
    // Makes posting one-shot per Start, since Print, Preview and ClosePreview all end here.
    if (m_bPosted)
        return;
    m_bPosted = true;
    PostOwnerCommand(m_pOwner, m_nCommand);
}

void CViewPRN::PreparePrinter(QPrinter &printer)
{
    CPageSetup setup;
    setup.Load(ActiveDom());
    // The page setup edits a device mode taken from the printer, and the result is written back to
    // the printer.
    CDevMode devMode = DevModeOfPrinter(printer);
    setup.ApplyToDevMode(&devMode);
    ApplyDevModeToPrinter(devMode, printer);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // A PDF has no unprintable strip.
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
}

std::unique_ptr<CPrintJob> CViewPRN::BeginPrinting(QPrinter &printer, int firstPages)
{
    auto job = std::make_unique<CPrintJob>();
    job->Setup(printer);
    // The preview's pages come first: the bulk of a long report may follow.
    job->SetBuildInPieces(firstPages > 0);
    if (!BuildReport(*job, m_request))
        return nullptr;
    // Reset per job, so the narrow-page message shows at most once, either here or from
    // FinishPrinting.
    m_bNarrowShown = false;
    if (firstPages > 0) {
        job->BeginPaginate();
        if (!job->ContinuePaginate(firstPages, -1))
            job->EndPaginateProgress();
    } else {
        job->Paginate();
    }
    // A fully paginated job is finished now. One still paginating gets placeholders for the pages
    // so far, and the preview's handler finishes it later.
    if (!job->IsPaginating())
        FinishPrinting(*job);
    else if (m_request.kind == pkDocument)
        job->ReplacePlaceholders(m_request.Dom());
    // Before the first page is shown, as far as the layout has come.
    if (job->IsPageTooNarrow() && !m_bNarrowShown) {
        m_bNarrowShown = true;
        VelmMessageBox(kIdsPageTooNarrow, MB_OK | MB_ICONWARNING);
    }
    return job;
}

void CViewPRN::FinishPrinting(CPrintJob &job)
{
    if (m_request.kind == pkDocument)
        job.ReplacePlaceholders(m_request.Dom());
    if (job.IsPageTooNarrow() && !m_bNarrowShown) {
        m_bNarrowShown = true;
        VelmMessageBox(kIdsPageTooNarrow, MB_OK | MB_ICONWARNING);
    }
}

void CViewPRN::Print(const CPrintRequest &request, QWidget *owner, int command)
{
    Start(request, owner, command);
    CCustomizedPrintDialog dialog(m_request.kind, m_pFrame);
    const DialogRunner &runner = InstalledRunner();
    const int result = runner ? runner(dialog) : dialog.exec();
    // The dialog keeps the layout it chose for the kind.
    m_request.LoadLayout();
    if (dialog.m_bPreviewRequested) {
        // Preview restarts the run with the freshly loaded layout, and its ClosePreview posts the
        // command.
        Preview(m_request, owner, command);
        return;
    }
    // Cancelling, or accepting with neither a printer nor a PDF path, posts the command without
    // printing.
    if (result != QDialog::Accepted || (dialog.m_printerName.isEmpty() && dialog.m_pdfPath.isEmpty())) {
        EndPrinting();
        return;
    }
    // The filter is asked for when the dialog was accepted with it.
    if (dialog.result() == QDialog::Accepted && dialog.m_bFilter)
        m_request.askFilter = true;

    QPrinter printer(QPrinter::HighResolution);
    // An empty printer name means the dialog chose a PDF file.
    if (dialog.m_printerName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dialog.m_pdfPath);
    } else {
        printer.setPrinterName(dialog.m_printerName);
    }
    PreparePrinter(printer);
    printer.setCopyCount(dialog.m_copies);

    std::unique_ptr<CPrintJob> job = BeginPrinting(printer);
    if (job) {
        const int last = job->GetPageCount();
        // The range is clamped to the job's pages. For example, 0 to 99 on 12 pages prints 1 to
        // 12, and a reversed range such as 5 to 3 prints nothing.
        int from = 1, to = last;
        if (!dialog.m_allPages) {
            from = std::max(dialog.m_fromPage, 1);
            to = std::min(dialog.m_toPage, last);
        }
        QPainter painter;
        if (from <= to && painter.begin(&printer)) {
            for (int page = from; page <= to; ++page) {
                // If the printer refuses a new page, the remaining pages are skipped.
                if (page > from && !printer.newPage())
                    break;
                job->PrintPage(painter, page);
            }
            painter.end();
        }
        job.reset();
    }
    EndPrinting();
}

void CViewPRN::Preview(const CPrintRequest &request, QWidget *owner, int command)
{
    // Closing the open preview first posts the earlier call's command before Start replaces the
    // owner.
    if (m_pPreviewHost)
        ClosePreview();
    Start(request, owner, command);
    if (!m_pFrame) {
        VelmMessageBox(kIdsPreviewCannotStart);
        EndPrinting();
        return;
    }
    m_pPreviewHost = new QWidget;
    m_pPreviewHost->setObjectName(QStringLiteral("PreviewHost"));
    auto *layout = new QVBoxLayout(m_pPreviewHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pPreviewBar = new CPreviewDialogBar(this, m_pPreviewHost);
    m_pPreviewView = new CMultiPagePreviewView(m_pPreviewHost);
    layout->addWidget(m_pPreviewBar);
    layout->addWidget(m_pPreviewView, 1);
    m_pPreviewBar->SetView(m_pPreviewView);
    // The document area is taken out, not deleted, and ClosePreview puts it back.
    m_pDocumentArea = m_pFrame->takeCentralWidget();
    m_pFrame->setCentralWidget(m_pPreviewHost);
    RestartPreview();
}

void CViewPRN::RestartPreview()
{
    if (!m_pPreviewView)
        return;
    // The old job is released before the printer it was set up with is replaced.
    m_pPreviewView->ReleaseJob();
    disconnect(m_documentClosing);
    m_pPreviewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_pPreviewPrinter->setOutputFormat(QPrinter::PdfFormat);
    PreparePrinter(*m_pPreviewPrinter);
    // The pages the preview shows first; the rest are laid out while it waits.
    std::unique_ptr<CPrintJob> job = BeginPrinting(*m_pPreviewPrinter, CMultiPagePreviewView::GetDefaultPageCount());
    if (!job) {
        // A declined report error ends the preview, and closing it posts the command.
        ClosePreview();
        return;
    }
    const QSize paper = m_pPreviewPrinter->paperRect(QPrinter::DevicePixel).size().toSize();
    // Pages laid out later reach FinishPrinting, which fills placeholders and may show the
    // narrow-page message.
    m_pPreviewView->SetPaginatedHandler([this](CPrintJob &paginated) { FinishPrinting(paginated); });
    // Rows still to come are made from the document: they end with it.
    if (job->HasPendingRows())
        if (CVelmDoc *document = m_request.doc)
            m_documentClosing =
                connect(&document->Notifier(), &QObject::destroyed, m_pPreviewView, [view = m_pPreviewView] {
                    // The view is this connection's context, so the connection ends with the view.
                    if (CPrintJob *previewed = view->GetJob())
                        previewed->DropPendingRows();
                });
    m_pPreviewView->SetJob(std::move(job), paper, m_pPreviewPrinter->resolution());
}

void CViewPRN::ClosePreview()
{
    if (!m_pPreviewHost)
        return;
    m_pPreviewView->ReleaseJob();
    disconnect(m_documentClosing);
    // Taking the host back out keeps the main window from deleting it; deleteLater then frees the
    // host along with the bar and the view.
    m_pFrame->takeCentralWidget();
    m_pPreviewHost->deleteLater();
    m_pPreviewHost = nullptr;
    m_pPreviewView = nullptr;
    m_pPreviewBar = nullptr;
    m_pPreviewPrinter.reset();
    // Without a saved document area, the main window is left with no central widget.
    if (m_pDocumentArea)
        m_pFrame->setCentralWidget(m_pDocumentArea);
    m_pDocumentArea = nullptr;
    EndPrinting();
}
