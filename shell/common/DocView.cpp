/*
 * Links a view to one document. SetDocument registers the view and subscribes it to the document's
 * notifier, and DetachDocument undoes both. The initial update, a broadcast hint and a DOM
 * replacement all end in OnUpdate, whose base version only schedules a repaint.
 */
#include "shell/common/DocView.h"

#include "document/VelmDoc.h"

CDocView::CDocView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CDocView::~CDocView()
{
    DetachDocument();
}

void CDocView::SetDocument(CVelmDoc *doc)
{
    if (m_pDocument == doc)
        return;
    DetachDocument();
    m_pDocument = doc;
    if (!doc)
        return;
    doc->AddView(this);
    m_notifier = &doc->Notifier();
    connect(m_notifier, &CDocumentNotifier::viewsUpdateRequested, this, [this](const void *sender, qintptr hint) {
        // The sender is compared by address, so a view's own broadcast never comes back to it.
        if (sender != static_cast<const void *>(this))
            OnUpdate(sender, hint);
    });
    connect(m_notifier, &CDocumentNotifier::domReplaced, this, &CDocView::OnDomReplaced);
}

void CDocView::DetachDocument()
{
    if (!m_pDocument)
        return;
    // If the notifier object is already destroyed, the QPointer reads null and the document's view
    // list is left untouched.
    if (m_notifier) {
        disconnect(m_notifier, nullptr, this, nullptr);
        m_pDocument->RemoveView(this);
    }
    m_notifier.clear();
    m_pDocument = nullptr;
}

void CDocView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void CDocView::OnUpdate(const void *, qintptr)
{
    update();
}

bool CDocView::UpdateData(bool)
{
    return true;
}

bool CDocView::OnCmdMsg(int, CCmdUI *)
{
    return false;
}

void CDocView::OnDomReplaced()
{
    OnUpdate(nullptr, 0);
}
