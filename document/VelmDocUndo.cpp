// Putting an undo snapshot back into the document.

#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"

std::optional<int> CVelmDoc::UndoRedo(bool undo, int steps)
{
    if (!m_pDom)
        return std::nullopt;
    const int from = m_undo.GetCurrent();
    const int target = undo ? from - steps : from + steps;
    QByteArray text;
    if (!m_undo.MoveTo(target, &text))
        return std::nullopt;

    // Parsed aside first: a snapshot that would not parse must not cost the
    // document its present content.
    pugi::xml_document restored;
    if (!XmlLoadXml(&restored, text)) {
        m_undo.MoveTo(from, nullptr);
        return std::nullopt;
    }
    FreeNodeCache();
    *m_pDom = std::move(restored);
    XmlNoteChange(*m_pDom);
    RebuildNodeCache(nullptr);
    // The document now differs from what was saved, or from what autosave
    // last wrote.
    MarkModified(1);
    return m_undo.GetData1(target);
}
