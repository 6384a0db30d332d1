/*
 * The print dialog for each print kind. The constructor builds the controls and presets the
 * economical box and the notice from the active document's print settings. It then fills the tree
 * with report scenarios and their profiles, which are either fixed for the kinds with their own
 * builders or read as XML from the program report engine. Selecting a tree item activates its
 * scenario in the engine at once. OK, Preview and Settings each run SaveData first, which copies
 * the controls into the public fields and writes the economical flag and the chosen layout back.
 * Preview ends through QDialog::reject with only the preview flag set; Cancel sets the cancelled
 * flag.
 */
#include "shell/printing/CustomizedPrintDialog.h"

#include "core/DocumentKind.h"
#include "core/FeatureCounters.h"
#include "core/Language.h"
#include "core/SortedIndex.h"
#include "document/IncomeLines.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/ErrorInfo.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/PrintJob.h"
#include "print/PrintRequest.h"
#include "print/ProgramReportEngine.h"
#include "records/PrintSettings.h"
#include "shell/common/FrameServices.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The feature counter that accept() bumps with the chosen scenario.
constexpr int kFeatureScenarioUse = 2560;

// The dialog's texts follow its caption in the string table, one id each, in this order.
enum DialogText : unsigned {
    txEconomical = kIdsPrintDialogCaption + 1,
    txFilter,
    txSettings,
    txPreview,
    txPrint,
    txCancel,
    txLayoutGroup,
    txPrinter,
    txPdfFile,
    txFile,
    txAllPages,
    txPagesFrom,
    txPagesTo,
    txCopies,
    txDeFactoList,
    txStandard,
    txProcurementOrder,
    txShort,
    txFull,
};

QString Id(int id)
{
    return QString::number(id);
}

// A null node when there is no active XML document; callers test the node before use.
pugi::xml_node ActiveDom()
{
    const XmlDocPtr dom = GetActiveXml();
    return dom ? pugi::xml_node(*dom) : pugi::xml_node();
}

// Print kinds whose tree FillTree builds without the engine, or whose selection OnScenarioSelected
// keeps from the engine.
bool IsOwnBuilder(int printKind)
{
    return printKind == pkActualCostReport || printKind == pkProcurementOrder || printKind == pkTimeTable;
}

// Shows the pending error info text, or the fallback when there is none or it is empty.
void ShowEngineError(const QString &fallback)
{
    QString text;
    if (!GetErrorInfo(nullptr, &text) || text.isEmpty())
        text = fallback;
    VelmMessageBox(text, MB_OK | MB_ICONERROR);
}

// Adds a top-level item when parent is null. The id and the profile flag go into the two tree
// roles read by GetSelectedLayout.
QTreeWidgetItem *AddItem(QTreeWidgetItem *parent, QTreeWidget *tree, const QString &text, int id, bool profile)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, kPrintTreeIdRole, id);
    item->setData(0, kPrintTreeProfileRole, profile);
    return item;
}

} // namespace

