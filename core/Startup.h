#pragma once

#include <QLocale>
#include <QString>

// What a program, a test main or a plug-in sets up before it does
// anything else, in this order: the number locale, the digit-group
// separator, the language modules and with them the interface language of
// the global settings, the settings documents that id draws and print
// layouts fall back on, and the caption of messages.
struct CStartupOptions
{
    // The decimal points of formatting and parsing.
    QLocale numberLocale = QLocale();
    // Load the language modules that the profile chooses; without them the
    // built-in Latvian texts apply.
    bool languageModules = true;
    // Whether the language choice may ask the user.
    bool askLanguage = false;
    QString messageCaption = QStringLiteral("Velm");
};

void VelmStartup(const CStartupOptions &options = CStartupOptions());

// The main data source's documents as the defaults of catalogue id draws
// and of the print layouts read and written without a document.
void RegisterSettingsDocuments();
