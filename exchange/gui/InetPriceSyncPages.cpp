/*
 * Implements the pages of the Internet price synchronisation wizard: welcome, providers,
 * categories, parameters and process. The providers page downloads an XML provider list, keeps it
 * in m_document and lists the providers with checkboxes. From the ticked providers, the categories
 * page builds one header row per provider followed by its category rows. The process page walks
 * the ticked category rows, downloads price data for each and advances three progress bars. Pages
 * find each other by fixed sheet indices (providers 1, categories 2), so the sheet order must keep
 * them there.
 */
#include "exchange/gui/InetPriceSyncPages.h"

#include "core/CatalogCursor.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "exchange/HttpDownloader.h"
#include "exchange/WebStringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListCtrlExHelper.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// User agent sent with every download.
constexpr const char *kAgent = "Velm";

QString PageText(unsigned page, int n)
{
    return LoadString(page + unsigned(n));
}

void SetButtons(CPropertyPageVelm *page, unsigned flags)
{
    if (auto *sheet = qobject_cast<CPropertySheetVelm *>(page->GetSheet()))
        sheet->SetWizardButtons(flags);
}

// Returns null when the page has no sheet or the page at that index is of another type.
template <class Page> Page *SheetPage(CPropertyPageVelm *page, int index)
{
    return page->GetSheet() ? qobject_cast<Page *>(page->GetSheet()->GetPage(index)) : nullptr;
}

QLabel *Label(QWidget *parent, int id, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::number(id));
    label->setWordWrap(true);
    return label;
}

// "Pieslēdzos Interneta datu serverim (host)...".
QString ConnectingText(const QString &address)
{
    // QUrl::host gives an empty host for an address without one.
    return PageText(kIdsInetSyncProvidersPage, 2) + QStringLiteral(" (") + QUrl(address).host() +
           QStringLiteral(")...");
}

// Restores the cursor on every exit, including the early returns after a failed download.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

CInetPriceSyncPageWelcome::CInetPriceSyncPageWelcome(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsInetSyncWelcomePage), parent)
{
    setObjectName(QString::number(kDialogId));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label(this, 1088, PageText(kIdsInetSyncWelcomePage, 1)));
    layout->addStretch(1);
}

bool CInetPriceSyncPageWelcome::OnSetActive()
{
    SetButtons(this, PSWIZB_NEXT);
    return true;
}

CInetPriceSyncPageProviders::CInetPriceSyncPageProviders(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsInetSyncProvidersPage), parent), m_document(MakeXmlDoc())
{
    setObjectName(QString::number(kDialogId));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("1041"));
    m_list->SetListStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_SHOWSELALWAYS);
    const std::pair<unsigned, int> columns[] = {{1, 100}, {2, 70}, {4, 70}, {3, 140}};
    for (int c = 0; c < 4; ++c)
        m_list->InsertColumn(c, LoadString(kIdsInetSyncColumns + columns[c].first), LVCFMT_LEFT, columns[c].second);
    auto *refresh = new QPushButton(PageText(kIdsInetSyncProvidersPage, 1), this);
    refresh->setObjectName(QStringLiteral("1119"));
    connect(refresh, &QPushButton::clicked, this, &CInetPriceSyncPageProviders::Refresh);
    m_status = Label(this, 1353, QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    layout->addWidget(refresh, 0, Qt::AlignRight);
}

// Ticked provider ids in row order; the categories page compares this list to decide whether to
// rebuild.
QList<int> CInetPriceSyncPageProviders::GetTickedIds() const
{
    QList<int> ids;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->GetCheck(row))
            ids << int(m_list->GetItemData(row));
    return ids;
}

bool CInetPriceSyncPageProviders::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    if (!m_loaded) {
        m_loaded = true;
        Refresh();
    }
    return true;
}

void CInetPriceSyncPageProviders::Refresh()
{
    // Marks the categories page as not filled, so it rebuilds from the new list the next time it
    // shows.
    if (auto *categories = SheetPage<CInetPriceSyncPageCategories>(this, 2))
        categories->SetNotFilled();
    m_list->DeleteAllItems();
    WaitCursor wait;
    QString status = ConnectingText(m_address);
    m_status->setText(status);
    CHttpDownloader downloader;
    QByteArray body;
    // A return value of 1 counts as success; anything else appends the failure text and leaves the
    // list empty.
    const bool ok = downloader.Download(m_address, body, QLatin1String(kAgent)) == 1;
    status += PageText(kIdsInetSyncProvidersPage, ok ? 3 : 4);
    m_status->setText(status);
    if (!ok)
        return;
    // The list ends with one character that is not part of the XML.
    body.chop(1);
    // On a parse failure the list stays empty, although the status already shows success.
    if (!XmlLoadXml(m_document.get(), body))
        return;
    for (const pugi::xpath_node &x : XmlSelectNodes(*m_document, "//provider")) {
        const pugi::xml_node provider = x.node();
        // Providers without a name or id are skipped; the date attribute is read as a day count.
        if (!provider.attribute("name") || !provider.attribute("id"))
            continue;
        const int row = m_list->InsertItem(m_list->GetItemCount(), XmlAttr(provider, "name"));
        m_list->SetItemData(row, LeadingInt(provider.attribute("id").value()));
        m_list->SetItemText(row, 1, FormatDateFromDays(LeadingInt(provider.attribute("date").value()), 0));
    }
}

