/*
 * Tests the language modules. Each module is a string table per language id: 1062 for Latvian,
 * 1033 for English, 1049 for Russian. They are checked against the built-in Latvian table and the
 * Latvian source strings, and for how start-up chooses the interface and print modules. Further
 * tests cover parsing the language table, resource overrides, LoadLangString with currency
 * substitution, localized item and unit names through thePrintDictionary, and the input font for
 * another script. Most of this state is global, namely g_nUiLcid, the print language, charset and
 * code page, the print module and the overrides. The LanguageTest fixture therefore points module
 * lookup at a fresh directory and resets these globals and profile keys before and after each
 * test.
 */
#include "core/Language.h"
#include "actualcost/gui/DeFactoReportsIds.h"
#include "common/TestSupport.h"
#include "core/Files.h"
#include "core/GlobalSettings.h"
#include "core/PrintDictionary.h"
#include "core/Startup.h"
#include "core/XmlHelpers.h"
#include "exchange/ExchangeStringIds.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {
// Profile keys that the tests write; TearDown removes them so that one test's choice does not
// reach the next.
const char *const kLanguageKeys[] = {"opt_lcid_ui", "opt_lcid_prn", "opt_lcid_ui_input"};

// Restores the Latvian defaults, with 186 and 1257 as the print charset and code page, matching
// what the no-module test expects. It also drops the print module, the overrides and the resource
// strings, and empties the print dictionary.
void ResetLanguageState()
{
    g_nUiLcid = g_nPrintLcid = kLcidLatvian;
    g_nPrintCharset = 186;
    g_nPrintCodePage = 1257;
    g_hPrintLangModule.reset();
    g_ResOverrides.clear();
    SetResourceStrings(nullptr);
    thePrintDictionary.Load(pugi::xml_node());
}

// Builds an in-memory table from lines of the form id, tab, text. A parse failure is reported, but
// the table is still returned.
LangModule MakeTable(const char *text)
{
    auto table = std::make_shared<CStringTable>();
    EXPECT_TRUE(table->LoadText(text));
    return table;
}

// Parse failures are reported, but the document is still returned.
XmlDocPtr ParseXml(const char *xml)
{
    XmlDocPtr doc = XmlNewDocument();
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own module folder, so modules installed by one test are not seen by
        // the next.
        m_dir = MakeTestDir(QStringLiteral("lang"));
        SetLanguageModuleLocation(m_dir, QStringLiteral("Velm"));
        ResetLanguageState();
    }

    void TearDown() override
    {
        ResetLanguageState();
        // No arguments restores the default module location.
        SetLanguageModuleLocation();
        QLocale::setDefault(QLocale::c());
        for (const char *key : kLanguageKeys)
            ProfileRemoveValue(kLocalSettings, QString::fromLatin1(key));
    }

    // The modules that the build puts next to the program.
    void InstallModule(int lcid, const QString &baseName = QStringLiteral("Velm"), QString folder = QString())
    {
        // The default is the fixture's folder.
        if (folder.isEmpty())
            folder = m_dir;
        // Copies a module shipped next to the program under the file name that the lookup expects
        // for this base name and language.
        const QString shipped = GetModuleFolderPath(QStringLiteral("Velm_%1.lng").arg(lcid));
        ASSERT_TRUE(QFile::copy(shipped, LanguageModuleFile(folder, baseName, lcid))) << shipped.toStdString();
    }

    static void SetLanguages(int ui, int print)
    {
        WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_ui"), ui);
        WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), print);
    }

    // What the shell does at start-up.
    static void StartUp(bool askUser) { SetResourceStrings(LoadLanguageModules(askUser)); }

    // Module folder created in SetUp.
    QString m_dir;
};
} // namespace