CCustomizedPrintDialog::CCustomizedPrintDialog(int printKind, QWidget *parent)
    : QDialog(parent), m_nPrintKind(printKind)
{
    setObjectName(QStringLiteral("130"));
    setWindowTitle(LoadString(kIdsPrintDialogCaption));

    m_pPrinter = new QComboBox(this);
    m_pPrinter->setObjectName(Id(kIdcPrintPrinter));
    // Each printer's data is its name. The PDF entry's data is empty, and that empty data is how
    // the code tells the PDF file from a printer.
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        m_pPrinter->addItem(name, name);
    m_pPrinter->addItem(LoadString(txPdfFile), QString());
    // No default printer selects the PDF entry, which is last. A default printer that is not
    // listed makes findData return -1, which is raised to the first entry.
    m_pPrinter->setCurrentIndex(defaultPrinter.isEmpty() ? m_pPrinter->count() - 1
                                                         : std::max(0, m_pPrinter->findData(defaultPrinter)));
    m_pPdfPath = new QLineEdit(this);
    m_pPdfPath->setObjectName(Id(kIdcPrintPdfPath));
    auto *printerLabel = new QLabel(LoadString(txPrinter), this);
    printerLabel->setBuddy(m_pPrinter);
    auto *fileLabel = new QLabel(LoadString(txFile), this);
    fileLabel->setBuddy(m_pPdfPath);
    // The path is editable only while the PDF entry is chosen. The direct call sets the state for
    // the initial choice.
    auto updatePdf = [this] { m_pPdfPath->setEnabled(m_pPrinter->currentData().toString().isEmpty()); };
    connect(m_pPrinter, &QComboBox::currentIndexChanged, this, updatePdf);
    updatePdf();

    m_pAll = new QRadioButton(LoadString(txAllPages), this);
    m_pAll->setObjectName(Id(kIdcPrintAllPages));
    m_pAll->setChecked(true);
    m_pRange = new QRadioButton(LoadString(txPagesFrom), this);
    m_pRange->setObjectName(Id(kIdcPrintPageRange));
    m_pFrom = new QSpinBox(this);
    m_pFrom->setObjectName(Id(kIdcPrintFromPage));
    m_pTo = new QSpinBox(this);
    m_pTo->setObjectName(Id(kIdcPrintToPage));
    // A wide range until SetMaxPage narrows it to the job's pages.
    for (QSpinBox *box : {m_pFrom, m_pTo})
        box->setRange(1, 0xFFFF);
    m_pCopies = new QSpinBox(this);
    m_pCopies->setObjectName(Id(kIdcPrintCopies));
    m_pCopies->setRange(1, 999);
    auto *copiesLabel = new QLabel(LoadString(txCopies), this);
    copiesLabel->setBuddy(m_pCopies);

    auto *group = new QGroupBox(LoadString(txLayoutGroup), this);
    group->setObjectName(Id(kIdcPrintLayoutGroup));
    m_pTree = new QTreeWidget(group);
    m_pTree->setObjectName(Id(kIdcPrintTree));
    m_pTree->setHeaderHidden(true);
    // A double click previews the profile instead of expanding or collapsing the item.
    m_pTree->setExpandsOnDoubleClick(false);
    m_pEconomical = new QCheckBox(LoadString(txEconomical), group);
    m_pEconomical->setObjectName(Id(kIdcPrintEconomical));
    m_pFilter = new QCheckBox(LoadString(txFilter), group);
    m_pFilter->setObjectName(Id(kIdcPrintFilter));
    auto *settings = new QPushButton(LoadString(txSettings), group);
    settings->setObjectName(Id(kIdcPrintSettings));
    auto *preview = new QPushButton(LoadString(txPreview), this);
    preview->setObjectName(Id(kIdcPrintPreview));
    m_pNoticeIcon = new QLabel(group);
    m_pNoticeIcon->setObjectName(Id(kIdcPrintNoticeIcon));
    m_pNoticeIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    m_pNotice = new QLabel(group);
    m_pNotice->setObjectName(Id(kIdcPrintNotice));
    m_pNotice->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(txPrint), QDialogButtonBox::AcceptRole);
    ok->setObjectName(Id(kIdcOk));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(txCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(Id(kIdcCancel));
    buttons->addButton(preview, QDialogButtonBox::ActionRole);
    // Routes OK through the overridden accept(), which saves the choices before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomizedPrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCustomizedPrintDialog::reject);
    connect(preview, &QPushButton::clicked, this, &CCustomizedPrintDialog::OnPreview);
    connect(settings, &QPushButton::clicked, this, &CCustomizedPrintDialog::OnSettings);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { OnScenarioSelected(item); });
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OnTreeDoubleClick(item); });

    auto *top = new QGridLayout;
    top->addWidget(printerLabel, 0, 0);
    top->addWidget(m_pPrinter, 0, 1, 1, 3);
    top->addWidget(fileLabel, 1, 0);
    top->addWidget(m_pPdfPath, 1, 1, 1, 3);
    top->addWidget(m_pAll, 2, 0, 1, 4);
    top->addWidget(m_pRange, 3, 0);
    top->addWidget(m_pFrom, 3, 1);
    top->addWidget(new QLabel(LoadString(txPagesTo), this), 3, 2);
    top->addWidget(m_pTo, 3, 3);
    top->addWidget(copiesLabel, 4, 0);
    top->addWidget(m_pCopies, 4, 1);
    auto *notice = new QHBoxLayout;
    notice->addWidget(m_pNoticeIcon);
    notice->addWidget(m_pNotice, 1);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_pTree, 1);
    groupLayout->addWidget(m_pEconomical);
    groupLayout->addWidget(m_pFilter);
    groupLayout->addWidget(settings, 0, Qt::AlignLeft);
    groupLayout->addLayout(notice);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);
    resize(420, 520);

    // The filter limits estimates to chosen subcontractors.
    const pugi::xml_node dom = PrintsDocument(printKind) ? ActiveDom() : pugi::xml_node();
    // The filter appears only for pkDocument with an active estimate. Kinds that print no document
    // get a null dom and keep it hidden.
    m_pFilter->setVisible(printKind == pkDocument && dom && GetDocumentKind(dom) == dkEstimate);
    CPrintSettings printSettings;
    // Read from the active document even for kinds that print no document. A nonzero prn_color
    // means economical.
    printSettings.Load(ActiveDom());
    m_pEconomical->setChecked(printSettings.prn_color != 0);
    UpdateNotice();
    // Filled last so the selection made at its end can reach a complete dialog.
    FillTree();
}

