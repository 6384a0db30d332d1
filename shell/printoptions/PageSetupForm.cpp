/*
 * Builds the page setup window from the CPageSetupDlg it edits. Combos for paper size and source
 * preselect the dialog's device-mode codes, radio buttons show the orientation, and four spin
 * boxes show the margins as millimetres. Nothing reaches the CPageSetupDlg until accept, which
 * copies the margins, the device-mode values and the printer name; Cancel leaves it untouched. The
 * printer button changes only a local name, and the defaults button saves the shown values to the
 * profile at once, without closing the window.
 */
#include "shell/printoptions/PageSetupForm.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "printer/AppPrinter.h"
#include "shell/printoptions/PageSetupDefaults.h"
#include "shell/printoptions/PageSetupDlg.h"
#include "shell/printoptions/PrintUiIds.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Every string id follows kIdsPageSetupCaption in this order, so txPaper is caption + 1 and txSize
// caption + 2; inserting an entry shifts all later ids and must match the string table.
enum FormText : unsigned {
    txPaper = kIdsPageSetupCaption + 1,
    txSize,
    txSource,
    txOrientation,
    txPortrait,
    txLandscape,
    txMargins,
    txLeft,
    txRight,
    txTop,
    txBottom,
    txDefaults,
    txOk,
    txCancel,
    txPrinter,
    txSourceAuto,
    txSourceUpper,
    txSourceLower,
    txSourceManual,
};

// Paper sizes and sources by their device-mode numbers.
struct NamedCode
{
    const char *name;
    int code;
};
// Each code is stored as the combo item's data; Select finds an entry by it and ReadDevMode writes
// it back.
constexpr NamedCode kPapers[] = {{"A4", 9}, {"A3", 8}, {"A5", 11}, {"Letter", 1}, {"Legal", 5}};

QString Id(int id)
{
    return QString::number(id);
}

QDoubleSpinBox *MarginBox(int id, int hundredthsMm, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(Id(id));
    box->setDecimals(2);
    // The box works in millimetres, so a stored 1500 shows as 15.00; QDoubleSpinBox clamps any
    // value outside 0 to 200.
    box->setRange(0, 200);
    box->setSingleStep(0.5);
    box->setValue(hundredthsMm / 100.0);
    return box;
}