// Checks that each shipped module only translates keys from the built-in table. It also checks
// that the language rows match. Id 10070 holds the row count, and each row id up to 10070 plus the
// count is split on '/'. The first three fields must be identical and the fourth, the language
// name, must differ. For example, a row "1049/204/1251/Krievu/" splits into five pieces, the last
// of them empty.
TEST_F(LanguageTest, ShippedModulesMatchTheBuiltInLanguageTable)
{
    const CStringTable &latvian = BuiltinStrings();
    for (int lcid : {kLcidEnglish, kLcidRussian}) {
        SCOPED_TRACE(lcid);
        CStringTable module;
        QString error;
        ASSERT_TRUE(module.LoadFile(GetModuleFolderPath(QStringLiteral("Velm_%1.lng").arg(lcid)), &error))
            << error.toStdString();
        // A module translates the program's strings; it has none of its own.
        for (auto it = module.All().cbegin(); it != module.All().cend(); ++it)
            EXPECT_TRUE(latvian.Contains(it.key())) << it.key();
        // Both tables must list the same number of languages before the rows are compared.
        ASSERT_EQ(module.Get(10070), latvian.Get(10070));
        const int count = latvian.Get(10070).toInt();
        ASSERT_GT(count, 0);
        // With a count of 3, this visits ids 10071 to 10073.
        for (unsigned id = 10071; id <= 10070u + unsigned(count); ++id) {
            const QStringList ours = module.Get(id).split(QLatin1Char('/'));
            const QStringList theirs = latvian.Get(id).split(QLatin1Char('/'));
            ASSERT_EQ(ours.size(), 5) << id;
            EXPECT_EQ(ours.mid(0, 3), theirs.mid(0, 3)) << id;
            EXPECT_NE(ours[3], theirs[3]) << "untranslated language name " << id;
        }
        // Id 4221 must also be present in each module.
        EXPECT_FALSE(module.Get(4221).isEmpty());
    }
}

