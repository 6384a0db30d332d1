// Printouts of the default scenarios read back from their PDF text boxes:
// no text runs into another, a caption over several header rows stays
// inside them, no page goes out with only its header and footer, and the
// acts' figures agree with one another.
#include "PluginTestSupport.h"

#include "app/CommandLine.h"
#include "common/PdfText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

using PdfPage = std::vector<PdfWord>;

const QString kSample = QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv");

class PrintedPagesTest : public CPluginTest
{
protected:
    void SetUp() override
    {
        CPluginTest::SetUp();
        m_folder = MakeTestDir(QStringLiteral("printed-pages"));
    }

    // The command's output, or empty with the failure recorded.
    QString Command(QStringList arguments)
    {
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int status = RunPrintCommand(arguments, outStream, errStream);
        outStream.flush();
        errStream.flush();
        EXPECT_EQ(status, 0) << qPrintable(arguments.join(QLatin1Char(' '))) << ": " << qPrintable(err);
        return status == 0 ? out : QString();
    }

    // The file printed through "<scenario>:<profile>" into a PDF of the
    // test's folder; its path.
    QString Print(const QString &file, const QString &printout, const QString &name, int kind = 0)
    {
        const QString pdf = m_folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
        QStringList arguments{QStringLiteral("--print"), printout, QStringLiteral("--pdf"), pdf};
        if (kind)
            arguments << QStringLiteral("--kind") << QString::number(kind);
        Command(arguments << file);
        return pdf;
    }

    // A copy of the file with one text replaced.
    QString Edited(const QString &file, const QByteArray &from, const QByteArray &to, const QString &name)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(file);
        QByteArray xml = in.readAll();
        EXPECT_TRUE(xml.contains(from)) << from.constData();
        xml.replace(from, to);
        const QString path = m_folder + QLatin1Char('/') + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(xml);
        return path;
    }

    QString m_folder;
};

bool Overlap(const QRectF &a, const QRectF &b)
{
    // Boxes that merely touch do not run into each other.
    const QRectF common = a.intersected(b);
    return common.width() > 0.3 && common.height() > 0.3;
}

// "page n: a / b" for every two words whose boxes overlap: words of one
// line stand side by side, so any overlap is one text printed over another.
QStringList Overlaps(const std::vector<PdfPage> &pages)
{
    QStringList found;
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t i = 0; i < pages[p].size(); ++i)
            for (size_t k = i + 1; k < pages[p].size(); ++k) {
                const PdfWord &a = pages[p][i];
                const PdfWord &b = pages[p][k];
                if (Overlap(a.box, b.box))
                    found << QStringLiteral("page %1: \"%2\" (%3, %4) / \"%5\" (%6, %7)")
                                 .arg(p + 1)
                                 .arg(a.text)
                                 .arg(a.box.top())
                                 .arg(a.box.bottom())
                                 .arg(b.text)
                                 .arg(b.box.top())
                                 .arg(b.box.bottom());
            }
    return found;
}

bool SameBand(const QRectF &a, const QRectF &b)
{
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// The words of a page that belong to neither the page footer (the page
// number and identification line) nor the page header (the title line at
// the top of the page).
QStringList BodyWords(const PdfPage &page, const QString &title)
{
    std::vector<QRectF> framing;
    const PdfWord *top = nullptr;
    for (const PdfWord &word : page) {
        if (word.text == QLatin1String("Lappuse") || word.text == QLatin1String("Velm,"))
            framing.push_back(word.box);
        if (!top || word.box.top() < top->box.top())
            top = &word;
    }
    if (top) {
        QString line;
        for (const PdfWord &word : page)
            if (SameBand(word.box, top->box))
                line += word.text + QLatin1Char(' ');
        if (line.startsWith(title))
            framing.push_back(top->box);
    }
    QStringList body;
    for (const PdfWord &word : page)
        if (std::none_of(framing.begin(), framing.end(), [&](const QRectF &f) { return SameBand(word.box, f); }))
            body << word.text;
    return body;
}

// Where a page shows the caption "Resursa cena" over the header rows: the
// caption's box, the top of the first header row's captions ("Kods") and
// the top of the numbering row below the header rows. False when the page
// has no such caption.
struct CaptionBand
{
    QRectF caption;
    double rowsTop = 0;
    double numbersTop = 0;
};

bool FindCaptionBand(const PdfPage &page, CaptionBand &band)
{
    const auto resursa = std::find_if(page.begin(), page.end(), [](const PdfWord &w) { return w.text == "Resursa"; });
    if (resursa == page.end())
        return false;
    band.caption = resursa->box;
    for (const PdfWord &word : page)
        if (word.text == QLatin1String("cena") && word.box.left() < resursa->box.right() &&
            resursa->box.left() < word.box.right() && std::abs(word.box.top() - resursa->box.top()) < 30)
            band.caption |= word.box;
    const PdfWord *kods = nullptr;
    for (const PdfWord &word : page)
        if (word.text == QLatin1String("Kods") && std::abs(word.box.top() - resursa->box.top()) < 30)
            kods = &word;
    if (!kods)
        return false;
    band.rowsTop = kods->box.top();
    band.numbersTop = 1e9;
    for (const PdfWord &word : page)
        if (word.text == QLatin1String("1") && word.box.top() > kods->box.bottom())
            band.numbersTop = std::min(band.numbersTop, word.box.top());
    return true;
}

struct CPrintout
{
    QString printout;
    QString name;
};

// The scenarios and profiles the sample lists, as "<scenario>:<profile>".
std::vector<CPrintout> ListedPrintouts(const QString &listing)
{
    std::vector<CPrintout> printouts;
    QString scenario;
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!line.startsWith(QLatin1Char('\t')))
            scenario = fields.value(0);
        else if (fields.size() >= 3)
            printouts.push_back({scenario + QLatin1Char(':') + fields[1], scenario + QLatin1Char('_') + fields[1]});
    }
    return printouts;
}

