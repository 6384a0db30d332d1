/*
 * Builds the three export wizard pages. Page 1 lists target programs from a string-table list: its
 * base entry holds the count, and entries 1..count each hold name, id, extension and filter. Page
 * 3 finds the chosen program by looking at page 0 of the sheet, and uses that program's extension
 * and filter. Page 2 fills its scenario/profile tree on first activation, from fixed entries or
 * from the report engine. It writes the choice back as the print layout of either the active
 * document or the settings. Pages 2 and 3 store their values both when left and when Finish is
 * pressed.
 */
#include "exchange/gui/ExportPages.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "document/VelmDoc.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "print/ProgramReportEngine.h"
#include "print/ReportInParam.h"
#include "records/PrintSettings.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each page's texts are consecutive string ids from a base; n is the offset, and 0 is the page
// title.
QString ProgramText(int n)
{
    return LoadString(kIdsExportProgramPage + unsigned(n));
}
QString PrintoutText(int n)
{
    return LoadString(kIdsExportPrintoutPage + unsigned(n));
}
QString FileText(int n)
{
    return LoadString(kIdsExportFilePage + unsigned(n));
}

// Does nothing when the page is not inside a CPropertySheetVelm.
void SetButtons(CPropertyPageVelm *page, unsigned flags)
{
    if (auto *sheet = qobject_cast<CPropertySheetVelm *>(page->GetSheet()))
        sheet->SetWizardButtons(flags);
}

// Kinds whose layout lives in the active document; the others keep it in
// the settings.
bool LayoutInDocument(int printKind)
{
    return printKind == pkDocument || printKind == pkAcceptanceAct || printKind == pkAcceptanceActLt ||
           printKind == pkChangeActs || printKind == pkReportDocument || printKind == 900;
}

XmlDocPtr LayoutTarget(int printKind)
{
    // Kinds kept in the document fall back to the settings XML when no document is active; the
    // result can still be null, so callers check it.
    XmlDocPtr doc = LayoutInDocument(printKind) ? AppServices().GetActiveXml() : XmlDocPtr();
    return doc ? doc : AppServices().GetSettingsXml();
}

QString ExportKey(int programId)
{
    // Example: program 7 gives the key "export_to_file_7", so each program remembers its own
    // output path.
    return QStringLiteral("%1_%2").arg(QStringLiteral("export_to_file")).arg(programId);
}

constexpr unsigned kIdsDocumentSettings = 167;

} // namespace

// Page 1.

CExportPage1Dlg::CExportPage1Dlg(QWidget *parent) : CPropertyPageVelm(ProgramText(0), parent)
{
    setObjectName(QString::number(kIddExportProgram));
    auto *layout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(kIdcExportPrograms));
    layout->addWidget(m_pList, 1);
    auto *help = new QLabel(ProgramText(1), this);
    help->setWordWrap(true);
    layout->addWidget(help);
    // Entries that do not split into exactly four pieces are skipped, so the list can have fewer
    // rows than the count.
    const int count = LoadString(kIdsExportPrograms).toInt();
    for (int i = 1; i <= count; ++i) {
        QStringList pieces;
        if (SplitResString(kIdsExportPrograms + unsigned(i), pieces) != 4)
            continue;
        auto *item = new QListWidgetItem(pieces[0], m_pList);
        item->setData(Qt::UserRole, pieces[1].toInt());
    }
    // Selects the first program when the list has any rows.
    m_pList->setCurrentRow(m_pList->count() ? 0 : -1);
}

QStringList CExportPage1Dlg::ProgramPieces(int programId)
{
    // Scans the string table again on every call; the first four-piece entry with a matching id
    // wins.
    const int count = LoadString(kIdsExportPrograms).toInt();
    for (int i = 1; i <= count; ++i) {
        QStringList pieces;
        if (SplitResString(kIdsExportPrograms + unsigned(i), pieces) == 4 && pieces[1].toInt() == programId)
            return pieces;
    }
    return {};
}

int CExportPage1Dlg::GetProgramId() const
{
    const QList<QListWidgetItem *> selected = m_pList->selectedItems();
    // Uses the last selected item; returns 0 with nothing selected.
    return selected.isEmpty() ? 0 : selected.back()->data(Qt::UserRole).toInt();
}

