/*
 * Tests the favourites helpers without any pane: label formatting per name pattern, resolving
 * stored file paths, and appending, writing and finding favorite entries in a settings document.
 */
#include "catalog/Favorites.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Favorites, LabelsOfThePatterns)
{
    // Pattern 0 puts the number first, 1 the date as year.month.day, and 2 the customer; the
    // fields are joined with hyphens.
    const struct
    {
        int pattern;
        const char *label;
    } labels[] = {{0, "12-2026.3.4-SIA Koks"}, {1, "2026.3.4-12-SIA Koks"}, {2, "SIA Koks-12-2026.3.4"}};
    for (const auto &l : labels)
        EXPECT_EQ(FormatFavoriteLabel(l.pattern, "12", "2026", "3", "4", "SIA Koks"), QString::fromUtf8(l.label))
            << l.pattern;
}

TEST(Favorites, ResolvedPaths)
{
    // Relative paths are resolved against this folder; the cases append to it directly, so it must
    // end in a separator.
    const QString program = GetModuleFolderPath();
    const struct
    {
        const char *stored;
        QString resolved;
    } cases[] = {
        {"/home/a/Tāme.vrv", QStringLiteral("/home/a/Tāme.vrv")},
        {"C:\\Tames\\a.vrv", QStringLiteral("C:\\Tames\\a.vrv")},
        {"\\\\server\\a.vrv", QStringLiteral("\\\\server\\a.vrv")},
        {"samples/Mix.vrv", program + QStringLiteral("samples/Mix.vrv")},
        {"samples\\Mix.vrv", program + QStringLiteral("samples/Mix.vrv")},
    };
    // Unix, drive and UNC absolute paths come back as stored; a relative path is joined to the
    // program folder with its backslashes turned into slashes.
    for (const auto &c : cases)
        EXPECT_EQ(ResolveFilePath(QString::fromUtf8(c.stored)), c.resolved) << c.stored;
}

TEST(Favorites, EntriesOfAFileComparedAsTextAndWrittenFromTheDocument)
{
    const XmlDocPtr settings = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(settings.get(), "<settings><defaults/></settings>"));
    // Passing false does not create the list, so a settings document without one yields a null
    // node.
    EXPECT_FALSE(FavoritesList(*settings, false));
    const QString odd = QStringLiteral("/tmp/O'Brien \"x\".vrv");
    pugi::xml_node first = AppendFavorite(*settings);
    ASSERT_TRUE(first);
    const XmlDocPtr estimate = MakeXmlDoc();
    ASSERT_TRUE(
        XmlLoadXml(estimate.get(), "<data_file type=\"standart\"><document nr=\"5\" year=\"2026\"/></data_file>"));
    // Writing copies the document's fields into the entry; fields the document lacks get defaults,
    // 0 for the day and a hyphen for the customer.
    WriteFavorite(first, odd, 1, *estimate);
    EXPECT_EQ(XmlAttr(first, "nr"), QStringLiteral("5"));
    EXPECT_EQ(XmlAttr(first, "day"), QStringLiteral("0"));
    EXPECT_EQ(XmlAttr(first, "customer"), QStringLiteral("-"));
    pugi::xml_node second = AppendFavorite(*settings);
    WriteFavorite(second, odd.toUpper(), 1, *estimate);
    // Each appended entry gets its own id, read here as the leading integer of the attribute.
    const int firstId = LeadingInt(XmlAttr(first, "id"));
    EXPECT_NE(firstId, LeadingInt(XmlAttr(second, "id")));
    EXPECT_EQ(FindFavorite(*settings, firstId), first);

    // Letter case tells files apart; the entry itself can be left out.
    EXPECT_EQ(FindFavoritesOfFile(*settings, odd).size(), 1u);
    // With the first entry excluded nothing is left, because the second entry's upper-case path
    // does not match.
    EXPECT_TRUE(FindFavoritesOfFile(*settings, odd, firstId).empty());
}

} // namespace
