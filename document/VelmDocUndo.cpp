// Undo steps of the document: its changes noted as the notices announce
// them, replayed with the cache kept in step; edits as undo steps.

#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/VelmDoc.h"

#include <cstring>
#include <strings.h>

namespace {
bool IsItem(pugi::xml_node node)
{
    return node.type() == pugi::node_element && strcasecmp(node.name(), "item") == 0;
}
} // namespace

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

void CVelmDoc::JournalInserted(pugi::xml_node element)
{
    DropCollectedTotals(element);
    if (!m_bReplaying && m_undo.IsJournalled())
        m_undo.Changes().NoteInserted(element);
}

void CVelmDoc::JournalRemoving(pugi::xml_node element)
{
    DropCollectedTotals(element);
    if (!m_bReplaying && m_undo.IsJournalled())
        m_undo.Changes().NoteRemoving(element);
}

void CVelmDoc::JournalChanging(pugi::xml_node element, const char *attribute)
{
    if (!m_bReplaying && m_undo.IsJournalled())
        m_undo.Changes().NoteChanging(element, attribute);
}

void CVelmDoc::JournalChanged(pugi::xml_node element, const char *attribute)
{
    DropCollectedTotals(element);
    if (!m_bReplaying && m_undo.IsJournalled())
        m_undo.Changes().NoteChanged(element, attribute);
}

pugi::xml_node CVelmDoc::OwningItem(pugi::xml_node node) const
{
    for (pugi::xml_node n = node; n; n = n.parent())
        if (IsItem(n))
            return n;
    return {};
}

void CVelmDoc::NoteReplayed(pugi::xml_node item)
{
    if (!item) {
        m_bReplayBeyondItems = true;
        return;
    }
    const int id = NoticeId(item);
    if (m_replayedItems.empty() || m_replayedItems.back() != id)
        m_replayedItems.push_back(id);
}

void CVelmDoc::RecacheItem(pugi::xml_node item)
{
    // Its own records: the item, its cost records and its offers' ones;
    // the items below keep theirs.
    const auto forget = [this](pugi::xml_node element) {
        const int id = NoticeId(element);
        const CNodeInfo *record = id ? m_mapNodeCache.Find(id) : nullptr;
        if (record && record->m_node == element)
            FreeRecord(id);
    };
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || IsItem(c))
            continue;
        XmlForEachElement(c, true, forget);
    }
    forget(item);
    if (m_bTemplateHolder) {
        bool inTemplates = false;
        for (pugi::xml_node n = item.parent(); n && !inTemplates; n = n.parent())
            inTemplates = strcasecmp(n.name(), "templates") == 0;
        if (!inTemplates)
            return;
    }
    CacheItemTree(item);
}

void CVelmDoc::ReplayRemoving(pugi::xml_node element)
{
    m_bReplayRemovingItem = IsItem(element);
    NotifyAboutToBeRemoved(element);
    ForgetSubtree(element);
}

void CVelmDoc::ReplayRemoved(pugi::xml_node parent, int id)
{
    XmlNoteChange(parent);
    NotifyRemoved(parent, id);
    const pugi::xml_node item = OwningItem(parent);
    // A cost record or a milestone less: the item reads its own again.
    if (item && !m_bReplayRemovingItem)
        RecacheItem(item);
    // An item less at the top changes no item's own totals.
    if (item || !m_bReplayRemovingItem)
        NoteReplayed(item);
}

void CVelmDoc::ReplayInserted(pugi::xml_node element)
{
    XmlNoteChange(element);
    const pugi::xml_node owner = OwningItem(element.parent());
    if (IsItem(element)) {
        XmlForEachElement(element, true, [this](pugi::xml_node n) {
            if (IsItem(n))
                RecacheItem(n);
        });
    } else if (owner) {
        RecacheItem(owner);
    }
    NotifyInserted(element);
    if (IsItem(element))
        NoteReplayed(element);
    if (owner || !IsItem(element))
        NoteReplayed(owner);
}

