#pragma once

#include "core/GlobalSettings.h"

#include <QString>
#include <cstdint>
#include <pugixml.hpp>

// One provider of the web service: a price catalogue of one resource kind,
// the online catalogue or a catalogue edition of a provider component, or
// a program update package.
struct CWebProvider
{
    uint32_t id = 0;
    QString name;
    int date = 0; // day number of the data on the server
    int type = 0; // resource kind
    bool aux = false;
    QString description;
    QString description_lt;
    QString description_lt_html;
    int items = 0;
    int chunks = 0;
    int row = -1;
    int percent = 0;
    bool selected = true;
    int status = 0;
    int state = 0;
    int localDate = 0;
};

enum ProviderStatus { ProviderStatusNone = 0, ProviderStatusAvailable = 1, ProviderStatusNotAvailable = 200,
                      ProviderStatusRefused = 300 };
enum ProviderState { ProviderStateNone = 0, ProviderStateDone = 1, ProviderStateNothing = 2, ProviderStateStopped = 3,
                     ProviderStateBusy = 4, ProviderStateFailed = 5, ProviderStateForbidden = 6 };

// What the download does with a provider's data, by its id.
enum class ProviderClass { OnlineCatalogue, UpdatePackage, CatalogueEdition, PriceCatalogue, NotOffered };
ProviderClass ProviderClassOf(uint32_t id);

// The record of a `provider` element of a GetProviders answer; selected
// from the profile.
CWebProvider ReadWebProvider(pugi::xml_node provider);

// "price_provider_<id>" and "price_provider_<id>_date".
QString ProviderSelectedKey(uint32_t id);
QString ProviderDateKey(uint32_t id);

QString ProviderAvailabilityText(const CWebProvider *provider);
QString ProviderStatusText(int state);

// The day number of the provider's data downloaded last, 0 for never.
int GetProviderDate(uint32_t id, CGlobalSettings &settings = g_Settings);
// Stores it where the provider's class and the main source say; TRUE when
// it was stored.
bool SetProviderDate(uint32_t id, int date, CGlobalSettings &settings = g_Settings);
// Whether the provider's catalogue root is in the price database.
bool FindProviderRoot(uint32_t id, CGlobalSettings &settings = g_Settings);
