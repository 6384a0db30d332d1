/*
 * Hosts catalogue panes as pages of a dock widget behind a tab bar. Each page holds its pane and
 * the extra controls for its type, all children of one client widget. AddView creates the pane and
 * its controls and lays the page out. Tab changes and SetActivePage hide the old page's controls
 * and show the new page's. Resizes of the client, seen through an event filter, lay out every page
 * again. Detail-pane pages keep an accumulated offset, which splitter drags change through
 * ResizeDetailPane.
 */
#include "shell/controls/TabControlBar.h"

#include "shell/controls/CatalogPanes.h"
#include "shell/controls/ComboBoxFilter.h"
#include "shell/controls/FindButton.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/SplitterBar.h"
#include "shell/controls/ViewBar.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

namespace {

// Captions longer than this are cut to their first 31 characters.
constexpr int kCaptionLength = 31;
// The pane's default height and where its splitter sits above it.
constexpr int kPaneHeight = 50;
// With client height h and offset o, the splitter top is o+h-62 and the pane top is o+h-54, 8
// pixels lower. The pane is 50-o high, so its bottom stays at h-4 whatever the offset.
constexpr int kSplitterAbove = 62;
constexpr int kPaneAbove = 54;
constexpr int kSplitterHeight = 6;
// What is left of the pane when the splitter is at its lowest.
constexpr int kPaneRest = 78;

void ShowControl(QWidget *control, bool show)
{
    if (!control)
        return;
    control->setEnabled(show);
    control->setVisible(show);
}

} // namespace

CTabControlBar::CTabControlBar(QWidget *parent) : QDockWidget(parent)
{
    m_client = new QWidget(this);
    // The filter lets the bar lay out its pages again whenever the client widget is resized.
    m_client->installEventFilter(this);
    setWidget(m_client);
    m_tabs = new QTabBar(m_client);
    m_tabs->setObjectName(QString::number(kIdcTabBarTabs));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_images = std::make_unique<CImageList>(16, 16);
    // Tab icons come from one strip of 16-pixel cells, with magenta as the transparent colour;
    // page n takes image n.
    m_images->AddStrip(LoadBitmapResource(kIdbCatalogTabs), QColor(255, 0, 255));
    connect(m_tabs, &QTabBar::currentChanged, this, &CTabControlBar::OnTabSelChange);
}

CTabControlBar::~CTabControlBar() = default;

const CTabControlBar::Page *CTabControlBar::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? &m_pages[size_t(index)] : nullptr;
}

QWidget *CTabControlBar::GetPageView(int index) const
{
    const Page *page = GetPage(index);
    return page ? page->view.data() : nullptr;
}

int CTabControlBar::GetActivePageType() const
{
    const Page *page = GetPage(m_nActive);
    return page ? page->type : 0;
}

QSize CTabControlBar::GetClientSize() const
{
    return m_client->size();
}

bool CTabControlBar::AddView(const QString &caption, const QMetaObject *viewClass, int type, const QString &label)
{
    // The pane is a child of the client, so it shares coordinates with the page's other controls.
    QWidget *view = CreateWidgetOfClass(viewClass, m_client);
    if (!view)
        return false;
    // The newest pane becomes the active view even when its page stays hidden.
    m_activeView = view;
    const int index = int(m_pages.size());
    Page page;
    page.view = view;
    page.caption = caption.left(kCaptionLength);
    page.type = type;

    switch (type) {
    case kFilterCombo:
        page.filter = new CComboBoxFilter(m_client);
        page.filter->setObjectName(QString::number(kIdcTabBarFilter));
        page.label = new QLabel(label, m_client);
        page.label->setObjectName(QString::number(kIdcTabBarLabel));
        page.filter->Fill(true);
        page.filter->SetTargetTree(view);
        break;
    case kSearchField:
        page.findButton = new CFindButton(m_client);
        page.findButton->setObjectName(QString::number(kIdcTabBarFindButton));
        page.searchEdit = new QLineEdit(m_client);
        page.searchEdit->setObjectName(QString::number(kIdcTabBarSearchEdit));
        page.label = new QLabel(label, m_client);
        page.label->setObjectName(QString::number(kIdcTabBarLabel));
        page.findButton->SetTree(view);
        page.findButton->SetEdit(page.searchEdit);
        break;
    case kDetailPane: {
        page.label = new QLabel(label, m_client);
        page.label->setObjectName(QString::number(kIdcTabBarLabel));
        page.label->setFrameShape(QFrame::StyledPanel);
        page.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        page.label->setWordWrap(true);
        page.label->setAutoFillBackground(true);
        page.label->setBackgroundRole(QPalette::Base);
        page.splitter = new CSplitterBar(m_client);
        // The placeholder is wider than high, which makes the splitter horizontal; its real
        // geometry comes from ResizeDetailPane.
        page.splitter->Create(QRect(0, 0, 100, 4), m_client, kIdcTabBarSplitter);
        // Every drag of the splitter moves the pane of its page.
        connect(page.splitter, &CSplitterBar::Moved, this,
                [this, index](int distance) { ResizeDetailPane(distance, true, index); });
        // Only panes that implement the catalogue-pane interface are told about their information
        // label and owner bar.
        if (auto *pane = dynamic_cast<ICatalogPane *>(view)) {
            pane->SetInfoStatic(page.label);
            pane->SetOwnerBar(this);
        }
        break;
    }
    default:
        break;
    }
    m_pages.push_back(page);

    // The first page shows; the others wait hidden.
    ShowPage(m_pages.back(), index == 0);
    // Adding the first tab makes the tab bar select it. The resulting currentChanged(0) reaches
    // SetActivePage, which ignores it because m_nActive already starts at 0.
    m_tabs->addTab(m_images->GetIcon(index), m_pages.back().caption);
    // The page is laid out at once with the client's current size, so it is placed before any
    // resize arrives.
    LayoutPage(m_pages.back(), m_client->width(), m_client->height());
    return true;
}

