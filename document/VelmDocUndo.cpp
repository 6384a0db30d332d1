// Putting an undo snapshot back into the document, and edits as undo steps.

#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/VelmDoc.h"

#include <new>

bool CVelmDoc::RestoreText(const QByteArray &text)
{
    // Parsed aside first: a snapshot that would not parse must not cost the
    // document its present content.
    pugi::xml_document restored;
    if (!XmlLoadXml(&restored, text))
        return false;
    FreeNodeCache();
    *m_pDom = std::move(restored);
    XmlNoteChange(*m_pDom);
    RebuildNodeCache(nullptr);
    NotifyDomReplaced();
    return true;
}

std::optional<int> CVelmDoc::UndoRedo(bool undo, int steps)
{
    if (!m_pDom)
        return std::nullopt;
    m_recordedAt.reset();
    const int from = m_undo.GetCurrent();
    const int target = undo ? from - steps : from + steps;
    QByteArray text;
    if (!m_undo.MoveTo(target, &text))
        return std::nullopt;
    if (!RestoreText(text)) {
        m_undo.MoveTo(from, nullptr);
        return std::nullopt;
    }
    // The document now differs from what was saved, or from what autosave
    // last wrote.
    MarkModified(1);
    NotifyUndoHistoryChanged();
    return m_undo.GetData1(target);
}

CEditScope::CEditScope(CVelmDoc &doc, int action, int data1, int data2)
    : m_doc(doc), m_action(action), m_data1(data1), m_data2(data2), m_outermost(doc.m_nEditDepth++ == 0)
{
    if (!m_outermost)
        return;
    m_doc.m_bEditFailed = false;
    m_wasModified = m_doc.IsModified();
    m_edited = m_doc.m_nEdited;
    m_autosavePending = m_doc.m_nAutosavePending;
    m_changes = m_doc.GetChangeCount();
    if (!m_doc.m_pDom)
        return;
    // Writes reach the document as change notices: without one since the
    // last recorded step, the history's present snapshot is the DOM's text.
    m_fromHistory = m_doc.m_recordedAt && *m_doc.m_recordedAt == m_doc.GetChangeCount() &&
                    m_doc.m_undo.GetDocument() == m_doc.m_pDom && !m_doc.m_undo.GetPresentText().isEmpty();
    m_before = m_fromHistory ? m_doc.m_undo.GetPresentText() : XmlToUtf8(*m_doc.m_pDom);
}

CEditScope::~CEditScope()
{
    --m_doc.m_nEditDepth;
    if (m_committed)
        return;
    if (!m_outermost) {
        // The outermost scope takes the whole edit back.
        m_doc.m_bEditFailed = true;
        return;
    }
    Restore();
}

bool CEditScope::Commit()
{
    if (m_committed)
        return true;
    m_committed = true;
    if (!m_outermost)
        return true;
    // The history's present is not held while it records, so that its
    // buffer serves the next snapshot; a failed record leaves it as it was.
    if (m_fromHistory && !m_doc.m_bEditFailed)
        m_before = QByteArray();
    if (!m_doc.m_bEditFailed && m_doc.RecordUndo(m_action, m_data1, m_data2))
        return true;
    Restore();
    return false;
}

void CEditScope::Restore()
{
    m_doc.m_bEditFailed = false;
    if (m_fromHistory && m_before.isEmpty())
        m_before = m_doc.m_undo.GetPresentText();
    if (!m_doc.m_pDom || m_before.isEmpty())
        return;
    // A scope that changed nothing leaves the DOM and its nodes as they are.
    if (m_doc.GetChangeCount() != m_changes) {
        try {
            if (!m_doc.RestoreText(m_before))
                return;
        } catch (const std::bad_alloc &) {
            return;
        }
    }
    m_doc.m_nEdited = m_edited;
    m_doc.m_nAutosavePending = m_autosavePending;
    m_doc.SetModifiedFlag(m_wasModified);
}
