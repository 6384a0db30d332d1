#pragma once

#include "platform/XmlDom.h"
#include "shell/controls/HtmlBrowserWnd.h"

#include <QDialog>

class QCheckBox;

// The browser of the what's-new screen: every page it shows comes from
// welcome.xml; a link to another page of it is served from there, a link
// elsewhere goes to the system's browser when clicked.
class CWhatsNewBrowserWnd : public CHtmlBrowserWnd
{
    Q_OBJECT
public:
    using CHtmlBrowserWnd::CHtmlBrowserWnd;

    void SetWelcomeDocument(XmlDocPtr document) { m_welcome = std::move(document); }
    void SetInfoMode(bool info) { m_infoMode = info; }
    // The page a link names: "whats_new.htm" unless the link holds
    // "whats_new", then from there up to and including the next ".htm"
    // (empty without one).
    static QString PageName(const QString &url);
    // The item of that name in the document, or the error page with the link
    // back to the first page.
    static QString PageHtml(const XmlDocPtr &welcome, const QString &name);
    void ShowPage(const QString &url);

protected:
    bool OnBeforeNavigation(const QString &url, const QString &frame, const QByteArray &postData,
                            const QString &headers) override;

private:
    XmlDocPtr m_welcome;
    bool m_infoMode = false;
};

// "Laipni lūdzam!" in two modes: the what's-new pages of welcome.xml, or
// the information message that FetchInfoMessage stored.
class CWhatsNewDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 1602;
    enum Mode { WhatsNew = 0, InfoMessage = 1 };

    explicit CWhatsNewDlg(int mode, QWidget *parent = nullptr);

    CWhatsNewBrowserWnd *GetBrowser() const { return m_browser; }
    // The first page when welcome.xml has none.
    static QString LoadErrorPage();

    // 1529 and 1691: the check box is stored in what's-new mode.
    void OnClose();
    // 1692: the message is not shown again.
    void OnNeverAgain();

private:
    int m_mode;
    XmlDocPtr m_welcome;
    CWhatsNewBrowserWnd *m_browser = nullptr;
    QCheckBox *m_noWhatsNew = nullptr;
};
