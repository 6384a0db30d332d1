/*
 * Holds the interface and print language state and reads and writes language-dependent names on
 * XML nodes. The language table in the string resources is a count followed by one slash-separated
 * row per language. SetPrintLanguage reads it through LoadLangString, so overrides and the print
 * module apply; the charset and code page lookups read the current resource module instead. Names
 * come from a language-suffixed attribute when modules exist, otherwise from the plain attribute,
 * which goes through the print dictionary for print.
 */
#include "core/Language.h"

#include "core/PrintDictionary.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>

int g_nUiLcid = kLcidLatvian;
int g_nPrintLcid = kLcidLatvian;
int g_nPrintCharset = 186;
int g_nPrintCodePage = 1257;

namespace {
constexpr int kDefaultCharset = 1;
// Cell height of the input font in pixels.
constexpr int kInputFontCellHeight = 12;

struct LanguageRow
{
    int lcid = 0;
    int charset = 0;
    int codePage = 0;
};

// "id/charset/code page/name/"; rows of 3 pieces or fewer are no rows.
bool ToLanguageRow(const QStringList &pieces, LanguageRow &row)
{
    // Only the first three pieces are kept, but a row needs at least one more.
    if (pieces.size() <= 3)
        return false;
    row = {LeadingInt(pieces[0]), LeadingInt(pieces[1]), LeadingInt(pieces[2])};
    return true;
}

// The table of the current resource module.
bool FindLanguage(int lcid, LanguageRow &found)
{
    // Rows are the ids right after the count. The first row with the id wins, and a count of zero
    // or less finds nothing.
    const int count = LeadingInt(LoadString(kIdsLanguageCount));
    QStringList pieces;
    for (int i = 1; i <= count; ++i) {
        LanguageRow row;
        SplitResString(kIdsLanguageCount + unsigned(i), pieces);
        if (ToLanguageRow(pieces, row) && row.lcid == lcid) {
            found = row;
            return true;
        }
    }
    return false;
}

QString TranslateForPrint(const QString &text, int fromLcid, int type)
{
    return thePrintDictionary.Translate(text, fromLcid, g_nPrintLcid, type);
}

QByteArray AttrName(const char *name)
{
    return QByteArray(name ? name : "name");
}

QByteArray VariantName(const QByteArray &base, int lcid)
{
    // For an id without a suffix, the variant name is the base name itself.
    return base + LangAttrSuffix(lcid).toLatin1();
}

// The largest pixel size whose line height still fits the cell.
int FitPixelSize(QFont font, int cellHeight)
{
    int size = cellHeight;
    // Without a GUI application there are no font metrics, so the cell height is used as is.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return size;
    // Sizes go down from the cell height until the line fits, stopping at 1 at the latest.
    for (; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= cellHeight)
            break;
    }
    return size;
}
} // namespace

// The table in the print language: overrides and the print module may carry their own.
void SetPrintLanguage(int lcid)
{
    // Every row is checked and the last match wins; no match leaves all three globals unchanged.
    const int count = LeadingInt(LoadLangString(kIdsLanguageCount));
    QStringList pieces;
    for (int i = 1; i <= count; ++i) {
        LanguageRow row;
        SplitString(LoadLangString(kIdsLanguageCount + unsigned(i)), pieces);
        if (ToLanguageRow(pieces, row) && row.lcid == lcid) {
            g_nPrintLcid = row.lcid;
            g_nPrintCharset = row.charset;
            g_nPrintCodePage = row.codePage;
        }
    }
}

int GetLanguageCharset(int lcid)
{
    LanguageRow row;
    return FindLanguage(lcid, row) ? row.charset : kDefaultCharset;
}

int GetLanguageCodePage(int lcid)
{
    LanguageRow row;
    return FindLanguage(lcid, row) ? row.codePage : 0;
}

int GetSystemDefaultLcid()
{
    switch (QLocale().language()) {
    case QLocale::Latvian:
        return kLcidLatvian;
    case QLocale::English:
        return kLcidEnglish;
    case QLocale::Russian:
        return kLcidRussian;
    default:
        return 0;
    }
}

