#pragma once

#include "platform/XmlDom.h"

#include <QByteArray>
#include <QHash>
#include <pugixml.hpp>
#include <vector>

// Catalogue records of an XML document (item, subitem, price and clx_type
// elements) by the keys the catalogue cursor looks them up by, so that a
// lookup does not scan the whole document. `id` and `code_KQN_global` are
// keyed by their number as XPath compares them, `name` and `code` by their
// exact text. The lists are in no particular order.
class CCatalogIndex
{
public:
    enum Key { ById = 0, ByGlobalCode = 1, ByName = 2, ByCode = 3 };
    using Nodes = std::vector<pugi::xml_node>;

    void Build(pugi::xml_node document);
    // Appends the elements with the key to the list.
    void Find(Key key, qint64 number, Nodes &out) const;
    void Find(Key key, const QByteArray &text, Nodes &out) const;

    // Kept up to date by whoever changes the document and knows how.
    void AddSubtree(pugi::xml_node element);
    void RemoveSubtree(pugi::xml_node element);
    // Before an attribute of an indexed element changes, and after.
    void RemoveKey(pugi::xml_node element, const char *attribute);
    void AddKey(pugi::xml_node element, const char *attribute);

    static bool IsIndexedElement(pugi::xml_node node);
    // The attribute's key, when it has one (key < 0: not a lookup attribute).
    static int KeyOf(const char *attribute);

    quint64 m_stamp = 0;

private:
    void AddElement(pugi::xml_node element);
    void RemoveElement(pugi::xml_node element);
    void AddAttr(pugi::xml_node element, int key, const char *value);
    void RemoveAttr(pugi::xml_node element, int key, const char *value);

    // Most keys have one element: it is kept without a list of its own.
    struct Bucket
    {
        pugi::xml_node first;
        Nodes more;
    };
    void AddTo(QHash<quint64, Bucket> &map, quint64 key, pugi::xml_node element);
    void RemoveFrom(QHash<quint64, Bucket> &map, quint64 key, pugi::xml_node element);
    static quint64 TextKey(const char *text);

    // Numbers by value, texts by their hash (the lookup compares the text).
    QHash<quint64, Bucket> m_maps[4];
};

// The number of a text as XPath reads it (white space around, an optional
// minus, digits with an optional fraction); false when it is not one.
bool XPathNumber(const char *text, double &value);
// The attribute exists and its number equals the value, as "@a=n" in XPath.
bool XmlAttrNumberEquals(pugi::xml_node node, const char *name, double value);

// The index of a document, built when first asked for and rebuilt when the
// document's change stamp moved (XmlChangeStamp). Null for a null document.
CCatalogIndex *CatalogIndexFor(const XmlDocPtr &document);
// The index only when it is up to date; what changes the document and then
// mends the index itself asks for it before the change and calls
// CatalogIndexChanged after it.
CCatalogIndex *CatalogIndexIfCurrent(const XmlDocPtr &document);
void CatalogIndexChanged(CCatalogIndex *index, pugi::xml_node anyNode);
