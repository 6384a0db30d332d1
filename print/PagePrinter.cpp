/*
 * Draws one page's text, lines, rectangles, fills and BMP pictures through an optional QPainter,
 * converting coordinates between the mapping mode's units and device units. Text goes through
 * Text, which takes already broken lines, their widths and the line height from the measuring
 * context. It then either records the extent in m_measured (measuring) or paints each line at its
 * baseline. PrintInRegion and PrintAt wrap Text in SaveState and RestoreState so their changes to
 * fill flags and the working box do not last, except that PrintAt carries a measured box past the
 * restore. Without a painter, drawing calls return early while measuring still works.
 */
#include "print/PagePrinter.h"

#include "core/Bitmap.h"
#include "print/MeasureContext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

// The window extent of anisotropic mode: coordinates 0 to 1000 span the page rectangle's right and
// bottom.
constexpr int kAnisotropicExtent = 1000;

QColor Colour(quint32 value)
{
    // Red is the low byte, green the next, blue the third, and the high byte is ignored; 0x0000FF
    // is red and 0xFF0000 is blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The brush the fill flags choose; none when they choose none.
bool FillBrush(int fillFlags, quint32 fillColour, QBrush &brush)
{
    // The first flag set wins, in the order grey, light grey, dark grey, black, solid, so ffGrey |
    // ffBlack gives grey; only ffSolid uses the fill colour.
    if (fillFlags & CPagePrinter::ffGrey)
        brush = QColor(128, 128, 128);
    else if (fillFlags & CPagePrinter::ffLightGrey)
        brush = QColor(192, 192, 192);
    else if (fillFlags & CPagePrinter::ffDarkGrey)
        brush = QColor(64, 64, 64);
    else if (fillFlags & CPagePrinter::ffBlack)
        brush = QColor(Qt::black);
    else if (fillFlags & CPagePrinter::ffSolid)
        brush = Colour(fillColour);
    else
        return false;
    return true;
}

QPen LinePen(const QColor &colour, int width, int penStyle)
{
    // A negative width is clamped to 0, which Qt draws as a cosmetic pen one device pixel wide.
    QPen pen(colour, std::max(0, width));
    // The first dash flag set wins; psCustom gives a dash pattern of 3 on and 5 off, counted in
    // pen widths.
    if (penStyle & CPagePrinter::psDashed)
        pen.setStyle(Qt::DashLine);
    else if (penStyle & CPagePrinter::psDotted)
        pen.setStyle(Qt::DotLine);
    else if (penStyle & CPagePrinter::psDashDot)
        pen.setStyle(Qt::DashDotLine);
    else if (penStyle & CPagePrinter::psDashDotDot)
        pen.setStyle(Qt::DashDotDotLine);
    else if (penStyle & CPagePrinter::psCustom)
        pen.setDashPattern({3, 5});
    // Square ends win over flat ends; with neither flag the ends are round.
    if (penStyle & CPagePrinter::psSquareEnds)
        pen.setCapStyle(Qt::SquareCap);
    else if (penStyle & CPagePrinter::psFlatEnds)
        pen.setCapStyle(Qt::FlatCap);
    else
        pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

CPagePrinter::CPagePrinter(const CPageRect &page, CMeasureContext &dc, QPainter *painter, int mappingMode)
    : m_page(page), m_dc(dc), m_painter(painter), m_mode(mappingMode == kMmAnisotropic ? kMmAnisotropic : kMmText)
{
    // In anisotropic mode the extents and the working box are the 1000 by 1000 window; in text
    // mode they are the page's right and bottom, and the box is the page itself.
    if (m_mode == kMmAnisotropic) {
        m_extentX = m_extentY = kAnisotropicExtent;
        m_state.box = {0, 0, kAnisotropicExtent, kAnisotropicExtent};
    } else {
        m_extentX = page.right;
        m_extentY = page.bottom;
        m_state.box = page;
    }
}

CPagePrinter::~CPagePrinter() = default;

// Anisotropic units: window (0, 0)-(1000, 1000) on a viewport at the page
// rectangle's left and top with its right and bottom as extent.
int CPagePrinter::ToDeviceX(int x) const
{
    // Example: with page left 100 and right 5000, x = 500 maps to 100 + 500 * 5000 / 1000 = 2600;
    // the 64-bit product keeps large coordinates from overflowing.
    return m_mode == kMmText ? x : m_page.left + int(qint64(x) * m_page.right / kAnisotropicExtent);
}
int CPagePrinter::ToDeviceY(int y) const
{
    return m_mode == kMmText ? y : m_page.top + int(qint64(y) * m_page.bottom / kAnisotropicExtent);
}
int CPagePrinter::ToUnitsX(int dx) const
{
    // This converts a distance, not a position, so the page's left is not subtracted: dx = 2500
    // with right 5000 gives 500. A page extent that is not positive leaves the value as it is
    // rather than dividing by it.
    return m_mode == kMmText || m_page.right <= 0 ? dx : int(qint64(dx) * kAnisotropicExtent / m_page.right);
}
int CPagePrinter::ToUnitsY(int dy) const
{
    return m_mode == kMmText || m_page.bottom <= 0 ? dy : int(qint64(dy) * kAnisotropicExtent / m_page.bottom);
}

QRect CPagePrinter::DeviceRect(int top, int left, int bottom, int right) const
{
    const int l = ToDeviceX(left);
    const int t = ToDeviceY(top);
    // Both corners are converted, and the size is their difference, so the edges fall exactly
    // where the same coordinates fall in any other conversion.
    return QRect(l, t, ToDeviceX(right) - l, ToDeviceY(bottom) - t);
}

int CPagePrinter::PointsToUnits(int points) const
{
    // A point is 1/72 inch; the page's height in inches is its bottom over
    // the vertical resolution.
    const qint64 device = qint64(points) * m_dc.DpiY();
    if (m_mode == kMmText)
        return int(device / 72);
    // Example at 300 dpi: 10 points is 3000 / 72 = 41 device units in text mode. In anisotropic
    // mode with bottom 3300 it is 3000000 / 237600 = 12 units.
    return m_page.bottom > 0 ? int(device * kAnisotropicExtent / (72 * qint64(m_page.bottom))) : 0;
}

int CPagePrinter::ExtraLineSpacing(int fontSize) const
{
    // A factor of 1 or less adds nothing; at 1.5 with 10 points in text mode at 300 dpi, the extra
    // room is 41 * 0.5 = 20.
    if (m_state.lineSpacing <= 1.0)
        return 0;
    return int(PointsToUnits(fontSize) * (m_state.lineSpacing - 1.0));
}

void CPagePrinter::SaveState()
{
    m_saved.push_back(m_state);
}

void CPagePrinter::RestoreState()
{
    // A restore without a matching save leaves the state as it is.
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

void CPagePrinter::SetFont(const QString &face, int charSet)
{
    m_state.face = face;
    m_state.charSet = charSet;
    // Clearing the style makes Text build a CFontSpec from this face, the font size and the bold,
    // italic, underline and strike-out flags.
    m_state.style = 0;
}

void CPagePrinter::SetStyleFont(quint16 style, int charSet)
{
    m_state.style = style;
    m_state.charSet = charSet;
}

quint32 CPagePrinter::SetBackColor(quint32 colour)
{
    const quint32 old = m_state.backColour;
    m_state.backColour = colour;
    return old;
}

void CPagePrinter::SetFillColor(quint32 colour)
{
    m_state.fillColour = colour;
}

void CPagePrinter::SetTextColor(quint32 colour)
{
    m_state.textColour = colour;
}

void CPagePrinter::SetLineSpacing(double factor)
{
    m_state.lineSpacing = factor;
}

int CPagePrinter::Text(CPageRect box, int flags, int fontSize, const QString &text, int backgroundMode)
{
    const QRect device = DeviceRect(box.top, box.left, box.bottom, box.right);
    const bool wrap = !(flags & tfSingleLine);
    // A width of at least 1 keeps a degenerate box laid out, one word per line.
    const int boxWidth = std::max(1, device.width());
    std::vector<CTextLine> lines;
    int lineHeight = 0;
    QFont font;
    // A nonzero style takes the style's font, so fontSize and the font flags do not affect the
    // text.
    if (m_state.style) {
        lines = m_dc.LayOutLines(m_state.style, m_state.charSet, text, boxWidth, wrap);
        lineHeight = m_dc.GetLineHeight(m_state.style, m_state.charSet);
        font = m_dc.GetFont(m_state.style, m_state.charSet);
    } else {
        CFontSpec spec;
        spec.face = m_state.face;
        spec.points = fontSize;
        spec.bold = flags & tfBold;
        spec.italic = flags & tfItalic;
        spec.underline = flags & tfUnderline;
        spec.strikeOut = flags & tfStrikeOut;
        lines = m_dc.LayOutLines(spec, text, boxWidth, wrap);
        lineHeight = m_dc.GetLineHeight(spec);
        font = m_dc.GetFont(spec);
    }
    // The height counts whole lines only; the extra line spacing is added by the callers.
    const int textHeight = int(lines.size()) * lineHeight;
    int widest = 0;
    for (const CTextLine &line : lines)
        widest = std::max(widest, line.width);

    int y = device.top();
    // As a device context lays out text: vertical alignment applies to a
    // single line only.
    if (!wrap && (flags & tfVCenter))
        y += (device.height() - lineHeight) / 2;
    else if (!wrap && (flags & tfBottom))
        y = device.top() + device.height() - lineHeight;

    if (flags & tfMeasureOnly) {
        // As CalcTextRect counts it: one line is as wide as its text, several take the box's width
        // or their widest line. The extent goes back to units as differences from the box's
        // corner, so the page offset of anisotropic mode cancels out.
        const int width = lines.size() == 1 ? widest : std::max(boxWidth, widest);
        m_measured = QSize(ToUnitsX(device.left() + width) - ToUnitsX(device.left()),
                           ToUnitsY(device.top() + textHeight) - ToUnitsY(device.top()));
        return m_measured.height();
    }
    if (m_painter) {
        QColor textColour = Colour(m_state.textColour);
        // The filled box uses only the grey and black flags, outlined by a cosmetic black pen;
        // dark grey or black turns the text white unless tfOwnColours is set.
        if (flags & tfFilledBox) {
            QBrush brush(Qt::NoBrush);
            FillBrush(m_state.fillFlags & ~ffSolid, 0, brush);
            m_painter->setPen(QPen(Qt::black, 0));
            m_painter->setBrush(brush);
            m_painter->drawRect(device);
            if ((m_state.fillFlags & (ffDarkGrey | ffBlack)) && !(flags & tfOwnColours))
                textColour = Qt::white;
        }
        // An invalid colour means no background; a solid fill colour comes before the background
        // colour, which is used only with tfOwnColours or background mode 0.
        QColor background;
        if (m_state.fillFlags & ffSolid)
            background = Colour(m_state.fillColour);
        else if ((flags & tfOwnColours) || backgroundMode == 0)
            background = Colour(m_state.backColour);
        m_painter->setFont(font);
        m_painter->setPen(textColour);
        m_painter->setBrush(Qt::NoBrush);
        // Centre alignment wins over right alignment.
        const int align = flags & tfCenter ? tfCenter : flags & tfRight ? tfRight : 0;
        const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine |
                              (flags & tfExpandTabs ? Qt::TextExpandTabs : 0);
        // The lines are broken already: each is drawn at its baseline, where
        // a one-line layout from the top of its box would put it.
        if (m_ascent < 0 || !(font == m_ascentFont)) {
            m_ascentFont = font;
            // The ascent comes from the painter's font on the painter's device, and is kept until
            // a different font is drawn.
            m_ascent = QFontMetricsF(m_painter->font(), m_painter->device()).ascent();
        }
        const qreal ascent = m_ascent;
        int lineTop = y;
        for (const CTextLine &line : lines) {
            int x = device.left();
            if (align == tfCenter)
                x += (device.width() - line.width) / 2;
            else if (align == tfRight)
                x += device.width() - line.width;
            // The background fills only the line's own extent, at least 1 wide, and not the whole
            // box.
            const QRect lineBox(x, lineTop, std::max(1, line.width), lineHeight);
            if (background.isValid())
                m_painter->fillRect(lineBox, background);
            // The text's own room, and some to spare for the last glyph's
            // overhang: nothing is clipped.
            if (flags & tfExpandTabs)
                m_painter->drawText(lineBox.adjusted(0, 0, lineHeight, 0), textFlags, line.text);
            else
                m_painter->drawText(QPointF(lineBox.left(), lineBox.top() + ascent), line.text);
            lineTop += lineHeight;
        }
    }
    // The height is counted from the box's top, so it includes any offset from vertical alignment.
    return ToUnitsY(y + textHeight) - ToUnitsY(device.top());
}

int CPagePrinter::PrintInRegion(CTextRegion *region, int yOffset, int xOffset, int flags, int fontSize,
                                const QString &text)
{
    // A null region prints nothing and uses no height.
    if (!region)
        return 0;
    SaveState();
    // The region's fill flags hold for this text only; RestoreState puts the earlier ones back.
    m_state.fillFlags = region->fillFlags;
    // The box runs from the offset position to the region's own right and bottom.
    const CPageRect box{region->left + xOffset, region->top + yOffset, region->right, region->bottom};
    int used = Text(box, flags, fontSize, text, region->backgroundMode);
    if (flags & tfMeasureOnly) {
        // Measuring sets the region's right and bottom from the offset start, so the region may
        // grow or shrink to fit the text.
        region->right = box.left + m_measured.width();
        region->bottom = box.top + m_measured.height();
    }
    used += ExtraLineSpacing(fontSize);
    RestoreState();
    return used;
}

int CPagePrinter::PrintAt(int y, int x, int flags, int fontSize, const QString &text)
{
    // Text starting beyond the right extent prints nothing and leaves y where it was.
    if (x > m_extentX)
        return y;
    SaveState();
    const CPageRect box{x, y, m_state.box.right, m_state.box.bottom};
    const int height = Text(box, flags, fontSize, text, 1);
    if (flags & tfMeasureOnly)
        m_state.box = {x, y, x + m_measured.width(), y + m_measured.height()};
    const int below = y + height + ExtraLineSpacing(fontSize);
    // Measuring hands the extent over in the working box.
    const CPageRect measuredBox = m_state.box;
    RestoreState();
    // The measured box is set again after the restore so that it outlasts the saved state.
    if (flags & tfMeasureOnly)
        m_state.box = measuredBox;
    return below;
}

void CPagePrinter::Stroke(const QRect &box, int width, int penStyle, bool outline, int fillFlags)
{
    if (!m_painter)
        return;
    QBrush brush(Qt::NoBrush);
    FillBrush(fillFlags, m_state.fillColour, brush);
    // An outline is drawn in the text colour; a fill alone uses no pen and paints with the brush,
    // which may be empty.
    m_painter->setPen(outline ? LinePen(Colour(m_state.textColour), width, penStyle) : QPen(Qt::NoPen));
    m_painter->setBrush(brush);
    if (outline)
        m_painter->drawRect(box);
    else
        m_painter->fillRect(box, brush);
}

void CPagePrinter::DrawLine(int top, int left, int bottom, int right, int width, int penStyle)
{
    if (!m_painter)
        return;
    // The width is converted as a distance, the device x of width less that of 0.
    m_painter->setPen(LinePen(Colour(m_state.textColour), ToDeviceX(width) - ToDeviceX(0), penStyle));
    m_painter->drawLine(QPoint(ToDeviceX(left), ToDeviceY(top)), QPoint(ToDeviceX(right), ToDeviceY(bottom)));
}

void CPagePrinter::DrawRect(int top, int left, int bottom, int right, int width, int fillFlags, int penStyle)
{
    Stroke(DeviceRect(top, left, bottom, right), ToDeviceX(width) - ToDeviceX(0), penStyle, true, fillFlags);
}

void CPagePrinter::FillRect(int top, int left, int bottom, int right, int fillFlags, int penStyle)
{
    QBrush brush;
    // Flags that choose no brush draw nothing.
    if (!FillBrush(fillFlags, m_state.fillColour, brush))
        return;
    Stroke(DeviceRect(top, left, bottom, right), 0, penStyle, false, fillFlags);
}

CTextRegion *CPagePrinter::CreateRegion(int top, int left, int bottom, int right, int fillFlags)
{
    // A box that does not fit the page is neither filled nor kept.
    if (!FitsPage(top, left, bottom, right))
        return nullptr;
    auto region = std::make_unique<CTextRegion>();
    region->top = top;
    region->left = left;
    region->bottom = bottom;
    region->right = right;
    region->fillFlags = fillFlags;
    // The region is filled when it is made, before any text is printed into it.
    FillRect(top, left, bottom, right, fillFlags, 0);
    // The printer owns its regions, so the returned pointer is valid for as long as the printer
    // lives.
    m_regions.push_back(std::move(region));
    return m_regions.back().get();
}

bool CPagePrinter::DrawImage(int top, int left, int bottom, int right, const QString &file)
{
    if (!m_painter)
        return false;
    const QRect box = DeviceRect(top, left, bottom, right);
    // The drawing gets device coordinates, with right and bottom as the first coordinates outside
    // the box.
    CLogoDrawing drawing{m_painter, box.left(), box.top(), box.left() + box.width(), box.top() + box.height(), file};
    return DrawLogoDib(drawing);
}
