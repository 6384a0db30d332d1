#pragma once

#include <QDockWidget>
#include <QPointer>
#include <memory>
#include <vector>

class CComboBoxFilter;
class CFindButton;
class CImageList;
class CSplitterBar;
class QLabel;
class QLineEdit;
class QTabBar;

// The norms panel's docking bar: catalogue panes as tab pages (tab 3000,
// images from bitmap 142). Under its pane a page may carry a filter combo
// with a label (type 1), a search edit with its button and a label (type
// 2), or an information pane below a splitter (type 4); type 0 is the pane
// alone. One page shows at a time. The information pane's offset from its
// default place is kept per page while the program runs.
//
// Switching pages leaves the active view of the document window alone: the
// catalogue panes never become the MDI child's view.
class CTabControlBar : public QDockWidget
{
    Q_OBJECT
public:
    enum PageType { kViewOnly = 0, kFilterCombo = 1, kSearchField = 2, kDetailPane = 4 };

    struct Page
    {
        QPointer<QWidget> view;
        QString caption;
        int type = kViewOnly;
        CComboBoxFilter *filter = nullptr;
        QLabel *label = nullptr;
        CFindButton *findButton = nullptr;
        QLineEdit *searchEdit = nullptr;
        CSplitterBar *splitter = nullptr;
        int paneOffset = 0;
    };

    explicit CTabControlBar(QWidget *parent = nullptr);
    ~CTabControlBar() override;

    // A page with a pane of the class (an invokable constructor taking the
    // parent widget); false when the pane or a control could not be made.
    bool AddView(const QString &caption, const QMetaObject *viewClass, int type = kViewOnly,
                 const QString &label = QString());
    // Ignores -1 and the page already shown.
    void SetActivePage(int index);
    // The first page whose pane is of the class or derives from it; with
    // selectOnly its tab is selected and its pane shown, its controls left
    // as they were.
    void SetActiveView(const QMetaObject &viewClass, bool selectOnly);
    QWidget *GetPageView(int index) const;
    int GetActivePageType() const;
    int GetActivePage() const { return m_nActive; }
    // The pane last shown or added.
    QWidget *GetActiveView() const { return m_activeView; }
    int GetPageCount() const { return int(m_pages.size()); }
    const Page *GetPage(int index) const;
    // 4 shows the active page's information pane (a page of type 0), 0
    // hides it (a page of type 4).
    void ShowDetailPane(int type);
    // Moves the information pane's top by the distance (negative: up) on
    // the page (-1: the active page) and lays the page out.
    void ResizeDetailPane(int distance, bool redraw, int page = -1);
    QTabBar *GetTabBar() const { return m_tabs; }
    // The client area's size, which the layout follows.
    QSize GetClientSize() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnTabSelChange(int index);
    void OnSize(int cx, int cy);
    void ShowPage(Page &page, bool show);
    void LayoutPage(Page &page, int cx, int cy);
    int TopOfViews() const;

    QWidget *m_client = nullptr;
    QTabBar *m_tabs = nullptr;
    std::unique_ptr<CImageList> m_images;
    int m_nActive = 0;
    QPointer<QWidget> m_activeView;
    std::vector<Page> m_pages;
};
