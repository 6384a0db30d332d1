/*
 * Checks CHtmlBrowserWnd and CPricesBrowserWnd through a parent widget that copies every Notify it
 * receives and answers before-navigate notifications through the notify's result field. Create
 * loads about:blank with the full kNavigation sequence, and Write appends HTML to the current
 * document. A nonzero answer keeps the base class on its page, but CPricesBrowserWnd loads the new
 * page anyway. Addresses with an unknown scheme reach QDesktopServices, where CSchemeCatcher
 * records them. CreateFromControl puts the browser in place of a named placeholder in a layout.
 */
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "shell/controls/HtmlBrowserWnd.h"

#include <QDesktopServices>
#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A parent that records the notifications and may cancel navigations.
class CBrowserParent : public QWidget
{
    Q_OBJECT
public:
    std::vector<BrowserNotify> notes;
    // Written into result only for kBeforeNavigate: 1 asks the browser to stay on its page and 0
    // lets the navigation go on.
    int answer = 0;

    void Watch(CHtmlBrowserWnd *browser)
    {
        // Both objects live on the test thread, so the connection is direct and result is set
        // before the emit returns to the browser.
        connect(browser, &CHtmlBrowserWnd::Notify, this, [this](BrowserNotify *notify) {
            notes.push_back(*notify);
            if (notify->code == BrowserNotify::kBeforeNavigate)
                notify->result = answer;
        });
    }
    // Reduces the recorded notes to their codes so a whole sequence can be compared with
    // kNavigation in one assertion.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const BrowserNotify &note : notes)
            codes.push_back(note.code);
        return codes;
    }
};

class CSchemeCatcher : public QObject
{
    Q_OBJECT
public:
    // The slot is named by string, so Open must stay under public slots; the destructor
    // unregisters the scheme so later tests open such addresses normally.
    CSchemeCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("velmweb"), this, "Open"); }
    ~CSchemeCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("velmweb")); }
    std::vector<QUrl> urls;

public slots:
    void Open(const QUrl &url) { urls.push_back(url); }
};

// Returns an empty string when the file can't be opened, which callers catch with isEmpty.
QString WritePage(const QString &name, const QByteArray &html)
{
    const QString path = MakeTestDir(QStringLiteral("browser")) + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(html);
    return path;
}

// Order of notifications for one complete navigation; index 4 is kTitleChange, which is why the
// prices case reads notes[4] for the title.
const std::vector<int> kNavigation = {BrowserNotify::kBeforeNavigate,  BrowserNotify::kDownloadBegin,
                                      BrowserNotify::kProgressChange,  BrowserNotify::kNavigateComplete,
                                      BrowserNotify::kTitleChange,     BrowserNotify::kDownloadComplete,
                                      BrowserNotify::kDocumentComplete};

} // namespace

TEST(HtmlBrowserWnd, CreateLeavesABlankPageReadyForWriting)
{
    CBrowserParent parent;
    parent.resize(400, 300);
    auto *browser = new CHtmlBrowserWnd;
    parent.Watch(browser);
    // Watch ran before Create, so the about:blank navigation that Create performs is recorded.
    ASSERT_TRUE(browser->Create({10, 10, 380, 280}, &parent, 1200));
    EXPECT_EQ(browser->objectName(), QStringLiteral("1200"));
    EXPECT_EQ(browser->parentWidget(), &parent);
    ASSERT_NE(FindControl<QTextBrowser>(&parent, CHtmlBrowserWnd::kBrowserId), nullptr);
    EXPECT_EQ(parent.Codes(), kNavigation);
    EXPECT_EQ(parent.notes.front().url, QStringLiteral("about:blank"));
    EXPECT_EQ(parent.notes.back().url, QStringLiteral("about:blank"));
    EXPECT_EQ(parent.notes.front().idFrom, 1200);
    ASSERT_NE(browser->GetDocument(), nullptr);
    EXPECT_TRUE(browser->GetDocument()->toPlainText().isEmpty());
    // A second Create on an already created window returns false.
    EXPECT_FALSE(browser->Create({0, 0, 10, 10}, &parent, 1201));

    // The paragraph is split across two Write calls, and the plain text shows both fragments
    // joined into one paragraph.
    browser->Write(QStringLiteral("<h3>Jaunumi</h3><p>Sveiki"));
    browser->Write(QStringLiteral(", lietotāj!</p>"));
    EXPECT_EQ(browser->GetDocument()->toPlainText(), QStringLiteral("Jaunumi\nSveiki, lietotāj!"));
    parent.show();
    SaveScreenshot(&parent, QStringLiteral("HtmlBrowserWnd"));
}

