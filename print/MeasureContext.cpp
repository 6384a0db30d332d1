/*
 * Measures and wraps text for print layout without painting it. Fonts are cached per style and
 * char set, or per explicit font spec, and each entry holds its metrics, its line height and a
 * cache of shaped texts. Shape lays a text out once as a single line and stores the x positions of
 * its paragraph starts and word edges in flat arrays of the entry. Rect and Lines then wrap
 * greedily at spaces using only those positions. The cached entries depend on the styles table, so
 * SetStyles empties them.
 */
#include "print/MeasureContext.h"

#include "print/PrintTableCell.h"
#include "records/PrintStyles.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// So 12.0004 becomes 12, while 12.5 becomes 13.
int Ceil(float value)
{
    // Shaping leaves noise in the last bits; a width a hair above a whole
    // number is that number.
    return int(std::ceil(value - 1e-3f));
}

bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

// Without a device, 96 dpi is assumed in both directions.
CMeasureContext::CMeasureContext(QPaintDevice *device)
    : CMeasureContext(device ? device->logicalDpiX() : 96, device ? device->logicalDpiY() : 96, device)
{
}

// Resolutions below 1 are raised to 1; dpiY divides the horizontal scale in ShapeLine.
CMeasureContext::CMeasureContext(int dpiX, int dpiY, QPaintDevice *device)
    : m_dpiX(std::max(1, dpiX)), m_dpiY(std::max(1, dpiY)), m_device(device), m_styles(&thePrintStyles)
{
}

CMeasureContext::~CMeasureContext() = default;

void CMeasureContext::SetStyles(const CPrintStyles *styles)
{
    // Fonts and flags come from the styles, so every cached entry is dropped. The last-key memo is
    // reset to all ones, a value no key reaches because a style id fills only 16 of the upper 32
    // bits.
    m_styles = styles ? styles : &thePrintStyles;
    m_fonts.clear();
    m_lastEntry = nullptr;
    m_lastKey = ~quint64(0);
}

CMeasureContext::CFontEntry &CMeasureContext::Entry(quint16 style, int charSet)
{
    // Style in the upper half, char set in the lower: style 5 with char set 186 gives 0x5000000BA.
    const quint64 key = (quint64(style) << 32) | quint32(charSet);
    // Repeated lookups of one style skip the map.
    if (key == m_lastKey)
        return *m_lastEntry;
    // Entries are held by unique_ptr, so their addresses, and m_lastEntry with them, survive later
    // insertions into the map.
    std::unique_ptr<CFontEntry> &slot = m_fonts[key];
    if (!slot) {
        slot = std::make_unique<CFontEntry>();
        slot->font = CreateStyleFont(style, charSet, m_dpiY, *m_styles);
        slot->metrics = std::make_unique<QFontMetricsF>(slot->font, m_device);
        slot->lineHeight = LineHeight(slot->font, *slot->metrics);
        slot->flags = CPrintTableCell::GetTextFlags(style, *m_styles);
    }
    m_lastKey = key;
    m_lastEntry = slot.get();
    return *slot;
}

CMeasureContext::CFontEntry &CMeasureContext::Entry(const CFontSpec &spec)
{
    // The key holds face, points and the four style bits: a bold, underlined face F at 10 points
    // gives "F/10/5".
    const QString key =
        QStringLiteral("%1/%2/%3")
            .arg(spec.face)
            .arg(spec.points)
            .arg(int(spec.bold) | int(spec.italic) << 1 | int(spec.underline) << 2 | int(spec.strikeOut) << 3);
    std::shared_ptr<CFontEntry> &slot = m_specFonts[key];
    if (!slot) {
        slot = std::make_shared<CFontEntry>();
        QFont font(spec.face);
        font.setStyleHint(QFont::SansSerif, QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferQuality));
        // Points are converted to pixels at the vertical resolution: 10 points at 96 dpi gives 13.
        // A result of 0 or less leaves the font's own size.
        const int pixels = int(qint64(spec.points) * m_dpiY / 72);
        if (pixels > 0)
            font.setPixelSize(pixels);
        font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(spec.italic);
        font.setUnderline(spec.underline);
        font.setStrikeOut(spec.strikeOut);
        slot->font = font;
        slot->metrics = std::make_unique<QFontMetricsF>(slot->font, m_device);
        slot->lineHeight = LineHeight(slot->font, *slot->metrics);
    }
    return *slot;
}

const QFont &CMeasureContext::GetFont(quint16 style, int charSet)
{
    return Entry(style, charSet).font;
}