CInetPriceSyncPageCategories::CInetPriceSyncPageCategories(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsInetSyncCategoriesPage), parent)
{
    setObjectName(QString::number(kDialogId));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("1041"));
    m_list->SetListStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_SHOWSELALWAYS);
    m_list->InsertColumn(0, LoadString(kIdsInetSyncColumns), LVCFMT_LEFT, 380);
    connect(m_list, &CListCtrlExHelper::ItemStateChanged, this, [this](int row, unsigned, unsigned) { OnStateChanged(row); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
}

bool CInetPriceSyncPageCategories::IsHeaderRow(int row) const
{
    // Header rows carry the provider id (0 or more) and category rows carry -1.
    return m_list->GetItemData(row) >= 0;
}

bool CInetPriceSyncPageCategories::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    auto *providers = SheetPage<CInetPriceSyncPageProviders>(this, 1);
    // A changed choice of providers asks for the list again.
    if (providers && providers->GetTickedIds() != m_filledFor)
        m_filled = false;
    if (!m_filled)
        Fill();
    return true;
}

void CInetPriceSyncPageCategories::Fill()
{
    // Set while filling, so the SetCheck calls below do not trigger propagation in OnStateChanged.
    m_propagating = true;
    m_list->DeleteAllItems();
    m_filledFor.clear();
    if (auto *providers = SheetPage<CInetPriceSyncPageProviders>(this, 1)) {
        m_filledFor = providers->GetTickedIds();
        const XmlDocPtr document = providers->GetDocument();
        for (int id : std::as_const(m_filledFor)) {
            // The id is bound as an XPath variable; the header shows the provider name in upper
            // case and starts ticked.
            const pugi::xml_node provider =
                XmlSelectNode(*document, "//provider[@id=$id]", {{"id", QString::number(id)}});
            int row = m_list->InsertItem(m_list->GetItemCount(), XmlAttr(provider, "name").toUpper(), kHeaderImage);
            m_list->SetItemData(row, id);
            m_list->SetCheck(row, true);
            for (const pugi::xpath_node &x :
                 XmlSelectNodes(*document, "//provider[@id=$id]/category", {{"id", QString::number(id)}})) {
                row = m_list->InsertItem(m_list->GetItemCount(),
                                         QStringLiteral("  - ") + XmlAttr(x.node(), "name"), kCategoryImage);
                m_list->SetItemData(row, -1);
                m_list->SetCheck(row, true);
            }
        }
    }
    m_propagating = false;
    m_filled = true;
}

void CInetPriceSyncPageCategories::OnStateChanged(int row)
{
    // Only a change on a header row propagates. For example, with a header at 0, categories at 1
    // to 3 and the next header at 4, unticking row 0 unticks rows 1 to 3.
    if (m_propagating || row < 0 || row >= m_list->GetItemCount() || !IsHeaderRow(row))
        return;
    // Stops the SetCheck calls on child rows from re-entering this handler.
    m_propagating = true;
    const bool checked = m_list->GetCheck(row);
    for (int r = row + 1; r < m_list->GetItemCount() && !IsHeaderRow(r); ++r)
        m_list->SetCheck(r, checked);
    m_propagating = false;
}

CInetPriceSyncPageParameters::CInetPriceSyncPageParameters(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsInetSyncParametersPage), parent)
{
    setObjectName(QString::number(kDialogId));
    // Starts as 0 with two decimals; GetDiscount parses whatever text is there.
    m_discount = new QLineEdit(FormatNumber(0, 2), this);
    m_discount->setObjectName(QStringLiteral("1327"));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("1475"));
    FillComboFromResource(kIdsPriceGroupNames, 0, m_group, false, true);
    auto *layout = new QGridLayout(this);
    layout->addWidget(Label(this, -1, PageText(kIdsInetSyncParametersPage, 1)), 0, 0);
    layout->addWidget(m_discount, 0, 1);
    layout->addWidget(Label(this, -1, PageText(kIdsInetSyncParametersPage, 2)), 1, 0, 1, 2);
    layout->addWidget(Label(this, -1, PageText(kIdsInetSyncParametersPage, 3)), 2, 0);
    layout->addWidget(m_group, 2, 1);
    layout->setRowStretch(3, 1);
}