CCustomizedPrintDialog::~CCustomizedPrintDialog() = default;

void CCustomizedPrintDialog::SetMaxPage(int pages)
{
    // A page count below 1 still offers page 1. The To box moves to the last page.
    m_pFrom->setRange(1, std::max(pages, 1));
    m_pTo->setRange(1, std::max(pages, 1));
    m_pTo->setValue(std::max(pages, 1));
}

// Up to two lines, one for a currency conversion and one for a corrected total. Text and icon are
// hidden when neither applies.
void CCustomizedPrintDialog::UpdateNotice()
{
    const pugi::xml_node dom = ActiveDom();
    CPrintSettings settings;
    settings.Load(dom);
    QString text;
    if (settings.currency_use_rate)
        text = LoadString(kIdsCurrencyConverted);
    CIncomeLines lines;
    if (dom && lines.Load(dom, false) && (lines.m_dDeltaBeforeVat != 0.0 || lines.m_dDeltaGrandTotal != 0.0))
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + LoadString(kIdsTotalCorrected);
    m_pNotice->setText(text);
    m_pNotice->setVisible(!text.isEmpty());
    m_pNoticeIcon->setVisible(!text.isEmpty());
}

void CCustomizedPrintDialog::FillTree()
{
    // Clearing and adding items emit currentItemChanged; the flag makes OnScenarioSelected ignore
    // them.
    m_bFilling = true;
    m_pTree->clear();
    const pugi::xml_node dom = PrintsDocument(m_nPrintKind) ? ActiveDom() : pugi::xml_node();
    int storedScenario = -1, storedProfile = -1;
    // The stored layout of this print kind chooses the item selected at the end.
    GetPrintLayout(dom, m_nPrintKind, storedScenario, storedProfile);

    // Fixed trees: the scenario id is the print kind itself, with profile 0, or profiles 0 and 1.
    if (m_nPrintKind == pkActualCostReport) {
        QTreeWidgetItem *top = AddItem(nullptr, m_pTree, LoadString(txDeFactoList), pkActualCostReport, false);
        AddItem(top, m_pTree, LoadString(txStandard), 0, true);
    } else if (m_nPrintKind == pkProcurementOrder) {
        QTreeWidgetItem *top = AddItem(nullptr, m_pTree, LoadString(txProcurementOrder), pkProcurementOrder, false);
        AddItem(top, m_pTree, LoadString(txShort), 0, true);
        AddItem(top, m_pTree, LoadString(txFull), 1, true);
    } else {
        ComPtr<IReportEngine> engine;
        QString error;
        // pkDocument and pkAcceptanceActLt with a document start the engine with the document's
        // kind; all other cases use the print kind.
        const int type = (m_nPrintKind == pkDocument || m_nPrintKind == pkAcceptanceActLt) && dom
                             ? int(GetDocumentKind(dom))
                             : m_nPrintKind;
        QString list;
        GetErrorInfo(nullptr, nullptr);
        // The chain stops at the first failure, leaving the tree empty and showing no message.
        if (SUCCEEDED(GetProgramReportEngine(engine, &error)) && SUCCEEDED(engine->Initialize(type)) &&
            SUCCEEDED(engine->GetScenarios(g_nUiLcid, &list))) {
            pugi::xml_document scenarios;
            const QByteArray utf8 = list.toUtf8();
            // The scenarios come as XML text; a parse failure also leaves the tree empty.
            if (scenarios.load_buffer(utf8.constData(), size_t(utf8.size()))) {
                const pugi::xpath_node_set nodes = scenarios.select_nodes("//scenario");
                CSortedIndex index;
                // Orders the scenarios by CSortedIndex::SortOrder; each payload is the scenario's
                // index in nodes.
                index.SetNodeList(&nodes, CSortedIndex::SortOrder);
                index.Build();
                for (int i = 0; i < index.GetCount(); ++i) {
                    const pugi::xml_node scenario = nodes[size_t(index.GetAt(i)->payload)].node();
                    const pugi::xml_attribute id = scenario.attribute("id");
                    const QString name = QString::fromUtf8(scenario.attribute("name").value());
                    // A scenario without an id or a name is skipped together with its profiles.
                    if (!id || name.isEmpty())
                        continue;
                    QTreeWidgetItem *top = AddItem(nullptr, m_pTree, name, id.as_int(), false);
                    for (pugi::xml_node profile : scenario.children("profile"))
                        AddItem(top, m_pTree, QString::fromUtf8(profile.attribute("name").value()),
                                profile.attribute("id").as_int(), true);
                }
            }
        }
    }

    QTreeWidgetItem *select = nullptr;
    QTreeWidgetItem *firstProfile = nullptr;
    // Expands every scenario and picks the profile matching the stored pair, or else the first
    // profile in the tree. Only profiles are selected here, so a tree without profiles ends with
    // no current item.
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_pTree->topLevelItem(i);
        top->setExpanded(true);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem *child = top->child(j);
            if (!firstProfile)
                firstProfile = child;
            if (!select && top->data(0, kPrintTreeIdRole).toInt() == storedScenario &&
                child->data(0, kPrintTreeIdRole).toInt() == storedProfile)
                select = child;
        }
    }
    // Cleared before setCurrentItem, so the initial selection does activate its scenario in the
    // engine.
    m_bFilling = false;
    if (QTreeWidgetItem *item = select ? select : firstProfile)
        m_pTree->setCurrentItem(item);
}

