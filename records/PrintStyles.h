#pragma once

#include "platform/XmlDom.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// Style ids of printed and exported table cells. The report servers carry
// the same table, so the numbers are fixed. The SCHEDULE_ITEM_L, _M and _S
// names also stand under their id + 16.
namespace PrintStyle {
enum Id : quint16 {
    NORMAL = 1,
    TITLE = 256,
    SUBTITLE = 272,
    GENERAL = 528,
    GENERAL_B = 529,
    GENERAL_SMALL = 530,
    GENERAL_FP = 544,
    GENERAL_FP_B = 545,
    ITEM_TITLE = 784,
    ITEM_TITLE_NO_TOP = 785,
    ITEM_TITLE_NO_BOTTOM = 786,
    ITEM_TITLE_LN_B = 787,
    ITEM = 800,
    ITEM_CENTER = 801,
    ITEM_RIGHT = 802,
    ITEM_BG = 803,
    ITEM_BG_CENTER = 804,
    ITEM_BG_RIGHT = 805,
    ITEM_ALT = 816,
    ITEM_ALT_CENTER = 817,
    ITEM_ALT_RIGHT = 818,
    ITEM_ALT_BG = 819,
    ITEM_ALT_BG_CENTER = 820,
    ITEM_ALT_BG_RIGHT = 821,
    CATEGORY = 1040,
    CATEGORY_RIGHT = 1041,
    CATEGORY_BG = 1042,
    CATEGORY_BG_RIGHT = 1043,
    CATEGORY_CENTER = 1044,
    CATEGORY_BG_CENTER = 1045,
    CATEGORY_ALT = 1072,
    CATEGORY_ALT_RIGHT = 1073,
    CATEGORY_ALT_BG = 1074,
    CATEGORY_ALT_BG_RIGHT = 1075,
    CATEGORY_ALT_CENTER = 1076,
    CATEGORY_ALT_BG_CENTER = 1077,
    SUMMARY = 1296,
    SUMMARY_RIGHT = 1297,
    SUMMARY_BG = 1298,
    SUMMARY_BG_RIGHT = 1299,
    SUMMARY_CENTER = 1300,
    SUMMARY_BG_CENTER = 1301,
    SUMMARY_ALT = 1328,
    SUMMARY_ALT_RIGHT = 1329,
    SUMMARY_ALT_BG = 1330,
    SUMMARY_ALT_BG_RIGHT = 1331,
    SUMMARY_ALT_CENTER = 1332,
    SUMMARY_ALT_BG_CENTER = 1333,
    SUBITEM = 1552,
    SUBITEM_CENTER = 1568,
    SUBITEM_LEFT = 1584,
    SUBITEM_B = 1553,
    SUBITEM_CENTER_B = 1569,
    SUBITEM_LEFT_B = 1585,
    SUBITEM_BG = 1554,
    SUBITEM_CENTER_BG = 1570,
    SUBITEM_LEFT_BG = 1586,
    SUBITEM_BG_B = 1555,
    SUBITEM_CENTER_BG_B = 1571,
    SUBITEM_LEFT_BG_B = 1587,
    SUBITEM_ALT = 1616,
    SUBITEM_ALT_CENTER = 1632,
    SUBITEM_ALT_LEFT = 1648,
    SUBITEM_ALT_B = 1617,
    SUBITEM_ALT_CENTER_B = 1633,
    SUBITEM_ALT_LEFT_B = 1649,
    SUBITEM_ALT_BG = 1618,
    SUBITEM_ALT_CENTER_BG = 1634,
    SUBITEM_ALT_LEFT_BG = 1650,
    SUBITEM_ALT_BG_B = 1619,
    SUBITEM_ALT_CENTER_BG_B = 1635,
    SUBITEM_ALT_LEFT_BG_B = 1651,
    FOOTNOTE = 1808,
    SIGNATURE = 1824,
    SIGNATURE_SMALL = 1840,
    SIGNATURE_TITLE = 1841,
    SIGNATURE_TITLE_SMALL = 1842,
    SIGNATURE_SERTIF = 1843,
    SIGNATURE_FP = 1844,
    SIGNATURE_FP_B = 1845,
    SIGNATURE_TITLE_FP = 1846,
    SIGNATURE_TITLE_FP_B = 1847,
    SIGNATURE_TITLE_SMALL_FP = 1848,
    SIGNATURE_SMALL_FP = 1849,
    SIGNATURE_SERTIF_FP = 1856,
    ACCEPTED_TOP = 1872,
    ACCEPTED_TOP_FP = 1873,
    ACCEPTED = 1874,
    ACCEPTED_FP = 1875,
    TOTAL = 1888,
    TOTAL_LN_T_B = 1889,
    TOTAL_LN_T = 1890,
    TOTAL_B = 1891,
    HEADER = 1904,
    FOOTER = 1920,
    COLUMN_LN_L = 1936,
    SIGNATURE_USER = 2320,
    SIGNATURE_USER_CENTER = 2321,
    SIGNATURE_USER_RIGHT = 2322,
    SIGNATURE_USER_BIG = 2336,
    SIGNATURE_USER_CENTER_BIG = 2337,
    SIGNATURE_USER_RIGHT_BIG = 2338,
    SIGNATURE_USER_SMALL = 2352,
    SIGNATURE_USER_CENTER_SMALL = 2353,
    SIGNATURE_USER_RIGHT_SMALL = 2354,
    ANALYTICS = 2064,
    ANALYTICS_RIGHT = 2065,
    ANALYTICS_CENTER = 2066,
    ANALYTICS_B = 2080,
    ANALYTICS_RIGHT_B = 2081,
    ANALYTICS_CENTER_B = 2082,
    ANALYTICS_BG = 2096,
    ANALYTICS_BG_RIGHT = 2097,
    ANALYTICS_BG_CENTER = 2098,
    ANALYTICS_LN = 2112,
    ANALYTICS_LN_L = 2113,
    ANALYTICS_LN_T = 2114,
    ANALYTICS_LN_R = 2115,
    ANALYTICS_LN_B = 2116,
    ANALYTICS_LN_LT = 2117,
    ANALYTICS_LN_RT = 2118,
    ANALYTICS_LN_LB = 2119,
    ANALYTICS_LN_RB = 2120,
    ANALYTICS_TITLE = 2128,
    ANALYTICS_TITLE_RIGHT = 2130,
    ANALYTICS_TITLE_CENTER = 2131,
    ANALYTICS_TITLE_B = 2132,
    ANALYTICS_TITLE_RIGHT_B = 2133,
    ANALYTICS_TITLE_CENTER_B = 2134,
    SCHEDULE_ITEM_TITLE = 2560,
    SCHEDULE_ITEM_TITLE_NO_BOTTOM = 2561,
    SCHEDULE_ITEM_TITLE_NO_TOP = 2562,
    SCHEDULE_ITEM_TITLE_LN = 2563,
    SCHEDULE_ITEM_TITLE_LN_B = 2564,
    SCHEDULE_ITEM_GRAPH = 2568,
    SCHEDULE_ITEM_GRAPH_WEEKEND = 2569,
    SCHEDULE_ITEM_GRAPH_DATA = 2570,
    SCHEDULE_ITEM_GRAPH_DATA_PAUSE = 2571,
    SCHEDULE_ITEM_GRAPH_DATA_CAT = 2572,
    SCHEDULE_ITEM_GRAPH_DATA_CAT_PAUSE = 2573,
    SCHEDULE_ITEM_L = 2576,
    SCHEDULE_ITEM_L_CENTER = 2577,
    SCHEDULE_ITEM_L_RIGHT = 2578,
    SCHEDULE_ITEM_L_BG = 2579,
    SCHEDULE_ITEM_L_BG_CENTER = 2580,
    SCHEDULE_ITEM_L_BG_RIGHT = 2581,
    SCHEDULE_ITEM_L_B = 2608,
    SCHEDULE_ITEM_L_CENTER_B = 2609,
    SCHEDULE_ITEM_L_RIGHT_B = 2610,
    SCHEDULE_ITEM_L_BG_B = 2611,
    SCHEDULE_ITEM_L_BG_CENTER_B = 2612,
    SCHEDULE_ITEM_L_BG_RIGHT_B = 2613,
    SCHEDULE_ITEM_M = 2640,
    SCHEDULE_ITEM_M_CENTER = 2641,
    SCHEDULE_ITEM_M_RIGHT = 2642,
    SCHEDULE_ITEM_M_BG = 2643,
    SCHEDULE_ITEM_M_BG_CENTER = 2644,
    SCHEDULE_ITEM_M_BG_RIGHT = 2645,
    SCHEDULE_ITEM_M_B = 2672,
    SCHEDULE_ITEM_M_CENTER_B = 2673,
    SCHEDULE_ITEM_M_RIGHT_B = 2674,
    SCHEDULE_ITEM_M_BG_B = 2675,
    SCHEDULE_ITEM_M_BG_CENTER_B = 2676,
    SCHEDULE_ITEM_M_BG_RIGHT_B = 2677,
    SCHEDULE_ITEM_S = 2704,
    SCHEDULE_ITEM_S_CENTER = 2705,
    SCHEDULE_ITEM_S_RIGHT = 2706,
    SCHEDULE_ITEM_S_BG = 2707,
    SCHEDULE_ITEM_S_BG_CENTER = 2708,
    SCHEDULE_ITEM_S_BG_RIGHT = 2709,
    SCHEDULE_ITEM_S_B = 2736,
    SCHEDULE_ITEM_S_CENTER_B = 2737,
    SCHEDULE_ITEM_S_RIGHT_B = 2738,
    SCHEDULE_ITEM_S_BG_B = 2739,
    SCHEDULE_ITEM_S_BG_CENTER_B = 2740,
    SCHEDULE_ITEM_S_BG_RIGHT_B = 2741,
    SCHEDULE_TOTAL_L = 2768,
    SCHEDULE_TOTAL_L_CENTER = 2769,
    SCHEDULE_TOTAL_L_RIGHT = 2770,
    SCHEDULE_TOTAL_L_BG = 2771,
    SCHEDULE_TOTAL_L_BG_CENTER = 2772,
    SCHEDULE_TOTAL_L_BG_RIGHT = 2774,
    SCHEDULE_TOTAL_M = 2775,
    SCHEDULE_TOTAL_M_CENTER = 2776,
    SCHEDULE_TOTAL_M_RIGHT = 2777,
    SCHEDULE_TOTAL_M_BG = 2778,
    SCHEDULE_TOTAL_M_BG_CENTER = 2779,
    SCHEDULE_TOTAL_M_BG_RIGHT = 2780,
};
} // namespace PrintStyle

