/*
 * Shows properties in a two-column list, opened through a host object that
 * RegisterPropertiesDialog installs. ShowProperties builds a dialog of the requested kind, hands
 * it the XML document and runs it modally. The first showing restores the kind's saved placement,
 * sets the caption and, for items and files, adds the columns. Only the item kind gets rows: a
 * heading and four cost-record counts. Each hide saves the placement under the same section.
 */
#include "docdialogs/PropertiesDlg.h"

#include "docdialogs/DocDialogIds.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/PropertiesDialogHost.h"
#include "shell/controls/StyledListCtrl.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Kinds 3 and 4 share one caption; any kind outside 1 to 4 gets the generic one.
unsigned CaptionOfKind(int kind)
{
    switch (kind) {
    case CPropertiesDlg::kItem:
        return kIdsPropertiesItem;
    case CPropertiesDlg::kFile:
        return kIdsPropertiesFile;
    case CPropertiesDlg::kDocument:
    case CPropertiesDlg::kDocumentPreview:
        return kIdsPropertiesPreview;
    default:
        return kIdsPropertiesOther;
    }
}

class CPropertiesDialogHost : public IPropertiesDialogHost
{
public:
    // Each call builds a new dialog on the stack, so nothing carries over between showings except
    // the saved placement.
    int ShowProperties(QWidget *parent, int kind, XmlDocPtr dom) override
    {
        CPropertiesDlg dialog(kind, parent);
        dialog.SetDocument(std::move(dom));
        return dialog.DoModal();
    }
};

} // namespace

CPropertiesDlg::CPropertiesDlg(int kind, QWidget *parent) : QDialog(parent), m_nKind(kind)
{
    setObjectName(QString::number(kIddProperties));
    setWindowTitle(LoadString(kIdsPropertiesDlg));
    setSizeGripEnabled(true);
    m_pList = new CStyledListCtrl(this);
    m_pList->setObjectName(QString::number(kIdcPropertiesList));
    // The close caption is the string numbered one after the dialog title's.
    auto *close = new QPushButton(LoadString(kIdsPropertiesDlg + 1), this);
    close->setObjectName(QString::number(IDOK));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pList, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(300, 240);
}

CPropertiesDlg::~CPropertiesDlg() = default;

QString CPropertiesDlg::PlacementSectionOfKind(int kind)
{
    // The section holds the dialog id as eight hexadecimal digits followed by the kind. Kinds 3
    // and 4 therefore end in "_3_" and "_4_" and keep separate placements.
    return QString::asprintf("ID=0x%08x_%i_", unsigned(kIddProperties), kind);
}

int CPropertiesDlg::DoModal()
{
    return exec();
}

void CPropertiesDlg::setVisible(bool visible)
{
    // The flag makes the columns and rows go in only once, even when the dialog is shown again.
    // Initialising before QDialog::setVisible restores the placement before the window appears.
    if (visible && !m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CPropertiesDlg::OnInitDialog()
{
    RestoreWindowPlacement(this, PlacementSectionOfKind(m_nKind));
    const QString caption = LoadString(CaptionOfKind(m_nKind));
    // An empty caption string leaves the title set in the constructor.
    if (!caption.isEmpty())
        setWindowTitle(caption);
    setWindowIcon(QApplication::windowIcon());

    // Kinds 3 and 4 get no columns, so their list stays empty.
    if (m_nKind == kItem || m_nKind == kFile) {
        m_pList->InsertColumn(0, LoadString(kIdsColName), LVCFMT_LEFT, 150);
        m_pList->InsertColumn(1, LoadString(kIdsBlankHeading), LVCFMT_LEFT, m_nKind == kItem ? 100 : 250);
    }
    if (m_nKind == kItem) {
        m_pList->InsertItem(0, LoadString(kIdsItemRecordCount));
        const CCostRecordCounts none;
        // Without counts from SetCostRecordCounts the rows show zeros. The caller's counts are
        // read only here, so they must outlive the dialog's first showing.
        const CCostRecordCounts &counts = m_pCounts ? *m_pCounts : none;
        const std::pair<unsigned, int> rows[] = {{kIdsColPreviewLabour, counts.labour},
                                                 {kIdsColPreviewMaterials, counts.materials},
                                                 {kIdsColPreviewMachinery, counts.machinery},
                                                 {kIdsColPreviewOther, counts.other}};
        for (const auto &[caption, count] : rows) {
            // Row 0 is the heading, with no value text; the four kinds follow as rows 1 to 4.
            const int row = m_pList->GetItemCount();
            m_pList->InsertItem(row, LoadString(caption));
            m_pList->SetItemText(row, 1, QString::asprintf("%i", count));
        }
    }
    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

void CPropertiesDlg::hideEvent(QHideEvent *event)
{
    // Saved on every hide, whether the dialog was closed or accepted.
    SaveWindowPlacement(this, PlacementSectionOfKind(m_nKind));
    QDialog::hideEvent(event);
}

void RegisterPropertiesDialog()
{
    // The host is a function-local static that lives for the program. Registering again installs
    // the same pointer.
    static CPropertiesDialogHost host;
    SetPropertiesDialogHost(&host);
}