double CInetPriceSyncPageParameters::GetDiscount() const
{
    return ParseNumber(m_discount->text());
}

int CInetPriceSyncPageParameters::GetPriceGroup() const
{
    // The price group is the combo entry's item data.
    return m_group->currentData().toInt();
}

bool CInetPriceSyncPageParameters::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    return true;
}

CInetPriceSyncPageProcess::CInetPriceSyncPageProcess(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsInetSyncProcessPage), parent)
{
    setObjectName(QString::number(kDialogId));
    auto *layout = new QGridLayout(this);
    const int bars[] = {1476, 1478, 1482};
    const int percents[] = {1477, 1479, 1483};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(Label(this, -1, PageText(kIdsInetSyncProcessPage, 1 + i)), i * 2, 0, 1, 2);
        m_bars[i] = new QProgressBar(this);
        m_bars[i]->setObjectName(QString::number(bars[i]));
        m_bars[i]->setTextVisible(false);
        m_bars[i]->setValue(0);
        // Each percentage label starts with string 6 of the page.
        m_percents[i] = Label(this, percents[i], PageText(kIdsInetSyncProcessPage, 6));
        layout->addWidget(m_bars[i], i * 2 + 1, 0);
        layout->addWidget(m_percents[i], i * 2 + 1, 1);
    }
    m_status = Label(this, 1480, QString());
    layout->addWidget(m_status, 6, 0, 1, 2);
    auto *run = new QPushButton(PageText(kIdsInetSyncProcessPage, 4), this);
    run->setObjectName(QStringLiteral("1057"));
    connect(run, &QPushButton::clicked, this, &CInetPriceSyncPageProcess::OnSynchronise);
    layout->addWidget(run, 7, 1);
    layout->setRowStretch(8, 1);
}

bool CInetPriceSyncPageProcess::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_FINISH);
    return true;
}

void CInetPriceSyncPageProcess::OnSynchronise()
{
    auto *providers = SheetPage<CInetPriceSyncPageProviders>(this, 1);
    auto *categories = SheetPage<CInetPriceSyncPageCategories>(this, 2);
    if (!providers || !categories)
        return;
    CListCtrlEx *list = categories->GetList();
    int count = 0;
    for (int row = 0; row < list->GetItemCount(); ++row)
        count += list->GetCheck(row) && !categories->IsHeaderRow(row);
    if (count == 0)
        return;
    WaitCursor wait;
    // All three bars share the range 0..count.
    for (QProgressBar *bar : m_bars) {
        bar->setRange(0, count);
        bar->setValue(0);
    }
    const QString address = providers->GetListAddress();
    QString status = ConnectingText(address);
    m_status->setText(status);
    const auto advance = [this, count](int i) {
        m_bars[i]->setValue(m_bars[i]->value() + 1);
        // Integer percentage: after 1 of 3 rows the label shows 33%.
        m_percents[i]->setText(QStringLiteral("%1%").arg(m_bars[i]->value() * 100 / count));
    };
    m_matched = 0;
    int provider = 0;
    QUrl url(address);
    url.setPath(QStringLiteral("/price_data/prices.asp"));
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (!list->GetCheck(row))
            continue;
        if (categories->IsHeaderRow(row)) {
            // provider holds the id of the last ticked header row passed, and is used for the
            // category rows below it.
            provider = int(list->GetItemData(row));
            continue;
        }
        advance(0);
        // The path of the list address is replaced, and the query names the provider.
        url.setQuery(QStringLiteral("p=%1&c=&i").arg(provider));
        CHttpDownloader downloader;
        QByteArray body;
        pugi::xml_document prices;
        // A failed download or parse skips the row after bar 0 has advanced, so bars 1 and 2 fall
        // behind.
        if (downloader.Download(url.toString(), body, QLatin1String(kAgent)) != 1 || !XmlLoadXml(&prices, body))
            continue;
        // The provider among the classifier records of materials.
        CCatalogCursor classifier(g_Settings.GetSource(DataSourceMain));
        if (classifier.GetSource() && classifier.Query(CatalogClassifier, QueryTopLevel, 0, 64))
            for (; !classifier.IsEof(); classifier.MoveNext()) {
                QString id;
                // m_matched counts rows whose provider appears among the queried classifier
                // records; the scan stops at the first match.
                if (classifier.GetField("id", id) && LeadingInt(id) == provider) {
                    ++m_matched;
                    break;
                }
            }
        advance(1);
        advance(2);
    }
    // The finishing text is appended to the connecting text.
    status += PageText(kIdsInetSyncProcessPage, 5);
    m_status->setText(status);
}
