#include "core/XmlHelpers.h"

#include "core/Language.h"
#include "core/UniqueIds.h"
#include "platform/AppServices.h"
#include "platform/DocumentBase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <QHash>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace {

bool IsElement(pugi::xml_node node)
{
    return node && node.type() == pugi::node_element;
}

// Stamps by document node. A destroyed document's entry stays behind; a
// cache keyed by the document's owner, not its address, never mistakes it.
std::mutex g_stampMutex;
QHash<const void *, quint64> g_stamps;
quint64 g_stampCounter = 0;

bool IsLookupAttr(const char *name)
{
    return std::strcmp(name, "id") == 0 || std::strcmp(name, "name") == 0 || std::strcmp(name, "code") == 0 ||
           std::strcmp(name, "code_KQN_global") == 0;
}

// Compiled queries with variables, per thread: a query is bound to its
// variable set, so each (expression, names) pair keeps its own.
struct CompiledQuery
{
    pugi::xpath_variable_set vars;
    std::unique_ptr<pugi::xpath_query> query;
};

CompiledQuery *Compile(const char *xpath, XPathVars vars)
{
    thread_local std::map<std::string, std::unique_ptr<CompiledQuery>> cache;
    std::string key(xpath);
    for (const XPathVar &v : vars) {
        key += '\x1f';
        key += v.name;
    }
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 512)
            cache.clear();
        auto compiled = std::make_unique<CompiledQuery>();
        for (const XPathVar &v : vars)
            compiled->vars.add(v.name, pugi::xpath_type_string);
        try {
            compiled->query = std::make_unique<pugi::xpath_query>(xpath, &compiled->vars);
        } catch (const pugi::xpath_exception &) {
            return nullptr;
        }
        if (!*compiled->query)
            return nullptr;
        it = cache.emplace(std::move(key), std::move(compiled)).first;
    }
    for (const XPathVar &v : vars)
        if (!it->second->vars.set(v.name, v.value.toUtf8().constData()))
            return nullptr; // never run with the previous call's value
    return it->second.get();
}

pugi::xpath_node_set SelectAll(pugi::xml_node node, const char *xpath, XPathVars vars)
{
    if (!node || !xpath || !*xpath)
        return {};
    try {
        if (vars.size() == 0)
            return node.select_nodes(xpath);
        CompiledQuery *q = Compile(xpath, vars);
        return q ? q->query->evaluate_node_set(node) : pugi::xpath_node_set();
    } catch (const pugi::xpath_exception &) {
        return {};
    } catch (const std::bad_alloc &) {
        return {};
    }
}

pugi::xpath_node SelectOne(pugi::xml_node node, const char *xpath, XPathVars vars)
{
    if (!node || !xpath || !*xpath)
        return {};
    try {
        if (vars.size() == 0)
            return node.select_node(xpath);
        CompiledQuery *q = Compile(xpath, vars);
        return q ? q->query->evaluate_node(node) : pugi::xpath_node();
    } catch (const pugi::xpath_exception &) {
        return {};
    } catch (const std::bad_alloc &) {
        return {};
    }
}

// The texts below the node in document order, walked without recursion so
// that no depth of nesting can exhaust the stack.
void AppendText(pugi::xml_node node, QByteArray &out)
{
    pugi::xml_node n = node.first_child();
    while (n) {
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            out += n.value();
        if (type == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != node && !n.next_sibling())
            n = n.parent();
        if (n == node)
            break;
        n = n.next_sibling();
    }
}

class ByteWriter : public pugi::xml_writer
{
public:
    explicit ByteWriter(QByteArray &out) : m_out(out) {}
    void write(const void *data, size_t size) override
    {
        m_out.append(static_cast<const char *>(data), qsizetype(size));
    }

private:
    QByteArray &m_out;
};

