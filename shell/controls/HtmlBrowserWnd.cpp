/*
 * Shows HTML pages in a QTextBrowser that fills this widget and reports each step to the parent
 * through the Notify signal. Navigate uses LocalUrl to decide whether an address shows in place or
 * goes to the desktop's URL handler, and it announces the navigation in a fixed order after
 * letting the parent cancel it. Link clicks go back through Navigate, so they follow the same
 * rules. Write and Clear build a page from HTML text, and m_writing tells whether the current page
 * came from writing or from a navigation.
 */
#include "shell/controls/HtmlBrowserWnd.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {

const QString kBlank = QStringLiteral("about:blank");

// Where an address shows in place: the blank page, a local file or a
// resource of the program; none for anything else.
QUrl LocalUrl(const QString &address, const QUrl &base)
{
    if (address.compare(kBlank, Qt::CaseInsensitive) == 0)
        return QUrl(kBlank);
    // A resource path such as :/help.html becomes qrc:/help.html.
    if (address.startsWith(QLatin1String(":/")))
        return QUrl(QLatin1String("qrc") + address);
    QUrl url(address);
    if (url.isRelative() && !base.isEmpty())
        url = base.resolved(url);
    if (url.scheme() == QLatin1String("qrc") || url.isLocalFile())
        return url;
    // A drive path such as C:/page.html parses with the one-letter scheme c. When QFileInfo counts
    // the address absolute it becomes a file URL; otherwise it falls through to none.
    if (url.scheme().isEmpty() || (url.scheme().size() == 1 && QFileInfo(address).isAbsolute())) {
        const QFileInfo file(address);
        if (file.isAbsolute())
            return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return {};
}

} // namespace

CHtmlBrowserWnd::CHtmlBrowserWnd(QWidget *parent) : QWidget(parent) {}

bool CHtmlBrowserWnd::Create(const QRect &rect, QWidget *parent, int id)
{
    // A second Create on the same object returns false and keeps the existing browser.
    if (m_browser)
        return false;
    if (parent)
        setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QString::number(kBrowserId));
    // The browser does not follow links itself; anchorClicked sends them through Navigate, so
    // before-navigation and the local check apply to them.
    m_browser->setOpenLinks(false);
    m_browser->setGeometry(0, 0, width(), height());
    connect(m_browser, &QTextBrowser::anchorClicked, this, &CHtmlBrowserWnd::OnAnchorClicked);
    connect(m_browser, qOverload<const QUrl &>(&QTextBrowser::highlighted), this, &CHtmlBrowserWnd::OnHighlighted);
    m_browser->show();
    show();
    // The notifications of this first navigation reach only receivers connected before Create.
    Navigate(kBlank);
    return true;
}

bool CHtmlBrowserWnd::CreateFromControl(QWidget *parent, int id)
{
    QWidget *placeholder = parent ? parent->findChild<QWidget *>(QString::number(id)) : nullptr;
    if (!placeholder || placeholder == this)
        return false;
    QWidget *owner = placeholder->parentWidget();
    const QRect area = placeholder->geometry();
    // Clearing the placeholder's name leaves the new widget, which Create names after the id, as
    // the only child found by that id.
    placeholder->setObjectName(QString());
    if (!Create(area, owner, id))
        return false;
    // The layout hands back the placeholder's item for the caller to free.
    if (owner->layout())
        delete owner->layout()->replaceWidget(placeholder, this);
    delete placeholder;
    return true;
}

void CHtmlBrowserWnd::Navigate(const QString &address)
{
    if (!m_browser)
        return;
    // A nonzero answer from the parent cancels before anything changes or any other notification
    // goes out.
    if (OnBeforeNavigation(address, QString(), QByteArray(), QString()))
        return;
    const QUrl local = LocalUrl(address, m_browser->source());
    if (local.isEmpty()) {
        // Not ours to show: the system's browser takes it.
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
        return;
    }
    OnDownloadBegin();
    // A navigated page is complete, so the next Write starts a fresh page instead of appending.
    m_writing = false;
    m_written.clear();
    if (local.toString() == kBlank) {
        // For the blank page, history and source are cleared as well, so later relative links no
        // longer resolve against the previous page.
        m_browser->clearHistory();
        m_browser->setSource(QUrl());
        m_browser->clear();
    } else {
        m_browser->setSource(local);
    }
    m_location = address;
    // Loading here is synchronous, so progress is reported as 100 of 100 at once. Completion,
    // title (the address when the page has none), download end and document end follow in that
    // order.
    OnProgressChange(100, 100);
    OnNavigationComplete2(address);
    OnTitleChange(m_browser->documentTitle().isEmpty() ? address : m_browser->documentTitle());
    OnDownloadComplete();
    OnDocumentComplete(address);
}

