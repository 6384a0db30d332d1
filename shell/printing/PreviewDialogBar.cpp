/*
 * Builds the preview's button bar and turns its clicks into calls on the preview view and the
 * print view. Each control's object name holds its control id, so the lookup in UpdateButtons and
 * the menu's placement in OnPages find widgets by id rather than by stored pointers. SetView
 * connects the view's StateChanged signal to UpdateButtons, which keeps the buttons in step with
 * the page and zoom. Print and landscape go through the print view: print closes the preview and
 * queues the print, and landscape writes the orientation and then rebuilds the preview.
 */
#include "shell/printing/PreviewDialogBar.h"

#include "platform/AppServices.h"
#include "platform/PrinterDefaults.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "printer/AppPrinter.h"
#include "records/PageSetup.h"
#include "shell/controls/MappedBitmapButton.h"
#include "shell/printing/MultiPagePreviewView.h"
#include "shell/printing/ViewPRN.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>

namespace {

enum BarControl : int {
    kIdcPreviewNext = 58114,
    kIdcPreviewPrev = 58115,
    kIdcPreviewPrint = 58116,
    kIdcPreviewZoomIn = 58117,
    kIdcPreviewZoomOut = 58118,
    kIdcPreviewPages = 58119,
    kIdcPreviewClose = 58112,
    kIdcPreviewLandscape = 1000,
};

// Only txClose is given a value; the rest follow it one by one, so the tooltips must keep this
// order in the string table.
enum BarText : unsigned {
    txClose = kIdsPreviewBar + 1,
    txLandscape,
    txPrint,
    txNext,
    txPrev,
    txPages,
    txZoomIn,
    txZoomOut,
};

constexpr int kCmdOnePage = 32771;
constexpr int kPageCounts[] = {1, 2, 3, 4, 6, 9};
constexpr int kOrientationPortrait = 1;
constexpr int kOrientationLandscape = 2;

// The four states of a button face (normal, pressed, focused, disabled)
// with the glyph on the button greys the bitmap button maps.
QImage GlyphStrip(const QString &glyph)
{
    // Four 22x20 faces side by side make an 88x20 strip, with the face index giving the x offset.
    const QSize face(22, 20);
    QImage strip(face.width() * 4, face.height(), QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    QPainter painter(&strip);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < 4; ++i) {
        const QRect rect(i * face.width(), 0, face.width(), face.height());
        painter.setPen(i == 3 ? QColor(128, 128, 128) : Qt::black);
        // The pressed face (index 1) has its glyph moved one pixel right and down; the disabled
        // face (index 3) is drawn in grey.
        painter.drawText(rect.translated(i == 1 ? 1 : 0, i == 1 ? 1 : 0), Qt::AlignCenter, glyph);
    }
    return strip;
}

} // namespace