// A profile item stands for its parent scenario; only the scenario id is sent, with 0 as the
// second argument. Own-builder kinds do nothing here.
void CCustomizedPrintDialog::OnScenarioSelected(QTreeWidgetItem *item)
{
    if (m_bFilling || !item || IsOwnBuilder(m_nPrintKind))
        return;
    QTreeWidgetItem *scenario = item->data(0, kPrintTreeProfileRole).toBool() ? item->parent() : item;
    ComPtr<IReportEngine> engine;
    QString error;
    if (FAILED(GetProgramReportEngine(engine, &error))) {
        // Without the engine, the text of that failure is shown.
        VelmMessageBox(error, MB_OK | MB_ICONERROR);
        return;
    }
    GetErrorInfo(nullptr, nullptr);
    // The scenario's failure is shown; the choice stays open to another.
    if (FAILED(engine->SetActiveScenario(scenario->data(0, kPrintTreeIdRole).toInt(), 0)))
        ShowEngineError(error);
}

// Only profiles start a preview; a double click on a scenario does nothing.
void CCustomizedPrintDialog::OnTreeDoubleClick(QTreeWidgetItem *item)
{
    if (item && item->data(0, kPrintTreeProfileRole).toBool()) {
        m_pTree->setCurrentItem(item);
        OnPreview();
    }
}

