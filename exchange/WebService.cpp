#include "exchange/WebService.h"

#include "core/DataSource.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cstring>
#include <sstream>

namespace {

constexpr const char *kSoapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char *kXsNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char *kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char *kUserAgent = "KQN Web Service Client";
// How often a waiting call looks at the stop flag.
constexpr int kStopPollMs = 50;
// What the network layer may hold of an answer ahead of the handler that
// reads it: unbounded, a server faster than the handler fills memory with
// data queued for it, whatever the answer's limit.
constexpr qint64 kReadBufferBytes = 1 << 20;

struct Transfer
{
    bool reached = false; // the server gave an HTTP answer
    int status = 0;
    bool whole = false; // the body arrived complete and within the limit
    QByteArray body;
};

QNetworkRequest MakeRequest(const WebCallOptions &options)
{
    QNetworkRequest request(WebServiceUrl());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    if (options.timeoutMs > 0)
        request.setTransferTimeout(options.timeoutMs);
    return request;
}

// Waits for the reply in an event loop of its own. The body is taken as it
// arrives and counted, so that no answer grows past the limit in memory;
// only a status of 200 has its body read, and the probe (statusOnly) reads
// none.
Transfer Wait(QNetworkReply *reply, const WebCallOptions &options, bool statusOnly = false)
{
    // Set again once the request is under way: a POST starts from the event
    // loop, and the network thread takes no limit set before that.
    reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [reply] { reply->setReadBufferSize(kReadBufferBytes); });
    Transfer result;
    bool brokenOff = false; // over the limit or past the deadline
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The status, once it is there: what follows it decides whether the
    // body is read at all.
    const auto noteStatus = [&] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || result.reached)
            return;
        result.reached = true;
        result.status = status.toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (statusOnly || result.status != 200) {
            reply->abort();
        } else if (length.isValid() && length.toLongLong() > options.maxAnswerBytes) {
            brokenOff = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, noteStatus);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        noteStatus();
        if (statusOnly || result.status != 200 || brokenOff || reply->isFinished())
            return;
        if (result.body.size() + reply->bytesAvailable() > options.maxAnswerBytes) {
            brokenOff = true;
            reply->abort();
            return;
        }
        result.body += reply->readAll();
    });
    QTimer deadline;
    if (options.deadlineMs > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
            brokenOff = true;
            reply->abort();
        });
        deadline.start(options.deadlineMs);
    }
    QTimer stopPoll;
    if (options.stop) {
        stopPoll.setInterval(kStopPollMs);
        QObject::connect(&stopPoll, &QTimer::timeout, reply, [&] {
            if (options.stop->load())
                reply->abort();
        });
        stopPoll.start();
    }
    if (!reply->isFinished() && !(options.stop && options.stop->load()))
        loop.exec();
    if (!reply->isFinished())
        reply->abort();
    if (!result.reached) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.reached = status.isValid() && !brokenOff;
        result.status = status.toInt();
    }
    if (result.status == 200 && !brokenOff && !statusOnly) {
        if (result.body.size() + reply->bytesAvailable() > options.maxAnswerBytes)
            brokenOff = true;
        else
            result.body += reply->readAll();
    }
    // A transfer broken off after the status line is not an answer.
    const QNetworkReply::NetworkError error = reply->error();
    const bool broken = error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError ||
                        error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::UnknownNetworkError ||
                        error == QNetworkReply::ProxyConnectionClosedError;
    // A body shorter or longer than its announced length is cut short, even
    // where the network layer loses the error of a connection closed early.
    // A compressed body is counted after decompression, so it is not compared.
    bool otherLength = false;
    if (result.status == 200 && !statusOnly) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        otherLength = announced.isValid() && (encoding.isEmpty() || encoding == "identity") &&
                      result.body.size() != announced.toLongLong();
    }
    result.whole = result.status == 200 && !brokenOff && !broken && !otherLength;
    if (!result.whole)
        result.body.clear();
    reply->deleteLater();
    return result;
}

// The answer's bytes of one operation; false as CallWebService is.
bool CallForBytes(const QString &operation, const ServiceParams &body, QByteArray &bytes, const WebCallOptions &options)
{
    const QByteArray envelope = BuildSoapEnvelope(operation, body);
    QNetworkRequest request = MakeRequest(options);
    request.setRawHeader("Content-Type", "text/xml; charset=utf-8");
    request.setRawHeader("Content-Length", QByteArray::number(envelope.size()));
    request.setRawHeader("SOAPAction", '"' + QByteArray(kWebServiceNamespace) + '/' + operation.toUtf8() + '"');
    QNetworkAccessManager manager;
    Transfer transfer = Wait(manager.post(request, envelope), options);
    if (!transfer.reached || !transfer.whole)
        return false;
    bytes = std::move(transfer.body);
    return true;
}

QString ProfileServer()
{
    return GetProfileString(QLatin1String(kWebServiceSection), QStringLiteral("ws_server"),
                            QLatin1String(kWebServiceDefaultHost))
        .trimmed();
}

// The prefix's namespace as the element's scope declares it.
QString NamespaceOf(pugi::xml_node element)
{
    const char *name = element.name();
    const char *colon = std::strchr(name, ':');
    const std::string attr = colon ? "xmlns:" + std::string(name, colon - name) : std::string("xmlns");
    for (pugi::xml_node n = element; n; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute(attr.c_str()))
            return QString::fromUtf8(a.value());
    return {};
}

