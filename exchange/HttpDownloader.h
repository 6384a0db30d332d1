#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Downloads one address over HTTP(S) into memory, for the older price-list
// wizard. One object per download; the status sink, when given, shows each
// status text at once.
class CHttpDownloader
{
public:
    using StatusSink = std::function<void(const QString &)>;
    // Well above the provider list and a category's prices.
    static constexpr qint64 kDefaultMaxBytes = 32ll << 20;
    static constexpr int kDefaultDeadlineMs = 300000;

    // 1 with the whole body, 0 on failure (the status text and, for a
    // broken transfer, the last error say why); body is set only on success.
    int Download(const QString &address, QByteArray &body, const QString &agent, const StatusSink &status = {});

    // Milliseconds without data before the transfer is given up; 0: none.
    void SetDataReceiveTimeout(int ms) { m_timeoutMs = ms; }
    // Milliseconds the whole download may take; 0: no deadline.
    void SetDeadline(int ms) { m_deadlineMs = ms; }
    // The largest body taken; a larger one breaks the transfer off.
    void SetMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    void SetReload(bool reload) { m_reload = reload; }
    void SetProxy(bool use, const QString &host = QString(), int port = 0)
    {
        m_useProxy = use;
        m_proxyHost = host;
        m_proxyPort = port;
    }

    int GetStatusCode() const { return m_statusCode; }
    QString GetRawHeaders() const { return m_rawHeaders; }
    QString GetLastError() const { return m_lastError; }
    double GetLastSpeed() const { return m_lastSpeed; }

private:
    int m_timeoutMs = 0;
    int m_deadlineMs = kDefaultDeadlineMs;
    qint64 m_maxBytes = kDefaultMaxBytes;
    bool m_reload = false;
    bool m_useProxy = false;
    QString m_proxyHost;
    int m_proxyPort = 0;
    int m_statusCode = 0;
    QString m_rawHeaders;
    QString m_lastError;
    double m_lastSpeed = 0;
};

// The text of an Internet status of the transfer, by its code.
QString InternetStatusText(int code, const QString &info = QString());
