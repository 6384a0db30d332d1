/*
 * Edits the logo options of the print settings: a check box that turns the logo on, the picture
 * file, its width and height, and one of three placements. CopyFromRecords and RestoreInitial fill
 * the controls from a settings record. SaveToRecords checks both sizes before it writes anything
 * back. EnableLogoControls greys every other control while the box is unticked. Browsing goes
 * through a chooser that all instances share, with the standard file dialog as the fallback.
 */
#include "shell/printoptions/OptionsPrintLayoutLogoDlg.h"

#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "shell/common/AppHelpers.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Every instance of the page shares this chooser. It starts empty, so OnBrowse uses the file
// dialog until SetFileChooser installs a function.
COptionsPrintLayoutLogoDlg::FileChooser &InstalledChooser()
{
    static COptionsPrintLayoutLogoDlg::FileChooser chooser;
    return chooser;
}

// The page's strings are numbered from its title string: offset 1 is the check box text, and 7 to
// 9 are the three placements.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsPrintLayoutLogo + offset);
}

} // namespace

// Replaces the chooser for all pages, including ones already open; an empty function brings the
// file dialog back.
void COptionsPrintLayoutLogoDlg::SetFileChooser(FileChooser chooser)
{
    InstalledChooser() = std::move(chooser);
}

COptionsPrintLayoutLogoDlg::COptionsPrintLayoutLogoDlg(QWidget *parent)
    : COptionsPrintPage(kIddOptionsPrintLayoutLogo, kIdsOptionsPrintLayoutLogo, parent)
{
    m_pLogo = new QCheckBox(Text(1), this);
    m_pLogo->setObjectName(QString::number(kIdcLogoPrint));
    m_pFile = new QLineEdit(this);
    m_pFile->setObjectName(QString::number(kIdcLogoFile));
    auto *fileLabel = new QLabel(Text(2), this);
    fileLabel->setBuddy(m_pFile);
    m_pBrowse = new QPushButton(Text(3), this);
    m_pBrowse->setObjectName(QString::number(kIdcLogoBrowse));
    m_pBrowse->setAutoDefault(false);
    m_pWidth = new QLineEdit(this);
    m_pWidth->setObjectName(QString::number(kIdcLogoWidth));
    auto *widthLabel = new QLabel(Text(4), this);
    widthLabel->setBuddy(m_pWidth);
    m_pHeight = new QLineEdit(this);
    m_pHeight->setObjectName(QString::number(kIdcLogoHeight));
    auto *heightLabel = new QLabel(Text(5), this);
    heightLabel->setBuddy(m_pHeight);

    auto *placementLabel = new QLabel(Text(6), this);
    auto *group = new QButtonGroup(this);
    const int ids[] = {kIdcLogoLeft, kIdcLogoCentre, kIdcLogoRight};
    auto *placementRow = new QHBoxLayout;
    // A button's id in the group equals its array index, which is the same 0 to 2 value stored as
    // opt_logo_placement.
    for (int i = 0; i < 3; ++i) {
        m_pPlacement[i] = new QRadioButton(Text(7 + unsigned(i)), this);
        m_pPlacement[i]->setObjectName(QString::number(ids[i]));
        group->addButton(m_pPlacement[i], i);
        placementRow->addWidget(m_pPlacement[i]);
    }
    placementLabel->setBuddy(m_pPlacement[0]);
    placementRow->addStretch(1);

    auto *grid = new QGridLayout;
    grid->addWidget(m_pLogo, 0, 0, 1, 3);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(m_pFile, 1, 1);
    grid->addWidget(m_pBrowse, 1, 2);
    grid->addWidget(widthLabel, 2, 0);
    grid->addWidget(m_pWidth, 2, 1);
    grid->addWidget(heightLabel, 3, 0);
    grid->addWidget(m_pHeight, 3, 1);
    grid->addWidget(placementLabel, 4, 0);
    grid->addLayout(placementRow, 4, 1, 1, 2);
    Body()->addLayout(grid);
    Body()->addStretch(1);

    // A new page shows the built-in values until it reads the record.
    m_pPlacement[1]->setChecked(true);
    connect(m_pLogo, &QCheckBox::clicked, this, &COptionsPrintLayoutLogoDlg::OnLogoClicked);
    connect(m_pBrowse, &QPushButton::clicked, this, &COptionsPrintLayoutLogoDlg::OnBrowse);
}

