/*
 * Builds the admin dialog, with two buttons that move a package of settings between the user and
 * the main SQL database. Store packs the overhead lines from the settings document and the print
 * settings into one XML package and inserts it into tblAdmin. Read fetches the newest row, parses
 * it and, after confirmation, writes both parts back. The buttons are enabled from OnDatabase and
 * IsAdministrator, and both handlers check those conditions again.
 */
#include "settings/OptionsAdminDlg.h"

#include "core/DataSource.h"
#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "document/IncomeLines.h"
#include "platform/AdoDatabase.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/PrintSettings.h"
#include "settings/SettingsIds.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The net user mode value that marks an administrator.
constexpr int kAdministrator = 0;

// Dialog strings sit in one block that starts at kIdsOptionsAdmin. Offset 0 is the title and 4 is
// the close button.
QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsAdmin + offset);
}

} // namespace

COptionsAdminDlg::COptionsAdminDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddOptionsAdmin));
    setWindowTitle(Text(0));
    auto *explanation = new QLabel(Text(1), this);
    explanation->setObjectName(QString::number(kIdcAdminExplanation));
    explanation->setWordWrap(true);
    auto *store = new QPushButton(Text(2), this);
    store->setObjectName(QString::number(kIdcAdminStore));
    store->setAutoDefault(false);
    auto *read = new QPushButton(Text(3), this);
    read->setObjectName(QString::number(kIdcAdminRead));
    read->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(Text(4), QDialogButtonBox::RejectRole);
    close->setObjectName(QString::number(IDCANCEL));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(store, &QPushButton::clicked, this, &COptionsAdminDlg::OnStore);
    connect(read, &QPushButton::clicked, this, &COptionsAdminDlg::OnRead);

    auto *row = new QHBoxLayout;
    row->addWidget(store);
    row->addWidget(read);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // Enablement is set once at construction. It is not refreshed while the dialog stays open.
    const bool database = OnDatabase();
    read->setEnabled(database);
    store->setEnabled(database && IsAdministrator());
}

int COptionsAdminDlg::DoModal()
{
    return exec();
}

bool COptionsAdminDlg::OnDatabase()
{
    const CDataSource *main = g_Settings.GetSource(DataSourceMain);
    // The source must exist, be open and be in SQL mode, and a main connection must exist. If any
    // of these fails, both buttons stay disabled.
    return main && main->IsOpened() && main->GetMode() == DataSourceSql && g_Settings.GetMainConnection();
}

bool COptionsAdminDlg::IsAdministrator()
{
    return g_Settings.GetNetUserMode() == kAdministrator;
}

XmlDocPtr COptionsAdminDlg::MakePackage()
{
    // The root is data_file version 1.0, with empty income and print children under general for
    // the Save calls to fill.
    XmlDocPtr package = XmlNewDocument();
    pugi::xml_node root = package->append_child("data_file");
    root.append_attribute("version") = "1.0";
    pugi::xml_node general = root.append_child("general");
    general.append_child("income");
    general.append_child("print");

    CIncomeLines income;
    // Without a settings document, the empty line set is what gets saved.
    if (XmlDocPtr settings = g_Settings.GetSettingsDom())
        income.Load(*settings, true);
    income.Save(*package, false, true);
    CPrintSettings print;
    print.Load();
    print.Save(*package);
    return package;
}

void COptionsAdminDlg::OnStore()
{
    // The check is repeated because the slot is public and may be called with the button state
    // bypassed.
    if (!OnDatabase() || !IsAdministrator())
        return;
    const XmlDocPtr package = MakePackage();
    CADOCommand insert(g_Settings.GetMainConnection(),
                       QStringLiteral("INSERT INTO dbo.[tblAdmin] ([value], [added_user]) VALUES (?, ?)"));
    // Parameters bind in the order of the placeholders: first the package text as UTF-8, then the
    // user name.
    insert.AddParameter(QString::fromUtf8(XmlToUtf8(*package)));
    insert.AddParameter(g_Settings.GetNetUserName());
    if (insert.Execute())
        VelmMessageBox(kIdsAdminStored, MB_OK);
}

void COptionsAdminDlg::OnRead()
{
    if (!OnDatabase())
        return;
    // Rows stored within one tick of the clock: the later insert is newer.
    CADORecordset rs(g_Settings.GetMainConnection());
    if (!rs.Open(QStringLiteral("SELECT TOP 1 [value] FROM dbo.[tblAdmin] WHERE [type]=0 "
                                "ORDER BY [added_date] DESC, [id] DESC"),
                 CADORecordset::openQuery) ||
        rs.IsEOF())
        return;
    QString value;
    rs.GetFieldValue(QStringLiteral("value"), value);
    // An empty value, a missing row or a failed query ends the read without a message.
    if (value.isEmpty())
        return;
    XmlDocPtr package = MakeXmlDoc();
    if (!XmlLoadXml(package.get(), value.toUtf8()))
        return;
    // The question comes only after the package has parsed, so answering No leaves both settings
    // untouched.
    if (VelmMessageBox(kIdsAdminReadQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CIncomeLines income;
    income.Load(*package, true);
    // The lines are written only if a settings document exists. The print settings are saved
    // either way.
    if (XmlDocPtr settings = g_Settings.GetSettingsDom())
        income.Save(*settings, false, true);
    CPrintSettings print;
    print.Load(*package);
    print.Save();
    VelmMessageBox(kIdsAdminRead, MB_OK);
}