void CHtmlBrowserWnd::Write(const QString &html)
{
    if (!m_browser)
        return;
    // The page of the last navigation is complete: writing starts a new one.
    if (!m_writing) {
        m_written.clear();
        m_writing = true;
    }
    // The whole accumulated text is set again each time: Write("<p>a") then Write("b</p>") shows
    // <p>ab</p>.
    m_written += html;
    m_browser->setHtml(m_written);
}

void CHtmlBrowserWnd::Clear()
{
    if (!m_browser)
        return;
    m_written.clear();
    // Marks the empty page as the one being written, so the next Write appends to it.
    m_writing = true;
    m_browser->clear();
}

QTextDocument *CHtmlBrowserWnd::GetDocument() const
{
    return m_browser ? m_browser->document() : nullptr;
}

int CHtmlBrowserWnd::SendNotify(BrowserNotify &notify)
{
    // The sender id is the numeric object name that Create set from its id.
    notify.idFrom = objectName().toInt();
    emit Notify(&notify);
    // The result is read after the emit returns, so only a handler run during the emit can set it.
    return notify.result;
}

bool CHtmlBrowserWnd::OnBeforeNavigation(const QString &url, const QString &frame, const QByteArray &postData,
                                         const QString &)
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kBeforeNavigate;
    notify.url = url;
    notify.frame = frame;
    notify.postData = postData;
    // Headers are never passed on.
    return SendNotify(notify) != 0;
}

void CHtmlBrowserWnd::OnDocumentComplete(const QString &url)
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kDocumentComplete;
    notify.url = url;
    SendNotify(notify);
}

void CHtmlBrowserWnd::OnDownloadBegin()
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kDownloadBegin;
    SendNotify(notify);
}

void CHtmlBrowserWnd::OnProgressChange(int progress, int progressMax)
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kProgressChange;
    notify.progress = progress;
    notify.progressMax = progressMax;
    SendNotify(notify);
}

void CHtmlBrowserWnd::OnDownloadComplete()
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kDownloadComplete;
    SendNotify(notify);
}

void CHtmlBrowserWnd::OnNavigationComplete2(const QString &url)
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kNavigateComplete;
    notify.url = url;
    SendNotify(notify);
}

void CHtmlBrowserWnd::OnStatusTextChange(const QString &text)
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kStatusTextChange;
    notify.text = text;
    SendNotify(notify);
}

void CHtmlBrowserWnd::OnTitleChange(const QString &text)
{
    BrowserNotify notify;
    notify.code = BrowserNotify::kTitleChange;
    notify.text = text;
    SendNotify(notify);
}

void CHtmlBrowserWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout holds the browser, so it is resized by hand to fill this widget.
    if (m_browser)
        m_browser->setGeometry(0, 0, width(), height());
}

void CHtmlBrowserWnd::OnAnchorClicked(const QUrl &link)
{
    // Relative links resolve against the current source. File URLs are turned back into paths,
    // which LocalUrl accepts as absolute files.
    const QUrl target = link.isRelative() ? m_browser->source().resolved(link) : link;
    Navigate(target.isLocalFile() ? target.toLocalFile() : target.toString());
}

void CHtmlBrowserWnd::OnHighlighted(const QUrl &link)
{
    OnStatusTextChange(link.toString());
}

bool CPricesBrowserWnd::OnBeforeNavigation(const QString &url, const QString &frame, const QByteArray &postData,
                                           const QString &headers)
{
    // The base still sends the before-navigation record, but its answer is dropped.
    CHtmlBrowserWnd::OnBeforeNavigation(url, frame, postData, headers);
    return false;
}