namespace {
// Reads a table from the source tree instead of the installed files. A failure names the relative
// file.
CStringTable LoadSourceTable(const QString &relative)
{
    CStringTable table;
    QString error;
    EXPECT_TRUE(table.LoadFile(QStringLiteral(VELM_SOURCE_DIR "/") + relative, &error))
        << relative.toStdString() << ": " << error.toStdString();
    return table;
}

// Returns the printf conversions in order of appearance, including %%. For example, "%-5.2lf %%
// %s" gives "%-5.2lf", "%%" and "%s". Keeping the order means a translation that swaps arguments
// fails.
QStringList PrintfSpecifiers(const QString &text)
{
    static const QRegularExpression specifier(
        QStringLiteral(R"(%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|L)?[diouxXeEfFgGcsp]))"));
    QStringList found;
    for (auto it = specifier.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// Joins the pieces with spaces into one string, so gtest prints a readable difference.
std::string Joined(const QStringList &parts)
{
    return parts.join(QLatin1Char(' ')).toStdString();
}

// "&&" is a literal ampersand.
int CountMnemonics(const QString &text)
{
    // Counts single ampersands only. "&Save && exit" gives 1.
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        // Skips the second character of a pair. In "&&&x" the pair is skipped and the third '&'
        // counts, which gives 1.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
            ++i;
        else
            ++count;
    }
    return count;
}
} // namespace

// The code fills and splits these texts the same way in every language.
TEST(LanguageModuleTexts, EveryLatvianStringIsTranslatedInTheSameShape)
{
    // Every Latvian source string must exist in each module with the same printf arguments. Any
    // trailing-slash field list must have the same number of pieces, the same numeric code pieces,
    // and one mnemonic wherever the Latvian piece has one. The text must differ unless it is
    // listed as verbatim or as rightly the same.
    const CStringTable latvian = LoadSourceTable(QStringLiteral("resources/strings/strings_1062.txt"));
    QList<unsigned> ids = latvian.All().keys();
    // Sorted so that failures are reported in a fixed order.
    std::sort(ids.begin(), ids.end());
    ASSERT_FALSE(ids.isEmpty());

    // Not language text: the program's name, a version written into
    // documents, the digit-group separator, the sizes of the language tables,
    // the estimate view's document line, the Roman price groups, the blank
    // column headings, a dialog template's placeholder and a browse button.
    const std::vector<unsigned> verbatim = {
        kIdsProgramTitle, kIdsVersionText, kIdsDigitGroupSeparator, kIdsLanguageCount, kIdsInfoDocumentLine,
        kIdsPriceGroups, kIdsBlankHeading, kIdsColPreviewCaption, kIdsUiLanguageCount, kIdsOptionsNet + 8,
        kIdsReportsDlg + 3,
        // the export programs (a program's name) and the import and export browse buttons
        kIdsExportPrograms, kIdsExportPrograms + 1, kIdsImportFilePage + 2, kIdsImportParamsPage + 9, kIdsExportFilePage + 2,
        // the reports page's partners button, the lines dialog's template caption and its id column
        kIdsReportsPage + 5, kIdsLinesDialog, kIdsLinesColumnId};
    // Replaces the specifier sequence expected for one id in one language. The other language
    // still expects the Latvian order.
    struct Reordered
    {
        int lcid;
        unsigned id;
        QStringList specifiers;
    };
    // The long date gets its arguments in the order of its language:
    // English month, day, year; Russian day, month, year.
    const std::vector<Reordered> reordered = {
        {kLcidEnglish, kIdsLongDateFormat, {"%s", "%i", "%i"}},
        {kLcidRussian, kIdsLongDateFormat, {"%i", "%s", "%i"}},
    };
    // Rightly the same as in the Latvian table.
    const std::vector<std::pair<int, unsigned>> sameText = {
        {kLcidEnglish, kIdsSwitchToEnglish}, // the Latvian table already holds English here
        {kLcidEnglish, kIdsMaterialsShort},  // "Mat." abbreviates both words
        {kLcidEnglish, kIdsColMaterialsShort},
    };

    for (int lcid : {kLcidEnglish, kLcidRussian}) {
        SCOPED_TRACE(lcid);
        const CStringTable module = LoadSourceTable(QStringLiteral("resources/program/Velm_%1.lng").arg(lcid));
        for (unsigned id : ids) {
            // A missing id fails once and skips its shape checks.
            if (!module.Contains(id)) {
                ADD_FAILURE() << "no text for " << id;
                continue;
            }
            const QString lv = latvian.Get(id);
            const QString text = module.Get(id);

            // By default the translation must repeat the Latvian conversions in the same order.
            QStringList wantSpecifiers = PrintfSpecifiers(lv);
            for (const Reordered &r : reordered) {
                if (r.lcid != lcid || r.id != id)
                    continue;
                // A reordering may only permute the Latvian arguments. The sorted lists must match
                // before the new order is expected.
                QStringList sortedOwn = wantSpecifiers, sortedOther = r.specifiers;
                sortedOwn.sort();
                sortedOther.sort();
                EXPECT_EQ(Joined(sortedOther), Joined(sortedOwn)) << "reordering must keep the arguments of " << id;
                wantSpecifiers = r.specifiers;
            }
            EXPECT_EQ(Joined(PrintfSpecifiers(text)), Joined(wantSpecifiers)) << id << ": " << text.toStdString();

            // Only texts ending in '/' are split into fields. Any other text is compared as a
            // single piece.
            QStringList lvPieces{lv}, pieces{text};
            if (lv.endsWith(QLatin1Char('/'))) {
                lvPieces = lv.split(QLatin1Char('/'));
                pieces = text.split(QLatin1Char('/'));
                EXPECT_TRUE(text.endsWith(QLatin1Char('/'))) << id << ": " << text.toStdString();
                EXPECT_EQ(pieces.size(), lvPieces.size()) << id << ": " << text.toStdString();
            }
            // The smaller count keeps the loop inside both lists when the piece counts already
            // differ.
            for (qsizetype i = 0; i < qMin(pieces.size(), lvPieces.size()); ++i) {
                bool code = false;
                // A piece that parses as an integer is a code and must be copied unchanged. An
                // empty piece does not parse, so it is not treated as a code.
                lvPieces[i].toInt(&code);
                if (code) {
                    EXPECT_EQ(pieces[i].toStdString(), lvPieces[i].toStdString()) << id << " code field " << i;
                }
                // Exactly one mnemonic, even if the Latvian piece had more.
                if (CountMnemonics(lvPieces[i]) > 0) {
                    EXPECT_EQ(CountMnemonics(pieces[i]), 1) << id << ": " << pieces[i].toStdString();
                }
            }

            // Verbatim ids must equal the Latvian text. Any other id outside the rightly-the-same
            // list must differ from it.
            if (std::find(verbatim.begin(), verbatim.end(), id) != verbatim.end()) {
                EXPECT_EQ(text.toStdString(), lv.toStdString()) << id;
            } else if (std::find(sameText.begin(), sameText.end(), std::pair{lcid, id}) == sameText.end()) {
                EXPECT_NE(text.toStdString(), lv.toStdString()) << "untranslated " << id;
            }
        }
    }
}

// Every id the code names has its text in the built-in table (and so, by
// the test above, in every language module).
TEST(LanguageModuleTexts, EveryNamedIdIsInTheLatvianTable)
{
    // Every id listed as named, and every id of each named range, must have a Latvian text.
    const CStringTable latvian = LoadSourceTable(QStringLiteral("resources/strings/strings_1062.txt"));
    ASSERT_FALSE(latvian.All().isEmpty());
    for (unsigned id : kNamedStringIds)
        EXPECT_TRUE(latvian.Contains(id)) << "no text for the named id " << id;
    for (const StringIdRange &range : kNamedStringIdRanges) {
        // Each range is half-open, from first up to but excluding first plus count.
        for (unsigned id = range.first; id < range.first + range.count; ++id)
            EXPECT_TRUE(latvian.Contains(id)) << "no text for " << id << " of the range from " << range.first;
    }
    // The table at run time is the same one.
    EXPECT_EQ(BuiltinStrings().Get(kIdsVersionText), latvian.Get(kIdsVersionText));
}

// Without the English module there are no usable modules, even though the Russian one is
// installed. Everything falls back to Latvian, and nothing is asked. Localized names then ignore
// their language attributes, and setting one leaves only the plain attribute.
TEST_F(LanguageTest, WithoutTheEnglishModuleEverythingIsLatvian)
{
    InstallModule(kLcidRussian);
    SetLanguages(kLcidRussian, kLcidEnglish);
    CScriptedMessages messages;
    // Set to English beforehand, to prove that loading resets it to Latvian.
    g_nPrintLcid = kLcidEnglish;

    EXPECT_FALSE(HasLanguageModules());
    // Returns a null table, so the built-in strings stay in use.
    EXPECT_EQ(LoadLanguageModules(true), nullptr);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(g_nUiLcid, kLcidLatvian);
    EXPECT_EQ(std::tie(g_nPrintLcid, g_nPrintCharset, g_nPrintCodePage), std::make_tuple(1062, 186, 1257));
    EXPECT_EQ(g_hPrintLangModule, nullptr);

    WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidRussian);
    // Reports success, but the Russian print setting is not applied without modules.
    EXPECT_TRUE(LoadPrintLanguageModule());
    EXPECT_EQ(g_nPrintLcid, kLcidLatvian);

