#pragma once

#include "core/LangModules.h"

#include <QString>
#include <pugixml.hpp>

class QFont;

// Interface and print language state: locale ids 1062 (Latvian), 1033
// (English), 1049 (Russian); print charset and code page.
extern int g_nUiLcid;
extern int g_nPrintLcid;
extern int g_nPrintCharset;
extern int g_nPrintCodePage;

inline constexpr int kLcidLatvian = 1062;
inline constexpr int kLcidEnglish = 1033;
inline constexpr int kLcidRussian = 1049;

// The font given to edit fields when the input language's script differs
// from the system's.
inline constexpr const char *kInputFontFamily = "DejaVu Sans";

// Language table of the string resources (10070 the count, 10071 onwards
// "id/charset/code page/name/"). Text is Unicode inside; charsets and code
// pages stay for those who name them (fonts, exports).
void SetPrintLanguage(int lcid);
// 1 when the language is not in the table.
int GetLanguageCharset(int lcid);
// 0 (the system's) when the language is not in the table.
int GetLanguageCodePage(int lcid);
// Language id of the default locale: 1062, 1033, 1049, or 0 for any other.
int GetSystemDefaultLcid();

// Sets the flag and gives the font a special input font when the input
// language's charset is not the system's; otherwise leaves both alone.
void CreateInputFont(QFont &font, int &specialFont);

// "_1062", "_1033", "_1049"; empty for any other id.
QString LangAttrSuffix(int lcid);

// The attribute as stored (text is Unicode, so the language changes nothing);
// FALSE and the text unchanged when the attribute is absent.
bool XmlGetLangText(pugi::xml_node node, const char *name, QString &text, int lcid);
// Name of the node (attribute null = "name") for the interface or for print;
// a plain name in print goes through the print dictionary.
bool XmlGetLocalizedName(pugi::xml_node node, QString &text, bool forPrint, const char *name = nullptr);
bool XmlSetLocalizedName(pugi::xml_node node, const QString &text, bool markModified, const char *name = nullptr);
// Unit of the node: by unit_id from the program settings, else its unit text.
// Always TRUE; the text stays unchanged when neither exists.
bool XmlGetUnitName(pugi::xml_node node, QString &text, bool forPrint);
