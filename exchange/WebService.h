#pragma once

#include "platform/XmlDom.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <pugixml.hpp>

// The client of the maker's SOAP web service. Every call is synchronous:
// it runs its own network manager and event loop on the calling thread, so
// the user-interface thread and the download worker call it independently.

inline constexpr const char *kWebServiceSection = "INetDataProviders";
inline constexpr const char *kWebServiceDefaultHost = "ws.velm.lv";
inline constexpr const char *kWebServiceDefaultPath = "services/KQN.asmx";
inline constexpr const char *kWebServiceNamespace = "http://velm.lv/webservices";
inline constexpr int kWebServiceVersion = 90901;
// A transfer that moves no byte for this long is given up.
inline constexpr int kWebServiceTimeoutMs = 60000;
// A whole call ends after this long, however its bytes trickle in.
inline constexpr int kWebServiceDeadlineMs = 300000;
// The largest answer read, well above a data chunk or the provider list;
// the transfer is broken off as soon as an answer is known to be larger.
inline constexpr qint64 kWebServiceMaxAnswerBytes = 32ll << 20;

// Elements of a request body in order: name and text (escaped when written).
using ServiceParams = QList<QPair<QString, QString>>;

// How one call may end early: after the time-out without progress, at the
// deadline of the whole call, over the answer's size limit, or when the stop
// flag (shared with whoever may ask for a stop) is set.
struct WebCallOptions
{
    int timeoutMs = kWebServiceTimeoutMs;
    int deadlineMs = kWebServiceDeadlineMs;
    qint64 maxAnswerBytes = kWebServiceMaxAnswerBytes;
    const std::atomic<bool> *stop = nullptr;
};

// The endpoint from the profile: a ws_server written as an http:// address
// is reached over plain HTTP, any other over HTTPS; ws_service is the path
// and, when it is a number, the port.
QUrl WebServiceUrl();

// Mode, Version and Param (the feature-use report when asked for).
ServiceParams BuildServiceParams(bool withFeatureReport);

// The whole SOAP envelope of one operation, as it is sent.
QByteArray BuildSoapEnvelope(const QString &operation, const ServiceParams &body);

// POSTs the operation; TRUE with the answer (decoded as UTF-8) when the
// server answered 200. Any transport failure, another status, a time-out,
// an answer over the limit or a stop gives FALSE and leaves answer as it was.
bool CallWebService(const QString &operation, const ServiceParams &body, QString &answer,
                    const WebCallOptions &options = {});
// The answer node (first child of the first child of soap:Body): its text,
// or a copy appended under the given parent.
bool CallWebServiceText(const QString &operation, const ServiceParams &body, QString &text,
                        const WebCallOptions &options = {});
bool CallWebServiceXml(const QString &operation, const ServiceParams &body, pugi::xml_node parent,
                       const WebCallOptions &options = {});
// The answer node of an answer text; null when the answer does not hold one.
pugi::xml_node SoapAnswerNode(pugi::xml_document &document, const QString &answer);

// TRUE when the server answered a GET on the service path at all, whatever
// its status.
bool IsWebServiceReachable(const WebCallOptions &options = {});
