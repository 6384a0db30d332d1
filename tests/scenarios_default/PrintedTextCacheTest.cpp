// The report's cache of printed names and units: one entry per text,
// language and kind, found again from any copy of the text, and kept in
// place while the cache grows.
#include "scenarios/default/PrintedTextCache.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

TEST(PrintedTextCache, OneEntryPerTextLanguageAndKindWhereverTheTextLies)
{
    CPrintedTextCache cache;
    bool made = false;
    cache.Find("Betons B25", 1062, 1, made) = QStringLiteral("concrete");
    EXPECT_TRUE(made);

    // The same text elsewhere in memory is the same entry.
    const std::string copy = "Betons B25";
    QString &again = cache.Find(copy.c_str(), 1062, 1, made);
    EXPECT_FALSE(made);
    EXPECT_EQ(again, QStringLiteral("concrete"));

    // Another language, another kind, a text that only begins alike, or one
    // of another length after the same eight bytes: entries of their own.
    for (const auto &[text, lcid, type] : std::vector<std::tuple<const char *, int, int>>{{"Betons B25", 1033, 1},
                                                                                          {"Betons B25", 1062, 2},
                                                                                          {"Betons B2", 1062, 1},
                                                                                          {"Betons B250", 1062, 1},
                                                                                          {"", 1062, 1},
                                                                                          {"Betons B25", -1, 1}}) {
        EXPECT_TRUE(cache.Find(text, lcid, type, made).isNull()) << text << " " << lcid << " " << type;
        EXPECT_TRUE(made);
    }
    EXPECT_EQ(cache.size(), 7u);

    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.Find("Betons B25", 1062, 1, made).isNull());
    EXPECT_TRUE(made);
}

TEST(PrintedTextCache, EntriesStayInPlaceAndAreFoundAfterTheCacheGrows)
{
    CPrintedTextCache cache;
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back("Materiāls Nr. " + std::to_string(i));
    std::vector<const QString *> entries;
    bool made = false;
    for (const std::string &text : texts) {
        QString &entry = cache.Find(text.c_str(), 1062, 1, made);
        ASSERT_TRUE(made) << text;
        entry = QString::fromStdString(text);
        entries.push_back(&entry);
    }
    ASSERT_EQ(cache.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string copy = texts[i];
        const QString &entry = cache.Find(copy.c_str(), 1062, 1, made);
        EXPECT_FALSE(made) << copy;
        EXPECT_EQ(&entry, entries[i]) << copy;
        EXPECT_EQ(entry, QString::fromStdString(copy));
    }
}
