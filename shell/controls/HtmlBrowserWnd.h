#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QTextDocument;
class QUrl;

// What the browser window tells its parent, one record per notification;
// it lives only during the call. Fields not filled for a code stay empty
// or 0.
struct BrowserNotify
{
    enum Code {
        kBeforeNavigate = 0,
        kDocumentComplete = 1,
        kDownloadBegin = 2,
        kProgressChange = 3,
        kDownloadComplete = 4,
        kNavigateComplete = 5,
        kStatusTextChange = 6,
        kTitleChange = 7,
    };
    int idFrom = 0;
    int code = 0;
    QString url;         // codes 0, 1, 5
    QString frame;       // code 0: no frames here, always empty
    QByteArray postData; // code 0: always empty (nothing is posted)
    QString headers;     // code 0: always empty
    int progress = 0;    // code 3
    int progressMax = 0;
    QString text; // codes 6, 7
    // Set by the parent to cancel a navigation (code 0).
    int result = 0;
};

// A small HTML surface: a page that can be navigated, written into and
// emptied. Local files, the program's resources and "about:blank" show in
// place; any other address goes to the system's browser, after the parent
// could cancel it. Every step is announced to the parent by Notify.
class CHtmlBrowserWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBrowserId = 59648;

    explicit CHtmlBrowserWnd(QWidget *parent = nullptr);

    // A blank page is ready when it returns.
    bool Create(const QRect &rect, QWidget *parent, int id);
    // In place of the placeholder control of that id below the parent
    // (its geometry, layout place and id); false when there is none.
    bool CreateFromControl(QWidget *parent, int id);
    void Navigate(const QString &address);
    // Appends to the page being written; a completed page is replaced.
    void Write(const QString &html);
    // Empties the page without navigating.
    void Clear();
    QTextDocument *GetDocument() const;
    QTextBrowser *GetBrowser() const { return m_browser; }
    QString GetLocation() const { return m_location; }

signals:
    void Notify(BrowserNotify *notify);

protected:
    // Each fills a record and sends it; before-navigation answers true to cancel.
    virtual bool OnBeforeNavigation(const QString &url, const QString &frame, const QByteArray &postData,
                                    const QString &headers);
    virtual void OnDocumentComplete(const QString &url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(int progress, int progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigationComplete2(const QString &url);
    virtual void OnStatusTextChange(const QString &text);
    virtual void OnTitleChange(const QString &text);

    void resizeEvent(QResizeEvent *event) override;

private:
    int SendNotify(BrowserNotify &notify);
    void OnAnchorClicked(const QUrl &link);
    void OnHighlighted(const QUrl &link);

    QTextBrowser *m_browser = nullptr;
    QString m_location;
    QString m_written;
    bool m_writing = false;
};

// The price-database dialog's browser: it passes every notification on
// and never lets a navigation be cancelled.
class CPricesBrowserWnd : public CHtmlBrowserWnd
{
    Q_OBJECT
public:
    using CHtmlBrowserWnd::CHtmlBrowserWnd;

protected:
    bool OnBeforeNavigation(const QString &url, const QString &frame, const QByteArray &postData,
                            const QString &headers) override;
};
