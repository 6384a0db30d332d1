/*
 * Runs a three-page wizard that fetches provider data from the web service. The welcome page loads
 * the provider list into a shared list it owns. The download page takes that list from page 0 of
 * the sheet, shows it with check boxes and drives a CDownloadEngine over it, and the summary page
 * lists each provider's final state. Provider pictures are drawn in code into one image list, and
 * CProviderListCtrl colours rows by provider state. RunInternetDataWizard then reads, from the
 * download page's engine, which resource kinds were refreshed and whether an update package
 * arrived.
 */
#include "exchange/gui/WebSyncPages.h"

#include "core/gui/ComboHelpers.h"
#include "exchange/DownloadEngine.h"
#include "exchange/WebStringIds.h"
#include "exchange/WebSync.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/controls/HtmlBrowserWnd.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The profile section that holds the auto-check switch and each provider's tick.
const QString kSection = QString::fromLatin1(kWebServiceSection);

QLabel *Label(QWidget *parent, int id, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // With id 0 the label gets no object name, so only labels with an id can be found by name.
    if (id)
        label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    return label;
}

CPropertySheetVelm *Sheet(CPropertyPageVelm *page)
{
    return qobject_cast<CPropertySheetVelm *>(page->GetSheet());
}

void SetButtons(CPropertyPageVelm *page, unsigned flags)
{
    if (CPropertySheetVelm *sheet = Sheet(page))
        sheet->SetWizardButtons(flags);
}

CWebSyncWelcomeDlg *WelcomePage(CPropertyPageVelm *page)
{
    // Page 0 must be the welcome page. The result is null outside a sheet or when the first page
    // is of another type.
    return page->GetSheet() ? qobject_cast<CWebSyncWelcomeDlg *>(page->GetSheet()->GetPage(0)) : nullptr;
}

struct WaitCursor
{
    // Restores the cursor when the scope ends, early returns included.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QPixmap ProviderPicture(int index)
{
    QPixmap picture(22, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // 1-4 and 5-8: the four resource kinds, the second four with newer data
    // not yet stored.
    static const QColor kinds[] = {QColor(150, 100, 50), QColor(40, 90, 170), QColor(220, 130, 20),
                                   QColor(110, 110, 110)};
    // Index 0 and any index above 13 stay transparent; 9 is a check mark, 10 a cross, 11 and 12 a
    // rectangle with a spine line in two colours, and 13 a downward arrow.
    if (index >= 1 && index <= 8) {
        painter.setBrush(kinds[(index - 1) % 4]);
        painter.setPen(Qt::black);
        painter.drawRect(3, 2, 12, 12);
        if (index >= 5) {
            painter.setBrush(QColor(255, 220, 0));
            painter.drawEllipse(QPointF(17, 4), 3.5, 3.5);
        }
    } else if (index == 9) {
        painter.setPen(QPen(QColor(0, 140, 0), 2.5));
        painter.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(9, 12), QPointF(17, 3)}));
    } else if (index == 10) {
        painter.setPen(QPen(QColor(200, 0, 0), 2.5));
        painter.drawLine(6, 3, 16, 13);
        painter.drawLine(16, 3, 6, 13);
    } else if (index == 11 || index == 12) {
        painter.setBrush(index == 11 ? QColor(60, 120, 60) : QColor(160, 160, 160));
        painter.setPen(Qt::black);
        painter.drawRect(4, 1, 13, 14);
        painter.drawLine(7, 1, 7, 15);
    } else if (index == 13) {
        painter.setBrush(QColor(40, 120, 200));
        painter.setPen(Qt::black);
        painter.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(14, 1), QPointF(14, 8), QPointF(18, 8), QPointF(11, 15),
                                       QPointF(4, 8), QPointF(8, 8)}));
    }
    return picture;
}

} // namespace

std::unique_ptr<CImageList> MakeProviderImages()
{
    auto images = std::make_unique<CImageList>(22, 16);
    // Fourteen pictures, so every index from 0 to 13 used by ProviderImage and ResultImage exists
    // in the list.
    for (int i = 0; i < 14; ++i)
        images->Add(ProviderPicture(i));
    return images;
}