// Collects the serialiser's small pieces into large writes to an
// unbuffered device, so that every short write is seen.
class DeviceWriter : public pugi::xml_writer
{
public:
    explicit DeviceWriter(QIODevice &device) : m_device(device) { m_buffer.reserve(kChunk); }
    void write(const void *data, size_t size) override
    {
        if (m_buffer.size() + size > kChunk)
            Flush();
        if (size >= kChunk)
            Put(static_cast<const char *>(data), size);
        else
            m_buffer.append(static_cast<const char *>(data), qsizetype(size));
    }
    bool Finish()
    {
        Flush();
        return m_ok;
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    void Flush()
    {
        Put(m_buffer.constData(), size_t(m_buffer.size()));
        m_buffer.clear();
    }
    void Put(const char *data, size_t size)
    {
        if (m_ok && size > 0 && m_device.write(data, qint64(size)) != qint64(size))
            m_ok = false;
    }
    QIODevice &m_device;
    QByteArray m_buffer;
    bool m_ok = true;
};

// Control characters that XML 1.0 forbids; files written by older versions
// can carry them, so they are dropped before parsing.
bool IsForbiddenControl(unsigned char c)
{
    return c < 32 && c != 0 && c != 9 && c != 10 && c != 13;
}

// Length of the well-formed UTF-8 sequence at p[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when there is none.
size_t Utf8SequenceLength(const unsigned char *p, size_t i, size_t size)
{
    const unsigned char c = p[i];
    if (c < 0x80)
        return 1;
    const auto follows = [&](size_t k) { return i + k < size && (p[i + k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!follows(1) || !follows(2) || (c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] > 0x9F))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3) || (c == 0xF0 && p[i + 1] < 0x90) ||
            (c == 0xF4 && p[i + 1] > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

// What one pass over a file's bytes finds: the offset of the first forbidden
// control character (the length when there is none) and whether the bytes
// are UTF-8. This pass is what a load costs beyond the parse: blocks of
// ASCII are passed over 16 bytes at a time, and only blocks with bytes of
// 0x80 and above are decoded.
struct ByteScan
{
    size_t firstControl;
    bool utf8;
};

ByteScan ScanBytes(const char *data, size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    ByteScan scan{size, true};
    // The first byte not yet checked as UTF-8; always a sequence's start.
    size_t next = 0;
    const auto checkUtf8 = [&](size_t end) {
        while (scan.utf8 && next < end) {
            const size_t n = Utf8SequenceLength(p, next, size);
            if (n == 0)
                scan.utf8 = false;
            next += n;
        }
    };
    size_t i = 0;
#ifdef __SSE2__
    const __m128i limit = _mm_set1_epi8(31);
    const __m128i tab = _mm_set1_epi8(9), lf = _mm_set1_epi8(10), cr = _mm_set1_epi8(13), nul = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        if (scan.firstControl == size) {
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(x, limit), limit);
            const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, lf)),
                                                 _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, nul)));
            const int found = _mm_movemask_epi8(_mm_andnot_si128(allowed, control));
            if (found != 0)
                scan.firstControl = i + size_t(__builtin_ctz(unsigned(found)));
        }
        // A block of ASCII holds no part of a longer sequence, so the check
        // is at a sequence's start after it.
        if (_mm_movemask_epi8(x) == 0)
            next = i + 16;
        else
            checkUtf8(i + 16);
        if (!scan.utf8 && scan.firstControl != size)
            return scan;
    }
#endif
    for (; i < size && scan.firstControl == size; ++i)
        if (IsForbiddenControl(p[i]))
            scan.firstControl = i;
    checkUtf8(size);
    return scan;
}

void StripControlCharacters(QByteArray &bytes)
{
    char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const unsigned char c = static_cast<unsigned char>(p[r]);
        if (!IsForbiddenControl(c))
            p[w++] = static_cast<char>(c);
    }
    bytes.truncate(w);
}

// The encoding named by the declaration, when the text starts with one.
QByteArray DeclaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    const QByteArray decl = bytes.left(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    at = decl.indexOf('=', at);
    if (at < 0)
        return {};
    ++at;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n'))
        ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\''))
        return {};
    const char quote = decl[at];
    const qsizetype close = decl.indexOf(quote, at + 1);
    if (close < 0)
        return {};
    return decl.mid(at + 1, close - at - 1).trimmed();
}

bool IsUtf8Name(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    return lower.isEmpty() || lower == "utf-8" || lower == "utf8";
}

// Bytes taken for UTF-8 that are not (a file of another code page without a
// declaration) are read with each bad sequence replaced, so that what is
// saved again is well-formed.
void MakeValidUtf8(QByteArray &bytes, bool *recoded)
{
    if (ScanBytes(bytes.constData(), size_t(bytes.size())).utf8)
        return;
    bytes = QString::fromUtf8(bytes).toUtf8();
    *recoded = true;
}

