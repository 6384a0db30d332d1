/*
 * Checks the QFont that CreateStyleFont builds from a print style: family, pixel size at a device
 * resolution, weight, italic and underline all follow the style. The shipped style faces and Arial
 * must resolve to installed Liberation fonts that have every Latvian letter. A bold style must
 * measure wider than its plain twin.
 */
#include "records/PrintStyles.h"

#include "core/XmlHelpers.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Parses an XML string into a new document and records a test failure if the parse fails.
XmlDocPtr Parse(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(doc->load_string(xml));
    return doc;
}

const QString kLatvianLetters = QStringLiteral("āčēģīķļņšūžĀČĒĢĪĶĻŅŠŪŽ");

} // namespace

TEST(PrintStyleFont, FollowsTheStyleAtTheDeviceResolution)
{
    CPrintStyles styles;
    styles.SetBuiltInStyles(nullptr);
    // Custom styles replace the built-ins for TITLE, ITEM and FOOTER, while HEADER keeps its
    // built-in face and size.
    styles.LoadCustomStyles(Parse(R"(<settings>
      <style id='TITLE' name='Liberation Serif' size='14' bold='1' italic='1' underline='1'/>
      <style id='ITEM' name='Liberation Sans' size='11' bold='2'/>
      <style id='FOOTER' name='A face name much longer than thirty-one characters' size='7'/>
    </settings>)"),
                            false);
    const struct
    {
        quint16 style;
        int resolution;
        const char *family;
        int pixels;
        bool bold;
        bool italic;
        bool underline;
    } cases[] = {
        {PrintStyle::TITLE, 600, "Liberation Serif", 117, true, true, true},
        // 11 * 300 / 72 = 45.83 and 10 * 96 / 72 = 13.33: rounded to the nearest pixel.
        {PrintStyle::ITEM, 300, "Liberation Sans", 46, false, false, false},
        {PrintStyle::HEADER, 96, "Arial", 13, false, false, false},
        {PrintStyle::FOOTER, 72, "A face name much longer than th", 7, false, false, false},
    };
    // Pixel size is the point size times the resolution over 72, so TITLE gives 14 * 600 / 72 =
    // 116.67, rounded to 117. bold='2' yields normal weight, and the long FOOTER name is cut to
    // its first 31 characters.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        const QFont font = CreateStyleFont(c.style, 186, c.resolution, styles);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.pixelSize(), c.pixels);
        EXPECT_EQ(font.weight(), c.bold ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_FALSE(font.strikeOut());
    }
}

// The faces the shipped styles and the default name stand for must be real
// fonts that print Latvian text.
TEST(PrintStyleFont, ShippedFacesResolveToFontsWithLatvianLetters)
{
    CPrintStyles styles;
    QSet<QString> faces = {QStringLiteral("Arial")};
    // Scans every nonzero 16-bit id and adds the font face of each id that has a style name.
    for (int id = 1; id < 0x10000; ++id)
        if (!styles.GetStyleName(quint16(id)).isEmpty())
            faces.insert(styles.GetFontName(quint16(id)));
    ASSERT_GT(faces.size(), 1) << "the shipped style values were not found";

    for (const QString &face : faces) {
        SCOPED_TRACE(face.toStdString());
        QFont font(face);
        font.setPixelSize(40);
        const QFontInfo info(font);
        EXPECT_TRUE(info.family().startsWith(QLatin1String("Liberation"))) << info.family().toStdString();
        const QFontMetricsF metrics(font);
        for (const QChar letter : kLatvianLetters)
            EXPECT_TRUE(metrics.inFont(letter)) << QString(letter).toStdString();
    }
}

TEST(PrintStyleFont, BoldStyleIsWiderThanItsPlainTwin)
{
    CPrintStyles styles;
    const QFont plain = CreateStyleFont(PrintStyle::GENERAL, 186, 600, styles);
    const QFont bold = CreateStyleFont(PrintStyle::GENERAL_B, 186, 600, styles);
    // With equal pixel sizes, a wider advance can come only from the bold weight.
    ASSERT_EQ(plain.pixelSize(), bold.pixelSize());
    const QString text = QStringLiteral("Tāmes kopsumma ar PVN");
    EXPECT_GT(QFontMetricsF(bold).horizontalAdvance(text), QFontMetricsF(plain).horizontalAdvance(text));
    EXPECT_EQ(QFontInfo(bold).weight(), QFont::Bold);
}