    XmlDocPtr doc = ParseXml(R"(<item name="Plain" name_1062="LV" name_1033="EN" name_1049="RU"/>)");
    pugi::xml_node item = doc->first_child();
    QString text;
    EXPECT_TRUE(XmlGetLocalizedName(item, text, false));
    EXPECT_EQ(text, "Plain");
    EXPECT_TRUE(XmlGetLocalizedName(item, text, true));
    EXPECT_EQ(text, "Plain");
    EXPECT_TRUE(XmlSetLocalizedName(item, QStringLiteral("Jauns"), false));
    EXPECT_EQ(XmlAttr(item, "name"), QStringLiteral("Jauns"));
    // All the language variants were removed, and only the plain name remains.
    EXPECT_EQ(std::distance(item.attributes_begin(), item.attributes_end()), 1);

    // The answer is kept until the location changes.
    InstallModule(kLcidEnglish);
    EXPECT_FALSE(HasLanguageModules());
    SetLanguageModuleLocation(m_dir, QStringLiteral("Velm"));
    EXPECT_TRUE(HasLanguageModules());
}

// Table of start-up cases. ui and print are the stored settings, system is the default locale, and
// ask permits the question. answer is the scripted reply, where 0 queues none. Each case checks
// the interface language that results, whether exactly one yes/no question was shown, and the text
// of row 10073 as the interface and the print module give it.
TEST_F(LanguageTest, StartUpChoosesTheInterfaceAndPrintModules)
{
    InstallModule(kLcidEnglish);
    InstallModule(kLcidRussian);
    struct Case
    {
        int ui, print;
        QLocale::Language system;
        bool ask;
        int answer;
        int wantUi;
        bool asked;
        const char *uiRussian;    // 10073 of the interface, as the shell installs it
        const char *printRussian; // 10073 in the print language
    } cases[] = {
        {1062, 1062, QLocale::English, true, IDYES, 1033, true, "1049/204/1251/Russian/", "1049/204/1251/Krievu/"},
        {1062, 1062, QLocale::English, true, IDNO, 1062, true, "1049/204/1251/Krievu/", "1049/204/1251/Krievu/"},
        {1062, 1033, QLocale::Latvian, true, 0, 1062, false, "1049/204/1251/Krievu/", "1049/204/1251/Russian/"},
        {1049, 1062, QLocale::Latvian, false, 0, 1033, false, "1049/204/1251/Russian/", "1049/204/1251/Krievu/"},
        {1049, 1049, QLocale::Russian, true, 0, 1049, false, "1049/204/1251/Русский/", "1049/204/1251/Русский/"},
        {1033, 1049, QLocale::Latvian, true, 0, 1033, false, "1049/204/1251/Russian/", "1049/204/1251/Русский/"},
    };
    // For example, the first row stores Latvian for both, with an English system. The reply Yes
    // switches the interface to English, while print stays Latvian. So row 10073 reads "Russian"
    // in the interface and "Krievu" in print.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ui << "/" << c.print << " system " << c.system << " answer " << c.answer);
        ResetLanguageState();
        SetLanguages(c.ui, c.print);
        QLocale::setDefault(QLocale(c.system));
        CScriptedMessages messages;
        // A zero answer queues nothing. The cases that expect no question rely on this.
        if (c.answer)
            messages.Answer(c.answer);

        StartUp(c.ask);
        EXPECT_EQ(g_nUiLcid, c.wantUi);
        EXPECT_EQ(g_nPrintLcid, c.print);
        EXPECT_EQ(g_nPrintCodePage, GetLanguageCodePage(c.print));
        ASSERT_EQ(messages.Count(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(messages.LastText(), LoadString(kIdsSwitchToEnglish));
            EXPECT_EQ(messages.Messages()[0].type & MB_TYPEMASK, unsigned(MB_YESNO));
        }
        EXPECT_EQ(LoadString(10073), QString::fromUtf8(c.uiRussian));
        EXPECT_EQ(LoadLangString(10073), QString::fromUtf8(c.printRussian));
        // The switch to English is for this run only.
        EXPECT_EQ(GetProfileInt(kLocalSettings, QStringLiteral("opt_lcid_ui"), 0), c.ui);
    }
}