// Brings the file's bytes to UTF-8: a byte-order mark or a declared
// single-byte encoding are decoded here, since the parser knows neither the
// code pages nor how to keep them on saving.
bool ToUtf8(QByteArray &bytes, bool *recoded)
{
    *recoded = false;
    auto bom = QStringConverter::encodingForData(bytes);
    if (bom && *bom != QStringConverter::Utf8) {
        QStringDecoder dec(*bom);
        const QString text = dec.decode(bytes);
        if (dec.hasError())
            return false;
        bytes = text.toUtf8();
        *recoded = true;
        return true;
    }
    if (bom) {
        bytes.remove(0, 3);
        MakeValidUtf8(bytes, recoded);
        return true;
    }
    const QByteArray enc = DeclaredEncoding(bytes);
    QStringDecoder dec(enc.constData());
    if (IsUtf8Name(enc) || !dec.isValid()) {
        // An unknown name is read as UTF-8, as the retry path always did.
        MakeValidUtf8(bytes, recoded);
        return true;
    }
    const QString text = dec.decode(bytes);
    if (dec.hasError())
        return false;
    bytes = text.toUtf8();
    *recoded = true;
    return true;
}

bool ParseInto(pugi::xml_document *document, const QByteArray &utf8)
{
    XmlNoteChange(*document);
    try {
        const pugi::xml_parse_result r =
            document->load_buffer(utf8.constData(), size_t(utf8.size()), kXmlParseOptions, pugi::encoding_utf8);
        if (!r) {
            document->reset();
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        document->reset();
        return false;
    }
}

} // namespace

void XmlNoteChange(pugi::xml_node node)
{
    if (!node)
        return;
    const void *key = node.root().internal_object();
    const std::lock_guard<std::mutex> lock(g_stampMutex);
    g_stamps.insert(key, ++g_stampCounter);
}

quint64 XmlChangeStamp(pugi::xml_node node)
{
    if (!node)
        return 0;
    const void *key = node.root().internal_object();
    const std::lock_guard<std::mutex> lock(g_stampMutex);
    return g_stamps.value(key, 0);
}

pugi::xml_node XmlResolveNode(pugi::xml_node node)
{
    if (node)
        return node;
    XmlDocPtr active = GetActiveXml();
    return active ? pugi::xml_node(*active) : pugi::xml_node();
}

pugi::xml_node XmlOwnerDocument(pugi::xml_node node)
{
    return node ? node.root() : pugi::xml_node();
}

bool XmlGetAttr(pugi::xml_node node, const char *name, QString &value)
{
    if (!IsElement(node) || !name)
        return false;
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return false;
    value = QString::fromUtf8(a.value());
    return true;
}

QString XmlAttr(pugi::xml_node node, const char *name, const QString &defaultValue)
{
    QString v = defaultValue;
    XmlGetAttr(node, name, v);
    return v;
}

namespace {
// The write itself; the callers announce it.
// A write to an element not yet announced (being made) is no change of its own.
bool SetAttrValue(pugi::xml_node node, const char *name, const QString &value, bool *changed, bool announce = true)
{
    *changed = false;
    if (!IsElement(node) || !name || !*name)
        return false;
    const QByteArray utf8 = value.toUtf8();
    pugi::xml_attribute a = node.attribute(name);
    if (a && std::strcmp(a.value(), utf8.constData()) == 0)
        return true;
    if (announce)
        NoteElementChanging(node, name);
    if (!a)
        a = node.append_attribute(name);
    if (!a || !a.set_value(utf8.constData()))
        return false;
    if (IsLookupAttr(name))
        XmlNoteChange(node);
    *changed = true;
    return true;
}
} // namespace

bool XmlSetAttrIfChanged(pugi::xml_node node, const char *name, const QString &value, bool *changed)
{
    bool written = false;
    const bool ok = SetAttrValue(node, name, value, &written);
    if (written)
        NoteElementChanged(node, name, false);
    if (changed)
        *changed = written;
    return ok;
}

bool XmlSetAttr(pugi::xml_node node, const char *name, const QString &value, bool markModified)
{
    bool changed = false;
    if (!SetAttrValue(node, name, value, &changed))
        return false;
    if (changed)
        NoteElementChanged(node, name, markModified);
    return true;
}

bool XmlSetAttrStr(pugi::xml_node node, const char *name, const char *value, bool markModified)
{
    return XmlSetAttr(node, name, QString::fromUtf8(value ? value : ""), markModified);
}

bool XmlSetAttrRes(pugi::xml_node node, const char *name, unsigned stringId, bool markModified)
{
    return XmlSetAttr(node, name, LoadString(stringId), markModified);
}

XmlSavedAttr XmlRememberAttr(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = node.attribute(name);
    return {QByteArray(name), bool(a), a ? QString::fromUtf8(a.value()) : QString()};
}

void XmlRestoreAttr(pugi::xml_node node, const XmlSavedAttr &saved)
{
    if (saved.present)
        XmlSetAttr(node, saved.name.constData(), saved.value, false);
    else
        XmlRemoveAttr(node, saved.name.constData(), false);
}