void CTabControlBar::ShowPage(Page &page, bool show)
{
    ShowControl(page.filter, show);
    ShowControl(page.searchEdit, show);
    ShowControl(page.findButton, show);
    // Type 0 pages keep their label and splitter hidden even while shown, which keeps a hidden
    // information pane hidden across tab switches.
    ShowControl(page.label, show && page.type != kViewOnly);
    ShowControl(page.splitter, show && page.type != kViewOnly);
    ShowControl(page.view, show);
}

void CTabControlBar::SetActivePage(int index)
{
    if (index < 0 || index == m_nActive || index >= int(m_pages.size()))
        return;
    // The old page is looked up with a bounds check, so an out-of-range m_nActive is skipped.
    if (Page *old = m_nActive >= 0 && m_nActive < int(m_pages.size()) ? &m_pages[size_t(m_nActive)] : nullptr)
        ShowPage(*old, false);
    Page &page = m_pages[size_t(index)];
    ShowPage(page, true);
    if (page.view)
        page.view->setFocus();
    m_activeView = page.view;
    // m_nActive is set before setCurrentIndex. The currentChanged signal that call raises
    // re-enters SetActivePage and returns at the equality check.
    m_nActive = index;
    m_tabs->setCurrentIndex(index);
}

void CTabControlBar::SetActiveView(const QMetaObject &viewClass, bool selectOnly)
{
    int index = -1;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // inherits also matches subclasses; the first match in page order wins.
        if (m_pages[i].view && m_pages[i].view->metaObject()->inherits(&viewClass)) {
            index = int(i);
            break;
        }
    }
    if (index < 0)
        return;
    // m_activeView may belong to another page; only that pane is hidden, not the extra controls of
    // its page.
    ShowControl(m_activeView, false);
    QWidget *view = m_pages[size_t(index)].view;
    ShowControl(view, true);
    view->setFocus();
    m_activeView = view;
    // With selectOnly, the index is updated first so the tab change does not run SetActivePage.
    // Otherwise the full page switch also shows the page's controls.
    if (selectOnly) {
        m_nActive = index;
        m_tabs->setCurrentIndex(index);
    } else {
        SetActivePage(index);
    }
}

void CTabControlBar::OnTabSelChange(int index)
{
    SetActivePage(index);
}

int CTabControlBar::TopOfViews() const
{
    // At least 22 pixels; a tab bar hint of 25 puts the views at 27.
    return qMax(22, m_tabs->sizeHint().height() + 2);
}

void CTabControlBar::OnSize(int cx, int cy)
{
    m_tabs->setGeometry(0, 0, cx, m_tabs->sizeHint().height());
    for (Page &page : m_pages)
        LayoutPage(page, cx, cy);
    m_client->update();
}

