/*
 * Checks helpers that split resource strings into separator-ended pieces with currency and slash
 * placeholders, look up the text paired with a value in a resource list, quote and format text for
 * SQL, read and write local integer settings, and recognise hour and day units. Tests that change
 * the process-wide locale, number locale or resource module put the default back at their end,
 * because later tests in the same binary read them.
 */
#include "core/ResourceStrings.h"
#include "core/Numbers.h"
#include "core/TextHelpers.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Puts a locale in place for a test and the C locale back after it.
struct ScopedLocale
{
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

TEST(SplitString, PiecesEndWithTheSeparator)
{
    // Text after the last separator is dropped and empty pieces are kept; CURRENCY and SLASH
    // placeholders are replaced in each piece, so CURRENCYSLASHkg becomes EUR/kg and SLASHSLASH
    // becomes //.
    struct Case
    {
        const char *text;
        QChar separator;
        QStringList pieces;
    } cases[] = {
        {"a/b/c", '/', {"a", "b"}},
        {"a/b/c/", '/', {"a", "b", "c"}},
        {"", '/', {}},
        {"no separator", '/', {}},
        {"//", '/', {"", ""}},
        {"x|y/z|", '|', {"x", "y/z"}},
        {"CURRENCYSLASHkg/SLASHSLASH/", '/', {"EUR/kg", "//"}},
    };
    for (const Case &c : cases) {
        // Starts non-empty to show SplitString clears the list before filling it; the return value
        // is the piece count.
        QStringList pieces{"stale"};
        EXPECT_EQ(SplitString(QString::fromUtf8(c.text), pieces, c.separator, "EUR"), c.pieces.size()) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(SplitString, CurrencyDefaultsToTheLocaleSymbol)
{
    ScopedLocale latvia(QLocale(QLocale::Latvian, QLocale::Latvia));
    // Read from a separate QLocale, so the expected symbol does not come from the code under test.
    const QString symbol = QLocale(QLocale::Latvian, QLocale::Latvia).currencySymbol();
    ASSERT_FALSE(symbol.isEmpty());
    EXPECT_EQ(GetCurrencyName(), symbol);
    EXPECT_EQ(GetCurrencyName("Ls"), QString("Ls"));
    QStringList pieces;
    // With no currency argument, the placeholder takes the default locale's symbol set above.
    EXPECT_EQ(SplitString("CURRENCYSLASHkg/", pieces), 1);
    EXPECT_EQ(pieces, QStringList{symbol + "/kg"});
}

// 416 holds value/text pairs; a value it lacks, or an id with no string, gives empty text, and
// both lookups agree on every case.
TEST(ResourceLists, FindTheTextOfAValue)
{
    struct Case
    {
        unsigned id;
        int value;
        const char *text;
    } cases[] = {{416, 0, "Nē"}, {416, 1, "Jā"}, {416, 2, ""}, {266, 1, "Pieskaitīt fiksētās pieskaitāmās izmaksas"},
                 {266, 0, " "},  {999999, 0, ""}};
    for (const Case &c : cases) {
        EXPECT_EQ(GetResPairText(c.id, c.value), QString::fromUtf8(c.text)) << c.id << "/" << c.value;
        EXPECT_EQ(GetResListTextByValue(c.id, c.value), QString::fromUtf8(c.text)) << c.id << "/" << c.value;
    }

    QStringList pieces{"stale"};
    // Two pairs give 4 pieces; an id with no string gives -1 and leaves the list emptied.
    EXPECT_EQ(SplitResString(416, pieces), 4);
    EXPECT_EQ(SplitResString(999999, pieces), -1);
    EXPECT_TRUE(pieces.isEmpty());

    // Values are read as leading integers; the odd last piece has no text.
    const QStringList pairs{"3", "three", "07", "seven", "x", "zero", "9"};
    // Values sit at even positions and are read as leading integers, so 07 matches 7 and x matches
    // 0; the result is the index of the text after the value; 9 is last with no text after it, so
    // it is not found.
    EXPECT_EQ(FindPairIndex(pairs, 7), 3);
    EXPECT_EQ(FindPairIndex(pairs, 0), 5);
    EXPECT_EQ(FindPairIndex(pairs, 9), -1);
    // GetPairText takes a value, not an index: 3 finds three, and 4, which no piece holds, gives
    // empty text.
    EXPECT_EQ(GetPairText(pairs, 3), QString("three"));
    EXPECT_TRUE(GetPairText(pairs, 4).isEmpty());
}

TEST(ResourceLists, ComeFromTheCurrentModuleWithItsSeparatorAndCurrency)
{
    // The module replaces the resource strings process-wide until the reset below; its entries use
    // | as separator and end with it.
    auto module = std::make_shared<CStringTable>();
    module->Set(416, "1|Yes|0|No|");
    module->Set(700, "5|per CURRENCY|");
    SetResourceStrings(module);
    EXPECT_EQ(GetResListTextByValue(416, 0, '|'), QString("No"));
    EXPECT_EQ(GetResListTextByValue(700, 5, '|', "EUR"), QString("per EUR"));
    // The pair lookup splits on "/" only.
    EXPECT_TRUE(GetResPairText(416, 0).isEmpty());
    SetResourceStrings(nullptr);
}

TEST(TextHelpers, SqlTextsAndLocalSettings)
{
    // Each single quote is doubled, so two quotes become four.
    EXPECT_EQ(SqlQuote("it's"), QString("it''s"));
    EXPECT_EQ(SqlQuote("''"), QString("''''"));
    // Every comma becomes a dot; the semicolon between numbers is left as it is.
    EXPECT_EQ(DotDecimal("1,5;2,25"), QString("1.5;2.25"));

    SetNumberLocale(NumberLocale{',', ','});
    // FormatNumber uses the comma of the number locale set above and drops the trailing zero;
    // FormatNumberSql writes a dot under the same locale, and -0.126 rounds to -0.13 at two
    // places.
    EXPECT_EQ(FormatNumber(1234.5, 2), QString("1234,5"));
    EXPECT_EQ(FormatNumberSql(1234.5, 2), QString("1234.5"));
    EXPECT_EQ(FormatNumberSql(-0.126, 2), QString("-0.13"));
    EXPECT_EQ(FormatNumberSql(1234567.0, 0), QString("1234567"));
    SetNumberLocale(NumberLocale{});

    int value = -1;
    // A missing setting returns true with the default filled in; the value is removed at the end,
    // so reruns start with it missing.
    EXPECT_TRUE(GetLocalSettingInt("undo_count", value, 100));
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(SetLocalSettingInt("undo_count", 25));
    EXPECT_TRUE(GetLocalSettingInt("undo_count", value, 100));
    EXPECT_EQ(value, 25);
    ProfileRemoveValue(kLocalSettings, "undo_count");
}

TEST(TextHelpers, HourAndDayUnits)
{
    struct Case
    {
        const char *unit;
        bool hour, day;
    } cases[] = {{"h", true, false},     {" C/H ", true, false},   {"c\\h", true, false}, {"\th\n", true, false},
                 {"st", false, false},   {"ch", false, false},     {"Dnn", false, true},  {"dnn.", false, true},
                 {"DIENA", false, true}, {"dienas", false, false}, {"", false, false}};
    // Hour units ignore case, surrounding whitespace and slash direction (c\h counts) but need the
    // slash (ch fails); day units accept Dnn, dnn. and DIENA but not dienas.
    for (const Case &c : cases) {
        EXPECT_EQ(IsHourUnit(c.unit), c.hour) << c.unit;
        EXPECT_EQ(IsDayUnit(c.unit), c.day) << c.unit;
    }
}

} // namespace