int CMeasureContext::GetTextFlags(quint16 style, int charSet)
{
    return Entry(style, charSet).flags;
}

namespace {
// A text's hash in the shaped texts' table: never 0, which marks an empty
// slot.
size_t TextHash(QStringView text)
{
    const size_t hash = qHash(text);
    return hash ? hash : 1;
}
} // namespace

// Linear probing over a power-of-two table; the search ends at an empty slot, which exists because
// Insert keeps the table at most half full. A match needs the same hash, the same length and equal
// characters in the shared character pool.
const CMeasureContext::CShapedText *CMeasureContext::CShapedTexts::Find(QStringView text, size_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const CSlot &slot = m_slots[i];
        if (slot.hash == 0)
            return nullptr;
        if (slot.hash == hash && slot.size == text.size() &&
            std::equal(text.utf16(), text.utf16() + text.size(), m_characters.data() + slot.offset))
            return &slot.shaped;
    }
}

// Insert does not look for an existing copy, so callers Find first. The text's characters are
// appended to the pool, and the slot records their offset and length.
const CMeasureContext::CShapedText &CMeasureContext::CShapedTexts::Insert(QStringView text, size_t hash,
                                                                           const CShapedText &shaped)
{
    // At most half full.
    if (2 * (m_count + 1) > m_slots.size())
        Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].hash != 0)
        i = (i + 1) & mask;
    CSlot &slot = m_slots[i];
    slot.hash = hash;
    slot.offset = qsizetype(m_characters.size());
    slot.size = text.size();
    slot.shaped = shaped;
    m_characters.insert(m_characters.end(), text.utf16(), text.utf16() + text.size());
    ++m_count;
    return slot.shaped;
}

void CMeasureContext::CShapedTexts::Grow()
{
    // Sizes start at 64 and double, keeping a power of two for the mask; stored hashes let slots
    // be placed again without hashing the texts.
    std::vector<CSlot> old(std::max<size_t>(64, 2 * m_slots.size()));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const CSlot &slot : old) {
        if (slot.hash == 0)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

const CMeasureContext::CShapedText &CMeasureContext::Shape(CFontEntry &entry, const QString &text)
{
    // A text shaped before in this font comes from the cache; m_textsShaped counts only the
    // misses.
    const size_t hash = TextHash(text);
    if (const CShapedText *found = entry.texts.Find(text, hash))
        return *found;
    ++m_textsShaped;
    const int n = int(text.size());
    CShapedText shaped;
    std::vector<float> x;

    const bool plain =
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' ') || IsLineBreak(c); });
    // Without spaces or breaks the text is one word: only its advance is measured, and no word
    // positions are stored in the entry.
    if (plain) {
        if (n > 0) {
            ShapeLine(entry.font, *entry.metrics, text, {0, n}, x);
            shaped.width = x[1];
            shaped.words = 1;
        }
        return entry.texts.Insert(text, hash, shaped);
    }

    // Paragraph starts and words of the text, in order; line breaks are
    // shaped as spaces, which changes no other glyph's advance.
    QString line = text;
    std::vector<int> positions;
    std::vector<bool> isWord;
    const auto startParagraph = [&](int at) {
        positions.push_back(at);
        isWord.push_back(false);
    };
    // Example: "ab cd\nef" gives positions 0, 0 2, 3 5, 6, 6 8 and isWord false, true, true,
    // false, true.
    startParagraph(0);
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        if (IsLineBreak(c)) {
            line[i] = QLatin1Char(' ');
            // A CR LF pair is one break, so it starts one paragraph, not two.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                line[++i] = QLatin1Char(' ');
            startParagraph(++i);
            continue;
        }
        if (c == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && text.at(i) != QLatin1Char(' ') && !IsLineBreak(text.at(i)))
            ++i;
        positions.push_back(start);
        positions.push_back(i);
        isWord.push_back(true);
    }
    // ShapeLine appends one x per position, in order, and the loop below reads them back in that
    // same order.
    ShapeLine(entry.font, *entry.metrics, line, positions, x);

    // This text's positions start at the current ends of the entry's arrays, and
    // paragraphFirstWord counts words from this text's first word.
    shaped.firstWord = int(entry.wordStart.size());
    shaped.firstParagraph = int(entry.paragraphStart.size());
    shaped.paragraphs = 0;
    size_t p = 0;
    for (bool word : isWord) {
        if (word) {
            entry.wordStart.push_back(x[p]);
            entry.wordEnd.push_back(x[p + 1]);
            ++shaped.words;
            p += 2;
        } else {
            entry.paragraphStart.push_back(x[p++]);
            entry.paragraphFirstWord.push_back(shaped.words);
            ++shaped.paragraphs;
        }
    }
    // The width ends at the last word, so trailing spaces do not count; a text of only spaces and
    // breaks has width 0.
    shaped.width = shaped.words ? entry.wordEnd.back() : 0;
    return entry.texts.Insert(text, hash, shaped);
}

