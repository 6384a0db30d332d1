/*
 * A dialog that takes a folder for reports and remembers the last one in the local settings
 * profile. It closes with a print or a preview request, and the command handler passes that
 * request on. UpdateData copies the folder between the member and the text field in either
 * direction, and saves it to the profile when reading from the field. The folder chooser is a
 * static function that can be replaced; by default it is a directory-only file dialog.
 */
#include "docdialogs/ReportsDlg.h"

#include "docdialogs/DocDialogIds.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ResourceIds.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr const char *kLastPathKey = "report_last_path";

CReportsDlg::FolderChooser &Chooser()
{
    // Built on first use. SetFolderChooser replaces it for every dialog opened afterwards.
    static CReportsDlg::FolderChooser chooser = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, QString(), QString(), QFileDialog::ShowDirsOnly);
    };
    return chooser;
}

QString Text(int index)
{
    // The dialog's texts are consecutive string ids from kIdsReportsDlg: 0 is the title, then the
    // labels and buttons in order.
    return LoadString(kIdsReportsDlg + unsigned(index));
}

QPushButton *Button(QWidget *parent, int id, int text)
{
    auto *button = new QPushButton(Text(text), parent);
    button->setObjectName(QString::number(id));
    return button;
}

CCommandResult RunReports(const CCommandContext &context)
{
    CReportsDlg dialog(context.window);
    dialog.exec();
    CCommandResult result;
    // The code is 1 however the dialog closes; a plain close leaves both flags false.
    result.code = 1;
    result.output.print = dialog.IsPrintRequested();
    result.output.preview = dialog.IsPreviewRequested();
    return result;
}

} // namespace

void CReportsDlg::SetFolderChooser(FolderChooser chooser)
{
    Chooser() = std::move(chooser);
}

CReportsDlg::CReportsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddReports));
    setWindowTitle(Text(0));
    // Read before the controls are filled, so the field shows it.
    m_folder = GetProfileString(QString::fromLatin1(kLocalSettings), QString::fromLatin1(kLastPathKey), QString());

    auto *layout = new QGridLayout(this);
    auto *listLabel = new QLabel(Text(1), this);
    listLabel->setObjectName(QString::number(kIdcReportsListLabel));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(kIdcReportsList));
    listLabel->setBuddy(m_pList);
    auto *folderLabel = new QLabel(Text(2), this);
    folderLabel->setObjectName(QString::number(kIdcReportsFolderLabel));
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(QString::number(kIdcReportsFolder));
    folderLabel->setBuddy(m_pFolder);
    QPushButton *browse = Button(this, kIdcReportsBrowse, 3);
    browse->setAutoDefault(false);
    QPushButton *print = Button(this, 1, 4);
    print->setAutoDefault(false);
    QPushButton *preview = Button(this, kIdcReportsPreview, 5);
    // Preview is the default button, so Enter previews; the other buttons have auto-default turned
    // off so they do not take Enter.
    preview->setDefault(true);
    QPushButton *close = Button(this, 2, 6);
    close->setAutoDefault(false);

    layout->addWidget(listLabel, 0, 0, 1, 2);
    layout->addWidget(m_pList, 1, 0, 1, 2);
    layout->addWidget(folderLabel, 2, 0, 1, 2);
    layout->addWidget(m_pFolder, 3, 0);
    layout->addWidget(browse, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(preview);
    buttons->addWidget(close);
    layout->addLayout(buttons, 4, 0, 1, 2);

    connect(browse, &QPushButton::clicked, this, &CReportsDlg::OnBrowse);
    connect(print, &QPushButton::clicked, this, &CReportsDlg::OnPrint);
    connect(preview, &QPushButton::clicked, this, &CReportsDlg::OnPreview);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the folder read from the profile.
    UpdateData(false);
}

bool CReportsDlg::UpdateData(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_pFolder->setText(m_folder);
        return true;
    }
    // The field text is saved as typed, even when empty; validation never fails.
    m_folder = m_pFolder->text();
    WriteProfileString(QString::fromLatin1(kLocalSettings), QString::fromLatin1(kLastPathKey), m_folder);
    return true;
}

void CReportsDlg::OnBrowse()
{
    const QString folder = Chooser()(this);
    // A cancelled chooser returns empty text and leaves the folder unchanged.
    if (folder.isEmpty())
        return;
    m_folder = folder;
    UpdateData(false);
}

void CReportsDlg::OnPrint()
{
    if (!UpdateData(true))
        return;
    m_printRequested = true;
    // Print and preview both close with reject; the flags, not the exec result, tell the handler
    // which one was asked for.
    reject();
}

void CReportsDlg::OnPreview()
{
    if (!UpdateData(true))
        return;
    m_previewRequested = true;
    reject();
}

void RegisterReportsDialog(CCommandRegistry &commands)
{
    commands.Register(kCmdReports, &RunReports);
}
