#pragma once

#include <QRectF>
#include <QString>
#include <vector>

// Reading back a printout: the text of one page of a PDF file as
// pdftotext lays it out (null when the tool fails), and the page as a PNG
// in printouts/ of the build tree for a person to look at.
QString PdfPageText(const QString &pdf, int page);
// The number of pages; 0 when the file cannot be read.
int PdfPageCount(const QString &pdf);
// The PNG's path, empty when none was written.
QString SavePdfPageImage(const QString &pdf, int page, const QString &name);

// A word of a page as pdftotext places it: its box in points from the
// page's top left.
struct PdfWord
{
    QString text;
    QRectF box;
};
// The words of every page, in reading order; empty when the tool fails.
std::vector<std::vector<PdfWord>> PdfPageWords(const QString &pdf);
