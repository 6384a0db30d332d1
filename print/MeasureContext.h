#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSize>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class QPaintDevice;
class CPrintStyles;

// A font that no print style describes (page footers, the page printer's
// own texts): a face at a size in points, made at the context's vertical
// resolution as style fonts are.
struct CFontSpec
{
    QString face = QStringLiteral("Arial");
    int points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// One line of a laid-out text: its characters and its width, device units.
struct CTextLine
{
    QString text;
    int width = 0;
};

// Where printable tables are measured: the layout device's horizontal and
// vertical resolution, and a paint device whose font metrics apply (a
// printer, a PDF writer, an image standing in at a fixed resolution).
//
// Fonts and their metrics are made once per style and character set (the
// resolution is the context's) and kept while the context lives, one print
// or preview run. A text is shaped once per font: its words' positions are
// kept, and wrapping it in any width is arithmetic on them.
class CMeasureContext
{
public:
    // The paint device's own resolution.
    explicit CMeasureContext(QPaintDevice *device);
    // Another resolution; metrics from the device, or from the fonts alone.
    CMeasureContext(int dpiX, int dpiY, QPaintDevice *device = nullptr);
    virtual ~CMeasureContext();
    CMeasureContext(const CMeasureContext &) = delete;
    CMeasureContext &operator=(const CMeasureContext &) = delete;

    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    QPaintDevice *Device() const { return m_device; }

    // The style table the fonts and text flags come from (the process's
    // table unless set).
    void SetStyles(const CPrintStyles *styles);
    const CPrintStyles &Styles() const { return *m_styles; }

    // The style's font at the vertical resolution, made on first use.
    const QFont &GetFont(quint16 style, int charSet);
    // Qt alignment and wrap flags of the style's text.
    int GetTextFlags(quint16 style, int charSet);

    // The rectangle a text takes in the style's font when laid out from
    // the origin in a box of that width, as the text calculation of a
    // device context gives it: one line is as wide as its text; several
    // lines take the box's width, or their widest line where a word does
    // not fit. Word-wrapped unless the style prints one line; line breaks
    // in the text break lines; ampersands are text. An empty text is one
    // empty line high.
    QSize CalcTextRect(quint16 style, int charSet, const QString &text, int boxWidth);
    // The same in a box of that width and in a box of width 1 (the widest
    // word, or the whole line in a single-line style), looked up once.
    void CalcTextRects(quint16 style, int charSet, const QString &text, int boxWidth, QSize *wrapped, QSize *minimum);
    // In a box of naturalWidth, of wrappedWidth and of width 1 at once.
    void CalcTextRects(quint16 style, int charSet, const QString &text, int naturalWidth, int wrappedWidth,
                       QSize *natural, QSize *wrapped, QSize *minimum);

    // The same for a font of its own; one line unless word-wrapped.
    const QFont &GetFont(const CFontSpec &spec);
    QSize CalcTextRect(const CFontSpec &spec, const QString &text, int boxWidth, bool wrap);

    // The lines a text breaks into in a box of that width, exactly as the
    // calculations above count them, so that drawn text takes the room it
    // was measured for.
    std::vector<CTextLine> LayOutLines(quint16 style, int charSet, const QString &text, int boxWidth, bool wrap);
    std::vector<CTextLine> LayOutLines(const CFontSpec &spec, const QString &text, int boxWidth, bool wrap);
    // The height of one line.
    int GetLineHeight(quint16 style, int charSet);
    int GetLineHeight(const CFontSpec &spec);

    // Counters for tests and benchmarks.
    int FontsMade() const { return int(m_fonts.size() + m_specFonts.size()); }
    int TextsShaped() const { return m_textsShaped; }

protected:
    // The horizontal offsets (device units) of the given character
    // positions, in ascending order, of a text laid out as one line; one
    // value per position.
    virtual void ShapeLine(const QFont &font, const QFontMetricsF &metrics, const QString &line,
                           const std::vector<int> &positions, std::vector<float> &x);
    // The height of one line of text in the font.
    virtual int LineHeight(const QFont &font, const QFontMetricsF &metrics);

private:
    // A text in one font. Most texts are one word from the start (numbers,
    // codes, units): its end is all there is. Others keep their words (runs
    // without spaces) as start and end offsets, and their paragraphs (text
    // between line breaks) as the offset each starts at and its first word,
    // in the font's arrays from the indices given.
    struct CShapedText
    {
        float width = 0;
        int words = 0;
        int paragraphs = 1;
        // -1: one word from 0 (or no word at all).
        int firstWord = -1;
        int firstParagraph = -1;
    };
    // The shaped texts of a font by their characters. A printout asks for
    // hundreds of thousands of texts, each again when it is drawn: an open
    // table of the texts' hashes, whose characters lie in one pool, reads a
    // key's characters only when its hash matches.
    class CShapedTexts
    {
    public:
        // Null when the text is not kept; valid until the next Insert.
        const CShapedText *Find(QStringView text, size_t hash) const;
        const CShapedText &Insert(QStringView text, size_t hash, const CShapedText &shaped);

    private:
        struct CSlot
        {
            // 0 for an empty slot.
            size_t hash = 0;
            qsizetype offset = 0;
            qsizetype size = 0;
            CShapedText shaped;
        };
        void Grow();
        std::vector<CSlot> m_slots;
        std::vector<char16_t> m_characters;
        size_t m_count = 0;
    };
    struct CFontEntry
    {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        int lineHeight = 0;
        int flags = 0;
        CShapedTexts texts;
        std::vector<float> wordStart;
        std::vector<float> wordEnd;
        std::vector<float> paragraphStart;
        std::vector<int> paragraphFirstWord;
    };

    CFontEntry &Entry(quint16 style, int charSet);
    CFontEntry &Entry(const CFontSpec &spec);
    const CShapedText &Shape(CFontEntry &entry, const QString &text);
    static QSize Rect(const CFontEntry &entry, const CShapedText &shaped, int boxWidth, bool singleLine);
    std::vector<CTextLine> Lines(CFontEntry &entry, const QString &text, int boxWidth, bool singleLine);

    int m_dpiX;
    int m_dpiY;
    QPaintDevice *m_device;
    const CPrintStyles *m_styles;
    std::unordered_map<quint64, std::unique_ptr<CFontEntry>> m_fonts;
    QHash<QString, std::shared_ptr<CFontEntry>> m_specFonts;
    // The last font asked for: cells of a column mostly share one.
    quint64 m_lastKey = ~quint64(0);
    CFontEntry *m_lastEntry = nullptr;
    int m_textsShaped = 0;
};