// Both stay 0 without a selection. A scenario item takes its first profile: a scenario 7 with
// profiles 3 and 5 gives 7 and 3.
void CCustomizedPrintDialog::GetSelectedLayout(int &scenario, int &profile) const
{
    scenario = 0;
    profile = 0;
    const QTreeWidgetItem *item = m_pTree->currentItem();
    if (!item)
        return;
    if (item->data(0, kPrintTreeProfileRole).toBool()) {
        scenario = item->parent()->data(0, kPrintTreeIdRole).toInt();
        profile = item->data(0, kPrintTreeIdRole).toInt();
    } else {
        scenario = item->data(0, kPrintTreeIdRole).toInt();
        if (item->childCount() > 0)
            profile = item->child(0)->data(0, kPrintTreeIdRole).toInt();
    }
}

// The filter counts only while visible, so a hidden, checked box still gives false.
void CCustomizedPrintDialog::SaveData()
{
    m_bEconomical = m_pEconomical->isChecked();
    m_bFilter = m_pFilter->isVisible() && m_pFilter->isChecked();
    m_printerName = m_pPrinter->currentData().toString();
    m_pdfPath = m_pPdfPath->text();
    m_allPages = m_pAll->isChecked();
    m_fromPage = m_pFrom->value();
    m_toPage = m_pTo->value();
    m_copies = m_pCopies->value();

    const pugi::xml_node active = ActiveDom();
    CPrintSettings settings;
    settings.Load(active);
    // The document is written only when the economical choice differs from its stored setting.
    if ((settings.prn_color != 0) != m_bEconomical) {
        settings.prn_color = m_bEconomical ? 1 : 0;
        settings.Save(active);
    }
    int scenario = 0, profile = 0;
    GetSelectedLayout(scenario, profile);
    // Kinds that print no document store their layout with a null node.
    SetPrintLayout(PrintsDocument(m_nPrintKind) ? active : pugi::xml_node(), m_nPrintKind, scenario, profile, false);
}

// Calls QDialog::reject directly, which skips the override, so m_bPrintCancelled stays false and
// the caller sees only the preview flag.
void CCustomizedPrintDialog::OnPreview()
{
    SaveData();
    m_bPreviewRequested = true;
    QDialog::reject();
}

// Saves first so the settings sheet works with the current choices, then reloads the notice and
// the economical box so changes made in the sheet show.
void CCustomizedPrintDialog::OnSettings()
{
    SaveData();
    // Null when the active document is not a CVelmDoc.
    CVelmDoc *document = dynamic_cast<CVelmDoc *>(GetActiveDocument());
    FrameServices().RunPrintSettingsSheet(kIdsDocumentSettingsCaption, document, m_nPrintKind);
    UpdateNotice();
    CPrintSettings settings;
    settings.Load(ActiveDom());
    m_pEconomical->setChecked(settings.prn_color != 0);
}

void CCustomizedPrintDialog::accept()
{
    SaveData();
    int scenario = 0, profile = 0;
    GetSelectedLayout(scenario, profile);
    // Each print with this dialog counts one use of the chosen scenario.
    CountFeatureUse(kFeatureScenarioUse, scenario);
    QDialog::accept();
}

void CCustomizedPrintDialog::reject()
{
    // Cancel, Escape and closing the window all come here.
    m_bPrintCancelled = true;
    QDialog::reject();
}
