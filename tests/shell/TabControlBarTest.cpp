#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "shell/controls/ComboBoxFilter.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/SplitterBar.h"
#include "shell/controls/TabControlBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <gtest/gtest.h>

// Panes of three classes, one deriving from another.
class CTestPane : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CTestPane(QWidget *parent = nullptr) : QWidget(parent) {}
};

class CDerivedTestPane : public CTestPane
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CDerivedTestPane(QWidget *parent = nullptr) : CTestPane(parent) {}
};

class COtherTestPane : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit COtherTestPane(QWidget *parent = nullptr) : QWidget(parent) {}
};

namespace {

// Page 0: the other pane alone; page 1: the derived pane over an
// information pane; page 2: the base pane with a filter combo; page 3: the
// other pane with a search field.
struct TestBar
{
    TestBar()
    {
        window.setCentralWidget(new QWidget(&window));
        bar = new CTabControlBar(&window);
        window.addDockWidget(Qt::LeftDockWidgetArea, bar);
        EXPECT_TRUE(bar->AddView(QStringLiteral("Other"), &COtherTestPane::staticMetaObject));
        EXPECT_TRUE(bar->AddView(QStringLiteral("Derived"), &CDerivedTestPane::staticMetaObject,
                                 CTabControlBar::kDetailPane, QStringLiteral(" ")));
        EXPECT_TRUE(bar->AddView(QStringLiteral("Base"), &CTestPane::staticMetaObject, CTabControlBar::kFilterCombo,
                                 QStringLiteral("Kārtot pēc")));
        EXPECT_TRUE(bar->AddView(QStringLiteral("Search"), &COtherTestPane::staticMetaObject,
                                 CTabControlBar::kSearchField, QStringLiteral("Meklēt")));
        window.resize(700, 600);
        window.show();
        window.resizeDocks({bar}, {260}, Qt::Horizontal);
        QCoreApplication::processEvents();
    }

    // The pages whose pane shows.
    QList<int> ShownPages() const
    {
        QList<int> shown;
        for (int i = 0; i < bar->GetPageCount(); ++i)
            if (bar->GetPageView(i)->isVisible())
                shown << i;
        return shown;
    }
    const CTabControlBar::Page &Page(int index) const { return *bar->GetPage(index); }

    QMainWindow window;
    CTabControlBar *bar = nullptr;
};

} // namespace

TEST(TabControlBar, ExactlyOnePageShowsByTabAndByClass)
{
    TestBar t;
    EXPECT_EQ(t.ShownPages(), QList<int>{0});
    // The view added last is remembered as the active one.
    EXPECT_EQ(t.bar->GetActiveView(), t.bar->GetPageView(3));
    EXPECT_EQ(t.bar->GetActivePageType(), CTabControlBar::kViewOnly);
    EXPECT_EQ(t.bar->GetTabBar()->count(), 4);
    EXPECT_FALSE(t.bar->GetTabBar()->tabIcon(1).isNull());
    SaveScreenshot(t.bar, QStringLiteral("TabControlBar"));

    t.bar->GetTabBar()->setCurrentIndex(3);
    EXPECT_EQ(t.ShownPages(), QList<int>{3});
    EXPECT_EQ(t.bar->GetActivePageType(), CTabControlBar::kSearchField);
    EXPECT_TRUE(FindControl<QLineEdit>(t.bar, kIdcTabBarSearchEdit)->isVisible());
    EXPECT_TRUE(FindControl(t.bar, kIdcTabBarFindButton)->isVisible());
    EXPECT_FALSE(t.Page(2).filter->isVisible());

    // By class: the first page whose pane is of the class or derives from it.
    t.bar->SetActiveView(CTestPane::staticMetaObject, false);
    EXPECT_EQ(t.ShownPages(), QList<int>{1});
    EXPECT_EQ(t.bar->GetActivePage(), 1);
    EXPECT_EQ(t.bar->GetTabBar()->currentIndex(), 1);
    EXPECT_TRUE(t.Page(1).label->isVisible());
    EXPECT_TRUE(t.Page(1).splitter->isVisible());
    EXPECT_FALSE(t.Page(3).searchEdit->isVisible());

    t.bar->SetActivePage(2);
    EXPECT_EQ(t.ShownPages(), QList<int>{2});
    EXPECT_TRUE(t.Page(2).filter->isVisible());
    EXPECT_FALSE(t.Page(1).label->isVisible());

    // Select-only: the pane and the tab change, the controls stay as they were.
    t.bar->SetActiveView(COtherTestPane::staticMetaObject, true);
    EXPECT_EQ(t.ShownPages(), QList<int>{0});
    EXPECT_EQ(t.bar->GetTabBar()->currentIndex(), 0);
    EXPECT_TRUE(t.Page(2).filter->isVisible());

    // Out of range and the page already shown change nothing.
    t.bar->SetActivePage(-1);
    t.bar->SetActivePage(9);
    t.bar->SetActivePage(0);
    EXPECT_EQ(t.ShownPages(), QList<int>{0});
    EXPECT_EQ(t.bar->GetPageView(9), nullptr);
    EXPECT_EQ(t.bar->GetPageView(-1), nullptr);
}

// The splitter may rise by half the view and sink until 16 pixels of pane
// are left; the pane's offset stays with its page.
TEST(TabControlBar, InformationPaneKeepsItsOffsetWithinTheSplittersLimits)
{
    TestBar t;
    t.bar->SetActivePage(1);
    const CTabControlBar::Page &page = t.Page(1);
    const int h = t.bar->GetClientSize().height();
    const auto expectLayout = [&](int offset) {
        const int splitterTop = offset + h - 62;
        const int viewHeight = page.view->height();
        const int paneHeight = 50 - offset;
        EXPECT_EQ(page.paneOffset, offset);
        EXPECT_EQ(page.splitter->y(), splitterTop);
        EXPECT_EQ(page.label->geometry(), QRect(2, offset + h - 54, page.view->width(), paneHeight));
        EXPECT_EQ(page.view->geometry().bottom() + 1, splitterTop);
        EXPECT_EQ(page.splitter->GetLowest(), splitterTop - viewHeight / 2);
        EXPECT_EQ(page.splitter->GetHighest(), offset + h + paneHeight - 78);
    };
    expectLayout(0);

    // A drag of the splitter moves the pane by its distance.
    emit page.splitter->Moved(-40);
    expectLayout(-40);
    t.bar->ResizeDetailPane(15, false);
    expectLayout(-25);

    t.bar->ShowDetailPane(CTabControlBar::kViewOnly);
    EXPECT_EQ(t.bar->GetActivePageType(), CTabControlBar::kViewOnly);
    EXPECT_FALSE(page.label->isVisible());
    EXPECT_FALSE(page.splitter->isVisible());
    EXPECT_EQ(page.view->geometry().bottom(), h - 5);
    t.bar->SetActivePage(0);
    t.bar->SetActivePage(1);
    EXPECT_FALSE(page.label->isVisible());
    t.bar->ShowDetailPane(CTabControlBar::kDetailPane);
    EXPECT_TRUE(page.label->isVisible());
    expectLayout(-25);

    // The pane follows the bar's height, offset kept.
    t.window.resize(700, 500);
    QCoreApplication::processEvents();
    ASSERT_NE(t.bar->GetClientSize().height(), h);
    EXPECT_EQ(page.paneOffset, -25);
    EXPECT_EQ(page.label->y(), -25 + t.bar->GetClientSize().height() - 54);
}

#include "TabControlBarTest.moc"
