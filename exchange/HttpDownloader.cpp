#include "exchange/HttpDownloader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qint64 kBlock = 4095;
// What the network layer may hold of the body ahead of the handler that
// reads it: unbounded, a server faster than the handler fills memory with
// data queued for it, whatever the body's limit.
constexpr qint64 kReadBufferBytes = 1 << 20;

enum InternetStatus {
    StatusResolving = 10,
    StatusResolved = 11,
    StatusConnecting = 20,
    StatusConnected = 21,
    StatusSending = 30,
    StatusSent = 31,
    StatusReceiving = 40,
    StatusReceived = 41,
    StatusClosing = 50,
    StatusClosed = 51,
    StatusHandleCreated = 60,
    StatusRedirect = 70,
    StatusComplete = 100,
};

QByteArray ReasonOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
}

} // namespace

QString InternetStatusText(int code, const QString &info)
{
    switch (code) {
    case StatusResolving:
        return QStringLiteral("Resolving name for %1").arg(info);
    case StatusResolved:
        return QStringLiteral("Resolved name for %1").arg(info);
    case StatusConnecting:
        return QStringLiteral("Connecting to socket address ");
    case StatusConnected:
        return QStringLiteral("Connected to socket address");
    case StatusSending:
        return QStringLiteral("Sending request...");
    case StatusSent:
        return QStringLiteral("Request sent");
    case StatusReceived:
        return QStringLiteral("Response received");
    case StatusClosing:
        return QStringLiteral("Closing the connection to the server");
    case StatusClosed:
        return QStringLiteral("Connection to the server closed");
    case StatusComplete:
        return QStringLiteral("Request complete");
    case StatusReceiving:
    case StatusRedirect:
    case StatusHandleCreated:
        return {};
    default:
        return QStringLiteral("Unknown status: %1").arg(code);
    }
}

int CHttpDownloader::Download(const QString &address, QByteArray &body, const QString &agent, const StatusSink &status)
{
    m_rawHeaders.clear();
    m_statusCode = 0;
    const auto show = [&](const QString &text) {
        if (status)
            status(text);
    };

    QNetworkAccessManager manager;
    if (m_useProxy)
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyHost, quint16(m_proxyPort)));
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         m_reload ? QNetworkRequest::AlwaysNetwork : QNetworkRequest::PreferNetwork);
    if (m_timeoutMs > 0)
        request.setTransferTimeout(m_timeoutMs);

    QElapsedTimer clock;
    clock.start();
    show(InternetStatusText(StatusSending));
    QNetworkReply *reply = manager.get(request);
    // Set again once the request is under way, should it start from the event
    // loop: the network thread takes no limit set before that.
    reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::requestSent, reply,
                     [reply] { reply->setReadBufferSize(kReadBufferBytes); });
    QByteArray received;
    // Why the transfer was broken off here; empty while it runs its course.
    QString brokenOff;
    const auto breakOff = [&](const QString &why) {
        if (brokenOff.isEmpty())
            brokenOff = why;
        reply->abort();
    };
    const QString tooLarge = QStringLiteral("The answer is larger than %1 bytes").arg(m_maxBytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        show(InternetStatusText(StatusReceived));
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (m_maxBytes > 0 && length.isValid() && length.toLongLong() > m_maxBytes)
            breakOff(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        while (brokenOff.isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray block = reply->read(kBlock);
            if (m_maxBytes > 0 && received.size() + block.size() > m_maxBytes) {
                breakOff(tooLarge);
                break;
            }
            received += block;
            const double seconds = double(clock.elapsed()) / 1000.0;
            if (seconds > 0) {
                m_lastSpeed = double(received.size()) / 1024.0 / seconds;
                show(QString::asprintf("Read %lld bytes (%0.1f Kb/s)", qlonglong(received.size()), m_lastSpeed));
            } else {
                show(QString::asprintf("Read %lld bytes", qlonglong(received.size())));
            }
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    if (m_deadlineMs > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop,
                         [&] { breakOff(QStringLiteral("The transfer took longer than %1 ms").arg(m_deadlineMs)); });
        deadline.start(m_deadlineMs);
    }
    if (!reply->isFinished())
        loop.exec();
    if (brokenOff.isEmpty()) {
        if (m_maxBytes > 0 && received.size() + reply->bytesAvailable() > m_maxBytes)
            brokenOff = tooLarge;
        else
            received += reply->readAll();
    }

    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // A body shorter or longer than its announced length is cut short, even
    // where the network layer loses the error of a connection closed early.
    // A compressed body is counted after decompression, so it is not compared.
    if (brokenOff.isEmpty()) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (announced.isValid() && (encoding.isEmpty() || encoding == "identity") &&
            received.size() != announced.toLongLong())
            brokenOff = QStringLiteral("The transfer ended after %1 of %2 bytes")
                            .arg(received.size())
                            .arg(announced.toLongLong());
    }
    // An HTTP status other than 200 is an answer like any other; a transfer
    // that broke (or never reached a server) is not, nor one broken off here.
    const bool httpStatusError = code.isValid() && error >= QNetworkReply::ContentAccessDenied &&
                                 error <= QNetworkReply::UnknownServerError &&
                                 error != QNetworkReply::UnknownContentError;
    if (!brokenOff.isEmpty() || (error != QNetworkReply::NoError && !httpStatusError)) {
        const QString text = brokenOff.isEmpty() ? reply->errorString() : brokenOff;
        if (code.isValid())
            m_lastError = text;
        show(text);
        reply->deleteLater();
        return 0;
    }
    m_statusCode = code.toInt();
    m_rawHeaders = QStringLiteral("HTTP/1.1 %1 %2\r\n").arg(m_statusCode).arg(QString::fromLatin1(ReasonOf(reply)));
    for (const auto &header : reply->rawHeaderPairs())
        m_rawHeaders += QString::fromLatin1(header.first + ": " + header.second + "\r\n");
    reply->deleteLater();
    body = std::move(received);
    show(QString());
    return 1;
}
