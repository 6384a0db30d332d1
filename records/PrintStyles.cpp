/*
 * Answers typed questions about print styles (font name and size, flags, integers, colours and
 * cell margins) by reading attributes of `style` elements keyed by a style's registered name. The
 * constructor registers the built-in id-to-name pairs and the table of attribute codes to XML
 * names, and LoadCustomStyles adds numeric custom ids later. Every attribute read goes through
 * Lookup, which searches a sorted cache, then a sorted list of known misses, and only then the XML
 * via FindStyleElement, storing the outcome so the next call is a binary search. The getters turn
 * a missing value into a fixed default, and CreateStyleFont builds a QFont from them for a device
 * resolution.
 */
#include "records/PrintStyles.h"

#include "core/Files.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>

// The shared instance CreateStyleFont reads when the caller passes no table of its own.
CPrintStyles thePrintStyles;

namespace {

// One built-in entry: a fixed numeric style id and the name that FindStyleElement matches against
// the `id` attribute of a style element.
struct BuiltInStyle
{
    // Names are not unique across ids: 2576 and 2592 both carry SCHEDULE_ITEM_L, so both ids read
    // the same style element.
    quint16 id;
    const char *name;
};

// Registration order as the report servers have it.
const BuiltInStyle kBuiltInStyles[] = {
    {1, "NORMAL"},
    {256, "TITLE"},
    {272, "SUBTITLE"},
    {528, "GENERAL"},
    {529, "GENERAL_B"},
    {530, "GENERAL_SMALL"},
    {544, "GENERAL_FP"},
    {545, "GENERAL_FP_B"},
    {784, "ITEM_TITLE"},
    {785, "ITEM_TITLE_NO_TOP"},
    {786, "ITEM_TITLE_NO_BOTTOM"},
    {787, "ITEM_TITLE_LN_B"},
    {800, "ITEM"},
    {801, "ITEM_CENTER"},
    {802, "ITEM_RIGHT"},
    {803, "ITEM_BG"},
    {804, "ITEM_BG_CENTER"},
    {805, "ITEM_BG_RIGHT"},
    {816, "ITEM_ALT"},
    {817, "ITEM_ALT_CENTER"},
    {818, "ITEM_ALT_RIGHT"},
    {819, "ITEM_ALT_BG"},
    {820, "ITEM_ALT_BG_CENTER"},
    {821, "ITEM_ALT_BG_RIGHT"},
    {1040, "CATEGORY"},
    {1041, "CATEGORY_RIGHT"},
    {1042, "CATEGORY_BG"},
    {1043, "CATEGORY_BG_RIGHT"},
    {1044, "CATEGORY_CENTER"},
    {1045, "CATEGORY_BG_CENTER"},
    {1072, "CATEGORY_ALT"},
    {1073, "CATEGORY_ALT_RIGHT"},
    {1074, "CATEGORY_ALT_BG"},
    {1075, "CATEGORY_ALT_BG_RIGHT"},
    {1076, "CATEGORY_ALT_CENTER"},
    {1077, "CATEGORY_ALT_BG_CENTER"},
    {1296, "SUMMARY"},
    {1297, "SUMMARY_RIGHT"},
    {1298, "SUMMARY_BG"},
    {1299, "SUMMARY_BG_RIGHT"},
    {1300, "SUMMARY_CENTER"},
    {1301, "SUMMARY_BG_CENTER"},
    {1328, "SUMMARY_ALT"},
    {1329, "SUMMARY_ALT_RIGHT"},
    {1330, "SUMMARY_ALT_BG"},
    {1331, "SUMMARY_ALT_BG_RIGHT"},
    {1332, "SUMMARY_ALT_CENTER"},
    {1333, "SUMMARY_ALT_BG_CENTER"},
    {1552, "SUBITEM"},
    {1568, "SUBITEM_CENTER"},
    {1584, "SUBITEM_LEFT"},
    {1553, "SUBITEM_B"},
    {1569, "SUBITEM_CENTER_B"},
    {1585, "SUBITEM_LEFT_B"},
    {1554, "SUBITEM_BG"},
    {1570, "SUBITEM_CENTER_BG"},
    {1586, "SUBITEM_LEFT_BG"},
    {1555, "SUBITEM_BG_B"},
    {1571, "SUBITEM_CENTER_BG_B"},
    {1587, "SUBITEM_LEFT_BG_B"},
    {1616, "SUBITEM_ALT"},
    {1632, "SUBITEM_ALT_CENTER"},
    {1648, "SUBITEM_ALT_LEFT"},
    {1617, "SUBITEM_ALT_B"},
    {1633, "SUBITEM_ALT_CENTER_B"},
    {1649, "SUBITEM_ALT_LEFT_B"},
    {1618, "SUBITEM_ALT_BG"},
    {1634, "SUBITEM_ALT_CENTER_BG"},
    {1650, "SUBITEM_ALT_LEFT_BG"},
    {1619, "SUBITEM_ALT_BG_B"},
    {1635, "SUBITEM_ALT_CENTER_BG_B"},
    {1651, "SUBITEM_ALT_LEFT_BG_B"},
    {1808, "FOOTNOTE"},
    {1824, "SIGNATURE"},
    {1840, "SIGNATURE_SMALL"},
    {1841, "SIGNATURE_TITLE"},
    {1842, "SIGNATURE_TITLE_SMALL"},
    {1843, "SIGNATURE_SERTIF"},
    {1844, "SIGNATURE_FP"},
    {1845, "SIGNATURE_FP_B"},
    {1846, "SIGNATURE_TITLE_FP"},
    {1847, "SIGNATURE_TITLE_FP_B"},
    {1848, "SIGNATURE_TITLE_SMALL_FP"},
    {1849, "SIGNATURE_SMALL_FP"},
    {1856, "SIGNATURE_SERTIF_FP"},
    {1872, "ACCEPTED_TOP"},
    {1873, "ACCEPTED_TOP_FP"},
    {1874, "ACCEPTED"},
    {1875, "ACCEPTED_FP"},
    {1888, "TOTAL"},
    {1889, "TOTAL_LN_T_B"},
    {1890, "TOTAL_LN_T"},
    {1891, "TOTAL_B"},
    {1904, "HEADER"},
    {1920, "FOOTER"},
    {1936, "COLUMN_LN_L"},
    {2320, "SIGNATURE_USER"},
    {2321, "SIGNATURE_USER_CENTER"},
    {2322, "SIGNATURE_USER_RIGHT"},
    {2336, "SIGNATURE_USER_BIG"},
    {2337, "SIGNATURE_USER_CENTER_BIG"},
    {2338, "SIGNATURE_USER_RIGHT_BIG"},
    {2352, "SIGNATURE_USER_SMALL"},
    {2353, "SIGNATURE_USER_CENTER_SMALL"},
    {2354, "SIGNATURE_USER_RIGHT_SMALL"},
    {2064, "ANALYTICS"},
    {2065, "ANALYTICS_RIGHT"},
    {2066, "ANALYTICS_CENTER"},
    {2080, "ANALYTICS_B"},
    {2081, "ANALYTICS_RIGHT_B"},
    {2082, "ANALYTICS_CENTER_B"},
    {2096, "ANALYTICS_BG"},
    {2097, "ANALYTICS_BG_RIGHT"},
    {2098, "ANALYTICS_BG_CENTER"},
    {2112, "ANALYTICS_LN"},
    {2113, "ANALYTICS_LN_L"},
    {2114, "ANALYTICS_LN_T"},
    {2115, "ANALYTICS_LN_R"},
    {2116, "ANALYTICS_LN_B"},
    {2117, "ANALYTICS_LN_LT"},
    {2118, "ANALYTICS_LN_RT"},
    {2119, "ANALYTICS_LN_LB"},
    {2120, "ANALYTICS_LN_RB"},
    {2128, "ANALYTICS_TITLE"},
    {2130, "ANALYTICS_TITLE_RIGHT"},
    {2131, "ANALYTICS_TITLE_CENTER"},
    {2132, "ANALYTICS_TITLE_B"},
    {2133, "ANALYTICS_TITLE_RIGHT_B"},
    {2134, "ANALYTICS_TITLE_CENTER_B"},
    {2560, "SCHEDULE_ITEM_TITLE"},
    {2561, "SCHEDULE_ITEM_TITLE_NO_BOTTOM"},
    {2562, "SCHEDULE_ITEM_TITLE_NO_TOP"},
    {2563, "SCHEDULE_ITEM_TITLE_LN"},
    {2564, "SCHEDULE_ITEM_TITLE_LN_B"},
    {2568, "SCHEDULE_ITEM_GRAPH"},
    {2569, "SCHEDULE_ITEM_GRAPH_WEEKEND"},
    {2570, "SCHEDULE_ITEM_GRAPH_DATA"},
    {2571, "SCHEDULE_ITEM_GRAPH_DATA_PAUSE"},
    {2572, "SCHEDULE_ITEM_GRAPH_DATA_CAT"},
    {2573, "SCHEDULE_ITEM_GRAPH_DATA_CAT_PAUSE"},
    {2576, "SCHEDULE_ITEM_L"},
    {2592, "SCHEDULE_ITEM_L"},
    {2577, "SCHEDULE_ITEM_L_CENTER"},
    {2593, "SCHEDULE_ITEM_L_CENTER"},
    {2578, "SCHEDULE_ITEM_L_RIGHT"},
    {2594, "SCHEDULE_ITEM_L_RIGHT"},
    {2579, "SCHEDULE_ITEM_L_BG"},
    {2595, "SCHEDULE_ITEM_L_BG"},
    {2580, "SCHEDULE_ITEM_L_BG_CENTER"},
    {2596, "SCHEDULE_ITEM_L_BG_CENTER"},
    {2581, "SCHEDULE_ITEM_L_BG_RIGHT"},
    {2597, "SCHEDULE_ITEM_L_BG_RIGHT"},
    {2608, "SCHEDULE_ITEM_L_B"},
    {2624, "SCHEDULE_ITEM_L_B"},
    {2609, "SCHEDULE_ITEM_L_CENTER_B"},
    {2625, "SCHEDULE_ITEM_L_CENTER_B"},
    {2610, "SCHEDULE_ITEM_L_RIGHT_B"},
    {2626, "SCHEDULE_ITEM_L_RIGHT_B"},
    {2611, "SCHEDULE_ITEM_L_BG_B"},
    {2627, "SCHEDULE_ITEM_L_BG_B"},
    {2612, "SCHEDULE_ITEM_L_BG_CENTER_B"},
    {2628, "SCHEDULE_ITEM_L_BG_CENTER_B"},
    {2613, "SCHEDULE_ITEM_L_BG_RIGHT_B"},
    {2629, "SCHEDULE_ITEM_L_BG_RIGHT_B"},
    {2640, "SCHEDULE_ITEM_M"},
    {2656, "SCHEDULE_ITEM_M"},
    {2641, "SCHEDULE_ITEM_M_CENTER"},
    {2657, "SCHEDULE_ITEM_M_CENTER"},
    {2642, "SCHEDULE_ITEM_M_RIGHT"},
    {2658, "SCHEDULE_ITEM_M_RIGHT"},
    {2643, "SCHEDULE_ITEM_M_BG"},
    {2659, "SCHEDULE_ITEM_M_BG"},
    {2644, "SCHEDULE_ITEM_M_BG_CENTER"},
    {2660, "SCHEDULE_ITEM_M_BG_CENTER"},
    {2645, "SCHEDULE_ITEM_M_BG_RIGHT"},
    {2661, "SCHEDULE_ITEM_M_BG_RIGHT"},
    {2672, "SCHEDULE_ITEM_M_B"},
    {2688, "SCHEDULE_ITEM_M_B"},
    {2673, "SCHEDULE_ITEM_M_CENTER_B"},
    {2689, "SCHEDULE_ITEM_M_CENTER_B"},
    {2674, "SCHEDULE_ITEM_M_RIGHT_B"},
    {2690, "SCHEDULE_ITEM_M_RIGHT_B"},
    {2675, "SCHEDULE_ITEM_M_BG_B"},
    {2691, "SCHEDULE_ITEM_M_BG_B"},
    {2676, "SCHEDULE_ITEM_M_BG_CENTER_B"},
    {2692, "SCHEDULE_ITEM_M_BG_CENTER_B"},
    {2677, "SCHEDULE_ITEM_M_BG_RIGHT_B"},
    {2693, "SCHEDULE_ITEM_M_BG_RIGHT_B"},
    {2704, "SCHEDULE_ITEM_S"},
    {2720, "SCHEDULE_ITEM_S"},
    {2705, "SCHEDULE_ITEM_S_CENTER"},
    {2721, "SCHEDULE_ITEM_S_CENTER"},
    {2706, "SCHEDULE_ITEM_S_RIGHT"},
    {2722, "SCHEDULE_ITEM_S_RIGHT"},
    {2707, "SCHEDULE_ITEM_S_BG"},
    {2723, "SCHEDULE_ITEM_S_BG"},
    {2708, "SCHEDULE_ITEM_S_BG_CENTER"},
    {2724, "SCHEDULE_ITEM_S_BG_CENTER"},
    {2709, "SCHEDULE_ITEM_S_BG_RIGHT"},
    {2725, "SCHEDULE_ITEM_S_BG_RIGHT"},
    {2736, "SCHEDULE_ITEM_S_B"},
    {2752, "SCHEDULE_ITEM_S_B"},
    {2737, "SCHEDULE_ITEM_S_CENTER_B"},
    {2753, "SCHEDULE_ITEM_S_CENTER_B"},
    {2738, "SCHEDULE_ITEM_S_RIGHT_B"},
    {2754, "SCHEDULE_ITEM_S_RIGHT_B"},
    {2739, "SCHEDULE_ITEM_S_BG_B"},
    {2755, "SCHEDULE_ITEM_S_BG_B"},
    {2740, "SCHEDULE_ITEM_S_BG_CENTER_B"},
    {2756, "SCHEDULE_ITEM_S_BG_CENTER_B"},
    {2741, "SCHEDULE_ITEM_S_BG_RIGHT_B"},
    {2757, "SCHEDULE_ITEM_S_BG_RIGHT_B"},
    {2768, "SCHEDULE_TOTAL_L"},
    {2769, "SCHEDULE_TOTAL_L_CENTER"},
    {2770, "SCHEDULE_TOTAL_L_RIGHT"},
    {2771, "SCHEDULE_TOTAL_L_BG"},
    {2772, "SCHEDULE_TOTAL_L_BG_CENTER"},
    {2774, "SCHEDULE_TOTAL_L_BG_RIGHT"},
    {2775, "SCHEDULE_TOTAL_M"},
    {2776, "SCHEDULE_TOTAL_M_CENTER"},
    {2777, "SCHEDULE_TOTAL_M_RIGHT"},
    {2778, "SCHEDULE_TOTAL_M_BG"},
    {2779, "SCHEDULE_TOTAL_M_BG_CENTER"},
    {2780, "SCHEDULE_TOTAL_M_BG_RIGHT"},
};

// Pairs an attribute code with the XML attribute name Lookup reads for it.
struct AttrName
{
    quint16 code;
    const char *name;
};

// A code missing from this table is never read: Lookup finds no attribute name and records the
// pair as a miss.
const AttrName kAttrNames[] = {
    {PrintStyleAttr::name, "name"},
    {PrintStyleAttr::size, "size"},
    {PrintStyleAttr::bold, "bold"},
    {PrintStyleAttr::underline, "underline"},
    {PrintStyleAttr::italic, "italic"},
    {PrintStyleAttr::color_r, "color_r"},
    {PrintStyleAttr::color_g, "color_g"},
    {PrintStyleAttr::color_b, "color_b"},
    {PrintStyleAttr::single_line, "single_line"},
    {PrintStyleAttr::vcenter, "vcenter"},
    {PrintStyleAttr::vbottom, "vbottom"},
    {PrintStyleAttr::center, "center"},
    {PrintStyleAttr::right, "right"},
    {PrintStyleAttr::bg_color_r, "bg_color_r"},
    {PrintStyleAttr::bg_color_g, "bg_color_g"},
    {PrintStyleAttr::bg_color_b, "bg_color_b"},
    {PrintStyleAttr::line_dbl_top, "line_dbl_top"},
    {PrintStyleAttr::line_dbl_bottom, "line_dbl_bottom"},
    {PrintStyleAttr::line_dbl_left, "line_dbl_left"},
    {PrintStyleAttr::line_dbl_right, "line_dbl_right"},
    {PrintStyleAttr::line_no_top, "line_no_top"},
    {PrintStyleAttr::line_no_bottom, "line_no_bottom"},
    {PrintStyleAttr::line_no_left, "line_no_left"},
    {PrintStyleAttr::line_no_right, "line_no_right"},
    {PrintStyleAttr::line_top, "line_top"},
    {PrintStyleAttr::line_bottom, "line_bottom"},
    {PrintStyleAttr::line_left, "line_left"},
    {PrintStyleAttr::line_right, "line_right"},
    {PrintStyleAttr::margin_top, "margin_top"},
    {PrintStyleAttr::margin_bottom, "margin_bottom"},
    {PrintStyleAttr::margin_left, "margin_left"},
    {PrintStyleAttr::margin_right, "margin_right"},
    {PrintStyleAttr::row_span, "row_span"},
};

// Fallbacks used by GetFontSize and GetCellEdge when the stored integer is absent or negative.
constexpr int kDefaultFontSize = 10;
constexpr int kDefaultHorizontalMargin = 12;
constexpr int kDefaultVerticalMargin = 8;
// Room for the second line of a double border.
constexpr int kDoubleLineGap = 9;
// A face name holds 31 characters and its terminator.
constexpr int kMaxFaceNameLength = 31;

// Puts the style id in the high 16 bits and the attribute in the low 16, so sorted keys group all
// attributes of one style; e.g. style 800 with size (0x1011) gives 0x03201011.
quint32 MakeKey(quint16 styleId, quint16 attr)
{
    return quint32(styleId) << 16 | attr;
}

// a * b / c rounded half away from zero, as device sizes are computed.
int MulDiv(int a, int b, int c)
{
    // A zero divisor yields -1 instead of dividing.
    if (c == 0)
        return -1;
    // The product is taken in 64 bits so a large size times a high resolution cannot overflow int.
    const long long product = static_cast<long long>(a) * b;
    // Rounding works on magnitudes: 10 * 300 / 72 becomes (3000 + 36) / 72 = 42, and -5 * 1 / 2
    // becomes (5 + 1) / 2 = 3, returned as -3.
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace

// Arial is the face GetFontName falls back to when a style names none.
CPrintStyles::CPrintStyles() : m_defaultFaceName(QStringLiteral("Arial"))
{
    m_styleNames.reserve(std::size(kBuiltInStyles));
    // Built-ins are registered before any custom style can be, so a custom id equal to a built-in
    // id keeps the built-in name.
    for (const BuiltInStyle &style : kBuiltInStyles)
        RegisterStyle(style.id, QString::fromLatin1(style.name));
    for (const AttrName &attr : kAttrNames)
        m_attrNames.insert(attr.code, attr.name);
}

CPrintStyles::~CPrintStyles() = default;

void CPrintStyles::RegisterStyle(quint16 id, const QString &name)
{
    // The first name given to an id stays.
    if (!m_styleNames.contains(id))
        m_styleNames.insert(id, name);
}

QString CPrintStyles::BuiltInStylesPath()
{
    return GetModuleFolderPath(QStringLiteral("print_styles.xml"));
}

// Marking the file as loaded stops FindStyleElement from reading print_styles.xml later, even when
// the document given is null.
void CPrintStyles::SetBuiltInStyles(XmlDocPtr styles)
{
    m_builtIn = std::move(styles);
    m_builtInLoaded = true;
    // Entries already cached keep their old values; only recorded misses are dropped, so pairs
    // absent before are looked up again in the new document.
    m_misses.clear();
}

// The settings document wins, and the built-in document is searched only when it has no matching
// element. The name is passed as an XPath variable rather than spliced into the query text.
pugi::xml_node CPrintStyles::FindStyleElement(const QString &styleName) const
{
    static const char *const kQuery = "//style[@id=$id]";
    if (m_settings) {
        if (pugi::xml_node element = XmlSelectNode(*m_settings, kQuery, {{"id", styleName}}))
            return element;
    }
    if (!m_builtInLoaded) {
        // The flag is set before loading, so when XmlLoadFile reports failure the file is not
        // tried again on later look-ups and m_builtIn stays as it was.
        m_builtInLoaded = true;
        XmlDocPtr doc = MakeXmlDoc();
        if (XmlLoadFile(BuiltInStylesPath(), doc))
            m_builtIn = std::move(doc);
    }
    if (m_builtIn)
        return XmlSelectNode(*m_builtIn, kQuery, {{"id", styleName}});
    return {};
}

// Binary search over m_cacheKeys, which Lookup keeps sorted; position is the lower bound either
// way, so a caller can insert there without searching again.
bool CPrintStyles::FindCacheEntry(quint32 key, int &position) const
{
    const auto found = std::lower_bound(m_cacheKeys.begin(), m_cacheKeys.end(), key);
    position = int(found - m_cacheKeys.begin());
    return found != m_cacheKeys.end() && *found == key;
}

// An unknown style id, an unknown attribute code or a missing element becomes a recorded miss and
// returns false. Once the element exists an entry is created and true returned even if the
// attribute is absent or empty; the entry then holds its defaults (flag 0, integer -1, null text).
bool CPrintStyles::Lookup(quint16 styleId, quint16 attr, const CacheEntry *&entry) const
{
    const quint32 key = MakeKey(styleId, attr);
    int position = 0;
    if (FindCacheEntry(key, position)) {
        entry = m_cache[position].get();
        return true;
    }
    // Printing asks for the same absent values on every cell: remember them.
    const auto miss = std::lower_bound(m_misses.begin(), m_misses.end(), key);
    if (miss != m_misses.end() && *miss == key)
        return false;

    const auto styleName = m_styleNames.constFind(styleId);
    const auto attrName = m_attrNames.constFind(attr);
    pugi::xml_node element;
    if (styleName != m_styleNames.constEnd() && attrName != m_attrNames.constEnd())
        element = FindStyleElement(*styleName);
    if (!element) {
        // Inserting at the lower bound already found keeps m_misses sorted for the next binary
        // search.
        m_misses.insert(miss, key);
        return false;
    }

    auto created = std::make_unique<CacheEntry>();
    created->key = key;
    QString text;
    if (XmlGetAttr(element, *attrName, text) && !text.isEmpty()) {
        // The low four bits of the code pick the kind: size (0x1011) parses as an integer, bold
        // (0x1022) as a flag, and name (0x1000) stays text.
        switch (attr & 0xF) {
        case 1:
            created->integer = LeadingInt(text);
            break;
        case 2:
            // Only an exact 1 sets the flag; a value such as 2 reads as 0.
            created->flag = LeadingInt(text) == 1 ? 1 : 0;
            break;
        default:
            created->text = text;
            break;
        }
    }
    entry = created.get();
    // Both vectors grow at the same position, keeping keys and entries parallel and sorted; each
    // entry lives on the heap, so the pointer handed out survives later insertions.
    m_cache.insert(m_cache.begin() + position, std::move(created));
    m_cacheKeys.insert(m_cacheKeys.begin() + position, key);
    return true;
}

// 0 when nothing is known of the pair, the same result as an absent attribute or one not equal to
// 1.
int CPrintStyles::GetFlag(quint16 styleId, quint16 attr) const
{
    const CacheEntry *entry = nullptr;
    return Lookup(styleId, attr, entry) ? entry->flag : 0;
}

// -1 for unknown pairs and absent attributes alike; callers treat any negative result as missing,
// so a negative number stored in XML reads the same as none.
int CPrintStyles::GetInt(quint16 styleId, quint16 attr) const
{
    const CacheEntry *entry = nullptr;
    return Lookup(styleId, attr, entry) ? entry->integer : -1;
}

int CPrintStyles::GetFontSize(quint16 styleId) const
{
    const int size = GetInt(styleId, PrintStyleAttr::size);
    return size < 0 ? kDefaultFontSize : size;
}

// Null text means the attribute was absent or empty, so both cases fall back to the default face.
QString CPrintStyles::GetFontName(quint16 styleId) const
{
    const CacheEntry *entry = nullptr;
    if (Lookup(styleId, PrintStyleAttr::name, entry) && !entry->text.isNull())
        return entry->text;
    return m_defaultFaceName;
}

// Each component is masked to its low byte and red goes lowest: r 255, g 128, b 0 gives 0x0080FF.
// If any component is missing, colour is left untouched.
bool CPrintStyles::ReadColour(quint16 styleId, quint16 red, quint16 green, quint16 blue, quint32 &colour) const
{
    const int r = GetInt(styleId, red);
    const int g = GetInt(styleId, green);
    const int b = GetInt(styleId, blue);
    if (r < 0 || g < 0 || b < 0)
        return false;
    colour = quint32(r & 0xFF) | quint32(g & 0xFF) << 8 | quint32(b & 0xFF) << 16;
    return true;
}

bool CPrintStyles::GetTextColor(quint16 styleId, quint32 &colour) const
{
    return ReadColour(styleId, PrintStyleAttr::color_r, PrintStyleAttr::color_g, PrintStyleAttr::color_b, colour);
}

bool CPrintStyles::GetBackColor(quint16 styleId, quint32 &colour) const
{
    return ReadColour(styleId, PrintStyleAttr::bg_color_r, PrintStyleAttr::bg_color_g, PrintStyleAttr::bg_color_b,
                      colour);
}

// Picks the margin and double-line attributes for one edge, e.g. vertical and leading reads
// margin_top and line_dbl_top; with no margin and a double top line the result is 8 + 9 = 17.
int CPrintStyles::GetCellEdge(quint16 styleId, bool horizontal, bool leading) const
{
    quint16 margin;
    quint16 doubleLine;
    if (horizontal) {
        margin = leading ? PrintStyleAttr::margin_left : PrintStyleAttr::margin_right;
        doubleLine = leading ? PrintStyleAttr::line_dbl_left : PrintStyleAttr::line_dbl_right;
    } else {
        margin = leading ? PrintStyleAttr::margin_top : PrintStyleAttr::margin_bottom;
        doubleLine = leading ? PrintStyleAttr::line_dbl_top : PrintStyleAttr::line_dbl_bottom;
    }
    int m = GetInt(styleId, margin);
    if (m < 0)
        m = horizontal ? kDefaultHorizontalMargin : kDefaultVerticalMargin;
    return GetFlag(styleId, doubleLine) ? m + kDoubleLineGap : m;
}

// An unregistered id yields an empty QString.
QString CPrintStyles::GetStyleName(quint16 styleId) const
{
    return m_styleNames.value(styleId);
}

// The early return compares document pointers, so passing the held document again does nothing
// unless forced or no custom styles have been registered yet.
void CPrintStyles::LoadCustomStyles(XmlDocPtr settings, bool force)
{
    if (settings == m_settings && !force && m_customStylesLoaded)
        return;
    // Values already read stay; only what was not found is asked again.
    m_settings = std::move(settings);
    m_misses.clear();
    // A null document leaves look-ups to the built-in file and registers nothing.
    if (!m_settings)
        return;
    // Each custom style is registered under the number its id text starts with, and that text
    // becomes its name, so FindStyleElement later finds it by the same `id` attribute; e.g. id
    // "5001" registers 5001 named "5001".
    const pugi::xpath_node_set custom = XmlSelectNodes(*m_settings, "//style[@custom=1]");
    for (const pugi::xpath_node &node : custom) {
        QString id;
        if (XmlGetAttr(node.node(), "id", id))
            RegisterStyle(static_cast<quint16>(LeadingInt(id)), id);
    }
    m_customStylesLoaded = 1;
}

// The size converts from points at 72 per inch to device pixels: the default 10 at 300 dpi gives
// MulDiv(10, 300, 72) = 42. A non-positive result, as from resolution 0, leaves Qt's default size.
QFont CreateStyleFont(quint16 styleId, int charSet, int resolution, const CPrintStyles &styles)
{
    Q_UNUSED(charSet);
    QFont font(styles.GetFontName(styleId).left(kMaxFaceNameLength));
    // Text is laid out for the printer, so the face must scale smoothly.
    font.setStyleHint(QFont::SansSerif, QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality));
    const int pixels = MulDiv(styles.GetFontSize(styleId), resolution, 72);
    if (pixels > 0)
        font.setPixelSize(pixels);
    // Only flags that are exactly 1 turn bold, italic and underline on; strike-out is always
    // cleared.
    font.setWeight(styles.GetFlag(styleId, PrintStyleAttr::bold) ? QFont::Bold : QFont::Normal);
    font.setItalic(styles.GetFlag(styleId, PrintStyleAttr::italic) != 0);
    font.setUnderline(styles.GetFlag(styleId, PrintStyleAttr::underline) != 0);
    font.setStrikeOut(false);
    return font;
}