QSize CMeasureContext::Rect(const CFontEntry &entry, const CShapedText &shaped, int boxWidth, bool singleLine)
{
    // Single-line styles, and texts with no stored word positions, report their whole width on one
    // line.
    if (singleLine || shaped.firstWord < 0)
        return QSize(Ceil(shaped.width), entry.lineHeight);

    const float *wordStart = entry.wordStart.data() + shaped.firstWord;
    const float *wordEnd = entry.wordEnd.data() + shaped.firstWord;
    int lines = 0;
    float widest = 0;
    for (int p = 0; p < shaped.paragraphs; ++p) {
        const int first = entry.paragraphFirstWord[size_t(shaped.firstParagraph + p)];
        const int last =
            p + 1 < shaped.paragraphs ? entry.paragraphFirstWord[size_t(shaped.firstParagraph + p + 1)] : shaped.words;
        // An empty paragraph, as between two breaks, still takes a line.
        if (first == last) {
            ++lines;
            continue;
        }
        // The first line keeps the paragraph's leading spaces; a line
        // broken at spaces starts at its first word.
        float lineStart = entry.paragraphStart[size_t(shaped.firstParagraph + p)];
        for (int i = first; i < last;) {
            int j = i;
            // Words are added while the line, from its start to the next word's end, still fits; a
            // word wider than the box gets a line of its own. With box 50, words ending at 20 and
            // 45 share a line, and a third word from 50 to 70 starts the next line at width 20.
            while (j + 1 < last && Ceil(wordEnd[j + 1] - lineStart) <= boxWidth)
                ++j;
            widest = std::max(widest, wordEnd[j] - lineStart);
            ++lines;
            i = j + 1;
            if (i < last)
                lineStart = wordStart[i];
        }
    }
    // A wrapped text is reported at least as wide as the box; a single line reports its own width.
    const int width = lines == 1 ? Ceil(widest) : std::max(boxWidth, Ceil(widest));
    return QSize(width, lines * entry.lineHeight);
}

QSize CMeasureContext::CalcTextRect(quint16 style, int charSet, const QString &text, int boxWidth)
{
    CFontEntry &entry = Entry(style, charSet);
    return Rect(entry, Shape(entry, text), boxWidth, entry.flags & Qt::TextSingleLine);
}

void CMeasureContext::CalcTextRects(quint16 style, int charSet, const QString &text, int boxWidth, QSize *wrapped,
                                    QSize *minimum)
{
    CFontEntry &entry = Entry(style, charSet);
    const CShapedText &shaped = Shape(entry, text);
    const bool singleLine = entry.flags & Qt::TextSingleLine;
    if (wrapped)
        *wrapped = Rect(entry, shaped, boxWidth, singleLine);
    if (minimum)
        *minimum = Rect(entry, shaped, 1, singleLine);
}

void CMeasureContext::CalcTextRects(quint16 style, int charSet, const QString &text, int naturalWidth, int wrappedWidth,
                                    QSize *natural, QSize *wrapped, QSize *minimum)
{
    // Unlike the overload above, this one writes all three outputs, so none of the pointers may be
    // null.
    CFontEntry &entry = Entry(style, charSet);
    const CShapedText &shaped = Shape(entry, text);
    const bool singleLine = entry.flags & Qt::TextSingleLine;
    *minimum = Rect(entry, shaped, 1, singleLine);
    // A text that takes one line at width 1 takes it at every width.
    if (singleLine || shaped.firstWord < 0 || (shaped.words <= 1 && shaped.paragraphs <= 1)) {
        *natural = *wrapped = *minimum;
        return;
    }
    *natural = Rect(entry, shaped, naturalWidth, singleLine);
    *wrapped = Rect(entry, shaped, wrappedWidth, singleLine);
}

const QFont &CMeasureContext::GetFont(const CFontSpec &spec)
{
    return Entry(spec).font;
}

QSize CMeasureContext::CalcTextRect(const CFontSpec &spec, const QString &text, int boxWidth, bool wrap)
{
    CFontEntry &entry = Entry(spec);
    // With wrap false the text is measured as one line at its full width.
    return Rect(entry, Shape(entry, text), boxWidth, !wrap);
}

int CMeasureContext::GetLineHeight(quint16 style, int charSet)
{
    return Entry(style, charSet).lineHeight;
}

