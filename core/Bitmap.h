#pragma once

#include <QImage>
#include <QString>

class QIODevice;
class QPainter;

// BMP pictures: the user's logo and watermark on printed pages. A file is
// outside input: anything the reader does not fully understand, or whose
// header promises more pixels than the file holds, is refused before any
// pixel memory is taken.

// Reads a BMP file with or without its "BM" file header: 12- and 40-byte
// headers, 1, 4, 8, 16, 24 and 32 bits, colour tables, bit fields of 16 and
// 32 bits, rows bottom-up or top-down. A null image when refused.
QImage ReadBmpImage(QIODevice &file);
QImage ReadBmpFile(const QString &path);

// What a caller asks DrawLogoDib to draw, and where.
struct CLogoDrawing
{
    QPainter *painter = nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QString fileName;
};

// Draws the whole picture stretched into the box (left, top, right,
// bottom); right and bottom are then the box's width and height. False,
// with nothing drawn, when the file cannot be read or is refused.
bool DrawLogoDib(CLogoDrawing &drawing);
