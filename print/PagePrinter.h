#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class CMeasureContext;
class QPainter;

// A rectangle as the page layout counts it: right and bottom are the first
// coordinates outside, so the width is right - left.
struct CPageRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const CPageRect &) const = default;
};

// A box on the page that text is printed into; the page printer keeps the
// regions of its page.
struct CTextRegion
{
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
    int fillFlags = 0;
    // 0 opaque; 1 and 2 transparent; 3 and more transparent, with a white
    // background colour while its text is drawn.
    int backgroundMode = 1;
};

// The drawing layer of the print job: one page, or one pagination run,
// drawn through a painter on a printer, a PDF or a preview image (none:
// only measuring). It keeps a drawing state (font, text flags, colours,
// line spacing, the working box), converts coordinates and prints text in
// boxes and regions, lines, rectangles, fills and pictures. Text is laid
// out by the measuring context, so it takes on the page the room that
// pagination measured for it. Texts are plain strings, never formats.
class CPagePrinter
{
public:
    // Mapping modes: device units, or thousandths of the page rectangle.
    enum { kMmText = 1, kMmAnisotropic = 8 };

    // Text flags.
    enum : int {
        tfBold = 0x1,
        tfItalic = 0x2,
        tfUnderline = 0x4,
        tfStrikeOut = 0x8,
        // The box is drawn as a filled rectangle first.
        tfFilledBox = 0x10,
        tfRight = 0x40,
        tfCenter = 0x80,
        tfExpandTabs = 0x100,
        tfSingleLine = 0x200,
        tfNoClip = 0x400,
        tfVCenter = 0x800,
        // The box receives the text's extent; nothing is drawn.
        tfMeasureOnly = 0x1000,
        tfBottom = 0x2000,
        // Text colour over the background colour.
        tfOwnColours = 0x4000,
        tfDefault = tfSingleLine | tfNoClip,
    };
    // Fill flags.
    enum : int { ffGrey = 0x1, ffLightGrey = 0x2, ffDarkGrey = 0x4, ffBlack = 0x8, ffSolid = 0x10 };
    // Pen styles of lines.
    enum : int {
        psDotted = 0x1,
        psDashed = 0x2,
        psDashDot = 0x10,
        psDashDotDot = 0x20,
        psCustom = 0x40,
        psSquareEnds = 0x200,
        psFlatEnds = 0x400,
    };

    // Any mapping mode but kMmAnisotropic counts as kMmText.
    CPagePrinter(const CPageRect &page, CMeasureContext &dc, QPainter *painter, int mappingMode = kMmText);
    ~CPagePrinter();
    CPagePrinter(const CPagePrinter &) = delete;
    CPagePrinter &operator=(const CPagePrinter &) = delete;

    // Text in the region's box from the offsets on; the height used, with
    // the extra line spacing. Measuring sets the region's right and bottom
    // to the text's extent.
    int PrintInRegion(CTextRegion *region, int yOffset, int xOffset, int flags, int fontSize, const QString &text);
    // Text from (x, y) in the working box; the y below it, with the extra
    // line spacing. Nothing beyond the page's right extent.
    int PrintAt(int y, int x, int flags, int fontSize, const QString &text);

    void SetFont(const QString &face, int charSet);
    // The style's font (face, size, bold, italic, underline) for the
    // following text: the one pagination measured with.
    void SetStyleFont(quint16 style, int charSet);
    // Colours as red + green * 256 + blue * 65536.
    quint32 SetBackColor(quint32 colour);
    void SetFillColor(quint32 colour);
    void SetTextColor(quint32 colour);
    void SetLineSpacing(double factor);

    void DrawLine(int top, int left, int bottom, int right, int width, int penStyle);
    void DrawRect(int top, int left, int bottom, int right, int width, int fillFlags, int penStyle);
    void FillRect(int top, int left, int bottom, int right, int fillFlags, int penStyle);
    // Null (and nothing kept) for a box that starts left of or above the
    // page or ends beyond its extents; the region is filled by its flags.
    CTextRegion *CreateRegion(int top, int left, int bottom, int right, int fillFlags);
    // Whether CreateRegion would take the box.
    bool FitsPage(int top, int left, int bottom, int right) const
    {
        return top >= 0 && left >= 0 && right <= m_extentX && bottom <= m_extentY;
    }
    // A BMP file stretched into the box; false, drawing nothing, when it
    // cannot be read.
    bool DrawImage(int top, int left, int bottom, int right, const QString &file);

    // The drawing state around an operation; saves nest.
    void SaveState();
    void RestoreState();

    CPageRect WorkingBox() const { return m_state.box; }
    // Right and bottom: the largest coordinates of the page.
    int ExtentX() const { return m_extentX; }
    int ExtentY() const { return m_extentY; }
    int MappingMode() const { return m_mode; }
    // Extra room a text takes below itself at the current spacing.
    int ExtraLineSpacing(int fontSize) const;
    // A point size in the units of the mapping mode, vertically.
    int PointsToUnits(int points) const;
    int RegionCount() const { return int(m_regions.size()); }

private:
    struct CDrawState
    {
        CPageRect box;
        QString face = QStringLiteral("Arial");
        int charSet = 1;
        quint16 style = 0;
        int fontSize = 10;
        int textFlags = tfDefault;
        int fillFlags = 0;
        int penStyle = 0;
        quint32 fillColour = 0xFFFFFF;
        quint32 textColour = 0;
        quint32 backColour = 0xFFFFFF;
        double lineSpacing = 1.0;
    };

    // The text in the box (units of the mapping mode); its height, and
    // with measuring its extent in the box.
    int Text(CPageRect box, int flags, int fontSize, const QString &text, int backgroundMode);
    int ToDeviceX(int x) const;
    int ToDeviceY(int y) const;
    int ToUnitsX(int dx) const;
    int ToUnitsY(int dy) const;
    QRect DeviceRect(int top, int left, int bottom, int right) const;
    void Stroke(const QRect &box, int width, int penStyle, bool asLine, int fillFlags);

    CPageRect m_page;
    CMeasureContext &m_dc;
    QPainter *m_painter;
    int m_mode;
    int m_extentX;
    int m_extentY;
    CDrawState m_state;
    // The extent of the last measured text.
    QSize m_measured;
    std::vector<CDrawState> m_saved;
    std::vector<std::unique_ptr<CTextRegion>> m_regions;
    // The ascent of the font last drawn with: a page draws thousands of
    // cells in a few fonts, and font metrics are costly to make.
    QFont m_ascentFont;
    qreal m_ascent = -1;
};