// The welcome page

CWebSyncWelcomeDlg::CWebSyncWelcomeDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsWebSyncWelcomeCaption), parent),
      m_providers(std::make_shared<QList<CWebProvider>>())
{
    // m_providers starts empty and is filled by OnWizardNext; the download page later holds the
    // same list.
    setObjectName(QString::number(kDialogId));
    auto *title = Label(this, 0, LoadString(kIdsWebSyncWelcomeTitle));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_autoCheck = new QCheckBox(LoadString(kIdsWebSyncAutoCheck), this);
    m_autoCheck->setObjectName(QStringLiteral("1627"));
    m_autoCheck->setChecked(GetProfileInt(kSection, QStringLiteral("providers_auto_check"), 1) != 0);
    connect(m_autoCheck, &QCheckBox::clicked, this, &CWebSyncWelcomeDlg::OnAutoCheck);
    m_message = Label(this, 1353, QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Label(this, 0, LoadString(kIdsWebSyncWelcomeText)));
    layout->addStretch(1);
    layout->addWidget(m_message);
    layout->addWidget(m_autoCheck);
}

void CWebSyncWelcomeDlg::OnAutoCheck()
{
    // Stored at the click: a later Cancel keeps it.
    WriteProfileInt(kSection, QStringLiteral("providers_auto_check"), m_autoCheck->isChecked() ? 1 : 0);
}

bool CWebSyncWelcomeDlg::OnSetActive()
{
    // Only Next is offered; the message of a failed connection is cleared on every return to this
    // page.
    SetButtons(this, PSWIZB_NEXT);
    m_message->clear();
    return true;
}

int CWebSyncWelcomeDlg::OnWizardNext()
{
    WaitCursor wait;
    m_message->setText(ConnectingToServiceText());
    // The load runs synchronously, so the repaint makes the connecting text visible before the
    // wait.
    m_message->repaint();
    if (LoadWebProviders(*m_providers))
        return kWizardDefault;
    m_message->setText(LoadString(kIdsProviderConnectionError));
    m_message->repaint();
    SetButtons(this, PSWIZB_FINISH);
    return kWizardStay;
}

// The provider list

QColor CProviderListCtrl::ProviderColor(const CWebProvider &p)
{
    // A provider whose server data is newer than the stored copy is green, or red when its state
    // is stopped; unavailable or refused ones are grey; all others get an invalid colour, meaning
    // the default background.
    if (p.status == ProviderStatusAvailable && p.localDate < p.date)
        return p.state == ProviderStateStopped ? QColor(255, 200, 200) : QColor(200, 255, 200);
    if (p.status == ProviderStatusNotAvailable || p.status == ProviderStatusRefused)
        return QColor(200, 200, 200);
    return {};
}

int CProviderListCtrl::ProviderImage(const CWebProvider &p)
{
    const ProviderClass c = ProviderClassOf(p.id);
    // Catalogue classes give 10 when refused, else 11; update packages give 13; other providers
    // give kind picture 1–4, or 5–8 when available and never stored (localDate 0). For example,
    // type 32 available with localDate 0 gives 6; an unknown type gives 0.
    if (c == ProviderClass::OnlineCatalogue || c == ProviderClass::CatalogueEdition)
        return p.status == ProviderStatusRefused ? 10 : 11;
    if (c == ProviderClass::UpdatePackage)
        return 13;
    const bool fresh = p.status == ProviderStatusAvailable && p.localDate == 0;
    switch (p.type) {
    case 64:
        return fresh ? 5 : 1;
    case 32:
        return fresh ? 6 : 2;
    case 128:
        return fresh ? 7 : 3;
    case 256:
        return fresh ? 8 : 4;
    default:
        return 0;
    }
}

QColor CProviderListCtrl::RowBackground(int row) const
{
    const qint64 index = GetItemData(row);
    // Item data is the provider index; a row with no list attached or with an index out of range
    // gets the default background.
    if (!m_providers || index < 0 || index >= m_providers->size())
        return {};
    return ProviderColor(m_providers->at(int(index)));
}

// The download page

