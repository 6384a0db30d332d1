#pragma once

#include "core/GlobalSettings.h"
#include "exchange/WebProvider.h"

#include <QList>
#include <QString>

// What the Internet-data screens ask of the web service outside the
// download pass: the provider list of the wizard's first page, the
// start-up check for newer data, and the information message.

// Asks GetProviders and fills the list (emptied first) with the page's
// status rules applied: 200 for an id outside the offered classes, for the
// online catalogue without its source and for a catalogue of 300000-399999
// without the catalogue-edition source. FALSE when the call failed or the
// answer's status is not 1.
bool LoadWebProviders(QList<CWebProvider> &providers, CGlobalSettings &settings = g_Settings);

// TRUE when the service lists a provider of an offered class with status 1
// and data newer than what is stored. Ticks are not looked at.
bool HasNewProviderData(CGlobalSettings &settings = g_Settings);

// "Pieslēdzos Interneta datu serverim (<host>)..."
QString ConnectingToServiceText();

// The stored information message: velm_info_msg.htm in the user settings
// folder.
QString GetInfoMessagePath();
// TRUE when there is a message to show: the stored one until its expiry
// day, else a newer one from the service (stored, with its id and expiry).
bool FetchInfoMessage();
