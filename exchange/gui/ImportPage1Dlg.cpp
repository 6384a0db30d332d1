/*
 * The first page of the import wizards: a path edit with a browse button. The path is seeded from
 * the local profile key "import_from_file" when the page is built, and written back whenever the
 * page is left or the wizard finishes. GetPath and SetPath work on the edit's text directly, so a
 * path set from outside is what gets stored next.
 */
#include "exchange/gui/ImportPage1Dlg.h"

#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Page texts are consecutive string ids from the page's base; 0 is the title.
QString Text(int n)
{
    return LoadString(kIdsImportFilePage + unsigned(n));
}

const char *const kImportFromFile = "import_from_file";

} // namespace

CImportPage1Dlg::CImportPage1Dlg(QWidget *parent) : CPropertyPageVelm(Text(0), parent)
{
    setObjectName(QString::number(kIddImportFile));
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(Text(1), this);
    label->setObjectName(QString::number(kIdcImportPathLabel));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QString::number(kIdcImportPath));
    label->setBuddy(m_pPath);
    auto *browse = new QPushButton(Text(2), this);
    browse->setObjectName(QString::number(kIdcImportBrowse));
    auto *help = new QLabel(Text(3), this);
    help->setObjectName(QString::number(kIdcImportHelp));
    help->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_pPath, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(help, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    connect(browse, &QPushButton::clicked, this, &CImportPage1Dlg::OnBrowse);
    // Seeded at construction, so the path last stored appears on the next run.
    m_pPath->setText(GetProfileString(QLatin1String(kLocalSettings), QLatin1String(kImportFromFile)));
}

QString CImportPage1Dlg::GetPath() const
{
    // Reads the edit live, not a copy made by Store.
    return m_pPath->text();
}

void CImportPage1Dlg::SetPath(const QString &path)
{
    m_pPath->setText(path);
}

void CImportPage1Dlg::Store()
{
    // Stores the text exactly as typed; an empty or non-existent path is saved the same way.
    WriteProfileString(QLatin1String(kLocalSettings), QLatin1String(kImportFromFile), m_pPath->text());
}

bool CImportPage1Dlg::OnSetActive()
{
    // Next only, since this is the first page.
    if (auto *sheet = qobject_cast<CPropertySheetVelm *>(GetSheet()))
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return true;
}

bool CImportPage1Dlg::OnKillActive()
{
    // Always allows leaving the page; the path is not checked here.
    Store();
    return true;
}

bool CImportPage1Dlg::OnWizardFinish()
{
    Store();
    return true;
}

void CImportPage1Dlg::OnBrowse()
{
    const QString path =
        QFileDialog::getOpenFileName(this, Text(0), m_pPath->text(), QtFileFilter(LoadString(kIdsImportFileFilter)));
    // A cancelled dialog keeps the current text.
    if (!path.isEmpty())
        m_pPath->setText(path);
}
