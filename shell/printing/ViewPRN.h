#pragma once

#include "print/PrintRequest.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class CCustomizedPrintDialog;
class CMultiPagePreviewView;
class CPreviewDialogBar;
class CPrintJob;
class QMainWindow;
class QPrinter;

// The hidden view through which every printout and print preview runs: the
// print dialog, the report of the caller's request built, paginated and
// drawn by a print job, and the owner's command posted exactly once per call
// when all is over. The preview takes the place of the main window's
// document area until it closes; the view keeps the request for the
// preview's rebuilds and its print button.
class CViewPRN : public QWidget
{
    Q_OBJECT
public:
    explicit CViewPRN(QMainWindow *frame);
    ~CViewPRN() override;

    // The print prints the layout and filter its dialog chose.
    void Print(const CPrintRequest &request, QWidget *owner, int command);
    void Preview(const CPrintRequest &request, QWidget *owner, int command);
    const CPrintRequest &GetRequest() const { return m_request; }

    // Runs the print dialog: QDialog::Accepted or Rejected. The dialog's
    // exec unless set; tests script it.
    using DialogRunner = std::function<int(CCustomizedPrintDialog &dialog)>;
    static void SetDialogRunner(DialogRunner runner);

    // A new job for the device: set up, built for the request, paginated,
    // placeholders filled; message 4218 when the page was too narrow. Null
    // when a report error ended the run. With firstPages, pagination stops
    // once that many pages are laid out; FinishPrinting completes the job
    // when its pagination is over.
    std::unique_ptr<CPrintJob> BeginPrinting(QPrinter &printer, int firstPages = 0);
    void FinishPrinting(CPrintJob &job);
    // Posts the owner's command unless already posted.
    void EndPrinting();

    // The printer of the application with the page setup of the active
    // document (or the user's defaults) applied.
    static void PreparePrinter(QPrinter &printer);

    QWidget *GetOwner() const { return m_pOwner; }
    int GetOwnerCommand() const { return m_nCommand; }
    // The preview's print button prints again: closing it must not notify.
    void SetPosted() { m_bPosted = true; }
    CMultiPagePreviewView *GetPreviewView() const { return m_pPreviewView; }
    CPreviewDialogBar *GetPreviewBar() const { return m_pPreviewBar; }
    bool IsPreviewOpen() const { return m_pPreviewHost != nullptr; }
    // Closes the preview and gives the document area back.
    void ClosePreview();
    // Builds the preview's report again (after the orientation changed).
    void RestartPreview();

private:
    void Start(const CPrintRequest &request, QWidget *owner, int command);

    QMainWindow *m_pFrame;
    CPrintRequest m_request;
    // The request's document going away, which the request then loses.
    QMetaObject::Connection m_documentGone;
    QPointer<QWidget> m_pOwner;
    int m_nCommand = 0;
    bool m_bPosted = false;
    // Message 4218 was shown for the current job.
    bool m_bNarrowShown = false;
    QWidget *m_pPreviewHost = nullptr;
    QWidget *m_pDocumentArea = nullptr;
    CMultiPagePreviewView *m_pPreviewView = nullptr;
    CPreviewDialogBar *m_pPreviewBar = nullptr;
    std::unique_ptr<QPrinter> m_pPreviewPrinter;
    // The previewed document's end, while rows of its report are to come.
    QMetaObject::Connection m_documentClosing;
};