void CreateInputFont(QFont &font, int &specialFont)
{
    // The system font follows the system's language, as its charset does.
    const int systemCharset = GetLanguageCharset(GetSystemDefaultLcid());
    const int inputLcid = GetProfileInt(kLocalSettings, QStringLiteral("opt_lcid_ui_input"), kLcidLatvian);
    const int inputCharset = GetLanguageCharset(inputLcid);
    // Input languages absent from the table get the default charset, so they also leave the font
    // and the flag alone.
    if (inputCharset == systemCharset || inputCharset == kDefaultCharset)
        return;
    specialFont = 1;
    QFont input(QString::fromLatin1(kInputFontFamily));
    input.setWeight(QFont::Normal);
    input.setItalic(false);
    input.setUnderline(false);
    input.setStrikeOut(false);
    input.setPixelSize(FitPixelSize(input, kInputFontCellHeight));
    font = input;
}

QString LangAttrSuffix(int lcid)
{
    switch (lcid) {
    case kLcidLatvian:
    case kLcidEnglish:
    case kLcidRussian:
        return QStringLiteral("_%1").arg(lcid);
    default:
        return {};
    }
}

bool XmlGetLangText(pugi::xml_node node, const char *name, QString &text, int lcid)
{
    Q_UNUSED(lcid);
    return XmlGetAttr(node, name, text);
}

bool XmlGetLocalizedName(pugi::xml_node node, QString &text, bool forPrint, const char *name)
{
    const QByteArray base = AttrName(name);
    const int lcid = forPrint ? g_nPrintLcid : g_nUiLcid;
    if (HasLanguageModules()) {
        QString variant;
        // An empty variant counts as absent and falls through to the plain attribute. For an id
        // without a suffix, this reads the plain attribute untranslated.
        if (XmlGetLangText(node, VariantName(base, lcid).constData(), variant, lcid) && !variant.isEmpty()) {
            text = variant;
            return true;
        }
    }
    QString plain;
    if (!XmlGetAttr(node, base.constData(), plain))
        return false;
    // Names go to the dictionary as type 1; units below go as type 2.
    text = forPrint ? TranslateForPrint(plain, XmlGetLcid(node, -1), 1) : plain;
    return true;
}

bool XmlSetLocalizedName(pugi::xml_node node, const QString &text, bool markModified, const char *name)
{
    const QByteArray base = AttrName(name);
    // The plain attribute is written first; if that fails, no variant is touched.
    if (!XmlSetAttr(node, base.constData(), text, markModified))
        return false;
    if (HasLanguageModules()) {
        // With modules, only the interface language's variant is updated, so the next read in that
        // language finds this text. Without modules, every variant is removed so none can shadow
        // the plain name when modules return.
        if (!LangAttrSuffix(g_nUiLcid).isEmpty())
            XmlSetAttr(node, VariantName(base, g_nUiLcid).constData(), text, markModified);
    } else {
        for (int lcid : {kLcidLatvian, kLcidEnglish, kLcidRussian})
            XmlRemoveAttr(node, VariantName(base, lcid).constData(), false);
    }
    return true;
}

bool XmlGetUnitName(pugi::xml_node node, QString &text, bool forPrint)
{
    QString unitId;
    // A missing or negative unit_id, or no matching unit in the settings, falls back on the unit
    // text. A matched unit returns TRUE even when it has no name.
    if (XmlGetAttr(node, "unit_id", unitId) && LeadingInt(unitId) >= 0) {
        const XmlDocPtr settings = AppServices().GetSettingsXml();
        const pugi::xml_node unit =
            settings ? XmlSelectNode(*settings, "//units/unit[@id=$id]", {{"id", QString::number(LeadingInt(unitId))}})
                     : pugi::xml_node();
        if (unit) {
            XmlGetLocalizedName(unit, text, forPrint, "name");
            return true;
        }
    }
    QString unit;
    if (XmlGetAttr(node, "unit", unit))
        text = forPrint ? TranslateForPrint(unit, XmlGetLcid(node, -1), 2) : unit;
    return true;
}
