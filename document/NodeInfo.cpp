#include "document/NodeInfo.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace {
constexpr const char *kMilestone = "performance_milestone";

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The number an attribute gives in an XPath comparison such as @id=5:
// blanks around, an optional minus, digits with an optional point; anything
// else is NaN and equals nothing.
bool XPathNumberEquals(const char *text, int value)
{
    const char *b = text;
    const char *e = text + std::strlen(text);
    while (b < e && IsXmlSpace(*b))
        ++b;
    while (e > b && IsXmlSpace(e[-1]))
        --e;
    const char *p = b;
    if (p < e && *p == '-')
        ++p;
    int digits = 0;
    while (p < e && *p >= '0' && *p <= '9')
        ++p, ++digits;
    if (p < e && *p == '.') {
        ++p;
        while (p < e && *p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0 || p != e)
        return false;
    return std::strtod(std::string(b, e).c_str(), nullptr) == double(value);
}

// The first milestone element of the (id, type) pair; an element without a
// type counts as type 0.
pugi::xml_node FindMilestoneNode(pugi::xml_node node, int id, int type)
{
    for (pugi::xml_node m = node.child(kMilestone); m; m = m.next_sibling(kMilestone)) {
        const pugi::xml_attribute idAttr = m.attribute("id");
        if (!idAttr || !XPathNumberEquals(idAttr.value(), id))
            continue;
        const pugi::xml_attribute typeAttr = m.attribute("type");
        if (typeAttr ? XPathNumberEquals(typeAttr.value(), type) : type == 0)
            return m;
    }
    return {};
}

// Units repeat across thousands of records: the texts met are kept by the
// hash of their bytes, so that records share one text each. The reference
// holds until the next call.
const QString &SharedText(const char *utf8)
{
    static const QString none;
    if (!utf8 || !*utf8)
        return none;
    struct Entry
    {
        std::string utf8;
        QString text;
    };
    thread_local std::array<Entry, 256> table;
    uint32_t hash = 2166136261u;
    size_t n = 0;
    for (; utf8[n]; ++n)
        hash = (hash ^ static_cast<unsigned char>(utf8[n])) * 16777619u;
    // A text looks in four neighbouring slots, so that two units whose
    // hashes meet do not keep pushing each other out. A slot never used
    // holds an empty text, which no text met here is.
    const size_t home = (hash ^ (hash >> 15)) % table.size();
    for (size_t k = 0; k < 4; ++k) {
        Entry &e = table[(home + k) % table.size()];
        if (e.utf8.size() == n && std::memcmp(e.utf8.data(), utf8, n) == 0)
            return e.text;
        if (e.utf8.empty()) {
            e.utf8.assign(utf8, n);
            e.text = QString::fromUtf8(utf8, qsizetype(n));
            return e.text;
        }
    }
    Entry &e = table[home];
    e.utf8.assign(utf8, n);
    e.text = QString::fromUtf8(utf8, qsizetype(n));
    return e.text;
}

// Whether the text is the literal; reads no further than the text's end.
template <size_t N> bool NameIs(const char *text, const char (&literal)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (text[i] != literal[i])
            return false;
    return true;
}

// Each record lies behind a header that names the arena block holding it,
// null for a record of its own on the heap. A block counts its live
// records, plus one while a scope hands out from it.
constexpr size_t kRecordHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kArenaBlockSize = 64 * 1024 - 64; // leaves room for the heap's own header

struct ArenaBlock
{
    size_t live;
};

struct Arena
{
    int depth = 0;
    ArenaBlock *block = nullptr;
    char *next = nullptr;
    char *end = nullptr;
};

thread_local Arena t_arena;

void ReleaseBlock(ArenaBlock *block) noexcept
{
    if (--block->live == 0) {
        block->~ArenaBlock();
        ::operator delete(block);
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

double ParseNumberSlow(const char *text)
{
    if (!text)
        return 0;
    const char *b = text;
    const char *e = text + std::strlen(text);
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    char s[64];
    const size_t n = size_t(e - b);
    if (n >= sizeof s)
        return ParseNumber(QString::fromUtf8(b, qsizetype(n)));
    for (size_t k = 0; k < n; ++k) {
        const char c = b[k];
        if (static_cast<unsigned char>(c) >= 128)
            return 0;
        s[k] = c == ',' ? '.' : c;
    }
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t numberStart = i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < n && IsDigit(s[j]))
            ++j, ++expDigits;
        if (expDigits == 0)
            return 0;
        i = j;
    }
    if (i != n)
        return 0;
    double v = 0;
    const auto r = std::from_chars(s + numberStart, s + n, v);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)
        return 0;
    if (s[0] == '-')
        v = -v;
    return v + 0.0;
}

} // namespace