// When the code is in no entry (findData returns -1) the combo keeps its first entry, and OK then
// writes that entry's code back.
void Select(QComboBox *combo, int code)
{
    const int index = combo->findData(code);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

CPageSetupForm::CPageSetupForm(CPageSetupDlg &dialog, QWidget *parent)
    : QDialog(parent), m_dialog(dialog), m_printerName(dialog.m_printer.printerName)
{
    setObjectName(Id(kIddPageSetup));
    setWindowTitle(LoadString(kIdsPageSetupCaption));

    auto *paperGroup = new QGroupBox(LoadString(txPaper), this);
    m_pPaper = new QComboBox(paperGroup);
    m_pPaper->setObjectName(Id(kIdcPageSetupPaper));
    for (const NamedCode &paper : kPapers)
        m_pPaper->addItem(QString::fromLatin1(paper.name), paper.code);
    m_pSource = new QComboBox(paperGroup);
    m_pSource->setObjectName(Id(kIdcPageSetupSource));
    // Each source entry carries its device-mode code as item data, in the order the entries show.
    m_pSource->addItem(LoadString(txSourceAuto), 7);
    m_pSource->addItem(LoadString(txSourceUpper), 1);
    m_pSource->addItem(LoadString(txSourceLower), 2);
    m_pSource->addItem(LoadString(txSourceManual), 4);
    Select(m_pPaper, dialog.m_printer.devMode.paperSize);
    Select(m_pSource, dialog.m_printer.devMode.defaultSource);
    auto *paperLayout = new QFormLayout(paperGroup);
    paperLayout->addRow(LoadString(txSize), m_pPaper);
    paperLayout->addRow(LoadString(txSource), m_pSource);

    auto *orientationGroup = new QGroupBox(LoadString(txOrientation), this);
    m_pPortrait = new QRadioButton(LoadString(txPortrait), orientationGroup);
    m_pPortrait->setObjectName(Id(kIdcPageSetupPortrait));
    m_pLandscape = new QRadioButton(LoadString(txLandscape), orientationGroup);
    m_pLandscape->setObjectName(Id(kIdcPageSetupLandscape));
    (dialog.m_printer.devMode.orientation == 2 ? m_pLandscape : m_pPortrait)->setChecked(true);
    auto *orientationLayout = new QVBoxLayout(orientationGroup);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);

    auto *marginGroup = new QGroupBox(LoadString(txMargins), this);
    const QMargins &m = dialog.m_margins;
    m_pLeft = MarginBox(kIdcPageSetupLeft, m.left(), marginGroup);
    m_pRight = MarginBox(kIdcPageSetupRight, m.right(), marginGroup);
    m_pTop = MarginBox(kIdcPageSetupTop, m.top(), marginGroup);
    m_pBottom = MarginBox(kIdcPageSetupBottom, m.bottom(), marginGroup);
    auto *marginLayout = new QFormLayout(marginGroup);
    marginLayout->addRow(LoadString(txLeft), m_pLeft);
    marginLayout->addRow(LoadString(txRight), m_pRight);
    marginLayout->addRow(LoadString(txTop), m_pTop);
    marginLayout->addRow(LoadString(txBottom), m_pBottom);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(txOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(Id(kIdcOk));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(txCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(Id(kIdcCancel));
    QPushButton *printer = buttons->addButton(LoadString(txPrinter), QDialogButtonBox::ActionRole);
    printer->setObjectName(Id(kIdcPageSetupPrinter));
    // Kept outside the button box, so pressing it neither accepts nor rejects the window.
    auto *defaults = new QPushButton(LoadString(txDefaults), this);
    defaults->setObjectName(Id(kIdcPageSetupDefaults));
    // accept is this class's override, so OK first copies the values into the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &CPageSetupForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPageSetupForm::reject);
    connect(printer, &QPushButton::clicked, this, &CPageSetupForm::OnPrinter);
    connect(defaults, &QPushButton::clicked, this, &CPageSetupForm::OnSaveAsDefaults);

    auto *grid = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(paperGroup);
    left->addWidget(orientationGroup);
    grid->addLayout(left);
    grid->addWidget(marginGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(defaults, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
}

QMargins CPageSetupForm::Margins() const
{
    // lround instead of truncation: 0.29 × 100 is 28.999… in binary, which truncating would store
    // as 28 rather than 29.
    auto value = [](const QDoubleSpinBox *box) { return int(std::lround(box->value() * 100)); };
    return QMargins(value(m_pLeft), value(m_pTop), value(m_pRight), value(m_pBottom));
}

void CPageSetupForm::ReadDevMode(CDevMode &devMode) const
{
    devMode.orientation = m_pLandscape->isChecked() ? 2 : 1;
    devMode.paperSize = m_pPaper->currentData().toInt();
    devMode.defaultSource = m_pSource->currentData().toInt();
}

// Reads the controls, not m_dialog, so unsaved edits become defaults even if the window is later
// cancelled.
void CPageSetupForm::OnSaveAsDefaults()
{
    CDevMode devMode;
    ReadDevMode(devMode);
    SavePageSetupAsDefaults(Margins(), devMode);
}

// Only the chosen name is kept; any other choice made in the print dialog is dropped with the
// local QPrinter.
void CPageSetupForm::OnPrinter()
{
    QPrinter printer;
    if (!m_printerName.isEmpty())
        printer.setPrinterName(m_printerName);
    QPrintDialog choose(&printer, this);
    if (choose.exec() == QDialog::Accepted)
        m_printerName = printer.printerName();
}

// The only place the dialog changes, so Cancel or closing the window leaves margins, device mode
// and printer as they were.
void CPageSetupForm::accept()
{
    m_dialog.m_margins = Margins();
    ReadDevMode(m_dialog.m_printer.devMode);
    m_dialog.m_printer.printerName = m_printerName;
    QDialog::accept();
}