int XmlGetLcid(pugi::xml_node node, int defaultValue)
{
    QString text;
    if (!XmlGetAttr(node, "lcid", text))
        return defaultValue;
    return LeadingInt(text);
}

bool XmlSetLcid(pugi::xml_node node, bool markModified)
{
    return XmlSetAttr(node, "lcid", QString::number(g_nUiLcid), markModified);
}

QString XmlNodeText(pugi::xml_node node)
{
    if (!node)
        return {};
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_document: {
        QByteArray out;
        AppendText(node, out);
        return QString::fromUtf8(out);
    }
    default:
        return QString::fromUtf8(node.value());
    }
}

QString XmlGetText(pugi::xml_node node, const char *xpath)
{
    if (!node)
        return {};
    if (!xpath)
        return XmlNodeText(node);
    const pugi::xpath_node hit = SelectOne(node, xpath, {});
    if (hit.attribute())
        return QString::fromUtf8(hit.attribute().value());
    return XmlNodeText(hit.node());
}

pugi::xml_node XmlSelectFirst(pugi::xml_node document, const char *xpath)
{
    return XmlSelectNode(document, xpath);
}

pugi::xml_node XmlSelectNode(pugi::xml_node node, const char *xpath)
{
    return SelectOne(node, xpath, {}).node();
}

pugi::xml_node XmlSelectNode(pugi::xml_node node, const char *xpath, XPathVars vars)
{
    return SelectOne(node, xpath, vars).node();
}

pugi::xpath_node_set XmlSelectNodes(pugi::xml_node node, const char *xpath)
{
    return SelectAll(node, xpath, {});
}

pugi::xpath_node_set XmlSelectNodes(pugi::xml_node node, const char *xpath, XPathVars vars)
{
    return SelectAll(node, xpath, vars);
}

pugi::xml_node XmlCreateElement(pugi::xml_node parent, const char *tagName, const QString &displayName,
                                bool markModified, bool noIdAndName)
{
    const QString name = displayName.isNull() ? LoadString(kIdsUnnamed) : displayName;
    if (!parent || !tagName || !*tagName || name.isEmpty())
        return {};
    // Elements are made through the parent's owner document; a document
    // node has none.
    if (parent.type() != pugi::node_element)
        return {};
    int id = 0;
    if (!noIdAndName)
        id = XmlNewUniqueId(parent.root());
    pugi::xml_node element = parent.append_child(tagName);
    if (!element)
        return {};
    XmlNoteChange(element);
    if (!noIdAndName) {
        bool changed = false;
        if (!SetAttrValue(element, "id", QString::number(id), &changed, false) ||
            !SetAttrValue(element, "name", name, &changed, false)) {
            parent.remove_child(element);
            return {};
        }
    }
    // Announced whole, with its id and name.
    NoteElementInserted(element, markModified);
    return element;
}

namespace {
// Removes a child, announcing it to the document that holds it.
bool RemoveAnnounced(pugi::xml_node parent, pugi::xml_node child, bool markModified)
{
    const int id = NoticeId(child);
    NoteElementRemoving(child);
    if (!parent.remove_child(child))
        return false;
    XmlNoteChange(parent);
    NoteElementRemoved(parent, id, markModified);
    return true;
}
} // namespace

bool XmlRemoveSelected(pugi::xml_node node, const char *xpath, bool markModified)
{
    const pugi::xml_node hit = XmlSelectNode(XmlResolveNode(node), xpath);
    if (!hit)
        return false;
    pugi::xml_node parent = hit.parent();
    return parent && RemoveAnnounced(parent, hit, markModified);
}

bool XmlRemoveAllSelected(pugi::xml_node node, const char *xpath, bool markModified)
{
    node = XmlResolveNode(node);
    if (!node || !xpath || !*xpath)
        return false;
    pugi::xpath_node_set set;
    try {
        set = node.select_nodes(xpath);
    } catch (const pugi::xpath_exception &) {
        return false;
    }
    // Removing frees a node and its subtree: go from the end of document
    // order so that a selected descendant goes before its selected ancestor.
    set.sort(true);
    for (const pugi::xpath_node &x : set) {
        pugi::xml_node n = x.node();
        if (!n)
            continue;
        pugi::xml_node parent = n.parent();
        if (!parent || !RemoveAnnounced(parent, n, markModified))
            return false;
    }
    return true;
}

bool XmlRemoveChild(pugi::xml_node parent, pugi::xml_node child, bool markModified)
{
    if (!parent || !child || child.parent() != parent)
        return false;
    return RemoveAnnounced(parent, child, markModified);
}

