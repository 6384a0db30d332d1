#pragma once

#include "platform/XmlDom.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include <pugixml.hpp>

class CDocumentNotifier;

// Who started a drag, and so what the drop reads of the record.
enum DragSourceKind {
    DragSourceTree = 0,       // the estimate grid, the prices dialog tree
    DragSourceNorms = 1,      // the norms pane
    DragSourceFavourites = 2, // the favourites pane: the node
    DragSourcePrices = 3,     // the price pane
};

// Drop effects as the targets answer them.
enum DropEffect { DropEffectNone = 0, DropEffectCopy = 1, DropEffectMove = 2 };

// Named format of the drag record; its MIME type is
// ClipboardFormatMimeType of it.
inline constexpr const char *kDragRecordFormat = "vRolm_Velm_DRAG_DROP_Item";

// The drag record. It holds pointers of this process, so it exists only as
// this object: data from another process carries no record at all. A
// record whose source tree, node document or DOM went away since the drag
// began is stale, and a stale record is never followed.
class CDragDropItem : public QMimeData
{
    Q_OBJECT
public:
    CDragDropItem(int sourceKind, QObject *sourceTree, const QModelIndex &item);

    // The favourite drags carry an element; the record shares its document.
    // The document's notifier makes the node void once its DOM is replaced.
    void SetNode(XmlDocPtr document, pugi::xml_node node, CDocumentNotifier *notifier = nullptr);

    int SourceKind() const { return m_sourceKind; }
    QObject *SourceTree() const { return m_sourceTree; }
    QModelIndex Item() const { return m_item; }
    pugi::xml_node Node() const { return IsStale() ? pugi::xml_node() : m_node; }
    bool HasNode() const { return bool(m_document); }

    bool IsStale() const;

    // The record of the data, or null for data without one or a stale one.
    static const CDragDropItem *FromMime(const QMimeData *data);
    static QString MimeType();

private:
    int m_sourceKind;
    QPointer<QObject> m_sourceTree;
    bool m_hadSourceTree;
    QPersistentModelIndex m_item;
    bool m_hadItem;
    XmlDocPtr m_document;
    pugi::xml_node m_node;
    bool m_domReplaced = false;
};