// Every amount after the text up to the currency, in cents; the amount's
// digit groups may be split by spaces.
std::vector<qint64> Amounts(const QString &text, const QString &before)
{
    std::vector<qint64> cents;
    const QRegularExpression pattern(QRegularExpression::escape(before) +
                                     QStringLiteral("\\s*(-?[0-9][0-9 ]*)[.,]([0-9]{2})\\b"));
    for (auto match = pattern.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        QString whole = m.captured(1);
        whole.remove(QLatin1Char(' '));
        const qint64 value = std::abs(whole.toLongLong()) * 100 + m.captured(2).toLongLong();
        cents.push_back(whole.startsWith(QLatin1Char('-')) ? -value : value);
    }
    return cents;
}

// The text of every page, blanks collapsed.
QString AllText(const QString &pdf)
{
    QString text;
    for (int page = 1; page <= PdfPageCount(pdf); ++page)
        text += PdfPageText(pdf, page) + QLatin1Char(' ');
    return text.simplified();
}

} // namespace

TEST_F(PrintedPagesTest, CustomHeaderAndFooterLinesKeepToTheirOwnRoom)
{
    // Portrait, three categories of twelve works: pages 2 on carry the page
    // header with its custom line in an 11-point style, and every page two
    // custom footer lines, a long one in the 14-point title style above one
    // in the 9-point default, both larger than the 7-point page number line.
    const QString fixture = TestDataPath(QStringLiteral("estimate_headers.vrv"));
    for (const QString printout : {QStringLiteral("Report:0"), QStringLiteral("ReportLBN:1")}) {
        const QString name = QStringLiteral("custom-lines-") + QString(printout).replace(':', '_');
        const QString pdf = Print(fixture, printout, name);
        const std::vector<PdfPage> pages = PdfPageWords(pdf);
        ASSERT_GE(pages.size(), 2u) << qPrintable(printout);
        const QString second = PdfPageText(pdf, 2);
        EXPECT_TRUE(second.contains(QStringLiteral("Galvenes rinda: būvdarbu tāme"))) << qPrintable(second);
        EXPECT_TRUE(second.contains(QStringLiteral("Kājenes augšējā rinda"))) << qPrintable(second);
        EXPECT_TRUE(second.contains(QStringLiteral("Kājenes rinda"))) << qPrintable(second);
        EXPECT_TRUE(second.contains(QStringLiteral("Lappuse 2 no"))) << qPrintable(second);
        const QStringList overlaps = Overlaps(pages);
        EXPECT_TRUE(overlaps.isEmpty()) << qPrintable(printout) << "\n" << qPrintable(overlaps.join(QLatin1Char('\n')));
        SavePdfPageImage(pdf, 2, name + QStringLiteral("-page2"));
    }
}

