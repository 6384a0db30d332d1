#pragma once

#include <QObject>
#include <QtGlobal>
#include <pugixml.hpp>

Q_DECLARE_METATYPE(pugi::xml_node)

// What a document announces about its changes; views and item models
// connect to it instead of polling the DOM or reaching into each other.
// Ids are the elements' "id" attributes, 0 for an element without one.
// Nothing is announced while a document is being created or opened.
class CDocumentNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The element is in its place, with its subtree.
    void elementInserted(pugi::xml_node element, int id);
    // The element and its subtree are still there.
    void elementAboutToBeRemoved(pugi::xml_node element, int id);
    // The element is gone; its former parent stays valid.
    void elementRemoved(pugi::xml_node parent, int id);
    // An attribute of the element changed (its name), or its text (null name).
    void elementChanged(pugi::xml_node element, int id, const char *attribute);
    // The whole DOM was replaced: every node held before is void.
    void domReplaced();
    void modifiedChanged(bool modified);
    void undoHistoryChanged();
    // UpdateAllViews: the sender view, if any, and the caller's hint.
    void viewsUpdateRequested(const void *sender, qintptr hint);
};