int ParseIntUtf8(const char *text)
{
    // The usual form (a sign and up to ten digits, nothing else) in one
    // pass; anything else as LeadingInt reads it.
    if (!text)
        return 0;
    const char *p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t v = 0;
    int digits = 0;
    for (; IsDigit(*p) && digits <= 10; ++p, ++digits)
        v = v * 10 + (*p - '0');
    if (*p != 0 || digits == 0 || digits > 10)
        return LeadingInt(text);
    v = negative ? -v : v;
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

double ParseNumberUtf8(const char *text)
{
    // The same reading as ParseNumber, without making a QString of every
    // attribute on the way. The common form (a sign, up to 15 digits with a
    // point or a comma, blanks around) is read in one pass: the digits as an
    // exact integer over an exact power of ten round as the full conversion
    // does. Anything else takes the full reading.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!text)
        return 0;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    for (; IsDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    if (*p == '.' || *p == ',') {
        for (++p; IsDigit(*p); ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != 0 || digits == 0 || digits > 15)
        return ParseNumberSlow(text);
    const double v = double(mantissa) / kPow10[decimals];
    return (negative ? -v : v) + 0.0;
}

double XmlAttrNumber(pugi::xml_node node, const char *name, bool *present)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (present)
        *present = bool(a);
    return a ? ParseNumberUtf8(a.value()) : 0.0;
}

CNodeAttrs CNodeAttrs::Scan(pugi::xml_node node, bool subitem)
{
    // One walk over the attributes, where a lookup by name walks them all
    // again for every name. It ends once each name read has been met: a
    // later one of the same name would not count.
    enum : unsigned { kId = 1, kQuantity = 2, kUnit = 4, kType = 8, kPrice = 16, kSubcontractor = 32 };
    const unsigned wanted = kId | kQuantity | kUnit | kType | (subitem ? kPrice : kSubcontractor);
    unsigned found = 0;
    CNodeAttrs r;
    for (pugi::xml_attribute a = node.first_attribute(); found != wanted; a = a.next_attribute()) {
        const char *name = a.name();
        // Past the last attribute the name is empty too; telling the two
        // apart only then saves a call per attribute.
        if (!*name) {
            if (!a)
                break;
            continue;
        }
        const auto take = [&](const char *&slot, unsigned bit) {
            if (!(found & bit)) {
                slot = a.value();
                found |= bit;
            }
        };
        switch (name[0]) {
        case 'i':
            if (NameIs(name, "id"))
                take(r.id, kId);
            break;
        case 'u':
            if (NameIs(name, "unit"))
                take(r.unit, kUnit);
            break;
        case 't':
            if (NameIs(name, "type"))
                take(r.type, kType);
            break;
        case 'a':
            if (!subitem && NameIs(name, "amount"))
                take(r.quantity, kQuantity);
            break;
        case 'c':
            if (subitem && NameIs(name, "count"))
                take(r.quantity, kQuantity);
            break;
        case 'p':
            if (subitem && NameIs(name, "price"))
                take(r.price, kPrice);
            break;
        case 's':
            if (!subitem && NameIs(name, "subcontractor"))
                take(r.subcontractor, kSubcontractor);
            break;
        default:
            break;
        }
    }
    return r;
}

void *CNodeInfo::operator new(std::size_t size)
{
    const size_t need = kRecordHeader + (size + kRecordHeader - 1) / kRecordHeader * kRecordHeader;
    Arena &arena = t_arena;
    if (arena.depth == 0 || need > kArenaBlockSize - kRecordHeader) {
        char *p = static_cast<char *>(::operator new(kRecordHeader + size));
        new (p) ArenaBlock *(nullptr);
        return p + kRecordHeader;
    }
    if (size_t(arena.end - arena.next) < need) {
        if (ArenaBlock *old = std::exchange(arena.block, nullptr))
            ReleaseBlock(old);
        arena.next = arena.end = nullptr;
        void *raw = ::operator new(kArenaBlockSize);
        arena.block = new (raw) ArenaBlock{1};
        arena.next = static_cast<char *>(raw) + kRecordHeader;
        arena.end = static_cast<char *>(raw) + kArenaBlockSize;
    }
    char *p = arena.next;
    arena.next += need;
    ++arena.block->live;
    new (p) ArenaBlock *(arena.block);
    return p + kRecordHeader;
}

void CNodeInfo::operator delete(void *record) noexcept
{
    if (!record)
        return;
    char *p = static_cast<char *>(record) - kRecordHeader;
    if (ArenaBlock *block = *std::launder(reinterpret_cast<ArenaBlock **>(p)))
        ReleaseBlock(block);
    else
        ::operator delete(p);
}

CNodeArenaScope::CNodeArenaScope()
{
    ++t_arena.depth;
}

CNodeArenaScope::~CNodeArenaScope()
{
    Arena &arena = t_arena;
    if (--arena.depth > 0)
        return;
    if (arena.block)
        ReleaseBlock(arena.block);
    arena = Arena();
}

CNodeInfo::CNodeInfo(int id, pugi::xml_node node, bool load) : m_nId(id), m_node(node)
{
    if (load && m_node)
        LoadBase(CNodeAttrs::Scan(m_node, false), m_node.child(kMilestone));
}

CNodeInfo::CNodeInfo(int id, pugi::xml_node node, bool subitem, std::nullptr_t)
    : m_nId(id), m_node(node), m_bSubitem(subitem)
{
}

bool CNodeInfo::Load()
{
    return m_node && LoadBase(CNodeAttrs::Scan(m_node, m_bSubitem), m_node.child(kMilestone));
}

bool CNodeInfo::LoadBase(const CNodeAttrs &attrs, pugi::xml_node firstMilestone)
{
    bool changed = false;
    const double quantity = attrs.quantity ? ParseNumberUtf8(attrs.quantity) : 0.0;
    if (quantity != m_dQuantity) {
        m_dQuantity = quantity;
        changed = true;
    }
    const QString &unit = SharedText(attrs.unit);
    if (unit != m_strUnit) {
        m_strUnit = unit;
        changed = true;
    }
    m_milestones.clear();
    for (pugi::xml_node m = firstMilestone; m; m = m.next_sibling(kMilestone)) {
        const pugi::xml_attribute id = m.attribute("id");
        if (!id)
            continue;
        auto record = std::make_unique<CMilestone>();
        record->id = LeadingInt(id.value());
        record->type = LeadingInt(m.attribute("type").value());
        const pugi::xml_attribute percentage = m.attribute("percentage");
        record->percentage = !percentage || LeadingInt(percentage.value()) == 1;
        record->amount = XmlAttrNumber(m, "amount");
        m_milestones.push_back(std::move(record));
    }
    return changed;
}

int CNodeInfo::FindMilestones(int type, std::vector<CMilestone *> *list, int from, int to) const
{
    if (!list)
        return -1;
    list->clear();
    const auto lo = static_cast<uint32_t>(from);
    const auto hi = static_cast<uint32_t>(to);
    for (const auto &m : m_milestones) {
        const auto id = static_cast<uint32_t>(m->id);
        if (m->type == type && id >= lo && id <= hi)
            list->push_back(m.get());
    }
    return int(list->size());
}

CMilestone *CNodeInfo::AddMilestone(int type, int id, bool percentage, double amount, bool mark)
{
    pugi::xml_node element = XmlCreateElement(m_node, kMilestone, QString(), mark, true);
    if (!element)
        return nullptr;
    XmlSetAttr(element, "id", QString::number(id), mark);
    XmlSetAttr(element, "type", QString::number(type), mark);
    XmlSetAttr(element, "amount", FormatNumber(amount, 10), mark);
    XmlSetAttr(element, "percentage", percentage ? QStringLiteral("1") : QStringLiteral("0"), mark);
    auto record = std::make_unique<CMilestone>(CMilestone{type, id, percentage, amount});
    m_milestones.push_back(std::move(record));
    return m_milestones.back().get();
}

void CNodeInfo::DeleteMilestones(int type, bool mark)
{
    if (!m_node)
        return;
    if (type == -1) {
        XmlRemoveAllSelected(m_node, kMilestone, mark);
        m_milestones.clear();
        return;
    }
    std::vector<CMilestone *> list;
    FindMilestones(type, &list, 0, -1);
    RemoveMilestoneNodes(list, mark);
}

void CNodeInfo::RemoveMilestoneNodes(const std::vector<CMilestone *> &list, bool mark)
{
    if (!m_node)
        return;
    // Removing frees records that later list entries may point at: take the
    // pairs first.
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(list.size());
    for (const CMilestone *m : list)
        if (m)
            pairs.emplace_back(m->id, m->type);
    for (const auto &[id, type] : pairs) {
        const pugi::xml_node element = FindMilestoneNode(m_node, id, type);
        if (!element || !XmlRemoveChild(m_node, element, mark))
            continue;
        const auto it = std::find_if(m_milestones.begin(), m_milestones.end(),
                                     [&](const auto &m) { return m->id == id && m->type == type; });
        if (it != m_milestones.end())
            m_milestones.erase(it);
    }
}

int CNodeInfo::GetSubitemAux() const
{
    return LeadingInt(m_node.attribute("subitem_aux").value()) == 1 ? 1 : 0;
}

int CNodeInfo::GetSpecial() const
{
    return LeadingInt(m_node.attribute("special").value());
}

CItemInfo::CItemInfo(int id, pugi::xml_node node, bool load) : CNodeInfo(id, node, false, nullptr)
{
    if (load)
        CItemInfo::Load();
}

CItemInfo::CItemInfo(int id, pugi::xml_node node, const CNodeAttrs &attrs, pugi::xml_node firstMilestone)
    : CNodeInfo(id, node, false, nullptr)
{
    if (m_node)
        LoadFrom(attrs, firstMilestone);
}

bool CItemInfo::Load()
{
    return m_node && LoadFrom(CNodeAttrs::Scan(m_node, false), m_node.child(kMilestone));
}

bool CItemInfo::LoadFrom(const CNodeAttrs &attrs, pugi::xml_node firstMilestone)
{
    bool changed = LoadBase(attrs, firstMilestone);
    const int value = attrs.type ? ParseIntUtf8(attrs.type) : -1;
    if (value != m_nType) {
        m_nType = value;
        changed = true;
    }
    // The subcontractor assignment starts from the names the document
    // holds; edits report theirs through CacheSetSubcontractor.
    m_strSubcontractor = attrs.subcontractor ? QString::fromUtf8(attrs.subcontractor) : QString();
    m_bSubcontractor = !m_strSubcontractor.isEmpty();
    return changed;
}

CSubitemInfo::CSubitemInfo(int id, pugi::xml_node node, bool load) : CNodeInfo(id, node, true, nullptr)
{
    if (load)
        CSubitemInfo::Load();
}

CSubitemInfo::CSubitemInfo(int id, pugi::xml_node node, const CNodeAttrs &attrs) : CNodeInfo(id, node, true, nullptr)
{
    if (m_node)
        LoadFrom(attrs);
}

bool CSubitemInfo::Load()
{
    return m_node && LoadFrom(CNodeAttrs::Scan(m_node, true));
}

bool CSubitemInfo::LoadFrom(const CNodeAttrs &attrs)
{
    bool changed = LoadBase(attrs, m_node.child(kMilestone));
    const double price = attrs.price ? ParseNumberUtf8(attrs.price) : 0.0;
    m_bPriceMissing = !attrs.price;
    if (price != m_dPrice) {
        m_dPrice = price;
        changed = true;
    }
    const int type = attrs.type ? ParseIntUtf8(attrs.type) : 0;
    if (type != m_nType) {
        m_nType = type;
        changed = true;
    }
    return changed;
}