// Runs after the base initialisation, so the enabling matches the check box as it stands at that
// point.
void COptionsPrintLayoutLogoDlg::OnInitDialog()
{
    COptionsPrintPage::OnInitDialog();
    EnableLogoControls();
}

void COptionsPrintLayoutLogoDlg::CopyFromRecords()
{
    if (!m_pSettings)
        return;
    const CPrintSettings &s = *m_pSettings;
    m_pLogo->setChecked(s.opt_logo != 0);
    m_pFile->setText(s.opt_logo_file);
    m_pWidth->setText(QString::number(s.opt_logo_width));
    m_pHeight->setText(QString::number(s.opt_logo_height));
    // A placement outside 0 to 2 leaves the previous radio button checked, which is centre on a
    // new page.
    if (s.opt_logo_placement >= 0 && s.opt_logo_placement < 3)
        m_pPlacement[s.opt_logo_placement]->setChecked(true);
}

bool COptionsPrintLayoutLogoDlg::TakeSize(QLineEdit *edit, int &value)
{
    bool ok = false;
    const int number = edit->text().trimmed().toInt(&ok);
    // The conversion fails on an empty or non-numeric field, so those are refused just like -5 or
    // 12000. A field holding " 250 " is trimmed and accepted.
    if (!ok || number < 0 || number > kMaxSize) {
        VelmMessageBox(LoadString(kIdsEnterIntegerInRange).arg(0).arg(kMaxSize), MB_OK | MB_ICONWARNING);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = number;
    return true;
}

bool COptionsPrintLayoutLogoDlg::SaveToRecords()
{
    if (!m_pSettings)
        return true;
    int width = 0;
    int height = 0;
    // Height is checked first, so when both sizes are bad the height field gets the message and
    // the focus. Nothing is written unless both pass.
    if (!TakeSize(m_pHeight, height) || !TakeSize(m_pWidth, width))
        return false;
    CPrintSettings &s = *m_pSettings;
    s.opt_logo_file = m_pFile->text();
    s.opt_logo_height = height;
    s.opt_logo_width = width;
    // The radio buttons are exclusive in one group and one is checked from construction, so
    // exactly one index is stored.
    for (int i = 0; i < 3; ++i)
        if (m_pPlacement[i]->isChecked())
            s.opt_logo_placement = i;
    s.opt_logo = m_pLogo->isChecked() ? 1 : 0;
    return true;
}

void COptionsPrintLayoutLogoDlg::RestoreInitial(const CPrintSettings &initial)
{
    m_pLogo->setChecked(initial.opt_logo != 0);
    m_pFile->setText(initial.opt_logo_file);
    m_pWidth->setText(QString::number(initial.opt_logo_width));
    m_pHeight->setText(QString::number(initial.opt_logo_height));
    if (initial.opt_logo_placement >= 0 && initial.opt_logo_placement < 3)
        m_pPlacement[initial.opt_logo_placement]->setChecked(true);
    // Besides filling the fields, this also updates the enabling, because the check box may have
    // changed.
    EnableLogoControls();
}

void COptionsPrintLayoutLogoDlg::OnLogoClicked()
{
    // A refused size keeps the enabling as it was.
    if (!UpdateData(true))
        return;
    EnableLogoControls();
}

// All seven controls follow the box, while the label texts stay enabled.
void COptionsPrintLayoutLogoDlg::EnableLogoControls()
{
    const bool on = m_pLogo->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(m_pFile), static_cast<QWidget *>(m_pBrowse), static_cast<QWidget *>(m_pWidth),
          static_cast<QWidget *>(m_pHeight), static_cast<QWidget *>(m_pPlacement[0]),
          static_cast<QWidget *>(m_pPlacement[1]), static_cast<QWidget *>(m_pPlacement[2])})
        control->setEnabled(on);
}

void COptionsPrintLayoutLogoDlg::OnBrowse()
{
    const QString filter = QtFileFilter(LoadString(kIdsBitmapFilter));
    QString path;
    // A cancelled choice returns an empty path, and the field keeps its text.
    if (InstalledChooser())
        path = InstalledChooser()(this, filter);
    else
        path = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    if (!path.isEmpty())
        m_pFile->setText(path);
}