bool CExportPage1Dlg::OnSetActive()
{
    SetButtons(this, PSWIZB_NEXT);
    return true;
}

// Page 2.

CExportPage2Dlg::CExportPage2Dlg(int printKind, QWidget *parent)
    : CPropertyPageVelm(PrintoutText(0), parent), m_nPrintKind(printKind)
{
    setObjectName(QString::number(kIddExportPrintout));
    auto *grid = new QGridLayout(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(kIdcExportTree));
    m_pTree->setHeaderHidden(true);
    grid->addWidget(m_pTree, 0, 0, 4, 1);
    m_pEconomy = new QCheckBox(PrintoutText(1), this);
    m_pEconomy->setObjectName(QString::number(kIdcExportEconomy));
    m_pEconomy->setEnabled(false);
    m_pFilter = new QCheckBox(PrintoutText(2), this);
    m_pFilter->setObjectName(QString::number(kIdcExportFilter));
    m_pFilter->hide();
    auto *parameters = new QPushButton(PrintoutText(3), this);
    parameters->setObjectName(QString::number(kIdcExportParameters));
    parameters->hide();
    auto *settings = new QPushButton(PrintoutText(4), this);
    settings->setObjectName(QString::number(kIdcExportSettings));
    // Enabled only for pkDocument and for kinds numbered 300 and up.
    settings->setEnabled(printKind == pkDocument || printKind >= 300);
    grid->addWidget(m_pEconomy, 0, 1);
    grid->addWidget(m_pFilter, 1, 1);
    grid->addWidget(parameters, 2, 1);
    grid->addWidget(settings, 3, 1);
    auto *help = new QLabel(PrintoutText(5), this);
    help->setWordWrap(true);
    grid->addWidget(help, 4, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    connect(settings, &QPushButton::clicked, this, &CExportPage2Dlg::OnSettings);
    // A profile chosen twice goes on to the file page.
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        auto *sheet = qobject_cast<CPropertySheetVelm *>(GetSheet());
        // Scenario roots have no parent, so double-clicking one does not move on.
        if (item && item->parent() && sheet)
            sheet->SetActivePage(sheet->GetPageIndex(this) + 1);
    });
}