TEST(HtmlBrowserWnd, AParentMayKeepThePageButThePricesBrowserGoesOn)
{
    const QString page =
        WritePage(QStringLiteral("cenas.html"), "<html><head><title>Cenas</title></head><body><p>Cenu lapa</p></body>"
                                                "</html>");
    ASSERT_FALSE(page.isEmpty());
    // The same steps run for the base class and then CPricesBrowserWnd; only the outcome of the
    // cancelled navigation differs.
    for (bool prices : {false, true}) {
        SCOPED_TRACE(prices);
        CBrowserParent parent;
        CHtmlBrowserWnd *browser = prices ? new CPricesBrowserWnd : new CHtmlBrowserWnd;
        ASSERT_TRUE(browser->Create({0, 0, 300, 200}, &parent, 1300));
        browser->Write(QStringLiteral("<p>Sākums</p>"));
        // Watching starts after Create and Write, so notes.front() is the before-navigate of this
        // Navigate call.
        parent.Watch(browser);
        parent.answer = 1;
        browser->Navigate(page);
        ASSERT_FALSE(parent.notes.empty());
        const BrowserNotify &before = parent.notes.front();
        EXPECT_EQ(before.code, BrowserNotify::kBeforeNavigate);
        EXPECT_EQ(before.url, page);
        EXPECT_TRUE(before.frame.isEmpty());
        EXPECT_TRUE(before.postData.isEmpty());
        EXPECT_TRUE(before.headers.isEmpty());
        if (prices) {
            EXPECT_EQ(parent.Codes(), kNavigation);
            EXPECT_EQ(browser->GetDocument()->toPlainText(), QStringLiteral("Cenu lapa"));
            EXPECT_EQ(parent.notes[4].text, QStringLiteral("Cenas"));
            EXPECT_EQ(parent.notes.back().url, page);
            EXPECT_EQ(browser->GetLocation(), page);
        } else {
            EXPECT_EQ(parent.Codes(), std::vector<int>{BrowserNotify::kBeforeNavigate});
            EXPECT_EQ(browser->GetDocument()->toPlainText(), QStringLiteral("Sākums"));
            EXPECT_EQ(browser->GetLocation(), QStringLiteral("about:blank"));
        }
    }
}

// Clear empties the document without emitting any notification, and later Writes append to the
// empty page.
TEST(HtmlBrowserWnd, ClearEmptiesWithoutNavigating)
{
    CBrowserParent parent;
    auto *browser = new CHtmlBrowserWnd;
    ASSERT_TRUE(browser->Create({0, 0, 300, 200}, &parent, 1400));
    browser->Navigate(WritePage(QStringLiteral("a.html"), "<p>Pirmā lapa</p>"));
    EXPECT_EQ(browser->GetDocument()->toPlainText(), QStringLiteral("Pirmā lapa"));
    parent.Watch(browser);
    browser->Clear();
    EXPECT_TRUE(parent.notes.empty());
    EXPECT_TRUE(browser->GetDocument()->toPlainText().isEmpty());
    browser->Write(QStringLiteral("<p>Jauns</p>"));
    browser->Write(QStringLiteral("<p>teksts</p>"));
    EXPECT_EQ(browser->GetDocument()->toPlainText(), QStringLiteral("Jauns\nteksts"));
    EXPECT_TRUE(parent.notes.empty());
}

TEST(HtmlBrowserWnd, OtherAddressesGoToTheSystemsBrowser)
{
    CSchemeCatcher catcher;
    CBrowserParent parent;
    auto *browser = new CHtmlBrowserWnd;
    ASSERT_TRUE(browser->Create({0, 0, 300, 200}, &parent, 1500));
    browser->Write(QStringLiteral("<p>Paliek</p>"));
    parent.Watch(browser);
    // An unknown scheme still asks the parent first, then goes to QDesktopServices while the page
    // stays unchanged.
    browser->Navigate(QStringLiteral("velmweb://velm.example/jaunumi?v=1"));
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("velmweb://velm.example/jaunumi?v=1")));
    EXPECT_EQ(parent.Codes(), std::vector<int>{BrowserNotify::kBeforeNavigate});
    EXPECT_EQ(browser->GetDocument()->toPlainText(), QStringLiteral("Paliek"));

    parent.answer = 1;
    browser->Navigate(QStringLiteral("velmweb://velm.example/cits"));
    // With answer 1 the address never reaches the handler, so the count stays at 1.
    EXPECT_EQ(catcher.urls.size(), 1u);

    // The program's resources show in place.
    parent.answer = 0;
    // A Qt resource path loads into the browser itself rather than going to the handler.
    browser->Navigate(QStringLiteral(":/velm/strings/strings_1062.txt"));
    EXPECT_TRUE(browser->GetDocument()->toPlainText().contains(QStringLiteral("Pavisam kopā")));
    EXPECT_EQ(catcher.urls.size(), 1u);
}

TEST(HtmlBrowserWnd, CreateFromControlTakesThePlaceholdersPlace)
{
    QWidget dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *placeholder = new QWidget(&dialog);
    placeholder->setObjectName(QStringLiteral("1601"));
    layout->addWidget(placeholder);

    auto *browser = new CPricesBrowserWnd;
    // No child is named 1999, so CreateFromControl fails.
    EXPECT_FALSE(browser->CreateFromControl(&dialog, 1999));
    ASSERT_TRUE(browser->CreateFromControl(&dialog, 1601));
    EXPECT_EQ(FindControl<CHtmlBrowserWnd>(&dialog, 1601), browser);
    EXPECT_EQ(layout->indexOf(browser), 0);
    // A count of 1 with the browser at index 0 shows that the placeholder left the layout and the
    // browser took its slot.
    EXPECT_EQ(layout->count(), 1);
    EXPECT_NE(browser->GetDocument(), nullptr);
}

#include "HtmlBrowserWndTest.moc"