// Attribute codes: the low four bits give the kind of value (0 text,
// 1 integer, 2 flag), the higher bits the group.
namespace PrintStyleAttr {
enum Code : quint16 {
    name = 0x1000,
    size = 0x1011,
    bold = 0x1022,
    underline = 0x1032,
    italic = 0x1042,
    color_r = 0x1051,
    color_g = 0x1061,
    color_b = 0x1071,
    single_line = 0x2002,
    vcenter = 0x3002,
    vbottom = 0x3012,
    center = 0x4002,
    right = 0x4012,
    bg_color_r = 0x5001,
    bg_color_g = 0x5011,
    bg_color_b = 0x5021,
    line_dbl_top = 0x6002,
    line_dbl_bottom = 0x6012,
    line_dbl_left = 0x6022,
    line_dbl_right = 0x6032,
    line_no_top = 0x6042,
    line_no_bottom = 0x6052,
    line_no_left = 0x6062,
    line_no_right = 0x6072,
    line_top = 0x6082,
    line_bottom = 0x6092,
    line_left = 0x60A2,
    line_right = 0x60B2,
    margin_top = 0x8001,
    margin_bottom = 0x8011,
    margin_left = 0x8021,
    margin_right = 0x8031,
    row_span = 0x9002,
};
} // namespace PrintStyleAttr