CWebSyncDownloadDlg::CWebSyncDownloadDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsWebSyncDownloadCaption), parent), m_images(MakeProviderImages())
{
    setObjectName(QString::number(kDialogId));
    setMinimumSize(600, 320);
    m_list = new CProviderListCtrl(this);
    m_list->setObjectName(QStringLiteral("1041"));
    m_list->SetListStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_SHOWSELALWAYS);
    // The image list stays owned by the page through m_images for as long as the list uses it.
    m_list->SetImageList(m_images.get(), LVSIL_SMALL);
    m_list->InsertColumn(0, LoadString(kIdsProviderColumnName), LVCFMT_LEFT, 140);
    m_list->InsertColumn(1, LoadString(kIdsProviderColumnStatus), LVCFMT_LEFT, 235);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CWebSyncDownloadDlg::ShowDescription);
    // The placeholder named 1632 takes the right-hand layout slot, and the HTML browser is then
    // created from that control id.
    auto *place = new QWidget(this);
    place->setObjectName(QStringLiteral("1632"));
    place->setMinimumWidth(180);
    m_current = Label(this, 1658, QStringLiteral(" "));
    m_stop = new QPushButton(LoadString(kIdsWebSyncStop), this);
    m_stop->setObjectName(QStringLiteral("1022"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &CWebSyncDownloadDlg::OnStop);

    auto *left = new QVBoxLayout;
    left->addWidget(Label(this, 0, LoadString(kIdsWebSyncDownloadTitle)));
    left->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_current, 1);
    bottom->addWidget(m_stop, 0, Qt::AlignBottom);
    left->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(place, 2);
    m_description = new CHtmlBrowserWnd(this);
    m_description->CreateFromControl(this, 1632);
}

CWebSyncDownloadDlg::~CWebSyncDownloadDlg()
{
    if (m_engine) {
        // Disconnecting first keeps the engine's signals from reaching a page that is being
        // destroyed; Cancel then ends any download.
        m_engine->disconnect(this);
        m_engine->Cancel();
    }
}

bool CWebSyncDownloadDlg::IsRunning() const
{
    return m_engine && m_engine->IsRunning();
}

QSet<int> CWebSyncDownloadDlg::GetTouchedKinds() const
{
    return m_engine ? m_engine->TouchedKinds() : QSet<int>();
}

bool CWebSyncDownloadDlg::GetUpdateDownloaded() const
{
    return m_engine && m_engine->UpdateDownloaded();
}

int CWebSyncDownloadDlg::RowOf(int index) const
{
    // Maps a provider index from the engine's signals to the row stored by Fill; any index outside
    // the list gives -1.
    return m_providers && index >= 0 && index < m_providers->size() ? m_providers->at(index).row : -1;
}

bool CWebSyncDownloadDlg::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    // The engine and its connections are made only at the first activation, after the welcome page
    // has loaded the list; later visits only refill the list.
    if (!m_engine) {
        CWebSyncWelcomeDlg *welcome = WelcomePage(this);
        // Outside a sheet an empty list is used, so the page still works.
        m_providers = welcome ? welcome->GetProviderList() : std::make_shared<QList<CWebProvider>>();
        m_list->SetProviders(m_providers.get());
        m_engine = std::make_unique<CDownloadEngine>(*m_providers);
        connect(m_engine.get(), &CDownloadEngine::StatusText, this, [this](int index, const QString &text) {
            const int row = RowOf(index);
            if (row < 0)
                return;
            m_list->SetItemText(row, 1, text);
            // The immediate repaint shows each status text as it arrives.
            m_list->viewport()->repaint();
        });
        connect(m_engine.get(), &CDownloadEngine::Unticked, this, [this](int index) {
            if (const int row = RowOf(index); row >= 0)
                m_list->SetCheck(row, false);
        });
        connect(m_engine.get(), &CDownloadEngine::DownloadStarted, this, [this](int index) {
            m_stop->setEnabled(true);
            // While a download runs, Stop is enabled and Back, Next and Cancel are disabled;
            // DownloadDone reverses both.
            SetNavigation(false);
            if (const int row = RowOf(index); row >= 0) {
                m_list->EnsureVisible(row, false);
                ListCtrlSelectItem(m_list, row, false);
            }
            m_current->setText(CDownloadEngine::ProcessingText(m_providers->at(index)));
        });
        connect(m_engine.get(), &CDownloadEngine::DownloadDone, this, [this](int, int) {
            m_stop->setEnabled(false);
            SetNavigation(true);
        });
        connect(m_engine.get(), &CDownloadEngine::PassFinished, this, [this] { m_current->setText(QString()); });
    }
    Fill();
    return true;
}

