/*
 * Each template owns its open documents through m_docs, while frames add and remove themselves in
 * m_frames. Opening a document creates it, stores it, then builds a frame holding a view made from
 * the view class's QMetaObject, and runs the view's first update. A document stays owned and open
 * even when no frame can be made for it. Closing takes the frames before the document, and the
 * destructor closes whatever is still open.
 */
#include "shell/frame/DocTemplate.h"

#include "document/VelmDoc.h"
#include "platform/StringTable.h"
#include "shell/common/DocView.h"
#include "shell/controls/ViewBar.h"
#include "shell/frame/ChildFrame.h"

#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>

CMultiDocTemplate::CMultiDocTemplate(int resourceId, const QMetaObject *viewClass, QObject *parent)
    : QObject(parent), m_nResourceId(resourceId), m_pViewClass(viewClass)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Closing here removes frames and views before the documents are freed.
    CloseAllDocuments();
}

QString CMultiDocTemplate::GetDocString(DocStringIndex index) const
{
    // The template string is split at "\n"; for "A\nB\nC", index 1 gives "B", and a missing field
    // gives an empty string.
    return LoadString(unsigned(m_nResourceId)).section(QLatin1Char('\n'), index, index);
}

bool CMultiDocTemplate::MatchesExtension(const QString &path) const
{
    const QString ext = GetDocString(filterExt);
    // An empty extension field matches no path. For an extension ".vrv", a path ending in ".VRV"
    // matches as well.
    return !ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive);
}

void CMultiDocTemplate::SetNewDocumentTemplate(const QString &templateName, bool objectDocument)
{
    m_strNewTemplate = templateName;
    m_bNewObject = objectDocument;
}

CVelmDoc *CMultiDocTemplate::OpenDocumentFile(const QString &path, bool makeVisible)
{
    auto doc = std::make_unique<CVelmDoc>();
    if (path.isEmpty()) {
        // The stored template name and flag are not reset, so they also apply to later new
        // documents until they are set again.
        doc->SetNewDocumentTemplate(m_strNewTemplate, m_bNewObject);
        if (!doc->OnNewDocument())
            return nullptr;
        // The counter rises only for new documents that were created, and numbers are never
        // reused. The first gives the new-document name followed by "1", the second the same name
        // followed by "2".
        doc->SetTitle(GetDocString(fileNewName) + QString::number(++m_nUntitledCount));
    } else if (!doc->OpenDocumentFile(path)) {
        return nullptr;
    }
    CVelmDoc *opened = doc.get();
    m_docs.push_back(std::move(doc));
    // The document is stored first; if no frame can be made it stays open without a window and is
    // still returned.
    if (CChildFrame *frame = CreateNewFrame(opened))
        InitialUpdateFrame(frame, makeVisible);
    return opened;
}

CChildFrame *CMultiDocTemplate::CreateNewFrame(CVelmDoc *doc)
{
    // Without an MDI area or a document no frame is made.
    if (!m_area || !doc)
        return nullptr;
    auto *frame = new CChildFrame(this, doc);
    // The view is created with the frame as its parent widget.
    QWidget *widget = CreateWidgetOfClass(m_pViewClass, frame);
    auto *view = qobject_cast<CDocView *>(widget);
    if (!view) {
        // A widget that is not a CDocView is deleted together with the frame; the frame's
        // destructor takes it out of m_frames again.
        delete widget;
        delete frame;
        return nullptr;
    }
    // The view gets its document before the frame takes it and before the frame joins the MDI
    // area.
    view->SetDocument(doc);
    frame->SetView(view);
    m_area->addSubWindow(frame);
    return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CChildFrame *frame, bool makeVisible)
{
    if (!frame)
        return;
    if (CDocView *view = frame->GetActiveView())
        view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible)
        frame->ActivateFrame();
}

std::vector<CVelmDoc *> CMultiDocTemplate::GetDocuments() const
{
    std::vector<CVelmDoc *> docs;
    for (const auto &doc : m_docs)
        docs.push_back(doc.get());
    return docs;
}

bool CMultiDocTemplate::OwnsDocument(const CVelmDoc *doc) const
{
    return std::any_of(m_docs.begin(), m_docs.end(), [doc](const auto &own) { return own.get() == doc; });
}

std::vector<CChildFrame *> CMultiDocTemplate::GetFrames(const CVelmDoc *doc) const
{
    std::vector<CChildFrame *> frames;
    for (CChildFrame *frame : m_frames)
        if (frame->GetDocument() == doc)
            frames.push_back(frame);
    return frames;
}

void CMultiDocTemplate::CloseDocument(CVelmDoc *doc)
{
    // A document this template does not own is ignored.
    const auto found = std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto &own) { return own.get() == doc; });
    if (found == m_docs.end())
        return;
    // The views go before their document.
    for (CChildFrame *frame : GetFrames(doc))
        frame->CloseForDocument();
    doc->OnCloseDocument();
    // The document is destroyed only at the end of the function, after its entry has left m_docs.
    std::unique_ptr<CVelmDoc> closing = std::move(*found);
    m_docs.erase(found);
}

void CMultiDocTemplate::CloseAllDocuments()
{
    // Each call erases the last entry, so the loop ends when the list is empty.
    while (!m_docs.empty())
        CloseDocument(m_docs.back().get());
}