// The table of named print styles. A style's values are the attributes of
// the element `style` whose `id` is the style's name: first in the settings
// document given to LoadCustomStyles, else in the built-in style file that
// ships next to the program. Each (style, attribute) pair is read from XML
// once and kept for the life of the object.
class CPrintStyles
{
public:
    struct CacheEntry
    {
        quint32 key = 0;
        // 1 only when the attribute's integer is exactly 1.
        int flag = 0;
        // Null when the attribute is absent or empty.
        QString text;
        int integer = -1;
    };

    CPrintStyles();
    virtual ~CPrintStyles();
    CPrintStyles(const CPrintStyles &) = delete;
    CPrintStyles &operator=(const CPrintStyles &) = delete;

    // False when nothing is known of the pair (no such style, attribute or
    // element); the entry stays valid for the life of the object.
    bool Lookup(quint16 styleId, quint16 attr, const CacheEntry *&entry) const;
    // True and the entry's index when the key is cached; else false and the
    // index at which it would be inserted.
    bool FindCacheEntry(quint32 key, int &position) const;

    int GetFlag(quint16 styleId, quint16 attr) const;
    // The name printing uses for a flag read.
    int GetValue(quint16 styleId, quint16 attr) const { return GetFlag(styleId, attr); }
    int GetInt(quint16 styleId, quint16 attr) const;
    int GetFontSize(quint16 styleId) const;
    QString GetFontName(quint16 styleId) const;
    // Colours as red + green * 256 + blue * 65536; false when a component
    // is missing.
    bool GetTextColor(quint16 styleId, quint32 &colour) const;
    bool GetBackColor(quint16 styleId, quint32 &colour) const;
    // Margin of one cell edge: left/right when horizontal, the leading one
    // being left or top.
    int GetCellEdge(quint16 styleId, bool horizontal, bool leading) const;
    QString GetStyleName(quint16 styleId) const;