void CExportPage2Dlg::Fill()
{
    // Set first, so the tree is built once per page; coming back to the page keeps the tree as it
    // was.
    m_bFilled = true;
    m_pTree->clear();
    const XmlDocPtr target = LayoutTarget(m_nPrintKind);
    int savedScenario = 0, savedProfile = 0;
    // Reads the saved scenario and profile from the same target that Store writes, using a null
    // node when there is no target.
    GetPrintLayout(target ? target->document_element() : pugi::xml_node(), m_nPrintKind, savedScenario, savedProfile);
    QTreeWidgetItem *chosen = nullptr;
    // Adds one root with rootData and, under it, one child per (text offset, data) pair.
    auto fixed = [&](int rootText, int rootData, std::initializer_list<std::pair<int, int>> children) {
        auto *root = new QTreeWidgetItem(m_pTree, QStringList(PrintoutText(rootText)));
        root->setData(0, Qt::UserRole, rootData);
        for (const auto &[text, data] : children)
            (new QTreeWidgetItem(root, QStringList(PrintoutText(text))))->setData(0, Qt::UserRole, data);
    };
    // These two kinds get fixed trees without the engine; for example, a procurement order gets
    // one root with profiles 0 and 1. chosen stays null here, so Fill makes no item current.
    if (m_nPrintKind == pkActualCostReport) {
        fixed(6, pkActualCostReport, {{7, 0}});
    } else if (m_nPrintKind == pkProcurementOrder) {
        fixed(8, pkProcurementOrder, {{9, 0}, {10, 1}});
    } else {
        const XmlDocPtr doc = LayoutInDocument(m_nPrintKind) ? AppServices().GetActiveXml() : XmlDocPtr();
        // For a document or an LT acceptance act with an active document, the engine is
        // initialised with that document's kind instead of the print kind.
        const int type = (m_nPrintKind == pkDocument || m_nPrintKind == pkAcceptanceActLt) && doc
                             ? int(GetDocumentKind(doc->document_element()))
                             : m_nPrintKind;
        ComPtr<IReportEngine> engine;
        QString list;
        pugi::xml_document scenarios;
        // If any step fails, this branch adds nothing, so the tree stays empty.
        if (SUCCEEDED(GetProgramReportEngine(engine)) && engine && SUCCEEDED(engine->Initialize(type)) &&
            SUCCEEDED(engine->GetScenarios(g_nUiLcid, &list)) && scenarios.load_string(list.toUtf8().constData())) {
            std::vector<pugi::xml_node> sorted;
            for (pugi::xpath_node node : scenarios.select_nodes("//scenario"))
                sorted.push_back(node.node());
            // Stable sort keeps file order among equal "order" values; a missing attribute reads
            // as 0.
            std::stable_sort(sorted.begin(), sorted.end(), [](const pugi::xml_node &a, const pugi::xml_node &b) {
                return a.attribute("order").as_int() < b.attribute("order").as_int();
            });
            QTreeWidgetItem *first = nullptr;
            for (const pugi::xml_node &s : sorted) {
                // Scenarios and profiles without both a name and an id are skipped.
                if (!s.attribute("name") || !s.attribute("id"))
                    continue;
                auto *root = new QTreeWidgetItem(m_pTree, QStringList(QString::fromUtf8(s.attribute("name").value())));
                root->setData(0, Qt::UserRole, s.attribute("id").as_int());
                for (pugi::xml_node p : s.children("profile")) {
                    if (!p.attribute("name") || !p.attribute("id"))
                        continue;
                    auto *item = new QTreeWidgetItem(root, QStringList(QString::fromUtf8(p.attribute("name").value())));
                    item->setData(0, Qt::UserRole, p.attribute("id").as_int());
                    first = first ? first : item;
                    if (s.attribute("id").as_int() == savedScenario && p.attribute("id").as_int() == savedProfile)
                        chosen = item;
                }
            }
            // Falls back to the first profile in sorted order when the saved pair is not found.
            chosen = chosen ? chosen : first;
        }
    }
    m_pTree->expandToDepth(0);
    if (chosen)
        m_pTree->setCurrentItem(chosen);
    CPrintSettings print;
    print.Load(AppServices().GetActiveXml() ? AppServices().GetActiveXml()->document_element() : pugi::xml_node());
    // The box shows the active document's prn_color; it was disabled in the constructor, so it
    // only reports that setting.
    m_pEconomy->setChecked(print.prn_color != 0);
    m_pTree->setFocus();
}

bool CExportPage2Dlg::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_NEXT);
    if (!m_bFilled)
        Fill();
    return true;
}

bool CExportPage2Dlg::Store()
{
    m_bEconomy = m_pEconomy->isChecked();
    m_bFilter = m_pFilter->isChecked();
    // A profile item gives both ids. A scenario root gives its own id and its first profile's id.
    // A root without children keeps the previous profile, and with no current item both ids stay
    // as they were.
    if (QTreeWidgetItem *item = m_pTree->currentItem()) {
        if (item->parent()) {
            m_nScenario = item->parent()->data(0, Qt::UserRole).toInt();
            m_nProfile = item->data(0, Qt::UserRole).toInt();
        } else {
            m_nScenario = item->data(0, Qt::UserRole).toInt();
            if (item->childCount())
                m_nProfile = item->child(0)->data(0, Qt::UserRole).toInt();
        }
    }
    // Written to the same target Fill reads, so the next Fill starts at this choice.
    if (const XmlDocPtr target = LayoutTarget(m_nPrintKind))
        SetPrintLayout(target->document_element(), m_nPrintKind, m_nScenario, m_nProfile, false);
    return true;
}

bool CExportPage2Dlg::OnKillActive()
{
    return Store();
}

bool CExportPage2Dlg::OnWizardFinish()
{
    return Store();
}

void CExportPage2Dlg::OnSettings()
{
    // The document argument is null when the active document is not a CVelmDoc.
    FrameServices().RunPrintSettingsSheet(kIdsDocumentSettings,
                                          dynamic_cast<CVelmDoc *>(AppServices().GetActiveDocument()), m_nPrintKind);
}

// Page 3.