bool IsSoapElement(pugi::xml_node node, const char *localName)
{
    if (node.type() != pugi::node_element)
        return false;
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    const char *local = colon ? colon + 1 : name;
    return std::strcmp(local, localName) == 0 && NamespaceOf(node) == QLatin1String(kSoapNamespace);
}

pugi::xml_node FirstElementChild(pugi::xml_node node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

} // namespace

QUrl WebServiceUrl()
{
    const QString server = ProfileServer();
    const QString service = GetProfileString(QLatin1String(kWebServiceSection), QStringLiteral("ws_service"),
                                             QLatin1String(kWebServiceDefaultPath));
    QUrl url;
    if (server.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        server.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        url = QUrl(server);
    } else {
        url.setScheme(QStringLiteral("https"));
        url.setHost(server);
    }
    bool numeric = false;
    const int port = service.trimmed().toInt(&numeric);
    if (numeric && port > 0 && port < 65536 && url.port() < 0)
        url.setPort(port);
    QString path = service;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    url.setPath(path);
    return url;
}

ServiceParams BuildServiceParams(bool withFeatureReport)
{
    ServiceParams params;
    params.append({QStringLiteral("Mode"),
                   QString::number(GetProfileInt(QLatin1String(kWebServiceSection), QStringLiteral("ws_mode"), 1))});
    params.append({QStringLiteral("Version"), QString::number(kWebServiceVersion)});
    QString report;
    if (withFeatureReport) {
        FeatureUseFacts facts;
        facts.uiLcid = g_Settings.GetUiLanguage();
        if (const CDataSource *main = g_Settings.GetSource(DataSourceMain)) {
            facts.hasMainSource = true;
            facts.mainSourceMode = main->GetMode();
        }
        facts.netUserMode = g_Settings.GetNetUserMode();
        report = BuildFeatureUseReport(facts);
    }
    params.append({QStringLiteral("Param"), report});
    return params;
}

QByteArray BuildSoapEnvelope(const QString &operation, const ServiceParams &body)
{
    pugi::xml_document doc;
    pugi::xml_node envelope = doc.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap").set_value(kSoapNamespace);
    envelope.append_attribute("xmlns:xs").set_value(kXsNamespace);
    envelope.append_attribute("xmlns:xsi").set_value(kXsiNamespace);
    pugi::xml_node op = envelope.append_child("soap:Body").append_child(operation.toUtf8().constData());
    op.append_attribute("xmlns").set_value(kWebServiceNamespace);
    for (const auto &element : body) {
        // An empty element is written out with both tags, as the service reads it.
        pugi::xml_node child = op.append_child(element.first.toUtf8().constData());
        child.append_child(pugi::node_pcdata).set_value(element.second.toUtf8().constData());
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_attribute_single_quote,
             pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

bool CallWebService(const QString &operation, const ServiceParams &body, QString &answer,
                    const WebCallOptions &options)
{
    QByteArray bytes;
    if (!CallForBytes(operation, body, bytes, options))
        return false;
    answer = QString::fromUtf8(bytes);
    return true;
}

namespace {

// The answer node of an answer's bytes; in-place parsing keeps pointers into
// the bytes, which must outlive the document.
pugi::xml_node AnswerNodeInPlace(pugi::xml_document &document, QByteArray &bytes)
{
    if (bytes.isEmpty() ||
        !document.load_buffer_inplace(bytes.data(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8))
        return {};
    pugi::xml_node body;
    XmlForEachElement(document, false, [&](pugi::xml_node n) {
        if (!body && IsSoapElement(n, "Body"))
            body = n;
    });
    return body ? FirstElementChild(FirstElementChild(body)) : pugi::xml_node();
}

} // namespace

pugi::xml_node SoapAnswerNode(pugi::xml_document &document, const QString &answer)
{
    const QByteArray bytes = answer.toUtf8();
    if (bytes.isEmpty() || !document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default,
                                                 pugi::encoding_utf8))
        return {};
    pugi::xml_node body;
    XmlForEachElement(document, false, [&](pugi::xml_node n) {
        if (!body && IsSoapElement(n, "Body"))
            body = n;
    });
    return body ? FirstElementChild(FirstElementChild(body)) : pugi::xml_node();
}

// The Text and Xml calls parse the answer's bytes as they came: no further
// copies of a large answer.
bool CallWebServiceText(const QString &operation, const ServiceParams &body, QString &text,
                        const WebCallOptions &options)
{
    QByteArray bytes;
    if (!CallForBytes(operation, body, bytes, options))
        return false;
    pugi::xml_document document;
    const pugi::xml_node node = AnswerNodeInPlace(document, bytes);
    if (!node)
        return false;
    text = XmlNodeText(node);
    return true;
}

bool CallWebServiceXml(const QString &operation, const ServiceParams &body, pugi::xml_node parent,
                       const WebCallOptions &options)
{
    QByteArray bytes;
    if (!parent || !CallForBytes(operation, body, bytes, options))
        return false;
    pugi::xml_document document;
    const pugi::xml_node node = AnswerNodeInPlace(document, bytes);
    return node && parent.append_copy(node);
}

bool IsWebServiceReachable(const WebCallOptions &options)
{
    QNetworkRequest request = MakeRequest(options);
    request.setRawHeader("Accept", "*/*");
    QNetworkAccessManager manager;
    return Wait(manager.get(request), options, true).reached;
}
