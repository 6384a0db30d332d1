#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the system's browser: receives the addresses handed to it.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl &url) { urls << url; }
};