CExportPage3Dlg::CExportPage3Dlg(QWidget *parent) : CPropertyPageVelm(FileText(0), parent)
{
    setObjectName(QString::number(kIddExportFile));
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(FileText(1), this);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QString::number(kIdcExportPath));
    label->setBuddy(m_pPath);
    auto *browse = new QPushButton(FileText(2), this);
    browse->setObjectName(QString::number(kIdcExportBrowse));
    m_pOpen = new QCheckBox(FileText(3), this);
    m_pOpen->setObjectName(QString::number(kIdcExportOpen));
    // m_bOpen starts true, so opening after export is on by default.
    m_pOpen->setChecked(m_bOpen);
    auto *help = new QLabel(FileText(4), this);
    help->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_pPath, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(m_pOpen, 2, 0, 1, 2);
    grid->addWidget(help, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    connect(browse, &QPushButton::clicked, this, &CExportPage3Dlg::OnBrowse);
}

int CExportPage3Dlg::ProgramId() const
{
    // The program page must be page 0 of the sheet; without a sheet, or with another page type
    // there, the id is 0.
    auto *first = GetSheet() ? qobject_cast<CExportPage1Dlg *>(GetSheet()->GetPage(0)) : nullptr;
    return first ? first->GetProgramId() : 0;
}

QString CExportPage3Dlg::ForceExtension(const QString &path, int programId)
{
    const QStringList pieces = CExportPage1Dlg::ProgramPieces(programId);
    // An empty path or an unknown program returns the path unchanged.
    if (pieces.size() != 4 || path.isEmpty())
        return path;
    const QFileInfo info(path);
    // The folder is kept only for paths containing '/'. Example: "C:/out/a.tar.gz" with extension
    // "xml" gives "C:/out/a.tar.xml", since completeBaseName drops only the last suffix.
    const QString folder = path.contains(u'/') ? info.path() + u'/' : QString();
    return folder + info.completeBaseName() + u'.' + pieces[2];
}

bool CExportPage3Dlg::OnSetActive()
{
    SetButtons(this, PSWIZB_BACK | PSWIZB_FINISH);
    const int program = ProgramId();
    if (!program)
        return true;
    // Runs once: if the user later goes back and picks another program, only the extension
    // changes, through ForceExtension below.
    if (!m_bInitialized) {
        m_bInitialized = true;
        m_strPath = GetProfileString(QLatin1String(kLocalSettings), ExportKey(program), m_strPath);
        const QStringList pieces = CExportPage1Dlg::ProgramPieces(program);
        if (pieces.size() == 4) {
            // Only the folder of the remembered path is kept; with none remembered it is
            // Documents, or the application folder if that location is empty.
            QString folder = m_strPath.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                                 : QFileInfo(m_strPath).path();
            if (folder.isEmpty())
                folder = QCoreApplication::applicationDirPath();
            if (!folder.endsWith(u'/'))
                folder += u'/';
            // Example: folder "C:/Docs/" and extension "xml" give "C:/Docs/velm_export.xml".
            m_strPath = QStringLiteral("%1velm_export.%2").arg(folder, pieces[2]);
        }
    }
    m_strPath = ForceExtension(m_strPath, program);
    m_pPath->setText(m_strPath);
    m_pOpen->setChecked(m_bOpen);
    return true;
}

bool CExportPage3Dlg::Store()
{
    const int program = ProgramId();
    m_bOpen = m_pOpen->isChecked();
    m_strPath = ForceExtension(m_pPath->text(), program);
    m_pPath->setText(m_strPath);
    // Saved under the program's key each time the page is left or finished.
    WriteProfileString(QLatin1String(kLocalSettings), ExportKey(program), m_strPath);
    return true;
}

bool CExportPage3Dlg::OnKillActive()
{
    return Store();
}

bool CExportPage3Dlg::OnWizardFinish()
{
    return Store();
}

void CExportPage3Dlg::OnBrowse()
{
    const QStringList pieces = CExportPage1Dlg::ProgramPieces(ProgramId());
    // Without a valid program entry there is no filter, so nothing is offered.
    if (pieces.size() != 4)
        return;
    // The save form asks before an existing file is replaced.
    const QString path = QFileDialog::getSaveFileName(this, FileText(0), m_pPath->text(), QtFileFilter(pieces[3]));
    if (path.isEmpty())
        return;
    // The extension is forced again, in case the user typed a different one in the dialog.
    m_strPath = ForceExtension(path, ProgramId());
    m_pPath->setText(m_strPath);
}