TEST_F(PrintedPagesTest, EveryPrintoutOfTheSampleHasABodyOnEveryPageAndNoTextOverAnother)
{
    const std::vector<CPrintout> printouts =
        ListedPrintouts(Command({QStringLiteral("--print"), QStringLiteral("list"), kSample}));
    ASSERT_GE(printouts.size(), 6u);
    const QString portrait = Edited(kSample, R"(PageLayoutOrientation="2")", R"(PageLayoutOrientation="1")",
                                    QStringLiteral("sample_portrait.vrv"));
    int captions = 0;
    for (const auto &[file, orientation] :
         {std::pair{kSample, QStringLiteral("landscape")}, std::pair{portrait, QStringLiteral("portrait")}})
        for (const CPrintout &p : printouts) {
            const QString what = p.printout + QLatin1Char(' ') + orientation;
            const QString pdf = Print(file, p.printout, p.name + QLatin1Char('-') + orientation);
            const std::vector<PdfPage> pages = PdfPageWords(pdf);
            ASSERT_FALSE(pages.empty()) << qPrintable(what);
            const int count = int(pages.size());
            for (int n = 1; n <= count; ++n) {
                const PdfPage &page = pages[size_t(n - 1)];
                EXPECT_FALSE(BodyWords(page, QStringLiteral("Tāme Nr. 12/2024")).isEmpty())
                    << qPrintable(what) << ": page " << n << " holds only its header and footer";
                // The page number line counts the pages printed.
                const QString text = PdfPageText(pdf, n);
                EXPECT_TRUE(text.contains(QStringLiteral("Lappuse %1 no %2").arg(n).arg(count)))
                    << qPrintable(what) << ": page " << n << "\n"
                    << qPrintable(text);

                CaptionBand band;
                if (FindCaptionBand(page, band)) {
                    ++captions;
                    EXPECT_GE(band.caption.top(), band.rowsTop - 0.5)
                        << qPrintable(what) << ": page " << n << ", \"Resursa cena\" above the header rows";
                    EXPECT_LE(band.caption.bottom(), band.numbersTop + 0.5)
                        << qPrintable(what) << ": page " << n << ", \"Resursa cena\" below the header rows";
                }
            }
            const QStringList overlaps = Overlaps(pages);
            EXPECT_TRUE(overlaps.isEmpty()) << qPrintable(what) << "\n" << qPrintable(overlaps.join(QLatin1Char('\n')));
            // The detailed standard and LBN printouts, for the eye.
            if (p.printout == QLatin1String("0:1") || p.printout == QLatin1String("10:1")) {
                SavePdfPageImage(pdf, 1, QStringLiteral("sample-") + p.name + QLatin1Char('-') + orientation);
                SavePdfPageImage(pdf, count,
                                 QStringLiteral("sample-") + p.name + QLatin1Char('-') + orientation +
                                     QStringLiteral("-last"));
            }
        }
    // The detailed standard and LBN printouts show the caption.
    EXPECT_GT(captions, 0);
}

TEST_F(PrintedPagesTest, ActsStateTheFiguresOfTheirOwnHeaderAndTotals)
{
    // Works 100.00 and, switched on on 10 March, 100.00; overheads 10 %
    // and a fixed sum of 50.00; VAT 21 %. Two acceptance acts (February
    // 150.00, March 100.00) and a change act over March.
    const QString fixture = TestDataPath(QStringLiteral("estimate_fixed_acts.vrv"));

    const QString acceptance = Print(fixture, QStringLiteral("Report:0"), QStringLiteral("acts-acceptance"), 301);
    SavePdfPageImage(acceptance, PdfPageCount(acceptance), QStringLiteral("acts-acceptance-last"));
    const QString act = AllText(acceptance);
    const std::vector<qint64> previous =
        Amounts(act, QStringLiteral("Izpildīts iepriekšējos periodos (ieskaitot PVN 21%)"));
    const std::vector<qint64> current = Amounts(act, QStringLiteral("Apmaksai par tekošo periodu (ieskaitot PVN 21%)"));
    const std::vector<qint64> remaining = Amounts(act, QStringLiteral("Atlikums (ieskaitot PVN 21%)"));
    ASSERT_EQ(previous.size(), 1u) << qPrintable(act);
    ASSERT_EQ(current.size(), 1u) << qPrintable(act);
    ASSERT_EQ(remaining.size(), 1u) << qPrintable(act);
    EXPECT_EQ(previous[0], 15000);
    EXPECT_EQ(current[0], 10000);
    EXPECT_EQ(Amounts(act, QStringLiteral("Iepriekš izpildīts par")), previous) << qPrintable(act);
    EXPECT_EQ(Amounts(act, QStringLiteral("šajā periodā")), current) << qPrintable(act);
    EXPECT_EQ(Amounts(act, QStringLiteral("atlikums")), remaining) << qPrintable(act);

    const QString changes = Print(fixture, QStringLiteral("ReportDocChanges:0"), QStringLiteral("acts-change"), 302);
    SavePdfPageImage(changes, PdfPageCount(changes), QStringLiteral("acts-change-last"));
    const QString change = AllText(changes);
    const std::vector<qint64> before = Amounts(change, QStringLiteral("sastādīja:"));
    const std::vector<qint64> after = Amounts(change, QStringLiteral("no 2024.3.31 sastāda:"));
    const std::vector<qint64> difference = Amounts(change, QStringLiteral("izmaiņas sastāda:"));
    ASSERT_EQ(before.size(), 1u) << qPrintable(change);
    ASSERT_EQ(after.size(), 1u) << qPrintable(change);
    ASSERT_EQ(difference.size(), 1u) << qPrintable(change);
    EXPECT_LT(before[0], after[0]);
    EXPECT_EQ(difference[0], after[0] - before[0]) << qPrintable(change);
}