bool XmlRemoveAttr(pugi::xml_node node, const char *name, bool markModified)
{
    if (!name || !*name || !IsElement(node))
        return false;
    if (!node.attribute(name))
        return true;
    NoteElementChanging(node, name);
    if (!node.remove_attribute(name))
        return false;
    if (IsLookupAttr(name))
        XmlNoteChange(node);
    NoteElementChanged(node, name, markModified);
    return true;
}

XmlDocPtr XmlNewDocument()
{
    XmlDocPtr doc = MakeXmlDoc();
    pugi::xml_node decl = doc->append_child(pugi::node_declaration);
    if (!decl)
        return {};
    decl.set_name("xml");
    // Without the version a declaration is not well-formed: strict readers
    // refuse the file.
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("utf-8");
    return doc;
}

bool XmlLoadFile(const QString &path, pugi::xml_document *document, int *status)
{
    if (path.isEmpty() || !document)
        return false;
    if (status)
        *status = 0;
    const auto setStatus = [status](int value) {
        if (status)
            *status = value;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(2);
        return false;
    }
    // The bytes go straight into a buffer that the document then owns: a
    // large estimate is read and parsed without further copies.
    const qint64 size = file.size();
    char *buffer = static_cast<char *>(pugi::get_memory_allocation_function()(size_t(size) + 1));
    if (!buffer) {
        setStatus(2);
        return false;
    }
    if (file.read(buffer, size) != size) {
        pugi::get_memory_deallocation_function()(buffer);
        setStatus(2);
        return false;
    }
    file.close();

    const QByteArray head = QByteArray::fromRawData(buffer, qsizetype(qMin<qint64>(size, 256)));
    const auto bom = QStringConverter::encodingForData(head);
    const bool plainUtf8 = (!bom || *bom == QStringConverter::Utf8) && (bom || IsUtf8Name(DeclaredEncoding(head)));
    // Bytes that turn out not to be UTF-8 take the decoding path as well.
    const ByteScan scan = plainUtf8 ? ScanBytes(buffer, size_t(size)) : ByteScan{0, false};
    if (!plainUtf8 || !scan.utf8) {
        QByteArray bytes(buffer, qsizetype(size));
        pugi::get_memory_deallocation_function()(buffer);
        bool recoded = false;
        const bool decoded = ToUtf8(bytes, &recoded);
        StripControlCharacters(bytes);
        if (!decoded || !ParseInto(document, bytes)) {
            setStatus(1);
            return false;
        }
        // The text is UTF-8 now and is saved as such.
        pugi::xml_node decl = document->first_child();
        if (recoded && decl.type() == pugi::node_declaration && decl.attribute("encoding"))
            decl.attribute("encoding").set_value("utf-8");
        return true;
    }

    size_t length = scan.firstControl;
    for (size_t r = length; r < size_t(size); ++r) {
        const unsigned char c = static_cast<unsigned char>(buffer[r]);
        if (!IsForbiddenControl(c))
            buffer[length++] = static_cast<char>(c);
    }
    XmlNoteChange(*document);
    pugi::xml_parse_result result;
    try {
        result = document->load_buffer_inplace_own(buffer, length, kXmlParseOptions, pugi::encoding_utf8);
    } catch (const std::bad_alloc &) {
        result.status = pugi::status_out_of_memory;
    }
    if (!result) {
        document->reset();
        setStatus(1);
        return false;
    }
    return true;
}

bool XmlLoadXml(pugi::xml_document *document, const QByteArray &utf8)
{
    if (!document)
        return false;
    return ParseInto(document, utf8);
}

QByteArray XmlToUtf8(pugi::xml_node node)
{
    QByteArray out;
    if (!node)
        return out;
    ByteWriter writer(out);
    if (node.type() == pugi::node_document)
        XmlWriteDocument(node, writer);
    else
        node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

bool XmlSaveFile(pugi::xml_node document, const QString &path)
{
    if (!document || path.isEmpty())
        return false;
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full) is seen here and not
    // lost in a flush that commit() does not report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    DeviceWriter writer(file);
    if (document.type() == pugi::node_document)
        XmlWriteDocument(document, writer);
    else
        document.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (!writer.Finish()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void XmlWriteDocument(pugi::xml_node document, pugi::xml_writer &writer)
{
    const unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    // The parser keeps nothing between top-level nodes: a line break after
    // each, as the files have always had.
    bool any = false;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (any)
            writer.write("\r\n", 2);
        child.print(writer, "", flags, pugi::encoding_utf8);
        any = true;
    }
    if (any)
        writer.write("\r\n", 2);
}