int CMeasureContext::GetLineHeight(const CFontSpec &spec)
{
    return Entry(spec).lineHeight;
}

std::vector<CTextLine> CMeasureContext::LayOutLines(quint16 style, int charSet, const QString &text, int boxWidth,
                                                    bool wrap)
{
    return Lines(Entry(style, charSet), text, boxWidth, !wrap);
}

std::vector<CTextLine> CMeasureContext::LayOutLines(const CFontSpec &spec, const QString &text, int boxWidth, bool wrap)
{
    return Lines(Entry(spec), text, boxWidth, !wrap);
}

std::vector<CTextLine> CMeasureContext::Lines(CFontEntry &entry, const QString &text, int boxWidth, bool singleLine)
{
    const CShapedText &shaped = Shape(entry, text);
    // One line: line breaks show as spaces, and the width is the shaped width.
    if (singleLine || shaped.firstWord < 0) {
        QString line = text;
        // Only a text with line breaks is copied.
        if (std::any_of(text.cbegin(), text.cend(), IsLineBreak))
            for (QChar &c : line)
                if (IsLineBreak(c))
                    c = QLatin1Char(' ');
        return {{line, Ceil(shaped.width)}};
    }
    // The words and paragraphs again, in the order Shape found them.
    const int n = int(text.size());
    // This scan must split words and paragraphs exactly as Shape does, since index i here
    // addresses the i-th stored word position.
    std::vector<int> wordFrom, wordTo, paragraphFrom;
    paragraphFrom.push_back(0);
    for (int i = 0; i < n;) {
        const QChar c = text.at(i);
        if (IsLineBreak(c)) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            paragraphFrom.push_back(++i);
            continue;
        }
        if (c == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        wordFrom.push_back(i);
        while (i < n && text.at(i) != QLatin1Char(' ') && !IsLineBreak(text.at(i)))
            ++i;
        wordTo.push_back(i);
    }

    const float *wordStart = entry.wordStart.data() + shaped.firstWord;
    const float *wordEnd = entry.wordEnd.data() + shaped.firstWord;
    std::vector<CTextLine> lines;
    for (int p = 0; p < shaped.paragraphs; ++p) {
        const int first = entry.paragraphFirstWord[size_t(shaped.firstParagraph + p)];
        const int last =
            p + 1 < shaped.paragraphs ? entry.paragraphFirstWord[size_t(shaped.firstParagraph + p + 1)] : shaped.words;
        if (first == last) {
            // An empty paragraph yields a line with empty text.
            lines.push_back({});
            continue;
        }
        float lineStart = entry.paragraphStart[size_t(shaped.firstParagraph + p)];
        int lineFrom = paragraphFrom[size_t(p)];
        for (int i = first; i < last;) {
            int j = i;
            while (j + 1 < last && Ceil(wordEnd[j + 1] - lineStart) <= boxWidth)
                ++j;
            // A line's text runs to the end of its last word, dropping the spaces at the break.
            lines.push_back({text.mid(lineFrom, wordTo[size_t(j)] - lineFrom), Ceil(wordEnd[j] - lineStart)});
            i = j + 1;
            if (i < last) {
                lineStart = wordStart[i];
                lineFrom = wordFrom[size_t(i)];
            }
        }
    }
    return lines;
}

// x is appended to, not cleared, so callers pass an empty vector.
void CMeasureContext::ShapeLine(const QFont &font, const QFontMetricsF &metrics, const QString &line,
                                const std::vector<int> &positions, std::vector<float> &x)
{
    // The font's size follows the vertical resolution; a device with other
    // horizontal units stretches the advances.
    const double scale = double(m_dpiX) / m_dpiY;
    const int n = int(line.size());
    // Only the ends of the line: its advance, shaped as a layout would.
    if (std::all_of(positions.cbegin(), positions.cend(), [n](int p) { return p == 0 || p == n; })) {
        // On a 600 by 300 dpi device every advance is doubled.
        const float advance = float(metrics.horizontalAdvance(line) * scale);
        for (int position : positions)
            x.push_back(position == 0 ? 0.0f : advance);
        return;
    }
    // Other positions need a real layout: one unwrapped line of practically unlimited width, read
    // with cursorToX at each position.
    QTextLayout layout(line, font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(1e9);
    layout.endLayout();
    for (int position : positions)
        x.push_back(float(textLine.cursorToX(position) * scale));
}

int CMeasureContext::LineHeight(const QFont &font, const QFontMetricsF &metrics)
{
    // The line height is the integer font height on the device.
    return QFontMetrics(font, m_device).height();
}