    // Holds the settings document and registers its custom styles
    // (`custom` = 1, `id` a number). Does nothing for the document already
    // held unless forced.
    void LoadCustomStyles(XmlDocPtr settings, bool force);

    // Replaces the built-in style values (null: none). Without a call they
    // are read from print_styles.xml in the program folder on first need.
    void SetBuiltInStyles(XmlDocPtr styles);
    static QString BuiltInStylesPath();

private:
    void RegisterStyle(quint16 id, const QString &name);
    pugi::xml_node FindStyleElement(const QString &styleName) const;
    bool ReadColour(quint16 styleId, quint16 red, quint16 green, quint16 blue, quint32 &colour) const;

    QHash<quint16, QString> m_styleNames;
    QHash<quint16, const char *> m_attrNames;
    XmlDocPtr m_settings;
    // Sorted by key; entries never move, so handed-out pointers stay valid.
    mutable std::vector<std::unique_ptr<CacheEntry>> m_cache;
    // The entries' keys in the same order: a look-up searches them without
    // reading an entry.
    mutable std::vector<quint32> m_cacheKeys;
    // Keys found in neither document, sorted; dropped whenever the settings
    // document or the built-in values change.
    mutable std::vector<quint32> m_misses;
    mutable XmlDocPtr m_builtIn;
    mutable bool m_builtInLoaded = false;
    QString m_defaultFaceName;
    int m_customStylesLoaded = 0;
};

extern CPrintStyles thePrintStyles;

// A font for drawing text of the style at the given device resolution
// (pixels per inch). Qt fonts are Unicode, so the character set selects
// nothing; it is kept for the callers that carry one per cell.
QFont CreateStyleFont(quint16 styleId, int charSet, int resolution, const CPrintStyles &styles = thePrintStyles);