// VelmStartup must copy the chosen interface language into g_Settings. It is set to a different
// language first, so a stale value would fail the check.
TEST_F(LanguageTest, StartUpGivesTheCatalogueTheInterfaceLanguage)
{
    InstallModule(kLcidEnglish);
    InstallModule(kLcidRussian);
    const std::pair<int, QLocale::Language> cases[] = {
        {kLcidRussian, QLocale::Russian}, {kLcidEnglish, QLocale::Latvian}, {kLcidLatvian, QLocale::Latvian}};
    for (const auto &[ui, system] : cases) {
        ResetLanguageState();
        // Russian when the case expects Latvian, otherwise Latvian.
        g_Settings.SetUiLanguage(kLcidRussian == ui ? kLcidLatvian : kLcidRussian);
        SetLanguages(ui, kLcidLatvian);
        QLocale::setDefault(QLocale(system));
        CStartupOptions options;
        options.numberLocale = QLocale::c();
        VelmStartup(options);
        EXPECT_EQ(g_nUiLcid, ui);
        EXPECT_EQ(g_Settings.GetUiLanguage(), ui);
    }
    // Restores the global settings for later tests.
    g_Settings.SetUiLanguage(kLcidLatvian);
}

// With English for both interface and print, no separate print module is loaded. After that, each
// change of the print setting loads the matching module. Latvian uses the built-in table, and an
// unchanged setting keeps the loaded module. A module path passed in selects another folder and
// base name.
TEST_F(LanguageTest, ChangingThePrintLanguageLoadsItsModule)
{
    InstallModule(kLcidEnglish);
    InstallModule(kLcidRussian);
    SetLanguages(kLcidEnglish, kLcidEnglish);
    StartUp(true);
    EXPECT_EQ(g_hPrintLangModule, nullptr);

    WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidRussian);
    EXPECT_TRUE(LoadPrintLanguageModule());
    EXPECT_EQ(std::tie(g_nPrintLcid, g_nPrintCharset, g_nPrintCodePage), std::make_tuple(1049, 204, 1251));
    // Row 10071 as the Russian print module gives it.
    EXPECT_EQ(LoadLangString(10071), QStringLiteral("1062/186/1257/Латышский/"));

    // Latvian prints from the program's own table, not from the English interface.
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidLatvian);
    EXPECT_TRUE(LoadPrintLanguageModule());
    EXPECT_EQ(std::tie(g_nPrintLcid, g_nPrintCharset, g_nPrintCodePage), std::make_tuple(1062, 186, 1257));
    // Latvian print is served from the built-in table, even with the English interface loaded.
    EXPECT_EQ(LoadLangString(10071), QStringLiteral("1062/186/1257/Latviešu/"));

    // An unchanged setting keeps the loaded module.
    const LangModule loaded = g_hPrintLangModule;
    EXPECT_TRUE(LoadPrintLanguageModule());
    // Same pointer, so the module was not reloaded.
    EXPECT_EQ(g_hPrintLangModule, loaded);

    // A named module file: its folder and title (without "_NT") locate the modules.
    const QString other = MakeTestDir(QStringLiteral("other"));
    InstallModule(kLcidRussian, QStringLiteral("Report"), other);
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidRussian);
    // The folder of the path and the file title without "_NT" give "Report" in the other folder.
    EXPECT_TRUE(LoadPrintLanguageModule(other + QStringLiteral("/Report_NT.so")));
    EXPECT_EQ(g_nPrintLcid, kLcidRussian);
    EXPECT_EQ(LoadLangString(10072), QStringLiteral("1033/0/1252/Английский/"));

    // A print language whose module is missing there: switched, but reported.
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_prn"), kLcidEnglish);
    // No English module exists in that folder. The language switches to English but the call
    // returns false and the print module is cleared.
    EXPECT_FALSE(LoadPrintLanguageModule(other + QStringLiteral("/Report_NT.so")));
    EXPECT_EQ(g_nPrintLcid, kLcidEnglish);
    EXPECT_EQ(g_hPrintLangModule, nullptr);
}