void CVelmDoc::ReplayChanged(pugi::xml_node element, const char *attribute)
{
    const pugi::xml_node item = OwningItem(element);
    if (item) {
        const int id = NoticeId(element);
        CNodeInfo *record = id ? m_mapNodeCache.Find(id) : nullptr;
        const bool reshaped = attribute && (std::strcmp(attribute, "id") == 0 || std::strcmp(attribute, "type") == 0);
        if (record && record->m_node == element && !reshaped)
            record->Load();
        else
            RecacheItem(item);
    }
    if (attribute && std::strcmp(attribute, "id") == 0)
        XmlNoteChange(element);
    NotifyChanged(element, attribute);
    NoteReplayed(item);
}

std::optional<int> CVelmDoc::UndoRedo(bool undo, int steps)
{
    if (!m_pDom)
        return std::nullopt;
    const int from = m_undo.GetCurrent();
    const int target = undo ? from - steps : from + steps;
    if (from < 0 || target < 0 || target > m_undo.GetTop())
        return std::nullopt;
    if (!m_undo.IsJournalled()) {
        QByteArray text;
        if (!m_undo.MoveTo(target, &text))
            return std::nullopt;
        if (!RestoreText(text)) {
            m_undo.MoveTo(from, nullptr);
            return std::nullopt;
        }
    } else {
        m_replayedItems.clear();
        m_bReplayBeyondItems = false;
        m_bReplaying = true;
        const bool replayed = m_undo.StepTo(target, this);
        m_bReplaying = false;
        if (!replayed) {
            // Something wrote behind the notices' back: what the DOM holds
            // now is the best there is; everything is read from it again.
            m_undo.SetDocument(nullptr);
            StartUndoHistory(uaOpenDocument);
            FreeNodeCache();
            RebuildNodeCache(nullptr);
            NotifyDomReplaced();
            NotifyUndoHistoryChanged();
            return std::nullopt;
        }
    }
    // The document now differs from what was saved, or from what autosave
    // last wrote.
    MarkModified(1);
    NotifyUndoHistoryChanged();
    return m_undo.GetData1(target);
}

bool CVelmDoc::RollBackChanges(size_t from)
{
    m_replayedItems.clear();
    m_bReplayBeyondItems = false;
    m_bReplaying = true;
    const bool ok = m_undo.Changes().RollBack(*m_pDom, from, this);
    m_bReplaying = false;
    return ok;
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
    // The document notes its changes as it announces them: what the edit
    // changes follows this mark. A document without such a record keeps
    // its text.
    m_journalled = m_doc.m_undo.IsJournalled();
    if (m_journalled)
        m_mark = m_doc.m_undo.Changes().Size();
    else
        m_before = XmlToUtf8(*m_doc.m_pDom);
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
    if (!m_doc.m_bEditFailed && m_doc.RecordUndo(m_action, m_data1, m_data2))
        return true;
    Restore();
    return false;
}

void CEditScope::Restore()
{
    m_doc.m_bEditFailed = false;
    if (!m_doc.m_pDom)
        return;
    if (m_journalled) {
        // A history that recorded in between (undo_count 0 clears it) has
        // nothing of the edit left to take back, nor has an edit whose
        // changes cancelled out (an element made and taken out again).
        if (m_doc.m_undo.Changes().Size() > m_mark) {
            if (!m_doc.RollBackChanges(m_mark)) {
                // Out of memory half-way: the cache is read again from
                // what the DOM holds.
                m_doc.FreeNodeCache();
                m_doc.RebuildNodeCache(nullptr);
            }
            // Whoever showed the half-edit reads the document again.
            m_doc.NotifyDomReplaced();
        }
    } else if (m_doc.GetChangeCount() != m_changes) {
        // A scope that changed nothing leaves the DOM and its nodes as they are.
        if (m_before.isEmpty())
            return;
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