void CWebSyncDownloadDlg::Fill()
{
    m_list->DeleteAllItems();
    // Each provider's row is written back into p.row, which RowOf reads to place the engine's
    // updates.
    m_engine->ResetProviders();
    for (int i = 0; i < m_providers->size(); ++i) {
        CWebProvider &p = (*m_providers)[i];
        const int row = m_list->InsertItem(m_list->GetItemCount(), p.name, CProviderListCtrl::ProviderImage(p));
        m_list->SetCheck(row, p.selected);
        m_list->SetItemData(row, i);
        p.row = row;
        m_list->SetItemText(row, 1, ProviderAvailabilityText(&p));
    }
    ShowDescription();
}

void CWebSyncDownloadDlg::SaveTicks()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const qint64 index = m_list->GetItemData(row);
        if (index < 0 || index >= m_providers->size())
            continue;
        CWebProvider &p = (*m_providers)[int(index)];
        // Each tick goes both into the shared list and into the profile under the provider's key,
        // so the choice outlasts the wizard.
        p.selected = m_list->GetCheck(row);
        WriteProfileInt(kSection, ProviderSelectedKey(p.id), p.selected ? 1 : 0);
    }
}

bool CWebSyncDownloadDlg::OnKillActive()
{
    // The page cannot be left while a download runs.
    if (IsRunning())
        return false;
    if (m_engine)
        SaveTicks();
    return true;
}

int CWebSyncDownloadDlg::OnWizardNext()
{
    if (!m_engine || IsRunning())
        return kWizardStay;
    // Ticks are saved first, so the shared list is current when the pass starts; the wizard moves
    // on only when StartPass returns true.
    SaveTicks();
    m_list->viewport()->repaint();
    return m_engine->StartPass() ? kWizardDefault : kWizardStay;
}

void CWebSyncDownloadDlg::OnStop()
{
    if (!IsRunning())
        return;
    // The download is stopped only after the user confirms.
    if (VelmMessageBox(kIdsStopDownloadQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_engine->Stop();
}

void CWebSyncDownloadDlg::OnCancel()
{
    // Bounded by the network time-out and one merged record.
    if (m_engine)
        m_engine->Cancel();
}

void CWebSyncDownloadDlg::SetNavigation(bool enabled)
{
    CPropertySheetVelm *sheet = Sheet(this);
    if (!sheet)
        return;
    for (int id : {kIdWizBack, kIdWizNext, int(IDCANCEL)})
        if (QPushButton *button = sheet->GetButton(id))
            button->setEnabled(enabled);
}

void CWebSyncDownloadDlg::ShowDescription()
{
    // The system's button face, by value: the text browser knows no system colour names.
    const QString page = QStringLiteral("<html><body style=\"font-family:Arial Baltic, Arial; font-size: 12px; "
                                        "margin: 5px; background-color: %1\">%2</body></html>")
                             .arg(palette().color(QPalette::Button).name(), QStringLiteral("%1"));
    QString html;
    const QList<int> selected = m_list->GetSelectedItems();
    // Only a single selected row shows its provider; no selection or several rows fall back to the
    // default text.
    if (selected.size() == 1) {
        const qint64 index = m_list->GetItemData(selected.first());
        if (m_providers && index >= 0 && index < m_providers->size()) {
            const CWebProvider &p = m_providers->at(int(index));
            // A provider's own HTML is used whole; otherwise its plain description is placed in
            // the page's body.
            html = !p.description_lt_html.isEmpty() ? p.description_lt_html : page.arg(p.description_lt);
        }
    }
    if (html.isEmpty())
        html = page.arg(LoadString(kIdsDownloadDescription).toHtmlEscaped());
    m_description->Clear();
    m_description->Write(html);
}

// The summary page

CWebSyncSummaryDlg::CWebSyncSummaryDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsWebSyncSummaryCaption), parent), m_images(MakeProviderImages())
{
    setObjectName(QString::number(kDialogId));
    setMinimumSize(600, 320);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("1041"));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_SHOWSELALWAYS);
    m_list->SetImageList(m_images.get(), LVSIL_SMALL);
    m_list->InsertColumn(0, LoadString(kIdsProviderColumnName), LVCFMT_LEFT, 140);
    m_list->InsertColumn(1, LoadString(kIdsProviderColumnStatus), LVCFMT_LEFT, 310);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("1273"));
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_warning = Label(this, 1628, LoadString(kIdsWebSyncRestart));
    auto *side = Label(this, 1088, LoadString(kIdsWebSyncSummaryText));
    side->setMaximumWidth(170);
    side->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *right = new QVBoxLayout;
    right->addWidget(Label(this, 0, LoadString(kIdsWebSyncSummaryTitle)));
    right->addWidget(m_list, 1);
    auto *warning = new QHBoxLayout;
    warning->addWidget(m_icon);
    warning->addWidget(m_warning, 1);
    right->addLayout(warning);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(side);
    layout->addLayout(right, 1);
    // The restart warning stays hidden until OnSetActive finds a catalogue provider that ended
    // done.
    m_icon->hide();
    m_warning->hide();
}