CPreviewDialogBar::CPreviewDialogBar(CViewPRN *printView, QWidget *parent) : QWidget(parent), m_pPrintView(printView)
{
    setObjectName(QStringLiteral("236"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    connect(AddButton(kIdcPreviewPrint, QStringLiteral("P"), txPrint), &QAbstractButton::clicked, this,
            &CPreviewDialogBar::OnPrint);
    connect(AddButton(kIdcPreviewNext, QStringLiteral(">"), txNext), &QAbstractButton::clicked, this, [this] {
        if (m_pView)
            m_pView->NextPage();
    });
    connect(AddButton(kIdcPreviewPrev, QStringLiteral("<"), txPrev), &QAbstractButton::clicked, this, [this] {
        if (m_pView)
            m_pView->PrevPage();
    });
    connect(AddButton(kIdcPreviewPages, QStringLiteral("#"), txPages), &QAbstractButton::clicked, this,
            &CPreviewDialogBar::OnPages);
    connect(AddButton(kIdcPreviewZoomIn, QStringLiteral("+"), txZoomIn), &QAbstractButton::clicked, this, [this] {
        if (m_pView)
            m_pView->ZoomIn();
    });
    connect(AddButton(kIdcPreviewZoomOut, QStringLiteral("-"), txZoomOut), &QAbstractButton::clicked, this, [this] {
        if (m_pView)
            m_pView->ZoomOut();
    });
    auto *close = new QPushButton(LoadString(txClose), this);
    close->setObjectName(QString::number(kIdcPreviewClose));
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, [this] { m_pPrintView->ClosePreview(); });
    m_pLandscape = new QCheckBox(LoadString(txLandscape), this);
    m_pLandscape->setObjectName(QString::number(kIdcPreviewLandscape));
    CPrinterDefaults printer;
    // The box starts unticked when the printer defaults can't be read.
    m_pLandscape->setChecked(GetPrinterDeviceDefaults(printer) && printer.devMode.orientation == kOrientationLandscape);
    layout->addWidget(m_pLandscape);
    layout->addStretch(1);
    connect(m_pLandscape, &QCheckBox::clicked, this, &CPreviewDialogBar::OnLandscape);

    m_pPagesMenu = new QMenu(this);
    m_pPagesMenu->setObjectName(QStringLiteral("130"));
    // Action i carries command kCmdOnePage + i, so the six commands map in order to 1, 2, 3, 4, 6
    // and 9 pages, and PagesOfCommand reverses this.
    for (int i = 0; i < int(std::size(kPageCounts)); ++i) {
        QAction *action = m_pPagesMenu->addAction(LoadString(kIdsMenuPreviewPages + 1 + unsigned(i)));
        action->setData(kCmdOnePage + i);
    }
}

QAbstractButton *CPreviewDialogBar::AddButton(int id, const QString &glyph, unsigned tooltipId)
{
    auto *button = new CMappedBitmapButton(this);
    button->setObjectName(QString::number(id));
    button->LoadBitmaps(GlyphStrip(glyph));
    button->setToolTip(LoadString(tooltipId));
    layout()->addWidget(button);
    return button;
}

void CPreviewDialogBar::SetView(CMultiPagePreviewView *view)
{
    m_pView = view;
    // With no view there is nothing to connect, but the call below still runs so that every button
    // that needs a view is disabled.
    if (view)
        connect(view, &CMultiPagePreviewView::StateChanged, this, &CPreviewDialogBar::UpdateButtons);
    UpdateButtons();
}

void CPreviewDialogBar::UpdateButtons()
{
    auto enable = [this](int id, bool on) {
        if (auto *button = findChild<QWidget *>(QString::number(id)))
            button->setEnabled(on);
    };
    const bool view = m_pView != nullptr;
    enable(kIdcPreviewZoomIn, view && m_pView->CanZoomIn());
    enable(kIdcPreviewZoomOut, view && m_pView->CanZoomOut());
    // Next stays enabled while a later page remains to be shown: with last page 10 and 4 shown,
    // page 6 (showing 6-9) passes since 6 <= 6, but page 7 (showing 7-10) does not.
    enable(kIdcPreviewNext, view && m_pView->GetCurrentPage() <= m_pView->GetLastPage() - m_pView->GetPagesShown());
    enable(kIdcPreviewPrev, view && m_pView->GetCurrentPage() > 1);
}

int CPreviewDialogBar::PagesOfCommand(int command)
{
    const int index = command - kCmdOnePage;
    // For example, 32774 gives index 3 and so 4 pages; anything outside the six commands gives 0.
    return index >= 0 && index < int(std::size(kPageCounts)) ? kPageCounts[index] : 0;
}

void CPreviewDialogBar::OnPages()
{
    QWidget *button = findChild<QWidget *>(QString::number(kIdcPreviewPages));
    const QPoint at = button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos();
    QAction *chosen = m_pPagesMenu->exec(at);
    OnPagesChosen(chosen ? chosen->data().toInt() : 0);
}

void CPreviewDialogBar::OnPagesChosen(int command)
{
    if (!m_pView)
        return;
    const int pages = PagesOfCommand(command);
    // Any choice but one page, including a dismissed menu (0), goes back to the unzoomed grid
    // first.
    if (pages != 1)
        m_pView->SetZoomState(0, 0, QPoint());
    if (pages == 0)
        return;
    m_pView->SetPageCount(pages);
}

void CPreviewDialogBar::OnPrint()
{
    // Closing must not notify the owner: the print that follows does.
    m_pPrintView->SetPosted();
    // These values are copied before the close, so the queued call depends on none of the bar's
    // members; the QPointer reads as null if the owner has gone by then.
    QPointer<QWidget> owner = m_pPrintView->GetOwner();
    const int command = m_pPrintView->GetOwnerCommand();
    CViewPRN *printView = m_pPrintView;
    m_pPrintView->ClosePreview();
    // Queued, so Print runs from the event loop after ClosePreview has returned.
    QMetaObject::invokeMethod(
        printView, [printView, owner, command] { printView->Print(printView->GetRequest(), owner.data(), command); },
        Qt::QueuedConnection);
}

void CPreviewDialogBar::OnLandscape(bool landscape)
{
    // With no active document the node stays empty, and the setup is loaded from and saved to that
    // empty node.
    const XmlDocPtr active = AppServices().GetActiveDocument() ? GetActiveXml() : XmlDocPtr();
    const pugi::xml_node dom = active ? pugi::xml_node(*active) : pugi::xml_node();
    CPageSetup setup;
    setup.Load(dom);
    setup.orientation = landscape ? kOrientationLandscape : kOrientationPortrait;
    setup.Save(dom);
    // Only the orientation is sent to the default printer; the other fields of this setup keep
    // their defaults.
    CPageSetup orientationOnly;
    orientationOnly.orientation = setup.orientation;
    ApplyPageSetupToDefaultPrinter(orientationOnly);
    m_pPrintView->RestartPreview();
}

void CPreviewDialogBar::wheelEvent(QWheelEvent *event)
{
    if (m_pView)
        m_pView->HandleWheel(event);
}
