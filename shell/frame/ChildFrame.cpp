/*
 * Each CChildFrame puts one CDocView of a CVelmDoc in the MDI area and stays listed in its
 * template's m_frames from construction to destruction. A close can start two ways. A user close
 * runs closeEvent, which asks about saving only for the document's last window, then closes the
 * document through the template or just drops this view. A document close runs CloseForDocument,
 * which drops the view and closes with no question. m_bClosing keeps the two paths from
 * re-entering each other. Size and state changes feed the application's record of whether document
 * windows are maximized.
 */
#include "shell/frame/ChildFrame.h"

#include "document/VelmDoc.h"
#include "shell/app/VelmApp.h"
#include "shell/common/DocView.h"
#include "shell/frame/DocTemplate.h"
#include "shell/frame/MainFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <algorithm>

CChildFrame::CChildFrame(CMultiDocTemplate *docTemplate, CVelmDoc *doc) : m_pTemplate(docTemplate), m_pDocument(doc)
{
    // The frame deletes itself once closed, so the destructor's DetachView and its removal from
    // the template's list run right after a close is accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    if (docTemplate)
        docTemplate->m_frames.push_back(this);
    if (doc)
        connect(&doc->Notifier(), &CDocumentNotifier::modifiedChanged, this, &CChildFrame::OnUpdateFrameTitle);
}

CChildFrame::~CChildFrame()
{
    // The view and the document link go before the frame leaves the template's list.
    DetachView();
    if (m_pTemplate)
        std::erase(m_pTemplate->m_frames, this);
}

CMultiDocTemplate *CChildFrame::GetDocTemplate() const
{
    return m_pTemplate;
}

void CChildFrame::SetView(CDocView *view)
{
    m_pView = view;
    setWidget(view);
}

// The notifier is disconnected first, so no title update can reach a frame that no longer has a
// document.
void CChildFrame::DetachView()
{
    if (m_pDocument)
        disconnect(&m_pDocument->Notifier(), nullptr, this, nullptr);
    m_pDocument = nullptr;
    if (CDocView *view = m_pView) {
        // m_pView is cleared before the view is detached and deleted, so a second call (the
        // destructor after CloseForDocument) finds no view and deletes nothing twice.
        m_pView.clear();
        view->DetachDocument();
        setWidget(nullptr);
        delete view;
    }
}

void CChildFrame::ActivateFrame(int showMode)
{
    CVelmApp *app = CVelmApp::GetApp();
    // Only the first document window of a run restores the maximized state.
    if (app && !app->IsChildActivated() && app->GetLaunchStateDoc() == 1)
        showMode = kShowMaximized;
    switch (showMode) {
    case kShowMaximized:
        showMaximized();
        break;
    case kShowMinimized:
        showMinimized();
        break;
    case kShowNormal:
        showNormal();
        break;
    default:
        // A new window takes most of the area, as the system's default size gives it.
        if (!m_bPlaced && mdiArea()) {
            const QSize area = mdiArea()->viewport()->size();
            // With an area of 1200x800 the window becomes 900x600, but never smaller than its
            // minimum size hint.
            resize(QSize(area.width() * 3 / 4, area.height() * 3 / 4).expandedTo(minimumSizeHint()));
        }
        show();
        break;
    }
    // Set for every show mode, so later default activations keep the window's current size.
    m_bPlaced = true;
    if (app)
        app->SetChildActivated();
    if (QMdiArea *area = mdiArea())
        area->setActiveSubWindow(this);
}

void CChildFrame::OnUpdateFrameTitle()
{
    if (!m_pDocument)
        return;
    // A modified document titled "Tāme1" gives "Tāme1*".
    const QString title = m_pDocument->GetTitle() + (m_pDocument->IsModified() ? QStringLiteral("*") : QString());
    if (windowTitle() != title)
        setWindowTitle(title);
    // The main window's title contains the active child's title, so it is rebuilt as well.
    if (auto *frame = qobject_cast<CMainFrame *>(window()))
        frame->UpdateFrameTitle();
}

void CChildFrame::CloseForDocument()
{
    DetachView();
    // With m_bClosing set, the closeEvent that close() runs skips the save question, and a
    // repeated call does not close twice.
    if (!m_bClosing) {
        m_bClosing = true;
        close();
    }
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    if (m_pDocument && !m_bClosing) {
        // A frame without a template, or the only frame of its document, is the last window. With
        // two frames on one document, closing one only detaches its view.
        const bool lastWindow = !m_pTemplate || m_pTemplate->GetFrames(m_pDocument).size() <= 1;
        // The user cancelled or the save failed: the window stays open.
        if (lastWindow && !m_pDocument->SaveModified()) {
            event->ignore();
            return;
        }
        // Set before CloseDocument, which calls CloseForDocument on this frame too; the flag keeps
        // that call from calling close() again.
        m_bClosing = true;
        if (lastWindow && m_pTemplate)
            m_pTemplate->CloseDocument(m_pDocument);
        else
            DetachView();
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        OnSize();
        if (auto *frame = qobject_cast<CMainFrame *>(window()))
            frame->UpdateFrameTitle();
    }
}

void CChildFrame::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    OnSize();
}

void CChildFrame::OnSize()
{
    CVelmApp *app = CVelmApp::GetApp();
    // Nothing is recorded before the first activation or while the frame closes, so a closing
    // window cannot change the stored maximized state.
    if (app && app->IsChildActivated() && !m_bClosing)
        app->SetLaunchStateDoc(isMaximized() ? 1 : 0);
}

CChildFrame *GetParentFrame(const QWidget *widget)
{
    // The search starts at the parent, so a frame passed in finds the frame around it, not itself.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<CChildFrame *>(w))
            return frame;
    return nullptr;
}