// Charset and code page come from the language rows of the current resource table. 1031 gets
// charset 1 and code page 0, the same values that languages without a row get below.
TEST_F(LanguageTest, LanguageTableComesFromTheCurrentModule)
{
    const std::vector<std::tuple<int, int, int>> builtIn = {
        {1062, 186, 1257}, {1033, 0, 1252}, {1049, 204, 1251}, {1031, 1, 0}};
    for (const auto &[lcid, charset, codePage] : builtIn) {
        EXPECT_EQ(GetLanguageCharset(lcid), charset) << lcid;
        EXPECT_EQ(GetLanguageCodePage(lcid), codePage) << lcid;
    }
    SetPrintLanguage(kLcidRussian);
    EXPECT_EQ(std::tie(g_nPrintLcid, g_nPrintCharset, g_nPrintCodePage), std::make_tuple(1049, 204, 1251));
    SetPrintLanguage(1031);
    // SetPrintLanguage leaves the print state as it was for 1031, which is still the Russian
    // values.
    EXPECT_EQ(std::tie(g_nPrintLcid, g_nPrintCharset, g_nPrintCodePage), std::make_tuple(1049, 204, 1251));

    // Rows of three pieces or fewer are no rows.
    SetResourceStrings(MakeTable("10070\t3\n10071\t1049/204/\n10072\t1049/204/866/Krievu/\n10073\t1033/0/1252\n"));
    EXPECT_EQ(GetLanguageCodePage(kLcidRussian), 866);
    EXPECT_EQ(GetLanguageCharset(kLcidEnglish), 1);
    EXPECT_EQ(GetLanguageCodePage(kLcidLatvian), 0);
}

// Loads the override file from the module folder. When the file is missing the load succeeds with
// no overrides. Entries without a key or without a value are dropped, so the file yields three
// overrides. A later duplicate key replaces the earlier one, which is why 4221 reads "Kļūda".
TEST_F(LanguageTest, ResourceOverrides)
{
    EXPECT_TRUE(LoadResourceOverrides());
    EXPECT_TRUE(g_ResOverrides.empty());

    const QString path = m_dir + QStringLiteral("/Velm_res.bin");
    ASSERT_TRUE(WriteFileText(path, QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <resource key="4221" value="vecais"/>
  <resource key="4221" value="Kļūda" value_1033="Error" value_1049="Ошибка"/>
  <resource key="500" value="Summa CURRENCY"/>
  <resource key="501" value="tukšs" value_1033=""/>
  <resource value="bez atslēgas"/>
  <resource key="9999"/>
</resources>
)")));
    EXPECT_TRUE(LoadResourceOverrides());
    EXPECT_EQ(g_ResOverrides.size(), 3u);

    struct Case
    {
        unsigned id;
        const char *lv, *en, *ru;
    } cases[] = {
        {4221, "Kļūda", "Error", "Ошибка"},
        // Overrides are returned as written; a missing variant falls back to the default text.
        {500, "Summa CURRENCY", "Summa CURRENCY", "Summa CURRENCY"},
        {501, "tukšs", "", "tukšs"},
        {9999, "", "", ""},
        {10072, "1033/0/1252/Angļu/", "1033/0/1252/Angļu/", "1033/0/1252/Angļu/"},
    };
    for (const Case &c : cases) {
        for (const auto &[lcid, want] : {std::pair{1062, c.lv}, {1033, c.en}, {1049, c.ru}}) {
            g_nPrintLcid = lcid;
            // EUR is passed as the currency, but override texts keep CURRENCY as written.
            EXPECT_EQ(LoadLangString(c.id, QStringLiteral("EUR")), QString::fromUtf8(want)) << c.id << " " << lcid;
        }
    }

    // An unterminated document makes the load fail.
    ASSERT_TRUE(WriteFileText(path, QStringLiteral("<resources><resource key=\"1\"")));
    EXPECT_FALSE(LoadResourceOverrides());
}

// LoadLangString looks in the print module first, then in the interface table, then in the
// built-in table. It replaces CURRENCY with the given currency code, or with the symbol of the
// default locale. LoadResourceText returns the full length and copies at most size minus one
// characters.
TEST_F(LanguageTest, LangStringsComeFromThePrintModuleWithTheCurrency)
{
    QLocale::setDefault(QLocale(QLocale::Latvian, QLocale::Latvia));
    SetResourceStrings(MakeTable("600\tUI CURRENCY\n601\tui only\n"));
    // No code is passed, so the Latvian locale's currency symbol is used.
    EXPECT_EQ(LoadLangString(600), QStringLiteral("UI €"));

    g_hPrintLangModule = MakeTable("600\tCURRENCY/CURRENCY\n");
    EXPECT_EQ(LoadLangString(600), QStringLiteral("€/€"));
    EXPECT_EQ(LoadLangString(600, QStringLiteral("USD")), QStringLiteral("USD/USD"));
    // Id 601 is missing from the print module, so the interface table supplies it.
    EXPECT_EQ(LoadLangString(601), QStringLiteral("ui only"));
    EXPECT_EQ(LoadLangString(10040), QStringLiteral("nenosaukts"));

    QString text = QStringLiteral("old");
    // "CURRENCY/CURRENCY" has 17 characters, and a limit of 5 copies 4 of them.
    EXPECT_EQ(LoadResourceText(g_hPrintLangModule.get(), 600, text, 5), 17);
    EXPECT_EQ(text, QStringLiteral("CURR"));
    // A missing id returns 0 and clears the text.
    EXPECT_EQ(LoadResourceText(g_hPrintLangModule.get(), 601, text, 5), 0);
    EXPECT_TRUE(text.isEmpty());
    // A null module reads the built-in table, and "nenosaukts" is 10 characters long.
    EXPECT_EQ(LoadResourceText(nullptr, 10040, text, 100), 10);
    EXPECT_EQ(text, QStringLiteral("nenosaukts"));
}

// Names for the interface and for print; "kg" is a name entry and "m2" a unit entry.
const char *const kSettings = R"(<settings>
  <dictionary>
    <dic_item id="1" type="1" value_1062="Sienas" value_1033="Walls" value_1049="Стены"/>
    <dic_item id="2" type="2" value_1062="m2" value_1033="sq m" value_1049="м2"/>
    <dic_item id="3" type="1" value_1062="kg" value_1033="kilo"/>
  </dictionary>
  <units><unit id="3" name="gab." name_1033="pcs"/></units>
</settings>)";

