/*
 * Keeps a registry of live documents so that writes reported by the XML layer reach the document
 * whose DOM holds the node. Each Notify method counts the change, passes it to the journal hooks
 * and, unless a CQuiet is alive, emits the matching notifier signal. Marks from edits go through
 * MarkModified, which a CNoMarks suspends. Opening runs OnOpenDocument, then OnDocumentOpened;
 * DoSave asks for a path when none is given, then calls OnSaveDocument.
 */
#include "platform/DocumentBase.h"

#include "platform/AppServices.h"
#include "platform/MemoryPolicy.h"
#include "platform/MessageBox.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

namespace {
// Live documents, in order of creation. A handful at most: a linear look
// is cheaper than keeping a map of DOMs in step.
std::vector<CDocumentBase *> &LiveDocuments()
{
    static std::vector<CDocumentBase *> documents;
    return documents;
}
} // namespace

CDocumentBase::CDocumentBase()
{
    // The heap setup runs once, when the first document is built, before any DOM grows.
    KeepLargeBuffers();
    LiveDocuments().push_back(this);
}

CDocumentBase::~CDocumentBase()
{
    // Leaves the registry before the object dies, so FindOwner never returns a destroyed document.
    std::erase(LiveDocuments(), this);
}

CDocumentBase *CDocumentBase::FindOwner(pugi::xml_node node)
{
    if (!node)
        return nullptr;
    // A node's root is its document's own node, so comparing root objects matches a node to its
    // DOM; a node of a DOM that no live document holds matches none.
    const void *root = node.root().internal_object();
    for (CDocumentBase *doc : LiveDocuments())
        if (doc->m_pDom && pugi::xml_node(*doc->m_pDom).internal_object() == root)
            return doc;
    return nullptr;
}

void CDocumentBase::SetPathName(const QString &path)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(path).fileName());
}

void CDocumentBase::SetModifiedFlag(bool modified)
{
    // Emits only on a real change; while the document is quiet the flag still changes, but no
    // signal is sent.
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    if (!IsQuiet())
        emit m_notifier.modifiedChanged(modified);
}

void CDocumentBase::MarkModified(int changeCode)
{
    if (changeCode != 0 && !MarksDropped())
        SetModifiedFlag(true);
}

void CDocumentBase::AddView(IVelmDocView *view)
{
    // Null and already listed views are ignored, so a view appears at most once.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocumentBase::RemoveView(IVelmDocView *view)
{
    std::erase(m_views, view);
}

void CDocumentBase::UpdateAllViews(const void *sender, qintptr hint)
{
    emit m_notifier.viewsUpdateRequested(sender, hint);
}

bool CDocumentBase::OnNewDocument()
{
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

void CDocumentBase::OnCloseDocument()
{
    m_views.clear();
}

bool CDocumentBase::SaveModified()
{
    if (!IsModified())
        return true;
    // IDNO lets the document close unsaved, IDYES lets it close only if the save succeeds, and any
    // other answer keeps it open.
    const int answer = AppServices().AskSaveChanges(*this);
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    return DoFileSave();
}

bool CDocumentBase::OpenDocumentFile(const QString &path)
{
    if (!OnOpenDocument(path))
        return false;
    OnDocumentOpened(path);
    return true;
}

bool CDocumentBase::DoSave(const QString &path, bool replace)
{
    QString target = path;
    // An empty path means asking the user, and an empty answer cancels the save. With replace
    // false the file is written, but the document keeps its path and title.
    if (target.isEmpty()) {
        target = AppServices().AskSavePath(*this);
        if (target.isEmpty())
            return false;
    }
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}

void CDocumentBase::NotifyInserted(pugi::xml_node element)
{
    NotifyInserted(element, NoticeId(element));
}

void CDocumentBase::NotifyInserted(pugi::xml_node element, int id)
{
    // The change is counted and journaled before the quiet test, so the journal records changes
    // made during creation too.
    ++m_nChanges;
    JournalInserted(element);
    if (!IsQuiet())
        emit m_notifier.elementInserted(element, id);
}

void CDocumentBase::NotifyAboutToBeRemoved(pugi::xml_node element)
{
    ++m_nChanges;
    JournalRemoving(element);
    if (!IsQuiet())
        emit m_notifier.elementAboutToBeRemoved(element, NoticeId(element));
}

void CDocumentBase::NotifyRemoved(pugi::xml_node parent, int id)
{
    // There is no journal call here: the journal took the element at NotifyAboutToBeRemoved, while
    // it still existed; now only its parent and id remain.
    ++m_nChanges;
    if (!IsQuiet())
        emit m_notifier.elementRemoved(parent, id);
}

void CDocumentBase::NotifyChanged(pugi::xml_node element, const char *attribute)
{
    ++m_nChanges;
    JournalChanged(element, attribute);
    if (!IsQuiet())
        emit m_notifier.elementChanged(element, NoticeId(element), attribute);
}

void CDocumentBase::NotifyChanging(pugi::xml_node element, const char *attribute)
{
    // The change is not counted and no signal is emitted; only the journal sees the value before
    // the change.
    JournalChanging(element, attribute);
}

void CDocumentBase::NotifyDomReplaced()
{
    ++m_nChanges;
    if (!IsQuiet())
        emit m_notifier.domReplaced();
}

void CDocumentBase::NotifyUndoHistoryChanged()
{
    if (!IsQuiet())
        emit m_notifier.undoHistoryChanged();
}

int NoticeId(pugi::xml_node element)
{
    if (element.type() != pugi::node_element)
        return 0;
    const char *text = element.attribute("id").value();
    // An empty or missing attribute gives 0. atoi reads a leading number, so "12x" gives 12 and
    // "x" gives 0.
    return *text ? std::atoi(text) : 0;
}

void MarkNodeModified(pugi::xml_node node, int changeCode)
{
    // Code 0 returns before the search through the live documents.
    if (changeCode == 0)
        return;
    if (CDocumentBase *doc = CDocumentBase::FindOwner(node))
        doc->MarkModified(changeCode);
}

void NoteElementInserted(pugi::xml_node element, bool markModified)
{
    if (CDocumentBase *doc = CDocumentBase::FindOwner(element)) {
        doc->NotifyInserted(element);
        // The mark follows the notice, with 1 as a plain non-zero code, and it is still dropped
        // while a CNoMarks lives.
        if (markModified)
            doc->MarkModified(1);
    }
}

void NoteElementRemoving(pugi::xml_node element)
{
    if (CDocumentBase *doc = CDocumentBase::FindOwner(element))
        doc->NotifyAboutToBeRemoved(element);
}

void NoteElementRemoved(pugi::xml_node parent, int id, bool markModified)
{
    if (CDocumentBase *doc = CDocumentBase::FindOwner(parent)) {
        doc->NotifyRemoved(parent, id);
        if (markModified)
            doc->MarkModified(1);
    }
}

void NoteElementChanging(pugi::xml_node element, const char *attribute)
{
    if (CDocumentBase *doc = CDocumentBase::FindOwner(element))
        doc->NotifyChanging(element, attribute);
}

void NoteElementChanged(pugi::xml_node element, const char *attribute, bool markModified)
{
    if (CDocumentBase *doc = CDocumentBase::FindOwner(element)) {
        doc->NotifyChanged(element, attribute);
        if (markModified)
            doc->MarkModified(1);
    }
}
