#include "catalog/DragDropItem.h"

#include "core/TreeItemKinds.h"
#include "platform/DocumentNotifier.h"

namespace {

// A caption for whoever reads the drag as text; the record stays inside.
const char *const kDragCaption = "Velm estimate data";

} // namespace

CDragDropItem::CDragDropItem(int sourceKind, QObject *sourceTree, const QModelIndex &item)
    : m_sourceKind(sourceKind), m_sourceTree(sourceTree), m_hadSourceTree(sourceTree != nullptr), m_item(item),
      m_hadItem(item.isValid())
{
    setText(QString::fromLatin1(kDragCaption));
    // The format is offered with no bytes: only this object carries the record.
    setData(MimeType(), QByteArray());
}

void CDragDropItem::SetNode(XmlDocPtr document, pugi::xml_node node, CDocumentNotifier *notifier)
{
    m_document = std::move(document);
    m_node = node;
    m_domReplaced = false;
    if (notifier)
        connect(notifier, &CDocumentNotifier::domReplaced, this, [this] { m_domReplaced = true; });
}

bool CDragDropItem::IsStale() const
{
    if (m_hadSourceTree && !m_sourceTree)
        return true;
    if (m_hadItem && !m_item.isValid())
        return true;
    return m_domReplaced;
}

const CDragDropItem *CDragDropItem::FromMime(const QMimeData *data)
{
    const auto *record = qobject_cast<const CDragDropItem *>(data);
    return record && !record->IsStale() ? record : nullptr;
}

QString CDragDropItem::MimeType()
{
    return ClipboardFormatMimeType(kDragRecordFormat);
}