// Interface lookups use the name_<lcid> variant for g_nUiLcid, and print lookups use it for
// g_nPrintLcid. An empty print variant translates the plain name through dictionary name entries
// from the node's language. An empty interface variant returns the plain name as is. Setting a
// name writes the plain attribute and the current interface variant.
TEST_F(LanguageTest, LocalizedNamesWithModules)
{
    InstallModule(kLcidEnglish);
    XmlDocPtr settings = ParseXml(kSettings);
    thePrintDictionary.Load(*settings);
    XmlDocPtr doc = ParseXml(R"(<items>
        <item name="Sienas" name_1033="Walls EN" name_1049="Стены RU"/>
        <item name="Sienas" name_1049="" lcid="1062"/>
        <item name="Sienas"/>
        <item title="A" title_1049="Б"/>
        <item/>
        <item name="m2" lcid="1062"/>
    </items>)");
    const pugi::xpath_node_set items = XmlSelectNodes(*doc, "//item");
    struct Case
    {
        int item;
        bool forPrint;
        int uiLcid, printLcid;
        const char *attr;
        bool found;
        const char *text;
    } cases[] = {
        {0, false, 1049, 1033, nullptr, true, "Стены RU"},
        {0, true, 1049, 1033, nullptr, true, "Walls EN"},
        // An empty variant: the plain name, translated from the node's language.
        {1, true, 1062, 1049, nullptr, true, "Стены"},
        {1, false, 1049, 1049, nullptr, true, "Sienas"},
        // Without lcid the name is taken as written in the interface language setting (1062).
        {2, true, 1049, 1033, nullptr, true, "Walls"},
        {3, false, 1049, 1033, "title", true, "Б"},
        {3, true, 1049, 1062, "title", true, "A"},
        {4, true, 1062, 1033, nullptr, false, "unchanged"},
        // Names use name entries only.
        {5, true, 1062, 1033, nullptr, true, "m2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << (c.forPrint ? " print" : " ui"));
        // Both globals are set per case, because each lookup reads one of them.
        g_nUiLcid = c.uiLcid;
        g_nPrintLcid = c.printLcid;
        // The sentinel shows whether a failed lookup leaves the text alone.
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(XmlGetLocalizedName(items[size_t(c.item)].node(), text, c.forPrint, c.attr), c.found);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }

    pugi::xml_node item = items[0].node();
    g_nUiLcid = kLcidRussian;
    // With the Russian interface, both the plain name and name_1049 are written, while name_1033
    // is kept.
    EXPECT_TRUE(XmlSetLocalizedName(item, QStringLiteral("Jumts"), false));
    EXPECT_EQ(XmlAttr(item, "name"), QStringLiteral("Jumts"));
    EXPECT_EQ(XmlAttr(item, "name_1049"), QStringLiteral("Jumts"));
    EXPECT_EQ(XmlAttr(item, "name_1033"), QStringLiteral("Walls EN"));
    // For 1031 only the plain name is written, and name_1049 keeps its earlier value.
    g_nUiLcid = 1031;
    EXPECT_TRUE(XmlSetLocalizedName(item, QStringLiteral("Dach"), false, "name"));
    EXPECT_EQ(XmlAttr(item, "name"), QStringLiteral("Dach"));
    EXPECT_EQ(XmlAttr(item, "name_1049"), QStringLiteral("Jumts"));
    // A document node is not an element, so the call fails.
    EXPECT_FALSE(XmlSetLocalizedName(pugi::xml_node(*doc), QStringLiteral("x"), false));
}

// A unit id found in the settings' units list gives that unit's name and its print variant. A
// missing id falls back to the unit text, translated for print only through unit entries of the
// dictionary. An item without a unit keeps the text and the call still succeeds.
TEST_F(LanguageTest, UnitNames)
{
    InstallModule(kLcidEnglish);
    ScopedAppState state;
    XmlDocPtr settings = ParseXml(kSettings);
    // The units list is read from the settings document installed here.
    state.SetSettingsXml(settings);
    thePrintDictionary.Load(*settings);
    g_nPrintLcid = kLcidEnglish;
    XmlDocPtr doc = ParseXml(R"(<items>
        <item unit_id="3" unit="x"/>
        <item unit_id="-1" unit="m2" lcid="1062"/>
        <item unit_id="9" unit="kg" lcid="1062"/>
        <item/>
    </items>)");
    const pugi::xpath_node_set items = XmlSelectNodes(*doc, "//item");
    // Units use unit entries only: "kg" is a name entry.
    const char *const wantUi[] = {"gab.", "m2", "kg", "keep"};
    const char *const wantPrint[] = {"pcs", "sq m", "kg", "keep"};
    // Traces each item. Unit 3 gives "gab." and "pcs". "m2" in Latvian prints as "sq m". "kg" is a
    // name entry, so it stays "kg".
    for (size_t i = 0; i < items.size(); ++i) {
        QString ui = QStringLiteral("keep"), print = QStringLiteral("keep");
        EXPECT_TRUE(XmlGetUnitName(items[i].node(), ui, false));
        EXPECT_TRUE(XmlGetUnitName(items[i].node(), print, true));
        EXPECT_EQ(ui, QString::fromUtf8(wantUi[i])) << i;
        EXPECT_EQ(print, QString::fromUtf8(wantPrint[i])) << i;
    }
}

// CreateInputFont sets the special flag and replaces the font only when the stored input language
// is one of the flagged combinations with the system locale. Latvian system with 1049, and English
// system with 1062, are special. The replacement has the kInputFontFamily family, normal style and
// a cell height of 10 to 12 pixels, whatever the requested size.
TEST_F(LanguageTest, InputFontForAnotherScript)
{
    struct Case
    {
        QLocale::Language system;
        int input;
        bool special;
    } cases[] = {
        {QLocale::Latvian, 1062, false}, {QLocale::Latvian, 1049, true},  {QLocale::English, 1062, true},
        {QLocale::English, 1033, false}, {QLocale::Russian, 1031, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << " input " << c.input);
        QLocale::setDefault(QLocale(c.system));
        WriteProfileInt(kLocalSettings, QStringLiteral("opt_lcid_ui_input"), c.input);
        QFont font(QStringLiteral("Liberation Serif"), 20);
        int special = 0;
        // The requested 20-point size must not carry over to the replacement font.
        CreateInputFont(font, special);
        EXPECT_EQ(special, c.special ? 1 : 0);
        if (!c.special) {
            // A case that is not special keeps the requested family.
            EXPECT_EQ(font.family(), QStringLiteral("Liberation Serif"));
            continue;
        }
        // QFontInfo checks the family that was actually resolved, not just the one that was
        // requested.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kInputFontFamily));
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
        const int cell = QFontMetrics(font).height();
        EXPECT_LE(cell, 12);
        EXPECT_GE(cell, 10);
    }
}
