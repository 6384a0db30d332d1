/*
 * Reads PDFs for tests through the pdftotext, pdfinfo and pdftoppm command-line tools, run as
 * child processes. Run is the shared step: it waits up to a minute and treats a timeout, a crash
 * or a non-zero exit as failure. Each function turns that failure into an empty result or 0. Page
 * numbers go straight to the tools' -f and -l options, which count the first page as 1.
 */
#include "common/PdfText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

bool Run(const QString &program, const QStringList &arguments, QByteArray *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // Output is read only after success, so on failure *out is left untouched.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

} // namespace

QString PdfPageText(const QString &pdf, int page)
{
    QByteArray out;
    const QString number = QString::number(page);
    // -layout keeps the page's columns as spacing; "-" sends the text to standard output.
    if (!Run(QStringLiteral("pdftotext"),
             {QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf,
              QStringLiteral("-")},
             &out))
        return {};
    return QString::fromUtf8(out);
}

int PdfPageCount(const QString &pdf)
{
    QByteArray out;
    if (!Run(QStringLiteral("pdfinfo"), {pdf}, &out))
        return 0;
    // pdfinfo prints a line such as "Pages:          3", from which 3 is taken; without such a
    // line the count is 0.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(out));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString SavePdfPageImage(const QString &pdf, int page, const QString &name)
{
    const QString folder = QStringLiteral(VELM_BUILD_DIR "/printouts");
    QDir().mkpath(folder);
    const QString base = folder + QLatin1Char('/') + name;
    const QString number = QString::number(page);
    // -singlefile makes pdftoppm write base plus ".png" with no page suffix, at 60 dpi.
    if (!Run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
              QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, base}))
        return {};
    // The path is returned only when the image file really exists.
    return QFile::exists(base + QStringLiteral(".png")) ? base + QStringLiteral(".png") : QString();
}

std::vector<std::vector<PdfWord>> PdfPageWords(const QString &pdf)
{
    QByteArray out;
    // -bbox makes pdftotext emit XHTML with one page element per page and one word element per
    // word, carrying xMin, yMin, xMax and yMax.
    if (!Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &out))
        return {};
    std::vector<std::vector<PdfWord>> pages;
    QXmlStreamReader xml(out);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("page")) {
            pages.emplace_back();
        } else if (name == QLatin1String("word") && !pages.empty()) {
            const QXmlStreamAttributes a = xml.attributes();
            const auto value = [&](const char *attribute) { return a.value(QLatin1String(attribute)).toDouble(); };
            PdfWord word;
            word.box = QRectF(QPointF(value("xMin"), value("yMin")), QPointF(value("xMax"), value("yMax")));
            // readElementText consumes the word's end tag, so the loop continues with the next
            // element.
            word.text = xml.readElementText();
            pages.back().push_back(word);
        }
    }
    // A malformed document gives no pages at all rather than the pages read so far.
    if (xml.hasError())
        return {};
    return pages;
}
