#pragma once

#include "platform/XmlDom.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <pugixml.hpp>

// The XML helper layer: every document, catalogue and settings file is read
// and written through these functions. A null node given where a function
// accepts one stands for the active document (the active estimate, else the
// program settings document). Failures become FALSE, an empty text or a null
// node; nothing here shows a message.

// Outside text (names, codes, paths) is never pasted into an XPath: it is
// bound as a variable ($name in the expression).
struct XPathVar {
    const char *name;
    QString value;
};
using XPathVars = std::initializer_list<XPathVar>;

bool XmlGetAttr(pugi::xml_node node, const char *name, QString &value);
// The attribute's text, or the default when the node has no such attribute.
QString XmlAttr(pugi::xml_node node, const char *name, const QString &defaultValue = QString());
bool XmlSetAttrIfChanged(pugi::xml_node node, const char *name, const QString &value, bool *changed = nullptr);
bool XmlSetAttr(pugi::xml_node node, const char *name, const QString &value, bool markModified);
bool XmlSetAttrStr(pugi::xml_node node, const char *name, const char *value, bool markModified);
bool XmlSetAttrRes(pugi::xml_node node, const char *name, unsigned stringId, bool markModified);
// An attribute as it was, to put back when a change must be taken back:
// its value, or that it was absent.
struct XmlSavedAttr {
    QByteArray name;
    bool present = false;
    QString value;
};
XmlSavedAttr XmlRememberAttr(pugi::xml_node node, const char *name);
// Puts the value back, or removes the attribute; marks nothing.
void XmlRestoreAttr(pugi::xml_node node, const XmlSavedAttr &saved);
int XmlGetLcid(pugi::xml_node node, int defaultValue);
bool XmlSetLcid(pugi::xml_node node, bool markModified);

QString XmlGetText(pugi::xml_node node, const char *xpath = nullptr);
// Text of a node the way the DOM gives it: an element's is all its text
// descendants joined.
QString XmlNodeText(pugi::xml_node node);

pugi::xml_node XmlSelectFirst(pugi::xml_node document, const char *xpath);
pugi::xml_node XmlSelectNode(pugi::xml_node node, const char *xpath);
pugi::xml_node XmlSelectNode(pugi::xml_node node, const char *xpath, XPathVars vars);
// All nodes the XPath selects, in document order; empty on an invalid XPath.
pugi::xpath_node_set XmlSelectNodes(pugi::xml_node node, const char *xpath);
pugi::xpath_node_set XmlSelectNodes(pugi::xml_node node, const char *xpath, XPathVars vars);

pugi::xml_node XmlCreateElement(pugi::xml_node parent, const char *tagName, const QString &displayName = QString(),
                                bool markModified = false, bool noIdAndName = false);
bool XmlRemoveSelected(pugi::xml_node node, const char *xpath, bool markModified);
bool XmlRemoveAllSelected(pugi::xml_node node, const char *xpath, bool markModified);
bool XmlRemoveChild(pugi::xml_node parent, pugi::xml_node child, bool markModified);
bool XmlRemoveAttr(pugi::xml_node node, const char *name, bool markModified);

// A new document holding only the "xml" declaration with encoding utf-8.
XmlDocPtr XmlNewDocument();

// Loads a file into the document. Status: 0 success, 1 not well-formed
// even after control characters were removed, 2 not readable.
bool XmlLoadFile(const QString &path, pugi::xml_document *document, int *status = nullptr);
inline bool XmlLoadFile(const QString &path, const XmlDocPtr &document, int *status = nullptr)
{
    return XmlLoadFile(path, document.get(), status);
}
// Loads XML text (UTF-8) into the document, replacing what it held.
bool XmlLoadXml(pugi::xml_document *document, const QByteArray &utf8);
// Serialises a document or a node as UTF-8, as it would be saved.
QByteArray XmlToUtf8(pugi::xml_node node);
// A document's top-level nodes as the files are written: raw, without a
// declaration of pugixml's own, a line break after each.
void XmlWriteDocument(pugi::xml_node document, pugi::xml_writer &writer);
// Writes the document to a file; the old file is replaced only after a
// complete write.
bool XmlSaveFile(pugi::xml_node document, const QString &path);

// The active document's root when the node is null; the node otherwise.
pugi::xml_node XmlResolveNode(pugi::xml_node node);
// The node's document node (itself for a document).
pugi::xml_node XmlOwnerDocument(pugi::xml_node node);

// A document's change stamp: raised by every change made through this layer
// to its elements (added, removed, moved, loaded) or to the attributes by
// which catalogue records are looked up (id, name, code, code_KQN_global).
// Caches over a document compare stamps; code that makes such a change with
// pugixml directly calls XmlNoteChange.
void XmlNoteChange(pugi::xml_node node);
quint64 XmlChangeStamp(pugi::xml_node node);

// Visits the elements of a subtree in document order: the root itself when
// includeRoot is set, then its descendants. The visitor must not remove nodes.
template <typename F> void XmlForEachElement(pugi::xml_node root, bool includeRoot, F &&visit)
{
    if (!root)
        return;
    if (includeRoot && root.type() == pugi::node_element)
        visit(root);
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_element)
            visit(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling())
            n = n.parent();
        if (n == root)
            break;
        n = n.next_sibling();
    }
}

// Parse options that keep white space and line ends as written.
inline constexpr unsigned kXmlParseOptions = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