void CTabControlBar::LayoutPage(Page &page, int cx, int cy)
{
    if (!page.view)
        return;
    const int top = TopOfViews();
    // Leaves a 2-pixel margin on the left and 4 on the right.
    const int width = qMax(0, cx - 6);
    switch (page.type) {
    case kFilterCombo: {
        const int comboHeight = page.filter->sizeHint().height();
        // Example: cy 300 and a combo 22 high put the combo at 275 and a 16-pixel label at 259;
        // the view ends 3 pixels above the label.
        const int comboTop = cy - 3 - comboHeight;
        const int labelHeight = qMax(16, page.label->sizeHint().height());
        const int labelTop = comboTop - labelHeight;
        page.filter->setGeometry(2, comboTop, width, comboHeight);
        page.label->setGeometry(2, labelTop, width, labelHeight);
        page.view->setGeometry(2, top, width, qMax(0, labelTop - 3 - top));
        break;
    }
    case kSearchField: {
        const int editHeight = qMax(18, page.searchEdit->sizeHint().height());
        const int editTop = cy - 7 - editHeight;
        const int labelHeight = qMax(16, page.label->sizeHint().height());
        const int labelTop = editTop - labelHeight;
        // The find button is a square as tall as the edit, placed at the right; the edit stops 2
        // pixels before it.
        page.searchEdit->setGeometry(2, editTop, qMax(0, cx - 8 - editHeight), editHeight);
        page.findButton->setGeometry(cx - 4 - editHeight, editTop, editHeight, editHeight);
        page.label->setGeometry(2, labelTop, width, labelHeight);
        page.view->setGeometry(2, top, width, qMax(0, labelTop - 3 - top));
        break;
    }
    case kDetailPane:
        // The page's index is worked out from its address in m_pages, which is valid because page
        // refers into that vector.
        ResizeDetailPane(0, true, int(&page - m_pages.data()));
        break;
    default:
        // The view fills the client below the tabs and leaves 4 pixels at the bottom.
        page.view->setGeometry(2, top, width, qMax(0, cy - top - 4));
        break;
    }
}

void CTabControlBar::ResizeDetailPane(int distance, bool redraw, int index)
{
    if (index < 0)
        index = m_nActive;
    if (index < 0 || index >= int(m_pages.size()))
        return;
    Page &page = m_pages[size_t(index)];
    if (page.type != kDetailPane || !page.view || !page.label || !page.splitter)
        return;
    // Offsets add up over drags: a drag of -40 from 0 gives -40, which raises the splitter and
    // enlarges the pane.
    page.paneOffset += distance;
    const int o = page.paneOffset;
    const int h = m_client->height();
    const int w = qMax(0, m_client->width() - 6);
    const int top = TopOfViews();
    // Example: h 400, o 0 and top 24 put the splitter at 338, give a view 314 high, and put a
    // 50-high pane at 346. With o -40 the splitter sits at 298 and the pane is 90 high, still
    // ending at 396.
    const int splitterTop = o + h - kSplitterAbove;
    const int viewHeight = qMax(0, splitterTop - top);
    const int paneHeight = qMax(0, kPaneHeight - o);
    page.splitter->setGeometry(2, splitterTop, w, kSplitterHeight);
    page.label->setGeometry(2, o + h - kPaneAbove, w, paneHeight);
    page.view->setGeometry(2, top, w, viewHeight);
    // The splitter may rise by half the view and sink until 16 pixels of pane are left.
    page.splitter->SetLimits(splitterTop - viewHeight / 2, o + h + paneHeight - kPaneRest);
    if (redraw) {
        page.label->repaint();
        page.splitter->repaint();
    }
}

void CTabControlBar::ShowDetailPane(int type)
{
    if (m_nActive < 0 || m_nActive >= int(m_pages.size()))
        return;
    Page &page = m_pages[size_t(m_nActive)];
    if (!page.view || !page.label || !page.splitter)
        return;
    // Only the two switches between type 4 and type 0 do anything; any other combination leaves
    // the page unchanged.
    if (page.type == kDetailPane && type == kViewOnly) {
        page.type = kViewOnly;
        ShowControl(page.label, false);
        ShowControl(page.splitter, false);
        const int top = TopOfViews();
        // Uses the same geometry as a view-only page gets in LayoutPage.
        page.view->setGeometry(2, top, qMax(0, m_client->width() - 6), qMax(0, m_client->height() - top - 4));
    } else if (page.type == kViewOnly && type == kDetailPane) {
        page.type = kDetailPane;
        ShowControl(page.label, true);
        ShowControl(page.splitter, true);
        // The stored offset is applied again, so the pane returns to where it was last dragged.
        ResizeDetailPane(0, false, m_nActive);
    }
}

bool CTabControlBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        OnSize(m_client->width(), m_client->height());
    // The event is not consumed, so the client still handles its own resize.
    return QDockWidget::eventFilter(watched, event);
}
