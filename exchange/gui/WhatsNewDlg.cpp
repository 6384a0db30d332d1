/*
 * Shows, in a resizable dialog hosting a browser control, either the pages of welcome.xml
 * (what's-new mode) or the info-message file (info mode). In what's-new mode welcome.xml is loaded
 * once and its first page is written. The browser then intercepts each link to a local page, maps
 * the address to a page name and writes that item's HTML in place. A missing document or item
 * yields the built-in error page, and the mode decides which buttons show and what closing writes
 * or deletes.
 */
#include "exchange/gui/WhatsNewDlg.h"

#include "core/Files.h"
#include "core/XmlHelpers.h"
#include "exchange/WebStringIds.h"
#include "exchange/WebSync.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kFirstPage = QStringLiteral("whats_new.htm");

// The message is HTML-escaped before insertion; the optional link points at the first page, and
// the browser intercepts it like any other local page.
QString ErrorPage(bool withLinkBack)
{
    QString html =
        QStringLiteral("<html><body style='margin:0px; font-family: Arial, Helvetica, sans-serif; font-size: 12px;'>"
                       "<div style='padding: 15px; text-align:center; font-size:larger; background-color: #1B3262; "
                       "color: #FFFFFF;'><b>%1</b></div>")
            .arg(LoadString(kIdsWhatsNewLoadError).toHtmlEscaped());
    if (withLinkBack)
        html += QStringLiteral("<div style='padding: 5px; text-align:center;'><a href='whats_new.htm'>%1</a></div>")
                    .arg(LoadString(kIdsWhatsNewBackToStart).toHtmlEscaped());
    return html + QStringLiteral("</body></html>");
}

// The text of the first item of that name; null when there is none. The
// name is compared in code, never pasted into a query.
QString ItemHtml(const XmlDocPtr &welcome, const QString &name)
{
    if (!welcome || name.isEmpty())
        return {};
    const QByteArray wanted = name.toUtf8();
    // Only item children of the top-level welcome element are searched; a null document or an
    // empty name gives a null string, which callers treat as a missing page.
    for (pugi::xml_node item = welcome->child("welcome").child("item"); item; item = item.next_sibling("item"))
        if (wanted == item.attribute("name").value())
            return XmlNodeText(item);
    return {};
}

// Addresses that are not pages of welcome.xml.
bool IsOutside(const QString &url)
{
    // Schemes are compared in lower case; file addresses and relative names count as local pages.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"ftp";
}

} // namespace

QString CWhatsNewBrowserWnd::PageName(const QString &url)
{
    const int at = url.indexOf(QLatin1String("whats_new"));
    if (at < 0)
        return kFirstPage;
    const int end = url.indexOf(QLatin1String(".htm"), at);
    return end < 0 ? QString() : url.mid(at, end + 4 - at);
}

QString CWhatsNewBrowserWnd::PageHtml(const XmlDocPtr &welcome, const QString &name)
{
    const QString html = ItemHtml(welcome, name);
    return html.isNull() ? ErrorPage(true) : html;
}

void CWhatsNewBrowserWnd::ShowPage(const QString &url)
{
    const QString html = PageHtml(m_welcome, PageName(url));
    Clear();
    Write(html);
}

bool CWhatsNewBrowserWnd::OnBeforeNavigation(const QString &url, const QString &frame, const QByteArray &postData,
                                             const QString &headers)
{
    // In info mode, and for about:blank or outside addresses, the address goes on to the browser's
    // own loading.
    if (CHtmlBrowserWnd::OnBeforeNavigation(url, frame, postData, headers))
        return true;
    // A page of welcome.xml is written in place rather than loaded.
    if (!m_infoMode && url != QLatin1String("about:blank") && !IsOutside(url)) {
        ShowPage(url);
        return true;
    }
    return false;
}

CWhatsNewDlg::CWhatsNewDlg(int mode, QWidget *parent) : QDialog(parent), m_mode(mode), m_welcome(XmlNewDocument())
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(mode == InfoMessage ? kIdsInfoMessageCaption : kIdsWelcomeCaption));
    setSizeGripEnabled(true);
    resize(640, 480);
    new CDialogPlacement(this, kDialogId);
    auto *place = new QWidget(this);
    place->setObjectName(QStringLiteral("1632"));
    m_noWhatsNew = new QCheckBox(LoadString(kIdsWelcomeDontShow), this);
    m_noWhatsNew->setObjectName(QStringLiteral("1031"));
    const auto button = [this](int id, unsigned text) {
        auto *b = new QPushButton(LoadString(text), this);
        b->setObjectName(QString::number(id));
        return b;
    };
    QPushButton *close = button(1529, kIdsWelcomeClose);
    QPushButton *later = button(1691, kIdsInfoMessageLater);
    QPushButton *never = button(1692, kIdsInfoMessageNever);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_noWhatsNew, 1);
    buttons->addStretch(1);
    buttons->addWidget(later);
    buttons->addWidget(never);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(place, 1);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &CWhatsNewDlg::OnClose);
    connect(later, &QPushButton::clicked, this, &CWhatsNewDlg::OnClose);
    connect(never, &QPushButton::clicked, this, &CWhatsNewDlg::OnNeverAgain);

    // Info mode offers Later, as the default, and Never; what's-new mode shows only Close and the
    // check box.
    if (mode == InfoMessage) {
        m_noWhatsNew->hide();
        close->hide();
        later->setDefault(true);
    } else {
        later->hide();
        never->hide();
        close->setDefault(true);
    }

    m_browser = new CWhatsNewBrowserWnd(this);
    m_browser->SetInfoMode(mode == InfoMessage);
    // The browser takes the place of the placeholder widget named 1632, so that name and this id
    // must match.
    m_browser->CreateFromControl(this, 1632);
    if (mode == InfoMessage) {
        // Shown as rich text only: no script runs and nothing remote is loaded.
        m_browser->Navigate(GetInfoMessagePath());
    } else {
        const bool loaded = XmlLoadFile(GetModuleFolderPath(QStringLiteral("welcome.xml")), m_welcome);
        // After a failed load the browser gets a null document, so every later local link shows
        // the error page.
        m_browser->SetWelcomeDocument(loaded ? m_welcome : XmlDocPtr());
        const QString first = loaded ? ItemHtml(m_welcome, kFirstPage) : QString();
        m_browser->Clear();
        // The first page's error page has no link back, since the link would lead to the same
        // missing item.
        m_browser->Write(first.isNull() ? LoadErrorPage() : first);
    }
}

QString CWhatsNewDlg::LoadErrorPage()
{
    return ErrorPage(false);
}

void CWhatsNewDlg::OnClose()
{
    // Only what's-new mode stores the box, as 1 or 0; in info mode Later closes without writing
    // and leaves the message file in place.
    if (m_mode == WhatsNew)
        WriteProfileInt(kLocalSettings, QStringLiteral("no_welcome_whats_new"), m_noWhatsNew->isChecked() ? 1 : 0);
    accept();
}

void CWhatsNewDlg::OnNeverAgain()
{
    QFile::remove(GetInfoMessagePath());
    accept();
}