int CWebSyncSummaryDlg::ResultImage(const CWebProvider &p)
{
    // Unticked providers get no picture. Ticked ones get the check mark (9) when done, the cross
    // (10) when busy, failed or forbidden, and no picture otherwise.
    if (!p.selected)
        return 0;
    if (p.state == ProviderStateDone)
        return 9;
    if (p.state == ProviderStateBusy || p.state == ProviderStateFailed || p.state == ProviderStateForbidden)
        return 10;
    return 0;
}

bool CWebSyncSummaryDlg::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_FINISH);
    m_list->DeleteAllItems();
    // The warning is recomputed on each visit: it shows when any online catalogue or catalogue
    // edition provider ended done.
    m_restart = false;
    if (CWebSyncWelcomeDlg *welcome = WelcomePage(this)) {
        const QList<CWebProvider> &providers = welcome->GetProviders();
        for (int i = 0; i < providers.size(); ++i) {
            const CWebProvider &p = providers[i];
            const int row = m_list->InsertItem(m_list->GetItemCount(), p.name, ResultImage(p));
            m_list->SetItemData(row, i);
            m_list->SetItemText(row, 1, ProviderStatusText(p.state));
            const ProviderClass c = ProviderClassOf(p.id);
            if ((c == ProviderClass::OnlineCatalogue || c == ProviderClass::CatalogueEdition) &&
                p.state == ProviderStateDone)
                m_restart = true;
        }
    }
    m_warning->setVisible(m_restart);
    m_icon->setVisible(m_restart);
    return true;
}

CStartupServices::InternetData RunInternetDataWizard(QWidget *parent)
{
    CPropertySheetVelm sheet(kIdsWebSyncWelcomeCaption, 0, parent);
    sheet.SetWizardMode();
    // The download page is kept so its engine can be read after DoModal returns; the sheet, a
    // local, still exists then.
    auto *download = new CWebSyncDownloadDlg;
    // The welcome page must be added first, since the other pages find it at index 0.
    sheet.AddPage(new CWebSyncWelcomeDlg);
    sheet.AddPage(download);
    sheet.AddPage(new CWebSyncSummaryDlg);
    sheet.DoModal();
    // Whatever ended the wizard, what was stored is refreshed.
    CStartupServices::InternetData data;
    for (const int key : download->GetTouchedKinds())
        data.refreshedKinds.push_back(uint32_t(key));
    // Sorted because a QSet has no defined order.
    std::sort(data.refreshedKinds.begin(), data.refreshedKinds.end());
    data.updateReceived = download->GetUpdateDownloaded();
    return data;
}
